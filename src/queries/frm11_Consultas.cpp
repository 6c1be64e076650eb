/*
 * Dialog where the user gathers query criteria: species, a banding date range, a location level,
 * ringer, centre and ring, and coded fields. It then produces either a text file or a printed
 * report. Each section has a Select button that copies the combo choice into labels, and a Clear
 * button. Criterios reads those labels, list rows and date editors, not the combos, so a combo
 * choice counts only after Select. GenerarConsulta shows the options dialog, builds the filter,
 * fills the Consultas table, and exports or prints.
 */
#include "queries/frm11_Consultas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/selector_fecha.h"
#include "platform/teclado.h"
#include "platform/tecleo_fecha_hora.h"
#include "queries/ficheros_consulta.h"
#include "queries/frm12_OpcionesConsulta.h"
#include "queries/repHojCamB.h"
#include "queries/repHojCamC.h"
#include "ui_frm11_Consultas.h"

#include <QKeyEvent>
#include <QSqlQuery>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

namespace {

// kNinguna is the text of the Anillamiento label when no date range is chosen. Criterios compares
// the label against it to set hayFechas.
const QString kNinguna = QStringLiteral("Ninguna");
const QString kCualquierRegistro = QStringLiteral("Cualquier Registro");

// Rótulos de los niveles de localización, por su número.
QString RotuloNivel(int nivel) {
    // The numbers are the levels passed by the radio button connections and by
    // B_BorrarLocalizacion_Click (5). Any other number returns an empty string, which leaves the
    // label unchanged.
    switch (nivel) {
    case 1: return QStringLiteral("Por Paraje");
    case 2: return QStringLiteral("Por Provincia");
    case 3: return QStringLiteral("Por País");
    case 4: return QStringLiteral("Por Municipio");
    case 5: return kCualquierRegistro;
    case 6: return QStringLiteral("Por Autonomía");
    default: return QString();
    }
}

// Each entry has the name, the separator and a number, so B_SeleccionarLocalizacion_Click splits
// it the same way as the database lists.
const char* const kComunidades[] = {
    "ANDALUCIA  .-.  1",   "ARAGON  .-.  2",       "ASTURIAS   .-.  3",    "BALEARES  .-.  4",
    "CANARIAS  .-.  5",    "CANTABRIA  .-.  6",    "CASTILLA LA MANCHA  .-.  7", "CASTILLA LEON  .-.  8",
    "CATALUÑA  .-.  9",    "CEUTA  .-.  10",       "EXTREMADURA  .-.  11", "GALICIA  .-.  12",
    "LA RIOJA  .-.  13",   "MADRID  .-.  14",      "MELILLA  .-.  15",     "MURCIA  .-.  16",
    "NAVARRA  .-.  17",    "PAIS VASCO  .-.  18",  "VALENCIA  .-.  19",    "OTRAS  .-.  20",
};

// Combos de códigos en el orden de "Seleccionar", con su par de etiquetas y su lugar en el filtro.
struct ComboCodigo {
    const char* combo;
    const char* etiqueta;
    IndiceCodigo indice;
};
// Each etiqueta is the base name of two labels, looked up as base_0 for the code and base_1 for
// the name. indice places the pair in CriteriosConsulta::codigos.
const ComboCodigo kCombosCodigo[] = {
    {"cboSexo", "lblCodigoSexo", kSexo},
    {"cboEdad", "lblCodigoEdad", kEdad},
    {"cboCircunstancia", "lblCodigoCircunstancia", kCircunstancia},
    {"cboCondicion", "lblCodigoCondicion", kCondicion},
    {"cboMetodo", "lblCodigoMetodo", kMetodo},
    {"cboReclamo", "lblCodigoReclamo", kReclamo},
    {"cboTipoRegistro", "lblTipoRegistro", kTipoRegistro},
    {"cboModo", "lblCodigoStatus", kEstatus},
    {"cboMuda", "lblCodigoMuda", kMuda},
    {"cboHabitat", "lblCodigoHabitat", kHabitat},
};

// Lo que hay antes del separador (dos caracteres antes de ".-."), sin recortar.
QString AntesDelSeparador(const QString& texto) {
    // Example: "12 .-. Juan" gives p = 3, so left(2) returns "12". A missing separator, or one at
    // position 0, gives an empty string.
    const qsizetype p = texto.indexOf(QLatin1String(kSeparadorBusqueda));
    return p < 1 ? QString() : texto.left(p - 1);
}
// Lo que hay desde el tercer carácter tras el comienzo de ".-." (un blanco, el nombre y la etiqueta).
QString TrasElSeparador(const QString& texto) {
    const qsizetype p = texto.indexOf(QLatin1String(kSeparadorBusqueda));
    // With the same text, mid(6) returns " Juan".
    return p < 0 ? QString() : texto.mid(p + 3);
}

// Informe de error de una carga que falló (se repite la sentencia para saber su error).
// false con Cancelar: la carga se deja como está.
bool SeguirTrasFallo(const QString& sql) {
    // The SQL is run again only to obtain its error, because CargarCombo and CargarFilas return
    // just a bool. The wait cursor is removed while the message is shown and restored only if
    // loading continues.
    QSqlQuery q(Conexion());
    EjecutarSentencia(q, sql);
    plataforma::QuitarRelojArena();
    Respuesta = MostrarErrorBase(q.lastError(), 2);
    if (Respuesta == plataforma::Cancelar) return false;
    plataforma::PonerRelojArena();
    return true;
}

}  // namespace

