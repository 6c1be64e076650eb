/*
 * Lets the user create, view, modify and delete field sheets, switching between a list of sheet
 * headers and the fields of one sheet. The constructor wires buttons, function keys and Enter
 * handling, then calls Form_Load, which binds thirty columns to controls through m_ under table
 * name ANICHO and fills the combos. Form_Activate loads the list once, guarded by
 * ListaHojasCargada. View, modify, delete and double click all copy the selected row's key into
 * claveHoja_, run B_Buscar_Click, and go no further unless it left hojaPermitida_ set. Saving
 * either updates the found row and replaces its list row, or inserts a new one and adds a row;
 * cmdMostrarDetalle_Click hands the sheet to the captures window, which sends it back through
 * HojaDevuelta to VolverDeCapturas.
 */
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"

#include "ui_frm06_HojasCampo.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/marco.h"
#include "core/ventanas.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "platform/tecleo_fecha_hora.h"
#include "sheets/hojas_campo.h"
#include "sheets/lista_carga.h"

#if __has_include("core/hojas.h")
#include "core/hojas.h"
// Defined only when core/hojas.h is present; only then does cmdNuevo_Click fill in the next sheet
// number from ObtenerSiguienteNumHoja.
#define NIDORA_HAY_NUMERACION 1
#endif

#include <QApplication>
#include <utility>
#include <QCoreApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QMdiSubWindow>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

namespace {

// The same width goes to LlenarListView when the list is loaded and to RellenoClave when
// AgregarHojaLista adds a row, so both pad the key column the same way.
constexpr int kAnchoClave = 7;
// MetodoDeRedes compares the combo's current index, not a method code. Any change in the number or
// order of ANIMCA rows ahead of this one changes which method counts as the nets method.
constexpr int kPosicionMetodoRedes = 7;  // el octavo método de ANIMCA

using plataforma::GuardaFoco;

// El número de hoja (doce cifras) se ve entero aunque la letra sea más ancha que la de los anchos
// en twips.
void AjustarColumnaNumHoja(ListaDetalle* lista) {
    // Takes the width of twelve zeros in the list's own font and adds 16 pixels of margin. Column
    // 1 holds the sheet number, the second value that AgregarHojaLista puts in each row.
    const int ancho = lista->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")) + 16;
    // Only ever widens the column, never narrows it, and does nothing on a list with fewer than
    // two columns.
    if (lista->Columnas() > 1 && lista->columnWidth(1) < ancho) lista->setColumnWidth(1, ancho);
}

// Builds the GuardaFoco that handlers keep for their whole scope, over the sheet number box and
// the list, New and Exit buttons.
GuardaFoco GuardarFoco(QWidget* ventana, Ui::frm06_HojasCampo* ui) {
    return GuardaFoco(ventana, {ui->txtNumHoja, ui->cmdVerListaHojas, ui->cmdNuevo, ui->cmdSalir});
}

}  // namespace

// Every connection and filter is installed before Form_Load runs, so the load already finds the
// lost-focus handlers and key filters in place.
frm06_HojasCampo::frm06_HojasCampo() : ui(std::make_unique<Ui::frm06_HojasCampo>()) {
    ui->setupUi(this);
    ui->B_Buscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The list and the extra data panel start hidden. The list is only shown by
    // cmdVerListaHojas_Click.
    ui->lstCabecerasHoja->hide();
    ui->PicOtrosDatos->hide();
    // Con su propio fondo: si no, la hoja que tapa se ve a través.
    ui->PicOtrosDatos->setAutoFillBackground(true);

    connect(ui->cmdNuevo, &QPushButton::clicked, this, &frm06_HojasCampo::cmdNuevo_Click);
    connect(ui->cmdGrabar, &QPushButton::clicked, this, &frm06_HojasCampo::cmdGrabar_Click);
    connect(ui->cmdVerListaHojas, &QPushButton::clicked, this, &frm06_HojasCampo::cmdVerListaHojas_Click);
    connect(ui->cmdVerHoja, &QPushButton::clicked, this, &frm06_HojasCampo::cmdVerHoja_Click);
    connect(ui->cmdMostrarDetalle, &QPushButton::clicked, this, &frm06_HojasCampo::cmdMostrarDetalle_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frm06_HojasCampo::cmdSalir_Click);
    plataforma::DescartaValores(ui->cmdSalir);
    connect(ui->B_Buscar, &QPushButton::clicked, this, &frm06_HojasCampo::B_Buscar_Click);
    connect(ui->cmdEliminar, &QPushButton::clicked, this, &frm06_HojasCampo::cmdEliminar_Click);
    connect(ui->cmdModificar, &QPushButton::clicked, this, &frm06_HojasCampo::cmdModificar_Click);
    connect(ui->cmdOtrosDatos, &QPushButton::clicked, this, &frm06_HojasCampo::cmdOtrosDatos_Click);
    connect(ui->cmdGrabarOtrosDatos, &QPushButton::clicked, this, &frm06_HojasCampo::cmdGrabarOtrosDatos_Click);
    connect(ui->cmdCancelarOtrosDatos, &QPushButton::clicked, this,
            &frm06_HojasCampo::cmdCancelarOtrosDatos_Click);
    connect(ui->lstCabecerasHoja, &QAbstractItemView::clicked, this, &frm06_HojasCampo::lstCabecerasHoja_Click);
    connect(ui->lstCabecerasHoja, &QAbstractItemView::doubleClicked, this,
            &frm06_HojasCampo::lstCabecerasHoja_DblClick);
    // The filter on cboMetodo runs the exit rule on Tab and Backtab; the filter on the list
    // handles Escape (see eventFilter).
    ActivarOrdenPorColumna(ui->lstCabecerasHoja);
    // The lost-focus handlers enable or clear the net boxes, and fill the locality code and
    // province.
    plataforma::AlSalir(ui->cboMetodo, [this] { cboMetodo_LostFocus(); });
    plataforma::AlSalir(ui->dbcboLocalidad, [this] { dbcboLocalidad_LostFocus(); });
    ui->lstCabecerasHoja->installEventFilter(this);
    ui->cboMetodo->installEventFilter(this);
    // F5 cambia entre la lista y la hoja sin mirar si su botón está activo.
    auto* teclas = plataforma::TeclasFuncion::Instalar(this);
    teclas->Asignar(Qt::Key_F1, ui->cmdNuevo);
    teclas->Asignar(Qt::Key_F3, ui->cmdGrabar);
    teclas->Asignar(Qt::Key_F6, ui->cmdMostrarDetalle);
    teclas->Asignar(Qt::Key_F7, ui->cmdSalir);
    teclas->Asignar(Qt::Key_F8, ui->B_Buscar);
    teclas->Asignar(Qt::Key_F11, ui->cmdEliminar);
    teclas->Asignar(Qt::Key_F12, ui->cmdModificar);
    // F5 works as a toggle: while the "show list" button is shown (the sheet is in view) it opens
    // the list, otherwise it opens the selected sheet.
    teclas->Siempre(Qt::Key_F5, [this] {
        if (ui->cmdVerListaHojas->isVisibleTo(this))
            cmdVerListaHojas_Click();
        else
            cmdVerHoja_Click();
    });
    // Enter moves focus like Tab. IntroEnVentana sees it first and takes it over only when the
    // list has focus.
    plataforma::FiltroIntroComoTab::Instalar(
        this, [this](QWidget* foco) { return IntroEnVentana(foco); }, plataforma::IntroEnBoton::Pasa);

    Form_Load();
}

