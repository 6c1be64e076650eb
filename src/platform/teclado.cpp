#include "platform/teclado.h"

#include "platform/mensajes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <dlfcn.h>

namespace plataforma {

namespace {

bool esIntro(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool esLetra(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool esProhibido(QChar c) { return c == QLatin1Char(';') || c == QLatin1Char('|'); }
// Saltos de línea, tabuladores y demás caracteres de control: en un valor guardado partirían las
// líneas y los campos de los ficheros de intercambio y de consulta.
bool esControl(char32_t c) {
    const QChar::Category k = QChar::category(c);
    return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
}
// Los de formato (U+200B, U+FEFF, U+200E...) no se ven: guardados, nadie sabría que están.
bool esInvisible(char32_t c) { return QChar::category(c) == QChar::Other_Format; }
// Los filtros de texto libre, que sin embargo no dejan entrar un carácter de control.
bool esDeTexto(FiltroTeclas f) {
    return f == FiltroTeclas::Prohibidos || f == FiltroTeclas::Mayusculas || f == FiltroTeclas::Cualquiera;
}

// Un texto libre sin lo que no puede guardar (control, invisibles y, con prohibidos, ";" y "|").
// Donde había uno o más de control entre dos palabras (un salto de línea, un tabulador) queda un
// espacio, para que no se peguen; a los extremos, nada. Lo demás se va sin dejar hueco: lo
// invisible no se veía. quitados/soloControl: si se quitó algo y si todo era de control o invisible.
QString LimpiarTextoLibre(const QString& texto, bool prohibidos, bool* quitados = nullptr, bool* soloControl = nullptr) {
    QString limpio;
    limpio.reserve(texto.size());
    bool hueco = false, algo = false, otro = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i].unicode();
        const bool par = texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
        if (par) c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
        const bool prohibido = prohibidos && c < 0x10000 && esProhibido(QChar(char16_t(c)));
        if (esInvisible(c) || esControl(c) || prohibido) {
            algo = true;
            otro = otro || prohibido;
            hueco = hueco || esControl(c);
        } else {
            if (hueco && !limpio.isEmpty() && !limpio.back().isSpace() && !QChar::isSpace(c))
                limpio.append(QLatin1Char(' '));
            hueco = false;
            limpio.append(texto[i]);
            if (par) limpio.append(texto[i + 1]);
        }
        if (par) ++i;
    }
    if (quitados) *quitados = algo;
    if (soloControl) *soloControl = algo && !otro;
    return limpio;
}

// Los filtros que solo dejan pasar unos caracteres (dígitos, letras, coma decimal).
QString LimpiarSoloAdmitidos(FiltroTeclas filtro, const QString& texto) {
    QString limpio;
    limpio.reserve(texto.size());
    switch (filtro) {
    case FiltroTeclas::Digitos:
        return SoloDigitos(texto);
    case FiltroTeclas::LetrasYDigitos:
        for (QChar c : texto)
            if (esDigito(c) || esLetra(c)) limpio.append(c);
        return limpio;
    case FiltroTeclas::ComaDecimal: {
        bool hayComa = false;
        for (QChar c : texto) {
            if (esDigito(c)) {
                limpio.append(c);
            } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !hayComa) {
                limpio.append(QLatin1Char(','));
                hayComa = true;
            }
        }
        return limpio;
    }
    default:
        break;
    }
    return texto;
}

// Lo que queda de un texto con ese filtro. quitado: se perdió algún carácter; soloControl: todos
// los perdidos eran de control o invisibles (los filtros de texto libre).
QString Limpiar(FiltroTeclas filtro, const QString& texto, bool* quitado = nullptr, bool* soloControl = nullptr) {
    if (esDeTexto(filtro)) {
        const QString limpio = LimpiarTextoLibre(texto, filtro == FiltroTeclas::Prohibidos, quitado, soloControl);
        return filtro == FiltroTeclas::Mayusculas ? limpio.toUpper() : limpio;
    }
    const QString limpio = LimpiarSoloAdmitidos(filtro, texto);
    if (quitado) *quitado = limpio.size() < texto.size();
    if (soloControl) *soloControl = false;
    return limpio;
}

// Qué hacer con el texto de una tecla pulsada.
enum class Decision { Pasa, Rechaza, Sustituye };

Decision decidir(FiltroTeclas filtro, const QString& restante, const QString& tecla, QString* sustituto) {
    switch (filtro) {
    case FiltroTeclas::Digitos:
        return std::all_of(tecla.begin(), tecla.end(), esDigito) ? Decision::Pasa : Decision::Rechaza;
    case FiltroTeclas::LetrasYDigitos:
        return std::all_of(tecla.begin(), tecla.end(), [](QChar c) { return esDigito(c) || esLetra(c); })
                   ? Decision::Pasa
                   : Decision::Rechaza;
    case FiltroTeclas::ComaDecimal: {
        bool hayComa = restante.contains(QLatin1Char(','));
        QString limpio;
        for (QChar c : tecla) {
            if (esDigito(c)) {
                limpio.append(c);
            } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !hayComa) {
                limpio.append(QLatin1Char(','));
                hayComa = true;
            } else {
                return Decision::Rechaza;
            }
        }
        if (limpio == tecla) return Decision::Pasa;
        *sustituto = limpio;
        return Decision::Sustituye;
    }
    case FiltroTeclas::Prohibidos:
        return std::any_of(tecla.begin(), tecla.end(), esProhibido) ? Decision::Rechaza : Decision::Pasa;
    case FiltroTeclas::Mayusculas:
        if (tecla == tecla.toUpper()) return Decision::Pasa;
        *sustituto = tecla.toUpper();
        return Decision::Sustituye;
    case FiltroTeclas::Cualquiera:
        return Decision::Pasa;
    }
    return Decision::Pasa;
}

