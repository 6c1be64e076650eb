/*
 * A window shared by the locality and species updates, whose titles and target table come from the
 * DefinicionReferencia it is given. The user picks a .zip with Examinar, which enables Importar.
 * Importar unpacks the text file through FicheroReferencia, then runs ActualizarReferencia with a
 * progress callback that shows and paints the panel, and reports either failure or success. On
 * success the window closes; on failure it stays open and keeps the path.
 */
#include "exchange/ventana_referencia.h"

#include "core/combos.h"
#include "core/ventanas.h"
#include "exchange/exportacion.h"
#include "platform/ceder_paso.h"
#include "platform/cursor_espera.h"
#include "platform/dialogos_fichero.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

namespace {

template <class T>
T* control(QWidget* padre, const char* nombre) {
    // Each control is a child of padre, so it is destroyed together with its parent.
    auto* c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

}  // namespace

VentanaReferencia::VentanaReferencia(const DefinicionReferencia& definicion, QWidget* padre)
    : QWidget(padre), definicion_(definicion) {
    setWindowTitle(definicion_.titulo);
    cmdExaminar = control<QPushButton>(this, "cmdExaminar");
    cmdExaminar->setText(QStringLiteral("Examinar"));
    frmNombreFichero = control<QGroupBox>(this, "frmNombreFichero");
    frmNombreFichero->setTitle(definicion_.marco);
    txtRuta = control<QLineEdit>(frmNombreFichero, "txtRuta");
    txtRuta->setMinimumWidth(360);
    // La ruta se abre tal cual: un salto de línea pegado con ella no es parte del nombre.
    plataforma::FiltrarTeclas(txtRuta, plataforma::FiltroTeclas::Cualquiera, QString::fromUtf8(plataforma::kAvisoControl));
    Label1 = control<QLabel>(frmNombreFichero, "Label1");
    Label1->setText(QStringLiteral(".zip"));
    auto* lytFichero = new QHBoxLayout(frmNombreFichero);
    lytFichero->addWidget(txtRuta, 1);
    lytFichero->addWidget(Label1);

    SSPanel1 = control<QFrame>(this, "SSPanel1");
    static_cast<QFrame*>(SSPanel1)->setFrameShape(QFrame::StyledPanel);
    lblEspere = control<QLabel>(SSPanel1, "lblEspere");
    ProgressBar1 = control<QProgressBar>(SSPanel1, "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    auto* lytPanel = new QVBoxLayout(SSPanel1);
    lytPanel->addWidget(lblEspere);
    lytPanel->addWidget(ProgressBar1);

    Label21 = control<QLabel>(this, "Label21");
    Label21->setText(QStringLiteral("Con la colaboración de Orvane"));
    cmdImportar = control<QPushButton>(this, "cmdImportar");
    cmdImportar->setText(QStringLiteral("&Importar"));
    cmdSalir = control<QPushButton>(this, "cmdSalir");
    cmdSalir->setText(QStringLiteral("&Salir"));
    // No button becomes the default on focus, so pressing Enter does not trigger Importar or Salir
    // through autoDefault.
    for (QPushButton* b : {cmdExaminar, cmdImportar, cmdSalir}) b->setAutoDefault(false);

    auto* lytArriba = new QHBoxLayout;
    lytArriba->addWidget(frmNombreFichero, 1);
    lytArriba->addWidget(cmdExaminar, 0, Qt::AlignBottom);
    auto* lytBotones = new QHBoxLayout;
    lytBotones->addWidget(Label21);
    lytBotones->addStretch(1);
    lytBotones->addWidget(cmdImportar);
    lytBotones->addWidget(cmdSalir);
    auto* lytVentana = new QVBoxLayout(this);
    lytVentana->addLayout(lytArriba);
    lytVentana->addWidget(SSPanel1);
    lytVentana->addStretch(1);
    lytVentana->addLayout(lytBotones);

    connect(cmdExaminar, &QPushButton::clicked, this, &VentanaReferencia::cmdExaminar_Click);
    connect(cmdImportar, &QPushButton::clicked, this, &VentanaReferencia::cmdImportar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &VentanaReferencia::cmdSalir_Click);
    plataforma::FiltroIntroComoTab::Instalar(this);
    // Form_Load runs last, after every control exists, and leaves Importar disabled and the
    // progress panel hidden until a file is chosen.
    Form_Load();
}

void VentanaReferencia::Form_Load() {
    CentrarFormulario(this);
    CentrarAlEntrarEnMarco(this);
    txtRuta->clear();
    cmdImportar->setEnabled(false);
    MostrarProgreso(false);
}

void VentanaReferencia::MostrarProgreso(bool visible) {
    ProgressBar1->setVisible(visible);
    SSPanel1->setVisible(visible);
    // La subventana del marco no crece sola con el panel: con el bucle de mensajes corriendo
    // durante el trabajo, la ruta y la barra quedarían aplastadas.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && visible) {
        layout()->activate();
        // expandedTo only grows the subwindow up to its size hint; hiding the panel never shrinks
        // it.
        sub->resize(sub->size().expandedTo(sub->sizeHint()));
    }
}

void VentanaReferencia::CerrarVentana() {
    const QString nombre = QString::fromLatin1(metaObject()->className());
    // The class name is the registry key; if another instance or none is registered under it, this
    // window is closed directly.
    if (RegistroVentanas::PorNombre(nombre) == this)
        RegistroVentanas::Cerrar(nombre);
    else
        close();
}

void VentanaReferencia::cmdSalir_Click() {
    txtRuta->clear();
    CerrarVentana();
}

void VentanaReferencia::cmdExaminar_Click() {
    const QString ruta = plataforma::PedirFicheroAbrir(this, definicion_.titulo, CarpetaDatos(),
                                                       QStringLiteral("Archivos comprimidos (*.zip)"));
    // Cancelar no dice nada y deja la ruta como estaba. El archivo se lee al importar.
    if (ruta.isEmpty()) return;
    txtRuta->setText(ruta);
    if (!txtRuta->text().isEmpty()) cmdImportar->setEnabled(true);
}

void VentanaReferencia::InformarFallo(const FalloReferencia& fallo) {
    plataforma::QuitarRelojArena();
    // A key clash shows a fixed message instead of the database text, and the second box always
    // follows. The path stays in place, so Importar can be retried.
    if (fallo.duplicado) {
        MostrarMensaje(QStringLiteral("Ya existe un registro con esa clave"), Botones::Aceptar, Icono::Informacion,
                       QStringLiteral("Registro Duplicado"));
    } else {
        MostrarMensaje(fallo.descripcion);
    }
    MostrarMensaje(QStringLiteral("El Archivo no ha sido Importado"), Botones::Aceptar, Icono::Informacion,
                   QStringLiteral("Importación de Datos"));
    MostrarProgreso(false);
}

void VentanaReferencia::cmdImportar_Click() {
    // The path can be empty here, because clearing the field by hand does not disable Importar.
    if (txtRuta->text().isEmpty()) {
        MostrarMensaje(QStringLiteral("Debe seleccionar un archivo de Datos"), Botones::Aceptar, Icono::Informacion,
                       QStringLiteral("Ningún Archivo Seleccionado"));
        plataforma::QuitarRelojArena();
        return;
    }
    plataforma::PonerRelojArena();
    // fichero lives until the handler returns; its QTemporaryDir then removes the unpacked folder,
    // on success and on failure alike.
    FicheroReferencia fichero;
    FalloReferencia fallo;
    qint64 procesadas = 0;

    QElapsedTimer pintado;
    pintado.start();
    const auto avance = [&](qint64 i, qint64 total) {
        // Keeps the last total seen. If the file has no data lines, avance never runs, the panel
        // stays hidden and the count shown is 0.
        procesadas = total;
        if (i == 1) MostrarProgreso(true);
        // QProgressBar takes int values, so anything above INT_MAX is clamped.
        ProgressBar1->setMaximum(static_cast<int>(std::min<qint64>(total, INT_MAX)));
        ProgressBar1->setValue(static_cast<int>(std::min<qint64>(i, INT_MAX)));
        lblEspere->setText(QStringLiteral("Procesando Registro ") + QString::number(i));
        // Repintar cada línea haría lento un fichero largo.
        if (i == 1 || i == total || pintado.elapsed() > 50) {
            repaint();
            pintado.restart();
        }
    };
    bool bien = false;
    {
        // Hija del marco: mientras trabaja, el resto del programa no atiende y nada se cierra.
        plataforma::CederPaso paso(this, {txtRuta, cmdExaminar, cmdImportar, cmdSalir});
        // && runs ActualizarReferencia only when Abrir succeeded; both calls fill the same fallo.
        bien = fichero.Abrir(txtRuta->text(), &fallo) &&
               ActualizarReferencia(definicion_, fichero.Texto(), avance, &fallo);
    }
    // CederPaso has already ended at this point, before any message box is shown.
    if (!bien) return InformarFallo(fallo);

    // procesadas is the count of data lines as the last avance call saw it.
    lblEspere->setText(QStringLiteral("Se han procesado ") + QString::number(procesadas) +
                       QStringLiteral(" registros"));
    plataforma::QuitarRelojArena();
    MostrarMensaje(QStringLiteral("El Archivo ha sido Importado con Éxito"), Botones::Aceptar, Icono::Informacion,
                   QStringLiteral("Importación de Datos"));
    txtRuta->clear();
    MostrarProgreso(false);
    CerrarVentana();
}