frm06_HojasCampo::~frm06_HojasCampo() = default;

// --- Carga ---

void frm06_HojasCampo::Form_Load() {
    // Cleared so that the next Form_Activate loads the list from the database.
    ListaHojasCargada = false;
    CentrarFormulario(this);
    CentrarAlEntrarEnMarco(this);
    DefinirCampos();
    m_.SoloNumeros();
    m_.EstablecerLongitudControles();
    // The number of nets accepts digits only.
    plataforma::HacerSoloDigitos(ui->txtNumRedes, 0, QStringLiteral("El número de redes debe ser un número"));
    plataforma::HacerSoloDigitos(ui->txtSuperficieRed, 0,
                                 QStringLiteral("La longitud de las redes debe ser un número"));
    // ";" y "|" separan los campos de los ficheros de intercambio: ni tecleados ni pegados.
    for (QLineEdit* caja : {ui->txtCampaña, ui->txtCodigoEstacion, ui->TxtObservaciones, ui->txtDato1, ui->txtDato2,
                            ui->txtDato3, ui->txtDato4, ui->txtDato5, ui->txtDato6})
        plataforma::FiltrarTeclas(caja, plataforma::FiltroTeclas::Prohibidos,
                                  QString::fromUtf8(plataforma::kAvisoProhibidos));
    // Starting state: empty, disabled fields with Save, Delete and Modify off, so that only a
    // search or New can follow.
    m_.BorrarDatosControles();
    MostrarDatosUsuario();
    CargarCombos();
    m_.ControlesEnabledDisable(false);
    ui->PicOtrosDatos->hide();
    ui->cmdVerListaHojas->show();
    ui->cmdVerHoja->hide();
    ui->cmdModificar->hide();
    // Only cmdModificar_Click sets this. It starts false so a save does not jump back to the list.
    volverListaHojas_ = false;
    ui->cmdGrabar->setEnabled(false);
    ui->cmdEliminar->setEnabled(false);
    ui->cmdModificar->setEnabled(false);
}

void frm06_HojasCampo::DefinirCampos() {
    // Must match the thirty entries of filas and the loop bound below.
    m_.Elementos(30);
    m_.NombreTabla(QStringLiteral("ANICHO"));
    m_.Formulario(this);
    struct Fila {
        const char* columna;
        QWidget* control;
        bool obligatorio;
        bool clave;
        bool numerico;
        qint16 tamano;
    };
    // Each entry gives column name, bound control, required, key, numeric and size. IdCabecera is
    // the only key column. lblCodigoAnillador is bound twice, to CodAnillador and to Anillador.
    const Fila filas[] = {
        {"IdCabecera", ui->lblIdCabecera, true, true, true, 0},
        {"NumHoja", ui->txtNumHoja, true, false, true, 13},
        {"CodAnillador", ui->lblCodigoAnillador, true, false, false, 0},
        {"CodLocalidad", ui->lblCodLocalidad, true, false, false, 0},
        {"FechaCaptura", ui->dtpCaptura, true, false, false, 0},
        {"CodigoHabitat", ui->cboHabitat, true, false, false, 0},
        {"CodigoMetodo", ui->cboMetodo, true, false, false, 0},
        {"NumRedes", ui->txtNumRedes, false, false, true, 6},
        {"LongitudRed", ui->txtSuperficieRed, false, false, true, 6},
        {"HoraDesde", ui->dtpHoraInicio, true, false, false, 0},
        {"HoraHasta", ui->dtpHoraFin, true, false, false, 0},
        {"Campanna", ui->txtCampaña, false, false, false, 50},
        {"CodigoEstacion", ui->txtCodigoEstacion, false, false, false, 50},
        {"MannanaCodigoFuerza", ui->cboMañanaFuerzaViento, false, false, false, 0},
        {"MannanaCodigoDireccion", ui->cboMañanaDireccionViento, false, false, false, 0},
        {"MannanaCodigoNubosidad", ui->cboMañanaNubosidad, false, false, false, 0},
        {"MannanaCodigoLluvia", ui->cboMañanaPrecipitacion, false, false, false, 0},
        {"TardeCodigoFuerza", ui->cboTardeFuerzaViento, false, false, false, 0},
        {"TardeCodigoDireccion", ui->cboTardeDireccionViento, false, false, false, 0},
        {"TardeCodigoNubosidad", ui->cboTardeNubosidad, false, false, false, 0},
        {"TardeCodigoLluvia", ui->cboTardePrecipitacion, false, false, false, 0},
        {"Observaciones", ui->TxtObservaciones, false, false, false, 250},
        {"Dato1", ui->txtDato1, false, false, false, 5},
        {"Dato2", ui->txtDato2, false, false, false, 5},
        {"Dato3", ui->txtDato3, false, false, false, 5},
        {"Dato4", ui->txtDato4, false, false, false, 5},
        {"Dato5", ui->txtDato5, false, false, false, 5},
        {"Dato6", ui->txtDato6, false, false, false, 5},
        {"Anillador", ui->lblCodigoAnillador, false, false, false, 6},
        {"Grupo", ui->lblCodigoGrupo, false, false, false, 6},
    };
    // Fixed count: adding an entry to filas also needs this bound and Elementos(30) raised.
    for (int i = 0; i < 30; ++i) {
        const Fila& f = filas[i];
        m_.NombreCampo(i, QString::fromLatin1(f.columna));
        m_.ControlRelacionado(i, f.control);
        m_.Obligatorio(i, f.obligatorio);
        m_.CampoClave(i, f.clave);
        // Only the numeric entries get an explicit type; the rest keep whatever the default is.
        if (f.numerico) m_.TipoDatos(i, QStringLiteral("Numerico"));
        m_.Tamaño(i, f.tamano);
    }
    // CodLocalidad is the one column tied to a second table, ANILOC, through Municipio and
    // NombreLocalidad.
    const int localidad = m_.Indice(QStringLiteral("CodLocalidad"));
    m_.NombreTablaCampo(localidad, QStringLiteral("ANILOC"));
    m_.CampoRelacionado(localidad, QStringLiteral("Municipio"));
    m_.CampoRelacionado2(localidad, QStringLiteral("NombreLocalidad"));

    // Fecha que puede quedar vacía: el mínimo se muestra en blanco.
    ui->dtpCaptura->setMinimumDate(QDate(1900, 1, 1));
    // Works together with FechaCaptura: a date left at 1900-01-01 shows as blank and reads back as
    // a null QDate, so cmdGrabar_Click asks for the capture date.
    ui->dtpCaptura->setSpecialValueText(QStringLiteral(" "));
}