frm11_Consultas::frm11_Consultas() : ui(std::make_unique<Ui::frm11_Consultas>()) {
    ui->setupUi(this);
    // The dialog deletes itself on close, so it must be created on the heap and not touched after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    ui->SSTab1->setCurrentIndex(0);
    connect(ui->B_SeleccionarEspecie, &QPushButton::clicked, this, &frm11_Consultas::B_SeleccionarEspecie_Click);
    connect(ui->B_BorrarLinea, &QPushButton::clicked, this, &frm11_Consultas::B_BorrarLinea_Click);
    connect(ui->B_BorrarTodo, &QPushButton::clicked, this, &frm11_Consultas::B_BorrarTodo_Click);
    connect(ui->B_SeleccionarAnillamiento, &QPushButton::clicked, this,
            &frm11_Consultas::B_SeleccionarAnillamiento_Click);
    connect(ui->B_BorrarSeleccion, &QPushButton::clicked, this, &frm11_Consultas::B_BorrarSeleccion_Click);
    connect(ui->B_SeleccionarLocalizacion, &QPushButton::clicked, this,
            &frm11_Consultas::B_SeleccionarLocalizacion_Click);
    connect(ui->B_BorrarLocalizacion, &QPushButton::clicked, this, &frm11_Consultas::B_BorrarLocalizacion_Click);
    connect(ui->B_SeleccionarCentro, &QPushButton::clicked, this, &frm11_Consultas::B_SeleccionarCentro_Click);
    connect(ui->B_BorrarCentro, &QPushButton::clicked, this, &frm11_Consultas::B_BorrarCentro_Click);
    connect(ui->B_SeleccionarCodigosR, &QPushButton::clicked, this, &frm11_Consultas::B_SeleccionarCodigosR_Click);
    connect(ui->B_BorrarCodigosR, &QPushButton::clicked, this, &frm11_Consultas::B_BorrarCodigosR_Click);
    connect(ui->BorrarTodo, &QPushButton::clicked, this, &frm11_Consultas::BorrarTodo_Click);
    connect(ui->B_GenerarConsulta, &QPushButton::clicked, this, &frm11_Consultas::B_GenerarConsulta_Click);
    connect(ui->B_Salir, &QPushButton::clicked, this, &frm11_Consultas::B_Salir_Click);
    plataforma::DescartaValores(ui->B_Salir);
    // Solo el usuario cambia de nivel con un click; marcar OptionA5 desde el programa no lo cambia.
    const QList<QPair<QRadioButton*, int>> niveles{
        {ui->OptionA1, 1}, {ui->OptionA2, 2}, {ui->OptionA3, 3}, {ui->OptionA4, 4}, {ui->OptionA6, 6}};
    // OptionA5 gets no connection. Level 5 is reached only through B_BorrarLocalizacion_Click.
    for (const auto& [opcion, nivel] : niveles)
        connect(opcion, &QRadioButton::clicked, this, [this, nivel = nivel] { SeleccionarNivelLocalizacion(nivel); });
    ui->DesdeAnillamiento->installEventFilter(this);
    // The filter sits on the date widget and on every child, so Return pressed in an inner editor
    // is caught too.
    for (QWidget* hijo : ui->DesdeAnillamiento->findChildren<QWidget*>()) hijo->installEventFilter(this);
    Form_Load();
}

