#pragma once
// Texto windows-1252: la forma de los ficheros que leen y escriben otras copias del programa.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace plataforma {

// Un carácter que windows-1252 no tiene se escribe como '?'.
QByteArray AWindows1252(const QString& texto);
// Lo mismo, añadido al final de destino (los escritores de ficheros grandes no crean un texto por valor).
void AnadirWindows1252(QByteArray& destino, QStringView texto);
QString DesdeWindows1252(const QByteArray& bytes);

// Líneas de texto con fin CRLF, tal como las escriben los ficheros de intercambio.
QByteArray LineasWindows1252(const QStringList& lineas);

}  // namespace plataforma