void frm06_HojasCampo::CargarCombos() {
    const struct {
        QComboBox* combo;
        const char* tabla;
        const char* codigo;
        const char* nombre;
    } combos[] = {
        {ui->cboHabitat, "ICAHAB", "CodigoHabitat", "NombreHabitat"},
        {ui->cboMetodo, "ANIMCA", "CodigoMetodo", "NombreMetodo"},
        {ui->cboMañanaFuerzaViento, "ANIFVE", "CodigoFuerza", "NombreFuerza"},
        {ui->cboMañanaDireccionViento, "ANIDVI", "CodigoDireccion", "NombreDireccion"},
        {ui->cboMañanaNubosidad, "ANINUB", "CodigoNubosidad", "NombreNubosidad"},
        {ui->cboMañanaPrecipitacion, "ANILLU", "CodigoLluvia", "NombreLluvia"},
    };
    // Each combo is filled from SELECT * on its table, using the given code and name columns. None
    // of them is given an empty first entry (false, empty text).
    for (const auto& c : combos)
        CargarCombo(c.combo, Conexion(), QStringLiteral("SELECT * FROM ") + QLatin1String(c.tabla),
                    QLatin1String(c.codigo), QLatin1String(c.nombre), false, QString());
    // The afternoon combos copy the morning ones, so each weather table is read only once.
    CopiarCombo(ui->cboMañanaFuerzaViento, ui->cboTardeFuerzaViento);
    CopiarCombo(ui->cboMañanaDireccionViento, ui->cboTardeDireccionViento);
    CopiarCombo(ui->cboMañanaNubosidad, ui->cboTardeNubosidad);
    CopiarCombo(ui->cboMañanaPrecipitacion, ui->cboTardePrecipitacion);
    // El combo de localidades tiene su propia conexión.
    ui->dbcboLocalidad->CargarFilas(AbrirConexionPropia(QStringLiteral("frm06_HojasCampo.Adodc1")),
                                    ConsultaComboLocalidades(), QStringLiteral("Localidad"),
                                    QStringLiteral("IdLocalidad"));
}

// Index 0 is the code and index 1 the name. B_Buscar_Click later replaces these labels with the
// found sheet's owner.
void frm06_HojasCampo::MostrarDatosUsuario() {
    ui->lblCodigoAnillador->setText(DatosAnillador[0]);
    ui->lblNombreAnillador->setText(DatosAnillador[1]);
    ui->lblCodigoGrupo->setText(DatosGrupo[0]);
    ui->lblNombreGrupo->setText(DatosGrupo[1]);
    ui->lblCodigoEntidad->setText(DatosEntidad[0]);
    ui->lblNombreEntidad->setText(DatosEntidad[1]);
}

// --- Estados ---

void frm06_HojasCampo::ColoresObligatorios(bool conFecha) {
    // Paints the required fields. conFecha is true only for a new sheet, where the date still has
    // to be entered.
    for (QWidget* w : {static_cast<QWidget*>(ui->txtNumHoja), static_cast<QWidget*>(ui->lblProvincia),
                       static_cast<QWidget*>(ui->dbcboLocalidad), static_cast<QWidget*>(ui->cboHabitat),
                       static_cast<QWidget*>(ui->cboMetodo)})
        PintarFondo(w, kColorObligatorio);
    if (conFecha) PintarFondo(ui->dtpCaptura, kColorObligatorio);
    // Las cajas de redes solo son obligatorias con el método de redes.
    for (QLineEdit* caja : {ui->txtNumRedes, ui->txtSuperficieRed}) {
        // Uses the same index test as cboMetodo_LostFocus, so the colours follow the method shown.
        if (MetodoDeRedes())
            PintarFondo(caja, kColorObligatorio);
        else
            PintarFondoSistema(caja);
    }
    // The date and time captions are always painted as required.
    for (QLabel* l : {ui->lblFechaCaptura, ui->lblHoraInicio, ui->lblHoraFin}) PintarFondo(l, kColorObligatorio);
}

// Clears values and key, and enables the fields. Sheet number, New, Captures, Delete and Search
// stay off until a save or the list view turns New back on.
void frm06_HojasCampo::PrepararNuevaHoja() {
    m_.BorrarDatosControles();
    m_.BorrarDatos();
    QuitarClave();
    m_.HabilitarBotones();
    m_.ControlesEnabledDisable(true);
    for (QWidget* w : {static_cast<QWidget*>(ui->txtNumHoja), static_cast<QWidget*>(ui->cmdNuevo),
                       static_cast<QWidget*>(ui->cmdMostrarDetalle), static_cast<QWidget*>(ui->cmdEliminar),
                       static_cast<QWidget*>(ui->B_Buscar)})
        w->setEnabled(false);
    ui->cmdVerListaHojas->show();
    ui->cmdVerHoja->hide();
    // La provincia no es un control enlazado: sin esto quedaría la de la hoja vista antes.
    ui->lblProvincia->clear();
    ui->lblProvincia->setEnabled(true);
    ColoresObligatorios(true);
    OcultarLista();
    // Owner values from a sheet searched earlier must not go with this one.
    codAnilladorLeido_.clear();
    anilladorLeido_.clear();
}

// Runs once a search finds the sheet, before the owner check. Save stays off: only
// cmdModificar_Click turns it on.
void frm06_HojasCampo::HabilitarEdicionHoja() {
    m_.HabilitarBotones();
    m_.ControlesEnabledDisable(true);
    for (QWidget* w : {static_cast<QWidget*>(ui->txtNumHoja), static_cast<QWidget*>(ui->cmdNuevo),
                       static_cast<QWidget*>(ui->B_Buscar), static_cast<QWidget*>(ui->cmdGrabar)})
        w->setEnabled(false);
    // false: a found sheet already has its date, so the date field is not repainted.
    ColoresObligatorios(false);
}

