#include "platform/tecleo_fecha_hora.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <array>

namespace plataforma {

namespace {

// Cómo se teclea cada parte de una caja.
struct Parte {
    int ancho;         // cifras que la llenan
    int minimo;        // cifras con las que un separador puede cerrarla
    QChar maxPrimera;  // una primera cifra mayor ya no puede seguir: la parte se cierra sola
};
constexpr std::array<Parte, 3> kFecha{{{2, 1, u'3'}, {2, 1, u'1'}, {4, 2, u'9'}}};
constexpr std::array<Parte, 2> kHora{{{2, 1, u'2'}, {2, 2, u'9'}}};

bool esCifra(QChar c) { return c >= u'0' && c <= u'9'; }
bool esSeparador(QChar c) { return QStringView(u"/-.,: ").contains(c); }

struct Partido {
    bool valido = false;
    QStringList partes;
    bool ultimaCerrada = false;
};

template <std::size_t N>
Partido Partir(const QString& texto, const std::array<Parte, N>& forma) {
    Partido r;
    QString actual;
    bool cerradaSola = false;  // la última parte se cerró sin separador
    for (QChar c : texto) {
        if (esCifra(c)) {
            if (static_cast<std::size_t>(r.partes.size()) >= N) return {};
            const Parte& p = forma[r.partes.size()];
            actual.append(c);
            cerradaSola = false;
            if (actual.size() == p.ancho || (actual.size() == 1 && c > p.maxPrimera)) {
                r.partes << actual;
                actual.clear();
                cerradaSola = true;
            }
        } else if (esSeparador(c)) {
            if (!actual.isEmpty()) {
                if (actual.size() < forma[r.partes.size()].minimo) return {};
                r.partes << actual;
                actual.clear();
            } else if (!cerradaSola) {
                return {};  // separador al principio o dos seguidos
            }
            cerradaSola = false;
        } else {
            return {};
        }
    }
    r.ultimaCerrada = actual.isEmpty();
    if (!actual.isEmpty()) r.partes << actual;
    r.valido = true;
    return r;
}

int AnioDeDosCifras(int yy, int anioActual) {
    int anio = anioActual / 100 * 100 + yy;
    if (anio > anioActual + 20) anio -= 100;
    return anio;
}

int LeerAnio(const QString& parte, int anioActual) {
    if (parte.size() == 4) return parte.toInt();
    if (parte.size() == 2) return AnioDeDosCifras(parte.toInt(), anioActual);
    return 0;  // QDate no tiene año 0
}

// La caja de fecha u hora que lleva el tecleo entero.
class TecleoCaja : public QObject {
public:
    static constexpr const char* kNombre = "tecleoEntero";

    TecleoCaja(QDateTimeEdit* caja, bool esFecha) : QObject(caja), caja_(caja), esFecha_(esFecha) {
        setObjectName(QLatin1String(kNombre));
        caja->installEventFilter(this);
        // El clic en el texto llega a la caja interior.
        if (auto* linea = caja->findChild<QLineEdit*>()) linea->installEventFilter(this);
    }

