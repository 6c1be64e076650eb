/*
 * A dialog that offers three ring queries and prepares the data before it shows a report: the
 * movement history of the ALMACEN table, the placed totals for a year, or the model remnants for a
 * year. Clicking one of the three options only changes which controls are enabled.
 * cmdAceptar_Click reads the checked option when the user accepts. The history query turns the
 * chosen movement type into a letter in tipoMovimiento_ and checks that at least one matching row
 * exists. The two totals queries go through Totales, and MostrarInforme opens the report only when
 * that step succeeds. tipoMovimiento_ and the two year combos keep their values after acceptance,
 * because they are read again later through the TipoMovimientoSeleccionado property.
 */
#include "stock/frm16_ConsultaAnillas.h"

#include "ui_frm16_ConsultaAnillas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "stock/ConsultaAnillas.h"
#include "stock/ConsultaAnillasPuestas.h"
#include "stock/almacen_anillas.h"

#include <QSqlQuery>

frm16_ConsultaAnillas::frm16_ConsultaAnillas(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::frm16_ConsultaAnillas>()) {
    // Cada apertura carga la ventana de nuevo (los años del momento).
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    connect(ui->optHistorialAlmacen, &QRadioButton::clicked, this, &frm16_ConsultaAnillas::optHistorialAlmacen_Click);
    connect(ui->optTotalPuestas, &QRadioButton::clicked, this, &frm16_ConsultaAnillas::optTotalPuestas_Click);
    connect(ui->optRemanenteModelos, &QRadioButton::clicked, this, &frm16_ConsultaAnillas::optRemanenteModelos_Click);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frm16_ConsultaAnillas::cmdAceptar_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frm16_ConsultaAnillas::cmdCancelar_Click);
    // Runs after setupUi and the connects, because it fills combos that setupUi creates.
    Form_Load();
}

frm16_ConsultaAnillas::~frm16_ConsultaAnillas() = default;

void frm16_ConsultaAnillas::Form_Load() {
    CentrarFormulario(this);
    // Un elemento por año con hojas de campo y "TODOS" al final; los años del almacén, sin más.
    CargarCombo(ui->cboAño, Conexion(),
                QStringLiteral("SELECT DISTINCT Year FROM (SELECT CAST(strftime('%Y', FechaCaptura) AS INTEGER) "
                               "AS Year FROM ANICHO) WHERE Year IS NOT NULL ORDER BY Year"),
                QStringLiteral("Year"), QString(), false, QString());
    ui->cboAño->addItem(QStringLiteral("TODOS"));
    // With index -1 nothing is selected, so currentText stays empty until the user picks a year;
    // accepting at that point passes an empty string to Totales.
    ui->cboAño->setCurrentIndex(-1);
    ui->cboAño->setEnabled(false);
    CargarCombo(ui->cboAñoRemanente, Conexion(),
                QStringLiteral("SELECT DISTINCT Year FROM (SELECT CAST(strftime('%Y', Fecha) AS INTEGER) AS Year "
                               "FROM ALMACEN) WHERE Year IS NOT NULL ORDER BY Year"),
                QStringLiteral("Year"), QString(), false, QString());
    ui->cboAñoRemanente->setCurrentIndex(-1);
    ui->cboAñoRemanente->setEnabled(false);
}

void frm16_ConsultaAnillas::ActivarControles(bool anio, bool tipos, bool anioRemanente) {
    ui->cboAño->setEnabled(anio);
    for (QRadioButton* tipo : {ui->optRecibidas, ui->optDevueltas, ui->optTraspasadas}) tipo->setEnabled(tipos);
    ui->cboAñoRemanente->setEnabled(anioRemanente);
}

// Each option enables only its own controls; for example, the history option turns on the three
// movement types and turns off both year combos.
void frm16_ConsultaAnillas::optHistorialAlmacen_Click() { ActivarControles(false, true, false); }

void frm16_ConsultaAnillas::optTotalPuestas_Click() { ActivarControles(true, false, false); }

void frm16_ConsultaAnillas::optRemanenteModelos_Click() { ActivarControles(false, false, true); }