// Filtro de una caja: teclas al pulsarlas y texto pegado al editarlo.
class FiltroCaja : public QObject {
public:
    FiltroCaja(QWidget* caja) : QObject(caja), caja_(caja) {
        setObjectName(QStringLiteral("filtroTeclas"));
        if (auto* linea = qobject_cast<QLineEdit*>(caja)) {
            connect(linea, &QLineEdit::textEdited, this, [this, linea](const QString& t) { LimpiarLinea(linea, t); });
        } else if (auto* plano = qobject_cast<QPlainTextEdit*>(caja)) {
            connect(plano, &QPlainTextEdit::textChanged, this, [this] { LimpiarVarias(); });
        } else if (auto* rico = qobject_cast<QTextEdit*>(caja)) {
            connect(rico, &QTextEdit::textChanged, this, [this] { LimpiarVarias(); });
        }
    }

    FiltroTeclas filtro = FiltroTeclas::Digitos;
    QString aviso;
    int maximo = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto != caja_ || evento->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString t = k->text();
        if (t.isEmpty()) return false;  // flechas, inicio, fin...
        for (QChar c : t)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;  // retroceso, Intro, tabulador...
        const QString restante = TextoSinSeleccion();
        QString sustituto;
        const Decision d = decidir(filtro, restante, t, &sustituto);
        if (d == Decision::Rechaza) {
            Avisar();
            return true;
        }
        const QString entra = d == Decision::Sustituye ? sustituto : t;
        if (maximo > 0 && restante.size() + entra.size() > maximo) return true;  // llena: sin aviso
        if (d == Decision::Pasa) return false;
        Insertar(entra);
        return true;
    }

