#pragma once
// Forma española de los valores que se muestran o se escriben (listas, informes, ficheros):
// coma decimal sin separador de miles, fechas dd/MM/yyyy, horas HH:mm, Null como texto vacío.
// Fija en el código: nunca depende de la configuración regional del equipo.
#include <QString>
#include <QVariant>

namespace formato {

// Forma simple más corta, hasta 15 cifras significativas y sin exponente: 65.5 -> "65,5",
// 10.0 -> "10", -0.25 -> "-0,25". Un valor no finito da "".
QString Numero(double valor);
// Dígitos del entero de 64 bits, sin pasar nunca por double.
QString Entero(qint64 valor);
// Lee un número escrito con coma (o punto) decimal; "" o texto no numérico: ok = false.
double LeerNumero(const QString& texto, bool* ok = nullptr);
// 'YYYY-MM-DD' (admite detrás una hora, que se ignora) -> 'dd/MM/yyyy'. Vacío -> "";
// un texto que no es fecha se devuelve tal cual, para no esconder lo guardado.
QString FechaEs(const QString& iso);
// 'dd/MM/yyyy' (también d/M/yyyy) -> 'YYYY-MM-DD'; "" si no es una fecha válida.
QString FechaIso(const QString& es);
// 'HH:MM', 'HH:MM:SS' o 'YYYY-MM-DD HH:MM[:SS]' -> 'HH:mm'; "" si no es una hora.
QString HoraEs(const QString& texto);
// Un valor de la base: Null -> "", enteros como dígitos, reales con Numero, QDate dd/MM/yyyy,
// QTime HH:mm, texto tal cual.
QString Valor(const QVariant& valor);

}  // namespace formato