frm11_Consultas::~frm11_Consultas() = default;

void frm11_Consultas::Form_Load() {
    plataforma::PonerRelojArena();
    CentrarFormulario(this);
    LimpiarLabel();
    ui->OptionA5->setChecked(true);
    // The combos are left with no current item after filling. The Select buttons treat an empty
    // current text as no choice.
    for (const char* c : kComunidades) ui->cboComunidad->addItem(QString::fromUtf8(c));
    ui->cboComunidad->setCurrentIndex(-1);
    ui->cboTipoRegistro->addItems({QStringLiteral("A .-. Anillamiento"), QStringLiteral("R .-. Recuperación")});
    ui->cboTipoRegistro->setCurrentIndex(-1);
    // The lists load only when every combo loaded, or the user chose to go on after each failure.
    // Cancel skips the lists.
    if (CargarCombos()) CargarListas();
    plataforma::QuitarRelojArena();
}

// Los combos de código primero; un fallo se avisa y Cancelar deja la ventana con lo cargado.
bool frm11_Consultas::CargarCombos() {
    struct Carga {
        QComboBox* combo;
        const char* sql;
        const char* codigo;
        const char* nombre;
        bool anadir;
        const char* dato;
    };
    // cboAnillador is filled twice: ringers first, replacing the contents, then groups appended
    // with anadir true. Swapping the two entries would make the ringer load drop the groups. The
    // last field names the column kept as item data, and is empty where none is kept.
    const Carga cargas[] = {
        {ui->cboAnillador,
         "SELECT DISTINCT CodigoAnillador, ifnull(trim(NombreAnillador), '') || ' (A)' AS NombreAnillador, "
         "IdAnillador FROM ANIMAT ORDER BY CodigoAnillador",
         "CodigoAnillador", "NombreAnillador", false, "IdAnillador"},
        // Un grupo sin código no se ofrece: no se podría buscar por él.
        {ui->cboAnillador,
         "SELECT DISTINCT CodigoGrupo, ifnull(trim(NombreGrupo), '') || ' (G)' AS NombreGrupo FROM ANIMAT "
         "WHERE ifnull(CodigoGrupo, 0) <> 0 ORDER BY CodigoGrupo",
         "CodigoGrupo", "NombreGrupo", true, "CodigoGrupo"},
        {ui->cboCentro,
         "SELECT CodigoCentro, ifnull(trim(NombreCentro), '') || ' (C)' AS NombreCentro FROM ICAFRO "
         "ORDER BY CodigoCentro",
         "CodigoCentro", "NombreCentro", false, ""},
        {ui->cboCondicion, "SELECT CodigoCondicion, NombreCondicion FROM ICACON", "CodigoCondicion",
         "NombreCondicion", false, ""},
        {ui->cboEdad, "SELECT CodigoEdad, NombreEdad FROM ICAAGE", "CodigoEdad", "NombreEdad", false, ""},
        {ui->cboSexo, "SELECT CodigoSexo, NombreSexo FROM ICASEX", "CodigoSexo", "NombreSexo", false, ""},
        {ui->cboModo, "SELECT CodigoEstatus, NombreEstatus FROM ICASTA", "CodigoEstatus", "NombreEstatus", false,
         ""},
        {ui->cboHabitat, "SELECT CodigoHabitat, NombreHabitat FROM ICAHAB", "CodigoHabitat", "NombreHabitat",
         false, ""},
        {ui->cboMuda, "SELECT CodigoMuda, NombreMuda FROM ICAMUDA", "CodigoMuda", "NombreMuda", false, ""},
        {ui->cboCircunstancia, "SELECT CodigoCircunstancia, NombreCircunstancia FROM ICACIR",
         "CodigoCircunstancia", "NombreCircunstancia", false, ""},
        {ui->cboReclamo, "SELECT CodigoReclamo, NombreReclamo FROM ANIRECLAMO", "CodigoReclamo", "NombreReclamo",
         false, ""},
        {ui->cboMetodo, "SELECT CodigoMetodo, NombreMetodo FROM ANIMCA", "CodigoMetodo", "NombreMetodo", false,
         ""},
    };
    // On failure SeguirTrasFallo decides. Cancel stops the remaining combos and returns false.
    for (const Carga& c : cargas) {
        const QString sql = QString::fromLatin1(c.sql);
        if (CargarCombo(c.combo, Conexion(), sql, QString::fromLatin1(c.codigo), QString::fromLatin1(c.nombre),
                        c.anadir, QString::fromLatin1(c.dato)))
            continue;
        if (!SeguirTrasFallo(sql)) return false;
    }
    return true;
}