private:
    QString TextoSinSeleccion() const {
        if (auto* linea = qobject_cast<QLineEdit*>(caja_)) {
            QString t = linea->text();
            if (linea->hasSelectedText()) t.remove(linea->selectionStart(), linea->selectedText().size());
            return t;
        }
        QTextCursor cursor;
        if (auto* plano = qobject_cast<QPlainTextEdit*>(caja_)) cursor = plano->textCursor();
        else if (auto* rico = qobject_cast<QTextEdit*>(caja_)) cursor = rico->textCursor();
        QString t = TextoVarias();
        if (cursor.hasSelection()) t.remove(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
        return t;
    }

    QString TextoVarias() const {
        if (auto* plano = qobject_cast<QPlainTextEdit*>(caja_)) return plano->toPlainText();
        if (auto* rico = qobject_cast<QTextEdit*>(caja_)) return rico->toPlainText();
        return QString();
    }

    void Insertar(const QString& texto) {
        if (auto* linea = qobject_cast<QLineEdit*>(caja_)) linea->insert(texto);
        else if (auto* plano = qobject_cast<QPlainTextEdit*>(caja_)) plano->insertPlainText(texto);
        else if (auto* rico = qobject_cast<QTextEdit*>(caja_)) rico->insertPlainText(texto);
    }

    // soloControl: lo quitado eran caracteres de control, que el aviso de la caja no nombra.
    void Avisar(bool soloControl = false) {
        if (aviso.isEmpty()) return;
        MostrarMensaje(soloControl && esDeTexto(filtro) ? QString::fromUtf8(kAvisoControl) : aviso, Botones::Aceptar,
                       Icono::Ninguno);
    }

    // Lo que queda del texto: limpio y cortado; quitado: se perdió algún carácter no admitido;
    // soloControl: todos los perdidos eran de control.
    QString Limpio(const QString& texto, bool* quitado, bool* soloControl) const {
        QString limpio = Limpiar(filtro, texto, quitado, soloControl);
        if (maximo > 0 && limpio.size() > maximo) {
            limpio.truncate(maximo);
            // El tope no parte un carácter de dos unidades: su mitad no se puede guardar.
            if (limpio.back().isHighSurrogate()) limpio.chop(1);
        }
        return limpio;
    }

    // Dónde queda en el texto limpio la posición del cursor en el texto. En el texto libre, tras el
    // espacio que sustituye lo quitado justo antes (lo que sigue al cursor se limpia igual solo).
    int PosicionLimpia(const QString& texto, int posicion, const QString& limpio) const {
        const qsizetype enLimpio = esDeTexto(filtro) ? limpio.size() - LimpiarTexto(filtro, texto.mid(posicion)).size()
                                                     : LimpiarTexto(filtro, texto.left(posicion)).size();
        return static_cast<int>(qBound(qsizetype(0), enLimpio, limpio.size()));
    }

    void LimpiarLinea(QLineEdit* linea, const QString& texto) {
        bool quitado = false, soloControl = false;
        const QString limpio = Limpio(texto, &quitado, &soloControl);
        if (limpio == texto) return;
        const int cursor = PosicionLimpia(texto, linea->cursorPosition(), limpio);
        linea->setText(limpio);
        linea->setCursorPosition(qMin(cursor, static_cast<int>(limpio.size())));
        if (quitado) Avisar(soloControl);
    }

    void LimpiarVarias() {
        // Solo lo que escribe o pega el usuario: el texto que pone el programa se muestra tal cual.
        if (limpiando_ || !caja_->hasFocus()) return;
        const QString texto = TextoVarias();
        bool quitado = false, soloControl = false;
        const QString limpio = Limpio(texto, &quitado, &soloControl);
        if (limpio == texto) return;
        limpiando_ = true;
        QTextCursor cursor;
        if (auto* plano = qobject_cast<QPlainTextEdit*>(caja_)) cursor = plano->textCursor();
        else if (auto* rico = qobject_cast<QTextEdit*>(caja_)) cursor = rico->textCursor();
        const int posicion = PosicionLimpia(texto, cursor.position(), limpio);
        cursor.select(QTextCursor::Document);
        cursor.insertText(limpio);
        cursor.setPosition(qMin(posicion, static_cast<int>(limpio.size())));
        if (auto* plano = qobject_cast<QPlainTextEdit*>(caja_)) plano->setTextCursor(cursor);
        else if (auto* rico = qobject_cast<QTextEdit*>(caja_)) rico->setTextCursor(cursor);
        limpiando_ = false;
        if (quitado) Avisar(soloControl);
    }

    QWidget* caja_;
    bool limpiando_ = false;
};

bool dentroDe(const QWidget* ventana, const QWidget* w) { return w && (w == ventana || ventana->isAncestorOf(w)); }

