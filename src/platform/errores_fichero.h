#pragma once
// Fallos al crear o escribir un fichero tal como los ve el usuario: la causa y qué hacer, en
// español, y después el texto del sistema.
#include <QByteArray>
#include <QString>

class QFileDevice;

namespace plataforma {

// La frase de un número de error del sistema (errno): disco lleno, sin permiso, disco de solo
// lectura, fallo del disco...; 0 o uno desconocido, una frase general.
QString FraseErrorFichero(int numeroSistema);
// La frase y, en otra línea, el texto del sistema para ese número (sin número, solo la frase).
QString TextoErrorFichero(int numeroSistema);

// Las operaciones de escritura de un fichero con el número del sistema de su fallo en
// *numeroSistema: Qt solo da un texto en inglés, y tras una escritura a medias, "Unknown error".
bool AbrirParaEscribir(QFileDevice& fichero, int* numeroSistema);  // vacío, o nuevo
bool EscribirTodo(QFileDevice& fichero, const QByteArray& datos, int* numeroSistema);
bool VaciarFichero(QFileDevice& fichero, int* numeroSistema);        // el búfer de Qt, al disco

}  // namespace plataforma