// Las listas de datos: nombre, separador y código, y el valor enlazado de especies y parajes.
bool frm11_Consultas::CargarListas() {
    struct Lista {
        ComboDatos* combo;
        const char* sql;
        const char* enlace;
    };
    // Every list text is name, " .-. ", code, so the Select buttons can split it. Species and
    // localities are limited to ones used in ANIAHO or ANICHO, and they keep IdEspecie or
    // CodigoLocalidad as a bound value.
    const Lista listas[] = {
        {ui->dbcboEspecie,
         "SELECT ifnull(rtrim(NombreEspecie), '') || ' .-. ' || CodigoEspecie AS Texto, IdEspecie FROM ANIBRD "
         "WHERE EXISTS (SELECT 1 FROM ANIAHO WHERE ANIAHO.IdEspecie = ANIBRD.IdEspecie) "
         "ORDER BY NombreEspecie COLLATE ESPANOL",
         "IdEspecie"},
        {ui->dbcboLocalidad,
         "SELECT ltrim(ifnull(NombreLocalidad, '') || ', ' || ifnull(Municipio, '')) || ' .-. ' || CodigoLocalidad "
         "AS Texto, CodigoLocalidad FROM ANILOC "
         "WHERE EXISTS (SELECT 1 FROM ANICHO WHERE ANICHO.CodLocalidad = ANILOC.CodigoLocalidad) "
         "ORDER BY Texto COLLATE ESPANOL",
         "CodigoLocalidad"},
        {ui->dbcboProvincia,
         "SELECT ifnull(rtrim(NombreProvincia), '') || ' .-. ' || CodigoProvincia AS Texto FROM ICAPRO "
         "ORDER BY NombreProvincia COLLATE ESPANOL",
         ""},
        {ui->dbcboPais,
         "SELECT ifnull(rtrim(NombrePais), '') || ' .-. ' || CodigoPais AS Texto FROM ICACNT "
         "ORDER BY NombrePais COLLATE ESPANOL",
         ""},
        {ui->dbcboMunicipio,
         "SELECT DISTINCT ltrim(ifnull(ANILOC.Municipio, '') || ', ' || ifnull(ICAPRO.NombreProvincia, '')) || "
         "' .-. ' || ANILOC.CodigoLocalidad AS Texto FROM ANILOC "
         "INNER JOIN ICAPRO ON ICAPRO.CodigoProvincia = ANILOC.CodigoProvincia "
         "WHERE EXISTS (SELECT 1 FROM ANICHO WHERE ANICHO.CodLocalidad = ANILOC.CodigoLocalidad) "
         "ORDER BY Texto COLLATE ESPANOL",
         ""},
    };
    for (const Lista& l : listas) {
        const QString sql = QString::fromLatin1(l.sql);
        // An empty enlace is passed for lists without a bound value. A loaded list is left with no
        // current item.
        if (l.combo->CargarFilas(Conexion(), sql, QStringLiteral("Texto"), QString::fromLatin1(l.enlace))) {
            l.combo->setCurrentIndex(-1);
            continue;
        }
        if (!SeguirTrasFallo(sql)) return false;
    }
    return true;
}

