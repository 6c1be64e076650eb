/*
 * Shows, adds, modifies and deletes the captures (ANIAHO rows) of one field sheet, or of a listing
 * that spans several sheets, and hands the sheet back when it closes. The constructor wires
 * controls and keys, maps each ANIAHO column to a control in mantenimiento_ and fills the code
 * lists. EntregarHoja/RecibirHoja (sheet mode) or AbrirListado (listing modes) then set modo_,
 * hoja_ and criterio_, which the next Form_Activate consumes to load the list. A row is opened
 * through AbrirCapturaDeFila or the double click, both ending in B_Buscar_Click, which reads the
 * record into the controls. cmdGrabar_Click runs its checks in a fixed order and then updates or
 * inserts the record and its list row. abierta_ holds the original values of a capture opened with
 * Modificar, and the global CargandoLista lets a close abandon a load in progress.
 */
#include "sheets/frm07_DetallesHojasCampo.h"

#include "ui_frm07_DetallesHojasCampo.h"

#include "core/almacen.h"
#include "core/anillas.h"
#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/formato.h"
#include "platform/marco.h"
#include "core/ventanas.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "platform/tecleo_fecha_hora.h"
#include "sheets/lista_carga.h"
#include "sheets/listado_anillas.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <utility>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQuery>

using plataforma::Botones;
using plataforma::Icono;

namespace {

// White background for a control whose value has stopped being required: the substituted ring, the
// brood size when the age is not a chick, and condition and circumstance on a ringing.
const QColor kColorOpcional(255, 255, 255);
const QString kFaltanDatos = QStringLiteral("Faltan datos");
// Registry name of the sheets window: after a save or delete in a listing mode, that window is
// closed through RegistroVentanas.
const QString kNombreHojas = QStringLiteral("frm06_HojasCampo");
// The sheet number is appended to this prefix, so hoja_.numHoja "12" gives "Detalle Hoja de Campo
// nº 12"; TituloModo and the double click build the title the same way.
const QString kTituloHoja = QStringLiteral("Detalle Hoja de Campo nº ");
const QString kTituloListado = QStringLiteral("Listado de anillas");
const QString kTituloDuplicadas = QStringLiteral("Listado de anillas duplicadas");

// Una vuelta del bucle de mensajes: solo en la activación, que comprueba después si la ventana
// sigue viva. Las demás órdenes repintan sin ceder el paso.
void AtenderMensajes() { QCoreApplication::processEvents(); }

}  // namespace

// Builds and configures the window but loads no captures: the list waits for Form_Activate, after
// EntregarHoja or AbrirListado has set the mode.
frm07_DetallesHojasCampo::frm07_DetallesHojasCampo()
    : ui(new Ui::frm07_DetallesHojasCampo), mantenimiento_(std::make_unique<clsClassMantenimientos>()) {
    ui->setupUi(this);
    // With this attribute off, closing the window hides it instead of deleting the object.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The label stays hidden but keeps its role as the IdCabecera key field in DefinirCampos.
    ui->lblIdCabecera->hide();
    // Editable so a species name can be typed; with NoInsert, typed text is never added as an
    // item, so the items remain the rows loaded from ANIBRD.
    ui->dbcboEspecie->setEditable(true);
    ui->dbcboEspecie->setInsertPolicy(QComboBox::NoInsert);
    // Las listas de códigos tienen nombres largos: el ancho de la ventana no depende de ellos.
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Species entries are sized for 28 characters and every other combo for 12, whatever the
        // length of the loaded names.
        combo->setMinimumContentsLength(combo == ui->dbcboEspecie ? 28 : 12);
    }
    ui->lstDetallesCabecerasHoja->EstablecerEstilos();
    ActivarOrdenPorColumna(ui->lstDetallesCabecerasHoja);
    // Iguales en la columna ordenada: por hoja y número de captura (en un listado hay varias hojas).
    ui->lstDetallesCabecerasHoja->Modelo()->DesempatarPor(ColumnaCapturas(QStringLiteral("IdCabecera")));

    // Each button's click runs its handler; the F keys below reach the same handlers through the
    // buttons.
    connect(ui->cmdNuevo, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdNuevo_Click);
    connect(ui->cmdGrabar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdGrabar_Click);
    connect(ui->cmdEliminar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdEliminar_Click);
    connect(ui->cmdVerListaCapturas, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdVerListaCapturas_Click);
    connect(ui->cmdVerCaptura, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdVerCaptura_Click);
    connect(ui->cmdModificar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdModificar_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdSalir_Click);
    plataforma::DescartaValores(ui->cmdSalir);
    connect(ui->B_Buscar, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::B_Buscar_Click);
    connect(ui->cmdOtrosDatos, &QPushButton::clicked, this, &frm07_DetallesHojasCampo::cmdOtrosDatos_Click);
    connect(ui->cmdGrabarOtrosDatos, &QPushButton::clicked, this,
            &frm07_DetallesHojasCampo::cmdGrabarOtrosDatos_Click);
    connect(ui->cmdCancelarOtrosDatos, &QPushButton::clicked, this,
            &frm07_DetallesHojasCampo::cmdCancelarOtrosDatos_Click);
    connect(ui->optIbericas, &QRadioButton::clicked, this, &frm07_DetallesHojasCampo::optIbericas_Click);
    connect(ui->optTodas, &QRadioButton::clicked, this, &frm07_DetallesHojasCampo::optTodas_Click);
    // A single click enables Eliminar and Modificar; a double click opens the row read-only.
    connect(ui->lstDetallesCabecerasHoja, &QAbstractItemView::clicked, this,
            &frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_Click);
    connect(ui->lstDetallesCabecerasHoja, &QAbstractItemView::doubleClicked, this,
            &frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_DblClick);

    // Teclas de función: cada una pulsa su botón si está activo, aunque esté oculto; F5 alterna
    // entre la lista y la captura sin mirar ningún botón.
    auto* teclas = plataforma::TeclasFuncion::Instalar(this);
    teclas->Asignar(Qt::Key_F1, ui->cmdNuevo);
    teclas->Asignar(Qt::Key_F3, ui->cmdGrabar);
    // F5 runs whichever of Ver lista / Ver captura is visible, so it toggles between list and
    // capture.
    teclas->Siempre(Qt::Key_F5, [this] { EjecutarBotonVisible(); });
    teclas->Asignar(Qt::Key_F7, ui->cmdSalir);
    teclas->Asignar(Qt::Key_F8, ui->B_Buscar);
    teclas->Asignar(Qt::Key_F11, ui->cmdEliminar);
    teclas->Asignar(Qt::Key_F12, ui->cmdModificar);
    // The filter gives the list its own Enter (open the row), Escape (hide the list) and focus
    // (re-sort) behaviour.
    ui->lstDetallesCabecerasHoja->installEventFilter(this);
    // When the species combo loses focus, the chosen row's id and code are copied into the hidden
    // labels that the field table stores.
    plataforma::AlSalir(ui->dbcboEspecie, [this] { dbcboEspecie_LostFocus(); });
    // Enter on the list is handled by IntroEnVentana, which opens the selected row; for other
    // controls IntroEnVentana returns false.
    plataforma::FiltroIntroComoTab::Instalar(
        this, [this](QWidget* foco) { return IntroEnVentana(foco); }, plataforma::IntroEnBoton::Pasa);
    // These clicks apply the rules of record type, age and ring info; the LostFocus hooks below
    // normalise text and measures.
    connect(ClickDe(ui->cboTipoRegistro), &ClickCombo::Click, this, &frm07_DetallesHojasCampo::cboTipoRegistro_Click);
    connect(ClickDe(ui->cboEdad), &ClickCombo::Click, this, &frm07_DetallesHojasCampo::cboEdad_Click);
    connect(ClickDe(ui->cboInfoAnilla), &ClickCombo::Click, this, &frm07_DetallesHojasCampo::cboInfoAnilla_Click);
    plataforma::AlSalir(ui->txtNumAnilla, [this] { txtNumAnilla_LostFocus(); });
    plataforma::AlSalir(ui->txtIniciales, [this] { txtIniciales_LostFocus(); });
    plataforma::AlSalir(ui->txtAla, [this] { txtAla_LostFocus(); });
    plataforma::AlSalir(ui->txtF8, [this] { txtF8_LostFocus(); });
    plataforma::AlSalir(ui->txtPeso, [this] { txtPeso_LostFocus(); });
    plataforma::AlSalir(ui->txtTarso, [this] { txtTarso_LostFocus(); });
    plataforma::AlSalir(ui->cboPlaca, [this] { cboPlaca_LostFocus(); });
    plataforma::AlSalir(ui->cboGrasa, [this] { cboGrasa_LostFocus(); });
    plataforma::AlSalir(ui->cboMusculo, [this] { cboMusculo_LostFocus(); });

    // Carga de la ventana.
    DefinirCampos();
    // These calls act on the field table that DefinirCampos just filled; the lengths are set here,
    // before the key filters below take them over.
    mantenimiento_->SoloNumeros();
    mantenimiento_->EstablecerLongitudControles();
    mantenimiento_->BorrarDatosControles();
    // Filtros de teclas (también limpian lo pegado); las longitudes ya puestas pasan al filtro.
    using plataforma::FiltroTeclas;
    // Ring numbers and substituted rings accept only letters and digits.
    plataforma::FiltrarTeclas(ui->txtNumAnilla, FiltroTeclas::LetrasYDigitos);
    plataforma::FiltrarTeclas(ui->AnillaSustituida, FiltroTeclas::LetrasYDigitos);
    // Measures accept a decimal comma; MedidaAlSalir later rounds them to their decimals.
    for (QLineEdit* medida : {ui->txtAla, ui->txtF8, ui->txtPeso, ui->txtTarso})
        plataforma::FiltrarTeclas(medida, FiltroTeclas::ComaDecimal);
    // Free-text fields refuse the prohibited characters and show the shared warning.
    for (QLineEdit* texto : {ui->TxtObservaciones, ui->txtDato1, ui->txtDato2, ui->txtDato3, ui->txtDato4,
                             ui->txtDato5, ui->txtDato6, ui->txtIniciales, ui->txtParentesco})
        plataforma::FiltrarTeclas(texto, FiltroTeclas::Prohibidos, QString::fromUtf8(plataforma::kAvisoProhibidos));

    // Index 0 of each global array is the code and index 1 the name of the current ringer, group
    // and entity.
    ui->lblCodigoAnillador->setText(DatosAnillador[0]);
    ui->lblCodigoGrupo->setText(DatosGrupo[0]);
    ui->lblCodigoEntidad->setText(DatosEntidad[0]);
    ui->lblNombreAnillador->setText(DatosAnillador[1]);
    ui->lblNombreGrupo->setText(DatosGrupo[1]);
    ui->lblNombreEntidad->setText(DatosEntidad[1]);

    // "Otros datos" se abre delante de los demás controles, sin quitarles sitio: fuera de la
    // rejilla del detalle, con Observaciones con sitio para una frase.
    ui->gridDetalle->removeWidget(ui->PicOtrosDatos);
    // Con su propio fondo: si no, los controles que tapa se ven a través.
    ui->PicOtrosDatos->setAutoFillBackground(true);
    // Wide enough for about 45 average characters, so one sentence of observations fits.
    ui->TxtObservaciones->setMinimumWidth(ui->TxtObservaciones->fontMetrics().averageCharWidth() * 45);

    // The code lists are loaded before optIbericas_Click, which loads the species combo with the
    // Iberian filter and empties it.
    CargarListas();
    // Nothing is editable until a capture is opened or a new one is prepared.
    DatosEditables(false);
    CentrarFormulario(this);
    optIbericas_Click();
    // The panel starts hidden; cmdOtrosDatos_Click places it and shows it.
    ui->PicOtrosDatos->hide();
    // La hoja y el modo llegan después: EntregarHoja o AbrirListado.
}

