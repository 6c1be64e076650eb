/*
 * Reads and writes values in INI profile files by loading the whole file as lines and scanning
 * section headers and key=value lines, both compared case-insensitively. Decoding picks UTF-8,
 * UTF-8 with BOM or windows-1252 from the bytes, and writing re-encodes in the same choice with
 * CRLF endings. Reads go through buscar, which returns the first matching key's trimmed value. A
 * write replaces that line or inserts a new one, then saves the whole file in a single step. Each
 * call rereads the file, and no state is kept between calls.
 */
#include "platform/perfil_ini.h"

#include "platform/texto1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace plataforma {

namespace {

// Muchos editores guardan en UTF-8 (con o sin BOM): un fichero que lo es se lee y se vuelve a
// escribir en UTF-8; cualquier otro, en windows-1252. Solo ASCII vale igual en los dos: windows-1252.
enum class Codificacion { Windows1252, Utf8, Utf8ConBom };

// UTF-8 byte order mark. decodificar strips it before decoding, and codificar writes it back only
// for Utf8ConBom.
const QByteArray kBom("\xEF\xBB\xBF");

// Any invalid sequence sets hasError, and the nullopt makes the caller fall back to windows-1252.
std::optional<QString> desdeUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString texto = utf8(bytes);
    if (utf8.hasError()) return std::nullopt;
    return texto;
}

// Un fichero que no es UTF-8 válido se lee en windows-1252, que devuelve los mismos bytes al escribirlo.
QString decodificar(const QByteArray& bytes, Codificacion* codificacion) {
    const bool bom = bytes.startsWith(kBom);
    // A pure-ASCII file without a BOM skips UTF-8 decoding and is marked windows-1252, so it is
    // also written back that way.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (bom || !ascii) {
        if (auto texto = desdeUtf8(QByteArrayView(bytes).sliced(bom ? kBom.size() : 0))) {
            *codificacion = bom ? Codificacion::Utf8ConBom : Codificacion::Utf8;
            return *texto;
        }
    }
    *codificacion = Codificacion::Windows1252;
    return DesdeWindows1252(bytes);
}

QByteArray codificar(const QStringList& lineas, Codificacion codificacion) {
    if (codificacion == Codificacion::Windows1252) return LineasWindows1252(lineas);
    QByteArray bytes = codificacion == Codificacion::Utf8ConBom ? kBom : QByteArray();
    // Every line, including the last, gets CRLF; leerLineas drops the final empty piece, so a
    // read-then-write round trip adds no blank line.
    for (const QString& linea : lineas) bytes += linea.toUtf8() + "\r\n";
    return bytes;
}

// A missing or unreadable file gives an empty list, *existe false and windows-1252, so a newly
// created file is written in windows-1252.
QStringList leerLineas(const QString& fichero, bool* existe, Codificacion* codificacion = nullptr) {
    Codificacion leida = Codificacion::Windows1252;
    if (codificacion) *codificacion = leida;
    QFile f(fichero);
    *existe = f.open(QIODevice::ReadOnly);
    if (!*existe) return {};
    QString texto = decodificar(f.readAll(), &leida);
    if (codificacion) *codificacion = leida;
    // CRLF is folded first so that splitting on '\n' leaves no stray '\r'; files with bare '\n'
    // split the same way.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    // "a=1\r\nb=2\r\n" splits into "a=1", "b=2" and "", and the last one is removed.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

std::optional<QString> nombreSeccion(const QString& linea) {
    const QString l = linea.trimmed();
    // "[ General ]" gives "General": the brackets must be the first and last non-space characters.
    if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) return l.mid(1, l.size() - 2).trimmed();
    return std::nullopt;
}

// Posición del signo igual cuando la línea es la clave buscada; -1 si no lo es.
int igualDeClave(const QString& linea, const QString& clave) {
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0) return -1;
    // "Ruta = x" matches clave "ruta" and returns 5, the index of '='.
    return linea.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0 ? igual : -1;
}

std::optional<QString> buscar(const QString& fichero, const QString& seccion, const QString& clave) {
    bool existe = false;
    const QStringList lineas = leerLineas(fichero, &existe);
    bool dentro = false;
    for (const QString& linea : lineas) {
        if (auto s = nombreSeccion(linea)) {
            // If a section name appears twice, both are searched, and the first matching key wins.
            dentro = s->compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro) continue;
        const int igual = igualDeClave(linea, clave);
        // Everything after the first '=' is the value, so "k = a=b" yields "a=b".
        if (igual >= 0) return linea.mid(igual + 1).trimmed();
    }
    return std::nullopt;
}

}  // namespace

int LeerPerfilEntero(const QString& fichero, const QString& seccion, const QString& clave, int defecto) {
    const auto valor = buscar(fichero, seccion, clave);
    if (!valor) return defecto;
    qint64 numero = 0;
    for (QChar c : *valor) {
        // isDigit also accepts non-ASCII digits; the '9' bound keeps only ASCII. "12abc" gives 12
        // and "-5" gives 0.
        if (!c.isDigit() || c.unicode() > '9') break;
        numero = numero * 10 + (c.unicode() - '0');
        // qint64 holds the partial value without overflow, and the result saturates at INT_MAX as
        // soon as it is exceeded.
        if (numero > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(numero);
}

QString LeerPerfilTexto(const QString& fichero, const QString& seccion, const QString& clave,
                        const QString& defecto) {
    return buscar(fichero, seccion, clave).value_or(defecto);
}

bool EscribirPerfilTexto(const QString& fichero, const QString& seccion, const QString& clave,
                         const QString& valor) {
    bool existe = false;
    Codificacion codificacion;
    QStringList lineas = leerLineas(fichero, &existe, &codificacion);
    const QString nueva = clave + QLatin1Char('=') + valor;
    int finSeccion = -1;  // línea tras la que se añade la clave cuando falta
    bool dentro = false, escrita = false;
    for (int i = 0; i < lineas.size() && !escrita; ++i) {
        if (auto s = nombreSeccion(lineas[i])) {
            dentro = s->compare(seccion, Qt::CaseInsensitive) == 0;
            // The header counts as the section's end, so an empty section gets the key right after
            // it.
            if (dentro) finSeccion = i;
            continue;
        }
        if (!dentro) continue;
        // Blank lines are skipped, so in "[A]","x=1","","[B]" a new key lands at index 2, before
        // the separating blank line.
        if (!lineas[i].trimmed().isEmpty()) finSeccion = i;
        if (igualDeClave(lineas[i], clave) >= 0) {
            lineas[i] = nueva;
            escrita = true;
        }
    }
    if (!escrita) {
        if (finSeccion >= 0) {
            lineas.insert(finSeccion + 1, nueva);
        } else {
            // A missing section is appended at the end of the file with no blank line before it.
            lineas << QLatin1Char('[') + seccion + QLatin1Char(']') << nueva;
        }
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous contents.
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(codificar(lineas, codificacion));
    return f.commit();
}

}  // namespace plataforma