QLabel* frm11_Consultas::Etiqueta(const QString& nombre, int elemento) const {
    // Example: ("lblCodigoSexo", 1) finds the child QLabel named "lblCodigoSexo_1".
    return findChild<QLabel*>(nombre + u'_' + QString::number(elemento));
}

void frm11_Consultas::LimpiarLabel() {
    ui->LabelDatoA1->clear();
    ui->LabelDatoA2->clear();
    ui->LabelDatoA3->clear();
    ui->txtAnilla->clear();
}

// --- Especies ---

void frm11_Consultas::B_SeleccionarEspecie_Click() {
    const QString texto = ui->dbcboEspecie->currentText();
    if (texto.isEmpty()) return;
    // Duplicates are judged by display text. The scan moves the current row as it goes, so a
    // duplicate is left selected.
    for (int i = 0; i < ui->ListaSeleccion->count(); ++i) {
        ui->ListaSeleccion->setCurrentRow(i);
        if (ui->ListaSeleccion->item(i)->text() == texto) return;
    }
    auto* elemento = new QListWidgetItem(texto, ui->ListaSeleccion);
    // The bound IdEspecie is kept in UserRole. Criterios reads it back as the species id.
    elemento->setData(Qt::UserRole, ui->dbcboEspecie->ValorEnlazado().toInt());
    ui->ListaSeleccion->setCurrentRow(0);
}

void frm11_Consultas::B_BorrarLinea_Click() {
    QListWidgetItem* elegido = ui->ListaSeleccion->currentItem();
    // A current item is required. Deleting the QListWidgetItem also removes it from the list.
    if (ui->ListaSeleccion->count() == 0 || !elegido) return;
    Mensaje = QStringLiteral("Va a eliminar la linea seleccionada.\r¿Desea continuar?");
    Respuesta = MostrarMensaje(Mensaje, Botones::SiNo, Icono::Stop, QStringLiteral("Borrar Linea"), plataforma::No);
    if (Respuesta == plataforma::Si) delete elegido;
}

void frm11_Consultas::B_BorrarTodo_Click() {
    // BorrarTodo_Click sets BorrarSinPreguntar to skip this confirmation, since it has already
    // asked.
    if (!BorrarSinPreguntar) {
        Mensaje = QStringLiteral("Va a eliminar toda la selección.\r¿Desea continuar?");
        Respuesta = MostrarMensaje(Mensaje, Botones::SiNo, Icono::Informacion, QStringLiteral("Borrar Selección"),
                                   plataforma::No);
        if (Respuesta != plataforma::Si) return;
    }
    ui->ListaSeleccion->clear();
    ui->dbcboEspecie->setCurrentIndex(-1);
}

// --- Fechas ---

