#pragma once
// Cajas de fecha (dd/MM/yyyy) y de hora (HH:mm) que leen lo tecleado entero, de la primera parte
// (día u hora) a la última, llegue el foco como llegue. Una parte se cierra con un separador
// (/ - . , : o espacio), al llenarse (dos cifras; el año, cuatro) o cuando la cifra siguiente ya no
// podría seguirla (un "5" de día, un "8" de hora). Así "05/05/2026", "5/5/2026", "05052026",
// "5/5/26", "08:30", "8:30", "0830" y "830" valen lo que se leen.
#include <QDate>
#include <QDateEdit>
#include <QTime>
#include <QTimeEdit>
#include <functional>

class QLineEdit;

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

// La lectura de una caja: lo tecleado, pegado o soltado en ella, que la caja toma al dejarla o
// cuando una orden pregunta. La caja la lleva dentro (CajaFecha, CajaHora).
class TecleoCaja : public QObject {
public:
    explicit TecleoCaja(QDateTimeEdit* caja);
    bool Rechaza();  // toma lo pendiente; si no da un valor, lo dice: true
    bool Evento(QEvent* e, const std::function<bool()>& base);
    bool Propio(const QString& texto) const;  // el texto es el del valor de la caja
    void Descartar();                   // deja lo pendiente y vuelve a enseñar el valor

private:
    enum class Tecleo { Nada, Tomado, Rechazado };
    bool Tecla(QKeyEvent* k);          // true: atendida aquí
    void Pegar(const QString& texto);  // sustituye lo que hubiera por el texto, como tecleado
    Tecleo Terminar();
    void Avisar();
    bool Cambiada() const;
    void Olvidar();
    QDateTime Leer(QString* vista);
    void Reproducir();
    void Poner(const QString& texto, int cursor);
    bool Vacia(const QDateTime& v) const;

    QDateTimeEdit* caja_;
    QLineEdit* linea_;
    bool esFecha_;
    QString tecleado_;
    QString motivo_;    // no vacío: lo tecleado no da un valor
    QDateTime inicio_;  // el valor antes de teclear
    QString mostrado_;  // lo que la caja enseña de lo tecleado
    bool avisando_ = false;
};

// Lo que no da un valor (un 31 de abril, una hora 24), llegue por teclas, pegado, soltado, un método
// de entrada, la rueda, las flechas o los botones, pasa por la misma lectura y nunca se toma ni se
// cambia por otro: la caja lo sigue enseñando y un cuadro dice por qué cuando el usuario la deja
// (tabulador, Intro, un clic en otro control que no es un botón), la mueve o una orden le pregunta;
// el foco vuelve a ella. Lo que hace el programa, un cuadro o un menú no la dejan. Un tabulador
// sale de la caja, no pasa del día al mes.
template <class Base>
class CajaTecleada : public Base {
public:
    explicit CajaTecleada(QWidget* padre = nullptr) : Base(padre) { t_ = new TecleoCaja(this); }

protected:
    QValidator::State validate(QString& texto, int& pos) const override {
        return t_->Propio(texto) ? Base::validate(texto, pos) : QValidator::Intermediate;
    }
    void stepBy(int pasos) override {
        if (!t_->Rechaza()) Base::stepBy(pasos);
    }
    bool focusNextPrevChild(bool siguiente) override {
        return t_->Rechaza() || QAbstractSpinBox::focusNextPrevChild(siguiente);
    }
    bool event(QEvent* e) override {
        return t_ ? t_->Evento(e, [this, e] { return Base::event(e); }) : Base::event(e);
    }

private:
    TecleoCaja* t_ = nullptr;
};
using CajaFecha = CajaTecleada<QDateEdit>;
using CajaHora = CajaTecleada<QTimeEdit>;

// Lo que las órdenes que usan los valores preguntan antes de seguir: cada caja de fecha u hora de
// la ventana toma lo tecleado; false si una guarda lo que no es un valor (su cuadro lo dice, y la
// caja queda a la vista, con su pestaña delante, y con el foco).
bool FechasHorasConValor(QWidget* ventana);
// Las órdenes que tiran los valores (Cancelar): lo pendiente de cada caja se deja sin preguntar.
void DescartarTecleo(QWidget* ventana);

}  // namespace plataforma
