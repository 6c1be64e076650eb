#pragma once
// Escritura de ficheros que conserva el número del sistema de cada fallo, para decir su causa
// (plataforma::Causa::DeFichero, en errores_sql).
#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace plataforma {

// Las operaciones de escritura de un fichero con el número del sistema de su fallo en
// *numeroSistema: Qt solo da un texto en inglés, y tras una escritura a medias, "Unknown error".
bool AbrirParaEscribir(QFileDevice& fichero, int* numeroSistema);  // vacío, o nuevo
bool EscribirTodo(QFileDevice& fichero, const QByteArray& datos, int* numeroSistema);
bool VaciarFichero(QFileDevice& fichero, int* numeroSistema);        // el búfer de Qt, al disco
bool ConfirmarFichero(QSaveFile& fichero, int* numeroSistema);        // commit de QSaveFile
// Lo escrito en el fichero o en la carpeta (sus nombres), en el disco de verdad: tras un corte de
// luz sigue ahí. Antes de dar a un fichero el nombre que otros buscan, el fichero y luego su carpeta.
bool SincronizarEnDisco(const QString& ruta, int* numeroSistema);

}  // namespace plataforma
