#include "exchange/valores_intercambio.h"

#include "platform/errores_sql.h"

#include "platform/formato.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <charconv>
#include <cmath>

ClaseColumna ClaseDeColumna(const QString& nombre, const QString& tipoDeclarado) {
    // Checks run in order and the first match wins: "BOOLEAN" is Booleano before the INT test,
    // "DATETIME" is Fecha, "TIMESTAMP" is Hora, "BIGINT" is Entero, and "DOUBLE PRECISION" is
    // Real.
    const QString tipo = tipoDeclarado.trimmed().toUpper();
    if (tipo.contains(QLatin1String("BOOL")) || tipo == QLatin1String("BIT") || tipo == QLatin1String("YESNO"))
        return ClaseColumna::Booleano;
    if (tipo.startsWith(QLatin1String("DATE"))) return ClaseColumna::Fecha;
    if (tipo.startsWith(QLatin1String("TIME"))) return ClaseColumna::Hora;
    // Reglas de afinidad de SQLite: INT antes que REAL.
    if (tipo.contains(QLatin1String("INT"))) return ClaseColumna::Entero;
    if (tipo.contains(QLatin1String("REAL")) || tipo.contains(QLatin1String("FLOA")) ||
        tipo.contains(QLatin1String("DOUB")) || tipo.contains(QLatin1String("NUMERIC")) ||
        tipo.contains(QLatin1String("DECIMAL")))
        return ClaseColumna::Real;
    // Reached only for types that matched nothing above, such as TEXT or an empty type:
    // ("FechaCaptura", "TEXT") gives Fecha.
    if (nombre.startsWith(QLatin1String("Fecha"))) return ClaseColumna::Fecha;
    if (nombre.startsWith(QLatin1String("Hora"))) return ClaseColumna::Hora;
    return ClaseColumna::Texto;
}

bool ColumnasIntercambio(QSqlDatabase db, const QString& tabla, QList<ColumnaIntercambio>* columnas,
                         QString* error) {
    columnas->clear();
    // table_info admite el nombre como valor: ninguna tabla llega al texto de la sentencia.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // ORDER BY cid keeps declaration order, and the comma expression binds the name only after
    // prepare succeeds.
    if (!q.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid")) ||
        (q.addBindValue(tabla), !q.exec())) {
        if (error) *error = plataforma::TextoErrorBase(q.lastError());
        return false;
    }
    while (q.next())
        columnas->append({q.value(0).toString(), ClaseDeColumna(q.value(0).toString(), q.value(1).toString())});
    // An unknown table yields no rows rather than a query error, so an empty list is reported as a
    // missing table.
    if (columnas->isEmpty()) {
        if (error) *error = QStringLiteral("No existe la tabla %1.").arg(tabla);
        return false;
    }
    return true;
}

