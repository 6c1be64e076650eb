#pragma once
// Importación de los archivos recibidos: se desempaquetan enteros y comprobados antes de tocar
// nada; cada línea de un fichero sustituye la fila guardada con su clave.
#include "exchange/ficheros.h"
#include "platform/archivo_zip.h"

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>

// Nombres de los ficheros de intercambio dentro de un archivo ("ANIMAT.TXT"...).
QStringList FicherosIntercambio();

// Lo que dejó una importación se borra como lo que deja la exportación.
inline void BorrarFicherosRecibidos(const QString& carpeta, const QString& patron) { BorrarFicheros(carpeta, patron); }

// Ruta del archivo nombre + ".zip" de la carpeta de datos (sin distinguir mayúsculas); "" si falta o
// está vacío (cero bytes).
QString ArchivoRecibido(const QString& nombre);

// Archivos "*.zip" de la carpeta de datos, leídos en el momento, por nombre sin distinguir
// mayúsculas; los vacíos no cuentan.
QStringList ArchivosRecibidos();

// Desempaqueta del archivo nombre + ".zip" de la carpeta de datos (sin distinguir mayúsculas) los
// ficheros de intercambio, en la misma carpeta, todo comprobado antes de dejar ninguno. Cada
// entrada se toma por su nombre base (un archivo hecho de una carpeta vale) y las que no hacen
// falta se dejan; nada se escribe fuera de la carpeta. Dos entradas necesarias con un mismo
// nombre base, un archivo truncado o con el CRC mal, o más de `limite` bytes lo rechazan.
// false con el motivo (en español, con el nombre del archivo) si falta, está dañado o es sospechoso.
bool DescomprimirFichero(const QString& nombre, QString* error = nullptr,
                         qint64 limite = plataforma::kLimiteDesempaquetadoZip);

struct ResultadoImportacion {
    bool ok = true;
    QString tabla;    // la del fichero que falló
    QString detalle;  // por qué, con el error de la base si lo hubo
    QString aviso;    // para el cuadro: "Línea 7: ..." cuando falló una línea, o la causa (en
                      // español) cuando falló la base; si no, ""
};

// Importa de la carpeta los ficheros de las tablas, en orden; falta o vacío: se salta. Cada fichero
// va en una transacción y la línea que sustituye una fila, en un punto de guarda: una línea que
// falla no pierde la fila que iba a sustituir y las anteriores quedan. La cabecera se comprueba antes de la primera línea.
// Una hoja recibida trae todas sus capturas: las guardadas pasan a ser las del fichero de capturas
// (ninguna si no trae ninguna), todas o ninguna; la que sustituye a otra del mismo dueño conserva su número.
// Falla la línea más larga de lo que admite un fichero válido de su tabla (sin leerla entera),
// la que trae un carácter de control (< 0x20) y la captura cuya hoja no se ha recibido ni estaba.
// Al terminar numera las hojas recibidas.
struct AvisosImportacion {
    std::function<void(const QString&)> tabla;  // al empezar cada tabla
    std::function<void(qint64)> lineas;         // líneas tras la cabecera del fichero que empieza
    std::function<void()> avance;               // tras cada línea aplicada
    std::function<void()> numerando;            // al empezar la numeración de las hojas
};
ResultadoImportacion ImportarFicheros(const QString& carpeta, const QStringList& tablas,
                                      const AvisosImportacion& avisos = {});

// Número a las hojas que no lo tienen, cada una en su código y por fecha de captura.
// false con el error de la base en *error (vacío si ya se mostró un cuadro, como el de los
// números agotados).
bool RenumerarHojasImportadas(QSqlError* error = nullptr);
bool AsignarNumHojas(qint64 codigo, QSqlError* error = nullptr);
