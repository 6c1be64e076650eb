#include "platform/teclado.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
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

// Filtro de teclas para una caja de dígitos.
class FiltroDigitos : public QObject {
public:
    FiltroDigitos(QLineEdit* caja, int longitudMaxima) : QObject(caja), caja_(caja), maximo_(longitudMaxima) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto != caja_ || evento->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString t = k->text();
        if (t.isEmpty()) return false;  // flechas, inicio, fin...
        for (QChar c : t)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;  // retroceso, tabulador...
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return true;
        return maximo_ > 0 && caja_->text().size() - caja_->selectedText().size() + t.size() > maximo_;
    }

private:
    QLineEdit* caja_;
    int maximo_;
};

}  // namespace

FiltroIntroComoTab::FiltroIntroComoTab(QWidget* ventana, Previo antes)
    : QObject(ventana), ventana_(ventana), antes_(std::move(antes)) {}

FiltroIntroComoTab* FiltroIntroComoTab::Instalar(QWidget* ventana, Previo antes) {
    // En la aplicación: así alcanza también a los controles que la ventana cree más tarde.
    auto* filtro = new FiltroIntroComoTab(ventana, std::move(antes));
    QCoreApplication::instance()->installEventFilter(filtro);
    return filtro;
}

bool FiltroIntroComoTab::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (!esIntro(k)) return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != ventana_) return false;
    if (antes_ && antes_(w)) return true;
    if (auto* boton = qobject_cast<QPushButton*>(w)) {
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

void HacerSoloDigitos(QLineEdit* caja, int longitudMaxima) {
    // Una sola vez por caja: volver a pedirlo no debe duplicar el filtro.
    if (caja->property("soloDigitos").toBool()) return;
    caja->setProperty("soloDigitos", true);
    // La longitud se cuida aquí y no con setMaxLength: un texto pegado se recortaría antes de
    // quitarle lo que no son dígitos.
    caja->installEventFilter(new FiltroDigitos(caja, longitudMaxima));
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja, longitudMaxima](const QString& texto) {
        QString limpio = SoloDigitos(texto);
        if (longitudMaxima > 0) limpio.truncate(longitudMaxima);
        if (limpio == texto) return;
        const int cursor = static_cast<int>(SoloDigitos(texto.left(caja->cursorPosition())).size());
        caja->setText(limpio);
        caja->setCursorPosition(qMin(cursor, static_cast<int>(limpio.size())));
    });
}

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
