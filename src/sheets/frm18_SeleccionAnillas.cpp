/*
 * Modal dialog that builds a ring-selection criterion from three optional filters: ringer or
 * group, locality and year, each a check box beside a list. The constructor lays out and names the
 * controls, fills the lists and leaves none selected. Mostrar turns the check states and list
 * texts into a CriterioSeleccion and stores its text and values in the globals
 * CriterioSeleccionAnillas and ValoresSeleccionAnillas. It then puts up the hourglass and accepts.
 * Salir rejects and leaves those globals as they were.
 */
#include "sheets/frm18_SeleccionAnillas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/cursor_espera.h"
#include "sheets/capturas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sets a control's object name and hands back the same pointer, so a control can be created, named
// and stored in one expression.
template <class T>
T* Nombrado(T* control, const char* nombre) {
    control->setObjectName(QString::fromUtf8(nombre));
    return control;
}

}  // namespace

frm18_SeleccionAnillas::frm18_SeleccionAnillas() {
    setWindowTitle(QStringLiteral("Selección de anillas"));
    setModal(true);
    auto* grupo = Nombrado(new QGroupBox(QStringLiteral("Selección de anillas"), this), "grpExportar");
    optAnillador_ = Nombrado(new QCheckBox(QStringLiteral("Anillador"), grupo), "optAnillador");
    cboAnillador_ = Nombrado(new QComboBox(grupo), "cboAnillador");
    optLocalidad_ = Nombrado(new QCheckBox(QStringLiteral("Localidad"), grupo), "optLocalidad");
    cboLocalidad_ = Nombrado(new QComboBox(grupo), "cboLocalidad");
    optAño_ = Nombrado(new QCheckBox(QStringLiteral("Año"), grupo), "optAño");
    cboAño_ = Nombrado(new QComboBox(grupo), "cboAño");
    cmdMostrar_ = Nombrado(new QPushButton(QStringLiteral("&Mostrar"), this), "cmdMostrar");
    cmdSalir_ = Nombrado(new QPushButton(QStringLiteral("&Salir"), this), "cmdSalir");
    for (QComboBox* c : {cboAnillador_, cboLocalidad_, cboAño_}) c->setMinimumContentsLength(30);

    auto* rejilla = new QGridLayout(grupo);
    rejilla->addWidget(optAnillador_, 0, 0);
    rejilla->addWidget(cboAnillador_, 0, 1);
    rejilla->addWidget(optLocalidad_, 1, 0);
    rejilla->addWidget(cboLocalidad_, 1, 1);
    rejilla->addWidget(optAño_, 2, 0);
    rejilla->addWidget(cboAño_, 2, 1);
    rejilla->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdMostrar_);
    botones->addWidget(cmdSalir_);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grupo);
    raiz->addLayout(botones);

    connect(cmdMostrar_, &QPushButton::clicked, this, &frm18_SeleccionAnillas::cmdMostrar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &frm18_SeleccionAnillas::cmdSalir_Click);

    // Carga: sin casilla marcada ni elemento elegido.
    CargarCombo(cboAnillador_, Conexion(), SentenciaSeleccionAnilladores(), QStringLiteral("CodigoAnillador"),
                QStringLiteral("Nombre"), false, QStringLiteral("IdAnillador"));
    // The ringer list is filled by two calls, ringers first and then groups; only the second
    // passes true for the flag.
    CargarCombo(cboAnillador_, Conexion(), SentenciaSeleccionGrupos(), QStringLiteral("CodigoGrupo"),
                QStringLiteral("Nombre"), true, QStringLiteral("CodigoGrupo"));
    CargarCombo(cboLocalidad_, Conexion(), SentenciaSeleccionLocalidades(), QStringLiteral("Lugar"),
                QStringLiteral("Codigo"), false, QString());
    CargarCombo(cboAño_, Conexion(), SentenciaSeleccionAños(), QStringLiteral("Anno"), QString(), false, QString());
    for (QComboBox* c : {cboAnillador_, cboLocalidad_, cboAño_}) c->setCurrentIndex(-1);
    adjustSize();
    CentrarFormulario(this);
}

void frm18_SeleccionAnillas::cmdMostrar_Click() {
    CriterioSeleccionAnillas.clear();
    ValoresSeleccionAnillas.clear();
    // All three check states and list texts are passed, even for unchecked boxes; which parts
    // count is left to ConstruirCriterioSeleccion through the check states.
    const CriterioSeleccion c = ConstruirCriterioSeleccion(
        optAnillador_->isChecked(), cboAnillador_->currentText(), optLocalidad_->isChecked(),
        cboLocalidad_->currentText(), optAño_->isChecked(), cboAño_->currentText());
    CriterioSeleccionAnillas = c.texto;
    ValoresSeleccionAnillas = c.valores;
    // El reloj se quita cuando la lista de capturas ha puesto sus columnas.
    plataforma::PonerRelojArena();
    // The globals are set before accept(), so they are ready when the dialog returns.
    accept();
}

// Rejecting leaves both globals untouched, so the previous criterion stays.
void frm18_SeleccionAnillas::cmdSalir_Click() { reject(); }
