#include "platform/tecleo_fecha_hora.h"

#include "platform/mensajes.h"
#include "platform/teclado.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QValidator>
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
    // Cien años: de ochenta atrás a veinte adelante.
    if (anio > anioActual + 20) anio -= 100;
    else if (anio <= anioActual - 80) anio += 100;
    return anio;
}

QString DosCifras(const QString& parte) { return parte.rightJustified(2, u'0'); }

// Un año de dos cifras se enseña ya leído (el que se va a guardar); los demás, como se teclearon.
QString TextoAnio(const QString& parte, int anioActual) {
    return parte.size() == 2 ? QString::number(AnioDeDosCifras(parte.toInt(), anioActual)) : parte;
}

const char* const kMeses[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                              "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// Lo leído de un texto tecleado: el valor, o por qué no lo hay; vista, lo tecleado como se enseña.
struct LecturaFecha {
    QDate fecha;
    QString vista;
    QString motivo;
};
struct LecturaHora {
    QTime hora;
    QString vista;
    QString motivo;
};

LecturaFecha LeerFecha(const QString& texto, const QDate& base, int anioActual) {
    const Partido p = Partir(texto, kFecha);
    if (!p.valido || p.partes.isEmpty())
        return {{}, texto,
                QStringLiteral("La fecha «%1» no se entiende: se escribe día/mes/año, como 31/12/2026.").arg(texto)};
    const QStringList& t = p.partes;
    QStringList vistas;
    for (int i = 0; i < t.size(); ++i) vistas << (i < 2 ? DosCifras(t[i]) : TextoAnio(t[i], anioActual));
    if (t.size() < 3 && !base.isValid()) {
        const QString vista = vistas.join(u'/');
        return {{}, vista,
                QStringLiteral("La fecha %1 no está completa: %2.")
                    .arg(vista, t.size() == 1 ? QStringLiteral("faltan el mes y el año") : QStringLiteral("falta el año"))};
    }
    if (t.size() < 2) vistas << DosCifras(QString::number(base.month()));
    if (t.size() < 3) vistas << QString::number(base.year());
    const QString vista = vistas.join(u'/');
    if (t.size() > 2 && t[2].size() != 2 && t[2].size() != 4)
        return {{}, vista,
                QStringLiteral("La fecha %1 no está completa: el año se escribe con dos o cuatro cifras.").arg(vista)};
    const auto noExiste = [&vista](const QString& porque) {
        return LecturaFecha{{}, vista, QStringLiteral("La fecha %1 no existe: %2.").arg(vista, porque)};
    };
    const int dia = vistas[0].toInt(), mes = vistas[1].toInt(), anio = vistas[2].toInt();
    if (mes < 1 || mes > 12) return noExiste(QStringLiteral("no hay mes %1").arg(mes));
    if (anio < 1) return noExiste(QStringLiteral("no hay año 0"));
    const int dias = QDate(anio, mes, 1).daysInMonth();
    if (dia < 1 || dia > 31) return noExiste(QStringLiteral("no hay día %1").arg(dia));
    if (dia > dias) {
        if (mes == 2 && dia == 29) return noExiste(QStringLiteral("%1 no es bisiesto").arg(anio));
        if (mes == 2) return noExiste(QStringLiteral("febrero de %1 tiene %2 días").arg(anio).arg(dias));
        return noExiste(QStringLiteral("%1 tiene %2 días").arg(QLatin1String(kMeses[mes - 1])).arg(dias));
    }
    return {QDate(anio, mes, dia), vista, {}};
}

LecturaHora LeerHora(const QString& texto, const QTime& base) {
    const Partido p = Partir(texto, kHora);
    if (!p.valido || p.partes.isEmpty())
        return {{}, texto,
                QStringLiteral("La hora «%1» no se entiende: se escribe horas:minutos, como 08:30.").arg(texto)};
    const QStringList& t = p.partes;
    const QString horas = DosCifras(t[0]);
    if (t.size() < 2 && !base.isValid())
        return {{}, horas, QStringLiteral("La hora %1 no está completa: faltan los minutos.").arg(horas)};
    const QString minutos = t.size() > 1 ? t[1] : DosCifras(QString::number(base.minute()));
    const QString vista = horas + u':' + minutos;
    if (minutos.size() != 2)
        return {{}, vista, QStringLiteral("La hora %1 no está completa: los minutos se escriben con dos cifras.").arg(vista)};
    if (horas.toInt() > 23)
        return {{}, vista, QStringLiteral("La hora %1 no existe: las horas van de 00 a 23.").arg(vista)};
    if (minutos.toInt() > 59)
        return {{}, vista, QStringLiteral("La hora %1 no existe: los minutos van de 00 a 59.").arg(vista)};
    return {QTime(horas.toInt(), minutos.toInt()), vista, {}};
}

// Se come la pulsación del ratón que sacó el foco de una caja rechazada: el botón pulsado no llega
// a pulsarse (la orden no corre y no repite el aviso). Dura hasta la siguiente pulsación o tecla.
class ComerPulsacion : public QObject {
public:
    explicit ComerPulsacion(QObject* padre) : QObject(padre) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            Terminar();
            return true;
        case QEvent::KeyPress:
            Terminar();
            return false;
        default:
            return false;
        }
    }

