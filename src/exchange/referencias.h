#pragma once
// Actualización de las tablas de referencia (localidades y especies) desde un archivo que lleva
// un fichero de texto: las filas cuyo código falta se añaden; las guardadas no se tocan.
#include "platform/lineas_fichero.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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

// Línea más larga de un fichero de referencia: una válida (diez campos de 255 caracteres como
// mucho) no llega a 3 KB.
inline constexpr qint64 kLargoLineaReferencia = 64 * 1024;

// Las líneas de un fichero de referencia, una a una: partidas en CR LF (windows-1252), cada una en
// sus campos, nunca leída más allá de `limite` bytes. La primera se da siempre (aunque el fichero
// esté vacío); tras ella se saltan las vacías y las que llevan un carácter NUL.
class LineasReferencia {
public:
    LineasReferencia(QIODevice* texto, qint64 limite = kLargoLineaReferencia, const QString& separador = QStringLiteral(";"))
        : lector_(texto, limite, plataforma::LectorLineas::Separacion::CRLF), separador_(separador) {}
    // Sin `campos`, la línea se pasa sin partirla.
    plataforma::LectorLineas::Lectura Siguiente(QStringList* campos);

private:
    plataforma::LectorLineas lector_;
    QString separador_;
    bool primera_ = true;
};

// Todas las líneas de un texto en memoria, como las da LineasReferencia.
QList<QStringList> LeerFicheroDelimitado(const QByteArray& contenido, const QString& separador);

// Un fallo como lo ve el usuario: qué pasó y por qué, en español; duplicado si choca con una clave guardada.
struct FalloReferencia {
    QString descripcion;
    bool duplicado = false;
};

// El fichero de texto de un archivo de referencia, desempaquetado en una carpeta temporal aparte
// (nada se escribe junto al archivo) para leerlo línea a línea. La carpeta está en la del programa,
// con un nombre propio: si el programa muere a medias, el arranque siguiente la encuentra y la borra
// (BorrarCarpetasReferencia) sin tocar las de otra instalación.
class FicheroReferencia {
public:
    FicheroReferencia();
    bool Abrir(const QString& rutaZip, FalloReferencia* fallo);
    QIODevice* Texto() { return &fichero_; }

private:
    QTemporaryDir carpeta_;
    QFile fichero_;
};

// Borra las carpetas temporales de FicheroReferencia que quedaron en la carpeta del programa; solo
// las de su nombre exacto, nunca una del usuario que se le parezca.
void BorrarCarpetasReferencia();

// Añade las filas de las líneas del texto tras la primera cuyo código falta en la tabla: con clave
// -1 y luego la del contador. avance(i, total) antes de cada línea; el texto se lee dos veces (la
// primera, para el total). Una línea mala (o demasiado larga) para; las anteriores quedan.
bool ActualizarReferencia(const DefinicionReferencia& d, QIODevice* texto,
                          const std::function<void(qint64, qint64)>& avance, FalloReferencia* fallo);