// La ventana a la que pertenece un control: la hija del marco MDI o la ventana de primer nivel.
const QWidget* ventanaDe(const QWidget* w) {
    while (w && !w->isWindow() && !qobject_cast<const QMdiSubWindow*>(w->parentWidget())) w = w->parentWidget();
    return w;
}

constexpr const char* kDescarta = "descartaValores";

// Regla al dejar un control. Se mira el cambio de foco de la aplicación y no los eventos del
// control: en un control compuesto (un selector de fecha) el foco lo tienen sus piezas.
class ReglaSalida : public QObject {
public:
    ReglaSalida(QWidget* control, std::function<void()> regla)
        : QObject(control), control_(control), regla(std::move(regla)) {
        setObjectName(QStringLiteral("reglaSalida"));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
            const bool estaba = dentroDe(control_, antes), esta = dentroDe(control_, ahora);
            if (esta && !estaba) pendiente = true;
            // Un cuadro de mensaje, un menú u otra ventana no son dejar el control: solo lo es
            // pasar a otro control de la misma ventana.
            // Tampoco pasar a un botón que tira los valores (Cancelar): no comprueba nada.
            if (estaba && !esta && ahora && ventanaDe(ahora) == ventanaDe(control_) &&
                !ahora->property(kDescarta).toBool())
                Correr();
        });
        // Un cambio que hace el programa sin pasar por el foco también la deja pendiente.
        if (auto* linea = qobject_cast<QLineEdit*>(control))
            connect(linea, &QLineEdit::textChanged, this, [this] {
                if (!corriendo_) pendiente = true;  // lo que cambia la propia regla no cuenta
            });
    }

    bool Correr() {
        if (!pendiente || corriendo_) return false;
        pendiente = false;
        corriendo_ = true;
        QPointer<ReglaSalida> vivo(this);
        if (regla) regla();
        if (vivo) corriendo_ = false;
        return true;
    }

    std::function<void()> regla;
    bool pendiente = false;

private:
    QWidget* control_;
    bool corriendo_ = false;
};


}  // namespace

FiltroIntroComoTab::FiltroIntroComoTab(QWidget* ventana, Previo antes, IntroEnBoton enBoton)
    : QObject(ventana), ventana_(ventana), antes_(std::move(antes)), enBoton_(enBoton) {}

FiltroIntroComoTab* FiltroIntroComoTab::Instalar(QWidget* ventana, Previo antes, IntroEnBoton enBoton) {
    // En la aplicación: así alcanza también a los controles que la ventana cree más tarde.
    auto* filtro = new FiltroIntroComoTab(ventana, std::move(antes), enBoton);
    QCoreApplication::instance()->installEventFilter(filtro);
    return filtro;
}

bool FiltroIntroComoTab::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (!esIntro(k)) return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    // Por parentesco y no por window(): una ventana hija de un marco MDI no es ventana propia.
    if (!dentroDe(ventana_, w)) return false;
    if (antes_ && antes_(w)) return true;
    if (auto* boton = qobject_cast<QPushButton*>(w); boton && enBoton_ == IntroEnBoton::Pulsa) {
        if (boton->isEnabled()) boton->click();
        return true;
    }
    // Un tabulador de verdad: los mismos pasos de salida del control que con la tecla.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
    return true;
}

QString SoloDigitos(const QString& texto) {
    QString limpio;
    limpio.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) limpio.append(c);
    return limpio;
}

QString LimpiarTexto(FiltroTeclas filtro, const QString& texto) { return Limpiar(filtro, texto); }

void FiltrarTeclas(QWidget* caja, FiltroTeclas filtro, const QString& aviso, int longitudMaxima) {
    // Una longitud ya puesta en la caja pasa al filtro: si no, lo pegado se cortaría antes de limpiarlo.
    if (auto* linea = qobject_cast<QLineEdit*>(caja); linea && longitudMaxima <= 0 && linea->maxLength() < 32767)
        longitudMaxima = linea->maxLength();
    auto* f = caja->findChild<FiltroCaja*>(QStringLiteral("filtroTeclas"), Qt::FindDirectChildrenOnly);
    if (!f) {
        f = new FiltroCaja(caja);
        caja->installEventFilter(f);
    }
    f->filtro = filtro;
    f->aviso = aviso;
    f->maximo = longitudMaxima;
    // La longitud la cuida el filtro: la caja recortaría lo pegado antes de limpiarlo.
    if (longitudMaxima > 0)
        if (auto* linea = qobject_cast<QLineEdit*>(caja)) linea->setMaxLength(32767);
}