// Returns to the empty state where only the sheet number box takes input for a new search.
void frm06_HojasCampo::LimpiarHoja() {
    m_.BorrarDatosControles();
    m_.BorrarDatos();
    QuitarClave();
    m_.ControlesEnabledDisable(false);
    m_.HabilitarBotones();
    ui->txtNumHoja->setEnabled(true);
    ui->cmdEliminar->setEnabled(false);
    ui->cmdGrabar->setEnabled(false);
    ui->cmdMostrarDetalle->setEnabled(false);
    PintarFondoSistema(ui->txtNumRedes);
    PintarFondoSistema(ui->txtSuperficieRed);
    ui->lblProvincia->clear();
    ui->lblProvincia->setEnabled(false);
    // -1 clears the locality selection; clearing the value fields alone would leave the combo
    // showing the old one.
    ui->dbcboLocalidad->setCurrentIndex(-1);
    codAnilladorLeido_.clear();
    anilladorLeido_.clear();
}

bool frm06_HojasCampo::MetodoDeRedes() const { return ui->cboMetodo->currentIndex() == kPosicionMetodoRedes; }

// --- Órdenes ---

void frm06_HojasCampo::cmdNuevo_Click() {
    PrepararNuevaHoja();
    MostrarDatosUsuario();
#ifdef NIDORA_HAY_NUMERACION
    ui->txtNumHoja->setText(ObtenerSiguienteNumHoja(CodigoAnilladorActual, DatosAnillador[0]));
#endif
    MostrarClave(-1);  // la clave provisional hasta grabarla
    ui->dbcboLocalidad->setCurrentIndex(-1);
    ui->dbcboLocalidad->setFocus();
    // The net boxes stay disabled until cboMetodo_LostFocus sees the nets method.
    ui->txtNumRedes->setEnabled(false);
    ui->txtSuperficieRed->setEnabled(false);
    update();
}

// With the nets method the two boxes become editable and required. Otherwise they are emptied and
// disabled, so a sheet with another method is saved with no net values.
void frm06_HojasCampo::cboMetodo_LostFocus() {
    if (MetodoDeRedes()) {
        for (QLineEdit* caja : {ui->txtNumRedes, ui->txtSuperficieRed}) {
            caja->setEnabled(true);
            PintarFondo(caja, kColorObligatorio);
        }
        return;
    }
    for (QLineEdit* caja : {ui->txtNumRedes, ui->txtSuperficieRed}) {
        caja->clear();
        caja->setEnabled(false);
        PintarFondoSistema(caja);
    }
}

// Does nothing for an empty combo or an id that LocalidadPorId does not resolve, leaving
// lblCodLocalidad, the control bound to the required CodLocalidad, as it was.
void frm06_HojasCampo::dbcboLocalidad_LostFocus() {
    if (ui->dbcboLocalidad->currentText().isEmpty()) return;
    const auto localidad = LocalidadPorId(ui->dbcboLocalidad->ValorEnlazado());
    if (!localidad) return;
    ui->lblCodLocalidad->setText(localidad->codigoLocalidad);
    ui->lblProvincia->setText(localidad->nombreProvincia);
}

void frm06_HojasCampo::cmdGrabar_Click() {
    // The checks run in this order: date and time values, the pending exit rule, the switch from
    // the list to the sheet, the owner, the net fields, the capture date, then the checks that
    // follow ComprobarDatos.
    const GuardaFoco foco = GuardarFoco(this, ui.get());
    if (!plataforma::FechasHorasConValor(this)) return;
    // Runs the exit rule of the focused control first, so a method change made just now enables
    // the net boxes before they are checked.
    plataforma::AplicarReglaSalida(this);
    // Saving from the list first opens the selected sheet through the normal search.
    if (ListaVisible()) cmdVerHoja_Click();
    // Nothing is saved if the current user may not change the sheet.
    if (!HojaDelUsuarioActual(QStringLiteral("modificar"))) return;
    const QString faltan = QStringLiteral("Faltan datos");
    if (MetodoDeRedes()) {
        if (ui->txtNumRedes->text().isEmpty()) {
            MostrarMensaje(QStringLiteral("El campo Número de Redes es obligatorio para ese método de captura"),
                           Botones::Aceptar, Icono::Exclamacion, faltan);
            ui->txtNumRedes->setFocus();
            return;
        }
        if (ui->txtSuperficieRed->text().isEmpty()) {
            MostrarMensaje(QStringLiteral("El campo Longitud Redes es obligatorio para ese método de captura"),
                           Botones::Aceptar, Icono::Exclamacion, faltan);
            ui->txtSuperficieRed->setFocus();
            return;
        }
    }
    if (FechaCaptura().isNull()) {
        MostrarMensaje(QStringLiteral("Debe rellenar el campo Fecha de Captura"), Botones::Aceptar,
                       Icono::Exclamacion, faltan);
        ui->dtpCaptura->setFocus();
        return;
    }
    // Copies the controls and the current key into IdCabecera before the checks.
    LeerControles();
    if (m_.ComprobarDatos()) {
        // true only when there is a key and its row is found; with key -1 from New it is expected
        // to be false.
        const bool guardada = claveHoja_ && m_.BuscarRegistro({*claveHoja_, QStringLiteral("IdCabecera")});
        // Sin saber si la hoja ya está, no se da de alta otra.
        if (!guardada && m_.FalloBusqueda()) return;
        if (guardada) {
            LeerControles();
            // Una hoja sin Anillador (de grupo, de antes de la actualización, o recibida con 0)
            // conserva su dueño y su Anillador.
            if (!codAnilladorLeido_.isEmpty() && AnilladorSinDueno(anilladorLeido_)) {
                m_.PonerValor(QStringLiteral("CodAnillador"), codAnilladorLeido_);
                m_.PonerValor(QStringLiteral("Anillador"), anilladorLeido_);
            }
            // La fila de la lista solo cambia si la base aceptó el cambio; si no, la hoja sigue a la vista.
            if (!m_.ModificarRegistro()) return;
            // Replaces the list row: the old one is removed by key, and a new one is built from
            // the controls.
            QuitarHojaLista(*claveHoja_);
            AgregarHojaLista();
            ui->lstCabecerasHoja->viewport()->update();
            m_.BorrarDatosControles();
            repaint();
            // After a modify the form goes back to its empty search state.
            LimpiarHoja();
            update();
        } else {
            LeerControles();
            // 0 means the insert failed; the form stays as it is so the user can try again.
            const qint64 id = InsertarHojaNueva(m_);
            if (id == 0) return;
            // The new id becomes the key, so AgregarHojaLista shows it and a second save takes the
            // update branch.
            MostrarClave(id);
            AgregarHojaLista();
            // Las capturas de la hoja nueva empiezan por Ver Capturas desde su fila; una ventana de
            // capturas abierta sigue con su hoja y con lo que se esté tecleando en ella.
            hojaNuevaGrabada_ = true;
        }
        // Both save branches turn New back on after PrepararNuevaHoja turned it off.
        ui->cmdNuevo->setEnabled(true);
    }
    // Set only by cmdModificar_Click and cleared before use, so the jump back to the list happens
    // once.
    if (volverListaHojas_) {
        volverListaHojas_ = false;
        cmdVerListaHojas_Click();
    }
    update();
}

