/*
 * Dialog for the ring stock ledger. It lists every ALMACEN movement joined with its type
 * description, and it filters that list by model, by inscription, or by a ring number that falls
 * inside a stored range. It switches between the list and an entry panel for new movements. A new
 * movement passes checks in order: filled fields, numbers of at most six digits, an ascending
 * range, then stock checks for outgoing types; it is then numbered, inserted and appended to the
 * list without a reload. The first load runs on the first show and again after the queries dialog
 * closes.
 */
#include "stock/frm15_AlmacenAnillas.h"

#include "ui_frm15_AlmacenAnillas.h"

#include "core/almacen.h"
#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/formato.h"
#include "platform/marco.h"
#include "core/ventanas.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "platform/tecleo_fecha_hora.h"
#include "sheets/lista_carga.h"
#include "stock/almacen_anillas.h"
#include "stock/frm16_ConsultaAnillas.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSqlQuery>

using plataforma::MostrarMensaje;

namespace {

// Titles, query aliases and widths are parallel lists: position i in each describes the same list
// column, so all three must change together.
const QStringList kTitulos = {QStringLiteral("Nº Movimiento"), QStringLiteral("Modelo"),   QStringLiteral("Inscripción"),
                              QStringLiteral("Nº Inicial"),    QStringLiteral("Nº Final"), QStringLiteral("Cantidad"),
                              QStringLiteral("Fecha"),         QStringLiteral("Tipo Movimiento")};
const QStringList kCampos = {QStringLiteral("NumMov"),     QStringLiteral("Modelo"),   QStringLiteral("Inscripcion"),
                             QStringLiteral("NumInicial"), QStringLiteral("NumFinal"), QStringLiteral("Cantidad"),
                             QStringLiteral("Fecha"),      QStringLiteral("Descripcion")};
const QList<int> kAnchos = {1000, 1000, 1000, 1500, 1500, 1200, 1200, 2550};
constexpr int kAnchoClave = 8;

// Cada movimiento con la descripción de su tipo; la fecha como la muestran las listas.
const QString kSentenciaLista = QStringLiteral(
    "SELECT ALMACEN.NumMov AS NumMov, ALMACEN.Modelo AS Modelo, ALMACEN.Inscripcion AS Inscripcion, "
    "ALMACEN.NumInicial AS NumInicial, ALMACEN.NumFinal AS NumFinal, ALMACEN.Cantidad AS Cantidad, "
    "strftime('%d/%m/%Y', ALMACEN.Fecha) AS Fecha, MOVIMIENTOS.Descripcion AS Descripcion "
    "FROM MOVIMIENTOS INNER JOIN ALMACEN ON MOVIMIENTOS.IdMov = ALMACEN.TipoMovimiento");
// Kept apart from the SELECT so that FiltrarMovimientos can put its WHERE clause between the two.
const QString kOrdenLista = QStringLiteral(" ORDER BY ALMACEN.NumMov");

// Una lupa para el botón de búsqueda.
QIcon IconoBuscar() {
    QPixmap lienzo(20, 20);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 90), 2));
    // A 10-pixel circle with a handle running from its lower right, antialiased, on a transparent
    // 20×20 pixmap.
    p.drawEllipse(QRectF(3, 3, 10, 10));
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    return QIcon(lienzo);
}

// Número de una caja de número (solo cifras, las que caben en la columna); nada si no lo es.
std::optional<qint32> LeerNumero(const QString& texto) {
    // Rejects empty text, text longer than kMaxCifrasNumeroAnilla, and any text that SoloDigitos
    // would alter. With six digits at most, the value is no more than 999999, so toInt cannot
    // overflow qint32.
    if (texto.isEmpty() || texto.size() > kMaxCifrasNumeroAnilla || plataforma::SoloDigitos(texto) != texto)
        return std::nullopt;
    return texto.toInt();
}

// Los dos números del rango; si alguno no lo es (pegado: el filtro solo deja teclear cifras), el
// cuadro que lo dice y nada.
std::optional<std::pair<qint32, qint32>> LeerRango(const QString& inicial, const QString& final) {
    const std::optional<qint32> ini = LeerNumero(inicial), fin = LeerNumero(final);
    // Both boxes are read first, and one message covers a failure in either of them.
    if (ini && fin) return std::pair{*ini, *fin};
    MostrarError(18, 1, QStringLiteral("Los números de anilla tienen como máximo %1 cifras").arg(kMaxCifrasNumeroAnilla));
    return std::nullopt;
}

}  // namespace

