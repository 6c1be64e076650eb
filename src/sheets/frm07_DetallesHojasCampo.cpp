#include "sheets/frm07_DetallesHojasCampo.h"

#include "ui_frm07_DetallesHojasCampo.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/mensajes_estado.h"
#include "core/ventanas.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "sheets/lista_carga.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQuery>

using plataforma::Botones;
using plataforma::Icono;

namespace {

const QColor kColorObligatorio(255, 255, 192);
const QString kNombreHojas = QStringLiteral("frm06_HojasCampo");
const QString kTituloHoja = QStringLiteral("Detalle Hoja de Campo nº ");
const QString kTituloListado = QStringLiteral("Listado de anillas");
const QString kTituloDuplicadas = QStringLiteral("Listado de anillas duplicadas");

void PintarFondo(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    control->setPalette(p);
    control->setAutoFillBackground(true);
}

// Una vuelta del bucle de mensajes.
void AtenderMensajes() { QCoreApplication::processEvents(); }

void EscribirEn(QWidget* ventana, const char* nombre, const QString& texto) {
    if (!ventana) return;
    QObject* control = ventana->findChild<QObject*>(QString::fromLatin1(nombre));
    if (control) control->setProperty("text", texto);
}

QString TextoDe(QWidget* ventana, const char* nombre) {
    if (!ventana) return QString();
    QObject* control = ventana->findChild<QObject*>(QString::fromLatin1(nombre));
    return control ? control->property("text").toString() : QString();
}

}  // namespace

frm07_DetallesHojasCampo::frm07_DetallesHojasCampo()
    : ui(new Ui::frm07_DetallesHojasCampo), mantenimiento_(std::make_unique<clsClassMantenimientos>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    ui->lblIdCabecera->hide();
    ui->dbcboEspecie->setEditable(true);
    ui->dbcboEspecie->setInsertPolicy(QComboBox::NoInsert);
    // Las listas de códigos tienen nombres largos: el ancho de la ventana no depende de ellos.
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(combo == ui->dbcboEspecie ? 28 : 12);
    }
    ui->lstDetallesCabecerasHoja->EstablecerEstilos();
    ActivarOrdenPorColumna(ui->lstDetallesCabecerasHoja);

    connect(ui->cmdNuevo, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdNuevo_Click);
    connect(ui->cmdGrabar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdGrabar_Click);
    connect(ui->cmdEliminar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdEliminar_Click);
    connect(ui->cmdVerListaCapturas, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdVerListaCapturas_Click);
    connect(ui->cmdVerCaptura, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdVerCaptura_Click);
    connect(ui->cmdModificar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdModificar_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdSalir_Click);
    connect(ui->B_Buscar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::B_Buscar_Click);
    connect(ui->cmdOtrosDatos, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdOtrosDatos_Click);
    connect(ui->cmdGrabarOtrosDatos, &QPushButton::clicked, this,
            &frm07_DetallesHojasCampo::cmdGrabarOtrosDatos_Click);
    connect(ui->cmdCancelarOtrosDatos, &QPushButton::clicked, this,
            &frm07_DetallesHojasCampo::cmdCancelarOtrosDatos_Click);
    connect(ui->optIbericas, &QRadioButton::clicked, this, &frm07_DetallesHojasCampo::optIbericas_Click);
    connect(ui->optTodas, &QRadioButton::clicked, this, &frm07_DetallesHojasCampo::optTodas_Click);
    connect(ui->lstDetallesCabecerasHoja, &QAbstractItemView::clicked, this,
            &frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_Click);
    connect(ui->lstDetallesCabecerasHoja, &QAbstractItemView::doubleClicked, this,
            &frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_DblClick);

    // Teclas de función: cada una pulsa su botón si está activo, aunque esté oculto; F5 alterna
    // entre la lista y la captura sin mirar ningún botón.
    auto* teclas = plataforma::TeclasFuncion::Instalar(this);
    teclas->Asignar(Qt::Key_F1, ui->cmdNuevo);
    teclas->Asignar(Qt::Key_F3, ui->cmdGrabar);
    teclas->Siempre(Qt::Key_F5, [this] { EjecutarBotonVisible(); });
    teclas->Asignar(Qt::Key_F7, ui->cmdSalir);
    teclas->Asignar(Qt::Key_F8, ui->B_Buscar);
    teclas->Asignar(Qt::Key_F11, ui->cmdEliminar);
    teclas->Asignar(Qt::Key_F12, ui->cmdModificar);
    ui->lstDetallesCabecerasHoja->installEventFilter(this);
    plataforma::AlSalir(ui->dbcboEspecie, [this] { dbcboEspecie_LostFocus(); });
    plataforma::FiltroIntroComoTab::Instalar(this, [this](QWidget* foco) { return IntroEnVentana(foco); });

    // Carga de la ventana.
    DefinirCampos();
    mantenimiento_->SoloNumeros();
    mantenimiento_->EstablecerLongitudControles();
    mantenimiento_->BorrarDatosControles();

    ui->lblCodigoAnillador->setText(DatosAnillador[0]);
    ui->lblCodigoGrupo->setText(DatosGrupo[0]);
    ui->lblCodigoEntidad->setText(DatosEntidad[0]);
    ui->lblNombreAnillador->setText(DatosAnillador[1]);
    ui->lblNombreGrupo->setText(DatosGrupo[1]);
    ui->lblNombreEntidad->setText(DatosEntidad[1]);

    CargarListas();
    ModificandoCaptura = false;

    if (ListadoAnillas) {
        ui->cmdNuevo->setEnabled(false);
        ui->cmdEliminar->setEnabled(true);
        ui->lstDetallesCabecerasHoja->show();
        ui->lstDetallesCabecerasHoja->raise();
        CargarEspecies(true);
        return;
    }
    mantenimiento_->ControlesEnabledDisable(false);
    CentrarFormulario(this);
    QWidget* hojas = VentanaHojas();
    if (auto* eliminar = hojas ? hojas->findChild<QWidget*>(QStringLiteral("cmdEliminar")) : nullptr)
        if (!eliminar->isEnabled()) PintarObligatorios();
    optIbericas_Click();
    ModificandoCaptura = false;
    ui->PicOtrosDatos->hide();
    // La cabecera se lee de la hoja guardada en cada entrega (RecibirHoja y la activación).
}