private:
    void Terminar() {
        qApp->removeEventFilter(this);
        deleteLater();
    }
};

// La caja de fecha u hora que lleva el tecleo entero.
class TecleoCaja : public QObject {
public:
    static constexpr const char* kNombre = "tecleoEntero";

    TecleoCaja(QDateTimeEdit* caja, bool esFecha)
        : QObject(caja), caja_(caja), linea_(caja->findChild<QLineEdit*>()), esFecha_(esFecha) {
        setObjectName(QLatin1String(kNombre));
        caja->installEventFilter(this);
        // El clic en el texto llega a la caja interior.
        linea_->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
            AlCambiarFoco(antes, ahora);
        });
    }

    Tecleo Terminar() {
        if (tecleado_.isEmpty()) return Tecleo::Nada;
        // Si el programa cambió el valor mientras tanto, manda el programa.
        if (Cambiada()) {
            Olvidar();
            return Tecleo::Nada;
        }
        QString vista;
        const QDateTime v = Leer(&vista);
        if (!v.isValid()) {
            // Nunca otro valor en su lugar: la caja sigue enseñando lo tecleado.
            Poner(vista, static_cast<int>(vista.size()));
            return Tecleo::Rechazado;
        }
        const int seccion = SeccionSiguiente();
        Olvidar();
        caja_->setDateTime(v);
        caja_->setCurrentSectionIndex(seccion);
        return Tecleo::Tomado;
    }

    // Dice por qué no se toma lo tecleado y deja el foco en la caja para corregirlo.
    void Avisar() {
        if (avisando_ || motivo_.isEmpty()) return;
        avisando_ = true;
        QPointer<TecleoCaja> vivo(this);
        MostrarMensaje(motivo_, Botones::Aceptar, Icono::Exclamacion,
                       esFecha_ ? QStringLiteral("Fecha no válida") : QStringLiteral("Hora no válida"));
        if (!vivo) return;
        avisando_ = false;
        if (caja_->isVisible() && caja_->isEnabled()) caja_->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::KeyPress:
            return Tecla(static_cast<QKeyEvent*>(evento));
        case QEvent::FocusOut:
            if (objeto == caja_) razonSalida_ = static_cast<QFocusEvent*>(evento)->reason();
            Terminar();
            return Conservar(objeto, evento);
        case QEvent::FocusIn:
        case QEvent::Show:
            return Conservar(objeto, evento);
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
        // Mayúsculas o AltGr, que en un teclado español hacen falta para "/" y ":", aún no escriben
        // nada; Alt o Control solos tampoco son aún un atajo.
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
        // Un atajo (pegar, abrir el calendario...) actúa sobre lo ya tecleado.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return TerminarConTecla();
        if (!tecleado_.isEmpty() && Cambiada()) Olvidar();
        if (k->key() == Qt::Key_Backspace && !tecleado_.isEmpty()) {
            tecleado_.chop(1);
            motivo_.clear();
            if (tecleado_.isEmpty()) {
                caja_->setDateTime(inicio_);  // vuelve a enseñar el valor que tiene
                Olvidar();
            } else {
                Reproducir();
            }
            return true;
        }
        const QString t = k->text();
        const bool escribe = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() != 0x7F;
        });
        if (!escribe) return TerminarConTecla();  // Intro, tabulador, flechas...: lo tecleado vale ya
        if (t.size() != 1 || !(esCifra(t[0]) || esSeparador(t[0]))) return true;  // nada que hacer con letras
        if (tecleado_.isEmpty()) inicio_ = caja_->dateTime();
        QString nuevo = tecleado_ + t;
        // Tras un rechazo, la tecla que ya no cabe en lo tecleado empieza otro valor.
        if (!motivo_.isEmpty() && !Partes(nuevo).valido) nuevo = t;
        if (!Partes(nuevo).valido) return true;  // la tecla no cabe: se ignora
        tecleado_ = nuevo;
        motivo_.clear();
        Reproducir();
        return true;
    }

    // La tecla que termina lo tecleado no llega a la caja si no se toma: ni sale de ella ni la cambia.
    bool TerminarConTecla() {
        if (Terminar() != Tecleo::Rechazado) return false;
        Avisar();
        return true;
    }

    void AlCambiarFoco(QWidget* antes, QWidget* ahora) {
        if (motivo_.isEmpty() || avisando_ || !ahora || !Dentro(antes) || Dentro(ahora)) return;
        // Un cuadro, un menú u otra ventana no son dejar la caja.
        if (!MismaVentana(ahora, caja_)) return;
        if (Cambiada()) {
            Olvidar();
            return;
        }
        const bool raton = razonSalida_ == Qt::MouseFocusReason;
        Avisar();
        if (raton) new ComerPulsacion(this);
    }

    bool Dentro(const QWidget* w) const { return w && (w == caja_ || caja_->isAncestorOf(w)); }

    // La caja reescribe su valor al recibir o perder el foco y al mostrarse: lo pendiente sigue a la vista.
    bool Conservar(QObject* objeto, QEvent* evento) {
        if (objeto != caja_ || tecleado_.isEmpty() || Cambiada()) return false;
        const QString texto = mostrado_;
        const int cursor = linea_->cursorPosition();
        static_cast<QObject*>(caja_)->event(evento);
        Poner(texto, cursor);
        return true;
    }

    // El programa puso otro valor (o lo reescribió) desde que se empezó a teclear.
    bool Cambiada() const { return caja_->dateTime() != inicio_ || linea_->text() != mostrado_; }

    void Olvidar() {
        tecleado_.clear();
        motivo_.clear();
        linea_->blockSignals(false);
    }

    Partido Partes(const QString& texto) const { return esFecha_ ? Partir(texto, kFecha) : Partir(texto, kHora); }

    // Una caja que puede quedar vacía muestra su texto especial en el mínimo.
    bool Vacia(const QDateTime& v) const {
        return !caja_->specialValueText().isEmpty() && v == caja_->minimumDateTime();
    }

    // El valor de lo tecleado, o uno no válido con motivo_ dicho.
    QDateTime Leer(QString* vista) {
        const QDateTime base = Vacia(inicio_) ? QDateTime() : inicio_;
        QDateTime v;
        if (esFecha_) {
            const LecturaFecha l = LeerFecha(tecleado_, base.date(), QDate::currentDate().year());
            *vista = l.vista;
            motivo_ = l.motivo;
            if (l.fecha.isValid()) v = QDateTime(l.fecha, inicio_.time());
        } else {
            const LecturaHora l = LeerHora(tecleado_, base.time());
            *vista = l.vista;
            motivo_ = l.motivo;
            if (l.hora.isValid()) v = QDateTime(inicio_.date(), l.hora);
        }
        if (!v.isValid()) return {};
        if (v < caja_->minimumDateTime() || v > caja_->maximumDateTime() || Vacia(v)) {
            QDateTime desde = caja_->minimumDateTime();
            if (!caja_->specialValueText().isEmpty()) desde = esFecha_ ? desde.addDays(1) : desde.addSecs(60);
            const QString formato = caja_->displayFormat();
            motivo_ = (esFecha_ ? QStringLiteral("La fecha %1 no se admite aquí: va del %2 al %3.")
                                : QStringLiteral("La hora %1 no se admite aquí: va de las %2 a las %3."))
                          .arg(*vista, desde.toString(formato), caja_->maximumDateTime().toString(formato));
            return {};
        }
        return v;
    }

    // La parte de la caja en la que sigue lo tecleado (el tabulador sale de la caja desde la última).
    int SeccionSiguiente() const {
        const Partido p = Partes(tecleado_);
        const int siguiente = static_cast<int>(p.partes.size()) - (p.ultimaCerrada ? 0 : 1);
        return std::clamp(siguiente, 0, caja_->sectionCount() - 1);
    }

    // La caja enseña lo que se lleva tecleado desde su primera parte, con las partes cerradas ya
    // llenas ("5/" como "05"), y lo que falta, del valor de antes (o de hoy, si estaba vacía).
    void Reproducir() {
        const Partido p = Partes(tecleado_);
        const QDateTime base = Vacia(inicio_) ? QDateTime(QDate::currentDate(), QTime(0, 0)) : inicio_;
        const QString plantilla = base.toString(caja_->displayFormat());
        QString texto;
        int cursor = 0;
        int parte = 0;
        for (int i = 0; i < plantilla.size();) {
            if (!esCifra(plantilla[i])) {
                texto += plantilla[i++];
                continue;
            }
            int fin = i;
            while (fin < plantilla.size() && esCifra(plantilla[fin])) ++fin;
            if (parte < p.partes.size()) {
                const bool cerrada = parte + 1 < p.partes.size() || p.ultimaCerrada;
                QString s = p.partes[parte];
                if (cerrada)
                    s = esFecha_ && parte == 2 ? TextoAnio(s, QDate::currentDate().year()) : DosCifras(s);
                texto += s;
                cursor = static_cast<int>(texto.size()) + (cerrada && fin < plantilla.size() ? 1 : 0);
            } else {
                texto += plantilla.mid(i, fin - i);
            }
            ++parte;
            i = fin;
        }
        Poner(texto, cursor);
    }

    // Escribe en la caja sin que ella lo interprete: su validación recortaría un 31 de abril a 30
    // y lo tomaría como valor. Mientras haya algo tecleado la caja no ve los cambios de su texto.
    void Poner(const QString& texto, int cursor) {
        linea_->blockSignals(true);
        const QValidator* validador = linea_->validator();
        linea_->setValidator(nullptr);
        linea_->setText(texto);
        linea_->setValidator(validador);
        linea_->setCursorPosition(cursor);
        mostrado_ = linea_->text();
    }

    QDateTimeEdit* caja_;
    QLineEdit* linea_;
    bool esFecha_;
    QString tecleado_;
    QString motivo_;       // no vacío: lo tecleado no da un valor
    QDateTime inicio_;     // el valor antes de teclear
    QString mostrado_;     // lo que la caja enseña de lo tecleado
    Qt::FocusReason razonSalida_ = Qt::OtherFocusReason;
    bool avisando_ = false;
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
    return LeerFecha(texto, base, anioActual).fecha;
}

