#pragma once
// La conexión compartida con la base de datos. La carpeta del programa y el cuadro de error de SQL
// son de la plataforma; aquí se nombran sin prefijo porque casi todo el programa los usa.
#include "platform/carpeta_programa.h"
#include "platform/errores_sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

using plataforma::MostrarErrorSQL;
using plataforma::NumeroError;
using plataforma::RutaAplicacion;

// Nombre de la conexión compartida de Qt SQL.
inline constexpr const char* kNombreConexion = "Conexion";

// La conexión compartida (no válida hasta que se abre).
QSqlDatabase Conexion();
bool ConexionAbierta();

// Abre (o reabre) la conexión compartida sobre el fichero dado. false con el error en *error.
bool AbrirConexionSobre(const QString& rutaBase, QSqlError* error = nullptr);
// Fichero sobre el que se abrió la conexión compartida por última vez.
QString RutaBaseConexion();
// Cierra la conexión compartida si está abierta y la retira del registro de Qt SQL.
void CerrarConexion();

// Abre una conexión con nombre propio al mismo fichero (controles enlazados, informes).
QSqlDatabase AbrirConexionPropia(const QString& nombre);
// Cierra todas las conexiones de Qt SQL y las quita del registro.
void CerrarTodasLasConexiones();
// Cierra todas las conexiones (la compactación lo necesita antes de renombrar): la compartida se
// quita; las propias siguen registradas, para que las copias que guardan las ventanas vuelvan a
// servir al reabrirlas. Devuelve los nombres de las propias que estaban abiertas.
QStringList CerrarConexionesSinQuitarlas();
// Vuelve a abrir esas conexiones propias sobre su fichero. false con el primer error en *error.
bool ReabrirConexiones(const QStringList& nombres, QSqlError* error = nullptr);

// Lo que espera una sentencia a que otro programa suelte la base antes de fallar (5 s). Vale para
// la conexión compartida abierta y las que se abran después; las pruebas de bloqueos lo acortan.
void PonerEsperaBloqueo(int milisegundos);

// Deja una conexión recién abierta como la quiere el programa: claves externas activas y
// colación española "ESPANOL" para ordenar por nombre. false si el fichero no es una base.
bool PrepararConexion(QSqlDatabase& db, QSqlError* error = nullptr);

// El manejador de SQLite de una conexión abierta, para los recorridos que no deben pasar por
// QVariant fila a fila (listas largas, totales); nullptr si no lo hay.
sqlite3* ManejadorSqlite(const QSqlDatabase& db);
// Enlaza los valores (en orden, uno por '?') a una sentencia preparada sobre ese manejador:
// enteros, reales, bytes o texto; un valor nulo, NULL. false si SQLite rechaza alguno.
bool EnlazarValores(sqlite3_stmt* sentencia, const QVariantList& valores);

// Prepara y ejecuta una sentencia con sus valores enlazados (en orden, uno por '?').
bool EjecutarSentencia(QSqlQuery& consulta, const QString& sql, const QVariantList& valores = {});


// Una transacción sobre una conexión: se confirma con Confirmar(); si no, se deshace al salir.
// Empieza IMMEDIATE (toda transacción del programa escribe): si otro programa está escribiendo,
// espera a que suelte la base como cualquier otra orden, en lugar de fallar al pasar de leer a
// escribir. Dentro de otra transacción no se inicia (Iniciada() false, sin error). Si empezar o
// confirmar fallan, Error() da el error con su código de SQLite.
class Transaccion {
public:
    explicit Transaccion(QSqlDatabase db);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    bool Iniciada() const { return iniciada_; }
    bool Confirmar();
    const QSqlError& Error() const { return error_; }

private:
    QSqlDatabase db_;
    bool iniciada_ = false;
    bool terminada_ = false;
    QSqlError error_;
};

// Mientras vive, la caché de páginas de la conexión cabe lo que escribe una transacción de unos
// 'bytes' de datos (filas e índices), para que SQLite no vuelque páginas al fichero a mitad de la
// transacción; nunca la reduce, y tiene un tope. Al salir deja el tamaño que había.
class CacheTransaccion {
public:
    CacheTransaccion(QSqlDatabase db, qint64 bytes);
    ~CacheTransaccion();
    CacheTransaccion(const CacheTransaccion&) = delete;
    CacheTransaccion& operator=(const CacheTransaccion&) = delete;

private:
    QSqlDatabase db_;
    QVariant anterior_;
};