frm07_DetallesHojasCampo::~frm07_DetallesHojasCampo() {
    mantenimiento_.reset();
    delete ui;
    if (especies_.isValid()) {
        const QString nombre = especies_.connectionName();
        especies_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
    }
}

void frm07_DetallesHojasCampo::DefinirCampos() {
    struct Def {
        const char* columna;
        QWidget* control;
        bool obligatorio;
        bool clave;
        const char* tipo;
        qint16 tamaño;
    };
    const Def defs[] = {
        {"IdCabecera", ui->lblIdCabecera, true, true, "Numerico", 7},
        {"NumRegistro", ui->txtNumRegistro, true, true, "Numerico", 7},
        {"TipoRegistro", ui->cboTipoRegistro, true, false, "", 0},
        {"CodigoCentro", ui->cboCentro, true, false, "", 0},
        {"NumeroAnilla", ui->txtNumAnilla, true, false, "", 8},
        {"InfoAnilla", ui->cboInfoAnilla, true, false, "", 0},
        {"AnillaSustituida", ui->AnillaSustituida, false, false, "", 8},
        {"IdEspecie", ui->lblIdEspecie, true, false, "", 0},
        {"CodigoEdad", ui->cboEdad, true, false, "", 0},
        {"TamañoNidada", ui->cboTamañoNidada, false, false, "", 0},
        {"CodigoSexo", ui->cboSexo, true, false, "", 0},
        {"CodigoManipulacion", ui->cboManipulacion, false, false, "", 0},
        {"CodigoTransporte", ui->cboTransporte, false, false, "", 0},
        {"CodigoCircunstancia", ui->cboCircunstancia, false, false, "", 2},
        {"CodigoCondicion", ui->cboCondicion, false, false, "", 1},
        {"Ala", ui->txtAla, false, false, "Decimal", 5},
        {"F8", ui->txtF8, false, false, "Decimal", 5},
        {"Peso", ui->txtPeso, false, false, "Decimal", 7},
        {"Tarso", ui->txtTarso, false, false, "Decimal", 5},
        {"CodigoPlaca", ui->cboPlaca, false, false, "", 1},
        {"CodigoGrasa", ui->cboGrasa, false, false, "", 1},
        {"CodigoMusculo", ui->cboMusculo, false, false, "", 0},
        {"HoraCaptura", ui->dtpHoraInicio, true, false, "", 0},
        {"PrecisionFecha", ui->cboPrecision, false, false, "", 0},
        {"CodigoEstado", ui->cboEstado, false, false, "", 1},
        {"CodigoEstatus", ui->cboModo, true, false, "", 0},
        {"CodigoMuda", ui->cboMuda, false, false, "", 0},
        {"CodigoReclamo", ui->cboReclamo, false, false, "", 1},
        {"IniAnillador", ui->txtIniciales, false, false, "", 25},
        {"Parentesco", ui->txtParentesco, false, false, "", 3},
        {"Observaciones", ui->TxtObservaciones, false, false, "", 250},
        {"Dato1", ui->txtDato1, false, false, "", 5},
        {"Dato2", ui->txtDato2, false, false, "", 5},
        {"Dato3", ui->txtDato3, false, false, "", 5},
        {"Anilla", ui->lblTxtAnilla, true, false, "", 10},
        {"Dato4", ui->txtDato4, false, false, "", 5},
        {"Dato5", ui->txtDato5, false, false, "", 5},
        {"Dato6", ui->txtDato6, false, false, "", 5},
        {"CodigoEspecie", ui->lblCodEspecie, false, false, "", 5},
    };
    clsClassMantenimientos& m = *mantenimiento_;
    m.Elementos(39);
    m.NombreTabla(QStringLiteral("ANIAHO"));
    m.Formulario(this);
    int i = 0;
    for (const Def& d : defs) {
        m.NombreCampo(i, QString::fromUtf8(d.columna));
        m.ControlRelacionado(i, d.control);
        m.Obligatorio(i, d.obligatorio);
        m.CampoClave(i, d.clave);
        m.TipoDatos(i, QString::fromLatin1(d.tipo));
        m.Tamaño(i, d.tamaño);
        ++i;
    }
    m.CampoRelacionado(7, QStringLiteral("NombreEspecie"));
    m.NombreTablaCampo(7, QStringLiteral("ANIBRD"));
}

