#include "platform/ceder_paso.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace plataforma {

namespace {

std::chrono::milliseconds intervalo{50};

bool esEntrada(QEvent::Type tipo) {
    switch (tipo) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Por la cadena de padres (también la de un menú desplegable o una acción) llega a `w`.
bool llegaA(const QObject* o, const QWidget* w) {
    for (; o && w; o = o->parent())
        if (o == w) return true;
    return false;
}

// Sin QApplication (un programa sin ventanas) no hay ventana modal.
QWidget* modalActiva() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeModalWidget() : nullptr;
}

}  // namespace

struct CederPaso::Estado : QObject {
    QPointer<QWidget> marco;           // la ventana que trabaja o su subventana del marco
    QPointer<QWidget> modalAlEmpezar;  // la ventana modal de antes del trabajo (puede ser la propia)
    QElapsedTimer reloj;
    int cesiones = 0;
    bool cediendo = false;
    Estado* anterior = nullptr;

    // Un cuadro abierto durante el trabajo (un aviso) atiende al usuario y se puede cerrar.
    bool enModalNueva(const QObject* o) const {
        QWidget* modal = modalActiva();
        return modal && modal != modalAlEmpezar && llegaA(o, modal);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        // Las ventanas del sistema reparten el evento a sus widgets: se decide allí.
        if (!o->isWidgetType() && !qobject_cast<const QAction*>(o) && e->type() != QEvent::Quit) return false;
        if (e->type() == QEvent::Close || e->type() == QEvent::Quit) {
            if (enModalNueva(o)) return false;
            e->ignore();
            return true;
        }
        if (!esEntrada(e->type()) || enModalNueva(o)) return false;
        if (!llegaA(o, marco)) return true;
        // Escape cerraría el cuadro que trabaja sin pasar por su cierre.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride)
            return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        return false;
    }
};

namespace {
CederPaso::Estado* activo = nullptr;
}

OrdenesApagadas::OrdenesApagadas(std::initializer_list<QWidget*> ordenes) {
    for (QWidget* w : ordenes) Apagar(w);
}

void OrdenesApagadas::Apagar(QWidget* w) {
    if (!w) return;
    // Su estado propio: apagada por su padre, al volver sigue al padre.
    ordenes_.append({QPointer<QWidget>(w), !w->testAttribute(Qt::WA_ForceDisabled)});
    w->setEnabled(false);
}

OrdenesApagadas::~OrdenesApagadas() {
    for (const auto& [w, habilitada] : ordenes_)
        if (w) w->setEnabled(habilitada);
}

CederPaso::CederPaso(QWidget* ventana, std::initializer_list<QWidget*> ordenes)
    : estado_(std::make_unique<Estado>()), ordenes_(ordenes) {
    QWidget* marco = ventana;
    QList<QWidget*> hermanas;
    if (ventana && !ventana->isWindow())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget())) {
            marco = sub;
            // Un clic da el foco antes de que el filtro lo vea, y el cambio de hija del marco
            // (Ctrl+Tab) se hace en su propio filtro: una hermana apagada no se activa por ningún
            // camino, y su activación no corre en medio del trabajo.
            if (QMdiArea* zona = sub->mdiArea())
                for (QMdiSubWindow* hermana : zona->subWindowList())
                    if (hermana != sub) hermanas.append(hermana);
        }
    estado_->marco = marco;
    estado_->modalAlEmpezar = modalActiva();
    estado_->reloj.start();
    estado_->anterior = activo;
    activo = estado_.get();
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(estado_.get());
    for (QWidget* hermana : hermanas) ordenes_.Apagar(hermana);
}

CederPaso::~CederPaso() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(estado_.get());
    // Los trabajos se anidan: el de dentro acaba antes.
    if (activo == estado_.get()) activo = estado_->anterior;
}

int CederPaso::Cesiones() const { return estado_->cesiones; }

void Ceder() {
    if (!activo || activo->cediendo || !QCoreApplication::instance()) return;
    if (activo->reloj.elapsed() < intervalo.count()) return;
    CederPaso::Estado* estado = activo;
    estado->cediendo = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ++estado->cesiones;
    estado->cediendo = false;
    estado->reloj.restart();
}

bool TrabajoEnCurso() { return activo != nullptr; }

std::chrono::milliseconds IntervaloCesion() { return intervalo; }

void PonerIntervaloCesion(std::chrono::milliseconds nuevo) { intervalo = nuevo; }

}  // namespace plataforma
