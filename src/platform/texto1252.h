#pragma once
// Texto windows-1252: la forma de los ficheros que leen y escriben otras copias del programa.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace plataforma {

// Windows-1252 tiene el carácter (un carácter fuera del plano básico, nunca).
bool EnWindows1252Alto(char16_t c);
inline bool EnWindows1252(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF) || EnWindows1252Alto(u);
}

// Un carácter que windows-1252 no tiene se escribe como '?'.
QByteArray AWindows1252(const QString& texto);
// Lo mismo, añadido al final de destino (los escritores de ficheros grandes no crean un texto por valor).
void AnadirWindows1252(QByteArray& destino, QStringView texto);
QString DesdeWindows1252(const QByteArray& bytes);

// Líneas de texto con fin CRLF, tal como las escriben los ficheros de intercambio.
QByteArray LineasWindows1252(const QStringList& lineas);

}  // namespace plataforma