void frm06_HojasCampo::B_Buscar_Click() {
    // A typed number with no key yet is turned into a key: " 1234 " is trimmed, parsed as 1234 and
    // passed to IdCabeceraDeNumHoja, and its result becomes claveHoja_.
    if (!ui->txtNumHoja->text().isEmpty() && !claveHoja_)
        MostrarClave(IdCabeceraDeNumHoja(ui->txtNumHoja->text().trimmed().toLongLong()));
    // Solo una hoja hallada y suya queda permitida: sin hoja a la vista nada se borra.
    hojaPermitida_ = false;
    // Set only when the owner check below refuses. cmdEliminar_Click uses it to tell a refused
    // sheet from one not found.
    busquedaRechazada_ = false;
    if (!claveHoja_) {
        if (ui->txtNumHoja->isEnabled()) ui->txtNumHoja->setFocus();
        return;
    }
    // A failed lookup returns with no message here; only a clean miss tells the user and clears
    // the form.
    if (!m_.BuscarRegistro({*claveHoja_, QStringLiteral("IdCabecera")})) {
        if (m_.FalloBusqueda()) return;
        MostrarMensaje(QStringLiteral(" No se ha encontrado el Nº de hoja"), Botones::Aceptar, Icono::Informacion,
                       QStringLiteral("Buscar hoja"));
        LimpiarHoja();
        return;
    }
    // Editing is enabled before the owner check; LimpiarHoja undoes it on refusal.
    HabilitarEdicionHoja();
    const qint64 id = *claveHoja_;
    PropietarioHoja dueno;
    QSqlError errorDueno;
    // false with an invalid error means there is no owner row; a valid error is a database failure
    // that aborts the search.
    const bool hayDueno = LeerPropietarioHoja(id, &dueno, &errorDueno);
    if (!hayDueno && errorDueno.isValid()) {
        MostrarErrorSQL(errorDueno);
        LimpiarHoja();
        return;
    }
    // Sin fila de dueño (anillador o localidad que faltan) la regla se aplica a lo guardado en la hoja.
    const QString codAnillador = hayDueno ? dueno.codAnillador : m_.Valor(QStringLiteral("CodAnillador")).trimmed();
    const QString anillador = hayDueno ? dueno.anillador : m_.Valor(QStringLiteral("Anillador")).trimmed();
    // Coordinators skip the ownership check entirely.
    if (!EsCoordinador && !HojaDelUsuario(codAnillador, anillador, CodigoAnilladorActual)) {
        busquedaRechazada_ = true;
        MostrarMensaje(QStringLiteral("No tiene permisos para consultar Hojas que no sean suyas"), Botones::Aceptar,
                       Icono::Stop, QStringLiteral("Buscar Hoja"));
        LimpiarHoja();
        return;
    }
    if (hayDueno) {
        ui->lblCodigoAnillador->setText(dueno.codigoAnillador);
        ui->lblNombreAnillador->setText(dueno.nombreAnillador);
        ui->lblCodigoGrupo->setText(dueno.codigoGrupo);
        ui->lblNombreGrupo->setText(dueno.nombreGrupo);
        ui->lblCodigoEntidad->setText(dueno.codigoEntidad);
        ui->lblNombreEntidad->setText(dueno.nombreEntidad);
        ui->lblCodLocalidad->setText(dueno.codLocalidad);
    } else {
        // Without an owner row only names and entity are cleared. The codes come from the bound
        // columns shown below.
        for (QLabel* l : {ui->lblNombreAnillador, ui->lblNombreGrupo, ui->lblCodigoEntidad, ui->lblNombreEntidad})
            l->clear();
    }
    // Set only once every check has passed; view, modify, delete and double click look at it right
    // after the search.
    hojaPermitida_ = true;
    // lblCodigoAnillador is bound to both CodAnillador and Anillador. For an Anillador with no
    // owner, the lines below set the code back.
    m_.MostrarDatosControles();
    // Kept for the update branch of cmdGrabar_Click, which keeps them on a sheet without owner.
    codAnilladorLeido_ = codAnillador;
    anilladorLeido_ = anillador;
    if (AnilladorSinDueno(anillador)) ui->lblCodigoAnillador->setText(codAnillador);
    // Turns the stored locality code into its province and combo entry; an unknown code leaves the
    // combo as it is.
    if (const auto localidad = LocalidadPorCodigo(ui->lblCodLocalidad->text())) {
        ui->lblCodLocalidad->setText(localidad->codigoLocalidad);
        ui->lblProvincia->setText(localidad->nombreProvincia);
        SeleccionarDataCombo(ui->dbcboLocalidad, localidad->TextoCombo());
    }
    m_.BorrarDatos();
    repaint();
}

// Keeps the key and its label in step. -1 is used for a new sheet not yet saved.
void frm06_HojasCampo::MostrarClave(qint64 id) {
    claveHoja_ = id;
    ui->lblIdCabecera->setText(QString::number(id));
}

// An empty key means no sheet: the search stops and HojaDelUsuarioActual allows it.
void frm06_HojasCampo::QuitarClave() {
    claveHoja_.reset();
    ui->lblIdCabecera->clear();
}

// With no row selected the key is removed, so the search that follows does nothing.
void frm06_HojasCampo::TomarClaveDeFila() {
    const int fila = ui->lstCabecerasHoja->FilaSeleccionada();
    if (fila < 0)
        QuitarClave();
    else
        MostrarClave(ui->lstCabecerasHoja->ClaveFila(fila));
}

void frm06_HojasCampo::LeerControles() {
    m_.ObtenerDatosControles();
    // With no key the IdCabecera value is an empty string.
    m_.PonerValor(QStringLiteral("IdCabecera"), claveHoja_ ? QString::number(*claveHoja_) : QString());
}