frm15_AlmacenAnillas::frm15_AlmacenAnillas(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::frm15_AlmacenAnillas>()) {
    // The dialog is deleted when it closes, so no caller may keep using the pointer after close().
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    ui->B_Buscar->setIcon(IconoBuscar());
    // The filter combo gets a leading empty item so that cmdBorrar_Click can select index 0 to
    // clear it; index -1 starts with nothing shown.
    ui->Modelo->addItem(QString());
    ui->Modelo->addItems(ModelosAnilla());
    ui->Modelo->setCurrentIndex(-1);
    // The entry combo has no empty item, because cmdAceptar_Click requires a model.
    ui->cboModelo->addItems(ModelosAnilla());
    ui->cboModelo->setCurrentIndex(-1);
    ui->cboTipoMov->setCurrentIndex(-1);
    // The quantity is always derived from the two numbers, never typed, so its box takes no focus.
    ui->txtCantidad->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* caja : {ui->txtNumInicial, ui->txtNumFinal})
        plataforma::HacerSoloDigitos(caja, 0, QString::fromUtf8(plataforma::kAvisoSoloNumeros));
    // These focus-leave hooks are what keep txtCantidad and both inscription combos in step with
    // the boxes the user edits.
    plataforma::AlSalir(ui->txtNumInicial, [this] { txtNumInicial_LostFocus(); });
    plataforma::AlSalir(ui->txtNumFinal, [this] { txtNumFinal_LostFocus(); });
    plataforma::AlSalir(ui->Modelo, [this] { Modelo_LostFocus(); });
    plataforma::AlSalir(ui->cboModelo, [this] { cboModelo_LostFocus(); });
    // Enter moves focus like Tab, so it also fires the leave hooks above.
    plataforma::FiltroIntroComoTab::Instalar(this);

    connect(ui->B_Buscar, &QToolButton::clicked, this, &frm15_AlmacenAnillas::B_Buscar_Click);
    connect(ui->cmdBorrar, &QPushButton::clicked, this, &frm15_AlmacenAnillas::cmdBorrar_Click);
    connect(ui->cmdNuevo, &QPushButton::clicked, this, &frm15_AlmacenAnillas::cmdNuevo_Click);
    connect(ui->cmdCancelar, &QPushButton::clicked, this, &frm15_AlmacenAnillas::cmdCancelar_Click);
    plataforma::DescartaValores(ui->cmdCancelar);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &frm15_AlmacenAnillas::cmdAceptar_Click);
    connect(ui->cmdEliminar, &QPushButton::clicked, this, &frm15_AlmacenAnillas::cmdEliminar_Click);
    connect(ui->cmdConsultas, &QPushButton::clicked, this, &frm15_AlmacenAnillas::cmdConsultas_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frm15_AlmacenAnillas::cmdSalir_Click);
    // Runs before the dialog is shown; the list itself is only loaded later, from showEvent.
    Form_Load();
}

frm15_AlmacenAnillas::~frm15_AlmacenAnillas() = default;

void frm15_AlmacenAnillas::Form_Load() {
    CentrarFormulario(this);
    ModoLista();
    ui->dtFecha->setDate(QDate::currentDate());
}

void frm15_AlmacenAnillas::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // La activación de la primera vez corre al mostrarse; la de la vuelta de las consultas, al
    // cerrarse estas (cmdConsultas_Click).
    if (!activada_) {
        // The flag is set before the call, so a second showEvent never loads again.
        activada_ = true;
        Form_Activate();
    }
}

int frm15_AlmacenAnillas::Cargar(const QString& sentencia, const QVariantList& valores) {
    // Returns the loaded row count; callers treat -1 as a failed load and close the dialog.
    return LlenarListView(ui->lstAlmacenAnillas, Conexion(), sentencia, kTitulos, kCampos, kAnchos, true, kAnchoClave,
                          CargandoListaAlmacen, valores);
}

