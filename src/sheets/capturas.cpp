/*
 * Holds the window-free logic of the captures window. One column table drives the SELECT list and
 * the list's titles, fields and widths, so all four stay in the same order. ElegirModoCapturas
 * picks a mode and SentenciaCapturas turns it into SQL with bound values in placeholder order.
 * LeerHojaActual loads a sheet, and its owner feeds the permission checks. The save-time checks go
 * through HayFila, which gives a three-way result so a database error is never read as "not
 * found". FilaListaCaptura rebuilds the list row of a freshly saved capture in the same form the
 * SELECT produces.
 */
#include "sheets/capturas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/formato.h"
#include "platform/mensajes.h"
#include "sheets/hojas_campo.h"
#include "sheets/lista_carga.h"

#include <QDate>
#include <algorithm>
#include <QSqlQuery>

namespace {

// An empty expression means ANIAHO.<campo>. The field name is also the SQL alias and the key that
// FilaListaCaptura looks up.
struct ColumnaLista {
    const char* titulo;
    const char* campo;
    int ancho;
    const char* expresion;  // en la sentencia de capturas; nullptr: ANIAHO.<campo>
};

// dd/MM/yyyy a partir de 'yyyy-MM-dd' (Null sigue siendo Null).
#define FECHA_ES(c) "substr(" c ",9,2)||'/'||substr(" c ",6,2)||'/'||substr(" c ",1,4)"
// Whole days since 1900-01-01, truncated by the cast. For example, '1900-01-11' gives 10, the same
// number FilaListaCaptura computes with QDate::daysTo.
#define DIF_FECHA(c) "CAST(julianday(" c ") - julianday('1900-01-01') AS INTEGER)"

// Order here is column order everywhere. NombreEspecie comes from the species join, and
// FechaCaptura and NumHoja come from ANICHO. DifFecha has width 0.
const ColumnaLista kColumnas[] = {
    {"Nº Registro", "NumRegistro", 1000, nullptr},
    {"Tipo Registro", "TipoRegistro", 300, nullptr},
    {"Centro", "CodigoCentro", 600, nullptr},
    {"Fecha Captura", "FechaCaptura", 1200, FECHA_ES("ANICHO.FechaCaptura")},
    {"DifFecha", "DifFecha", 0, DIF_FECHA("ANICHO.FechaCaptura")},
    {"Nº Anilla", "Anilla", 1000, nullptr},
    {"InfoAnilla", "InfoAnilla", 300, nullptr},
    {"Sustituida", "AnillaSustituida", 1000, nullptr},
    {"Especie", "NombreEspecie", 3000, "BRD.NombreEspecie"},
    {"Edad", "CodigoEdad", 300, nullptr},
    {"Tamaño Nidada", "TamañoNidada", 300, nullptr},
    {"Sexo", "CodigoSexo", 300, nullptr},
    {"Reclamo", "CodigoReclamo", 300, nullptr},
    {"Parentesco", "Parentesco", 300, nullptr},
    {"Ala", "Ala", 800, nullptr},
    {"F8", "F8", 800, nullptr},
    {"Peso", "Peso", 800, nullptr},
    {"Tarso", "Tarso", 800, nullptr},
    {"Placa", "CodigoPlaca", 300, nullptr},
    {"Grasa", "CodigoGrasa", 300, nullptr},
    {"Iniciales", "IniAnillador", 1000, nullptr},
    {"Hora", "HoraCaptura", 1200, nullptr},
    {"Estado", "CodigoEstado", 300, nullptr},
    {"Modo", "CodigoEstatus", 300, nullptr},
    {"Muda", "CodigoMuda", 300, nullptr},
    {"Musculo", "CodigoMusculo", 300, nullptr},
    {"Observaciones", "Observaciones", 300, nullptr},
    {"v1", "Dato1", 1000, nullptr},
    {"v2", "Dato2", 500, nullptr},
    {"v3", "Dato3", 500, nullptr},
    {"v4", "Dato4", 500, nullptr},
    {"v5", "Dato5", 500, nullptr},
    {"v6", "Dato6", 500, nullptr},
    {"Circunstancia", "CodigoCircunstancia", 500, nullptr},
    {"Condicion", "CodigoCondicion", 300, nullptr},
    {"Transporte", "CodigoTransporte", 300, nullptr},
    {"Manipulación", "CodigoManipulacion", 300, nullptr},
    {"Nº Hoja", "NumHoja", 300, "ANICHO.NumHoja"},
    {"ID", "IdCabecera", 1500, nullptr},
};

// La lista de columnas del SELECT: de las tablas unidas, o de la vista de duplicados (que ya
// trae los nombres de la lista y la fecha como 'yyyy-MM-dd').
QString ListaSelect(bool deVista) {
    QStringList partes;
    for (const ColumnaLista& c : kColumnas) {
        const QString campo = QString::fromUtf8(c.campo);
        QString expresion;
        // The view already exposes the list's field names, so only the date needs reformatting
        // there.
        if (deVista) {
            if (campo == QLatin1String("FechaCaptura"))
                expresion = QStringLiteral(FECHA_ES("FechaCaptura"));
            else
                expresion = campo;
        } else {
            expresion = c.expresion ? QString::fromUtf8(c.expresion) : QStringLiteral("ANIAHO.") + campo;
        }
        // The alias is added only when the expression differs from the name. For example,
        // NumRegistro gives "ANIAHO.NumRegistro AS NumRegistro" from the joined tables, but plain
        // "NumRegistro" from the view.
        partes << (expresion == campo ? campo : expresion + QStringLiteral(" AS ") + campo);
    }
    return partes.join(QStringLiteral(", "));
}

// Two placeholders, and every user binds the same ringer code to both, in that order.
const QString kPropiedad = QStringLiteral("(ANICHO.CodAnillador=? OR ANICHO.Anillador=?)");

}  // namespace

