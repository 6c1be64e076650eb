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

QString DialogosGrabados::Anotar(bool guardar, const QString& titulo, const QString& carpeta, const QString& filtro,
                                QString* tipoElegido) {
    const QString respuesta = guion_.isEmpty() ? QString() : guion_.takeFirst();
    QString tipo;
    if (tipoElegido) {
        tipo = !tipos_.isEmpty()            ? tipos_.takeFirst()
               : !tipoElegido->isEmpty() ? *tipoElegido
                                         : filtro.section(QStringLiteral(";;"), 0, 0);
        *tipoElegido = tipo;
    }
    peticiones_.append({guardar, titulo, carpeta, filtro, respuesta, tipo});
    return respuesta;
}

QString PedirFicheroGuardar(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro,
                            QString* tipoElegido) {
    if (DialogosGrabados* g = grabadoraActual()) return g->Anotar(true, titulo, carpeta, filtro, tipoElegido);
    QString tipo = tipoElegido ? *tipoElegido : QString();
    const QString ruta = QFileDialog::getSaveFileName(padre, titulo, carpeta, filtro, &tipo);
    if (tipoElegido) *tipoElegido = tipo.isEmpty() ? filtro.section(QStringLiteral(";;"), 0, 0) : tipo;
    return ruta;
}

QString PedirFicheroAbrir(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) {
    if (DialogosGrabados* g = grabadoraActual()) return g->Anotar(false, titulo, carpeta, filtro);
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}

}  // namespace plataforma
