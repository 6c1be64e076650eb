/*
 * Export dialog. The user chooses sheets by year, campaign, date range or a range of sheet
 * numbers, using combos filled in Form_Load. cmdExportar_Click turns the chosen option into a
 * SeleccionExportacion. Exportar then checks localities, the presence of sheets and the exportable
 * values, takes a send number, writes the table files through ExportarTablas and compresses them
 * under the send name. MostrarEleccion switches between the choice group and the progress frame. A
 * failure goes back to the choice; success, or unregistered localities, closes the dialog. Users
 * who are not coordinators only see sheets where their code is CodAnillador or Anillador.
 */
#include "exchange/frm10_ExportarDatos.h"

#include "ui_frm10_ExportarDatos.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/marco.h"
#include "exchange/exportacion.h"
#include "exchange/ficheros.h"
#include "platform/ceder_paso.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"

#include <QApplication>
#include <QShowEvent>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

namespace {

// Años, campañas y fechas de las hojas, cada lista ordenada por fecha; sin campaña no hay elemento.
const QString kAnnos = QStringLiteral(
    "SELECT DISTINCT CAST(strftime('%Y', FechaCaptura) AS INTEGER) AS Year FROM ANICHO "
    "WHERE FechaCaptura IS NOT NULL ORDER BY Year");
// Grouped so each campaign appears once, ordered by its earliest capture date and, on a tie, by
// name. The "Campaña" alias is the column CargarCombo reads.
const QString kCampannas = QStringLiteral(
    "SELECT Campanna AS \"Campaña\" FROM ANICHO WHERE Campanna IS NOT NULL AND Campanna <> '' "
    "GROUP BY Campanna ORDER BY MIN(FechaCaptura), Campanna");
// Ordered by the stored date rather than the shown text, which keeps the list chronological. As
// text, "02/01/2020" would sort after "01/02/2020".
const QString kFechas = QStringLiteral(
    "SELECT DISTINCT FechaCaptura, strftime('%d/%m/%Y', FechaCaptura) AS Fecha FROM ANICHO "
    "WHERE FechaCaptura IS NOT NULL ORDER BY FechaCaptura");
// Una fila por hoja y fila de ANIMAT unida (una hoja de grupo sale una vez por miembro).
const QString kHojas = QStringLiteral(
    "SELECT ANICHO.NumHoja AS NumHoja, ifnull(ANIMAT.NombreAnillador, '') || ' (' || "
    "ifnull(strftime('%d/%m/%Y', ANICHO.FechaCaptura), '') || ')' AS Clave "
    "FROM ANIMAT INNER JOIN ANICHO ON (ANICHO.CodAnillador = ANIMAT.CodigoGrupo OR "
    "ANICHO.CodAnillador = ANIMAT.CodigoAnillador)");

// Reads the sheet number as the combo text up to the first space, so "1203 X" gives 1203. Text
// with no space is converted whole, and text that is not a number gives 0.
qint64 numeroHoja(const QComboBox* combo) {
    const QString texto = combo->currentText();
    return texto.left(texto.indexOf(QLatin1Char(' '))).toLongLong();
}

}  // namespace

frm10_ExportarDatos::frm10_ExportarDatos(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::frm10_ExportarDatos>()) {
    ui->setupUi(this);
    // Every close() destroys the dialog, so each opening reloads every combo from the database.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    connect(ui->optAño, &QRadioButton::clicked, this, &frm10_ExportarDatos::optAnno_Click);
    connect(ui->optCampaña, &QRadioButton::clicked, this, &frm10_ExportarDatos::optCampanna_Click);
    connect(ui->optFechas, &QRadioButton::clicked, this, &frm10_ExportarDatos::optFechas_Click);
    connect(ui->optSeleccion, &QRadioButton::clicked, this, &frm10_ExportarDatos::optSeleccion_Click);
    connect(ui->cmdExportar, &QPushButton::clicked, this, &frm10_ExportarDatos::cmdExportar_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frm10_ExportarDatos::cmdSalir_Click);
    // Runs before any show, so the combos are loaded and year mode is selected before
    // Form_Activate.
    Form_Load();
}

