#include "sheets/frm13_BorrarRegistrosAnteriores.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "sheets/hojas_campo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <optional>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

frm13_BorrarRegistrosAnteriores::frm13_BorrarRegistrosAnteriores() {
    setWindowTitle(QStringLiteral("Borrar Registros Anteriores"));
    auto nombrar = [](QWidget* w, const char* nombre) {
        w->setObjectName(QString::fromLatin1(nombre));
        return w;
    };
    lblNumeroInicial_ = new QLabel(QStringLiteral("Nº Hoja Inicial"), this);
    cboIni_ = new QComboBox(this);
    lblNumeroFinal_ = new QLabel(QStringLiteral("Nº Hoja Final"), this);
    cboFin_ = new QComboBox(this);
    lblDescripcion_ = new QLabel(QStringLiteral("NOTA: Si dejamos los dos campos en blanco se borrarán                 "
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

    connect(cmdAceptar_, &QPushButton::clicked, this, &frm13_BorrarRegistrosAnteriores::cmdAceptar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &frm13_BorrarRegistrosAnteriores::cmdSalir_Click);
    plataforma::FiltroIntroComoTab::Instalar(this);
    Form_Load();
}

void frm13_BorrarRegistrosAnteriores::Form_Load() {
    // Ninguna hoja abierta mientras se borran hojas.
    RegistroVentanas::Cerrar(QStringLiteral("frm07_DetallesHojasCampo"));
    RegistroVentanas::Cerrar(QStringLiteral("frm06_HojasCampo"));
    adjustSize();
    CentrarFormulario(this);
    QVariantList valores;
    const QString sql = ConsultaHojasRango(EsCoordinador, CodigoAnilladorActual, &valores);
    for (QComboBox* combo : {cboIni_, cboFin_}) {
        CargarCombo(combo, Conexion(), sql, QStringLiteral("NumHoja"), QStringLiteral("Clave"), false, QString(),
                    valores);
        combo->setCurrentIndex(-1);
    }
    plataforma::QuitarRelojArena();
}

void frm13_BorrarRegistrosAnteriores::Cerrar() {
    if (RegistroVentanas::PorNombre(QString::fromLatin1(staticMetaObject.className())) == this)
        RegistroVentanas::Cerrar<frm13_BorrarRegistrosAnteriores>();
    else
        close();
}

void frm13_BorrarRegistrosAnteriores::cmdSalir_Click() { Cerrar(); }

void frm13_BorrarRegistrosAnteriores::cmdAceptar_Click() {
    HojaInicial = {};
    HojaFinal = {};
    // Un extremo en blanco es la hoja más baja (o más alta) del usuario.
    auto extremo = [](QComboBox* combo, bool minimo, std::optional<qint64>* valor, QSqlError* error) {
        const QString texto = combo->currentText().trimmed();
        if (!texto.isEmpty()) {
            *valor = texto.section(QLatin1Char(' '), 0, 0).toLongLong();
            return true;
        }
        return ExtremoRango(minimo, EsCoordinador, CodigoAnilladorActual, valor, error);
    };
    std::optional<qint64> inicio, fin;
    QSqlError error;
    if (!extremo(cboIni_, true, &inicio, &error) || !extremo(cboFin_, false, &fin, &error)) {
        MostrarMensaje(error.text(), Botones::Aceptar, Icono::Exclamacion);
        Cerrar();
        return;
    }
    if (inicio) HojaInicial = *inicio;
    if (fin) HojaFinal = *fin;
    if (inicio && fin && *inicio > *fin) {
        MostrarMensaje(QStringLiteral("La hoja 'Inicial' debe ser menor que la 'Final'"));
        return;
    }
    hide();
    if (inicio && fin &&
        MostrarMensaje(QStringLiteral("Va a eliminar las hojas de campo seleccionadas.\r                ¿Desea continuar?"),
                       Botones::SiNo, Icono::Stop, QStringLiteral("Borrar Hojas"), plataforma::Si) == plataforma::Si) {
        if (BorrarRangoHojas(*inicio, *fin, EsCoordinador, CodigoAnilladorActual, &error))
            MostrarMensaje(QStringLiteral("Se han borrado todas las hojas seleccionadas."), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Borrar hojas"));
        else
            MostrarMensaje(error.text(), Botones::Aceptar, Icono::Exclamacion);
    }
    Cerrar();
}
