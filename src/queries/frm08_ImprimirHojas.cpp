#include "queries/frm08_ImprimirHojas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "queries/impresion_hojas.h"
#include "queries/repHojCam.h"
#include "sheets/hojas_campo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

frm08_ImprimirHojas::frm08_ImprimirHojas() {
    setWindowTitle(QStringLiteral("Imprimir Hojas de campo"));
    auto nombrar = [](QWidget* w, const char* nombre) { w->setObjectName(QString::fromLatin1(nombre)); };
    lblNumeroInicial_ = new QLabel(QStringLiteral("Nº Hoja Inicial"), this);
    cboIni_ = new QComboBox(this);
    lblNumeroFinal_ = new QLabel(QStringLiteral("Nº Hoja Final"), this);
    cboFin_ = new QComboBox(this);
    lblDescripcion_ = new QLabel(QStringLiteral("NOTA: Si dejamos los dos campos en blanco se imprimirán                 "
                                                "todas las hojas de campo (del Anillador/Coordinador)."),
                                 this);
    lblDescripcion_->setWordWrap(true);
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    nombrar(lblNumeroInicial_, "lblNumeroInicial");
    nombrar(cboIni_, "cboIni");
    nombrar(lblNumeroFinal_, "lblNumeroFinal");
    nombrar(cboFin_, "cboFin");
    nombrar(lblDescripcion_, "lblDescripcion");
    nombrar(cmdAceptar_, "cmdAceptar");
    nombrar(cmdSalir_, "cmdSalir");
    cboIni_->setMinimumWidth(320);
    cboFin_->setMinimumWidth(320);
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

    connect(cmdAceptar_, &QPushButton::clicked, this, &frm08_ImprimirHojas::cmdAceptar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &frm08_ImprimirHojas::cmdSalir_Click);
    plataforma::FiltroIntroComoTab::Instalar(this);
    Form_Load();
}

void frm08_ImprimirHojas::Form_Load() {
    plataforma::CursorEspera reloj;
    adjustSize();
    CentrarFormulario(this);
    for (QComboBox* combo : {cboIni_, cboFin_}) {
        QSqlError error;
        if (!CargarCombo(combo, Conexion(), ConsultaHojasImpresion(), QStringLiteral("NumHoja"), QStringLiteral("Clave"),
                         false, QString(), {}, &error)) {
            MostrarErrorSQL(error);
            break;
        }
        combo->setCurrentIndex(-1);
    }
}

void frm08_ImprimirHojas::Cerrar() {
    if (RegistroVentanas::PorNombre(QString::fromLatin1(staticMetaObject.className())) == this)
        RegistroVentanas::Cerrar<frm08_ImprimirHojas>();
    else
        close();
}

void frm08_ImprimirHojas::cmdSalir_Click() {
    plataforma::QuitarRelojArena();
    Cerrar();
}

void frm08_ImprimirHojas::cmdAceptar_Click() {
    HojaInicial.reset();
    HojaFinal.reset();
    // Un combo en blanco da el extremo de las hojas del usuario (nada si no tiene ninguna).
    auto extremo = [](QComboBox* combo, bool minimo, std::optional<qint64>* valor) {
        if (combo->currentIndex() >= 0) {
            *valor = NumHojaDeElemento(combo->currentText());
            return true;
        }
        QSqlError error;
        if (ExtremoRango(minimo, false, CodigoAnilladorActual, valor, &error)) return true;
        MostrarErrorSQL(error);
        return false;
    };
    if (!extremo(cboIni_, true, &HojaInicial) || !extremo(cboFin_, false, &HojaFinal)) return;
    if (HojaInicial && HojaFinal && *HojaInicial > *HojaFinal) {
        MostrarMensaje(QStringLiteral("La hoja 'Inicial' debe ser menor que la 'Final'"));
        return;
    }
    hide();
    FiltroConsulta.clear();
    if (HojaInicial && HojaFinal) {
        FiltroConsulta = LeyendaRangoHojas(*HojaInicial, *HojaFinal);
        MostrarHojasCampo();
    }
    Cerrar();
}
