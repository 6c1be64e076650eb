/*
 * Builds a modeless record-count window with two frames, TOTAL for the whole database and AÑO for
 * one chosen year, each showing anillamientos, recuperaciones and total. Form_Load runs at the end
 * of the constructor: it fills the TOTAL labels through ContarRegistros and loads the year combo
 * from ConsultaAnnosCaptura, leaving no year selected. ContarAnno counts the chosen year through
 * ContarRegistrosAnno, either when Calcular is pressed or from the handler hooked to leaving the
 * combo. Query failures go to MostrarErrorSQL and leave the labels unchanged. Cancelar closes
 * through RegistroVentanas when the registry holds this window, and with a plain close otherwise.
 */
#include "queries/frm14_ContadorRegistros.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/ventanas.h"
#include "platform/teclado.h"
#include "queries/contador_registros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Count labels are right-aligned, framed and at least 90 pixels wide, so numbers of different
// lengths line up in grid column 1.
QLabel* Valor(QWidget* padre, const char* nombre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromUtf8(nombre));
    l->setMinimumWidth(90);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// Las tres filas "Anillamientos:", "Recuperaciones:", "Total:" con sus valores, desde la fila 'desde'.
void Filas(QGridLayout* rejilla, int desde, QLabel* anillamientos, QLabel* recuperaciones, QLabel* total) {
    const QString rotulos[] = {QStringLiteral("Anillamientos:"), QStringLiteral("Recuperaciones:"),
                               QStringLiteral("Total:")};
    QLabel* valores[] = {anillamientos, recuperaciones, total};
    for (int i = 0; i < 3; ++i) {
        // Each caption's parent is the layout's widget, which is the group box the grid was built
        // on. In the AÑO frame desde is 1, so the three rows go to 1–3, below the combo in row 0.
        rejilla->addWidget(new QLabel(rotulos[i], rejilla->parentWidget()), desde + i, 0);
        rejilla->addWidget(valores[i], desde + i, 1);
    }
}

// Counts are written as plain integers. The total label shows c.Total() and is not worked out from
// the other two labels.
void Mostrar(const CuentaRegistros& c, QLabel* anillamientos, QLabel* recuperaciones, QLabel* total) {
    anillamientos->setText(QString::number(c.anillamientos));
    recuperaciones->setText(QString::number(c.recuperaciones));
    total->setText(QString::number(c.Total()));
}

}  // namespace

frm14_ContadorRegistros::frm14_ContadorRegistros() {
    setWindowTitle(QStringLiteral("Contador de registros"));
    auto* lblTitulo = new QLabel(QStringLiteral("NÚMERO DE REGISTROS GUARDADOS EN LA BASE DE  DATOS"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);

    auto* fraTotal = new QGroupBox(QStringLiteral("TOTAL"), this);
    fraTotal->setObjectName(QStringLiteral("fraTotal"));
    lblAnillamientos_ = Valor(fraTotal, "lblAnillamientos");
    lblRecuperaciones_ = Valor(fraTotal, "lblRecuperaciones");
    lblTotal_ = Valor(fraTotal, "lblTotal");
    auto* rejillaTotal = new QGridLayout(fraTotal);
    Filas(rejillaTotal, 0, lblAnillamientos_, lblRecuperaciones_, lblTotal_);

    auto* fraAnno = new QGroupBox(QStringLiteral("AÑO"), this);
    fraAnno->setObjectName(QStringLiteral("fraAño"));
    cboAño_ = new QComboBox(fraAnno);  // lista desplegable: no admite texto tecleado
    cboAño_->setObjectName(QStringLiteral("cboAño"));
    lblAnillamientosAño_ = Valor(fraAnno, "lblAnillamientosAño");
    lblRecuperacionesAño_ = Valor(fraAnno, "lblRecuperacionesAño");
    lblTotalAño_ = Valor(fraAnno, "lblTotalAño");
    auto* rejillaAnno = new QGridLayout(fraAnno);
    rejillaAnno->addWidget(new QLabel(QStringLiteral("Año"), fraAnno), 0, 0);
    rejillaAnno->addWidget(cboAño_, 0, 1);
    Filas(rejillaAnno, 1, lblAnillamientosAño_, lblRecuperacionesAño_, lblTotalAño_);

    cmdAceptar_ = new QPushButton(QStringLiteral("Calcular"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdAceptar_->setAutoDefault(false);
    cmdCancelar_->setAutoDefault(false);

    auto* marcos = new QHBoxLayout;
    marcos->addWidget(fraTotal);
    marcos->addWidget(fraAnno);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar_);
    botones->addWidget(cmdCancelar_);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblTitulo, 0, Qt::AlignHCenter);
    principal->addLayout(marcos);
    principal->addLayout(botones);

    connect(cmdAceptar_, &QPushButton::clicked, this, &frm14_ContadorRegistros::cmdAceptar_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &frm14_ContadorRegistros::cmdCancelar_Click);
    // The handlers are plain member functions rather than slots, so leaving the combo is tied to
    // cboAño_LostFocus through a lambda.
    plataforma::AlSalir(cboAño_, [this] { cboAño_LostFocus(); });
    plataforma::FiltroIntroComoTab::Instalar(this);
    // Form_Load runs last because it writes into the labels and the combo created above.
    Form_Load();
}

void frm14_ContadorRegistros::Form_Load() {
    adjustSize();
    CentrarFormulario(this);
    CuentaRegistros cuenta;
    QSqlError error;
    // When the whole-database count fails, the error is shown and the TOTAL labels stay empty, but
    // the year combo is still loaded below.
    if (ContarRegistros(&cuenta, &error))
        Mostrar(cuenta, lblAnillamientos_, lblRecuperaciones_, lblTotal_);
    else
        MostrarErrorSQL(error);
    // Fills the combo from the Year column of ConsultaAnnosCaptura on the main connection. A
    // failure is reported, and the window still opens with whatever the combo holds.
    if (!CargarCombo(cboAño_, Conexion(), ConsultaAnnosCaptura(), QStringLiteral("Year"), QString(), false, QString(),
                     {}, &error))
        MostrarErrorSQL(error);
    // An index of -1 leaves no year chosen, so ContarAnno does nothing until the user picks one.
    cboAño_->setCurrentIndex(-1);
}

void frm14_ContadorRegistros::ContarAnno() {
    // Sin año elegido no se cuenta nada.
    bool ok = false;
    // Both checks must pass: an item must be selected, and its trimmed text must parse as an
    // integer. Empty or non-numeric text gives ok false and an early return, leaving the year
    // labels as they were.
    const int anno = cboAño_->currentText().trimmed().toInt(&ok);
    if (cboAño_->currentIndex() < 0 || !ok) return;
    CuentaRegistros cuenta;
    QSqlError error;
    // On a query error, the year labels keep their previous counts.
    if (ContarRegistrosAnno(anno, &cuenta, &error))
        Mostrar(cuenta, lblAnillamientosAño_, lblRecuperacionesAño_, lblTotalAño_);
    else
        MostrarErrorSQL(error);
}

void frm14_ContadorRegistros::cboAño_LostFocus() { ContarAnno(); }

void frm14_ContadorRegistros::cmdAceptar_Click() { ContarAnno(); }

// The registry is looked up by the class name. If it holds this same window, closing goes through
// RegistroVentanas::Cerrar; any other instance just closes.
void frm14_ContadorRegistros::cmdCancelar_Click() {
    if (RegistroVentanas::PorNombre(QString::fromLatin1(staticMetaObject.className())) == this)
        RegistroVentanas::Cerrar<frm14_ContadorRegistros>();
    else
        close();
}