namespace {

bool esEntero(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    // Bool counts as an integer, so a stored true is written as the integer 1 by the numeric
    // branches.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool esReal(const QVariant& v) {
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// Las formas de los números y horas de los ficheros, comprobadas carácter a carácter: una
// expresión regular por valor era la mitad del tiempo de leer una captura. Como "$" de la
// expresión, admiten un salto de línea final.
QStringView sinSaltoFinal(QStringView t) { return t.endsWith(u'\n') ? t.chopped(1) : t; }

bool cifras(QStringView t, qsizetype minimo = 1, qsizetype maximo = -1) {
    // maximo -1 means no upper bound; with the default minimo, an empty view fails.
    if (t.size() < minimo || (maximo >= 0 && t.size() > maximo)) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QStringView sinSigno(QStringView t) { return !t.isEmpty() && (t[0] == u'+' || t[0] == u'-') ? t.mid(1) : t; }

// [+-]?[0-9]+
bool formaEntera(QStringView t) { return cifras(sinSigno(sinSaltoFinal(t))); }

// [+-]?[0-9]+([,.][0-9]+)?
bool formaReal(QStringView t) {
    t = sinSigno(sinSaltoFinal(t));
    qsizetype separador = -1;
    // Only the first comma or point splits the number; a second one lands in the right part and
    // fails cifras: "12,5" passes, while "1.2.3", "12," and ",5" fail.
    for (qsizetype i = 0; i < t.size() && separador < 0; ++i)
        if (t[i] == u',' || t[i] == u'.') separador = i;
    if (separador < 0) return cifras(t);
    return cifras(t.left(separador)) && cifras(t.mid(separador + 1));
}

// [0-9]{1,2}:[0-9]{2}
bool formaHora(QStringView t) {
    t = sinSaltoFinal(t);
    const qsizetype dos = t.indexOf(u':');
    // "8:05" passes, while "8:5", "123:00" and "8" fail; the caller checks the hour and minute
    // ranges.
    return dos >= 0 && cifras(t.left(dos), 1, 2) && cifras(t.mid(dos + 1), 2, 2);
}

// Un real de forma ya comprobada, con coma o punto decimal, redondeado como strtod.
bool leerReal(QStringView t, double* n) {
    t = sinSaltoFinal(t);
    // std::from_chars rejects a leading '+', so it is dropped here; a '-' is kept.
    if (t.startsWith(u'+')) t = t.mid(1);
    char cifras[64];
    // Text that would not fit in the 64-byte buffer falls back to formato::LeerNumero.
    if (t.size() >= qsizetype(sizeof cifras)) {
        bool ok = false;
        *n = formato::LeerNumero(t.toString(), &ok);
        return ok;
    }
    for (qsizetype i = 0; i < t.size(); ++i) cifras[i] = t[i] == u',' ? '.' : static_cast<char>(t[i].unicode());
    // from_chars ignores the locale and must consume every character and give a finite value:
    // "-12,5" becomes "-12.5" and then -12.5.
    const auto [fin, error] = std::from_chars(cifras, cifras + t.size(), *n);
    return error == std::errc() && fin == cifras + t.size() && std::isfinite(*n);
}

// La forma más corta que se vuelve a leer como el mismo double (con 15 cifras, 22.333333333333332
// volvería como 22.3333333333333), sin exponente, que el lector no admite, y con coma decimal.
QString realExacto(double valor) {
    if (!std::isfinite(valor)) return QString();
    if (valor == 0) return QStringLiteral("0");  // también -0
    // 'f' with FloatingPointShortest never uses an exponent: 1e20 gives "100000000000000000000"
    // and 12.5 gives "12,5".
    QString t = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

}  // namespace

QString TextoIntercambio(const QVariant& valor, ClaseColumna clase) {
    if (clase == ClaseColumna::Booleano) {
        // A boolean never produces an empty field. Any nonzero number, or text read as a nonzero
        // number, becomes -1: 2 gives "-1" and 0.0 gives "0".
        if (valor.isNull()) return QStringLiteral("0");
        const bool cierto = esEntero(valor) || esReal(valor) ? valor.toDouble() != 0
                                                              : formato::LeerNumero(valor.toString()) != 0;
        return cierto ? QStringLiteral("-1") : QStringLiteral("0");
    }
    if (valor.isNull()) return QString();
    switch (clase) {
    case ClaseColumna::Entero:
    case ClaseColumna::Real:
        if (esEntero(valor)) return formato::Entero(valor.toLongLong());
        if (esReal(valor)) return realExacto(valor.toDouble());
        // Text stored in a numeric column is written unchanged.
        return valor.toString();
    case ClaseColumna::Fecha:
        return formato::FechaEs(valor.toString());
    case ClaseColumna::Hora: {
        const QString h = formato::HoraEs(valor.toString());
        // When HoraEs gives nothing, the stored text is written as it is.
        return h.isEmpty() ? valor.toString() : h;
    }
    default:
        return formato::Valor(valor);
    }
}

bool ValorIntercambio(const QString& texto, ClaseColumna clase, QVariant* valor) {
    // An empty field is Null for every class, booleans included.
    if (texto.isEmpty()) {
        *valor = QVariant();
        return true;
    }
    switch (clase) {
    case ClaseColumna::Texto:
        *valor = texto;
        return true;
    case ClaseColumna::Entero: {
        bool ok = false;
        // The form check runs first; toLongLong then fails on overflow, so "99999999999999999999"
        // is rejected.
        const qint64 n = formaEntera(texto) ? texto.toLongLong(&ok) : 0;
        if (!ok) return false;
        *valor = n;
        return true;
    }
    case ClaseColumna::Real: {
        double n = 0;
        if (!formaReal(texto) || !leerReal(texto, &n)) return false;
        *valor = n;
        return true;
    }
    case ClaseColumna::Fecha: {
        const QString iso = formato::FechaIso(texto);
        // Leading or trailing whitespace is rejected even when FechaIso accepts the text.
        if (iso.isEmpty() || texto != texto.trimmed()) return false;
        *valor = iso;
        return true;
    }
    case ClaseColumna::Hora: {
        if (!formaHora(texto)) return false;
        const QStringView t = sinSaltoFinal(texto);
        const qsizetype dos = t.indexOf(u':');
        const int horas = t.left(dos).toInt(), minutos = t.mid(dos + 1).toInt();
        // The form allows up to 99:99, so the ranges are checked here: "24:00" and "8:60" fail.
        if (horas > 23 || minutos > 59) return false;
        *valor = QStringLiteral("%1:%2").arg(horas, 2, 10, QLatin1Char('0')).arg(minutos, 2, 10, QLatin1Char('0'));
        return true;
    }
    case ClaseColumna::Booleano:
        // Only "-1", "1" and "0" are accepted, and both true forms are stored as 1.
        if (texto == QLatin1String("-1") || texto == QLatin1String("1")) *valor = 1;
        else if (texto == QLatin1String("0")) *valor = 0;
        else return false;
        return true;
    }
    return false;
}

QString NombreClase(ClaseColumna clase) {
    switch (clase) {
    case ClaseColumna::Entero: return QStringLiteral("número entero");
    case ClaseColumna::Real: return QStringLiteral("número");
    case ClaseColumna::Fecha: return QStringLiteral("fecha");
    case ClaseColumna::Hora: return QStringLiteral("hora");
    case ClaseColumna::Booleano: return QStringLiteral("sí/no");
    case ClaseColumna::Texto: break;
    }
    return QStringLiteral("texto");
}
