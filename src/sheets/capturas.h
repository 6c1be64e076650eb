#pragma once
// Lo que la ventana de capturas decide sin necesitar ventana: el modo de cada activación, la
// sentencia de cada modo con las columnas de su lista, la cabecera de una hoja y el criterio de
// la selección de anillas.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class ModoCapturas { Seleccion, Duplicados, TodasAnillas, Hoja };

// El modo por precedencia: selección, duplicados, todas las anillas, hoja. La selección solo
// vale mientras se pide un listado: un criterio que sobró nunca se adueña de una hoja.
ModoCapturas ElegirModoCapturas(const QString& criterio, bool listadoDuplicadas, bool listadoAnillas);
inline bool EsListado(ModoCapturas modo) { return modo != ModoCapturas::Hoja; }

// Una sentencia con sus valores enlazados, en orden.
struct ConsultaCapturas {
    QString sql;
    QVariantList valores;
};

// Sentencia de la lista de capturas de un modo. Nombra sus columnas (ANICHO y ANIAHO comparten
// IdCabecera, Observaciones, Dato1…Dato6 y CodigoEspecie: van las de la captura) y da la fecha
// como dd/MM/yyyy, el mismo texto que pone en la lista una fila grabada.
//   Hoja: las capturas de idCabecera por NumRegistro.
//   TodasAnillas: todas; quien no coordina, solo las de sus hojas (CodAnillador o Anillador).
//   Seleccion: el criterio (texto con '?' y sus valores) y, para quien no coordina, además la
//   condición de propiedad entre paréntesis.
//   Duplicados: la vista Datos_Duplicados, sin restricción de propiedad.
ConsultaCapturas SentenciaCapturas(ModoCapturas modo, qint64 idCabecera, bool esCoordinador, qint64 codigoAnillador,
                                   const QString& criterio = {}, const QVariantList& valoresCriterio = {});

// Tablas de columnas de la lista (títulos, campos, anchos en twips): 39 columnas; la 37 es NumHoja
// y la 38 IdCabecera.
const QStringList& TitulosListaCapturas();
const QStringList& CamposListaCapturas();
const QList<int>& AnchosListaCapturas();
inline constexpr int kColumnaNumHoja = 37;
inline constexpr int kColumnaIdCabecera = 38;

// Cabecera de una hoja guardada, leída por su IdCabecera.
struct CabeceraCapturas {
    bool encontrada = false;
    QString localidad;  // NombreLocalidad, tres blancos, Municipio, ".-.", código
    QString fecha;      // dd/MM/yyyy
};
CabeceraCapturas LeerCabeceraHoja(qint64 idCabecera);

// Criterio de la selección de anillas: condiciones entre paréntesis unidas por " AND ", con sus
// valores enlazados. Una casilla marcada sin un valor utilizable se pasa por alto.
struct CriterioSeleccion {
    QString texto;
    QVariantList valores;
    bool Vacio() const { return texto.isEmpty(); }
};
CriterioSeleccion ConstruirCriterioSeleccion(bool porAnillador, const QString& elementoAnillador, bool porLocalidad,
                                             const QString& elementoLocalidad, bool porAño, const QString& año);

// Sentencias que llenan los combos de la selección (columnas código y nombre para CargarCombo).
// Los grupos con código nulo o 0 no entran.
QString SentenciaSeleccionAnilladores();
QString SentenciaSeleccionGrupos();
QString SentenciaSeleccionLocalidades();
QString SentenciaSeleccionAños();
