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
// los veinte siguientes a anioActual (en 2026, "46" es 2046 y "47", 1947). Nula si el texto no da
// una fecha válida.
QDate LeerFechaTecleada(const QString& texto, const QDate& base = QDate(),
                        int anioActual = QDate::currentDate().year());
// Por qué el texto no da una fecha, en una frase para el usuario con lo tecleado ("La fecha
// 31/04/2026 no existe: abril tiene 30 días."). Vacío si la da.
QString MotivoFechaTecleada(const QString& texto, const QDate& base = QDate(),
                            int anioActual = QDate::currentDate().year());

// La hora de un texto tecleado; los minutos, de dos cifras, o los de base si no se teclean.
// No válida si el texto no da una hora.
QTime LeerHoraTecleada(const QString& texto, const QTime& base = QTime());
// Por qué el texto no da una hora ("La hora 24:00 no existe: ..."). Vacío si la da.
QString MotivoHoraTecleada(const QString& texto, const QTime& base = QTime());

// Pone en una caja de fecha (dd/MM/yyyy) o de hora (HH:mm) la lectura de lo tecleado: las cifras
// y separadores que se teclean se ven tal cual en la caja y forman un valor nuevo que la caja toma
// al dejarla, al pulsar una tecla que no es de escribir (Intro, flechas...) o al correr una orden
// (AplicarReglaSalida). Lo que no da un valor (un 31 de abril, una hora 24) no se toma nunca: la
// caja lo sigue enseñando con su valor de antes debajo, un cuadro dice por qué al dejar la caja
// (y el foco vuelve a ella) o al correr una orden (que no sigue), hasta que se corrija o el programa
// ponga otro valor. Las flechas, la rueda y el calendario no cambian.
// Otro formato: la caja queda como está y devuelve false.
bool TeclearEntera(QDateTimeEdit* caja);
// TeclearEntera en cada caja de fecha u hora que hay dentro de la ventana.
void TeclearEnteras(QWidget* ventana);

enum class Tecleo {
    Nada,       // no había nada tecleado
    Tomado,     // la caja tomó lo tecleado
    Rechazado,  // lo tecleado no da un valor: la caja lo enseña y guarda el de antes
};
// Termina lo que se esté tecleando en la caja de fecha u hora de la que foco forma parte.
Tecleo TerminarTecleo(QWidget* foco);

// Si alguna caja de la ventana guarda un valor tecleado que no existe, lo dice en un cuadro (el
// primero, el de la caja con el foco) y deja el foco en esa caja: true. Las órdenes no siguen.
bool AvisarTecleoRechazado(QWidget* ventana);

}  // namespace plataforma