void frm07_DetallesHojasCampo::CargarListas() {
    struct Lista {
        QComboBox* combo;
        const char* sql;
        const char* codigo;
        const char* nombre;
    };
    const Lista listas[] = {
        {ui->cboCentro, "SELECT * FROM ICAFRO ", "CodigoCentro", "NombreCentro"},
        {ui->cboCircunstancia, "SELECT * FROM ICACIR", "CodigoCircunstancia", "NombreCircunstancia"},
        {ui->cboCondicion, "SELECT * FROM ICACON", "CodigoCondicion", "NombreCondicion"},
        {ui->cboEdad, "SELECT * FROM ICAAGE", "CodigoEdad", "NombreEdad"},
        {ui->cboSexo, "SELECT * FROM ICASEX", "CodigoSexo", "NombreSexo"},
        {ui->cboReclamo, "SELECT * FROM ANIRECLAMO", "CodigoReclamo", "NombreReclamo"},
        {ui->cboModo, "SELECT * FROM ICASTA ORDER BY CODIGOESTATUS", "CodigoEstatus", "NombreEstatus"},
        {ui->cboMuda, "SELECT * FROM ICAMUDA", "CodigoMuda", "NombreMuda"},
        {ui->cboMusculo, "SELECT * FROM ANIMUS", "CodigoMusculo", "NombreMusculo"},
        {ui->cboGrasa, "SELECT * FROM ANIGRA", "CodigoGrasa", "NombreGrasa"},
        {ui->cboPlaca, "SELECT * FROM ANIPLACA", "CodigoPlaca", "NombrePlaca"},
        {ui->cboEstado, "SELECT * FROM ANIESTADO", "CodigoEstado", "NombreEstado"},
        {ui->cboInfoAnilla, "SELECT * FROM ICAINFORNG", "InfoAnilla", "NombreInfoAnilla"},
        {ui->cboPrecision, "SELECT * FROM ICAPRECISION", "CodigoPrecision", "NombrePrecision"},
        {ui->cboManipulacion, "SELECT * FROM ICAMANIP", "CodigoManipulacion", "NombreManipulacion"},
        {ui->cboTransporte, "SELECT * FROM ICATRANS", "CodigoTransporte", "NombreTransporte"},
        {ui->cboTamañoNidada, "SELECT * FROM ICATAM", "CodigoTamañoNidada", "NombreTamañoNidada"},
    };
    for (const Lista& l : listas) {
        const QString sql = QString::fromUtf8(l.sql);
        if (CargarCombo(l.combo, Conexion(), sql, QString::fromUtf8(l.codigo), QString::fromUtf8(l.nombre), false,
                        QString()))
            continue;
        // La lista queda vacía y la ventana se abre igual.
        l.combo->clear();
        QSqlQuery q(Conexion());
        q.exec(sql);
        plataforma::MostrarMensaje(q.lastError().text(), Botones::Aceptar, Icono::Exclamacion,
                                   QStringLiteral("¡ERROR al ejecutar SQL!"));
    }
}

