#pragma once
// Reglas del almacén de anillas que no necesitan ventana: modelos fijos, cantidad de un rango,
// numeración y grabación de movimientos, validación de tipos de anilla y los totales de anillas
// puestas y remanentes por inscripción.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <optional>

// Los 27 modelos de anilla de los combos de modelo, en su orden.
const QStringList& ModelosAnilla();

// Ancho de las columnas de texto que SQLite no hace cumplir.
inline constexpr int kMaxCifrasNumeroAnilla = 6;
inline constexpr int kMaxLetrasInscripcion = 2;
inline constexpr int kMaxLetrasModelo = 2;

inline const QString kMensajeOrdenRango = QStringLiteral("El número inicial debe ser menor que el número final");

// Anillas del rango inclusivo [inicial, final]: final − inicial + 1; nada si final < inicial.
std::optional<qint64> CantidadRango(qint64 inicial, qint64 final);

// Número de la serie del filtro: se quitan los blancos y se lee el número con que empieza el
// texto (signo, cifras y decimales); 0 si no empieza por uno.
double NumeroSerie(const QString& texto);

// Un movimiento del almacén (fila de ALMACEN) tal como lo da la ventana.
struct MovimientoAlmacen {
    qint64 numMov = 0;
    QString modelo;
    QString inscripcion;  // vacía se guarda como texto vacío, nunca Null
    QString numInicial;   // cifras tal cual se teclearon
    QString numFinal;
    qint64 cantidad = 0;
    QDate fecha;
    QString tipoMovimiento;  // "A", "D" o "T"
};

// Siguiente número de movimiento: el mayor de ALMACEN más uno, 1 con la tabla vacía.
std::optional<qint64> SiguienteNumMov(QSqlDatabase db, QSqlError* error = nullptr);

// Numera el movimiento (m.numMov) y lo inserta. false con el error; nada escrito.
bool InsertarMovimiento(QSqlDatabase db, MovimientoAlmacen& m, QSqlError* error = nullptr);

// Prefijo del código canónico de las anillas de una inscripción (".10", "2A", "..", "A.", "AB..").
QString PrefijoInscripcion(const QString& inscripcion);

// Una inscripción distinta de TIPOANILLAS con su prefijo.
struct EntradaInscripcion {
    QString inscripcion;
    QString prefijo;
};
// Las inscripciones distintas de TIPOANILLAS en el orden de la base. Nada ante un error.
std::optional<QList<EntradaInscripcion>> PrepararInscripciones(QSqlDatabase db, QSqlError* error = nullptr);

enum class ClaseTotal { Puestas, Retenidas };

// Año del combo: vacío o "TODOS" es sin límite; otro texto, un año.
std::optional<int> AnioElegido(const QString& texto);

// Total de cada inscripción: anillas puestas (anillamientos de las hojas, por el prefijo del
// código canónico, literal) en el año o, para el remanente, recibidas − puestas − devueltas −
// traspasadas hasta el 31 de diciembre del año. Un solo recorrido de las capturas y uno del
// almacén; el resultado, en el orden de las entradas.
std::optional<QList<qint64>> ContarTotales(QSqlDatabase db, const QList<EntradaInscripcion>& inscripciones,
                                           std::optional<int> anio, ClaseTotal clase, QSqlError* error = nullptr);

// Cuenta los totales y los escribe en TIPOANILLAS.Total de cada fila de la inscripción,
// sea cual sea su modelo. false con el error.
bool CalcularTotales(QSqlDatabase db, const QList<EntradaInscripcion>& inscripciones, std::optional<int> anio,
                     ClaseTotal clase, QSqlError* error = nullptr);

// Un par modelo e inscripción que se quiere añadir a TIPOANILLAS: false si está vacío o no cabe
// en las columnas (lo que la base de datos no rechaza por sí misma).
bool TipoAnillaValido(const QString& modelo, const QString& inscripcion);

// Inserta el par con total 0. false con el error (par repetido...).
bool InsertarTipoAnilla(QSqlDatabase db, const QString& modelo, const QString& inscripcion,
                        QSqlError* error = nullptr);