// mantenimiento_ is released before ui, while the controls it was given are still alive.
frm07_DetallesHojasCampo::~frm07_DetallesHojasCampo() {
    mantenimiento_.reset();
    delete ui;
    // The species combo uses a private connection opened in CargarEspecies; the handle is dropped
    // before removeDatabase, because Qt warns when a connection is removed while a handle to it
    // still exists.
    if (especies_.isValid()) {
        const QString nombre = especies_.connectionName();
        especies_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
    }
}

// Enables or disables every control in the field table, plus the keep-data box, which is not in
// that table.
void frm07_DetallesHojasCampo::DatosEditables(bool editables) {
    mantenimiento_->ControlesEnabledDisable(editables);
    ui->ckMantenerDato->setEnabled(editables);
}

// Each entry's position is its index in mantenimiento_, and Elementos(39) must match the 39
// entries. IdCabecera and NumRegistro are the two key fields, the same pair ClaveCaptura passes to
// BuscarRegistro; "Numerico" and "Decimal" are the types given to the numeric fields.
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
    // The count must be raised together with any entry added to defs, or the loop would write past
    // the declared elements.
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
    // The species id is stored from the hidden lblIdEspecie, while dbcboEspecie is its input
    // control and ANIBRD's NombreEspecie its related field.
    const int especie = m.Indice(QStringLiteral("IdEspecie"));
    m.CampoRelacionado(especie, QStringLiteral("NombreEspecie"));
    m.ControlEntrada(especie, ui->dbcboEspecie);
    m.NombreTablaCampo(especie, QStringLiteral("ANIBRD"));
}

// Fills each code combo from its table with its code and name columns, in the order of this table.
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
    // A failed load leaves the combo empty and re-runs the query only to obtain the error that
    // MostrarErrorSQL shows; the loop goes on with the next list.
    for (const Lista& l : listas) {
        const QString sql = QString::fromUtf8(l.sql);
        if (CargarCombo(l.combo, Conexion(), sql, QString::fromUtf8(l.codigo), QString::fromUtf8(l.nombre), false,
                        QString()))
            continue;
        // La lista queda vacía y la ventana se abre igual.
        l.combo->clear();
        QSqlQuery q(Conexion());
        q.exec(sql);
        MostrarErrorSQL(q.lastError());
    }
}

// Opens the private connection on first use or after it was closed; its name contains this
// object's address, so two open windows never share it.
void frm07_DetallesHojasCampo::CargarEspecies(bool habituales) {
    if (!especies_.isValid() || !especies_.isOpen())
        especies_ = AbrirConexionPropia(QStringLiteral("frm07_Adodc1_%1").arg(reinterpret_cast<quintptr>(this)));
    // Each item reads "Name .-. Code"; because lblCodEspecie keeps text.right(5), a species "Name
    // .-. ABCDE" yields "ABCDE".
    const QString sql = QStringLiteral("SELECT rtrim(NombreEspecie) || ' .-. ' || CodigoEspecie AS Especie ,"
                                       "IdEspecie, CodigoEspecie FROM ANIBRD ") +
                        (habituales ? QStringLiteral("WHERE Iberica = 1 ORDER BY NombreEspecie COLLATE ESPANOL")
                                    : QStringLiteral("ORDER BY NombreEspecie COLLATE ESPANOL"));
    // Items come from the Especie column and carry IdEspecie as data, which dbcboEspecie_LostFocus
    // copies into lblIdEspecie.
    ui->dbcboEspecie->CargarFilas(especies_, sql, QStringLiteral("Especie"), QStringLiteral("IdEspecie"));
    // After a reload no species is chosen and no text remains.
    ui->dbcboEspecie->setCurrentIndex(-1);
    ui->dbcboEspecie->clearEditText();
}

// Cambiar de filtro vacía el texto de la especie, y con él sus etiquetas ocultas.
void frm07_DetallesHojasCampo::optIbericas_Click() {
    // setChecked keeps the radio state right when this runs from the constructor and not from a
    // click.
    ui->optIbericas->setChecked(true);
    CargarEspecies(true);
    VaciarEspecie();
}

void frm07_DetallesHojasCampo::optTodas_Click() {
    ui->optTodas->setChecked(true);
    CargarEspecies(false);
    VaciarEspecie();
}

// Clears the combo, both hidden labels and especieLeida_, so a later LostFocus cannot keep the ids
// of a species that is no longer shown.
void frm07_DetallesHojasCampo::VaciarEspecie() {
    ui->dbcboEspecie->setCurrentIndex(-1);
    ui->dbcboEspecie->clearEditText();
    ui->lblIdEspecie->clear();
    ui->lblCodEspecie->clear();
    especieLeida_.clear();
}

// An empty text leaves the labels as they were. findText with MatchFixedString ignores case, so
// "name .-. abcde" still finds its row.
void frm07_DetallesHojasCampo::dbcboEspecie_LostFocus() {
    const QString texto = ui->dbcboEspecie->currentText();
    if (texto.isEmpty()) return;
    // Un texto tecleado sin fila elegida no tiene valor enlazado; el de la especie de la captura
    // buscada, aunque el filtro no la tenga, conserva la suya.
    const int fila = ui->dbcboEspecie->findText(texto, Qt::MatchFixedString);
    if (fila < 0 && texto == especieLeida_) return;
    // Without a matching row the id is empty, while the code is still the last five characters of
    // whatever was typed.
    const QVariant id = fila >= 0 ? ui->dbcboEspecie->itemData(fila) : QVariant();
    ui->lblIdEspecie->setText(id.isValid() ? id.toString() : QString());
    ui->lblCodEspecie->setText(texto.right(5));
}

// Paints the ten controls required in every capture; condition, circumstance, brood size and
// substituted ring are painted by their own rules.
void frm07_DetallesHojasCampo::PintarObligatorios() {
    for (QWidget* c : {static_cast<QWidget*>(ui->txtNumRegistro), static_cast<QWidget*>(ui->cboTipoRegistro),
                       static_cast<QWidget*>(ui->cboCentro), static_cast<QWidget*>(ui->txtNumAnilla),
                       static_cast<QWidget*>(ui->dbcboEspecie), static_cast<QWidget*>(ui->cboEdad),
                       static_cast<QWidget*>(ui->cboSexo), static_cast<QWidget*>(ui->cboModo),
                       static_cast<QWidget*>(ui->cboManipulacion), static_cast<QWidget*>(ui->cboTransporte)})
        PintarFondo(c, kColorObligatorio);
}

// Recovery colours the condition and circumstance labels with the highlight colour; ringing gives
// them the disabled grey.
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

