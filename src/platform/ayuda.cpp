/*
 * Shows HTML help pages in one help window that is reused between calls. MostrarAyuda resolves the
 * page inside the help folder and creates the window the first time, or again after it has been
 * closed and deleted. It then has the window load the page and brings it to the front. The window
 * keeps the loaded page's index.html as the target of its Index button. Its Back and Forward
 * buttons follow the browser history.
 */
#include "platform/ayuda.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace plataforma {

namespace {
// Guarded pointer: it becomes null when the window closes and deletes itself, so the next
// MostrarAyuda call builds a new window instead of using a dangling one.
QPointer<VentanaAyuda>& ventanaActual() {
    static QPointer<VentanaAyuda> ventana;
    return ventana;
}
}  // namespace

VentanaAyuda::VentanaAyuda(QWidget* propietario) : QWidget(propietario, Qt::Window) {
    setObjectName(QStringLiteral("VentanaAyuda"));
    setWindowTitle(QStringLiteral("Ayuda de Nidora"));
    navegador_ = new QTextBrowser(this);
    navegador_->setObjectName(QStringLiteral("txtAyuda"));
    navegador_->setOpenExternalLinks(true);

    auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        return b;
    };
    QPushButton* indice = boton("cmdIndice", QStringLiteral("Índice"));
    QPushButton* atras = boton("cmdAtras", QStringLiteral("< Atrás"));
    QPushButton* adelante = boton("cmdAdelante", QStringLiteral("Adelante >"));
    // Both start disabled and are switched on only by the backwardAvailable and forwardAvailable
    // signals connected below.
    atras->setEnabled(false);
    adelante->setEnabled(false);
    connect(atras, &QPushButton::clicked, navegador_, &QTextBrowser::backward);
    connect(adelante, &QPushButton::clicked, navegador_, &QTextBrowser::forward);
    connect(navegador_, &QTextBrowser::backwardAvailable, atras, &QPushButton::setEnabled);
    connect(navegador_, &QTextBrowser::forwardAvailable, adelante, &QPushButton::setEnabled);
    connect(indice, &QPushButton::clicked, this, [this] {
        // indice_ stays empty until Abrir has loaded a page, so before that the button does
        // nothing.
        if (!indice_.isEmpty()) navegador_->setSource(QUrl::fromLocalFile(indice_));
    });
    // The title follows each loaded page; for example, a page titled "Índice" gives "Ayuda de
    // Nidora - Índice", and a page without a title gives the plain name.
    connect(navegador_, &QTextBrowser::sourceChanged, this, [this] {
        const QString titulo = navegador_->documentTitle();
        setWindowTitle(titulo.isEmpty() ? QStringLiteral("Ayuda de Nidora")
                                        : QStringLiteral("Ayuda de Nidora - ") + titulo);
    });

    auto* botones = new QHBoxLayout;
    botones->addWidget(indice);
    botones->addWidget(atras);
    botones->addWidget(adelante);
    botones->addStretch();
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addWidget(navegador_);
    resize(760, 600);
}

bool VentanaAyuda::Abrir(const QString& pagina) {
    if (!QFileInfo(pagina).isFile()) return false;
    // The index is taken from the loaded page's own folder, not from the help folder given to
    // MostrarAyuda. The two are the same only when the page is not in a subfolder.
    indice_ = QFileInfo(pagina).dir().filePath(QStringLiteral("index.html"));
    navegador_->setSource(QUrl::fromLocalFile(QFileInfo(pagina).absoluteFilePath()));
    return true;
}

bool MostrarAyuda(QWidget* propietario, const QString& carpetaAyuda, const QString& pagina) {
    const QString fichero =
        QDir(carpetaAyuda).filePath(pagina.isEmpty() ? QStringLiteral("index.html") : pagina);
    if (!QFileInfo(fichero).isFile()) return false;
    QPointer<VentanaAyuda>& ventana = ventanaActual();
    if (!ventana) {
        ventana = new VentanaAyuda(propietario);
        ventana->setAttribute(Qt::WA_DeleteOnClose);
        // The window is centred over its owner only when it is created; a reused window keeps the
        // position it already has.
        if (propietario) ventana->move(propietario->geometry().center() - ventana->rect().center());
    }
    if (!ventana->Abrir(fichero)) return false;
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    return true;
}

VentanaAyuda* VentanaAyudaAbierta() { return ventanaActual(); }

}  // namespace plataforma