void PonerLongitudMaxima(QWidget* caja, int longitudMaxima) {
    auto* f = caja->findChild<FiltroCaja*>(QStringLiteral("filtroTeclas"), Qt::FindDirectChildrenOnly);
    auto* linea = qobject_cast<QLineEdit*>(caja);
    if (f) {
        f->maximo = qMax(longitudMaxima, 0);
        if (linea) linea->setMaxLength(32767);
    } else if (linea) {
        linea->setMaxLength(longitudMaxima > 0 ? longitudMaxima : 32767);
    } else if (longitudMaxima > 0) {
        FiltrarTeclas(caja, FiltroTeclas::Cualquiera, QString(), longitudMaxima);
    }
}

int LongitudMaxima(const QWidget* caja) {
    const auto* f = caja->findChild<FiltroCaja*>(QStringLiteral("filtroTeclas"), Qt::FindDirectChildrenOnly);
    if (f && f->maximo > 0) return f->maximo;
    const auto* linea = qobject_cast<const QLineEdit*>(caja);
    return linea ? linea->maxLength() : 0;
}

void HacerSoloDigitos(QLineEdit* caja, int longitudMaxima, const QString& aviso) {
    caja->setProperty("soloDigitos", true);
    FiltrarTeclas(caja, FiltroTeclas::Digitos, aviso, longitudMaxima);
}

TeclasFuncion::TeclasFuncion(QWidget* ventana) : QObject(ventana), ventana_(ventana) {
    setObjectName(QStringLiteral("teclasFuncion"));
}

TeclasFuncion* TeclasFuncion::Instalar(QWidget* ventana) {
    if (auto* hay = ventana->findChild<TeclasFuncion*>(QStringLiteral("teclasFuncion"), Qt::FindDirectChildrenOnly))
        return hay;
    auto* teclas = new TeclasFuncion(ventana);
    // En la aplicación: la ventana ve la tecla antes que el control que tiene el foco.
    QCoreApplication::instance()->installEventFilter(teclas);
    return teclas;
}

void TeclasFuncion::Asignar(int tecla, QAbstractButton* boton) { destinos_.insert(tecla, {boton, {}}); }

void TeclasFuncion::Siempre(int tecla, std::function<void()> accion) {
    destinos_.insert(tecla, {nullptr, std::move(accion)});
}

QAbstractButton* TeclasFuncion::BotonDeAcceso(const QKeyEvent* tecla) const {
    if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return nullptr;
    if (tecla->key() < Qt::Key_A || tecla->key() > Qt::Key_Z) return nullptr;
    QAbstractButton* hallado = nullptr;
    for (QAbstractButton* b : ventana_->findChildren<QAbstractButton*>()) {
        if (!b->isEnabled() || !b->isVisibleTo(ventana_)) continue;
        const QKeySequence acceso = QKeySequence::mnemonic(b->text());
        if (acceso.isEmpty() || acceso[0].key() != Qt::Key(tecla->key())) continue;
        if (hallado) return nullptr;
        hallado = b;
    }
    return hallado;
}

bool TeclasFuncion::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->modifiers() & Qt::AltModifier) {
        if (!dentroDe(ventana_, qobject_cast<QWidget*>(objeto))) return false;
        QAbstractButton* boton = BotonDeAcceso(k);
        if (!boton) return false;
        // Que el atajo del menú del marco no se la quede: la pulsación llega a la ventana.
        if (tipo == QEvent::ShortcutOverride) {
            evento->accept();
            return true;
        }
        boton->click();
        return true;
    }
    if (k->key() < Qt::Key_F1 || k->key() > Qt::Key_F12) return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)) return false;
    if (!dentroDe(ventana_, qobject_cast<QWidget*>(objeto))) return false;
    auto it = destinos_.constFind(k->key());
    if (it == destinos_.constEnd()) return false;
    if (tipo == QEvent::ShortcutOverride) {
        // Que ningún atajo se la quede: la tecla llega como pulsación a esta ventana.
        evento->accept();
        return true;
    }
    const Destino destino = *it;  // la acción puede cambiar las asignaciones
    if (destino.accion) destino.accion();
    else if (destino.boton && destino.boton->isEnabled()) destino.boton->click();
    return true;
}

