/*
 * Formats values in a fixed Spanish style and reads them back, without using the machine's locale.
 * Numbers are written with a comma and at most 15 significant digits. Dates move between ISO form
 * and dd/MM/yyyy, and times are cut to HH:mm. Valor picks one of these rules from the runtime type
 * of a database value.
 */
#include "platform/formato.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace formato {

// The number of decimals is set from the value's size so that the digits stop at 15 significant
// ones. Trailing zeros are then removed. For 65.5, magnitud is 1 and decimales is 13, so
// "65.5000000000000" becomes "65,5". For 0.1+0.2, magnitud is -1 and decimales is 15, so
// "0.300000000000000" becomes "0,3".
QString Numero(double valor) {
    if (!std::isfinite(valor)) return QString();
    if (valor == 0) return QStringLiteral("0");  // también -0
    // 15 cifras significativas, como la conversión a texto de la base: 0.1 + 0.2 da "0,3".
    const int magnitud = static_cast<int>(std::floor(std::log10(std::fabs(valor))));
    // From magnitude 14 up the value gets 0 decimals and is written in full. For 1e20 that gives
    // "100000000000000000000", with no point to trim.
    const int decimales = std::clamp(14 - magnitud, 0, 340);
    QString t = QString::number(valor, 'f', decimales);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t == QLatin1String("-0")) return QStringLiteral("0");
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString Entero(qint64 valor) { return QString::number(valor); }

// Only the decimal comma is mapped to a point, so a thousands separator makes the text fail:
// "1.234,5" becomes "1.234.5" and ok is false. Blank text is also a failure and returns 0.
double LeerNumero(const QString& texto, bool* ok) {
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool bien = false;
    double v = t.isEmpty() ? 0 : QLocale::c().toDouble(t, &bien);
    // The C locale accepts "inf" and "nan", so a value that is not finite is rejected here.
    if (bien && !std::isfinite(v)) bien = false;
    if (ok) *ok = bien;
    return bien ? v : 0;
}

QString FechaEs(const QString& iso) {
    if (iso.isEmpty()) return QString();
    // Only the first 10 characters are parsed. After them only a space or 'T' may follow. Anything
    // else returns the stored text unchanged instead of a date.
    const QDate f = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!f.isValid() || (iso.size() > 10 && iso.at(10) != QLatin1Char(' ') && iso.at(10) != QLatin1Char('T')))
        return iso;
    return f.toString(QStringLiteral("dd/MM/yyyy"));
}

QString FechaIso(const QString& es) {
    // Day and month may have one or two digits. QDate then rejects impossible dates such as day 31
    // of month 2, which gives "".
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = forma.match(es.trimmed());
    if (!m.hasMatch()) return QString();
    const QDate f(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return f.isValid() ? f.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString HoraEs(const QString& texto) {
    static const QRegularExpression forma(
        QStringLiteral("^(?:\\d{4}-\\d{2}-\\d{2}[ T])?(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return QString();
    // Missing seconds count as 0 and fractional seconds are ignored. Out-of-range parts such as
    // "25:00" or "10:60" make QTime invalid and give "".
    const QTime h(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    return h.isValid() ? h.toString(QStringLiteral("HH:mm")) : QString();
}

QString Valor(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return QString();
    switch (valor.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Entero(valor.toLongLong());
    // Unsigned 64-bit values skip toLongLong, so values above the qint64 maximum are not written
    // as negative numbers.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(valor.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Numero(valor.toDouble());
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Strings and all other types use QVariant's own text.
    default:
        return valor.toString();
    }
}

}  // namespace formato