void frm16_ConsultaAnillas::cmdAceptar_Click() {
    // The object lives until the method returns, including on each early return.
    plataforma::CursorEspera espera;
    // Cleared on every acceptance, so no letter from an earlier run is left in the property when
    // the history option has no type checked.
    tipoMovimiento_.clear();
    if (ui->optHistorialAlmacen->isChecked()) {
        if (ui->optRecibidas->isChecked())
            tipoMovimiento_ = QStringLiteral("A");
        else if (ui->optDevueltas->isChecked())
            tipoMovimiento_ = QStringLiteral("D");
        else if (ui->optTraspasadas->isChecked())
            tipoMovimiento_ = QStringLiteral("T");
        QSqlQuery q(Conexion());
        // An empty type checks for any row at all. Otherwise the letter is bound as a parameter,
        // so "D" asks whether any TipoMovimiento = 'D' row exists.
        const bool ok = tipoMovimiento_.isEmpty()
                            ? EjecutarSentencia(q, QStringLiteral("SELECT EXISTS (SELECT 1 FROM ALMACEN)"))
                            : EjecutarSentencia(q, QStringLiteral("SELECT EXISTS (SELECT 1 FROM ALMACEN WHERE "
                                                                  "TipoMovimiento = ?)"),
                                                {tipoMovimiento_});
        // A failed statement and a missing result row both go to the same error box.
        if (!ok || !q.next()) {
            MostrarErrorSQL(q.lastError());
            return;
        }
        // EXISTS yields only 0 or 1, so 0 means the table has no row of the chosen type.
        if (q.value(0).toInt() == 0) {
            plataforma::MostrarMensaje(QStringLiteral("No hay ningún movimiento de este tipo"),
                                       plataforma::Botones::Aceptar, plataforma::Icono::Informacion);
            return;
        }
        MostrarInforme(QStringLiteral("ConsultaAnillas"));
    } else if (ui->optTotalPuestas->isChecked()) {
        // On failure Totales has already shown the error, so here the report is simply skipped.
        if (Totales(ui->cboAño->currentText(), true)) MostrarInforme(QStringLiteral("ConsultaAnillasPuestas"));
    } else {
        // This branch handles optRemanenteModelos, and also the case where no option is checked;
        // then the remnant combo's text, empty at index -1, is used.
        if (Totales(ui->cboAñoRemanente->currentText(), false))
            MostrarInforme(QStringLiteral("ConsultaAnillasPuestas"));
    }
}

bool frm16_ConsultaAnillas::Totales(const QString& anio, bool puestas) {
    QSqlError error;
    const auto inscripciones = PrepararInscripciones(Conexion(), &error);
    // Short-circuits: when PrepararInscripciones gives nothing, CalcularTotales is not called.
    // Both failures fill the same error, which is shown once.
    if (!inscripciones ||
        !CalcularTotales(Conexion(), *inscripciones, AnioElegido(anio),
                         puestas ? ClaseTotal::Puestas : ClaseTotal::Retenidas, &error)) {
        MostrarErrorSQL(error);
        return false;
    }
    return true;
}

void frm16_ConsultaAnillas::MostrarInforme(const QString& nombre) {
    // Recorded before dispatching, so UltimoInforme returns the name that was asked for.
    ultimoInforme_ = nombre;
    if (nombre == QLatin1String("ConsultaAnillas")) {
        MostrarConsultaAnillas(tipoMovimiento_);
    } else if (ui->optTotalPuestas->isChecked()) {
        MostrarConsultaAnillasPuestas(OpcionAnillasPuestas::Puestas, ui->cboAño->currentText());
    } else if (ui->optRemanenteModelos->isChecked()) {
        MostrarConsultaAnillasPuestas(OpcionAnillasPuestas::Remanente, ui->cboAñoRemanente->currentText());
    } else {
        MostrarConsultaAnillasPuestas(OpcionAnillasPuestas::Ninguna, QString());
    }
}

void frm16_ConsultaAnillas::cmdCancelar_Click() {
    // With WA_DeleteOnClose, close() deletes the dialog, so nothing may touch members after it.
    plataforma::QuitarRelojArena();
    close();
}