frm10_ExportarDatos::~frm10_ExportarDatos() = default;

void frm10_ExportarDatos::Form_Load() {
    // The wait cursor lasts until Form_Load returns, covering all the combo queries.
    plataforma::CursorEspera reloj;
    CentrarFormulario(this);
    DeshabilitarCombos();
    // Year mode is the default, so only cboAño starts enabled after DeshabilitarCombos turned them
    // all off.
    ui->optAño->setChecked(true);
    ui->cboAño->setEnabled(true);

    QSqlDatabase db = Conexion();
    // The && chain stops at the first combo that fails to load, leaving the later ones empty. The
    // sheet combos are then not loaded at all.
    bool ok = CargarCombo(ui->cboAño, db, kAnnos, QStringLiteral("Year"), QString(), false, QString()) &&
              CargarCombo(ui->cboCampaña, db, kCampannas, QStringLiteral("Campaña"), QString(), false, QString()) &&
              CargarCombo(ui->cboFecha1, db, kFechas, QStringLiteral("Fecha"), QString(), false, QString()) &&
              CargarCombo(ui->cboFecha2, db, kFechas, QStringLiteral("Fecha"), QString(), false, QString());
    if (ok) {
        QString sql = kHojas;
        QVariantList valores;
        // Users who are not coordinators see only sheets whose CodAnillador or Anillador equals
        // their own code. Both placeholders take CodigoAnilladorActual.
        if (!EsCoordinador) {
            sql += QStringLiteral(" WHERE ANICHO.CodAnillador = ? OR ANICHO.Anillador = ?");
            valores << CodigoAnilladorActual << CodigoAnilladorActual;
        }
        // Because of the join, a group sheet appears once per member, in member-code order under
        // its sheet number.
        sql += QStringLiteral(" ORDER BY ANICHO.NumHoja, ANIMAT.CodigoAnillador");
        // cboIni and cboFin get the same list, so any sheet can start or end the range.
        ok = CargarCombo(ui->cboIni, db, sql, QStringLiteral("NumHoja"), QStringLiteral("Clave"), false, QString(),
                         valores) &&
             CargarCombo(ui->cboFin, db, sql, QStringLiteral("NumHoja"), QStringLiteral("Clave"), false, QString(),
                         valores);
    }
    // A single message covers whichever load failed. The dialog stays open with whatever did load.
    if (!ok) MostrarMensaje(QStringLiteral("No se pudieron cargar las listas de hojas de campo."));
    MostrarEleccion(true);
}

void frm10_ExportarDatos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!evento->spontaneous()) Form_Activate();
}

void frm10_ExportarDatos::Form_Activate() {
    if (activando_) return;
    activando_ = true;
    // Sin dejar pasar eventos aquí: se llama dentro de show(), antes del bucle de exec().
    plataforma::EscribirMensajeEstado(QStringLiteral("Exportando Datos..."));
    activando_ = false;
}

void frm10_ExportarDatos::DeshabilitarCombos() {
    // The option handlers call this first and then enable only the combos their mode uses.
    for (QComboBox* c : {ui->cboAño, ui->cboCampaña, ui->cboFecha1, ui->cboFecha2, ui->cboIni, ui->cboFin})
        c->setEnabled(false);
}

void frm10_ExportarDatos::optAnno_Click() {
    DeshabilitarCombos();
    ui->cboAño->setEnabled(true);
}

void frm10_ExportarDatos::optCampanna_Click() {
    DeshabilitarCombos();
    ui->cboCampaña->setEnabled(true);
}

void frm10_ExportarDatos::optFechas_Click() {
    DeshabilitarCombos();
    ui->cboFecha1->setEnabled(true);
    ui->cboFecha2->setEnabled(true);
}

void frm10_ExportarDatos::optSeleccion_Click() {
    DeshabilitarCombos();
    ui->cboIni->setEnabled(true);
    ui->cboFin->setEnabled(true);
}

