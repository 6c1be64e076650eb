#pragma once
// Lógica de las hojas de campo que no necesita ventana: la lista de hojas de un usuario, la
// regla de propiedad, el alta de una hoja con su clave definitiva, el borrado de una hoja con
// sus capturas y el borrado de un rango de hojas.
#include <QDate>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class clsClassMantenimientos;

// Columnas de la lista de hojas: títulos, campos de la consulta y anchos en twips.
const QStringList& TitulosListaHojas();
const QStringList& CamposListaHojas();
const QList<int>& AnchosListaHojas();
// Consulta de la lista de hojas: todas para un coordinador; si no, las que llevan su código en
// CodAnillador o en Anillador. Fechas dd/MM/yyyy; DifFecha, los días desde el 1/1/1900.
QString ConsultaListaHojas(bool coordinador, qint64 codigo, QVariantList* valores);

// Días desde el 1 de enero de 1900 (la misma cuenta que DifFecha).
qint64 DiasDesde1900(const QDate& fecha);
// Texto del combo de localidades ("Municipio   Paraje .-. código") partido en municipio y paraje.
// Sin tres blancos seguidos, todo es municipio y el paraje queda vacío.
QStringList PartirLocalidad(const QString& textoLocalidad);

// Un usuario que no coordina ve la hoja si su CodAnillador o su Anillador es su código.
bool HojaDelUsuario(const QString& codAnillador, const QString& anillador, qint64 codigo);
// Un Anillador vacío o 0 (hojas de grupo de antes de la actualización, hojas recibidas) no dice
// quién es el dueño de la hoja.
bool AnilladorSinDueno(const QString& anillador);

// Dueño de una hoja según ANIMAT (el anillador o, para una hoja de grupo, un miembro del grupo).
struct PropietarioHoja {
    QString codAnillador;
    QString codigoAnillador, nombreAnillador;
    QString codigoGrupo, nombreGrupo;
    QString codigoEntidad, nombreEntidad;
    QString codLocalidad;
    QString anillador;
};
// false sin fila (o con error, en *error).
bool LeerPropietarioHoja(qint64 idCabecera, PropietarioHoja* propietario, QSqlError* error = nullptr);

struct DatosLocalidad {
    QString codigoLocalidad, nombreLocalidad, nombreProvincia, municipio;
    // Texto del combo de localidades: municipio, tres blancos, paraje, " .-. ", código.
    QString TextoCombo() const;
};
std::optional<DatosLocalidad> LocalidadPorId(const QVariant& idLocalidad);
std::optional<DatosLocalidad> LocalidadPorCodigo(const QString& codigoLocalidad);
// Sentencia del combo de localidades (columnas Localidad e IdLocalidad).
QString ConsultaComboLocalidades();

// IdCabecera de la primera hoja con ese número; 0 si no hay ninguna.
qint64 IdCabeceraDeNumHoja(qint64 numHoja);

// Inserta la hoja descrita en la clase (con IdCabecera -1), lee su contador y le da su clave
// definitiva, todo en una transacción: nunca queda una fila con -1. Devuelve la clave nueva, o 0
// tras un error (ya mostrado) sin nada escrito.
qint64 InsertarHojaNueva(clsClassMantenimientos& mantenimiento);
// Borra las capturas de la hoja y la hoja (la fila clave de la clase) en una transacción.
bool EliminarHojaYCapturas(clsClassMantenimientos& mantenimiento, qint64 idCabecera);

// Borrado por rango. Elementos de los combos: NumHoja y Clave ("nombre (dd/MM/yyyy)").
QString ConsultaHojasRango(bool coordinador, qint64 codigo, QVariantList* valores);
// Número más bajo (o más alto) de las hojas guardadas con el código del usuario (todas para un
// coordinador). Vacío si no hay hojas; false con el error si la consulta falla.
bool ExtremoRango(bool minimo, bool coordinador, qint64 codigo, std::optional<qint64>* extremo,
                  QSqlError* error = nullptr);
// Borra las hojas del rango (ambos extremos dentro) y sus capturas, en una transacción. Quien no
// coordina solo borra las suyas (CodAnillador o Anillador = su código). avance(hechas, total) tras
// cada hoja.
bool BorrarRangoHojas(qint64 inicio, qint64 fin, bool coordinador, qint64 codigo, QSqlError* error = nullptr,
                      const std::function<void(qint64, qint64)>& avance = {});
