/*
 * A base window with two sheet-number combos, a note and Accept/Exit buttons. Subclasses fill the
 * combos with their own query and supply cmdAceptar_Click.
 */
#include "core/ventana_rango_hojas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/ventanas.h"
#include "platform/teclado.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

VentanaRangoHojas::VentanaRangoHojas(const QString& titulo, const QString& nota) {
    setWindowTitle(titulo);
    auto nombrar = [](QWidget* w, const char* nombre) { w->setObjectName(QString::fromLatin1(nombre)); };
    lblNumeroInicial_ = new QLabel(QStringLiteral("Nº Hoja Inicial"), this);
    cboIni_ = new QComboBox(this);
    lblNumeroFinal_ = new QLabel(QStringLiteral("Nº Hoja Final"), this);
    cboFin_ = new QComboBox(this);
    lblDescripcion_ = new QLabel(nota, this);
    lblDescripcion_->setWordWrap(true);
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    // The object names let code find each child by name with findChild.
    nombrar(lblNumeroInicial_, "lblNumeroInicial");
    nombrar(cboIni_, "cboIni");
    nombrar(lblNumeroFinal_, "lblNumeroFinal");
    nombrar(cboFin_, "cboFin");
    nombrar(lblDescripcion_, "lblDescripcion");
    nombrar(cmdAceptar_, "cmdAceptar");
    nombrar(cmdSalir_, "cmdSalir");
    cboIni_->setMinimumWidth(320);
    cboFin_->setMinimumWidth(320);
    // Turning off autoDefault keeps either button from becoming the default one pressed by Enter.
    cmdAceptar_->setAutoDefault(false);
    cmdSalir_->setAutoDefault(false);

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(lblNumeroInicial_, 0, 0);
    rejilla->addWidget(cboIni_, 0, 1);
    rejilla->addWidget(lblNumeroFinal_, 1, 0);
    rejilla->addWidget(cboFin_, 1, 1);
    rejilla->addWidget(lblDescripcion_, 2, 0, 1, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar_);
    botones->addWidget(cmdSalir_);
    rejilla->addLayout(botones, 3, 0, 1, 2);

    // Las órdenes son virtuales: cada ventana da las suyas.
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdSalir_, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });
    plataforma::FiltroIntroComoTab::Instalar(this);
}

bool VentanaRangoHojas::LlenarCombos(const QString& sentencia, const QVariantList& valores, QSqlError* error) {
    bool bien = true;
    // Both combos load the same query. After the first failure the rest is skipped, but both
    // selections are still cleared, so no sheet starts selected.
    for (QComboBox* combo : {cboIni_, cboFin_}) {
        if (bien)
            bien = CargarCombo(combo, Conexion(), sentencia, QStringLiteral("NumHoja"), QStringLiteral("Clave"), false,
                               QString(), valores, error);
        combo->setCurrentIndex(-1);
    }
    return bien;
}

void VentanaRangoHojas::Cerrar() {
    // When this instance is the one registered under its class name, the registry closes it and
    // drops its entry. Any other instance just closes.
    const QString nombre = QString::fromLatin1(metaObject()->className());
    if (RegistroVentanas::PorNombre(nombre) == this)
        RegistroVentanas::Cerrar(nombre);
    else
        close();
}

void VentanaRangoHojas::cmdSalir_Click() { Cerrar(); }
