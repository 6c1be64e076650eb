#pragma once
// Archivos ZIP con libzip, dentro del proceso: sin archivador externo, sin esperas.
#include <QHash>
#include <QString>
#include <QStringList>

namespace plataforma {

// Crea el archivo con los ficheros dados, cada uno guardado por su nombre base. Nunca sobrescribe:
// si el archivo ya existe falla. Sin ficheros, o si alguno no se puede leer, falla y no deja archivo.
// Se escribe con otro nombre ("<archivo>.parcial", y libzip en "<archivo>.parcial.XXXXXX") y solo
// toma el suyo entero y en el disco: un corte deja a lo sumo esos nombres, que BorrarZipsParciales
// quita. false con el motivo en *error.
bool CrearZip(const QString& rutaZip, const QStringList& ficheros, QString* error = nullptr);

// Borra de la carpeta los archivos a medio escribir que dejó CrearZip cortado, solo para los
// archivos cuyo nombre casa entero con `nombreArchivo` (expresión regular).
void BorrarZipsParciales(const QString& carpeta, const QString& nombreArchivo);

// Nombre base de una entrada: lo que sigue a la última "/" o "\".
QString NombreBaseEntrada(const QString& nombre);

// Nombres base de las entradas de fichero del archivo (las carpetas no cuentan), en su orden.
// Falla si no se puede abrir o si dos entradas tienen el mismo nombre base (sin distinguir
// mayúsculas). false con el motivo en *error.
bool ListarZip(const QString& rutaZip, QStringList* nombres, QString* error = nullptr);

// Límite por omisión de lo que se desempaqueta de un archivo (suma de los ficheros extraídos).
inline constexpr qint64 kLimiteDesempaquetadoZip = qint64(1) << 30;

// Cómo se tratan los nombres de las entradas al extraer.
enum class NombresEntrada {
    QuitarCarpetas,  // se toma el nombre base (como el "e" del archivador)
    SoloNombreBase,  // una entrada con carpeta, "." o ".." rechaza el archivo entero
};

// Extrae de rutaZip las entradas cuyo nombre base casa, sin distinguir mayúsculas, con uno de los
// buscados, y las escribe en la carpeta con el nombre buscado (nada fuera de ella); las demás no
// se leen. Cada entrada se lee hasta el final y se comprueba su cierre (CRC). En *extraidos queda
// buscado -> ruta escrita (los no presentes no aparecen). Ante cualquier fallo (archivo dañado,
// dos entradas buscadas con un mismo nombre base, más de `limite` bytes) no deja ninguno de los
// ficheros que iba a escribir y devuelve false con el motivo, en español.
bool ExtraerZip(const QString& rutaZip, const QString& carpeta, const QStringList& buscados,
                QHash<QString, QString>* extraidos, QString* error = nullptr,
                qint64 limite = kLimiteDesempaquetadoZip,
                NombresEntrada nombres = NombresEntrada::QuitarCarpetas);

// Lee en memoria la entrada de nombre base `buscado` (sin distinguir mayúsculas, esté o no en una
// carpeta), hasta el final y con su CRC comprobado; como mucho `limite` bytes. Dos entradas con
// ese nombre base rechazan el archivo; las demás no se leen. false con el motivo si falta o algo falla.
bool LeerEntradaZip(const QString& rutaZip, const QString& buscado, QByteArray* datos, QString* error = nullptr,
                    qint64 limite = kLimiteDesempaquetadoZip);

}  // namespace plataforma