void frm11_Consultas::B_SeleccionarAnillamiento_Click() {
    if (!plataforma::FechasHorasConValor(this)) return;
    const QDate desde = ui->DesdeAnillamiento->Fecha();
    const QDate hasta = ui->HastaAnillamiento->Fecha();
    // A null date means the editor was left empty. Equal dates pass the next check, giving a
    // one-day range.
    if (desde.isNull() || hasta.isNull()) {
        MostrarMensaje(QStringLiteral("La fecha de anillamiento 'Desde' o 'Hasta' no se han rellenado"),
                       Botones::Aceptar, Icono::Stop);
        return;
    }
    if (desde > hasta) {
        MostrarMensaje(QStringLiteral("La fecha de anillamiento 'Desde' debe ser menor que 'Hasta'"),
                       Botones::Aceptar, Icono::Stop);
        return;
    }
    // Any text other than kNinguna marks a range as chosen. Criterios still takes the dates from
    // the editors, not from this text.
    ui->Anillamiento->setText(QStringLiteral("Desde ") + desde.toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral("\r\rHasta ") + hasta.toString(QStringLiteral("dd/MM/yyyy")));
}

void frm11_Consultas::B_BorrarSeleccion_Click() {
    ui->DesdeAnillamiento->Vaciar();
    ui->HastaAnillamiento->Vaciar();
    // Restoring kNinguna makes Criterios report hayFechas as false.
    ui->Anillamiento->setText(kNinguna);
}

