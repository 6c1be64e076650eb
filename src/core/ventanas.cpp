#include "core/ventanas.h"

#include <QMdiSubWindow>
#include <QSet>

#include <algorithm>
#include <utility>

QHash<QString, QPointer<QWidget>>& RegistroVentanas::ventanas() {
    static QHash<QString, QPointer<QWidget>> v;
    return v;
}

void RegistroVentanas::Anotar(const QString& nombre, QWidget* ventana) {
    ventana->setObjectName(nombre);
    ventanas().insert(nombre, ventana);
}

QWidget* RegistroVentanas::PorNombre(const QString& nombre) {
    auto it = ventanas().find(nombre);
    if (it == ventanas().end()) return nullptr;
    if (it->isNull()) {
        ventanas().erase(it);
        return nullptr;
    }
    return it->data();
}

bool RegistroVentanas::Cerrar(const QString& nombre) {
    QPointer<QWidget> ventana = PorNombre(nombre);
    if (!ventana) return true;
    QPointer<QMdiSubWindow> marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
    const bool cerrada = marco ? marco->close() : ventana->close();
    if (!cerrada) return false;
    // Descargar: la ventana deja de existir aunque no pidiera borrarse al cerrar. Se borra
    // diferida porque quien la cierra puede ser uno de sus propios manejadores.
    if (marco) marco->deleteLater();
    else if (ventana) ventana->deleteLater();
    ventanas().remove(nombre);
    return true;
}

void RegistroVentanas::CerrarTodas() {
    // Cada ventana antes que las que la contienen (las hijas antes que el marco): el marco, al
    // cerrarse, cierra la base y sus hijas, y su borrado diferido correría en cualquier cesión de
    // paso del cierre de una hija, llevándose la zona MDI en la que esa hija aún se está cerrando.
    QList<std::pair<int, QString>> orden;
    for (auto it = ventanas().cbegin(); it != ventanas().cend(); ++it) {
        if (it->isNull()) continue;
        int profundidad = 0;
        for (const QObject* o = it->data(); o->parent(); o = o->parent()) ++profundidad;
        orden.append({-profundidad, it.key()});
    }
    std::sort(orden.begin(), orden.end());
    for (const auto& [profundidad, nombre] : orden) Cerrar(nombre);
    ventanas().clear();
}

bool ActivarVentana(QWidget* ventana) {
    auto* activable = dynamic_cast<VentanaActivable*>(ventana);
    if (!activable) return false;
    static QSet<const QWidget*> enCurso;
    if (enCurso.contains(ventana)) return false;
    enCurso.insert(ventana);
    activable->Form_Activate();
    enCurso.remove(ventana);  // solo la dirección: la ventana puede haberse borrado ya
    return true;
}