// Returns true when there is no key or the sheet is not found, false when reading fails, and
// otherwise what PermitidoCambiar decides for the action word ("modificar", "eliminar").
bool frm06_HojasCampo::HojaDelUsuarioActual(const QString& accion) {
    // La búsqueda que la permitió pudo ser de otro usuario: se mira otra vez con el de ahora.
    if (!claveHoja_) return true;
    bool fallo = false;
    const std::optional<HojaActual> hoja = LeerHojaActual(*claveHoja_, &fallo);
    if (fallo) return false;
    return !hoja || PermitidoCambiar(*hoja, accion);
}

void frm06_HojasCampo::cmdVerHoja_Click() {
    const GuardaFoco foco = GuardarFoco(this, ui.get());
    // An empty list leaves everything as it is.
    if (ui->lstCabecerasHoja->Filas() == 0) return;
    TomarClaveDeFila();
    B_Buscar_Click();
    // A refused or missing sheet keeps the list on screen.
    if (!hojaPermitida_) return;
    OcultarLista();
    ui->cmdNuevo->setEnabled(true);
    ui->cmdVerHoja->hide();
    ui->cmdVerListaHojas->show();
    ui->cmdGrabar->setEnabled(false);
    // Read-only view: HabilitarEdicionHoja enabled the fields during the search, and this turns
    // them off again.
    m_.ControlesEnabledDisable(false);
    update();
}

// Same search as cmdVerHoja_Click, but the fields stay enabled, Save is on, New is off, and a save
// goes back to the list.
void frm06_HojasCampo::cmdModificar_Click() {
    const GuardaFoco foco = GuardarFoco(this, ui.get());
    TomarClaveDeFila();
    B_Buscar_Click();
    if (!hojaPermitida_) return;
    OcultarLista();
    ui->cmdVerHoja->hide();
    ui->cmdVerListaHojas->show();
    ui->cmdGrabar->setEnabled(true);
    ui->cmdNuevo->setEnabled(false);
    volverListaHojas_ = true;
    update();
}

void frm06_HojasCampo::cmdEliminar_Click() {
    const GuardaFoco foco = GuardarFoco(this, ui.get());
    // From the list, the sheet is opened first, and that search sets hojaPermitida_. From the
    // sheet view, the flag left by the last search is used.
    if (ListaVisible()) cmdVerHoja_Click();
    if (!hojaPermitida_) {
        // Sin hoja hallada no hay nada que preguntar; una hoja ajena se rechaza.
        if (busquedaRechazada_)
            MostrarMensaje(QStringLiteral("No tiene permisos para eliminar Hojas que no sean suyas"), Botones::Aceptar,
                           Icono::Stop, QStringLiteral("Buscar Hoja"));
        return;
    }
    // Sin hoja guardada a la vista (la lista quedó vacía) no hay nada que preguntar.
    if (IdCabecera() <= 0) return;
    if (!HojaDelUsuarioActual(QStringLiteral("eliminar"))) return;
    LeerControles();
    const int respuesta =
        MostrarMensaje(QStringLiteral("Número de hoja: ") + ui->txtNumHoja->text() +
                           QStringLiteral("\rEliminará la hoja seleccionada y todas sus capturas.\r¿Desea continuar?"),
                       Botones::SiNo, Icono::Stop, QStringLiteral("¡ELIMINAR REGISTRO!"), plataforma::No);
    if (respuesta == plataforma::Si) {
        // The id is read again after the dialog closes.
        const qint64 id = IdCabecera();
        // Capturas y hoja, las dos o ninguna.
        if (EliminarHojaYCapturas(m_, id)) {
            QuitarHojaLista(id);
            LimpiarHoja();
            // Going back to the list disables Delete, so the next line turns it back on when rows
            // remain.
            cmdVerListaHojas_Click();
            // Queda activo mientras la lista tenga hojas que borrar.
            ui->cmdEliminar->setEnabled(ui->lstCabecerasHoja->Filas() > 0);
        }
    }
    update();
}

// The panel is drawn over the sheet. Its boxes are bound columns, so their values are only saved
// with the sheet.
void frm06_HojasCampo::cmdOtrosDatos_Click() {
    ui->PicOtrosDatos->show();
    ui->PicOtrosDatos->raise();
}

// Accepting only hides the panel; what was typed stays in the controls until the sheet is saved.
void frm06_HojasCampo::cmdGrabarOtrosDatos_Click() { ui->PicOtrosDatos->hide(); }

// Cancelling empties the seven boxes, which also loses values loaded from a found sheet.
void frm06_HojasCampo::cmdCancelarOtrosDatos_Click() {
    ui->PicOtrosDatos->hide();
    for (QLineEdit* caja : {ui->TxtObservaciones, ui->txtDato1, ui->txtDato2, ui->txtDato3, ui->txtDato4,
                            ui->txtDato5, ui->txtDato6})
        caja->clear();
}

void frm06_HojasCampo::cmdSalir_Click() {
    // Cleared so that a list load still running in Form_Activate sees it false when it returns and
    // closes the window instead of finishing.
    cargandoLista_ = false;
    plataforma::QuitarRelojArena();
    // The captures window is closed together with this one.
    RegistroVentanas::Cerrar<frm07_DetallesHojasCampo>();
    CerrarVentana();
}

// Closes through the registry only when this object is the one registered under its class name;
// otherwise it closes itself directly.
void frm06_HojasCampo::CerrarVentana() {
    if (RegistroVentanas::PorNombre(QString::fromLatin1(staticMetaObject.className())) == this)
        RegistroVentanas::Cerrar<frm06_HojasCampo>();
    else
        close();
}

// --- Lista de hojas ---

ListaDetalle* frm06_HojasCampo::ListaHojas() const { return ui->lstCabecerasHoja; }

void frm06_HojasCampo::Form_Activate() {
    // La carga cede el paso a los mensajes: una activación que llega entre tanto no empieza otra.
    if (activando_ || cargaEnCurso_) return;
    // Mientras cede el paso la ventana puede cerrarse y borrarse (Salir, "Borrar hojas"): tras cada
    // cesión, si ya no existe, nada más se escribe en ella.
    QPointer<frm06_HojasCampo> yo(this);
    activando_ = true;
    plataforma::EscribirMensajeEstado(QStringLiteral("Cargando Vista..."));
    QCoreApplication::processEvents();
    // The window may have been closed and deleted while events were processed.
    if (!yo) return;
    QVariantList valores;
    // The query and its bound values depend on whether the user is a coordinator.
    const QString sql = ConsultaListaHojas(EsCoordinador, CodigoAnilladorActual, &valores);
    cargandoLista_ = true;
    int resultado = 0;
    // The list is loaded only on the first successful activation; later activations only give
    // focus and clear the status message.
    if (!ListaHojasCargada) {
        // Set for the whole load, so activations that arrive while it runs return at once.
        cargaEnCurso_ = true;
        resultado = LlenarListView(ui->lstCabecerasHoja, Conexion(), sql, TitulosListaHojas(), CamposListaHojas(),
                                   AnchosListaHojas(), true, kAnchoClave, cargandoLista_, valores);
        // The load also lets events run, so the window may be gone when it returns.
        if (!yo) return;
        cargaEnCurso_ = false;
        AjustarColumnaNumHoja(ui->lstCabecerasHoja);
    }
    activando_ = false;
    // -1 from the load, or Exit pressed meanwhile, closes the window rather than showing a partial
    // list.
    if (!cargandoLista_ || resultado == -1) {
        CerrarVentana();
        return;
    }
    ui->lstCabecerasHoja->raise();
    // The number box gets focus only when Search is enabled, that is not while a new sheet is
    // being entered or a sheet is being edited.
    if (ui->B_Buscar->isEnabled()) {
        ui->txtNumHoja->setEnabled(true);
        ui->txtNumHoja->setFocus();
    }
    ListaHojasCargada = true;
    plataforma::LimpiarMensajeEstado();
}

