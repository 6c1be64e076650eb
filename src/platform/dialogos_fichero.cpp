#include "platform/dialogos_fichero.h"

#include <QFileDialog>

namespace plataforma {

namespace {
DialogosGrabados*& grabadoraActual() {
    static DialogosGrabados* actual = nullptr;
    return actual;
}
}  // namespace

DialogosGrabados::DialogosGrabados() : anterior_(grabadoraActual()) { grabadoraActual() = this; }

DialogosGrabados::~DialogosGrabados() { grabadoraActual() = anterior_; }

QString DialogosGrabados::Anotar(bool guardar, const QString& titulo, const QString& carpeta, const QString& filtro) {
    const QString respuesta = guion_.isEmpty() ? QString() : guion_.takeFirst();
    peticiones_.append({guardar, titulo, carpeta, filtro, respuesta});
    return respuesta;
}

QString PedirFicheroGuardar(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) {
    if (DialogosGrabados* g = grabadoraActual()) return g->Anotar(true, titulo, carpeta, filtro);
    return QFileDialog::getSaveFileName(padre, titulo, carpeta, filtro);
}

QString PedirFicheroAbrir(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) {
    if (DialogosGrabados* g = grabadoraActual()) return g->Anotar(false, titulo, carpeta, filtro);
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}

}  // namespace plataforma