bool frm11_Consultas::eventFilter(QObject* objeto, QEvent* evento) {
    // Intro en "Desde" lleva a "Hasta".
    if (evento->type() == QEvent::KeyPress) {
        // Only Return and Enter are consumed. Every other event goes to the default handling.
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ui->HastaAnillamiento->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// --- Localización ---

void frm11_Consultas::SeleccionarNivelLocalizacion(int nivel) {
    // Levels 1 to 4 and 6 each enable one combo. Level 5 enables none.
    ui->dbcboLocalidad->setEnabled(nivel == 1);
    ui->dbcboProvincia->setEnabled(nivel == 2);
    ui->dbcboPais->setEnabled(nivel == 3);
    ui->dbcboMunicipio->setEnabled(nivel == 4);
    ui->cboComunidad->setEnabled(nivel == 6);
    const QString rotulo = RotuloNivel(nivel);
    if (!rotulo.isEmpty()) ui->LabelSeleccion->setText(rotulo);
    // The combos and the data labels are cleared so a choice made at the previous level is not
    // carried over.
    LimpiarLocalizacion();
}

void frm11_Consultas::LimpiarLocalizacion() {
    for (QComboBox* c : {static_cast<QComboBox*>(ui->dbcboLocalidad), static_cast<QComboBox*>(ui->dbcboProvincia),
                         static_cast<QComboBox*>(ui->dbcboPais), static_cast<QComboBox*>(ui->dbcboMunicipio),
                         ui->cboComunidad})
        c->setCurrentIndex(-1);
    LimpiarLabel();
}

void frm11_Consultas::B_SeleccionarLocalizacion_Click() {
    LimpiarLabel();
    plataforma::CursorEspera reloj;
    QString codigo, nombre;
    const QList<QPair<QRadioButton*, QComboBox*>> niveles{
        {ui->OptionA1, ui->dbcboLocalidad}, {ui->OptionA2, ui->dbcboProvincia}, {ui->OptionA3, ui->dbcboPais},
        {ui->OptionA4, ui->dbcboMunicipio}, {ui->OptionA6, ui->cboComunidad}};
    // Only the first checked option in this list is used. OptionA5 is not in it, so with OptionA5
    // checked codigo and nombre stay empty.
    for (const auto& [opcion, combo] : niveles) {
        if (!opcion->isChecked()) continue;
        const QString texto = combo->currentText();
        const qsizetype p = texto.indexOf(QLatin1String(kSeparadorBusqueda));
        if (p >= 0) {
            // Example: "MADRID  .-.  14" gives p = 8, and mid(11) trimmed is "14".
            codigo = texto.mid(p + 3).trimmed();
            nombre = ObtenerParteCombo(texto, QString::fromLatin1(kSeparadorBusqueda), false);
        }
        // For a locality, the bound CodigoLocalidad also goes to LabelDatoA3.
        if (opcion == ui->OptionA1) ui->LabelDatoA3->setText(ui->dbcboLocalidad->ValorEnlazado().toString());
        ui->LabelSeleccion->setText(opcion->text());
        break;
    }
    ui->LabelDatoA1->setText(codigo);
    ui->LabelDatoA2->setText(nombre);
    // No code and no name falls back to any record.
    if (codigo.isEmpty() && nombre.isEmpty()) {
        ui->LabelSeleccion->setText(kCualquierRegistro);
        ui->OptionA5->setChecked(true);
    }
}

void frm11_Consultas::B_BorrarLocalizacion_Click() {
    // OptionA5 is checked explicitly because SeleccionarNivelLocalizacion never touches the radio
    // buttons.
    ui->OptionA5->setChecked(true);
    SeleccionarNivelLocalizacion(5);
}

// --- Centro / anillador / anilla ---

void frm11_Consultas::B_SeleccionarCentro_Click() {
    const QString anillador = ui->cboAnillador->currentText();
    // A blank combo leaves the labels from an earlier Select in place. Only B_BorrarCentro_Click
    // clears them.
    if (!anillador.isEmpty()) {
        ui->CodigoAni->setText(AntesDelSeparador(anillador));
        ui->LabelAnillador->setText(TrasElSeparador(anillador));
    }
    const QString centro = ui->cboCentro->currentText();
    if (!centro.isEmpty()) {
        ui->CodigoCentro->setText(AntesDelSeparador(centro));
        ui->LabelCentro->setText(TrasElSeparador(centro));
    }
    if (!ui->txtAnilla->text().isEmpty()) ui->LabelAnilla->setText(ui->txtAnilla->text());
}

void frm11_Consultas::B_BorrarCentro_Click() {
    ui->LabelAnillador->clear();
    ui->LabelCentro->clear();
    ui->LabelAnilla->clear();
    ui->txtAnilla->clear();
    ui->cboAnillador->setCurrentIndex(-1);
    ui->cboCentro->setCurrentIndex(-1);
}

// --- Códigos ---

void frm11_Consultas::B_SeleccionarCodigosR_Click() {
    for (const ComboCodigo& c : kCombosCodigo) {
        // The text is trimmed before the separator is searched for, so p is relative to the
        // trimmed text.
        const QString texto = findChild<QComboBox*>(QString::fromLatin1(c.combo))->currentText().trimmed();
        if (texto.isEmpty()) continue;
        const qsizetype p = texto.indexOf(QLatin1String(kSeparadorBusqueda));
        const QString nombre = QString::fromLatin1(c.etiqueta);
        // Example: "M .-. Macho" gives p = 2, so label _0 gets "M" and label _1 gets "Macho". Text
        // without a separator goes whole into _0 and empties _1. qMax makes a separator at
        // position 0 give an empty code.
        Etiqueta(nombre, 0)->setText(p < 0 ? texto : texto.left(qMax<qsizetype>(0, p - 1)).trimmed());
        Etiqueta(nombre, 1)->setText(p < 0 ? QString() : texto.right(texto.size() - p - 3).trimmed());
    }
}

void frm11_Consultas::B_BorrarCodigosR_Click() {
    for (const ComboCodigo& c : kCombosCodigo) {
        findChild<QComboBox*>(QString::fromLatin1(c.combo))->setCurrentIndex(-1);
        Etiqueta(QString::fromLatin1(c.etiqueta), 0)->clear();
        Etiqueta(QString::fromLatin1(c.etiqueta), 1)->clear();
    }
}

// --- Ventana ---

void frm11_Consultas::BorrarTodo_Click() {
    Mensaje = QStringLiteral("Va a eliminar toda la selección.\r¿Desea continuar?");
    Respuesta = MostrarMensaje(Mensaje, Botones::SiNo, Icono::Exclamacion, QStringLiteral("Borrar Selección"),
                               plataforma::No);
    if (Respuesta != plataforma::Si) return;
    LimpiarLabel();
    ui->OptionA5->setChecked(true);
    // The flag lets B_BorrarTodo_Click skip its own question, and it is reset right after the four
    // clears.
    BorrarSinPreguntar = true;
    B_BorrarTodo_Click();
    B_BorrarLocalizacion_Click();
    B_BorrarCentro_Click();
    B_BorrarCodigosR_Click();
    BorrarSinPreguntar = false;
}

void frm11_Consultas::B_Salir_Click() { close(); }

CriteriosConsulta frm11_Consultas::Criterios() const {
    CriteriosConsulta c;
    for (int i = 0; i < ui->ListaSeleccion->count(); ++i) {
        const QListWidgetItem* e = ui->ListaSeleccion->item(i);
        c.especies.append({e->text(), e->data(Qt::UserRole).toLongLong()});
    }
    // hayFechas comes from the label, while desde and hasta come from the editors, even when they
    // are empty.
    c.hayFechas = ui->Anillamiento->text() != kNinguna;
    c.desde = ui->DesdeAnillamiento->Fecha();
    c.hasta = ui->HastaAnillamiento->Fecha();
    // nivel is the label text, such as "Por Provincia" or kCualquierRegistro, not the level
    // number.
    c.nivel = ui->LabelSeleccion->text();
    c.datoA1 = ui->LabelDatoA1->text();
    c.datoA2 = ui->LabelDatoA2->text();
    c.datoA3 = ui->LabelDatoA3->text();
    c.codigoAni = ui->CodigoAni->text();
    c.etiquetaAnillador = ui->LabelAnillador->text();
    c.codigoCentro = ui->CodigoCentro->text();
    c.etiquetaCentro = ui->LabelCentro->text();
    c.anilla = ui->LabelAnilla->text();
    for (const ComboCodigo& cc : kCombosCodigo) {
        const QString nombre = QString::fromLatin1(cc.etiqueta);
        // Each pair holds the code from label _0 and the name from label _1.
        c.codigos[cc.indice] = {Etiqueta(nombre, 0)->text(), Etiqueta(nombre, 1)->text()};
    }
    return c;
}

FiltroSql frm11_Consultas::BuscaFiltro() {
    FiltroSql f = ::BuscaFiltro(Criterios());
    // The legend is also stored in FiltroConsulta.
    FiltroConsulta = f.leyenda;
    return f;
}

void frm11_Consultas::HabilitarBotones(bool si) {
    ui->B_GenerarConsulta->setEnabled(si);
    ui->BorrarTodo->setEnabled(si);
    ui->B_Salir->setEnabled(si);
}

void frm11_Consultas::B_GenerarConsulta_Click() { GenerarConsulta(); }

void frm11_Consultas::GenerarConsulta() {
    if (!plataforma::FechasHorasConValor(this)) return;
    // The buttons stay disabled during the options dialog and the table filling. No return follows
    // this point, so they are always re-enabled at the end.
    HabilitarBotones(false);
    {
        // The block scope destroys the options dialog before ConsultaCancelada and the balance
        // flags are read.
        frm12_OpcionesConsulta opciones(this);
        opciones.exec();
    }
    if (!ConsultaCancelada) {
        const FiltroSql filtro = BuscaFiltro();
        const bool balance = BalanceAnillamientos || BalanceRecuperaciones;
        // When LlenarTablaConsultas returns 0 or less, nothing is produced and no message is shown
        // here.
        if (LlenarTablaConsultas(filtro, BalanceAnillamientos, BalanceRecuperaciones) > 0) {
            if (balance) {
                // Un balance que no se llenó no se saca.
                if (LlenarTablaBalance(BalanceAnillamientos) > 0) {
                    // With InformeImpreso false the balance goes to a file, and with it true to
                    // the report.
                    if (!InformeImpreso) ExportarBalance();
                    else MostrarRepHojCamB();
                }
            } else if (!InformeImpreso) {
                ExportarConsulta();
            } else {
                MostrarRepHojCamC();
            }
        }
    }
    HabilitarBotones(true);
}