ModoCapturas ElegirModoCapturas(const QString& criterio, bool listadoDuplicadas, bool listadoAnillas) {
    // Precedence example: a non-empty criterion with listadoDuplicadas true and listadoAnillas
    // false gives Duplicados. The criterion counts only when the all-rings listing is requested.
    if (listadoAnillas && !criterio.isEmpty()) return ModoCapturas::Seleccion;
    if (listadoDuplicadas) return ModoCapturas::Duplicados;
    if (listadoAnillas) return ModoCapturas::TodasAnillas;
    return ModoCapturas::Hoja;
}

ConsultaCapturas SentenciaCapturas(ModoCapturas modo, qint64 idCabecera, bool esCoordinador, qint64 codigoAnillador,
                                   const QString& criterio, const QVariantList& valoresCriterio) {
    ConsultaCapturas c;
    if (modo == ModoCapturas::Duplicados) {
        // The view gets no WHERE and no bound values.
        c.sql = QStringLiteral("SELECT ") + ListaSelect(true) + QStringLiteral(" FROM Datos_Duplicados");
        return c;
    }
    // El listado de todas las anillas puede ser muy largo: lleva la clave de cada captura para que la
    // lista lea sus filas al mostrarlas. Es el orden en que SQLite ya recorre las capturas.
    const bool todas = modo == ModoCapturas::TodasAnillas;
    // ClaveLista is appended only for TodasAnillas, which is also the only mode ordered by rowid.
    c.sql = QStringLiteral("SELECT ") + ListaSelect(false) +
            (todas ? QStringLiteral(", ANIAHO.rowid AS ClaveLista") : QString()) +
            QStringLiteral(" FROM ANICHO INNER JOIN ANIAHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera"
                           " INNER JOIN ANIBRD AS BRD ON ANIAHO.IdEspecie = BRD.IdEspecie");
    switch (modo) {
    case ModoCapturas::Hoja:
        c.sql += QStringLiteral(" WHERE ANIAHO.IdCabecera=? ORDER BY ANIAHO.NumRegistro");
        c.valores << idCabecera;
        break;
    case ModoCapturas::TodasAnillas:
        if (!esCoordinador) {
            c.sql += QStringLiteral(" WHERE ") + kPropiedad;
            c.valores << codigoAnillador << codigoAnillador;
        }
        c.sql += QStringLiteral(" ORDER BY ANIAHO.rowid");
        break;
    case ModoCapturas::Seleccion:
        // The criterion is inserted as given, so it must be non-empty. ElegirModoCapturas only
        // picks Seleccion when it is. The ownership values are appended after the criterion's
        // values, matching the order of the placeholders.
        c.sql += QStringLiteral(" WHERE ") + criterio;
        c.valores = valoresCriterio;
        if (!esCoordinador) {
            c.sql += QStringLiteral(" AND ") + kPropiedad;
            c.valores << codigoAnillador << codigoAnillador;
        }
        break;
    case ModoCapturas::Duplicados:
        break;
    }
    return c;
}

