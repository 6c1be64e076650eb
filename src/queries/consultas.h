#pragma once
// Consultas de capturas sin ventana: el filtro y su leyenda a partir de los criterios, el llenado
// de la tabla de trabajo Consultas y del balance ICABAL, y el texto del filtro de los informes.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <array>

// Un elemento de la lista de especies: el texto "nombre .-. código" y su IdEspecie.
struct EspecieElegida {
    QString texto;
    qint64 idEspecie = 0;
};

// Par de etiquetas de un código: [0] código, [1] nombre; vacío sin criterio.
using ParCodigo = std::array<QString, 2>;

// Orden de los diez códigos en el filtro.
enum IndiceCodigo {
    kEstatus, kMuda, kHabitat, kSexo, kEdad, kCircunstancia, kCondicion, kMetodo, kReclamo, kTipoRegistro,
    kNumCodigos
};

// Lo que la ventana de consultas tiene en sus controles, tal cual.
struct CriteriosConsulta {
    QList<EspecieElegida> especies;  // ListaSeleccion
    bool hayFechas = false;          // el rótulo Anillamiento no dice "Ninguna"
    QDate desde, hasta;              // los selectores en este momento (nula: sin fecha)
    QString nivel;                   // LabelSeleccion
    QString datoA1, datoA2, datoA3;  // código, nombre, código de localidad
    QString codigoAni, etiquetaAnillador;  // CodigoAni, LabelAnillador (" nombre (A)" o " (G)")
    QString codigoCentro, etiquetaCentro;  // CodigoCentro, LabelCentro (" nombre (C)")
    QString anilla;                        // LabelAnilla
    std::array<ParCodigo, kNumCodigos> codigos;
};

// El filtro: la cláusula con marcas '?', sus valores en orden y la leyenda (FiltroConsulta).
struct FiltroSql {
    QString where;
    QVariantList valores;
    QString leyenda;
    bool valido = true;  // false: un criterio de fechas sin fecha en un selector
};

FiltroSql BuscaFiltro(const CriteriosConsulta& c);

// "Filtro de la Consulta:" y la leyenda; vacío sin leyenda.
QString TextoFiltroConsulta(const QString& leyenda);
QString TextoFiltroConsulta();  // con FiltroConsulta

// Mensajes de los llenados.
inline const QString kNadaQueGenerar = QStringLiteral("No se generará el informe ni el fichero.");
QString TextoSeleccionados(qint64 n);

// Vacía y llena Consultas con las capturas del filtro (más el tipo de registro de un balance).
// Devuelve las filas de Consultas, o 0 tras un fallo (avisado) o si el filtro no es válido:
// entonces no se debe sacar nada.
qint64 LlenarTablaConsultas(FiltroSql filtro, bool balanceAnillamientos, bool balanceRecuperaciones);

// Vacía y llena ICABAL desde Consultas (anillamientos o recuperaciones). Devuelve las especies del
// balance; 0 tras un fallo avisado o cancelado, y entonces no se saca nada.
qint64 LlenarTablaBalance(bool balanceAnillamientos);

// Sentencias, para el banco de medida.
QString SentenciaLlenadoConsultas();  // INSERT … SELECT DISTINCT … (sin WHERE)
QString SentenciaLlenadoBalance();    // INSERT … SELECT … SUM(CASE …) … con un '?' del tipo de registro
