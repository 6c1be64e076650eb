#pragma once
// Importación de los archivos recibidos: se desempaquetan enteros y comprobados antes de tocar
// nada; cada línea de un fichero sustituye la fila guardada con su clave.
#include <QString>
#include <QStringList>
#include <functional>

// Nombres de los ficheros de intercambio dentro de un archivo ("ANIMAT.TXT"...).
QStringList FicherosIntercambio();

// Desempaqueta de la carpeta de datos el archivo nombre + ".zip" (sin distinguir mayúsculas) a su
// copia "Temp.zip" y de ella los ficheros de intercambio, en la misma carpeta. Nada se escribe fuera
// de ella. false con el motivo si el archivo falta, está dañado o es sospechoso.
bool DescomprimirFichero(const QString& nombre, QString* error = nullptr);

struct ResultadoImportacion {
    bool ok = true;
    QString tabla;    // la del fichero que falló
    QString detalle;  // por qué (para el registro; el cuadro solo nombra la tabla)
};

// Importa de la carpeta los ficheros de las tablas, en orden; falta o vacío: se salta. Cada fichero
// va en una transacción y cada línea en un punto de guarda: una línea que falla no pierde la fila
// que iba a sustituir y las anteriores quedan. La cabecera se comprueba antes de la primera línea.
// Al terminar numera las hojas recibidas. avisoTabla recibe cada tabla al empezarla.
ResultadoImportacion ImportarFicheros(const QString& carpeta, const QStringList& tablas,
                                      const std::function<void(const QString&)>& avisoTabla = {});

// Número a las hojas que no lo tienen, cada una en su código y por fecha de captura.
bool RenumerarHojasImportadas();
bool AsignarNumHojas(qint64 codigo);