    bool Terminar() {
        if (tecleado_.isEmpty()) return false;
        const QString texto = tecleado_;
        tecleado_.clear();
        // Si el programa cambió el valor mientras tanto, manda el programa.
        if (caja_->dateTime() != producido_) return true;
        reproduciendo_ = true;
        // Lo que no da un valor (un 31/11) devuelve la caja a su valor de antes, con un pitido que lo diga.
        if (!Poner(Leer(texto))) {
            caja_->setDateTime(inicio_);
            QApplication::beep();
        }
        reproduciendo_ = false;
        return true;
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        if (reproduciendo_) return false;
        switch (evento->type()) {
        case QEvent::KeyPress:
            return Tecla(static_cast<QKeyEvent*>(evento));
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            Terminar();
            return false;
        default:
            return false;
        }
    }

private:
    bool Tecla(QKeyEvent* k) {
        if (caja_->isReadOnly()) return false;
        // Un atajo (pegar, abrir el calendario...) actúa sobre lo ya tecleado.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            Terminar();
            return false;
        }
        // Mayúsculas o AltGr, que en un teclado español hacen falta para "/" y ":", aún no escriben nada.
        switch (k->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
            return false;
        default:
            break;
        }
        if (k->key() == Qt::Key_Backspace && !tecleado_.isEmpty()) {
            tecleado_.chop(1);
            Reproducir();
            return true;
        }
        const QString t = k->text();
        const bool escribe = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() != 0x7F;
        });
        if (!escribe) {  // Intro, tabulador, flechas...: lo tecleado vale ya
            Terminar();
            return false;
        }
        if (t.size() != 1 || !(esCifra(t[0]) || esSeparador(t[0]))) return true;  // nada que hacer con letras
        if (tecleado_.isEmpty() || caja_->dateTime() != producido_) {
            tecleado_.clear();
            inicio_ = caja_->dateTime();
        }
        const QString nuevo = tecleado_ + t;
        if (!Partes(nuevo).valido) return true;  // la tecla no cabe: se ignora
        tecleado_ = nuevo;
        Reproducir();
        return true;
    }

    Partido Partes(const QString& texto) const { return esFecha_ ? Partir(texto, kFecha) : Partir(texto, kHora); }

    // Una caja que puede quedar vacía muestra su texto especial en el mínimo.
    bool Vacia(const QDateTime& v) const {
        return !caja_->specialValueText().isEmpty() && v == caja_->minimumDateTime();
    }

    QDateTime Leer(const QString& texto) const {
        const QDateTime base = Vacia(inicio_) ? QDateTime() : inicio_;
        if (esFecha_) {
            const QDate f = LeerFechaTecleada(texto, base.date());
            return f.isValid() ? QDateTime(f, inicio_.time()) : QDateTime();
        }
        const QTime h = LeerHoraTecleada(texto, base.time());
        return h.isValid() ? QDateTime(inicio_.date(), h) : QDateTime();
    }

    bool Poner(const QDateTime& v) {
        if (!v.isValid() || v < caja_->minimumDateTime() || v > caja_->maximumDateTime() || Vacia(v)) return false;
        caja_->setDateTime(v);
        return true;
    }

    // Lo tecleado se vuelve a escribir en la caja desde su primera parte, con las partes cerradas
    // ya llenas ("5/" como "05"): la caja enseña lo que se lleva tecleado.
    void Reproducir() {
        reproduciendo_ = true;
        const Partido p = Partes(tecleado_);
        caja_->setDateTime(Vacia(inicio_) ? QDateTime(QDate::currentDate(), QTime(0, 0)) : inicio_);
        caja_->setSelectedSection(caja_->sectionAt(0));
        QString cifras;
        for (int i = 0; i < p.partes.size(); ++i) {
            QString parte = p.partes[i];
            const bool cerrada = i + 1 < p.partes.size() || p.ultimaCerrada;
            if (cerrada && esFecha_ && i == 2 && parte.size() == 2)
                parte = QString::number(AnioDeDosCifras(parte.toInt(), QDate::currentDate().year()));
            else if (cerrada)
                parte = parte.rightJustified(esFecha_ && i == 2 ? 4 : 2, u'0');
            cifras += parte;
        }
        for (QChar c : cifras) {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(caja_, &tecla);
        }
        // Con todas las partes cerradas la caja toma ya el valor exacto (el 29 de febrero que la
        // caja recortaría mientras el año no está escrito).
        const int partesCaja = esFecha_ ? 3 : 2;
        if (p.partes.size() == partesCaja && p.ultimaCerrada) Poner(Leer(tecleado_));
        producido_ = caja_->dateTime();
        reproduciendo_ = false;
    }

    QDateTimeEdit* caja_;
    bool esFecha_;
    QString tecleado_;
    QDateTime inicio_;     // el valor antes de teclear
    QDateTime producido_;  // el que dejó lo tecleado
    bool reproduciendo_ = false;
};

bool Secciones(const QDateTimeEdit* caja, std::initializer_list<QDateTimeEdit::Section> secciones) {
    if (caja->sectionCount() != static_cast<int>(secciones.size())) return false;
    int i = 0;
    for (QDateTimeEdit::Section s : secciones)
        if (caja->sectionAt(i++) != s) return false;
    return true;
}

}  // namespace

QDate LeerFechaTecleada(const QString& texto, const QDate& base, int anioActual) {
    const Partido p = Partir(texto, kFecha);
    if (!p.valido || p.partes.isEmpty() || (p.partes.size() < 3 && !base.isValid())) return QDate();
    const int dia = p.partes[0].toInt();
    const int mes = p.partes.size() > 1 ? p.partes[1].toInt() : base.month();
    const int anio = p.partes.size() > 2 ? LeerAnio(p.partes[2], anioActual) : base.year();
    const QDate f(anio, mes, dia);
    return f.isValid() ? f : QDate();
}

QTime LeerHoraTecleada(const QString& texto, const QTime& base) {
    const Partido p = Partir(texto, kHora);
    if (!p.valido || p.partes.isEmpty()) return QTime();
    int minutos = 0;
    if (p.partes.size() > 1) {
        if (p.partes[1].size() != 2) return QTime();
        minutos = p.partes[1].toInt();
    } else if (base.isValid()) {
        minutos = base.minute();
    } else {
        return QTime();
    }
    const QTime h(p.partes[0].toInt(), minutos);
    return h.isValid() ? h : QTime();
}

bool TeclearEntera(QDateTimeEdit* caja) {
    if (caja->findChild<TecleoCaja*>(QLatin1String(TecleoCaja::kNombre), Qt::FindDirectChildrenOnly)) return true;
    using S = QDateTimeEdit;
    const bool fecha = Secciones(caja, {S::DaySection, S::MonthSection, S::YearSection});
    if (!fecha && !Secciones(caja, {S::HourSection, S::MinuteSection})) return false;
    new TecleoCaja(caja, fecha);
    return true;
}

void TeclearEnteras(QWidget* ventana) {
    for (QDateTimeEdit* caja : ventana->findChildren<QDateTimeEdit*>()) TeclearEntera(caja);
}

bool TerminarTecleo(QWidget* foco) {
    for (QWidget* w = foco; w; w = w->parentWidget())
        if (auto* caja = qobject_cast<QDateTimeEdit*>(w)) {
            auto* t = caja->findChild<TecleoCaja*>(QLatin1String(TecleoCaja::kNombre), Qt::FindDirectChildrenOnly);
            return t && t->Terminar();
        }
    return false;
}

}  // namespace plataforma
