#pragma once
// Fechas y horas tecleadas enteras en las cajas de fecha (dd/MM/yyyy) y de hora (HH:mm).
//
// Lo tecleado se lee de una vez, de la primera parte (día u hora) a la última, llegue el foco
// como llegue (tabulador, Intro o un clic en cualquier parte de la caja). Una parte se cierra con
// un separador (/ - . , : o espacio), al llenarse (dos cifras; el año, cuatro) o cuando la cifra
// siguiente ya no podría seguirla (un "5" de día, un "8" de hora); el separador que sigue a una
// parte que se cerró sola no salta la siguiente. Así "05/05/2026", "5/5/2026", "05052026",
// "5/5/26", "08:30", "8:30", "0830" y "830" valen lo que se leen.
#include <QDate>
#include <QTime>

class QDateTimeEdit;
class QWidget;

namespace plataforma {

// La fecha de un texto tecleado. Las partes que no se tecleen (el mes, el año) son las de base;
// sin base hace falta la fecha entera. Un año de dos cifras cae en los ochenta años anteriores o
// los veinte siguientes a anioActual. Nula si el texto no da una fecha válida.
QDate LeerFechaTecleada(const QString& texto, const QDate& base = QDate(),
                        int anioActual = QDate::currentDate().year());

// La hora de un texto tecleado; los minutos, de dos cifras, o los de base si no se teclean.
// No válida si el texto no da una hora.
QTime LeerHoraTecleada(const QString& texto, const QTime& base = QTime());

// Pone en una caja de fecha (dd/MM/yyyy) o de hora (HH:mm) la lectura de lo tecleado: las cifras
// y separadores que se teclean forman un valor nuevo que la caja toma al dejarla, al pulsar una
// tecla que no es de escribir (Intro, flechas...) o al correr una orden (AplicarReglaSalida); lo
// que no da un valor válido la deja como estaba. Las flechas, la rueda y el calendario no cambian.
// Otro formato: la caja queda como está y devuelve false.
bool TeclearEntera(QDateTimeEdit* caja);
// TeclearEntera en cada caja de fecha u hora que hay dentro de la ventana.
void TeclearEnteras(QWidget* ventana);

// Termina lo que se esté tecleando en la caja de fecha u hora de la que foco forma parte (la
// caja toma su valor). true si había algo tecleado.
bool TerminarTecleo(QWidget* foco);

}  // namespace plataforma