void frm07_DetallesHojasCampo::CargarEspecies(bool habituales) {
    if (!especies_.isValid() || !especies_.isOpen())
        especies_ = AbrirConexionPropia(QStringLiteral("frm07_Adodc1_%1").arg(reinterpret_cast<quintptr>(this)));
    const QString sql = QStringLiteral("SELECT rtrim(NombreEspecie) || ' .-. ' || CodigoEspecie AS Especie ,"
                                       "IdEspecie, CodigoEspecie FROM ANIBRD ") +
                        (habituales ? QStringLiteral("WHERE Iberica = 1 ORDER BY NombreEspecie COLLATE ESPANOL")
                                    : QStringLiteral("ORDER BY NombreEspecie COLLATE ESPANOL"));
    ui->dbcboEspecie->CargarFilas(especies_, sql, QStringLiteral("Especie"), QStringLiteral("IdEspecie"));
    ui->dbcboEspecie->setCurrentIndex(-1);
    ui->dbcboEspecie->clearEditText();
}

void frm07_DetallesHojasCampo::optIbericas_Click() {
    ui->optIbericas->setChecked(true);
    CargarEspecies(true);
}

void frm07_DetallesHojasCampo::optTodas_Click() {
    ui->optTodas->setChecked(true);
    CargarEspecies(false);
}

void frm07_DetallesHojasCampo::dbcboEspecie_LostFocus() {
    const QString texto = ui->dbcboEspecie->currentText();
    if (texto.isEmpty()) return;
    // Un texto tecleado sin fila elegida no tiene valor enlazado.
    const int fila = ui->dbcboEspecie->findText(texto, Qt::MatchFixedString);
    const QVariant id = fila >= 0 ? ui->dbcboEspecie->itemData(fila) : QVariant();
    ui->lblIdEspecie->setText(id.isValid() ? id.toString() : QString());
    ui->lblCodEspecie->setText(texto.right(5));
}

void frm07_DetallesHojasCampo::PintarObligatorios() {
    for (QWidget* c : {static_cast<QWidget*>(ui->txtNumRegistro), static_cast<QWidget*>(ui->cboTipoRegistro),
                       static_cast<QWidget*>(ui->cboCentro), static_cast<QWidget*>(ui->txtNumAnilla),
                       static_cast<QWidget*>(ui->dbcboEspecie), static_cast<QWidget*>(ui->cboEdad),
                       static_cast<QWidget*>(ui->cboSexo), static_cast<QWidget*>(ui->cboModo),
                       static_cast<QWidget*>(ui->cboManipulacion), static_cast<QWidget*>(ui->cboTransporte)})
        PintarFondo(c, kColorObligatorio);
}

void frm07_DetallesHojasCampo::ColorearEtiquetasRecuperacion(bool recuperacion) {
    for (QLabel* l : {ui->lblCondicion, ui->lblCircunstancia}) {
        QPalette p = l->palette();
        // Recuperación: texto resaltado; anillamiento: el gris de lo inactivo.
        p.setColor(QPalette::WindowText, recuperacion ? palette().color(QPalette::Active, QPalette::Highlight)
                                                      : palette().color(QPalette::Disabled, QPalette::WindowText));
        l->setPalette(p);
    }
}

// --- La hoja ---

QWidget* frm07_DetallesHojasCampo::VentanaHojas() const { return RegistroVentanas::PorNombre(kNombreHojas); }

void frm07_DetallesHojasCampo::RecibirHoja(qint64 idCabecera, const QString& numHoja) {
    ui->lblIdCabecera->setText(QString::number(idCabecera));
    ui->lblTxtNumHoja->setText(numHoja);
    setWindowTitle(kTituloHoja + numHoja);
    ActualizarCabecera();
}

