/*
 * Builds the query options dialog in code: a bold header, a group choosing a listing or one of two
 * balances, a group choosing a printed report or file output with a name field, and
 * Aceptar/Cancelar buttons. The constructor always starts from Listado and Impreso, with the name
 * field and its ".txt" label disabled, and the two output radio buttons switch that pair on or
 * off. B_Opciones_Click writes the choice into the shared ConsultaCancelada, InformeImpreso,
 * BalanceAnillamientos, BalanceRecuperaciones and NombreFichero, then accepts. reject() marks the
 * query as cancelled unless Aceptar has already succeeded.
 */
#include "queries/frm12_OpcionesConsulta.h"

#include "core/combos.h"
#include "core/estado.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "queries/ficheros_consulta.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Creates a T from a (text, parent) constructor and names it from a Latin-1 object name, so each
// widget type used here must take its text first and its parent second.
template <class T>
T* Control(QWidget* padre, const char* nombre, const QString& texto = QString()) {
    auto* c = new T(texto, padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}
}  // namespace

frm12_OpcionesConsulta::frm12_OpcionesConsulta(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frm12_OpcionesConsulta"));
    setWindowTitle(QStringLiteral("Pantalla de Selección"));
    auto* capa = new QVBoxLayout(this);
    auto* cabecera = Control<QLabel>(this, "lblCabecera", QStringLiteral("PANTALLA DE SELECCIÓN"));
    cabecera->setAlignment(Qt::AlignCenter);
    QFont letra = cabecera->font();
    letra.setBold(true);
    cabecera->setFont(letra);
    capa->addWidget(cabecera);

    auto* opciones = Control<QGroupBox>(this, "Opciones", QStringLiteral("Opciones Consulta"));
    auto* capaOpciones = new QVBoxLayout(opciones);
    optListado_ = Control<QRadioButton>(opciones, "optListado", QStringLiteral("Listado"));
    optBalance_A_ = Control<QRadioButton>(opciones, "optBalance_A", QStringLiteral("Balance de anillamientos"));
    optBalance_R_ = Control<QRadioButton>(opciones, "optBalance_R", QStringLiteral("Balance de recuperaciones"));
    capaOpciones->addWidget(optListado_);
    capaOpciones->addWidget(optBalance_A_);
    capaOpciones->addWidget(optBalance_R_);
    capa->addWidget(opciones);

    auto* informe = Control<QGroupBox>(this, "fraInforme", QStringLiteral("Opciones Soporte"));
    auto* capaInforme = new QVBoxLayout(informe);
    optImpreso_ = Control<QRadioButton>(informe, "optImpreso", QStringLiteral("Impreso"));
    optSoporte_ = Control<QRadioButton>(informe, "optSoporte", QStringLiteral("Soporte Magnético"));
    capaInforme->addWidget(optImpreso_);
    capaInforme->addWidget(optSoporte_);
    auto* capaFichero = new QHBoxLayout;
    capaFichero->addWidget(Control<QLabel>(informe, "Label3", QStringLiteral("Nombre de Fichero:")));
    Archivo_ = Control<QLineEdit>(informe, "Archivo");
    // El nombre acaba en un fichero: un salto de línea pegado sería parte de él.
    plataforma::FiltrarTeclas(Archivo_, plataforma::FiltroTeclas::Cualquiera, QString::fromUtf8(plataforma::kAvisoControl));
    capaFichero->addWidget(Archivo_, 1);
    Label4_ = Control<QLabel>(informe, "Label4", QStringLiteral(".txt"));
    capaFichero->addWidget(Label4_);
    capaInforme->addLayout(capaFichero);
    capa->addWidget(informe);

    auto* botones = new QHBoxLayout;
    auto* aceptar = Control<QPushButton>(this, "B_Opciones", QStringLiteral("&Aceptar"));
    auto* cancelar = Control<QPushButton>(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    // With auto-default off on both buttons, Enter does not press either one by itself.
    aceptar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    capa->addLayout(botones);

    connect(optImpreso_, &QRadioButton::clicked, this, &frm12_OpcionesConsulta::optImpreso_Click);
    connect(optSoporte_, &QRadioButton::clicked, this, &frm12_OpcionesConsulta::optSoporte_Click);
    connect(aceptar, &QPushButton::clicked, this, &frm12_OpcionesConsulta::B_Opciones_Click);
    connect(cancelar, &QPushButton::clicked, this, &frm12_OpcionesConsulta::cmdCancelar_Click);
    plataforma::FiltroIntroComoTab::Instalar(this);

    // Carga: cada vez desde "Listado" e "Impreso", con el nombre desactivado.
    optListado_->setChecked(true);
    optImpreso_->setChecked(true);
    // setChecked does not emit clicked, so optImpreso_Click never runs at load; the name field and
    // its label are disabled here by hand to match Impreso.
    Archivo_->setEnabled(false);
    Label4_->setEnabled(false);
    adjustSize();
    CentrarFormulario(this);
}

void frm12_OpcionesConsulta::optImpreso_Click() {
    Archivo_->setEnabled(false);
    Label4_->setEnabled(false);
}

void frm12_OpcionesConsulta::optSoporte_Click() {
    Archivo_->setEnabled(true);
    Label4_->setEnabled(true);
}

void frm12_OpcionesConsulta::B_Opciones_Click() {
    // Every press starts with all four flags false. At most one balance flag is set, and neither
    // set means a listing. For example, with optBalance_R checked and Impreso chosen, only
    // BalanceRecuperaciones and InformeImpreso end up true.
    ConsultaCancelada = InformeImpreso = BalanceAnillamientos = BalanceRecuperaciones = false;
    if (optBalance_A_->isChecked()) BalanceAnillamientos = true;
    else if (optBalance_R_->isChecked()) BalanceRecuperaciones = true;
    // For file output, InformeImpreso stays false. An empty or invalid name shows a message and
    // returns with aceptada_ still false, so the dialog stays open and NombreFichero keeps its old
    // value.
    if (optSoporte_->isChecked()) {
        const QString nombre = Archivo_->text();
        if (nombre.isEmpty()) {
            plataforma::MostrarMensaje(QStringLiteral("Debe introducir un nombre de fichero"));
            return;
        }
        // El fichero se queda dentro de "Consultas".
        if (!NombreFicheroConsultaValido(nombre)) {
            plataforma::MostrarMensaje(
                QStringLiteral("El nombre de fichero no puede contener \"/\", \"\\\" ni \"..\""));
            return;
        }
        NombreFichero = nombre;
    } else {
        InformeImpreso = true;
    }
    // aceptada_ is set before accept() so that reject() no longer marks this dialog's query as
    // cancelled.
    aceptada_ = true;
    accept();
}

void frm12_OpcionesConsulta::cmdCancelar_Click() { reject(); }

// Escape, the title-bar close and Cancelar all end here. ConsultaCancelada is set only when no
// Aceptar has succeeded, which lets the caller tell a cancel from an acceptance once the dialog
// closes.
void frm12_OpcionesConsulta::reject() {
    if (!aceptada_) ConsultaCancelada = true;
    QDialog::reject();
}
