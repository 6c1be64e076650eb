/*
 * Converts text to and from windows-1252 bytes through one 256-entry table built on first use.
 * Encoding goes character by character through aByte, which passes ASCII and 0xA0–0xFF through
 * unchanged and otherwise searches the 32 slots from 0x80 to 0x9F, writing '?' when none holds the
 * character. Decoding indexes the table with each byte. The 0x80–0x9F bytes without an assigned
 * character map to themselves, so they survive a round trip.
 */
#include "platform/texto1252.h"

#include <QStringList>
#include <array>

namespace plataforma {

namespace {
// 0x80-0x9F: los únicos bytes que no coinciden con Latin-1 (0xFFFD: sin carácter asignado).
constexpr std::array<char16_t, 32> kAltos = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Tabla de 256 entradas: byte -> carácter.
const std::array<char16_t, 256>& tabla() {
    // The static local is initialised once, on the first call, and every later call returns that
    // same table.
    static const std::array<char16_t, 256> t = [] {
        std::array<char16_t, 256> r{};
        for (int b = 0; b < 256; ++b) r[b] = static_cast<char16_t>(b);
        // Los bytes sin carácter asignado se leen como el punto de código del mismo valor.
        for (int b = 0x80; b < 0xA0; ++b)
            r[b] = kAltos[b - 0x80] == 0xFFFD ? static_cast<char16_t>(b) : kAltos[b - 0x80];
        return r;
    }();
    return t;
}

// Works on single UTF-16 units, so a character outside the basic plane arrives as two surrogate
// halves, and each half becomes '?'.
char aByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    const auto& t = tabla();
    for (int b = 0x80; b < 0xA0; ++b)
        if (t[b] == c) return static_cast<char>(b);
    return '?';
}
}  // namespace

bool EnWindows1252Alto(char16_t c) { return aByte(c) != '?'; }

QByteArray AWindows1252(const QString& texto) {
    QByteArray r;
    AnadirWindows1252(r, texto);
    return r;
}

// Resizes once and writes through the pointer, since each UTF-16 unit always yields exactly one
// byte.
void AnadirWindows1252(QByteArray& destino, QStringView texto) {
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char* p = destino.data() + inicio;
    for (QChar c : texto) *p++ = aByte(c.unicode());
}

QString DesdeWindows1252(const QByteArray& bytes) {
    QString r;
    r.reserve(bytes.size());
    const auto& t = tabla();
    // The cast to unsigned char keeps bytes 0x80–0xFF from becoming negative indexes where char is
    // signed.
    for (char b : bytes) r.append(QChar(t[static_cast<unsigned char>(b)]));
    return r;
}

QByteArray LineasWindows1252(const QStringList& lineas) {
    QByteArray r;
    // CRLF follows every line, the last one included; an empty list gives an empty array.
    for (const QString& l : lineas) r += AWindows1252(l) + "\r\n";
    return r;
}

}  // namespace plataforma