void frm07_DetallesHojasCampo::ActualizarCabecera() {
    bool ok = false;
    const qint64 id = ui->lblIdCabecera->text().trimmed().toLongLong(&ok);
    if (!ok) return;
    // Sin fila de localidad quedan los textos anteriores.
    const CabeceraCapturas cab = LeerCabeceraHoja(id);
    if (!cab.encontrada) return;
    ui->lbltxtLocalidad->setText(cab.localidad);
    ui->lblTxtFecha->setText(cab.fecha);
}

void frm07_DetallesHojasCampo::TomarHojaDeFila() {
    ui->lblTxtNumHoja->setText(TextoFilaSeleccionada(kColumnaNumHoja));
    ui->lblIdCabecera->setText(TextoFilaSeleccionada(kColumnaIdCabecera));
    ActualizarCabecera();
}

QString frm07_DetallesHojasCampo::TextoFilaSeleccionada(int columna) const {
    const int fila = ui->lstDetallesCabecerasHoja->FilaSeleccionada();
    return fila < 0 ? QString() : ui->lstDetallesCabecerasHoja->Texto(fila, columna);
}

bool frm07_DetallesHojasCampo::ListaVisible() const { return !ui->lstDetallesCabecerasHoja->isHidden(); }

// --- Activación ---

int frm07_DetallesHojasCampo::CargarLista(const ConsultaCapturas& consulta) {
    return LlenarListView(ui->lstDetallesCabecerasHoja, Conexion(), consulta.sql, TitulosListaCapturas(),
                          CamposListaCapturas(), AnchosListaCapturas(), true, 7, CargandoLista, consulta.valores);
}

void frm07_DetallesHojasCampo::EjecutarBotonVisible() {
    if (!ui->cmdVerListaCapturas->isHidden())
        cmdVerListaCapturas_Click();
    else
        cmdVerCaptura_Click();
}

void frm07_DetallesHojasCampo::Form_Activate() {
    // Una activación que llega mientras otra carga (la carga cede el paso a los mensajes) no
    // empieza otra: las filas de dos cargas no se mezclan.
    if (activando_ || cerrando_) return;
    QScopedValueRollback<bool> guarda(activando_, true);
    QPointer<frm07_DetallesHojasCampo> yo(this);

    ui->cmdVerListaCapturas->setVisible(true);
    ui->cmdVerCaptura->setVisible(false);
    ui->cmdModificar->setEnabled(false);
    CargandoLista = true;
    EscribirMensajeEstado(QStringLiteral("Cargando Vista..."));
    AtenderMensajes();
    if (!yo || cerrando_) return;

    modo_ = ElegirModoCapturas(CriterioSeleccionAnillas, ListadoDuplicadas, ListadoAnillas);
    bool ok = false;
    const qint64 id = ui->lblIdCabecera->text().trimmed().toLongLong(&ok);
    const ConsultaCapturas consulta = SentenciaCapturas(modo_, ok ? id : -1, EsCoordinador, CodigoAnilladorActual,
                                                        CriterioSeleccionAnillas, ValoresSeleccionAnillas);
    switch (modo_) {
    case ModoCapturas::Seleccion: {
        // Un criterio sirve una sola carga, salga como salga.
        CriterioSeleccionAnillas.clear();
        ValoresSeleccionAnillas.clear();
        const int r = CargarLista(consulta);
        if (!yo) return;
        if (r == -1 || !CargandoLista) return Cerrar();
        ui->lstDetallesCabecerasHoja->show();
        ui->lstDetallesCabecerasHoja->raise();
        MostrarListaCapturas();
        break;
    }
    case ModoCapturas::Duplicados: {
        const int r = CargarLista(consulta);
        if (!yo) return;
        if (r == -1 || !CargandoLista) return Cerrar();
        ui->lstDetallesCabecerasHoja->show();
        setWindowTitle(kTituloDuplicadas);
        MostrarListaCapturas();
        if (ui->lstDetallesCabecerasHoja->Filas() == 0) {
            ui->cmdVerCaptura->setEnabled(false);
            ui->cmdEliminar->setEnabled(false);
        }
        break;
    }
    case ModoCapturas::TodasAnillas: {
        AtenderMensajes();
        if (!yo || cerrando_) return;
        EjecutarBotonVisible();
        AtenderMensajes();
        if (!yo || cerrando_) return;
        const int r = CargarLista(consulta);
        if (!yo) return;
        if (r == -1 || !CargandoLista) return Cerrar();
        ui->lstDetallesCabecerasHoja->show();
        ui->lstDetallesCabecerasHoja->raise();
        MostrarListaCapturas();
        break;
    }
    case ModoCapturas::Hoja: {
        // La cabecera sigue a la hoja entregada, no a la de la primera carga.
        ActualizarCabecera();
        const int r = CargarLista(consulta);
        if (!yo) return;
        if (r == -1 || !CargandoLista) return Cerrar();
        if (!HojaNueva) EjecutarBotonVisible();
        break;
    }
    }
    if (!yo || cerrando_) return;

    ui->txtNumRegistro->setEnabled(true);
    LimpiarMensajeEstado();
    ui->lblTxtAnilla->clear();
    ui->txtNumAnilla->clear();
    if (auto q = mantenimiento_->EjecutarSQL(QStringLiteral("SELECT * FROM ANICHO"))) {
        if (!q->next()) {
            ui->cmdNuevo->setEnabled(false);
            ui->cmdVerCaptura->setEnabled(false);
        }
    }
}