bool frm07_DetallesHojasCampo::EntregarHoja(const HojaActual& hoja, bool capturaNueva) {
    // While an activation is loading, a new sheet is refused and the caller gets false, so the
    // rows of two sheets never mix.
    if (activando_) return false;
    // Sheet mode with no criterion; capturaNueva is only stored here and is consumed by the next
    // Form_Activate.
    modo_ = ModoCapturas::Hoja;
    criterio_ = {};
    hoja_ = hoja;
    nuevaAlEntrar_ = capturaNueva;
    // A capture about to start shows its required fields coloured from the first moment.
    if (capturaNueva) PintarObligatorios();
    MostrarHoja();
    setWindowTitle(kTituloHoja + hoja_.numHoja);
    return true;
}

// When the header cannot be read, an empty HojaActual still receives the id and number, so the
// window shows at least those.
void frm07_DetallesHojasCampo::RecibirHoja(qint64 idCabecera, const QString& numHoja) {
    HojaActual hoja = LeerHojaActual(idCabecera).value_or(HojaActual{});
    hoja.idCabecera = idCabecera;
    hoja.numHoja = numHoja;
    EntregarHoja(hoja);
}

// Listing modes have no fixed sheet: hoja_ is cleared and each action takes the sheet of the
// selected row through TomarHojaDeFila.
void frm07_DetallesHojasCampo::AbrirListado(ModoCapturas modo, const CriterioSeleccion& criterio) {
    modo_ = modo;
    criterio_ = criterio;
    hoja_ = {};
    nuevaAlEntrar_ = false;
    // Nuevo is disabled until cmdVerListaCapturas_Click enables it again.
    ui->cmdNuevo->setEnabled(false);
    ui->cmdEliminar->setEnabled(true);
    ui->lstDetallesCabecerasHoja->show();
    ui->lstDetallesCabecerasHoja->raise();
}

// Hides the panel and shows the listing's title; only the duplicates listing is raised here.
void frm07_DetallesHojasCampo::MostrarComoListado() {
    ui->PicOtrosDatos->hide();
    if (modo_ == ModoCapturas::Duplicados) ui->lstDetallesCabecerasHoja->raise();
    setWindowTitle(TituloModo());
}

void frm07_DetallesHojasCampo::MostrarHoja() {
    // Id 0 shows as an empty label rather than "0".
    ui->lblIdCabecera->setText(hoja_.idCabecera != 0 ? QString::number(hoja_.idCabecera) : QString());
    ui->lblTxtNumHoja->setText(hoja_.numHoja);
    // Una hoja que no se pudo leer no muestra la cabecera de la anterior.
    ui->lbltxtLocalidad->setText(hoja_.cabecera.localidad);
    ui->lblTxtFecha->setText(hoja_.cabecera.fecha);
}

void frm07_DetallesHojasCampo::ActualizarCabecera() {
    // An invalid sheet keeps its header; a valid one re-reads it from the database before showing
    // it.
    if (!hoja_.Valida()) return;
    hoja_.cabecera = LeerCabeceraHoja(hoja_.idCabecera);
    MostrarHoja();
}

// Reads the row's IdCabecera column text; a blank or non-numeric text gives 0.
qint64 frm07_DetallesHojasCampo::IdHojaDeFila(int fila) const {
    return ui->lstDetallesCabecerasHoja->Texto(fila, ColumnaCapturas(QStringLiteral("IdCabecera"))).trimmed().toLongLong();
}

// In listings the current sheet follows the selected row; with no row the id is 0 and the number
// is empty.
void frm07_DetallesHojasCampo::TomarHojaDeFila() {
    const int fila = ui->lstDetallesCabecerasHoja->FilaSeleccionada();
    const qint64 id = fila < 0 ? 0 : IdHojaDeFila(fila);
    HojaActual hoja = LeerHojaActual(id).value_or(HojaActual{});
    hoja.idCabecera = id;
    hoja.numHoja = TextoFilaSeleccionada(ColumnaCapturas(QStringLiteral("NumHoja")));
    hoja_ = hoja;
    MostrarHoja();
}

// Value and column name pairs for the two key fields, e.g. {15, "IdCabecera", "3", "NumRegistro"}
// for capture 3 of sheet 15.
QVariantList frm07_DetallesHojasCampo::ClaveCaptura() const {
    return {hoja_.idCabecera, QStringLiteral("IdCabecera"), ui->txtNumRegistro->text().trimmed(),
            QStringLiteral("NumRegistro")};
}

void frm07_DetallesHojasCampo::LeerControles() {
    // The hidden label can hold an empty text (MostrarHoja leaves it empty for id 0), so the read
    // id is replaced with hoja_'s.
    mantenimiento_->ObtenerDatosControles();
    mantenimiento_->PonerValor(QStringLiteral("IdCabecera"), QString::number(hoja_.idCabecera));
}