void frm10_ExportarDatos::MostrarEleccion(bool eleccion) {
    // Primero se oculta el que se va: mostrar un marco reajusta la ventana en el acto, y con los dos
    // a la vista crecería lo que mide la barra y no volvería a encoger.
    QWidget* sale = eleccion ? static_cast<QWidget*>(ui->frmBarra) : ui->grpExportar;
    QWidget* entra = eleccion ? static_cast<QWidget*>(ui->grpExportar) : ui->frmBarra;
    sale->hide();
    entra->show();
    repaint();
}

void frm10_ExportarDatos::Rechazar(const QString& texto) {
    // After the message the choice frame returns. The buttons come back when OrdenesApagadas
    // leaves cmdExportar_Click.
    MostrarMensaje(texto);
    MostrarEleccion(true);
}

void frm10_ExportarDatos::cmdExportar_Click() {
    // Mientras se verifica y se exporta un clic no hace nada: los botones se ven apagados hasta
    // volver a la elección.
    plataforma::OrdenesApagadas apagadas({ui->cmdExportar, ui->cmdSalir});
    // The progress frame is shown before validating, so a rejection has to switch back through
    // Rechazar.
    MostrarEleccion(false);
    ui->lblFichProcesado->setText(QStringLiteral("Verificando datos ..."));
    repaint();

    SeleccionExportacion s;
    if (ui->optSeleccion->isChecked()) {
        // A negative index means the combo has no current item, for example when the query loaded
        // no sheets.
        if (ui->cboIni->currentIndex() < 0 || ui->cboFin->currentIndex() < 0)
            return Rechazar(QStringLiteral("Debe indicar las hojas que desea exportar"));
        s.tipo = QStringLiteral("RangoHojas");
        s.hojaInicial = numeroHoja(ui->cboIni);
        s.hojaFinal = numeroHoja(ui->cboFin);
        // An equal start and end pass, exporting one sheet. A start of 1500 with an end of 1200 is
        // rejected.
        if (s.hojaInicial > s.hojaFinal)
            return Rechazar(QStringLiteral("La hoja 'Inicial' debe ser menor que la 'Final'"));
    } else if (ui->optAño->isChecked()) {
        if (ui->cboAño->currentIndex() < 0) return Rechazar(QStringLiteral("Debe indicar el año que desea exportar"));
        s.tipo = QStringLiteral("Año");
        // The year combo shows the integer year from kAnnos, so toInt gives, for example, 2021.
        s.anno = ui->cboAño->currentText().toInt();
    } else if (ui->optCampaña->isChecked()) {
        if (ui->cboCampaña->currentIndex() < 0)
            return Rechazar(QStringLiteral("Debe indicar la campaña que desea exportar"));
        s.tipo = QStringLiteral("Campaña");
        s.campanna = ui->cboCampaña->currentText();
    } else {
        if (ui->cboFecha1->currentIndex() < 0 || ui->cboFecha2->currentIndex() < 0)
            return Rechazar(QStringLiteral("Debe indicar las fechas que desea exportar"));
        s.tipo = QStringLiteral("RangoFechas");
        // The dates are the shown dd/mm/yyyy texts from kFechas, not the stored values.
        s.fechaInicial = ui->cboFecha1->currentText();
        s.fechaFinal = ui->cboFecha2->currentText();
    }
    // Exportar runs inside this method, so the buttons stay off until it returns.
    Exportar(s);
}