GuardaFoco::GuardaFoco(QWidget* ventana, std::initializer_list<QWidget*> candidatos) : ventana_(ventana) {
    for (QWidget* c : candidatos) candidatos_ << c;
    dentro_ = Dentro();
}

GuardaFoco::~GuardaFoco() {
    // Una ventana que se cerró (o se ocultó) no recupera el foco.
    if (!ventana_ || !ventana_->isVisible() || !dentro_ || Dentro()) return;
    // Un cuadro de mensaje se llevó el foco: al volver la activación, la ventana lo da al último
    // control que lo pidió (el que nombra un rechazo). Solo si ese ya no sirve, a un candidato.
    QWidget* propio = ventana_->focusWidget();
    if (propio && ventana_->isAncestorOf(propio) && propio->isEnabled() && propio->isVisibleTo(ventana_) &&
        propio->focusPolicy() != Qt::NoFocus) {
        propio->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (const QPointer<QWidget>& c : candidatos_)
        if (c && c->isEnabled() && c->isVisibleTo(ventana_)) {
            c->setFocus(Qt::OtherFocusReason);
            return;
        }
}

bool GuardaFoco::Dentro() const {
    QWidget* foco = QApplication::focusWidget();
    return foco && ventana_ && (foco == ventana_ || ventana_->isAncestorOf(foco));
}

void AlSalir(QWidget* control, std::function<void()> regla) {
    auto* r = control->findChild<ReglaSalida*>(QStringLiteral("reglaSalida"), Qt::FindDirectChildrenOnly);
    if (r) {
        r->regla = std::move(regla);
        return;
    }
    r = new ReglaSalida(control, std::move(regla));
    r->pendiente = dentroDe(control, QApplication::focusWidget());
}

Salida AplicarReglaSalida(QWidget* ventana) {
    if (!ventana) return Salida::Nada;
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !dentroDe(ventana, foco)) return Salida::Nada;
    // El control con foco puede ser parte de otro que lleva la regla (el editor de un selector).
    for (QWidget* w = foco; w && w != ventana->parentWidget(); w = w->parentWidget()) {
        if (auto* r = w->findChild<ReglaSalida*>(QStringLiteral("reglaSalida"), Qt::FindDirectChildrenOnly))
            return r->Correr() ? Salida::Corrio : Salida::Nada;
        if (w == ventana) break;
    }
    return Salida::Nada;
}

void DescartaValores(QAbstractButton* boton) { boton->setProperty(kDescarta, true); }

bool MismaVentana(const QWidget* a, const QWidget* b) { return a && b && ventanaDe(a) == ventanaDe(b); }

bool LeerTeclasBloqueo(bool* mayusculas, bool* numerico) {
    // Solo X11 da el estado de los indicadores; la biblioteca se carga al usarla, así que el
    // programa funciona igual sin ella.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    using AbrirPantalla = void* (*)(const char*);
    using LeerIndicadores = int (*)(void*, unsigned int, unsigned int*);
    static void* biblioteca = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!biblioteca) return false;
    static auto abrir = reinterpret_cast<AbrirPantalla>(dlsym(biblioteca, "XOpenDisplay"));
    static auto leer = reinterpret_cast<LeerIndicadores>(dlsym(biblioteca, "XkbGetIndicatorState"));
    if (!abrir || !leer) return false;
    static void* pantalla = abrir(nullptr);
    if (!pantalla) return false;
    unsigned int estado = 0;
    constexpr unsigned int kTecladoPrincipal = 0x0100;  // XkbUseCoreKbd
    if (leer(pantalla, kTecladoPrincipal, &estado) != 0) return false;
    if (mayusculas) *mayusculas = estado & 0x1;
    if (numerico) *numerico = estado & 0x2;
    return true;
}

}  // namespace plataforma
