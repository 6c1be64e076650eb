#include "exchange/frm09_ImportarDatos.h"

#include "ui_frm09_ImportarDatos.h"

#include "core/combos.h"
#include "core/estado.h"
#include "platform/marco.h"
#include "core/ventanas.h"
#include "exchange/exportacion.h"
#include "exchange/importacion.h"
#include "platform/ceder_paso.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/nombres_fichero.h"
#include "platform/teclado.h"

#include <QShowEvent>
#include <optional>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

frm09_ImportarDatos::frm09_ImportarDatos(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::frm09_ImportarDatos>()) {
    ui->setupUi(this);
    // Every path through close() destroys the dialog, so importados_ and propios_ start empty each
    // time the window is opened.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    connect(ui->optSeleccion, &QRadioButton::clicked, this, &frm09_ImportarDatos::optSeleccion_Click);
    connect(ui->optTodos, &QRadioButton::clicked, this, &frm09_ImportarDatos::optTodos_Click);
    connect(ui->FileControl, &QListWidget::itemDoubleClicked, this, &frm09_ImportarDatos::FileControl_DblClick);
    connect(ui->cmdImportar, &QPushButton::clicked, this, &frm09_ImportarDatos::cmdImportar_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frm09_ImportarDatos::cmdSalir_Click);
    // El nombre del archivo, sin un salto de línea pegado y en mayúsculas al dejar la caja.
    plataforma::FiltrarTeclas(ui->txtFichero, plataforma::FiltroTeclas::Cualquiera,
                              QString::fromUtf8(plataforma::kAvisoControl));
    // When focus leaves the box, the typed name is put in capitals. ArchivoRecibido later appends
    // ".zip" to it and searches the Datos folder.
    plataforma::AlSalir(ui->txtFichero, [this] { ui->txtFichero->setText(ui->txtFichero->text().toUpper()); });
    plataforma::FiltroIntroComoTab::Instalar(this);
    // Runs before any show, so the single-file option and the choice frame are set before
    // Form_Activate fills the list.
    Form_Load();
}

frm09_ImportarDatos::~frm09_ImportarDatos() = default;

void frm09_ImportarDatos::Form_Load() {
    CentrarFormulario(this);
    ui->optSeleccion->setChecked(true);
    plataforma::QuitarRelojArena();
    MostrarEleccion(true);
}

void frm09_ImportarDatos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show() called by the program refreshes the list and the status message.
    if (!evento->spontaneous()) Form_Activate();
}