// --- Lista y captura ---

void frm07_DetallesHojasCampo::MostrarListaCapturas() {
    // La lista ocupa el sitio del marco de detalle.
    ui->lstDetallesCabecerasHoja->show();
    ui->lstDetallesCabecerasHoja->raise();
    ui->cmdVerListaCapturas->setVisible(false);
    ui->cmdVerCaptura->setVisible(true);
    ui->cmdModificar->setVisible(true);
}

void frm07_DetallesHojasCampo::cmdVerListaCapturas_Click() {
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    ui->cmdNuevo->setEnabled(true);
    ModificandoCaptura = false;
    lista->show();
    const bool filas = lista->Filas() > 0;
    ui->cmdEliminar->setEnabled(filas);
    ui->cmdModificar->setEnabled(filas);
    ui->cmdGrabar->setEnabled(false);
    MostrarListaCapturas();
    const int fila = lista->BuscarFila(RellenoClave(ui->txtNumRegistro->text(), true, 7));
    if (fila >= 0) {
        lista->SeleccionarFila(fila);
        lista->setFocus(Qt::OtherFocusReason);
    }
    ui->txtNumRegistro->setText(ui->txtNumRegistro->text().trimmed());
    lista->raise();
    update();
}

void frm07_DetallesHojasCampo::cmdVerCaptura_Click() {
    if (ui->lstDetallesCabecerasHoja->Filas() == 0) return;
    AbrirCapturaDeFila(false);
}

void frm07_DetallesHojasCampo::AbrirCapturaDeFila(bool edicion) {
    ui->txtNumRegistro->setText(TextoFilaSeleccionada(0).remove(QLatin1Char(' ')));
    if (ListadoAnillas) TomarHojaDeFila();
    // La fecha anterior en la forma de la base, como la comparan las comprobaciones de duplicados.
    if (edicion) FechaAnterior = formato::FechaIso(ui->lblTxtFecha->text());
    B_Buscar_Click();
    ui->lstDetallesCabecerasHoja->hide();
    ui->cmdNuevo->setEnabled(!edicion);
    const bool anillamiento = ui->cboTipoRegistro->currentIndex() == 0;
    if (anillamiento) {
        ui->cboCondicion->setEnabled(false);
        ui->cboCircunstancia->setEnabled(false);
    }
    ColorearEtiquetasRecuperacion(!anillamiento);
    ui->cmdVerCaptura->setVisible(false);
    ui->cmdVerListaCapturas->setVisible(true);
    ui->cmdModificar->setEnabled(!edicion);
    ui->cmdGrabar->setEnabled(edicion);
    if (!edicion) mantenimiento_->ControlesEnabledDisable(false);
    if (ui->cboEdad->currentIndex() != 1) ui->cboTamañoNidada->setEnabled(false);
    update();
}

void frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_Click() {
    if (ui->lstDetallesCabecerasHoja->Filas() == 0) return;
    ui->cmdEliminar->setEnabled(true);
    ui->cmdModificar->setEnabled(true);
    ui->cmdGrabar->setEnabled(false);
}

void frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_DblClick() {
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    if (lista->Filas() == 0) return;
    if (ListadoAnillas) TomarHojaDeFila();
    setWindowTitle(kTituloHoja + ui->lblTxtNumHoja->text());
    ui->txtNumRegistro->setText(TextoFilaSeleccionada(0));
    B_Buscar_Click();
    lista->hide();
    ui->cmdVerListaCapturas->setVisible(true);
    ui->cmdVerCaptura->setVisible(false);
    ui->cmdNuevo->setEnabled(true);
    ui->cmdGrabar->setEnabled(false);
    mantenimiento_->ControlesEnabledDisable(false);
    update();
}

