#include "exchange/valores_intercambio.h"

#include "platform/formato.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <QSqlError>
#include <QSqlQuery>

ClaseColumna ClaseDeColumna(const QString& nombre, const QString& tipoDeclarado) {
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
    if (!q.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid")) ||
        (q.addBindValue(tabla), !q.exec())) {
        if (error) *error = q.lastError().text();
        return false;
    }
    while (q.next())
        columnas->append({q.value(0).toString(), ClaseDeColumna(q.value(0).toString(), q.value(1).toString())});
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
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool esReal(const QVariant& v) {
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// La forma más corta que se vuelve a leer como el mismo double (con 15 cifras, 22.333333333333332
// volvería como 22.3333333333333), sin exponente, que el lector no admite, y con coma decimal.
QString realExacto(double valor) {
    if (!std::isfinite(valor)) return QString();
    if (valor == 0) return QStringLiteral("0");  // también -0
    QString t = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

}  // namespace

QString TextoIntercambio(const QVariant& valor, ClaseColumna clase) {
    if (clase == ClaseColumna::Booleano) {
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
        return valor.toString();
    case ClaseColumna::Fecha:
        return formato::FechaEs(valor.toString());
    case ClaseColumna::Hora: {
        const QString h = formato::HoraEs(valor.toString());
        return h.isEmpty() ? valor.toString() : h;
    }
    default:
        return formato::Valor(valor);
    }
}

bool ValorIntercambio(const QString& texto, ClaseColumna clase, QVariant* valor) {
    if (texto.isEmpty()) {
        *valor = QVariant();
        return true;
    }
    switch (clase) {
    case ClaseColumna::Texto:
        *valor = texto;
        return true;
    case ClaseColumna::Entero: {
        static const QRegularExpression digitos(QStringLiteral("^[+-]?[0-9]+$"));
        bool ok = false;
        const qint64 n = digitos.match(texto).hasMatch() ? texto.toLongLong(&ok) : 0;
        if (!ok) return false;
        *valor = n;
        return true;
    }
    case ClaseColumna::Real: {
        static const QRegularExpression forma(QStringLiteral("^[+-]?[0-9]+([,.][0-9]+)?$"));
        bool ok = false;
        const double n = forma.match(texto).hasMatch() ? formato::LeerNumero(texto, &ok) : 0;
        if (!ok) return false;
        *valor = n;
        return true;
    }
    case ClaseColumna::Fecha: {
        const QString iso = formato::FechaIso(texto);
        if (iso.isEmpty() || texto != texto.trimmed()) return false;
        *valor = iso;
        return true;
    }
    case ClaseColumna::Hora: {
        static const QRegularExpression forma(QStringLiteral("^[0-9]{1,2}:[0-9]{2}$"));
        const QString h = forma.match(texto).hasMatch() ? formato::HoraEs(texto) : QString();
        if (h.isEmpty()) return false;
        *valor = h;
        return true;
    }
    case ClaseColumna::Booleano:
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