void frm15_AlmacenAnillas::Form_Activate() {
    // processEvents below can deliver events that re-enter here, and activando_ stops a nested
    // load.
    if (activando_) return;
    activando_ = true;
    plataforma::EscribirMensajeEstado(QStringLiteral("Cargando Almacén de Anillas..."));
    // Lets the status text paint before a load that may take a while.
    QCoreApplication::processEvents();
    const int filas = Cargar(kSentenciaLista + kOrdenLista, {});
    activando_ = false;
    if (filas == -1) {
        // Puede ocurrir dentro de show(): el cierre, después.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    plataforma::LimpiarMensajeEstado();
}

bool frm15_AlmacenAnillas::FiltrarMovimientos() {
    QStringList condiciones;
    QVariantList valores;
    // Each filled box adds one condition and its bound values in the same order, so every ? lines
    // up with its value.
    if (!ui->Modelo->currentText().isEmpty()) {
        condiciones << QStringLiteral("ALMACEN.Modelo = ?");
        valores << ui->Modelo->currentText();
    }
    if (!ui->Inscripcion->currentText().isEmpty()) {
        condiciones << QStringLiteral("ALMACEN.Inscripcion = ?");
        valores << ui->Inscripcion->currentText();
    }
    if (!ui->txtSerie->text().isEmpty()) {
        // La misma lectura numérica de los extremos que las comprobaciones de existencias.
        const double n = NumeroSerie(ui->txtSerie->text());
        // The casts make the text columns compare as integers, so "99" is not taken as greater
        // than "100". A row matches when the number lies within [NumInicial, NumFinal]: for
        // example, serie 150 matches a movement from 100 to 200.
        condiciones << QStringLiteral("CAST(ALMACEN.NumInicial AS INTEGER) <= ? AND CAST(ALMACEN.NumFinal AS INTEGER) >= ?");
        valores << n << n;
    }
    QString sql = kSentenciaLista;
    // With no conditions this gives the full list, which cmdBorrar_Click relies on.
    if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    // Here the close is direct, while Form_Activate queues its close because it can run inside
    // show().
    if (Cargar(sql + kOrdenLista, valores) == -1) {
        close();
        return false;
    }
    return true;
}

void frm15_AlmacenAnillas::B_Buscar_Click() {
    if (ui->Modelo->currentText().isEmpty() && ui->Inscripcion->currentText().isEmpty() &&
        ui->txtSerie->text().isEmpty()) {
        MostrarMensaje(QStringLiteral("Debe rellenar al menos uno de los campos"));
        return;
    }
    FiltrarMovimientos();
}

void frm15_AlmacenAnillas::cmdBorrar_Click() {
    // Index 0 is the empty item added in the constructor; with all three filters blank, the reload
    // shows every movement.
    ui->Modelo->setCurrentIndex(0);
    ui->Inscripcion->clear();
    ui->txtSerie->clear();
    FiltrarMovimientos();
}

void frm15_AlmacenAnillas::CargarInscripciones(QComboBox* modelo, QComboBox* inscripciones, bool conVacio) {
    const QString texto = modelo->currentText();
    // A blank model leaves the inscription combo as it was.
    if (texto.isEmpty()) return;
    inscripciones->clear();
    // If the load fails, the combo is left cleared, with no blank item and no selection change.
    if (!CargarCombo(inscripciones, Conexion(), QStringLiteral("SELECT Inscripcion FROM TIPOANILLAS WHERE Modelo = ?"),
                     QStringLiteral("Inscripcion"), QString(), false, QString(), {texto}))
        return;
    // Only the filter combo gets a trailing blank, so its inscription condition can be dropped
    // again.
    if (conVacio) inscripciones->addItem(QString());
    inscripciones->setCurrentIndex(-1);
}

void frm15_AlmacenAnillas::Modelo_LostFocus() { CargarInscripciones(ui->Modelo, ui->Inscripcion, true); }

void frm15_AlmacenAnillas::cboModelo_LostFocus() { CargarInscripciones(ui->cboModelo, ui->cboInscripcion, false); }

void frm15_AlmacenAnillas::ModoLista() {
    ui->frmNuevoMovimiento->hide();
    ui->lstAlmacenAnillas->show();
    // The entry panel stays hidden until cmdNuevo_Click shows it and hides these four buttons.
    for (QWidget* b : {ui->cmdNuevo, ui->cmdEliminar, ui->cmdConsultas, ui->cmdSalir}) b->show();
}

void frm15_AlmacenAnillas::cmdNuevo_Click() {
    ui->lstAlmacenAnillas->hide();
    ui->frmNuevoMovimiento->show();
    // The date is not reset, so a run of entries keeps the last date chosen.
    ui->cboModelo->setCurrentIndex(-1);
    ui->cboInscripcion->setCurrentIndex(-1);
    ui->cboTipoMov->setCurrentIndex(-1);
    ui->txtNumInicial->clear();
    ui->txtNumFinal->clear();
    ui->txtCantidad->clear();
    for (QWidget* b : {ui->cmdNuevo, ui->cmdEliminar, ui->cmdConsultas, ui->cmdSalir}) b->hide();
    ui->cboModelo->setFocus();
}

void frm15_AlmacenAnillas::cmdCancelar_Click() {
    plataforma::DescartarTecleo(this);
    ModoLista();
}

void frm15_AlmacenAnillas::CalcularCantidad(bool estricto) {
    // Nothing happens until both boxes have text, so leaving the first box while the second is
    // still empty is silent.
    if (ui->txtNumInicial->text().isEmpty() || ui->txtNumFinal->text().isEmpty()) return;
    // Un número que no cabe se dice al leerlo, como el orden: no al grabar.
    const auto rango = LeerRango(ui->txtNumInicial->text(), ui->txtNumFinal->text());
    if (!rango) return;
    const auto [ini, fin] = *rango;
    const std::optional<qint64> cantidad = CantidadRango(ini, fin);
    // Strict mode comes from leaving the initial box, and it also refuses a one-ring range: 5 to 5
    // gives 1 but is refused there, while leaving the final box accepts it. A range from 7 to 5 is
    // refused in both cases.
    if (!cantidad || (estricto && fin == ini)) {
        MostrarMensaje(kMensajeOrdenRango);
        return;
    }
    // On any rejection the previous quantity stays in the box; cmdAceptar_Click recomputes it
    // anyway.
    ui->txtCantidad->setText(QString::number(*cantidad));
}

void frm15_AlmacenAnillas::txtNumInicial_LostFocus() { CalcularCantidad(true); }

void frm15_AlmacenAnillas::txtNumFinal_LostFocus() { CalcularCantidad(false); }

void frm15_AlmacenAnillas::cmdAceptar_Click() {
    // Una orden que no movió el foco (Intro, tecla de acceso): antes, la regla de la caja que se deja.
    if (!plataforma::FechasHorasConValor(this)) return;
    plataforma::AplicarReglaSalida(this);
    // The wait cursor lasts until the method returns, including every early return.
    plataforma::CursorEspera espera;
    const QString tipoElemento = ui->cboTipoMov->currentText();
    // The inscription is not required; an empty one is saved as empty text.
    if (ui->cboModelo->currentText().isEmpty() || ui->txtNumInicial->text().isEmpty() ||
        ui->txtNumFinal->text().isEmpty() || ui->txtCantidad->text().isEmpty() || tipoElemento.isEmpty()) {
        MostrarMensaje(QStringLiteral("No se han rellenado todos los campos"));
        return;
    }
    // Las columnas de los números guardan seis cifras: SQLite no lo hace cumplir.
    const auto rango = LeerRango(ui->txtNumInicial->text(), ui->txtNumFinal->text());
    if (!rango) return;
    const auto [ini, fin] = *rango;
    // La cantidad se calcula siempre de los dos números: nunca la que quedó en la caja.
    const std::optional<qint64> cantidad = CantidadRango(ini, fin);
    // Unlike the strict check on leaving the initial box, equal numbers pass here: 5 to 5 saves
    // one ring.
    if (!cantidad) {
        MostrarMensaje(kMensajeOrdenRango);
        return;
    }
    ui->txtCantidad->setText(QString::number(*cantidad));

    // The stored code is the first character of the type text, while the list shows that text from
    // its fifth character on.
    const QString tipo = tipoElemento.left(1);
    const QString modelo = ui->cboModelo->currentText();
    const QString inscripcion = ui->cboInscripcion->currentText();
    // D and T take rings out of stock, so they get range checks both before and after the general
    // movement check. Any other type gets only the general check.
    const bool salida = tipo == QLatin1String("D") || tipo == QLatin1String("T");
    if (salida && !ComprobarRangoDevolucion(modelo, inscripcion, ini, fin)) return;
    if (!ComprobarMovimientoAlmacen(modelo, inscripcion, ini, fin, tipo)) return;
    if (salida && !ComprobarRangoSinSalida(modelo, inscripcion, ini, fin)) return;

    MovimientoAlmacen m;
    m.modelo = modelo;
    m.inscripcion = inscripcion;
    m.numInicial = ui->txtNumInicial->text();
    m.numFinal = ui->txtNumFinal->text();
    m.cantidad = *cantidad;
    m.fecha = ui->dtFecha->date();
    m.tipoMovimiento = tipo;
    QSqlError error;
    // On failure the panel stays open with the entered values, so the user can retry.
    if (!InsertarMovimiento(Conexion(), m, &error)) {
        MostrarErrorSQL(error);
        return;
    }
    // The row is appended from the panel's values instead of reloading, so this must run before
    // ModoLista or any reset.
    AgregarMovimientoLista(m.numMov);
    ModoLista();
}

void frm15_AlmacenAnillas::AgregarMovimientoLista(qint64 numMov) {
    // The ISO date text is passed through FechaEs so the new row matches the dates that the list
    // query formats.
    ui->lstAlmacenAnillas->AgregarFila({QString::number(numMov), ui->cboModelo->currentText(),
                                        ui->cboInscripcion->currentText(), ui->txtNumInicial->text(),
                                        ui->txtNumFinal->text(), ui->txtCantidad->text(),
                                        formato::FechaEs(ui->dtFecha->date().toString(Qt::ISODate)),
                                        ui->cboTipoMov->currentText().mid(4)});
    // Ordenada por el texto de la fila: la nueva, sin relleno, queda tras las cargadas.
    ui->lstAlmacenAnillas->Ordenar(0, Qt::AscendingOrder);
    // Repaints so the appended and re-sorted row shows at once.
    ui->lstAlmacenAnillas->viewport()->update();
}

void frm15_AlmacenAnillas::cmdEliminar_Click() {
    const int fila = ui->lstAlmacenAnillas->FilaSeleccionada();
    if (fila < 0) {
        MostrarMensaje(QStringLiteral("No hay ningún movimiento seleccionado"));
        return;
    }
    const int respuesta =
        MostrarMensaje(QStringLiteral("Eliminará el movimiento de anillas seleccionado.\r¿Desea continuar?"),
                       plataforma::Botones::SiNo, plataforma::Icono::Stop, QStringLiteral("¡ELIMINAR MOVIMIENTO!"),
                       plataforma::No);
    if (respuesta == plataforma::Si) {
        // The number comes from column 0 and is trimmed before being converted for the DELETE.
        const QString numero = ui->lstAlmacenAnillas->Texto(fila, 0).trimmed();
        QSqlQuery q(Conexion());
        // The list is changed only after the database delete succeeds.
        if (!EjecutarSentencia(q, QStringLiteral("DELETE FROM ALMACEN WHERE NumMov = ?"), {numero.toLongLong()})) {
            MostrarErrorSQL(q.lastError());
            return;
        }
        QuitarMovimientoLista(numero);
    }
    update();
}

void frm15_AlmacenAnillas::QuitarMovimientoLista(const QString& numero) {
    ListaDetalle* lista = ui->lstAlmacenAnillas;
    // If no row carries this number, whichever row is still selected is removed instead.
    const int encontrada = lista->BuscarFila(numero);
    if (encontrada >= 0) {
        lista->SeleccionarFila(encontrada);
        lista->scrollTo(lista->model()->index(encontrada, 0));
    }
    const int fila = lista->FilaSeleccionada();
    if (fila >= 0) lista->QuitarFila(fila);
    lista->viewport()->update();
}

void frm15_AlmacenAnillas::cmdConsultas_Click() {
    auto* consultas = RegistroVentanas::Obtener<frm16_ConsultaAnillas>();
    // exec blocks until the queries dialog closes. Form_Activate then reloads the list, because
    // showEvent only loads it the first time.
    consultas->exec();
    Form_Activate();
}

void frm15_AlmacenAnillas::cmdSalir_Click() { close(); }