namespace {

// Una de las tres tablas de columnas, sacada de kColumnas.
template <class T, class F>
T TablaColumnas(F valor) {
    T tabla;
    for (const ColumnaLista& c : kColumnas) tabla << valor(c);
    return tabla;
}

}  // namespace

const QStringList& TitulosListaCapturas() {
    // Function-local static: built once on first use, and the returned reference stays valid for
    // the whole program.
    static const QStringList t =
        TablaColumnas<QStringList>([](const ColumnaLista& c) { return QString::fromUtf8(c.titulo); });
    return t;
}

const QStringList& CamposListaCapturas() {
    static const QStringList t =
        TablaColumnas<QStringList>([](const ColumnaLista& c) { return QString::fromUtf8(c.campo); });
    return t;
}

const QList<int>& AnchosListaCapturas() {
    static const QList<int> t = TablaColumnas<QList<int>>([](const ColumnaLista& c) { return c.ancho; });
    return t;
}

// If the query fails or finds no row, the result has encontrada false and empty strings. The LEFT
// JOIN and ifnull keep sheets whose locality is absent, giving "   .-." followed by the code.
CabeceraCapturas LeerCabeceraHoja(qint64 idCabecera) {
    CabeceraCapturas cab;
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    // Por IdCabecera y no por NumHoja: las hojas importadas sin número comparten el -1. Una hoja
    // recibida con una localidad que esta base no tiene se lee igual: su código, sin nombre.
    const QString sql = QStringLiteral(
        "SELECT ifnull(rtrim(ANILOC.NombreLocalidad),'') || '   ' || ifnull(rtrim(ANILOC.Municipio),'') || '.-.' || "
        "ifnull(ANICHO.CodLocalidad,''), " FECHA_ES("ANICHO.FechaCaptura") " FROM ANICHO LEFT JOIN ANILOC "
        "ON ANICHO.CodLocalidad = ANILOC.CodigoLocalidad WHERE ANICHO.IdCabecera=? LIMIT 1");
    if (!EjecutarSentencia(q, sql, {idCabecera}) || !q.next()) return cab;
    cab.encontrada = true;
    cab.localidad = q.value(0).toString();
    cab.fecha = q.value(1).toString();
    return cab;
}

std::optional<HojaActual> LeerHojaActual(qint64 idCabecera, bool* fallo) {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    // Reset first so a caller's flag never keeps a value from an earlier call.
    if (fallo) *fallo = false;
    if (!EjecutarSentencia(q, QStringLiteral("SELECT NumHoja, CodAnillador, Anillador FROM ANICHO WHERE IdCabecera=? "
                                             "LIMIT 1"),
                           {idCabecera}) ||
        !q.next()) {
        // Sin poder leerla no se sabe de quién es: el fallo se dice y no pasa por "no hay hoja".
        if (q.lastError().isValid()) {
            MostrarErrorSQL(q.lastError());
            if (fallo) *fallo = true;
        }
        return std::nullopt;
    }
    HojaActual hoja;
    hoja.idCabecera = idCabecera;
    hoja.numHoja = q.value(0).toString();
    hoja.codAnillador = q.value(1).toString().trimmed();
    hoja.anillador = q.value(2).toString().trimmed();
    // Releases this query before LeerCabeceraHoja runs another one on the same connection.
    q.finish();
    hoja.cabecera = LeerCabeceraHoja(idCabecera);
    return hoja;
}

bool PuedeCambiarCapturas(const HojaActual& hoja) {
    return EsCoordinador || HojaDelUsuario(hoja.codAnillador, hoja.anillador, CodigoAnilladorActual);
}

bool PermitidoCambiar(const HojaActual& hoja, const QString& accion) {
    if (PuedeCambiarCapturas(hoja)) return true;
    // The text in accion is placed verbatim into the sentence.
    plataforma::MostrarMensaje(QStringLiteral("No tiene permisos para %1 Hojas que no sean suyas").arg(accion),
                               plataforma::Botones::Aceptar, plataforma::Icono::Stop, QStringLiteral("Buscar Hoja"));
    return false;
}

// Returns -1 when the field is not a list column.
int ColumnaCapturas(const QString& campo) { return CamposListaCapturas().indexOf(campo); }