void frm10_ExportarDatos::Exportar(const SeleccionExportacion& seleccion) {
    QSqlError errorSql;
    bool hay = false;
    // If the check itself fails, the SQL error is shown and the choice returns. The presence of
    // unregistered localities is handled separately below.
    if (!HayLocalidadesSinAlta(&hay, &errorSql)) {
        MostrarErrorSQL(errorSql);
        return MostrarEleccion(true);
    }
    if (hay) {
        MostrarMensaje(QStringLiteral("No se puede realizar la exportación.\rHay localidades que no están dadas de "
                                      "alta.\rDebe actualizar la tabla de localidades"));
        // Unregistered localities end the whole dialog, not just this attempt, since the
        // localities table must be updated first.
        return cmdSalir_Click();
    }
    ui->lblFichProcesado->setText(QStringLiteral("Procesando..."));
    repaint();
    plataforma::CursorEspera reloj;
    const QString datos = CarpetaDatos();
    // Table files left by an earlier run are deleted before the new ones are written.
    BorrarFicheros(datos, QStringLiteral("ANI*.txt"));

    // Un fallo devuelve la ventana a la elección (los botones vuelven al salir de la orden).
    const auto terminarSinExito = [this](const QString& texto, Icono icono, const QString& titulo) {
        plataforma::QuitarRelojArena();
        MostrarMensaje(texto, Botones::Aceptar, icono, titulo);
        MostrarEleccion(true);
    };
    // Same pattern as the localities check: a query failure shows the SQL error, while an empty
    // selection gets its own message.
    if (!HayHojasParaExportar(seleccion, &hay, &errorSql)) {
        MostrarErrorSQL(errorSql);
        return MostrarEleccion(true);
    }
    if (!hay)
        return terminarSinExito(QStringLiteral("No hay hojas de campo para exportar."), Icono::Informacion,
                                QStringLiteral("Información"));
    const QString titulo = QStringLiteral("Exportación de datos");
    // Un valor que el fichero no puede llevar se dice antes de tomar número: el envío no se pierde.
    if (const QString malo = ComprobarValoresExportacion(seleccion, kTablasIntercambio); !malo.isEmpty())
        return terminarSinExito(malo, Icono::Exclamacion, titulo);
    // From here a send number has been taken, so every later failure happens after numbering.
    if (!AsignarNumeroEnvio(&errorSql)) {
        MostrarErrorSQL(errorSql);
        return MostrarEleccion(true);
    }
    // The file name is read only after AsignarNumeroEnvio succeeds.
    const QString nombre = ObtenerNombreFicheroEnvio();

    AvisosExportacion avisos;
    avisos.texto = [this](const QString& t) {
        ui->lblFichProcesado->setText(t);
        repaint();
    };
    avisos.maximo = [this](qint64 m) {
        ui->Progreso->setMinimum(0);
        // Only the upper end is capped: a total of 3,000,000,000 becomes INT_MAX.
        ui->Progreso->setMaximum(static_cast<int>(std::min<qint64>(m, INT_MAX)));
        ui->Progreso->setValue(0);
    };
    avisos.posicion = [this](qint64 p) {
        // Positions past the current maximum are held at the maximum, so the bar never overflows.
        ui->Progreso->setValue(static_cast<int>(std::min<qint64>(p, ui->Progreso->maximum())));
    };
    ResultadoExportacion r;
    QString error;
    bool comprimido = false;
    {
        // Mientras se trabaja la ventana se repinta y se mueve, pero ni se cierra ni vuelve a empezar.
        plataforma::CederPaso paso(this);
        r = ExportarTablas(seleccion, kTablasIntercambio, avisos);
        // Compression runs only when the export succeeded and produced files. Otherwise comprimido
        // stays false and error stays empty.
        if (r.ok && !r.ficheros.isEmpty()) comprimido = ComprimirFicheros(nombre, r.ficheros, &error);
    }
    // The outcomes are checked in order: export failure first, then no files, then compression
    // failure, each with its own message.
    if (!r.ok) return terminarSinExito(r.mensaje, Icono::Exclamacion, titulo);
    if (r.ficheros.isEmpty()) {
        return terminarSinExito(QStringLiteral("No se ha generado el fichero comprimido: las hojas elegidas no "
                                               "tienen datos que pueda enviar este usuario."),
                                Icono::Exclamacion, titulo);
    }
    if (!comprimido) return terminarSinExito(error, Icono::Exclamacion, titulo);

    plataforma::QuitarRelojArena();
    MostrarMensaje(QStringLiteral("Los datos han sido preparados correctamente."), Botones::Aceptar,
                   Icono::Informacion, QStringLiteral("Exportación correcta"));
    // After a successful compression, the loose ANI*.txt files are removed.
    BorrarFicheros(datos, QStringLiteral("ANI*.txt"));
    cmdSalir_Click();
}

void frm10_ExportarDatos::cmdSalir_Click() {
    // Clears any hourglass left by the work before closing, on both the success path and the
    // unregistered-localities path.
    plataforma::QuitarRelojArena();
    close();
}
