#pragma once
// Lo que la ventana de capturas decide sin necesitar ventana: el modo de cada activación, la
// sentencia de cada modo con las columnas de su lista, la cabecera de una hoja y el criterio de
// la selección de anillas.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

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

// Tablas de columnas de la lista (títulos, campos, anchos en twips): 39 columnas.
const QStringList& TitulosListaCapturas();
const QStringList& CamposListaCapturas();
const QList<int>& AnchosListaCapturas();
// La columna de la lista de ese campo (NumHoja, IdCabecera...); -1 si no está.
int ColumnaCapturas(const QString& campo);

// Cabecera de una hoja guardada, leída por su IdCabecera.
struct CabeceraCapturas {
    bool encontrada = false;
    QString localidad;  // NombreLocalidad, tres blancos, Municipio, ".-.", código
    QString fecha;      // dd/MM/yyyy
};
CabeceraCapturas LeerCabeceraHoja(qint64 idCabecera);

// La hoja con la que trabaja la ventana de capturas: la clave bajo la que graba, lo que muestra en
// su título y su cabecera, y su dueño. La entrega la ventana de hojas (o la fila de un listado) con
// una llamada; ninguna de las dos ventanas la lee del texto de una etiqueta.
struct HojaActual {
    qint64 idCabecera = 0;  // 0: ninguna
    QString numHoja;
    QString codAnillador, anillador;
    CabeceraCapturas cabecera;
    bool Valida() const { return idCabecera > 0; }
};
// La hoja guardada de esa clave; nullopt si no hay ninguna o si la consulta falla (con su cuadro
// de error y *fallo a true).
std::optional<HojaActual> LeerHojaActual(qint64 idCabecera, bool* fallo = nullptr);
// El usuario actual puede cambiar las capturas de la hoja: coordinador, o la hoja es suya.
bool PuedeCambiarCapturas(const HojaActual& hoja);
// PuedeCambiarCapturas; si no, el cuadro "No tiene permisos para <accion> Hojas que no sean suyas"
// de las ventanas de hojas y capturas, y false.
bool PermitidoCambiar(const HojaActual& hoja, const QString& accion);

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

// --- Grabación de una captura ---

// Resultado de una comprobación contra la base. Fallo: la consulta no pudo hacerse (el error ya
// se mostró) y la grabación se abandona.
enum class Hallazgo { Encontrado, NoEncontrado, Fallo };

// La hoja de esa clave está guardada.
Hallazgo HojaGuardada(qint64 idCabecera);
// Un anillamiento de esa anilla canónica en ese centro, en cualquier hoja de cualquier anillador.
Hallazgo ExisteAnillamiento(const QString& centro, const QString& anilla);
// Una recuperación de esa anilla y centro en una hoja de esa fecha ('yyyy-MM-dd') y a esa hora ('HH:mm').
Hallazgo ExisteRecuperacion(const QString& centro, const QString& anilla, const QString& fecha, const QString& hora);
// El anillamiento al que se refiere la recuperación de una anilla propia (nunca se omite).
Hallazgo ExisteAnillamientoAutocontrol(const QString& centro, const QString& anilla);
// Ese anillamiento guardado con ese código de especie.
Hallazgo CoincideEspecieAnillamiento(const QString& centro, const QString& anilla, const QString& codigoEspecie);

// La captura tal como se abrió con Modificar.
struct CapturaAbierta {
    bool modificando = false;
    QString tipo, anilla, centro, fecha, hora;
};
// Una captura en modificación que conserva lo que la identifica no se vuelve a comprobar como
// duplicada: el tipo, la anilla y el centro, y en una recuperación también la fecha y la hora.
// Cambiar el tipo de registro siempre obliga a comprobar.
bool OmitirComprobacionDuplicado(const CapturaAbierta& antes, const QString& tipo, const QString& anilla,
                                 const QString& centro, const QString& fecha, const QString& hora);
// Con el tipo y la anilla sin cambiar no se vuelve a mirar el almacén: un anillamiento importado,
// o uno cuya anilla se devolvió después, se puede corregir.
bool OmitirComprobacionAlmacen(const CapturaAbierta& antes, const QString& tipo, const QString& anilla);

// Códigos de información de anilla que piden la anilla sustituida o añadida ('5' anilla metálica
// cambiada, '7' anilla añadida). Una sola regla para la entrada y la grabación.
bool PideAnillaSustituida(const QString& infoAnilla);

// Textos de la fila de la lista de una captura (39 columnas, las de CamposListaCapturas), a partir
// de los valores de cada campo en la forma de la base (hora 'HH:mm'; una medida con punto pasa a
// la forma española, la que ya la trae, como "65,0" de su caja, queda tal cual), más
// FechaCaptura (dd/MM/yyyy), NombreEspecie (el texto de la lista de especies) y NumHoja. Salen como
// al cargar la lista: el número rellenado a 7, DifFecha en días desde 1900, las medidas en forma
// española y el nombre de la especie sin su código.
QStringList FilaListaCaptura(const QHash<QString, QString>& valores);

// Texto de una medida al dejar su caja: vacío si no lleva ninguna cifra (una coma sola no es una
// medida); sin coma, o con la coma al final, se completa con la coma y tantos ceros como decimales.
QString TextoMedidaAlSalir(const QString& texto, int decimales);