CriterioSeleccion ConstruirCriterioSeleccion(bool porAnillador, const QString& elementoAnillador, bool porLocalidad,
                                             const QString& elementoLocalidad, bool porAño, const QString& año) {
    CriterioSeleccion c;
    // Keeps text and values in step: each condition's values are appended as it is joined with "
    // AND ".
    auto anadir = [&c](const QString& condicion, const QVariantList& valores) {
        if (!c.texto.isEmpty()) c.texto += QStringLiteral(" AND ");
        c.texto += condicion;
        c.valores += valores;
    };
    if (porAnillador && elementoAnillador.contains(QLatin1String(kSeparadorBusqueda))) {
        const QString codigo = ObtenerParteCombo(elementoAnillador, QString::fromLatin1(kSeparadorBusqueda), false);
        bool ok = false;
        const qint64 valor = codigo.toLongLong(&ok);
        // Solo dígitos: ni signo ni blancos dentro.
        const bool digitos = ok && !codigo.isEmpty() &&
                             std::all_of(codigo.begin(), codigo.end(), [](QChar ch) { return ch.isDigit(); });
        // The same value is bound twice, once for each placeholder in kPropiedad. With the ringer
        // and year both set, the texts are joined by " AND " and the values come out as {v, v,
        // year}.
        if (digitos) anadir(kPropiedad, {valor, valor});
    }
    if (porLocalidad && elementoLocalidad.contains(QLatin1String(kSeparadorBusqueda))) {
        const QString codigo = ObtenerParteCombo(elementoLocalidad, QString::fromLatin1(kSeparadorBusqueda), true);
        if (!codigo.isEmpty()) anadir(QStringLiteral("(ANICHO.CodLocalidad=?)"), {codigo});
    }
    const QString a = año.trimmed();
    // Compared as text against strftime's four-digit year, so the year must be given in that form.
    if (porAño && !a.isEmpty()) anadir(QStringLiteral("(strftime('%Y', ANICHO.FechaCaptura)=?)"), {a});
    return c;
}

QString SentenciaSeleccionAnilladores() {
    return QStringLiteral(
        "SELECT CodigoAnillador, ifnull(rtrim(NombreAnillador),'') || ' (A)' AS Nombre, IdAnillador FROM ANIMAT "
        "GROUP BY CodigoAnillador ORDER BY CodigoAnillador");
}

QString SentenciaSeleccionGrupos() {
    return QStringLiteral(
        "SELECT CodigoGrupo, ifnull(rtrim(max(NombreGrupo)),'') || ' (G)' AS Nombre FROM ANIMAT "
        "WHERE CodigoGrupo IS NOT NULL AND CodigoGrupo <> 0 GROUP BY CodigoGrupo ORDER BY CodigoGrupo");
}

QString SentenciaSeleccionLocalidades() {
    return QStringLiteral(
        "SELECT DISTINCT ifnull(rtrim(ANILOC.Municipio),'') || ',   ' || ifnull(rtrim(ANILOC.NombreLocalidad),'') "
        "AS Lugar, rtrim(ANILOC.CodigoLocalidad) AS Codigo FROM ANILOC INNER JOIN ANICHO "
        "ON ANICHO.CodLocalidad = ANILOC.CodigoLocalidad ORDER BY 1, 2");
}

QString SentenciaSeleccionAños() {
    return QStringLiteral(
        "SELECT DISTINCT strftime('%Y', FechaCaptura) AS Anno FROM ANICHO WHERE FechaCaptura IS NOT NULL "
        "ORDER BY 1");
}

// --- Grabación de una captura ---

