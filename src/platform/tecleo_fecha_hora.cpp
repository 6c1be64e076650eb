#include "platform/tecleo_fecha_hora.h"

#include "platform/mensajes.h"
#include "platform/teclado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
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

constexpr const char* kNombre = "tecleoEntero";

}  // namespace

QDate LeerFechaTecleada(const QString& texto, const QDate& base, int anioActual) {
    return LeerFecha(texto, base, anioActual).fecha;
}

QString MotivoFechaTecleada(const QString& texto, const QDate& base, int anioActual) {
    return LeerFecha(texto, base, anioActual).motivo;
}

QTime LeerHoraTecleada(const QString& texto, const QTime& base) { return LeerHora(texto, base).hora; }

QString MotivoHoraTecleada(const QString& texto, const QTime& base) { return LeerHora(texto, base).motivo; }

TecleoCaja::TecleoCaja(QDateTimeEdit* caja)
    : QObject(caja), caja_(caja), linea_(caja->findChild<QLineEdit*>()), esFecha_(qobject_cast<QDateEdit*>(caja) != nullptr) {
    setObjectName(QLatin1String(kNombre));
    caja->setAcceptDrops(true);
    // Lo que cambia el texto sin pasar por las teclas (el menú, un método de entrada, cortar,
    // deshacer) se lee igual que lo tecleado.
    connect(linea_, &QLineEdit::textEdited, this, &TecleoCaja::Pegar);
}

TecleoCaja::Tecleo TecleoCaja::Terminar() {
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
    Olvidar();
    caja_->setDateTime(v);
    return Tecleo::Tomado;
}

bool TecleoCaja::Rechaza() {
    if (Terminar() != Tecleo::Rechazado) return false;
    Avisar();
    return true;
}

// Dice por qué no se toma lo tecleado y deja la caja a la vista, con el foco, para corregirlo.
void TecleoCaja::Avisar() {
    if (avisando_) return;
    avisando_ = true;
    QPointer<TecleoCaja> vivo(this);
    MostrarMensaje(motivo_, Botones::Aceptar, Icono::Exclamacion,
                   esFecha_ ? QStringLiteral("Fecha no válida") : QStringLiteral("Hora no válida"));
    if (!vivo) return;
    avisando_ = false;
    for (QWidget* w = caja_; w->parentWidget() && !w->isWindow(); w = w->parentWidget())
        if (auto* pila = qobject_cast<QStackedWidget*>(w->parentWidget())) {
            if (auto* pestanas = qobject_cast<QTabWidget*>(pila->parentWidget())) pestanas->setCurrentWidget(w);
            else pila->setCurrentWidget(w);
        }
    if (caja_->isVisible() && caja_->isEnabled()) caja_->setFocus(Qt::OtherFocusReason);
}

bool TecleoCaja::Tecla(QKeyEvent* k) {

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
    case Qt::Key_Escape:  // tira lo tecleado y sigue su camino (la ventana lo atiende)
        Descartar();
        return false;
    default:
        break;
    }
    if (k->matches(QKeySequence::Paste) || (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier)) {
        Pegar(QGuiApplication::clipboard()->text());
        return true;
    }
    if (!tecleado_.isEmpty() && Cambiada()) Olvidar();
    if (k->key() == Qt::Key_Backspace && !tecleado_.isEmpty()) {
        tecleado_.chop(1);
        motivo_.clear();
        if (tecleado_.isEmpty()) Descartar();
        else Reproducir();
        return true;
    }
    const QString t = k->text();
    const bool escribe = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                         !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) {
                             return c.unicode() >= 0x20 && c.unicode() != 0x7F;
                         });
    // Intro, flechas, atajos...: lo tecleado vale ya; lo que no existe no deja que la tecla actúe.
    if (!escribe) return Rechaza();
    if (t.size() != 1 || !(esCifra(t[0]) || esSeparador(t[0]))) return true;  // nada que hacer con letras
    if (tecleado_.isEmpty()) inicio_ = caja_->dateTime();
    QString nuevo = tecleado_ + t;
    const auto partes = [this](const QString& s) { return esFecha_ ? Partir(s, kFecha) : Partir(s, kHora); };
    // Tras un rechazo, la tecla que ya no cabe en lo tecleado empieza otro valor.
    if (!motivo_.isEmpty() && !partes(nuevo).valido) nuevo = t;
    if (!partes(nuevo).valido) return true;  // la tecla no cabe: se ignora
    tecleado_ = nuevo;
    motivo_.clear();
    Reproducir();
    return true;
}

void TecleoCaja::Pegar(const QString& texto) {
    if (caja_->isReadOnly()) return;
    if (!tecleado_.isEmpty() && Cambiada()) Olvidar();
    if (tecleado_.isEmpty()) inicio_ = caja_->dateTime();
    tecleado_ = texto.trimmed();
    motivo_.clear();
    if (tecleado_.isEmpty()) Descartar();
    else if ((esFecha_ ? Partir(tecleado_, kFecha) : Partir(tecleado_, kHora)).valido) Reproducir();
    else Poner(tecleado_, static_cast<int>(tecleado_.size()));
}