void frm07_DetallesHojasCampo::cmdModificar_Click() {
    if (ui->lstDetallesCabecerasHoja->Filas() == 0) return;
    ModificandoCaptura = true;
    AnillaAnterior = TextoFilaSeleccionada(5);
    CentroAnterior = TextoFilaSeleccionada(2);
    HoraAnterior = TextoFilaSeleccionada(21);
    AbrirCapturaDeFila(true);
}

void frm07_DetallesHojasCampo::B_Buscar_Click() {
    if (ui->txtNumRegistro->text().trimmed().isEmpty()) {
        ui->txtNumRegistro->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QVariantList criterios{QVariant::fromValue<QObject*>(ui->lblIdCabecera), QStringLiteral("IdCabecera"),
                                 QVariant::fromValue<QObject*>(ui->txtNumRegistro), QStringLiteral("NumRegistro")};
    if (!mantenimiento_->BuscarRegistro(criterios)) {
        plataforma::MostrarMensaje(QStringLiteral(" No se ha encontrado el Nº de detalle"), Botones::Aceptar,
                                   Icono::Informacion, QStringLiteral("Buscar detalle"));
        return;
    }
    HabilitarEdicionCaptura();
    QString especie;
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    if (EjecutarSentencia(q,
                          QStringLiteral("SELECT rtrim(ANIBRD.NombreEspecie) || ' .-. ' || ANIAHO.CodigoEspecie AS "
                                         "Especie FROM ANIBRD INNER JOIN ANIAHO ON ANIBRD.IdEspecie = "
                                         "ANIAHO.IdEspecie WHERE ANIAHO.IdCabecera=? AND ANIAHO.NumRegistro=?"),
                          {ui->lblIdCabecera->text().trimmed().toLongLong(),
                           ui->txtNumRegistro->text().trimmed().toLongLong()}) &&
        q.next())
        especie = q.value(0).toString();
    mantenimiento_->MostrarDatosControles();
    mantenimiento_->BorrarDatos();
    // La especie de la captura se muestra aunque el filtro de la lista no la tenga.
    ui->dbcboEspecie->BuscarTecleado(especie);
    if (ui->dbcboEspecie->currentIndex() < 0) ui->dbcboEspecie->setEditText(especie);
    AtenderMensajes();
    ui->cboCentro->setFocus(Qt::OtherFocusReason);
}

void frm07_DetallesHojasCampo::HabilitarEdicionCaptura() {
    mantenimiento_->HabilitarBotones();
    mantenimiento_->ControlesEnabledDisable(true);
    PintarObligatorios();
    ui->txtNumRegistro->setEnabled(false);
    ui->B_Buscar->setEnabled(false);
    ui->cmdNuevo->setEnabled(false);
}

void frm07_DetallesHojasCampo::LimpiarCaptura() {
    mantenimiento_->BorrarDatosControles();
    mantenimiento_->BorrarDatos();
    mantenimiento_->HabilitarBotones();
    mantenimiento_->ControlesEnabledDisable(false);
    ui->cmdEliminar->setEnabled(false);
    ui->cmdGrabar->setEnabled(false);
    ui->lblTxtAnilla->clear();
    ui->txtNumAnilla->clear();
    ui->txtNumRegistro->setEnabled(true);
    ui->B_Buscar->setEnabled(true);
    ui->txtNumRegistro->setFocus(Qt::OtherFocusReason);
    ui->lblIdCabecera->setText(TextoDe(VentanaHojas(), "lblIdCabecera"));
}

void frm07_DetallesHojasCampo::QuitarCapturaLista(QString& numRegistro) {
    numRegistro = RellenoClave(numRegistro, true, 7);
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    const int fila = lista->BuscarFila(numRegistro);
    if (fila < 0) return;
    lista->SeleccionarFila(fila);
    lista->QuitarFila(fila);
    lista->update();
}

// --- Alta, grabación, borrado y otros datos: sus reglas van aparte ---

void frm07_DetallesHojasCampo::cmdNuevo_Click() {}
void frm07_DetallesHojasCampo::cmdGrabar_Click() {}
void frm07_DetallesHojasCampo::cmdEliminar_Click() {}
void frm07_DetallesHojasCampo::cmdOtrosDatos_Click() {}
void frm07_DetallesHojasCampo::cmdGrabarOtrosDatos_Click() {}
void frm07_DetallesHojasCampo::cmdCancelarOtrosDatos_Click() {}

// --- Salir y cierre ---

void frm07_DetallesHojasCampo::cmdSalir_Click() {
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    if (!ListaVisible() && (ListadoDuplicadas || ListadoAnillas)) {
        ui->cmdGrabar->setEnabled(false);
        lista->show();
        lista->raise();
        setWindowTitle(ListadoDuplicadas ? kTituloDuplicadas : kTituloListado);
        ui->cmdVerCaptura->setVisible(true);
        ui->cmdVerListaCapturas->setVisible(false);
        update();
        return;
    }
    ListadoAnillas = false;
    ListadoDuplicadas = false;
    CargandoLista = false;
    Cerrar();
}

void frm07_DetallesHojasCampo::Cerrar() {
    if (cerrando_) return;
    RegistroVentanas::Cerrar(QString::fromLatin1(staticMetaObject.className()));
}

void frm07_DetallesHojasCampo::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (colocada_ || !marco || !marco->mdiArea()) return;
    colocada_ = true;
    // Dentro del marco: que quepa en él y que no empiece fuera de la vista.
    const QSize zona = marco->mdiArea()->viewport()->size();
    marco->resize(marco->size().boundedTo(zona));
    QPoint esquina = marco->pos();
    esquina.setX(qBound(0, esquina.x(), qMax(0, zona.width() - marco->width())));
    esquina.setY(qBound(0, esquina.y(), qMax(0, zona.height() - marco->height())));
    marco->move(esquina);
}

