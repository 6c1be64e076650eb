/*
 * Turns the query window's criteria into an SQL filter and fills the work tables Consultas and
 * ICABAL. BuscaFiltro runs the five Filtro functions in a fixed order. Each one appends a
 * condition with '?' markers to where, the matching values to valores in the same order, and a
 * CR-prefixed line to leyenda. LlenarTablaConsultas empties Consultas, runs INSERT…SELECT with
 * that filter and counts the rows. LlenarTablaBalance then groups Consultas into ICABAL, so it
 * only makes sense after Consultas has been filled. Llenado carries failure and cancellation
 * across the steps of one fill.
 */
#include "queries/consultas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/duenos_hojas.h"
#include "core/estado.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"

#include <QSqlQuery>

using plataforma::Botones;
using plataforma::Icono;

namespace {

// Every legend line starts with a carriage return, so the text reads "Filtro de la
// Consulta:\rEspecie/s: …".
const QChar kCR(u'\r');

// Columnas de Consultas en su orden, con la expresión de la que sale cada una.
const char* const kColumnasConsultas[][2] = {
    {"NumHoja", "ANICHO.NumHoja"},
    {"CodigoHabitat", "ANICHO.CodigoHabitat"},
    {"CodigoMetodo", "ANICHO.CodigoMetodo"},
    {"CodigoLocalidad", "ANILOC.CodigoLocalidad"},
    {"NombreLocalidad",
     "ifnull(ANILOC.NombreLocalidad, '') || ', ' || ifnull(ANILOC.Municipio, '') || '. ' || "
     "ifnull(ICAPRO.NombreProvincia, '')"},
    {"Municipio", "ANILOC.Municipio"},
    {"FechaCaptura", "ANICHO.FechaCaptura"},
    {"NumRedes", "ANICHO.NumRedes"},
    {"LongitudRed", "ANICHO.LongitudRed"},
    {"HoraDesde", "ANICHO.HoraDesde"},
    {"HoraHasta", "ANICHO.HoraHasta"},
    {"Campanna", "ANICHO.Campanna"},
    {"CodigoEstacion", "ANICHO.CodigoEstacion"},
    {"MannanaCodigoFuerza", "ANICHO.MannanaCodigoFuerza"},
    {"MannanaCodigoDireccion", "ANICHO.MannanaCodigoDireccion"},
    {"MannanaCodigoNubosidad", "ANICHO.MannanaCodigoNubosidad"},
    {"MannanaCodigoLluvia", "ANICHO.MannanaCodigoLluvia"},
    {"TardeCodigoFuerza", "ANICHO.TardeCodigoFuerza"},
    {"TardeCodigoDireccion", "ANICHO.TardeCodigoDireccion"},
    {"TardeCodigoNubosidad", "ANICHO.TardeCodigoNubosidad"},
    {"TardeCodigoLluvia", "ANICHO.TardeCodigoLluvia"},
    {"ANICHO_Observaciones", "ANICHO.Observaciones"},
    {"ANICHO_Dato1", "ANICHO.Dato1"},
    {"ANICHO_Dato2", "ANICHO.Dato2"},
    {"ANICHO_Dato3", "ANICHO.Dato3"},
    {"ANICHO_Dato4", "ANICHO.Dato4"},
    {"ANICHO_Dato5", "ANICHO.Dato5"},
    {"ANICHO_Dato6", "ANICHO.Dato6"},
    {"Estado", "ANICHO.Estado"},
    {"NumRegistro", "ANIAHO.NumRegistro"},
    {"TipoRegistro", "ANIAHO.TipoRegistro"},
    {"CodigoCentro", "ANIAHO.CodigoCentro"},
    {"NumeroAnilla", "ANIAHO.NumeroAnilla"},
    {"IdEspecie", "ANIAHO.IdEspecie"},
    {"CodigoEspecie", "ANIBRD.CodigoEspecie"},
    {"NombreEspecie", "ANIBRD.NombreEspecie"},
    {"Parentesco", "ANIAHO.Parentesco"},
    {"CodigoCondicion", "ANIAHO.CodigoCondicion"},
    {"CodigoCircunstancia", "ANIAHO.CodigoCircunstancia"},
    {"CodigoEdad", "ANIAHO.CodigoEdad"},
    {"CodigoSexo", "ANIAHO.CodigoSexo"},
    {"CodigoReclamo", "ANIAHO.CodigoReclamo"},
    {"Ala", "ANIAHO.Ala"},
    {"F8", "ANIAHO.F8"},
    {"Peso", "ANIAHO.Peso"},
    {"Tarso", "ANIAHO.Tarso"},
    {"CodigoPlaca", "ANIAHO.CodigoPlaca"},
    {"CodigoGrasa", "ANIAHO.CodigoGrasa"},
    {"CodigoMusculo", "ANIAHO.CodigoMusculo"},
    {"CodigoPrecision", "ANIAHO.PrecisionFecha"},
    {"CodigoEstado", "ANIAHO.CodigoEstado"},
    {"CodigoEstatus", "ANIAHO.CodigoEstatus"},
    {"CodigoMuda", "ANIAHO.CodigoMuda"},
    {"IniAnillador", "ANIAHO.IniAnillador"},
    {"ANIAHO_Observaciones", "ANIAHO.Observaciones"},
    {"ANIAHO_Dato1", "ANIAHO.Dato1"},
    {"ANIAHO_Dato2", "ANIAHO.Dato2"},
    {"ANIAHO_Dato3", "ANIAHO.Dato3"},
    {"ANIAHO_Dato4", "ANIAHO.Dato4"},
    {"ANIAHO_Dato5", "ANIAHO.Dato5"},
    {"ANIAHO_Dato6", "ANIAHO.Dato6"},
};
// SentenciaLlenadoConsultas joins the names and the expressions in the same order, so each
// destination column gets its own expression; adding a pair also means updating this count.
static_assert(std::size(kColumnasConsultas) == 61);

// Condición y rótulo de cada par de códigos, en el orden del filtro.
const char* const kCondicionesCodigo[kNumCodigos][2] = {
    {" ANIAHO.CodigoEstatus = ? ", "Status: "},
    {" ANIAHO.CodigoMuda = ?", "Muda: "},
    {" ANICHO.CodigoHabitat = ? ", "Hábitat: "},
    {" ANIAHO.CodigoSexo = ?", "Sexo: "},
    {" ANIAHO.CodigoEdad = ? ", "Edad: "},
    {" ANIAHO.CodigoCircunstancia = ? ", "Circunstancia: "},
    {" ANIAHO.CodigoCondicion = ? ", "Condición: "},
    {" ANICHO.CodigoMetodo = ? ", "Método: "},
    {" ANIAHO.CodigoReclamo = ? ", "Reclamo: "},
    {" ANIAHO.TipoRegistro = ? ", "Tipo Registro: "},
};

// The first condition opens with " WHERE " and later ones with " AND ", so any subset of the
// filter functions produces valid SQL.
void CompletaWhere(QString& where) { where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "); }

// Un código numérico va como número; si no lo es, como texto (la base dirá si casa).
QVariant ComoNumero(const QString& texto) {
    // " 12 " becomes the integer 12; "12a" is sent as the trimmed text "12a".
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(texto.trimmed());
}

// El texto sin sus últimos n caracteres (la etiqueta " (A)", " (G)" o " (C)").
QString SinEtiqueta(const QString& texto) { return texto.left(qMax(0, texto.size() - 4)); }

// Three chosen species give " ANIAHO.IdEspecie IN (?,?,?) " and their three ids, in list order.
void FiltroEspecies(const CriteriosConsulta& c, FiltroSql& f) {
    if (c.especies.isEmpty()) return;
    CompletaWhere(f.where);
    f.where += QStringLiteral(" ANIAHO.IdEspecie IN (");
    f.leyenda += kCR + QStringLiteral("Especie/s: ");
    QStringList nombres;
    for (qsizetype i = 0; i < c.especies.size(); ++i) {
        if (i > 0) f.where += QLatin1Char(',');
        f.where += QLatin1Char('?');
        f.valores << c.especies[i].idEspecie;
        const QString& texto = c.especies[i].texto;
        // Keeps the text before the separator, minus one more character before it. Without the
        // separator, indexOf gives -1, left(-2) returns the whole text, and the full text is
        // shown.
        nombres << texto.left(texto.indexOf(QLatin1String(kSeparadorBusqueda)) - 1);
    }
    f.where += QStringLiteral(") ");
    f.leyenda += nombres.join(QStringLiteral(", "));
}

// Dates go in as ISO text, and BETWEEN includes both ends; the legend uses dd/MM/yyyy.
void FiltroFechas(const CriteriosConsulta& c, FiltroSql& f) {
    if (!c.hayFechas) return;
    const QString d = c.desde.toString(QStringLiteral("dd/MM/yyyy"));
    const QString h = c.hasta.toString(QStringLiteral("dd/MM/yyyy"));
    f.leyenda += kCR + QStringLiteral("Fecha/s: ");
    // Un selector sin fecha no ensancha la selección: el filtro no vale y no se genera nada.
    if (!c.desde.isValid() || !c.hasta.isValid()) f.valido = false;
    // The condition is still appended when a date is missing. LlenarTablaConsultas checks valido
    // before running anything.
    CompletaWhere(f.where);
    f.where += QStringLiteral(" ANICHO.FechaCaptura BETWEEN ? AND ? ");
    f.valores << c.desde.toString(Qt::ISODate) << c.hasta.toString(Qt::ISODate);
    f.leyenda += QStringLiteral("de ") + d + QStringLiteral(" a ") + h;
}

// Nothing is added unless both datoA1 and datoA2 are filled, and an unknown nivel adds nothing
// either. Only Autonomía sends its code through ComoNumero.
void FiltroLocalizacion(const CriteriosConsulta& c, FiltroSql& f) {
    if (c.datoA1.isEmpty() || c.datoA2.isEmpty()) return;
    QString condicion, rotulo;
    QVariant valor;
    if (c.nivel == QStringLiteral("Por Paraje")) {
        condicion = QStringLiteral(" ANICHO.CodLocalidad = ? ");
        valor = c.datoA3.trimmed();
        rotulo = QStringLiteral("Paraje: ");
    } else if (c.nivel == QStringLiteral("Por Municipio")) {
        condicion = QStringLiteral(" ANILOC.Municipio = ? ");
        // Takes the text before the first comma: "Name, Province" gives "Name".
        valor = c.datoA2.section(QLatin1Char(','), 0, 0).trimmed();
        rotulo = QStringLiteral("Municipio: ");
    } else if (c.nivel == QStringLiteral("Por Provincia")) {
        condicion = QStringLiteral(" ANILOC.CodigoProvincia = ? ");
        valor = c.datoA1.trimmed();
        rotulo = QStringLiteral("Provincia: ");
    } else if (c.nivel == QStringLiteral("Por Autonomía")) {
        condicion = QStringLiteral(" ICAPRO.CodigoComunidad = ? ");
        valor = ComoNumero(c.datoA1);
        rotulo = QStringLiteral("Comunidad: ");
    } else if (c.nivel == QStringLiteral("Por País")) {
        condicion = QStringLiteral(" ICAPRO.CodigoPais = ? ");
        valor = c.datoA1.trimmed();
        rotulo = QStringLiteral("País: ");
    } else {
        return;
    }
    CompletaWhere(f.where);
    f.where += condicion;
    f.valores << valor;
    f.leyenda += kCR + rotulo + c.datoA2;
}

// Only " (A)" and " (G)" add a condition; any other ending adds neither SQL nor legend.
void FiltroCentroAnilla(const CriteriosConsulta& c, FiltroSql& f) {
    if (!c.etiquetaAnillador.isEmpty()) {
        // La etiqueta se lee al final: un nombre con "(" no la confunde.
        const QString etiqueta = c.etiquetaAnillador.right(4);
        QString condicion, rotulo;
        if (etiqueta == QStringLiteral(" (A)")) {
            condicion = QStringLiteral(" (ANICHO.CodAnillador = ? OR ANICHO.Anillador= ?) ");
            rotulo = QStringLiteral("Anillador: ");
        } else if (etiqueta == QStringLiteral(" (G)")) {
            // Two values are pushed for this branch: one for the marker here and one for the
            // marker CondicionHojaDeGrupo supplies, so that text must carry exactly one.
            condicion = QStringLiteral(" (") + CondicionHojaDeGrupo() + QStringLiteral(" OR ANICHO.Grupo= ?) ");
            rotulo = QStringLiteral("Grupo: ");
        }
        if (!condicion.isEmpty()) {
            CompletaWhere(f.where);
            f.where += condicion;
            const QVariant codigo = ComoNumero(c.codigoAni);
            // Both markers get the same code.
            f.valores << codigo << codigo;
            f.leyenda += kCR + rotulo + SinEtiqueta(c.etiquetaAnillador);
        }
    }
    // This condition has no leading space; CompletaWhere always ends with a space, so the SQL
    // stays well formed.
    if (!c.etiquetaCentro.isEmpty()) {
        CompletaWhere(f.where);
        f.where += QStringLiteral("ANIAHO.CodigoCentro = ? ");
        f.valores << c.codigoCentro;
        f.leyenda += kCR + QStringLiteral("Centro: ") + SinEtiqueta(c.etiquetaCentro);
    }
    if (!c.anilla.isEmpty()) {
        CompletaWhere(f.where);
        f.where += QStringLiteral(" ANIAHO.NumeroAnilla = ? ");
        f.valores << c.anilla;
        f.leyenda += kCR + QStringLiteral("Anilla: ") + c.anilla;
    }
}

// Pairs with an empty code are skipped. The SQL uses the code and the legend shows the name, in
// IndiceCodigo order.
void FiltroCodigos(const CriteriosConsulta& c, FiltroSql& f) {
    for (int i = 0; i < kNumCodigos; ++i) {
        const ParCodigo& par = c.codigos[i];
        if (par[0].isEmpty()) continue;
        CompletaWhere(f.where);
        f.where += QString::fromUtf8(kCondicionesCodigo[i][0]);
        f.valores << par[0];
        f.leyenda += kCR + QString::fromUtf8(kCondicionesCodigo[i][1]) + par[1];
    }
}

// Ejecuta los pasos de un llenado. Un fallo se avisa con el informe de errores: Aceptar sigue con
// el paso siguiente, Cancelar para; en ambos casos el llenado ya no saca nada.
class Llenado {
public:
    // The hourglass is removed before the error dialog and restored only if the fill goes on. Any
    // failure returns false, so callers check Cancelado to decide whether to stop.
    bool Paso(QSqlQuery& q, const QString& sql, const QVariantList& valores = {}) {
        if (EjecutarSentencia(q, sql, valores)) return true;
        fallo_ = true;
        plataforma::QuitarRelojArena();
        Respuesta = MostrarErrorBase(q.lastError(), 2);
        if (Respuesta == plataforma::Cancelar) {
            cancelado_ = true;
            return false;
        }
        plataforma::PonerRelojArena();
        return false;
    }
    bool Fallo() const { return fallo_; }
    bool Cancelado() const { return cancelado_; }

    // Filas de la tabla (0 si no se pueden contar).
    qint64 Contar(const QString& tabla) {
        // The table name is concatenated into the SQL, so only fixed names are passed here.
        QSqlQuery q(Conexion());
        if (!Paso(q, QStringLiteral("SELECT COUNT(*) FROM ") + tabla) || !q.next()) return 0;
        return q.value(0).toLongLong();
    }

private:
    bool fallo_ = false;
    bool cancelado_ = false;
};

void AvisarInformacion(const QString& texto) {
    plataforma::MostrarMensaje(texto, Botones::Aceptar, Icono::Informacion);
}

}  // namespace

// Valores must line up with the markers, so the order of these calls is the order of the '?' in
// where.
FiltroSql BuscaFiltro(const CriteriosConsulta& c) {
    FiltroSql f;
    FiltroEspecies(c, f);
    FiltroFechas(c, f);
    FiltroLocalizacion(c, f);
    FiltroCentroAnilla(c, f);
    FiltroCodigos(c, f);
    return f;
}

QString TextoFiltroConsulta(const QString& leyenda) {
    return leyenda.isEmpty() ? QString() : QStringLiteral("Filtro de la Consulta:") + leyenda;
}

// Uses the global FiltroConsulta legend.
QString TextoFiltroConsulta() { return TextoFiltroConsulta(FiltroConsulta); }

QString TextoSeleccionados(qint64 n) {
    return QStringLiteral("Se han seleccionado %1 registros que cumplen las condiciones.").arg(n);
}

// The statement ends in "AND " plus CondicionHojaConDueno, which completes the ICAPRO join's ON
// clause; the caller adds the WHERE after a space.
QString SentenciaLlenadoConsultas() {
    QStringList columnas, origenes;
    for (const auto& par : kColumnasConsultas) {
        columnas << QString::fromLatin1(par[0]);
        origenes << QString::fromLatin1(par[1]);
    }
    return QStringLiteral("INSERT INTO Consultas (") + columnas.join(QStringLiteral(", ")) +
           QStringLiteral(") SELECT DISTINCT ") + origenes.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM ANICHO INNER JOIN ANIAHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera"
               " INNER JOIN ANILOC ON ANILOC.CodigoLocalidad = ANICHO.CodLocalidad"
               " INNER JOIN ANIBRD ON ANIBRD.IdEspecie = ANIAHO.IdEspecie"
               " INNER JOIN ICAPRO ON ICAPRO.CodigoProvincia = ANILOC.CodigoProvincia AND ") +
           CondicionHojaConDueno();
}