void TecleoCaja::Descartar() {
    if (tecleado_.isEmpty()) return;
    const bool propio = !Cambiada();
    Olvidar();
    if (propio) caja_->setDateTime(inicio_);  // vuelve a enseñar el valor que tiene
}

bool TecleoCaja::Propio(const QString& texto) const {
    if (!tecleado_.isEmpty()) return false;
    if (Vacia(caja_->dateTime())) return texto == caja_->specialValueText();
    return texto == caja_->dateTime().toString(caja_->displayFormat());
}

bool TecleoCaja::Evento(QEvent* e, const std::function<bool()>& base) {
    auto* soltado = static_cast<QDropEvent*>(e);
    switch (e->type()) {
    case QEvent::KeyPress:
        return Tecla(static_cast<QKeyEvent*>(e)) || base();
    case QEvent::ContextMenu:  // lo pegado desde el menú sustituye todo el texto, como Ctrl+V
        linea_->selectAll();
        return base();
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (soltado->mimeData()->hasText()) soltado->acceptProposedAction();
        return true;
    case QEvent::Drop:
        Pegar(soltado->mimeData()->text());
        soltado->acceptProposedAction();
        return true;
    case QEvent::InputMethod:  // lo que escribe un método de entrada, como teclas
        for (QChar c : static_cast<QInputMethodEvent*>(e)->commitString()) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            Tecla(&k);
        }
        return true;
    case QEvent::Hide:
        Terminar();
        [[fallthrough]];
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Show:
        break;
    default:
        return base();
    }
    // La caja reescribe su valor al recibir o perder el foco y al mostrarse: lo pendiente sigue a la vista.
    bool hecho;
    if (tecleado_.isEmpty() || Cambiada()) {
        hecho = base();
    } else {
        const QString texto = mostrado_;
        const int cursor = linea_->cursorPosition();
        hecho = base();
        Poner(texto, cursor);
    }
    if (e->type() != QEvent::FocusOut || tecleado_.isEmpty() || avisando_) return hecho;
    // Solo la deja el usuario: el tabulador o un clic en otro control de la ventana a la vista. Un
    // botón decide con su orden (Grabar pregunta, Cancelar tira); un cuadro, un menú o una orden
    // que tapa la caja o cambia de página no la dejan.
    const Qt::FocusReason razon = static_cast<QFocusEvent*>(e)->reason();
    QWidget* ahora = QApplication::focusWidget();
    const bool deja = (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason ||
                       razon == Qt::MouseFocusReason) &&
                      caja_->isVisible() && ahora && MismaVentana(ahora, caja_) &&
                      !qobject_cast<QAbstractButton*>(ahora);
    if (deja) Rechaza();
    else Terminar();
    return hecho;
}

// El programa puso otro valor (o lo reescribió) desde que se empezó a teclear.
bool TecleoCaja::Cambiada() const { return caja_->dateTime() != inicio_ || linea_->text() != mostrado_; }

void TecleoCaja::Olvidar() {
    tecleado_.clear();
    motivo_.clear();
}

// Una caja que puede quedar vacía muestra su texto especial en el mínimo.
bool TecleoCaja::Vacia(const QDateTime& v) const {
    return !caja_->specialValueText().isEmpty() && v == caja_->minimumDateTime();
}

// El valor de lo tecleado, o uno no válido con motivo_ dicho.
QDateTime TecleoCaja::Leer(QString* vista) {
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

// La caja enseña lo que se lleva tecleado desde su primera parte, con las partes cerradas ya
// llenas ("5/" como "05"), y lo que falta, del valor de antes (o de hoy, si estaba vacía).
void TecleoCaja::Reproducir() {
    const Partido p = esFecha_ ? Partir(tecleado_, kFecha) : Partir(tecleado_, kHora);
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
            if (cerrada) s = esFecha_ && parte == 2 ? TextoAnio(s, QDate::currentDate().year()) : DosCifras(s);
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

// Escribe en la caja sin que ella lo interprete.
void TecleoCaja::Poner(const QString& texto, int cursor) {
    const QSignalBlocker bloqueo(linea_);
    linea_->setText(texto);
    linea_->setCursorPosition(cursor);
    mostrado_ = linea_->text();
}

bool FechasHorasConValor(QWidget* ventana) {
    if (!ventana) return true;
    // Primero la que tiene el foco: es la que el usuario está mirando.
    QList<TecleoCaja*> cajas = ventana->findChildren<TecleoCaja*>(QLatin1String(kNombre));
    const QWidget* foco = QApplication::focusWidget();
    std::stable_partition(cajas.begin(), cajas.end(), [foco](TecleoCaja* t) { return t->parent() == foco; });
    for (TecleoCaja* t : cajas)
        if (t->Rechaza()) return false;
    return true;
}

void DescartarTecleo(QWidget* ventana) {
    for (TecleoCaja* t : ventana->findChildren<TecleoCaja*>(QLatin1String(kNombre))) t->Descartar();
}

}  // namespace plataforma
