#include "platform/dialogos_fichero.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeView>

namespace plataforma {

namespace {
DialogosGrabados*& grabadoraActual() {
    static DialogosGrabados* actual = nullptr;
    return actual;
}

// Columnas de la vista de detalle del cuadro de Qt.
enum ColumnaFicheros { kNombre = 0, kTamano = 1, kTipo = 2, kFecha = 3 };

// Tipos que Qt da en inglés (su traducción no los trae); los de los ficheros vienen ya en español.
QString TipoEspanol(const QString& tipo) {
    static const QHash<QString, QString> tipos{{QStringLiteral("Folder"), QStringLiteral("Carpeta")},
                                               {QStringLiteral("Drive"), QStringLiteral("Unidad")},
                                               {QStringLiteral("Shortcut"), QStringLiteral("Acceso directo")},
                                               {QStringLiteral("Unknown"), QStringLiteral("Desconocido")}};
    return tipos.value(tipo, tipo);
}

// El modelo del cuadro escribe la fecha y el tamaño con el idioma del equipo: aquí, en español.
class ModeloFicheros : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int rol) const override {
        auto* ficheros = qobject_cast<QFileSystemModel*>(sourceModel());
        if (rol != Qt::DisplayRole || !ficheros || !indice.isValid())
            return QIdentityProxyModel::data(indice, rol);
        const QModelIndex origen = mapToSource(indice);
        if (indice.column() == kFecha) {
            const QDateTime fecha = ficheros->lastModified(origen);
            return fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        }
        if (indice.column() == kTamano && !ficheros->isDir(origen))
            return QLocale(QLocale::Spanish, QLocale::Spain).formattedDataSize(ficheros->size(origen));
        if (indice.column() == kTipo) return TipoEspanol(ficheros->type(origen));
        return QIdentityProxyModel::data(indice, rol);
    }
};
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

QString ExtensionDelTipo(const QString& tipo) {
    static const QRegularExpression extension(QStringLiteral("\\*\\.([^ ;)*?]+)"));
    return extension.match(tipo).captured(1);
}

QFileDialog* CrearDialogoFichero(QWidget* padre, bool guardar, const QString& titulo, const QString& carpeta,
                                 const QString& filtro) {
    auto* cuadro = new QFileDialog(padre, titulo, carpeta, filtro);
    cuadro->setOption(QFileDialog::DontUseNativeDialog);
    cuadro->setAcceptMode(guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    cuadro->setFileMode(guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (guardar) {
        // El nombre sin extensión lleva la del tipo elegido antes de que el cuadro mire si ya
        // existe: la pregunta de sobrescribir es por el fichero que se va a escribir.
        cuadro->setDefaultSuffix(ExtensionDelTipo(filtro.section(QStringLiteral(";;"), 0, 0)));
        QObject::connect(cuadro, &QFileDialog::filterSelected, cuadro,
                         [cuadro](const QString& tipo) { cuadro->setDefaultSuffix(ExtensionDelTipo(tipo)); });
    }
    cuadro->setProxyModel(new ModeloFicheros(cuadro));
    // El cuadro da a cada columna un ancho fijo pensado para el inglés ("Type", "mp3Folder"): las
    // demás miden lo que su título y sus textos; el nombre conserva su ancho (el usuario lo cambia)
    // y, si no cabe todo, la vista se desplaza en lugar de cortar.
    if (auto* arbol = cuadro->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* cabecera = arbol->header();
        cabecera->setStretchLastSection(false);
        cabecera->setSectionResizeMode(kNombre, QHeaderView::Interactive);
        for (int c : {kTamano, kTipo, kFecha}) cabecera->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        // Más ancho que el de partida, para que la fecha se vea sin desplazar la vista.
        cuadro->resize(cuadro->sizeHint().width() * 4 / 3, cuadro->sizeHint().height());
    }
    return cuadro;
}

namespace {
QString Pedir(QWidget* padre, bool guardar, const QString& titulo, const QString& carpeta, const QString& filtro,
              QString* tipoElegido = nullptr) {
    // Si la ventana de la que cuelga se cierra mientras tanto, se lleva el cuadro con ella.
    const QPointer<QFileDialog> cuadro(CrearDialogoFichero(padre, guardar, titulo, carpeta, filtro));
    if (tipoElegido && !tipoElegido->isEmpty()) {
        cuadro->selectNameFilter(*tipoElegido);
        if (guardar) cuadro->setDefaultSuffix(ExtensionDelTipo(cuadro->selectedNameFilter()));
    }
    const bool aceptado = cuadro->exec() == QDialog::Accepted;
    if (!cuadro) return QString();
    const QString ruta = aceptado ? cuadro->selectedFiles().value(0) : QString();
    if (tipoElegido) {
        const QString tipo = cuadro->selectedNameFilter();
        *tipoElegido = tipo.isEmpty() ? filtro.section(QStringLiteral(";;"), 0, 0) : tipo;
    }
    delete cuadro;
    return ruta;
}
}  // namespace

QString PedirFicheroGuardar(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro,
                            QString* tipoElegido) {
    if (DialogosGrabados* g = grabadoraActual()) return g->Anotar(true, titulo, carpeta, filtro, tipoElegido);
    return Pedir(padre, true, titulo, carpeta, filtro, tipoElegido);
}

QString PedirFicheroAbrir(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) {
    if (DialogosGrabados* g = grabadoraActual()) return g->Anotar(false, titulo, carpeta, filtro);
    return Pedir(padre, false, titulo, carpeta, filtro);
}

}  // namespace plataforma