// Three outcomes: found gives true, a failed query gives false without the message, and not found
// or an invalid sheet gives the message and false.
bool frm07_DetallesHojasCampo::HojaGrabada() {
    // Una consulta que falla ya dijo su causa: no es una hoja sin grabar.
    const Hallazgo h = hoja_.Valida() ? HojaGuardada(hoja_.idCabecera) : Hallazgo::NoEncontrado;
    if (h != Hallazgo::NoEncontrado) return h == Hallazgo::Encontrado;
    plataforma::MostrarMensaje(QStringLiteral("La captura necesita una hoja de campo grabada: grabe primero la hoja."),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Hoja de campo"));
    return false;
}

// Empty text when no row is selected.
QString frm07_DetallesHojasCampo::TextoFilaSeleccionada(int columna) const {
    const int fila = ui->lstDetallesCabecerasHoja->FilaSeleccionada();
    return fila < 0 ? QString() : ui->lstDetallesCabecerasHoja->Texto(fila, columna);
}

bool frm07_DetallesHojasCampo::ListaVisible() const { return !ui->lstDetallesCabecerasHoja->isHidden(); }

// --- Activación ---

int frm07_DetallesHojasCampo::CargarLista(const ConsultaCapturas& consulta) {
    // A result of -1 marks a failed load. CargandoLista is passed along; cmdSalir_Click and
    // closeEvent set it false, and callers that see it false close the window.
    return LlenarListView(ui->lstDetallesCabecerasHoja, Conexion(), consulta.sql, TitulosListaCapturas(),
                          CamposListaCapturas(), AnchosListaCapturas(), true, 7, CargandoLista, consulta.valores);
}

// Exactly one of the two toggle buttons is visible, and the visible one is run.
void frm07_DetallesHojasCampo::EjecutarBotonVisible() {
    if (!ui->cmdVerListaCapturas->isHidden())
        cmdVerListaCapturas_Click();
    else
        cmdVerCaptura_Click();
}

// Loads the list for the current mode. The window principal runs it each time the window is shown,
// so the mode and criterion set beforehand decide what is loaded.
void frm07_DetallesHojasCampo::Form_Activate() {
    // Una activación que llega mientras otra carga (la carga cede el paso a los mensajes) no
    // empieza otra: las filas de dos cargas no se mezclan.
    if (activando_ || cerrando_) return;
    // activando_ stays true until any return out of this method and is then restored.
    QScopedValueRollback<bool> guarda(activando_, true);
    // The event loop runs during the load, so after each yield this pointer shows whether the
    // window still exists before anything touches it.
    QPointer<frm07_DetallesHojasCampo> yo(this);

    // El modo, antes de ceder el paso: un criterio sirve una sola carga, salga como salga, y la
    // siguiente activación de un listado de selección lista todas las anillas.
    modo_ = ElegirModoCapturas(criterio_.texto, modo_ == ModoCapturas::Duplicados, EsListado(modo_));
    const CriterioSeleccion criterio = std::exchange(criterio_, CriterioSeleccion{});
    const bool nueva = std::exchange(nuevaAlEntrar_, false);
    // -1 as the sheet id when there is no valid sheet, as in the listing modes.
    const ConsultaCapturas consulta = SentenciaCapturas(modo_, hoja_.Valida() ? hoja_.idCabecera : -1, EsCoordinador,
                                                        CodigoAnilladorActual, criterio.texto, criterio.valores);

    // During the load the list button is shown and Modificar waits for a row click.
    ui->cmdVerListaCapturas->setVisible(true);
    ui->cmdVerCaptura->setVisible(false);
    ui->cmdModificar->setEnabled(false);
    // A close during the load resets this flag, and the result is then discarded and the window
    // closed.
    CargandoLista = true;
    plataforma::EscribirMensajeEstado(QStringLiteral("Cargando Vista..."));
    AtenderMensajes();
    // The status message has been painted; stop if the window was destroyed or began closing
    // meanwhile.
    if (!yo || cerrando_) return;

    switch (modo_) {
    case ModoCapturas::Seleccion: {
        const int r = CargarLista(consulta);
        if (!yo) return;
        // A failed load or an abandoned load closes the window.
        if (r == -1 || !CargandoLista) return Cerrar();
        ui->lstDetallesCabecerasHoja->show();
        ui->lstDetallesCabecerasHoja->raise();
        MostrarListaCapturas();
        break;
    }
    // Lists duplicated rings under its own title; with no rows there is nothing to view or delete.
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
    // Yields twice around the toggle, checking after each yield that the window is still alive and
    // not closing.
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
    // Sheet mode keeps the list behind the capture, except that EjecutarBotonVisible shows the
    // list when no new capture is pending.
    case ModoCapturas::Hoja: {
        // La cabecera sigue a la hoja entregada, no a la de la primera carga.
        ActualizarCabecera();
        const int r = CargarLista(consulta);
        if (!yo) return;
        // Same abandonment rule as the listing modes.
        if (r == -1 || !CargandoLista) return Cerrar();
        // Con una captura nueva por empezar, quien entregó la hoja la empieza.
        if (!nueva) EjecutarBotonVisible();
        break;
    }
    }
    // Re-checked because the branches above can yield or close.
    if (!yo || cerrando_) return;

    // The number field is editable again and the ring fields empty, whichever branch ran.
    ui->txtNumRegistro->setEnabled(true);
    plataforma::LimpiarMensajeEstado();
    ui->lblTxtAnilla->clear();
    ui->txtNumAnilla->clear();
    // With no row at all in ANICHO there is no sheet to capture into, so Nuevo and Ver captura are
    // disabled; a failed query changes nothing.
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
    // The list is visible, so the button that leads back to the capture takes the place of the one
    // that led to the list.
    ui->cmdVerListaCapturas->setVisible(false);
    ui->cmdVerCaptura->setVisible(true);
    ui->cmdModificar->setVisible(true);
}

// Leaves the capture for the list. Clearing abierta_ ends any modification; Eliminar and Modificar
// follow whether the list has rows, and Grabar stays off until a capture is opened again.
void frm07_DetallesHojasCampo::cmdVerListaCapturas_Click() {
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    ui->cmdNuevo->setEnabled(true);
    abierta_ = {};
    lista->show();
    const bool filas = lista->Filas() > 0;
    ui->cmdEliminar->setEnabled(filas);
    ui->cmdModificar->setEnabled(filas);
    ui->cmdGrabar->setEnabled(false);
    MostrarListaCapturas();
    // Looks for the capture on screen by its key in the list's 7-wide form and selects it if
    // found.
    const int fila = lista->BuscarFila(RellenoClave(ui->txtNumRegistro->text(), true, 7));
    if (fila >= 0) lista->SeleccionarFila(fila);
    // El foco va a la lista aunque la captura no esté en ella (una nueva sin grabar): si no, las
    // teclas cambiarían los controles de la captura que la lista tapa.
    lista->setFocus(Qt::OtherFocusReason);
    // Trims the number to its digits after the padded search.
    ui->txtNumRegistro->setText(ui->txtNumRegistro->text().trimmed());
    lista->raise();
    update();
}

// Built with the window and these five controls; each handler keeps the guard in a local for the
// whole call.
plataforma::GuardaFoco frm07_DetallesHojasCampo::GuardarFoco() {
    return plataforma::GuardaFoco(this, {ui->lstDetallesCabecerasHoja, ui->cmdVerListaCapturas, ui->cmdVerCaptura,
                                         ui->cmdNuevo, ui->cmdSalir});
}

// Does nothing on an empty list; otherwise opens the selected row read-only.
void frm07_DetallesHojasCampo::cmdVerCaptura_Click() {
    const auto foco = GuardarFoco();
    if (ui->lstDetallesCabecerasHoja->Filas() == 0) return;
    AbrirCapturaDeFila(false);
}

// Puts the row's key in the number field and, in listings, takes the row's sheet. For an edit it
// records the sheet's previous date in ISO form before B_Buscar_Click loads the record, and
// remembers the loaded ring after it.
void frm07_DetallesHojasCampo::AbrirCapturaDeFila(bool edicion) {
    const int fila = ui->lstDetallesCabecerasHoja->FilaSeleccionada();
    ui->txtNumRegistro->setText(fila < 0 ? QString()
                                         : QString::number(ui->lstDetallesCabecerasHoja->ClaveFila(fila)));
    if (EsListado(modo_)) TomarHojaDeFila();
    // La fecha anterior en la forma de la base, como la comparan las comprobaciones de duplicados.
    if (edicion) abierta_.fecha = formato::FechaIso(ui->lblTxtFecha->text());
    if (edicion) ui->PicOtrosDatos->hide();
    B_Buscar_Click();
    // Read after the search, because the search fills txtNumAnilla; ComprobarDuplicados puts this
    // value back when a duplicate is found.
    if (edicion) numeroAnillaAbierto_ = ui->txtNumAnilla->text();
    ui->lstDetallesCabecerasHoja->hide();
    ui->cmdNuevo->setEnabled(!edicion);
    // Index 0 of the type list is ringing ("A"); a ringing has no condition or circumstance to
    // edit.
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
    // B_Buscar_Click made the fields editable; a view-only open locks them again.
    if (!edicion) DatosEditables(false);
    // Index 1 of the age list is a chick; only then can the brood size be chosen.
    if (ui->cboEdad->currentIndex() != 1) ui->cboTamañoNidada->setEnabled(false);
    update();
}

// On an empty list a click leaves the buttons as they are; on a row, it can be modified or deleted
// but not saved.
void frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_Click() {
    if (ui->lstDetallesCabecerasHoja->Filas() == 0) return;
    ui->cmdEliminar->setEnabled(true);
    ui->cmdModificar->setEnabled(true);
    ui->cmdGrabar->setEnabled(false);
}

// Opens the selected row read-only, titled with its sheet, with Nuevo available and Grabar off.
void frm07_DetallesHojasCampo::lstDetallesCabecerasHoja_DblClick() {
    const auto foco = GuardarFoco();
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    if (lista->Filas() == 0) return;
    if (EsListado(modo_)) TomarHojaDeFila();
    setWindowTitle(kTituloHoja + hoja_.numHoja);
    const int fila = lista->FilaSeleccionada();
    ui->txtNumRegistro->setText(fila < 0 ? QString() : QString::number(lista->ClaveFila(fila)));
    B_Buscar_Click();
    lista->hide();
    ui->cmdVerListaCapturas->setVisible(true);
    ui->cmdVerCaptura->setVisible(false);
    ui->cmdNuevo->setEnabled(true);
    ui->cmdGrabar->setEnabled(false);
    DatosEditables(false);
    update();
}

// Opens the selected row for editing and records its original type, ring, centre and time in
// abierta_; cmdGrabar_Click later passes this to the store and duplicate checks as antes.
void frm07_DetallesHojasCampo::cmdModificar_Click() {
    const auto foco = GuardarFoco();
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    if (lista->Filas() == 0) return;
    // En un listado, la hoja de la fila puede ser de otro: verla sí, cambiarla no.
    if (EsListado(modo_) && lista->FilaSeleccionada() >= 0) {
        const qint64 id = IdHojaDeFila(lista->FilaSeleccionada());
        bool fallo = false;
        HojaActual hoja = LeerHojaActual(id, &fallo).value_or(HojaActual{});
        // A failed read, or a sheet the user may not change, leaves the row unopened.
        if (fallo || !PermitidoCambiar(hoja, QStringLiteral("modificar"))) return;
    }
    abierta_ = {};
    abierta_.modificando = true;
    abierta_.tipo = TextoFilaSeleccionada(ColumnaCapturas(QStringLiteral("TipoRegistro")));
    abierta_.anilla = TextoFilaSeleccionada(ColumnaCapturas(QStringLiteral("Anilla")));
    abierta_.centro = TextoFilaSeleccionada(ColumnaCapturas(QStringLiteral("CodigoCentro")));
    abierta_.hora = TextoFilaSeleccionada(ColumnaCapturas(QStringLiteral("HoraCaptura")));
    AbrirCapturaDeFila(true);
}

// With an empty number the focus goes to the number field. When the search fails, a query error
// returns silently and a missing record shows its message; a found record makes the capture
// editable and fills the controls.
void frm07_DetallesHojasCampo::B_Buscar_Click() {
    if (ui->txtNumRegistro->text().trimmed().isEmpty()) {
        ui->txtNumRegistro->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!mantenimiento_->BuscarRegistro(ClaveCaptura())) {
        if (mantenimiento_->FalloBusqueda()) return;
        plataforma::MostrarMensaje(QStringLiteral(" No se ha encontrado el Nº de detalle"), Botones::Aceptar,
                                   Icono::Informacion, QStringLiteral("Buscar detalle"));
        return;
    }
    HabilitarEdicionCaptura();
    QString especie;
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    // The species text is read with a join on the capture's key; when no row comes back, especie
    // stays empty.
    if (EjecutarSentencia(q,
                          QStringLiteral("SELECT rtrim(ANIBRD.NombreEspecie) || ' .-. ' || ANIAHO.CodigoEspecie AS "
                                         "Especie FROM ANIBRD INNER JOIN ANIAHO ON ANIBRD.IdEspecie = "
                                         "ANIAHO.IdEspecie WHERE ANIAHO.IdCabecera=? AND ANIAHO.NumRegistro=?"),
                          {hoja_.idCabecera, ui->txtNumRegistro->text().trimmed().toLongLong()}) &&
        q.next())
        especie = q.value(0).toString();
    // The stored record values are cleared after being shown, so later reads come from the
    // controls.
    mantenimiento_->MostrarDatosControles();
    mantenimiento_->BorrarDatos();
    // La especie de la captura se muestra aunque el filtro de la lista no la tenga.
    ui->dbcboEspecie->BuscarTecleado(especie);
    if (ui->dbcboEspecie->currentIndex() < 0) ui->dbcboEspecie->setEditText(especie);
    // Remembered so that leaving the combo with this text keeps the ids read with the record, even
    // when the current filter lacks the species.
    especieLeida_ = especie;
    // MostrarDatosControles also writes the record-bound labels; the sheet's id, number, place and
    // date are shown again from hoja_.
    MostrarHoja();
    repaint();
    ui->cboCentro->setFocus(Qt::OtherFocusReason);
}

// The number field and the search are locked while a capture is open, so its key cannot change
// before it is saved.
void frm07_DetallesHojasCampo::HabilitarEdicionCaptura() {
    mantenimiento_->HabilitarBotones();
    DatosEditables(true);
    PintarObligatorios();
    ui->txtNumRegistro->setEnabled(false);
    ui->B_Buscar->setEnabled(false);
    ui->cmdNuevo->setEnabled(false);
}

// Returns to the state of waiting for a number to search, with nothing editable and nothing to
// save or delete.
void frm07_DetallesHojasCampo::LimpiarCaptura() {
    mantenimiento_->BorrarDatosControles();
    mantenimiento_->BorrarDatos();
    mantenimiento_->HabilitarBotones();
    DatosEditables(false);
    VaciarEspecie();
    ui->cmdEliminar->setEnabled(false);
    ui->cmdGrabar->setEnabled(false);
    ui->lblTxtAnilla->clear();
    ui->txtNumAnilla->clear();
    ui->txtNumRegistro->setEnabled(true);
    ui->B_Buscar->setEnabled(true);
    ui->txtNumRegistro->setFocus(Qt::OtherFocusReason);
    MostrarHoja();
}

// numRegistro is replaced in place with the padded key. An idCabecera of 0 accepts a row of any
// sheet; only the first matching row is removed. For "5" of sheet 15, the row with key 5 and
// IdCabecera 15 goes.
void frm07_DetallesHojasCampo::QuitarCapturaLista(QString& numRegistro, qint64 idCabecera) {
    const qint64 numero = numRegistro.trimmed().toLongLong();
    numRegistro = RellenoClave(numRegistro, true, 7);
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    int fila = -1;
    for (int f = 0; f < lista->Filas() && fila < 0; ++f)
        if (lista->ClaveFila(f) == numero && (idCabecera == 0 || IdHojaDeFila(f) == idCabecera)) fila = f;
    if (fila < 0) return;
    lista->SeleccionarFila(fila);
    lista->QuitarFila(fila);
    lista->update();
}

// --- Alta de una captura ---

void frm07_DetallesHojasCampo::cmdNuevo_Click() {
    // Drops any modification in progress before preparing a new capture.
    abierta_ = {};
    // La hoja es la suya (la entregada) o, en un listado, la de la fila elegida.
    if (EsListado(modo_))
        TomarHojaDeFila();
    else if (ListaVisible())
        cmdVerCaptura_Click();
    // A new capture needs a sheet that is already saved.
    if (!HojaGrabada()) return;
    auto q = mantenimiento_->EjecutarSQL(
        QStringLiteral("SELECT Max(NumRegistro) AS NumeroMayor FROM ANIAHO WHERE IdCabecera=?"), {hoja_.idCabecera});
    // Sin el número no hay captura nueva: la ventana queda como estaba.
    if (!q) return;
    // No row or a null maximum gives number 1; a maximum of 12 gives 13.
    const QVariant mayor = q->next() ? q->value(0) : QVariant();
    // The query is released before the form is reset.
    q.reset();

    PrepararNuevaCaptura();
    ui->txtNumRegistro->setText(mayor.isNull() ? QStringLiteral("1") : QString::number(mayor.toLongLong() + 1));

    // PrepararNuevaCaptura vació la etiqueta enlazada de la hoja.
    MostrarHoja();
    // In a listing the date shown is the one in the selected row, when it has one.
    if (EsListado(modo_)) {
        const QString fecha = TextoFilaSeleccionada(ColumnaCapturas(QStringLiteral("FechaCaptura")));
        if (!fecha.isEmpty()) ui->lblTxtFecha->setText(fecha);
        ui->lstDetallesCabecerasHoja->hide();
    }

    // Códigos por omisión, en este orden; el tipo de registro corre sus reglas.
    const std::pair<QComboBox*, const char*> omision[] = {
        {ui->cboTipoRegistro, "A"}, {ui->cboCentro, "ESI"}, {ui->cboInfoAnilla, "2"}, {ui->cboManipulacion, "N"},
        {ui->cboTransporte, "0"},   {ui->cboPlaca, "9"},    {ui->cboGrasa, "9"},      {ui->cboMusculo, "9"},
        {ui->cboPrecision, "0"},    {ui->cboEstado, "B"},   {ui->cboModo, "U"},       {ui->cboMuda, "0"},
        {ui->cboReclamo, "N"}};
    // SeleccionarCombo chooses each entry by its code; with "A" first, the check below can turn
    // off the recovery fields.
    for (const auto& [lista, codigo] : omision) SeleccionarCombo(lista, QString::fromLatin1(codigo));
    // A ringing has condition and circumstance disabled and painted as optional.
    if (ui->cboTipoRegistro->currentIndex() == 0) ActivarCondicionCircunstancia(false);
    ui->lblTxtAnilla->clear();
    ui->txtNumAnilla->clear();
    // The substituted ring and the brood size start disabled, since the defaults ("2" and no age)
    // do not ask for them.
    ui->AnillaSustituida->setEnabled(false);
    PintarFondo(ui->AnillaSustituida, kColorOpcional);
    ui->cboTamañoNidada->setEnabled(false);
    PintarFondo(ui->cboTamañoNidada, kColorOpcional);
    // The capture is shown and the focus goes to the ring number, the first field typed.
    ui->lstDetallesCabecerasHoja->hide();
    ui->txtNumAnilla->setFocus(Qt::OtherFocusReason);
    update();
}

// Hides the panel, clears controls, stored values and species, then applies the open-for-edit
// state with Ver lista as the way back.
void frm07_DetallesHojasCampo::PrepararNuevaCaptura() {
    // Abierto, el panel taparía campos de la captura, obligatorios entre ellos.
    ui->PicOtrosDatos->hide();
    mantenimiento_->BorrarDatosControles();
    mantenimiento_->BorrarDatos();
    VaciarEspecie();
    // Lo mismo que una captura abierta para editarla, con el número fijo.
    HabilitarEdicionCaptura();
    ui->cmdVerListaCapturas->setVisible(true);
    ui->cmdVerCaptura->setVisible(false);
    ui->cmdEliminar->setEnabled(false);
    // A capture not yet saved cannot be deleted or modified.
    ui->cmdModificar->setEnabled(false);
    ui->cboCentro->setFocus(Qt::OtherFocusReason);
}

// After an insert, readies the form for the next capture of the same sheet. A ringing moves to the
// next ring and reformats it. A recovery becomes another recovery with the usual codes only when
// ckMantenerDato is checked, otherwise a ringing. The number always goes up by one.
void frm07_DetallesHojasCampo::PrepararSiguienteCaptura() {
    const QString tipo = ObtenerParteCombo(ui->cboTipoRegistro->currentText(), kSeparadorBusqueda, false);
    if (tipo == QLatin1String("A")) {
        ui->txtNumAnilla->setText(SiguienteAnilla(ui->txtNumAnilla->text()));
        txtNumAnilla_LostFocus();
        SeleccionarCombo(ui->cboTipoRegistro, QStringLiteral("A"));
        ui->dbcboEspecie->setFocus(Qt::OtherFocusReason);
        ui->cboCircunstancia->setCurrentIndex(-1);
        ui->cboCondicion->setCurrentIndex(-1);
    } else if (tipo == QLatin1String("R")) {
        if (!ui->ckMantenerDato->isChecked()) {
            SeleccionarCombo(ui->cboTipoRegistro, QStringLiteral("A"));
            ui->cboCircunstancia->setCurrentIndex(-1);
            ui->cboCondicion->setCurrentIndex(-1);
            ui->ckMantenerDato->hide();
        } else {
            SeleccionarCombo(ui->cboTipoRegistro, QStringLiteral("R"));
            ActivarCondicionCircunstancia(true);
            SeleccionarCombo(ui->cboInfoAnilla, QStringLiteral("4"));
            SeleccionarCombo(ui->cboCondicion, QStringLiteral("8"));
            SeleccionarCombo(ui->cboCircunstancia, QStringLiteral("20"));
        }
        VaciarEspecie();
        SeleccionarCombo(ui->cboCentro, QStringLiteral("ESI"));
        ui->txtNumAnilla->clear();
        ui->lblTxtAnilla->clear();
        ui->cboCentro->setFocus(Qt::OtherFocusReason);
        SeleccionarCombo(ui->cboManipulacion, QStringLiteral("N"));
        SeleccionarCombo(ui->cboTransporte, QStringLiteral("0"));
        SeleccionarCombo(ui->cboEdad, QStringLiteral("-1"));
        SeleccionarCombo(ui->cboSexo, QStringLiteral("-1"));
    }
    // A number of "7" becomes "8"; a blank field gives "1".
    ui->txtNumRegistro->setText(QString::number(ui->txtNumRegistro->text().trimmed().toLongLong() + 1));
    // Measures and free data are cleared while sheet, date and time stay for the next capture.
    for (QLineEdit* caja : {ui->txtParentesco, ui->txtAla, ui->txtF8, ui->txtPeso, ui->txtTarso}) caja->clear();
    SeleccionarCombo(ui->cboMuda, QStringLiteral("0"));
    SeleccionarCombo(ui->cboPlaca, QStringLiteral("9"));
    SeleccionarCombo(ui->cboGrasa, QStringLiteral("9"));
    SeleccionarCombo(ui->cboMusculo, QStringLiteral("9"));
    for (QLineEdit* caja : {ui->TxtObservaciones, ui->txtDato1, ui->txtDato2, ui->txtDato3, ui->txtDato4,
                            ui->txtDato5, ui->txtDato6})
        caja->clear();
}

// --- Reglas de las listas ---

void frm07_DetallesHojasCampo::ActivarCondicionCircunstancia(bool recuperacion) {
    ui->cboCondicion->setEnabled(recuperacion);
    ui->cboCircunstancia->setEnabled(recuperacion);
    ColorearEtiquetasRecuperacion(recuperacion);
    PintarFondo(ui->cboCondicion, recuperacion ? kColorObligatorio : kColorOpcional);
    PintarFondo(ui->cboCircunstancia, recuperacion ? kColorObligatorio : kColorOpcional);
}

// Index 0 is ringing and any other index recovery. While modifying only the ring-info code and the
// recovery fields change; a new capture also resets centre, ring, codes, species, age and sex.
void frm07_DetallesHojasCampo::cboTipoRegistro_Click() {
    const int posicion = ui->cboTipoRegistro->currentIndex();
    if (posicion < 0) return;
    if (posicion == 0) {
        if (!abierta_.modificando) {
            SeleccionarCombo(ui->cboCentro, QStringLiteral("ESI"));
            ActivarCondicionCircunstancia(false);
        }
        SeleccionarCombo(ui->cboInfoAnilla, QStringLiteral("2"));
        if (abierta_.modificando) return;
        ui->txtNumAnilla->setFocus(Qt::OtherFocusReason);
        // The keep-data box only means something for recoveries, so a ringing hides it.
        ui->ckMantenerDato->hide();
        return;
    }
    if (abierta_.modificando) {
        SeleccionarCombo(ui->cboInfoAnilla, QStringLiteral("4"));
        ActivarCondicionCircunstancia(true);
        return;
    }
    SeleccionarCombo(ui->cboCentro, QStringLiteral("ESI"));
    ActivarCondicionCircunstancia(true);
    ui->txtNumAnilla->clear();
    ui->lblTxtAnilla->clear();
    SeleccionarCombo(ui->cboInfoAnilla, QStringLiteral("4"));
    SeleccionarCombo(ui->cboTransporte, QStringLiteral("0"));
    SeleccionarCombo(ui->cboCondicion, QStringLiteral("8"));
    SeleccionarCombo(ui->cboCircunstancia, QStringLiteral("20"));
    VaciarEspecie();
    SeleccionarCombo(ui->cboEdad, QStringLiteral("-1"));
    SeleccionarCombo(ui->cboSexo, QStringLiteral("-1"));
    // A new recovery offers the box that PrepararSiguienteCaptura reads.
    ui->ckMantenerDato->show();
}

// Leaving chick clears the brood size so no stale value is saved.
void frm07_DetallesHojasCampo::cboEdad_Click() {
    // El segundo elemento es un pollo: pide el tamaño de la nidada.
    const bool pollo = ui->cboEdad->currentIndex() == 1;
    ui->cboTamañoNidada->setEnabled(pollo);
    if (!pollo) ui->cboTamañoNidada->setCurrentIndex(-1);
    PintarFondo(ui->cboTamañoNidada, pollo ? kColorObligatorio : kColorOpcional);
}

// The code before the separator decides whether a substituted ring is required; otherwise the
// field is disabled and emptied.
void frm07_DetallesHojasCampo::cboInfoAnilla_Click() {
    const bool sustituida =
        PideAnillaSustituida(ObtenerParteCombo(ui->cboInfoAnilla->currentText(), kSeparadorBusqueda, false));
    ui->AnillaSustituida->setEnabled(sustituida);
    if (!sustituida) ui->AnillaSustituida->clear();
    PintarFondo(ui->AnillaSustituida, sustituida ? kColorObligatorio : kColorOpcional);
}

// --- Reglas al dejar un control ---

void frm07_DetallesHojasCampo::txtNumAnilla_LostFocus() {
    // Upper case first; lblTxtAnilla then holds the formatted ring, which is the value stored as
    // "Anilla" and used by every check.
    ui->txtNumAnilla->setText(ui->txtNumAnilla->text().toUpper());
    ui->lblTxtAnilla->setText(ui->txtNumAnilla->text().isEmpty() ? QString() : FormatearAnilla(ui->txtNumAnilla->text()));
}

void frm07_DetallesHojasCampo::txtIniciales_LostFocus() {
    ui->txtIniciales->setText(ui->txtIniciales->text().toUpper());
}

// An empty box is left alone. The text is rewritten only when the normalised form differs, and any
// non-empty result sets muda to "2".
void frm07_DetallesHojasCampo::MedidaAlSalir(QLineEdit* caja, int decimales) {
    const QString texto = caja->text();
    if (texto.isEmpty()) return;
    const QString medida = TextoMedidaAlSalir(texto, decimales);
    if (medida != texto) caja->setText(medida);
    // Una medida tomada es un ave examinada.
    if (!medida.isEmpty()) SeleccionarCombo(ui->cboMuda, QStringLiteral("2"));
}

// Wing, F8 and weight keep one decimal, tarsus two.
void frm07_DetallesHojasCampo::txtAla_LostFocus() { MedidaAlSalir(ui->txtAla, 1); }
void frm07_DetallesHojasCampo::txtF8_LostFocus() { MedidaAlSalir(ui->txtF8, 1); }
void frm07_DetallesHojasCampo::txtPeso_LostFocus() { MedidaAlSalir(ui->txtPeso, 1); }
void frm07_DetallesHojasCampo::txtTarso_LostFocus() { MedidaAlSalir(ui->txtTarso, 2); }

// When muda is still at its first entry and the other list is off its no-data position, muda
// becomes "2"; e.g. fat at index 3 with muda at index 0 sets muda "2".
void frm07_DetallesHojasCampo::MudaSiSinMuda(QComboBox* lista, int posicionSinDato) {
    if (ui->cboMuda->currentIndex() == 0 && lista->currentIndex() != posicionSinDato)
        SeleccionarCombo(ui->cboMuda, QStringLiteral("2"));
}

// The no-data positions are 8 for the plate, 9 for fat and 4 for muscle.
void frm07_DetallesHojasCampo::cboPlaca_LostFocus() { MudaSiSinMuda(ui->cboPlaca, 8); }
void frm07_DetallesHojasCampo::cboGrasa_LostFocus() { MudaSiSinMuda(ui->cboGrasa, 9); }
void frm07_DetallesHojasCampo::cboMusculo_LostFocus() { MudaSiSinMuda(ui->cboMusculo, 4); }

// --- Grabación ---

QString frm07_DetallesHojasCampo::HoraCaptura() const {
    // Time in 24-hour form, e.g. 07:05, as the duplicate check compares it.
    return ui->dtpHoraInicio->time().toString(QStringLiteral("HH:mm"));
}

// Sheet mode titles with the sheet number; duplicates and other listings use their fixed titles.
QString frm07_DetallesHojasCampo::TituloModo() const {
    if (modo_ == ModoCapturas::Hoja) return kTituloHoja + hoja_.numHoja;
    if (modo_ == ModoCapturas::Duplicados) return kTituloDuplicadas;
    return kTituloListado;
}

// Empty rings, and cases OmitirComprobacionAlmacen skips, pass. A ring that cannot be split or a
// store lookup that fails stops the save. A ringing needs the ring in the user's store.
bool frm07_DetallesHojasCampo::ComprobarAnillaYAlmacen(const QString& tipo, const QString& centro,
                                                       const QString& anilla, const QString& codigoEspecie,
                                                       const CapturaAbierta& antes) {
    if (anilla.isEmpty() || OmitirComprobacionAlmacen(antes, tipo, anilla)) return true;
    QString modelo, inscripcion;
    qint32 numero = 0;
    bool error = false;
    DesglosarAnilla(anilla, modelo, inscripcion, numero, error);
    if (error) return false;
    const std::optional<bool> enAlmacen = AnillaEnAlmacen(modelo, inscripcion, numero);
    if (!enAlmacen) return false;
    if (tipo == QLatin1String("A") && !*enAlmacen) {
        plataforma::MostrarMensaje(
            QStringLiteral("Esta anilla no está en su almacén o ha sido devuelta/traspasada.\r"
                           "Verifique el número o introduzca primero la anilla en el almacén"),
            Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Almacén de anillas"));
        // Lo que se teclee tras el cuadro corrige la anilla.
        if (ui->txtNumAnilla->isEnabled()) ui->txtNumAnilla->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A recovery of a ring from the user's own store only warns when its ringing is missing or the
    // species differs; a failed query stops the save.
    if (tipo == QLatin1String("R") && *enAlmacen) {
        // Recuperación de una anilla propia: avisos, la grabación sigue.
        const Hallazgo anillamiento = ExisteAnillamientoAutocontrol(centro, anilla);
        if (anillamiento == Hallazgo::Fallo) return false;
        if (anillamiento == Hallazgo::NoEncontrado) {
            plataforma::MostrarMensaje(
                QStringLiteral("El anillamiento correspondiente a este autocontrol no se encuentra en la base de datos"),
                Botones::Aceptar, Icono::Informacion, QStringLiteral("Atención"));
            return true;
        }
        const Hallazgo especie = CoincideEspecieAnillamiento(centro, anilla, codigoEspecie);
        if (especie == Hallazgo::Fallo) return false;
        if (especie == Hallazgo::NoEncontrado)
            plataforma::MostrarMensaje(QStringLiteral("La especie indicada en el anillamiento no coincide con la que "
                                                      "se ha introducido en el autocontrol"),
                                       Botones::Aceptar, Icono::Informacion, QStringLiteral("Atención"));
    }
    return true;
}

// A recovery (type index 1) requires condition, circumstance and, when the ring-info code asks for
// it, the substituted ring. Every capture requires transport, handling, ring info and mode, plus
// brood size for a chick. The first missing field stops with its message.
bool frm07_DetallesHojasCampo::ComprobarCodigos() {
    // Lo que se teclee tras el cuadro va al control que nombra.
    auto falta = [](const char* texto, QWidget* control) {
        plataforma::MostrarMensaje(QString::fromUtf8(texto), Botones::Aceptar, Icono::Exclamacion, kFaltanDatos);
        if (control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
        return false;
    };
    auto elegida = [](QComboBox* lista) { return lista->currentIndex() >= 0; };
    if (ui->cboTipoRegistro->currentIndex() == 1) {
        // Enabled first, because falta only moves the focus to an enabled control.
        ui->cboCondicion->setEnabled(true);
        if (!elegida(ui->cboCondicion)) return falta("El campo Condición es obligatorio", ui->cboCondicion);
        if (!elegida(ui->cboCircunstancia))
            return falta("El campo Circunstancia es obligatorio", ui->cboCircunstancia);
        if (PideAnillaSustituida(ObtenerParteCombo(ui->cboInfoAnilla->currentText(), kSeparadorBusqueda, false)) &&
            ui->AnillaSustituida->text().trimmed().isEmpty())
            return falta("El campo Anilla sustituida es obligatorio", ui->AnillaSustituida);
    }
    if (!elegida(ui->cboTransporte)) return falta("El campo Transporte es obligatorio", ui->cboTransporte);
    if (!elegida(ui->cboManipulacion)) return falta("El campo Manipulación es obligatorio", ui->cboManipulacion);
    if (!elegida(ui->cboInfoAnilla)) return falta("El campo Info. Anilla es obligatorio", ui->cboInfoAnilla);
    if (!elegida(ui->cboModo)) return falta("El campo ModoStatus es obligatorio", ui->cboModo);
    if (ui->cboEdad->currentIndex() == 1 && !elegida(ui->cboTamañoNidada))
        return falta("El campo Tamaño Nidada es obligatorio cuando se trata de un pollo", ui->cboTamañoNidada);
    return true;
}

// Only ringings ("A") and recoveries ("R") are checked; other types pass. A ringing is duplicated
// by any ringing of the ring at the centre, a recovery by one with the same centre, ring, date and
// time.
bool frm07_DetallesHojasCampo::ComprobarDuplicados(const QString& tipo, const QString& centro, const QString& anilla,
                                                   const QString& fecha, const QString& hora,
                                                   const CapturaAbierta& antes) {
    const bool anillamiento = tipo == QLatin1String("A");
    if (!anillamiento && tipo != QLatin1String("R")) return true;
    if (OmitirComprobacionDuplicado(antes, tipo, anilla, centro, fecha, hora)) return true;
    const Hallazgo h = anillamiento ? ExisteAnillamiento(centro, anilla) : ExisteRecuperacion(centro, anilla, fecha, hora);
    if (h == Hallazgo::Fallo) return false;
    if (h == Hallazgo::NoEncontrado) return true;
    plataforma::MostrarMensaje((anillamiento ? QStringLiteral("El anillamiento con número de anilla: ")
                                             : QStringLiteral("La recuperación con número de anilla: ")) +
                                   anilla + QStringLiteral("\rya ha sido introducido en la base de datos."),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Datos duplicados"));
    // La anilla se ofrece para corregirla: en una modificación, la que tenía la captura al abrirla.
    ui->lblTxtAnilla->clear();
    ui->txtNumAnilla->setText(abierta_.modificando ? numeroAnillaAbierto_ : QString());
    ui->txtNumAnilla->setFocus(Qt::OtherFocusReason);
    return false;
}

// Runs the checks in order — date and time values, exit rules, saved and permitted sheet, store,
// codes, required data, duplicates — and stops at the first failure, leaving the screen untouched.
// Then it updates or inserts the record and its list row.
void frm07_DetallesHojasCampo::cmdGrabar_Click() {
    const auto foco = GuardarFoco();
    // Pulsado con su tecla de acceso o con F3 el foco no se mueve: la regla del control va antes.
    if (!plataforma::FechasHorasConValor(this)) return;
    plataforma::AplicarReglaSalida(this);
    // With the list in front, the selected row is opened first, so the save applies to it.
    if (ListaVisible()) cmdVerCaptura_Click();
    // Ninguna captura sin su hoja grabada, ni en la hoja de otro (desde un listado, o una hoja
    // entregada a otro usuario).
    if (!HojaGrabada() || !PermitidoCambiar(hoja_, QStringLiteral("modificar"))) return;

    const QString tipo = ObtenerParteCombo(ui->cboTipoRegistro->currentText(), kSeparadorBusqueda, false);
    const QString centro = ObtenerParteCombo(ui->cboCentro->currentText(), kSeparadorBusqueda, false);
    const QString anilla = ui->lblTxtAnilla->text();
    const QString especie = ui->dbcboEspecie->currentText();
    // The species code is the last five characters of the item text.
    const QString codigoEspecie = especie.isEmpty() ? QString() : especie.right(5);
    const QString fecha = formato::FechaIso(ui->lblTxtFecha->text());
    const QString hora = HoraCaptura();
    // A copy, because a finished modification resets abierta_ below.
    const CapturaAbierta antes = abierta_;

    if (!ComprobarAnillaYAlmacen(tipo, centro, anilla, codigoEspecie, antes)) return;
    if (!ComprobarCodigos()) return;
    LeerControles();
    // Con un obligatorio vacío nada se escribe y lo tecleado sigue en pantalla.
    if (!mantenimiento_->ComprobarDatos()) return;
    if (!ComprobarDuplicados(tipo, centro, anilla, fecha, hora, antes)) return;

    // The search decides update or insert; the controls are read again after it, so the write uses
    // the screen values.
    const bool existente = mantenimiento_->BuscarRegistro(ClaveCaptura());
    // Sin saber si la captura ya está, no se da de alta otra.
    if (mantenimiento_->FalloBusqueda()) return;
    LeerControles();
    // An update replaces the list row and clears the form; an insert adds the row and readies the
    // next capture with the number plus one.
    if (existente) {
        // Primero la base; si la rechaza, la lista y la pantalla siguen como estaban.
        if (!mantenimiento_->ModificarRegistro()) return;
        QString numero = ui->txtNumRegistro->text();
        QuitarCapturaLista(numero, hoja_.idCabecera);
        AgregarCapturaLista();
        mantenimiento_->BorrarDatosControles();
        VaciarEspecie();
        repaint();
        LimpiarCaptura();
    } else {
        if (!mantenimiento_->InsertarRegistro()) return;
        AgregarCapturaLista();
        PrepararSiguienteCaptura();
        ui->lstDetallesCabecerasHoja->hide();
        ui->fraCabeceras->raise();
        update();
    }
    ui->cmdNuevo->setEnabled(true);

    // A finished modification ends and the list returns to the front with its title.
    if (antes.modificando) {
        abierta_ = {};
        ui->lstDetallesCabecerasHoja->show();
        ui->lstDetallesCabecerasHoja->raise();
        setWindowTitle(TituloModo());
    }
    // In a listing the sheets window is closed.
    if (EsListado(modo_)) RegistroVentanas::Cerrar(kNombreHojas);
    update();
}

// Builds the row from each field's name and value, then overrides the sheet, number, ring, date,
// species and measures with the text shown. The row key is NumRegistro.
void frm07_DetallesHojasCampo::AgregarCapturaLista() {
    QHash<QString, QString> valores;
    const clsClassMantenimientos& m = *mantenimiento_;
    for (int i = 0; i < m.Elementos(); ++i) valores.insert(m.NombreCampo(i), m.ValorCampo(i));
    // La hoja actual; la anilla, las medidas y la especie como se ven.
    valores.insert(QStringLiteral("IdCabecera"), QString::number(hoja_.idCabecera));
    valores.insert(QStringLiteral("NumHoja"), hoja_.numHoja);
    valores.insert(QStringLiteral("Anilla"), ui->lblTxtAnilla->text());
    valores.insert(QStringLiteral("FechaCaptura"), ui->lblTxtFecha->text());
    valores.insert(QStringLiteral("NombreEspecie"), ui->dbcboEspecie->currentText());
    const std::pair<const char*, QLineEdit*> medidas[] = {
        {"Ala", ui->txtAla}, {"F8", ui->txtF8}, {"Peso", ui->txtPeso}, {"Tarso", ui->txtTarso}};
    for (const auto& [campo, caja] : medidas) valores.insert(QString::fromLatin1(campo), caja->text());
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    // Listings skip the sort and add the row as the list stands.
    if (!EsListado(modo_)) {
        // La fila nueva ocupa su sitio por la columna y el sentido de orden de la lista.
        ModeloLista* modelo = lista->Modelo();
        if (!modelo->Ordenada()) lista->Ordenar(modelo->ColumnaOrden(), modelo->OrdenActual());
    }
    // The returned position is used next to select the new row.
    const int fila = lista->AgregarFila(FilaListaCaptura(valores), ui->txtNumRegistro->text().trimmed().toLongLong());
    // La fila elegida es la de la captura grabada: al quitar la fila vieja la lista eligió una vecina,
    // y Modificar o Eliminar actuarían sobre ella.
    lista->SeleccionarFila(fila);
    if (EsListado(modo_)) RegistroVentanas::Cerrar(kNombreHojas);
    lista->update();
}

// --- Borrado ---

void frm07_DetallesHojasCampo::cmdEliminar_Click() {
    // With the list in front the selected row is opened first. Without a numeric capture number or
    // a valid sheet nothing happens; a sheet the user may not change stops with its message.
    const auto foco = GuardarFoco();
    if (ListaVisible()) cmdVerCaptura_Click();
    LeerControles();
    const QString numero = ui->txtNumRegistro->text().trimmed();
    bool ok = false;
    const qint64 borrado = numero.toLongLong(&ok);
    // Sin captura en pantalla no hay nada que borrar.
    if (!ok || !hoja_.Valida()) return;
    if (!PermitidoCambiar(hoja_, QStringLiteral("eliminar"))) return;
    const int respuesta = plataforma::MostrarMensaje(QStringLiteral("Número de captura:  ") + numero +
                                                         QStringLiteral("\rEliminará la captura seleccionada.\r"
                                                                        "¿Desea continuar?"),
                                                     Botones::SiNo, Icono::Stop, QStringLiteral("¡ELIMINAR REGISTRO!"),
                                                     plataforma::No);
    // "No" is the default answer; only "Yes" reaches the delete.
    if (respuesta == plataforma::Si) {
        // Borrado y renumeración van juntos o no van: si la base los rechaza, la fila sigue.
        if (mantenimiento_->EliminarRegistro(false)) {
            QString copia = numero;
            QuitarCapturaLista(copia, hoja_.idCabecera);
            // The list follows the renumbering: deleting capture 3 turns 4 into 3 and 5 into 4 for
            // that sheet.
            RenumerarFilasLista(hoja_.idCabecera, borrado);
            LimpiarCaptura();
            if (EsListado(modo_)) {
                RegistroVentanas::Cerrar(kNombreHojas);
                // Dentro del marco se cierra y se vuelve a abrir en el listado de todas las anillas.
                if (plataforma::MarcoActual()) {
                    // In a listing inside the frame, the window reopens as the listing of all
                    // rings, so nothing below applies.
                    AbrirListadoAnillas(ModoCapturas::TodasAnillas);
                    return;
                }
            }
        }
    }
    // After "No", a rejected delete or a finished one, the list comes back with Eliminar enabled.
    ui->lstDetallesCabecerasHoja->show();
    ui->lstDetallesCabecerasHoja->raise();
    ui->cmdEliminar->setEnabled(true);
    update();
}

// Rows of other sheets are skipped. Each later number drops by one in both its column 0 text
// (7-wide) and its model key, so searches and ClaveFila agree.
void frm07_DetallesHojasCampo::RenumerarFilasLista(qint64 idCabecera, qint64 numBorrado) {
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    for (int f = 0; f < lista->Filas(); ++f) {
        if (IdHojaDeFila(f) != idCabecera) continue;
        const qint64 n = lista->ClaveFila(f);
        if (n <= numBorrado) continue;
        lista->PonerTexto(f, 0, RellenoClave(QString::number(n - 1), true, 7));
        lista->Modelo()->PonerClave(f, n - 1);
    }
}

// --- Otros datos ---

void frm07_DetallesHojasCampo::cmdOtrosDatos_Click() {
    // Abajo a la derecha del detalle, con su tamaño: tapa, no aprieta.
    QWidget* panel = ui->PicOtrosDatos;
    // The panel keeps its size hint but never exceeds the frame and never goes below its minimum.
    // It sits at the bottom-right, clamped to the top-left: a frame 800 wide from 0 and a 300-wide
    // panel give x = 799 - 300 = 499.
    const QRect zona = ui->fraCabeceras->contentsRect();
    const QSize tam = panel->sizeHint().boundedTo(zona.size()).expandedTo(panel->minimumSizeHint());
    panel->setGeometry(qMax(zona.left(), zona.right() - tam.width()), qMax(zona.top(), zona.bottom() - tam.height()),
                       tam.width(), tam.height());
    // Raised so it covers the detail controls instead of moving them.
    panel->show();
    panel->raise();
}

// Only hides the panel: the values remain in their controls and are saved with the capture.
void frm07_DetallesHojasCampo::cmdGrabarOtrosDatos_Click() { ui->PicOtrosDatos->hide(); }

// Cancel hides the panel and clears every field in it.
void frm07_DetallesHojasCampo::cmdCancelarOtrosDatos_Click() {
    ui->PicOtrosDatos->hide();
    for (QLineEdit* caja : {ui->TxtObservaciones, ui->txtDato1, ui->txtDato2, ui->txtDato3, ui->txtDato4,
                            ui->txtDato5, ui->txtDato6})
        caja->clear();
}

// --- Salir y cierre ---

void frm07_DetallesHojasCampo::cmdSalir_Click() {
    // In a listing with a capture on screen, Salir returns to the list instead of closing.
    ListaDetalle* lista = ui->lstDetallesCabecerasHoja;
    if (!ListaVisible() && EsListado(modo_)) {
        ui->cmdGrabar->setEnabled(false);
        lista->show();
        lista->raise();
        setWindowTitle(TituloModo());
        ui->cmdVerCaptura->setVisible(true);
        ui->cmdVerListaCapturas->setVisible(false);
        update();
        return;
    }
    // Any load in progress is abandoned before the close.
    CargandoLista = false;
    Cerrar();
}

// A close already under way is not repeated; the window is closed through the registry by its
// class name.
void frm07_DetallesHojasCampo::Cerrar() {
    if (cerrando_) return;
    RegistroVentanas::Cerrar(QString::fromLatin1(staticMetaObject.className()));
}

// Sizes and places the window only once, and only inside an MDI subwindow.
void frm07_DetallesHojasCampo::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (colocada_ || !marco || !marco->mdiArea()) return;
    colocada_ = true;
    // Dentro del marco: que quepa en él y que no empiece fuera de la vista.
    const QSize zona = marco->mdiArea()->viewport()->size();
    // The subwindow never exceeds the visible area of the frame.
    marco->resize(marco->size().boundedTo(zona));
    // Abierta para una hoja se centra, ya en el marco; la de un listado no.
    if (modo_ == ModoCapturas::Hoja) {
        CentrarFormulario(this);
        return;
    }
    QPoint esquina = marco->pos();
    // Kept fully in view: in a 1000-wide area, a 400-wide subwindow at x 800 moves to 600.
    esquina.setX(qBound(0, esquina.x(), qMax(0, zona.width() - marco->width())));
    esquina.setY(qBound(0, esquina.y(), qMax(0, zona.height() - marco->height())));
    marco->move(esquina);
}

// Any load in progress stops; in sheet mode a valid sheet is handed back through HojaDevuelta.
void frm07_DetallesHojasCampo::closeEvent(QCloseEvent* evento) {
    cerrando_ = true;
    CargandoLista = false;
    // Salir de un listado no devuelve ninguna hoja.
    if (!EsListado(modo_)) DevolverHoja();
    evento->accept();
}

// Only a valid sheet is emitted.
void frm07_DetallesHojasCampo::DevolverHoja() {
    if (hoja_.Valida()) emit HojaDevuelta(hoja_);
}

// --- Teclado ---

bool frm07_DetallesHojasCampo::IntroEnVentana(QWidget* foco) {
    // Enter on the list opens the selected row like a double click and reports the key as handled.
    if (foco == ui->lstDetallesCabecerasHoja) {
        lstDetallesCabecerasHoja_DblClick();
        ui->lstDetallesCabecerasHoja->hide();
        return true;
    }
    return false;
}

// Enter and Escape on the list are consumed; every other event goes on to the base filter.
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
        // Only an already sorted list is re-sorted, by column 3 in its current order.
        if (modelo->Ordenada()) ui->lstDetallesCabecerasHoja->Ordenar(3, modelo->OrdenActual());
    }
    return QWidget::eventFilter(objeto, evento);
}
