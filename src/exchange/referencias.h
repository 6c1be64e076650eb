#pragma once
// Actualización de las tablas de referencia (localidades y especies) desde un archivo que lleva
// un fichero de texto: las filas cuyo código falta se añaden; las guardadas no se tocan.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Lo que distingue a las dos ventanas gemelas.
struct DefinicionReferencia {
    QString titulo;         // título de la ventana
    QString marco;          // título del marco del fichero
    QString tabla;          // ANILOC, ANIBRD
    QStringList columnas;   // en el orden de los campos del fichero; la primera es el código
    QString clave;          // columna de clave provisional (-1)
    QString contador;       // columna contador que da la clave definitiva
};

const DefinicionReferencia& DefinicionLocalidades();
const DefinicionReferencia& DefinicionEspecies();

// Nombre del fichero de texto de un archivo: su ruta sin los cuatro últimos caracteres, más ".TXT".
QString RutaFicheroReferencia(const QString& rutaZip);

// Líneas partidas en CR LF (windows-1252), cada una en sus campos. Fuera las líneas vacías tras la
// primera y las que llevan un carácter NUL; la primera se conserva siempre.
QList<QStringList> LeerFicheroDelimitado(const QByteArray& contenido, const QString& separador);

// Un fallo como lo ve el usuario: descripción y número; duplicado si choca con una clave guardada.
struct FalloReferencia {
    QString descripcion;
    int numero = 0;
    bool duplicado = false;
};

// Lee las líneas del fichero de texto del archivo, en memoria: nada se escribe junto al archivo.
bool LeerFicheroReferencia(const QString& rutaZip, QList<QStringList>* lineas, FalloReferencia* fallo);

// Añade las filas de las líneas tras la primera cuyo código falta en la tabla: con clave -1 y luego
// la del contador. avance(i, total) antes de cada línea. Una línea mala para; las anteriores quedan.
bool ActualizarReferencia(const DefinicionReferencia& d, const QList<QStringList>& lineas,
                          const std::function<void(qint64, qint64)>& avance, FalloReferencia* fallo);