// A row with NULL CodigoEdad fails both tests, because <> with NULL is not true, so it counts in
// neither column.
QString SentenciaLlenadoBalance() {
    return QStringLiteral(
        "INSERT INTO ICABAL (IdEspecie, NumPollos, NumVolanderos) SELECT IdEspecie, "
        "SUM(CASE WHEN CodigoEdad = '1' THEN 1 ELSE 0 END) AS NumPollos, "
        "SUM(CASE WHEN CodigoEdad <> '1' THEN 1 ELSE 0 END) AS NumVolanderos "
        "FROM Consultas WHERE TipoRegistro = ? GROUP BY IdEspecie ORDER BY IdEspecie");
}

// An invalid filter stops here, before the tables are touched.
qint64 LlenarTablaConsultas(FiltroSql filtro, bool balanceAnillamientos, bool balanceRecuperaciones) {
    if (!filtro.valido) {
        plataforma::MostrarMensaje(QStringLiteral("La fecha de anillamiento 'Desde' o 'Hasta' no se han rellenado"),
                                   Botones::Aceptar, Icono::Stop);
        return 0;
    }
    plataforma::PonerRelojArena();
    if (balanceAnillamientos || balanceRecuperaciones) {
        // If both balance flags are set, anillamientos wins. The type is written as a literal, so
        // valores needs no new entry.
        const QString tipo = balanceAnillamientos ? QStringLiteral("A") : QStringLiteral("R");
        filtro.where += filtro.where.isEmpty() ? QStringLiteral(" WHERE ANIAHO.TipoRegistro='") + tipo + u'\''
                                               : QStringLiteral(" AND ANIAHO.TipoRegistro='") + tipo + u'\'';
    }
    Llenado llenado;
    QSqlQuery q(Conexion());
    // If the DELETE fails and the user accepts, the INSERT still runs. Fallo stays true, though,
    // so the result is 0 anyway.
    llenado.Paso(q, QStringLiteral("DELETE FROM Consultas"));
    if (!llenado.Cancelado()) llenado.Paso(q, SentenciaLlenadoConsultas() + u' ' + filtro.where, filtro.valores);
    // Releases the statement before Contar opens its own query on the same connection.
    q.clear();
    const qint64 n = llenado.Cancelado() ? 0 : llenado.Contar(QStringLiteral("Consultas"));
    plataforma::QuitarRelojArena();
    if (llenado.Cancelado()) return 0;
    if (llenado.Fallo() || n == 0) {
        AvisarInformacion(kNadaQueGenerar);
        return 0;
    }
    // For balances the count is not announced here; LlenarTablaBalance gives its own message.
    if (!balanceAnillamientos && !balanceRecuperaciones) AvisarInformacion(TextoSeleccionados(n));
    return n;
}

// The result is the number of species rows grouped from the current Consultas.
qint64 LlenarTablaBalance(bool balanceAnillamientos) {
    plataforma::PonerRelojArena();
    Llenado llenado;
    QSqlQuery q(Conexion());
    llenado.Paso(q, QStringLiteral("DELETE FROM ICABAL"));
    if (!llenado.Cancelado())
        llenado.Paso(q, SentenciaLlenadoBalance(),
                     {balanceAnillamientos ? QStringLiteral("A") : QStringLiteral("R")});
    q.clear();
    const qint64 n = llenado.Cancelado() ? 0 : llenado.Contar(QStringLiteral("ICABAL"));
    plataforma::QuitarRelojArena();
    if (llenado.Cancelado()) return 0;
    if (llenado.Fallo() || n == 0) {
        AvisarInformacion(kNadaQueGenerar);
        return 0;
    }
    AvisarInformacion(TextoSeleccionados(n));
    return n;
}