// Shows the list and hides the sheet buttons. A click on a row brings them back.
void frm06_HojasCampo::cmdVerListaHojas_Click() {
    ui->cmdNuevo->setEnabled(true);
    ui->lstCabecerasHoja->show();
    ui->lstCabecerasHoja->raise();
    for (QWidget* w : {static_cast<QWidget*>(ui->cmdVerListaHojas), static_cast<QWidget*>(ui->cmdVerHoja),
                       static_cast<QWidget*>(ui->cmdModificar), static_cast<QWidget*>(ui->cmdMostrarDetalle)})
        w->hide();
    ui->cmdGrabar->setEnabled(false);
    ui->cmdEliminar->setEnabled(false);
    // Selects the row of the sheet last in view, if it is in the list.
    const int fila = claveHoja_ ? ui->lstCabecerasHoja->BuscarClave(*claveHoja_) : -1;
    if (fila >= 0) ui->lstCabecerasHoja->SeleccionarFila(fila);
    // También sin fila de la hoja (una nueva sin grabar): las teclas no deben ir a la hoja tapada.
    ui->lstCabecerasHoja->setFocus();
    update();
}

void frm06_HojasCampo::OcultarLista() { ui->lstCabecerasHoja->hide(); }

// With rows present the sheet buttons come back, and the key and sheet number are taken from the
// selected row (column 1).
void frm06_HojasCampo::lstCabecerasHoja_Click() {
    if (ui->lstCabecerasHoja->Filas() == 0) return;
    ui->cmdVerHoja->show();
    ui->cmdVerListaHojas->setEnabled(true);
    ui->cmdMostrarDetalle->show();
    ui->cmdMostrarDetalle->setEnabled(true);
    ui->cmdEliminar->setEnabled(true);
    ui->cmdModificar->show();
    ui->cmdModificar->setEnabled(true);
    ui->cmdGrabar->setEnabled(false);
    const int fila = ui->lstCabecerasHoja->FilaSeleccionada();
    if (fila < 0) return;
    MostrarClave(ui->lstCabecerasHoja->ClaveFila(fila));
    ui->txtNumHoja->setText(ui->lstCabecerasHoja->Texto(fila, 1).trimmed());
}

// Searches the selected sheet and opens it, unless the search refused it or did not find it.
void frm06_HojasCampo::lstCabecerasHoja_DblClick() {
    const GuardaFoco foco = GuardarFoco(this, ui.get());
    if (ui->lstCabecerasHoja->FilaSeleccionada() < 0) return;
    TomarClaveDeFila();
    B_Buscar_Click();
    if (!hojaPermitida_) return;
    update();
    cmdVerHoja_Click();
}

// Returns false for every widget except the list, so Enter goes on as Tab. On the list it opens
// the selected sheet and hides the list, even when the search refused it or did not find it.
bool frm06_HojasCampo::IntroEnVentana(QWidget* foco) {
    // La regla de salida del control (el método habilita las redes) corre antes de elegir el
    // siguiente; si no, el foco saltaría las cajas de redes aún deshabilitadas.
    plataforma::AplicarReglaSalida(this);
    if (foco != ui->lstCabecerasHoja) return false;
    const GuardaFoco guarda = GuardarFoco(this, ui.get());
    lstCabecerasHoja_DblClick();
    OcultarLista();
    return true;
}

// Builds a list row from the on-screen values, not from the database. It ends with the fixed
// marker "P", and the date appears both as dd/MM/yyyy and as a day count from DiasDesde1900.
void frm06_HojasCampo::AgregarHojaLista() {
    const QStringList localidad = PartirLocalidad(ui->dbcboLocalidad->currentText());
    const QDate fecha = FechaCaptura();
    auto codigo = [](const QComboBox* c) { return ObtenerParteCombo(c->currentText(), kSeparadorBusqueda, false); };
    QStringList fila{RellenoClave(QString::number(IdCabecera()), true, kAnchoClave),
                     ui->txtNumHoja->text(),
                     localidad.value(0),
                     localidad.value(1),
                     fecha.isNull() ? QString() : fecha.toString(QStringLiteral("dd/MM/yyyy")),
                     fecha.isNull() ? QString() : QString::number(DiasDesde1900(fecha)),
                     codigo(ui->cboHabitat),
                     codigo(ui->cboMetodo),
                     ui->txtNumRedes->text(),
                     ui->txtSuperficieRed->text(),
                     ui->dtpHoraInicio->time().toString(QStringLiteral("HH:mm")),
                     ui->dtpHoraFin->time().toString(QStringLiteral("HH:mm")),
                     ui->txtCampaña->text(),
                     ui->txtCodigoEstacion->text()};
    for (QComboBox* c : {ui->cboMañanaFuerzaViento, ui->cboMañanaDireccionViento, ui->cboMañanaNubosidad,
                         ui->cboMañanaPrecipitacion, ui->cboTardeFuerzaViento, ui->cboTardeDireccionViento,
                         ui->cboTardeNubosidad, ui->cboTardePrecipitacion})
        fila << codigo(c);
    fila << ui->TxtObservaciones->text();
    for (QLineEdit* c : {ui->txtDato1, ui->txtDato2, ui->txtDato3, ui->txtDato4, ui->txtDato5, ui->txtDato6})
        fila << c->text();
    fila << QStringLiteral("P");
    ListaDetalle* lista = ui->lstCabecerasHoja;
    // A list that was never loaded has no columns yet, so the titles and widths are set before the
    // first row is added.
    if (lista->Columnas() == 0) {
        lista->DefinirColumnas(TitulosListaHojas(), AnchosListaHojas());
        AjustarColumnaNumHoja(lista);
    }
    lista->AgregarFila(fila, IdCabecera());
    lista->viewport()->update();
    // Sin orden elegido, la lista se ordena por la clave, ascendente.
    if (!lista->Modelo()->Ordenada()) lista->Ordenar(0, Qt::AscendingOrder);
}