namespace {

// Una fila o ninguna; un error de la base se muestra y es un fallo.
Hallazgo HayFila(const QString& sql, const QVariantList& valores) {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    // A failure can come from executing or from stepping. After a successful next, isValid tells
    // whether a row was reached.
    if (!EjecutarSentencia(q, sql, valores) || (!q.next() && q.lastError().isValid())) {
        MostrarErrorSQL(q.lastError());
        return Hallazgo::Fallo;
    }
    return q.isValid() ? Hallazgo::Encontrado : Hallazgo::NoEncontrado;
}

// Left without LIMIT so callers can append extra conditions before it, as
// CoincideEspecieAnillamiento does.
const QString kAnillamiento =
    QStringLiteral("SELECT 1 FROM ANIAHO WHERE CodigoCentro=? AND Anilla=? AND TipoRegistro='A'");

// Los códigos se comparan como los compara la base (COLLATE NOCASE): si no, una captura con el
// centro o el tipo en minúsculas sería duplicada de sí misma.
bool MismoCodigo(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

Hallazgo ExisteAnillamiento(const QString& centro, const QString& anilla) {
    // No ownership condition, so rings banded by any ringer count.
    return HayFila(kAnillamiento + QStringLiteral(" LIMIT 1"), {centro, anilla});
}

Hallazgo ExisteRecuperacion(const QString& centro, const QString& anilla, const QString& fecha, const QString& hora) {
    // Date and time are compared as exact strings, so they must arrive in the stored formats.
    return HayFila(QStringLiteral("SELECT 1 FROM ANICHO INNER JOIN ANIAHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera "
                                  "WHERE ANIAHO.CodigoCentro=? AND ANIAHO.Anilla=? AND ANICHO.FechaCaptura=? "
                                  "AND ANIAHO.HoraCaptura=? AND ANIAHO.TipoRegistro='R' LIMIT 1"),
                   {centro, anilla, fecha, hora});
}

Hallazgo HojaGuardada(qint64 idCabecera) {
    return HayFila(QStringLiteral("SELECT 1 FROM ANICHO WHERE IdCabecera=? LIMIT 1"), {idCabecera});
}

Hallazgo ExisteAnillamientoAutocontrol(const QString& centro, const QString& anilla) {
    return ExisteAnillamiento(centro, anilla);
}

Hallazgo CoincideEspecieAnillamiento(const QString& centro, const QString& anilla, const QString& codigoEspecie) {
    return HayFila(kAnillamiento + QStringLiteral(" AND CodigoEspecie=? LIMIT 1"), {centro, anilla, codigoEspecie});
}

bool OmitirComprobacionDuplicado(const CapturaAbierta& antes, const QString& tipo, const QString& anilla,
                                 const QString& centro, const QString& fecha, const QString& hora) {
    // Example: modifying an 'R' record where only the weight changed returns true. If its time
    // changed, it returns false and the duplicate check runs again.
    if (!antes.modificando || !MismoCodigo(tipo, antes.tipo) || !MismoCodigo(anilla, antes.anilla) ||
        !MismoCodigo(centro, antes.centro))
        return false;
    if (MismoCodigo(tipo, QStringLiteral("R"))) return fecha == antes.fecha && hora == antes.hora;
    return true;
}

bool OmitirComprobacionAlmacen(const CapturaAbierta& antes, const QString& tipo, const QString& anilla) {
    return antes.modificando && MismoCodigo(tipo, antes.tipo) && MismoCodigo(anilla, antes.anilla);
}

bool PideAnillaSustituida(const QString& infoAnilla) {
    const QString c = infoAnilla.trimmed();
    // Trimmed first, so " 5 " counts.
    return c == QLatin1String("5") || c == QLatin1String("7");
}

QStringList FilaListaCaptura(const QHash<QString, QString>& valores) {
    QStringList fila;
    // Iterates the list's own field order, so the row always has one entry per column. Missing
    // keys become empty strings.
    for (const QString& campo : CamposListaCapturas()) {
        const QString v = valores.value(campo).trimmed();
        if (campo == QLatin1String("NumRegistro")) {
            fila << RellenoClave(v, true, 7);
        } else if (campo == QLatin1String("DifFecha")) {
            const QDate d = QDate::fromString(valores.value(QStringLiteral("FechaCaptura")).trimmed(),
                                              QStringLiteral("dd/MM/yyyy"));
            // Same day count as DIF_FECHA. For example, "11/01/1900" gives "10", and an unparsable
            // date gives an empty cell.
            fila << (d.isValid() ? QString::number(QDate(1900, 1, 1).daysTo(d)) : QString());
        } else if (campo == QLatin1String("NombreEspecie")) {
            fila << ObtenerParteCombo(v, QString::fromLatin1(kSeparadorBusqueda), false);
        } else if (campo == QLatin1String("Ala") || campo == QLatin1String("F8") || campo == QLatin1String("Peso") ||
                   campo == QLatin1String("Tarso")) {
            bool ok = false;
            const double n = v.toDouble(&ok);
            fila << (ok ? formato::Numero(n) : v);
        } else {
            fila << v;
        }
    }
    return fila;
}

QString TextoMedidaAlSalir(const QString& texto, int decimales) {
    if (!std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); })) return QString();
    const QString ceros(decimales, QLatin1Char('0'));
    // With decimales 1: "65" gives "65,0", "65," gives "65,0" and "65,3" stays as is. A lone ","
    // has no digit, so it comes back empty.
    if (!texto.contains(QLatin1Char(','))) return texto + QLatin1Char(',') + ceros;
    if (texto.endsWith(QLatin1Char(','))) return texto + ceros;
    return texto;
}