QString MotivoFechaTecleada(const QString& texto, const QDate& base, int anioActual) {
    return LeerFecha(texto, base, anioActual).motivo;
}

QTime LeerHoraTecleada(const QString& texto, const QTime& base) { return LeerHora(texto, base).hora; }

QString MotivoHoraTecleada(const QString& texto, const QTime& base) { return LeerHora(texto, base).motivo; }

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

Tecleo TerminarTecleo(QWidget* foco) {
    for (QWidget* w = foco; w; w = w->parentWidget())
        if (auto* caja = qobject_cast<QDateTimeEdit*>(w)) {
            auto* t = caja->findChild<TecleoCaja*>(QLatin1String(TecleoCaja::kNombre), Qt::FindDirectChildrenOnly);
            return t ? t->Terminar() : Tecleo::Nada;
        }
    return Tecleo::Nada;
}

bool AvisarTecleoRechazado(QWidget* ventana) {
    if (!ventana) return false;
    const QWidget* foco = QApplication::focusWidget();
    QList<TecleoCaja*> cajas;
    for (QDateTimeEdit* caja : ventana->findChildren<QDateTimeEdit*>()) {
        auto* t = caja->findChild<TecleoCaja*>(QLatin1String(TecleoCaja::kNombre), Qt::FindDirectChildrenOnly);
        if (!t) continue;
        if (foco && (foco == caja || caja->isAncestorOf(foco))) cajas.prepend(t);
        else cajas.append(t);
    }
    for (TecleoCaja* t : cajas)
        if (t->Terminar() == Tecleo::Rechazado) {
            t->Avisar();
            return true;
        }
    return false;
}

}  // namespace plataforma