// An unknown key does nothing; otherwise the row is selected and then removed.
void frm06_HojasCampo::QuitarHojaLista(qint64 idCabecera) {
    ListaDetalle* lista = ui->lstCabecerasHoja;
    const int fila = lista->BuscarClave(idCabecera);
    if (fila < 0) return;
    lista->SeleccionarFila(fila);
    lista->QuitarFila(fila);
    lista->viewport()->update();
}

// --- Ver Capturas ---

void frm06_HojasCampo::cmdMostrarDetalle_Click() {
    // From the list, the selected row decides which sheet is opened, not the sheet last searched.
    if (ListaVisible()) {
        const int fila = ui->lstCabecerasHoja->FilaSeleccionada();
        if (fila >= 0) {
            MostrarClave(ui->lstCabecerasHoja->ClaveFila(fila));
            ui->txtNumHoja->setText(ui->lstCabecerasHoja->Texto(fila, 1).trimmed());
        }
    }
    bool fallo = false;
    // A read failure stops here; a missing row gives a default HojaActual, which skips the
    // permission check.
    HojaActual hoja = LeerHojaActual(IdCabecera(), &fallo).value_or(HojaActual{});
    if (fallo) return;
    // La búsqueda que la permitió pudo ser de otro usuario: se mira otra vez con el de ahora.
    if (hoja.Valida() && !PermitidoCambiar(hoja, QStringLiteral("consultar"))) return;
    hoja.idCabecera = IdCabecera();
    hoja.numHoja = ui->txtNumHoja->text();
    // Read before the handover, because the flag is cleared only if the captures window accepts
    // the sheet.
    const bool nueva = hojaNuevaGrabada_;
    QPointer<frm06_HojasCampo> yo(this);
    QPointer<frm07_DetallesHojasCampo> capturas = RegistroVentanas::Obtener<frm07_DetallesHojasCampo>();
    // Mientras la ventana de capturas carga un listado no toma la hoja: sigue la hoja a la vista aquí.
    if (!capturas->EntregarHoja(hoja, nueva)) return;
    hojaNuevaGrabada_ = false;
    // UniqueConnection makes repeated opens connect only once, so VolverDeCapturas runs once per
    // return.
    connect(capturas, &frm07_DetallesHojasCampo::HojaDevuelta, this, &frm06_HojasCampo::VolverDeCapturas,
            Qt::UniqueConnection);
    // Su activación carga las capturas y cede el paso: después, cualquiera de las dos puede no estar.
    plataforma::MostrarEnMarco(capturas);
    // A sheet saved just now starts with a new capture; any other opens its capture list.
    if (capturas) {
        if (nueva)
            capturas->cmdNuevo_Click();
        else
            capturas->cmdVerListaCapturas_Click();
    }
    if (!yo) return;
    // Hides its MDI frame when it has one, so the frame does not stay empty on screen.
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
        marco->hide();
    else
        hide();
}

void frm06_HojasCampo::Mostrar() {
    // Su activación cede el paso: la ventana puede no seguir ahí después.
    QPointer<frm06_HojasCampo> yo(this);
    // Showing triggers the activation, which may let events run.
    plataforma::MostrarEnMarco(this);
    if (yo) repaint();
}

void frm06_HojasCampo::VolverDeCapturas(const HojaActual& devuelta) {
    // Una ventana que ya se está descargando no vuelve a mostrarse.
    if (RegistroVentanas::SiExiste<frm06_HojasCampo>() != this) return;
    const HojaActual hoja = devuelta;  // copia: la ventana de capturas se está cerrando
    ui->txtNumHoja->setText(hoja.numHoja);
    MostrarClave(hoja.idCabecera);
    QPointer<frm06_HojasCampo> yo(this);
    Mostrar();
    if (!yo) return;
    // Searching again brings the sheet and its owner labels up to date with what the captures
    // window may have changed.
    B_Buscar_Click();
    // Se fue desde la lista y la lista es lo que se ve: las teclas van a ella, no a la hoja tapada.
    if (ListaVisible()) {
        const int fila = ui->lstCabecerasHoja->BuscarClave(hoja.idCabecera);
        if (fila >= 0) ui->lstCabecerasHoja->SeleccionarFila(fila);
        ui->lstCabecerasHoja->setFocus();
    }
}

// --- Accesos ---

QString frm06_HojasCampo::TextoIdCabecera() const { return ui->lblIdCabecera->text(); }

// A blank value removes the key. Other text goes through toLongLong, so text that is not a number
// gives key 0.
void frm06_HojasCampo::PonerIdCabecera(const QString& id) {
    if (id.trimmed().isEmpty())
        QuitarClave();
    else
        MostrarClave(id.trimmed().toLongLong());
}

QString frm06_HojasCampo::TextoNumHoja() const { return ui->txtNumHoja->text(); }
void frm06_HojasCampo::PonerNumHoja(const QString& numHoja) { ui->txtNumHoja->setText(numHoja); }
QString frm06_HojasCampo::TextoLocalidad() const { return ui->dbcboLocalidad->currentText(); }

QDate frm06_HojasCampo::FechaCaptura() const {
    const QDateEdit* d = ui->dtpCaptura;
    // The minimum date with a special text set is the blank marker, so it reads as no date.
    if (d->date() == d->minimumDate() && !d->specialValueText().isEmpty()) return QDate();
    return d->date();
}

// Checks visibility within this window, so it holds even while the window itself is hidden.
bool frm06_HojasCampo::ListaVisible() const { return ui->lstCabecerasHoja->isVisibleTo(this); }

// --- Teclado ---

bool frm06_HojasCampo::eventFilter(QObject* objeto, QEvent* evento) {
    // Tab and Backtab on the method combo run the exit rule before focus moves, so the net boxes
    // are enabled in time. The key itself is not consumed.
    if (evento->type() == QEvent::KeyPress && objeto == ui->cboMetodo) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) plataforma::AplicarReglaSalida(this);
    }
    if (evento->type() == QEvent::KeyPress && objeto == ui->lstCabecerasHoja) {
        // Escape hides the list and is consumed, which shows the sheet underneath.
        if (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
            const GuardaFoco foco = GuardarFoco(this, ui.get());
            OcultarLista();
            return true;
        }
    }
    // Every other event goes on to the base class filter.
    return QWidget::eventFilter(objeto, evento);
}