void frm09_ImportarDatos::Form_Activate() {
    // activando_ keeps a nested call from rebuilding the list while it is already being filled.
    if (activando_) return;
    activando_ = true;
    // La lista de archivos de Datos, por nombre sin distinguir mayúsculas.
    QStringList archivos = plataforma::BuscarFicheros(CarpetaDatos(), QStringLiteral("*.zip"));
    // Sorted ignoring case, so "b.zip" and "A.zip" come out as "A.zip", "b.zip". Names equal apart
    // from case keep the order BuscarFicheros gave.
    std::stable_sort(archivos.begin(), archivos.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ui->FileControl->clear();
    ui->FileControl->addItems(archivos);
    plataforma::EscribirMensajeEstado(QStringLiteral("Importando Datos..."));
    activando_ = false;
}

void frm09_ImportarDatos::HabilitarSeleccion(bool habilitar) {
    ui->txtFichero->setEnabled(habilitar);
    ui->FileControl->setEnabled(habilitar);
    ui->lblFicheroImportar->setEnabled(habilitar);
}

void frm09_ImportarDatos::optSeleccion_Click() {
    HabilitarSeleccion(true);
    ui->txtFichero->setFocus();
}

void frm09_ImportarDatos::optTodos_Click() { HabilitarSeleccion(false); }

void frm09_ImportarDatos::FileControl_DblClick() {
    const QListWidgetItem* elegido = ui->FileControl->currentItem();
    if (!elegido) return;
    const QString nombre = elegido->text();
    // Keeps the text before the first dot, so "ENVIO12.zip" becomes "ENVIO12", which is the form
    // ArchivoRecibido expects. A name with no dot gets indexOf -1, and left(-1) returns it whole.
    ui->txtFichero->setText(nombre.left(nombre.indexOf(QLatin1Char('.'))));
}

void frm09_ImportarDatos::MostrarEleccion(bool eleccion) {
    // true shows the file choice and hides the progress bar; false does the opposite.
    ui->frmBarra->setVisible(!eleccion);
    ui->frmFichero->setVisible(eleccion);
    repaint();
}

void frm09_ImportarDatos::cmdSalir_Click() {
    // The name is cleared before closing, so nothing typed survives into the closing of the
    // window.
    ui->txtFichero->clear();
    close();
}

void frm09_ImportarDatos::cmdImportar_Click() {
    plataforma::AplicarReglaSalida(this);
    // Antes de cerrar, leer o borrar nada.
    if (!EsCoordinador) {
        MostrarMensaje(
            QStringLiteral("No puede importar ficheros, esta opción sólo la puede realizar el coordinador. "));
        close();
        return;
    }
    plataforma::PonerRelojArena();
    // La de capturas antes que la de hojas: al cerrarse devuelve su hoja a la de hojas.
    for (const char* nombre : {"frm04_ActualizarLocalidades", "frm05_ActualizarEspecies", "frm07_DetallesHojasCampo",
                               "frm06_HojasCampo"})
        RegistroVentanas::Cerrar(QString::fromLatin1(nombre));
    // The button stays off for the whole run. Each early return that leaves the dialog open turns
    // it back on.
    ui->cmdImportar->setEnabled(false);
    NombreFichero.clear();
    const QString datos = CarpetaDatos();
    // Leftover ANI*.TXT and Temp.zip files from an earlier run are removed before anything is
    // unpacked.
    BorrarFicherosRecibidos(datos, QStringLiteral("ANI*.TXT"));
    BorrarFicherosRecibidos(datos, QStringLiteral("Temp.zip"));
    // From here on, the progress frame replaces the choice frame.
    MostrarEleccion(false);

    if (ui->optTodos->isChecked()) {
        // La lista se lee ahora, tras la limpieza.
        importados_.clear();
        propios_.clear();
        // ArchivosRecibidos gives only non-empty zips, sorted ignoring case. The list is read
        // once, before the loop starts.
        for (const QString& archivo : ArchivosRecibidos()) {
            // Los envíos propios ya están en la base tal como salieron: importarlos daría sus hojas
            // al código con que se firmaron y las volvería a numerar.
            if (EsEnvioPropio(archivo)) {
                propios_ << archivo;
                continue;
            }
            // Strips ".zip", so "Envio7.zip" becomes "Envio7". NombreFichero then holds the
            // archive being imported.
            NombreFichero = archivo.chopped(4);
            // Table files are cleared between archives, so a file unpacked from the previous
            // archive is not imported again when this archive lacks that table.
            BorrarFicherosRecibidos(datos, QStringLiteral("ANI*.TXT"));
            // ImportarArchivo has already shown the failure and restored the choice. Archives
            // already listed in importados_ stay in the database.
            if (!ImportarArchivo(NombreFichero)) return;
            importados_ << archivo;
        }
    } else {
        const QString nombre = ui->txtFichero->text();
        if (nombre.isEmpty()) {
            plataforma::QuitarRelojArena();
            MostrarMensaje(QStringLiteral("Debe de introducir el nombre de un fichero obligatoriamente."));
            MostrarEleccion(true);
            ui->txtFichero->setFocus();
            ui->cmdImportar->setEnabled(true);
            return;
        }
        // An empty result means no non-empty zip with that name is in Datos. The dialog closes
        // instead of offering another try.
        if (ArchivoRecibido(nombre).isEmpty()) {
            plataforma::QuitarRelojArena();
            MostrarMensaje(QStringLiteral("El archivo no existe. Compruebe que está en el directorio Datos."));
            close();
            return;
        }
        if (!ImportarArchivo(nombre)) return;
    }

    plataforma::QuitarRelojArena();
    // In single-file mode, AvisoPropios adds nothing because optTodos is not checked.
    MostrarMensaje(QStringLiteral("La Base de datos ha sido actualizada correctamente.") + AvisoPropios(),
                   Botones::Aceptar, Icono::Informacion, QStringLiteral("Importación correcta"));
    // After success, the unpacked table files and any Temp.zip are deleted, so the next run starts
    // clean.
    BorrarFicherosRecibidos(datos, QStringLiteral("ANI*.TXT"));
    BorrarFicherosRecibidos(datos, QStringLiteral("Temp.zip"));
    ui->lblFicheroImportar->setEnabled(true);
    ui->cmdImportar->setEnabled(true);
    close();
}

bool frm09_ImportarDatos::ImportarArchivo(const QString& nombre) {
    QString error;
    // Mientras se trabaja la ventana se repinta y se mueve, pero ni se cierra ni vuelve a empezar.
    std::optional<plataforma::CederPaso> paso;
    // The CederPaso lives in an optional, so it can be ended before a message box appears and
    // still end on its own if the function returns early.
    paso.emplace(this, std::initializer_list<QWidget*>{ui->fraOpciones, ui->cmdImportar, ui->cmdSalir});
    // Unpacking failure: no table of this archive has been read yet, so the database is untouched
    // by it.
    if (!DescomprimirFichero(nombre, &error)) {
        paso.reset();
        // Un archivo dañado o sospechoso no llega a la base.
        plataforma::QuitarRelojArena();
        MostrarMensaje(QStringLiteral("No se ha importado el archivo %1.\r%2").arg(nombre, error) + InformeTodos(),
                       Botones::Aceptar, Icono::Exclamacion, windowTitle());
        // Nada de este archivo llegó a la base (los anteriores de "Todos", sí): se puede elegir otro.
        MostrarEleccion(true);
        ui->cmdImportar->setEnabled(true);
        return false;
    }
    AvisosImportacion avisos;
    avisos.tabla = [this](const QString& tabla) {
        ui->Progreso->setMinimum(0);
        ui->lblFichProcesado->setText(QStringLiteral("Importando fichero ") + tabla);
        repaint();
    };
    avisos.lineas = [this](qint64 n) {
        // The line count is clamped to the range of an int. A negative count becomes 0, and
        // 3,000,000,000 becomes INT_MAX.
        ui->Progreso->setMaximum(static_cast<int>(std::clamp<qint64>(n, 0, INT_MAX)));
        ui->Progreso->setValue(0);
    };
    avisos.avance = [this] {
        // Stops at the maximum, so a file with more lines than were counted never overflows the
        // bar.
        if (ui->Progreso->value() < ui->Progreso->maximum()) ui->Progreso->setValue(ui->Progreso->value() + 1);
    };
    avisos.numerando = [this] {
        ui->lblFichProcesado->setText(QStringLiteral("Terminando el proceso de importación"));
        repaint();
    };
    // ImportarFicheros walks kTablasIntercambio in order, reading whichever table files the
    // unpacking left in Datos, and renumbers the received sheets at the end.
    const ResultadoImportacion r = ImportarFicheros(CarpetaDatos(), kTablasIntercambio, avisos);
    paso.reset();
    if (r.ok) return true;
    plataforma::QuitarRelojArena();
    // Con "Todos", qué archivo falló: lo que de él se leyó antes del fallo queda importado.
    const QString cual = ui->optTodos->isChecked()
                             ? QStringLiteral("\rEl fallo está en el archivo %1; lo leído de él antes del fallo "
                                              "queda importado.")
                                   .arg(nombre)
                             : QString();
    // An empty table name means that only the final sheet renumbering in ImportarFicheros failed.
    // Every table-level failure names its table.
    if (r.tabla.isEmpty())
        MostrarMensaje(QStringLiteral("No se han podido numerar las hojas recibidas.") +
                           (r.aviso.isEmpty() ? QString() : QLatin1Char('\r') + r.aviso) + cual + InformeTodos(),
                       Botones::Aceptar, Icono::Exclamacion, windowTitle());
    else
        MostrarMensaje(QStringLiteral("Problemas con el archivo ") + r.tabla +
                       (r.aviso.isEmpty() ? QString() : QLatin1Char('\r') + r.aviso) + cual + InformeTodos());
    return false;
}

QString frm09_ImportarDatos::InformeTodos() const {
    // In single-file mode there is nothing earlier to report, so the text is empty.
    if (!ui->optTodos->isChecked()) return QString();
    // Una importación no se deshace: quien vuelva a importar todos debe saber qué ya está en la base.
    if (importados_.isEmpty()) return QStringLiteral("\rNingún archivo anterior se había importado.") + AvisoPropios();
    return QStringLiteral("\rYa se habían importado enteros los archivos: %1.")
               .arg(importados_.join(QStringLiteral(", "))) +
           AvisoPropios();
}

QString frm09_ImportarDatos::AvisoPropios() const {
    if (!ui->optTodos->isChecked() || propios_.isEmpty()) return QString();
    return QStringLiteral("\rNo se han importado los archivos enviados desde esta base: %1.")
        .arg(propios_.join(QStringLiteral(", ")));
}