void frm07_DetallesHojasCampo::closeEvent(QCloseEvent* evento) {
    cerrando_ = true;
    CargandoLista = false;
    // Salir de un listado no devuelve ninguna hoja: el modo de la última activación manda.
    if (!EsListado(modo_) && !ListadoAnillas && !ListadoDuplicadas) DevolverHoja();
    ListadoAnillas = false;
    ListadoDuplicadas = false;
    evento->accept();
}

void frm07_DetallesHojasCampo::DevolverHoja() {
    const QString numHoja = ui->lblTxtNumHoja->text();
    const QString id = ui->lblIdCabecera->text();
    if (numHoja.isEmpty() || id.isEmpty()) return;
    QWidget* hojas = VentanaHojas();
    if (!hojas) return;
    EscribirEn(hojas, "txtNumHoja", numHoja);
    EscribirEn(hojas, "lblIdCabecera", id);
    if (auto* marco = qobject_cast<QMdiSubWindow*>(hojas->parentWidget())) {
        marco->show();
        if (marco->mdiArea()) marco->mdiArea()->setActiveSubWindow(marco);
    }
    hojas->show();
    hojas->update();
    QMetaObject::invokeMethod(hojas, "B_Buscar_Click");
}

// --- Teclado ---

bool frm07_DetallesHojasCampo::IntroEnVentana(QWidget* foco) {
    if (foco == ui->lstDetallesCabecerasHoja) {
        lstDetallesCabecerasHoja_DblClick();
        ui->lstDetallesCabecerasHoja->hide();
        return true;
    }
    // La tecla llega a la caja interior del selector de hora.
    if (foco == ui->dtpHoraInicio || ui->dtpHoraInicio->isAncestorOf(foco)) {
        ui->cboPrecision->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool frm07_DetallesHojasCampo::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (objeto == ui->lstDetallesCabecerasHoja &&
            (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter))
            return IntroEnVentana(ui->lstDetallesCabecerasHoja);
        if (objeto == ui->lstDetallesCabecerasHoja && tecla->key() == Qt::Key_Escape) {
            ui->lstDetallesCabecerasHoja->hide();
            return true;
        }
    } else if (evento->type() == QEvent::FocusIn && objeto == ui->lstDetallesCabecerasHoja) {
        // Con la lista ya ordenada, el foco la reordena por el texto de "Fecha Captura".
        ModeloLista* modelo = ui->lstDetallesCabecerasHoja->Modelo();
        if (modelo->Ordenada()) ui->lstDetallesCabecerasHoja->Ordenar(3, modelo->OrdenActual());
    }
    return QWidget::eventFilter(objeto, evento);
}
