/*
 * A shared window that previews, prints and exports a report. Mostrar runs DataReport_Initialize,
 * which adds the HTML format, places the window, rebuilds the design and runs the subclass step.
 * It then paginates the subclass's query into modelo_, and ActualizarControles syncs the page box,
 * buttons and preview size. VistaPagina reads the window's model, current page and zoom, and
 * paints with the same DibujarPagina used for printing and PDF. Paging, exporting and printing
 * each hold a Pendiente on pendientes_, and closing waits until that counter is back at zero.
 */
#include "platform/informes/VentanaInforme.h"

#include "platform/carpeta_programa.h"
#include "platform/cursor_espera.h"
#include "platform/dialogos_fichero.h"
#include "platform/errores_sql.h"
#include "platform/informes/dibujo.h"
#include "platform/marco.h"
#include "platform/mensajes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace informes {

namespace {

// Mientras vive cuenta como trabajo en curso de la ventana.
class Pendiente {
public:
    // The count goes back down when the guard leaves scope, including on the early returns in
    // Mostrar, ExportarA and ImprimirInforme.
    explicit Pendiente(int& n) : n_(n) { ++n_; }
    ~Pendiente() { --n_; }

private:
    int& n_;
};

// There are 1440 twips per inch, and integer division rounds down. At 96 dpi, 1000 twips gives
// 96000/1440 = 66 pixels.
int TwipsAPixeles(int twips, const QWidget* w) { return twips * w->logicalDpiX() / 1440; }

}  // namespace

// La hoja en pantalla, dibujada por el mismo dibujante que la impresora y el PDF.
class VistaPagina : public QWidget {
public:
    explicit VistaPagina(const VentanaInforme& v) : v_(v) {
        setObjectName(QStringLiteral("vistaPagina"));
        // Opaque painting is allowed because paintEvent fills the whole rect before drawing
        // anything else.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Converts the design's page size from twips to pixels, then scales it by the zoom. A zoom of
    // 0 or less picks the largest scale that fits the viewport minus the borders. For example, an
    // 800x1100 px sheet in a 424x1124 viewport gives min(400/800, 1100/1100) = 0.5, so the sheet
    // is 400x550 and the widget is 424x574. An empty model keeps the previous size.
    void Ajustar(const QSize& disponible) {
        const ModeloPaginas& m = v_.Modelo();
        if (m.Vacio()) return;
        const QSizeF hoja(m.diseno().AnchoPagina() * logicalDpiX() / 1440.0, m.diseno().AltoPagina() * logicalDpiY() / 1440.0);
        double z = v_.Zoom();
        if (z <= 0) z = qMin((disponible.width() - 2 * kBorde) / hoja.width(), (disponible.height() - 2 * kBorde) / hoja.height());
        // qMax keeps the size positive when the viewport is smaller than the borders and the
        // fitted zoom turns negative.
        hoja_ = QSize(qMax(1, int(hoja.width() * z)), qMax(1, int(hoja.height() * z)));
        setFixedSize(hoja_ + QSize(2 * kBorde, 2 * kBorde));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const ModeloPaginas& m = v_.Modelo();
        // This check keeps the model from being asked for a page it lacks. In that case the gray
        // background is all that shows.
        if (m.Vacio() || v_.PaginaActual() >= m.Paginas()) return;
        const QRect hoja(QPoint(kBorde, kBorde), hoja_);
        p.fillRect(hoja, Qt::white);
        // The painter's window becomes the design page in twips, mapped onto the white rect. The
        // drawing code can then work in twips whatever the zoom is.
        AjustarPintor(p, m.diseno(), hoja);
        DibujarPagina(p, m, v_.PaginaActual());
    }

private:
    // Width in pixels of the gray margin on each side of the sheet. Ajustar and the paint rect
    // both use it.
    static constexpr int kBorde = 12;
    const VentanaInforme& v_;
    QSize hoja_;
};

VentanaInforme::VentanaInforme(const QString& titulo) : QWidget(nullptr, Qt::Window) {
    setWindowTitle(titulo);
    // Closing only hides the window, so the same instance can be shown again by a later Mostrar.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const auto boton = [this](const char* nombre, const QString& texto, const QString& ayuda) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        // No button becomes the default, so Enter in the page box only ends the edit and does not
        // click a button.
        b->setAutoDefault(false);
        return b;
    };
    cmdImprimir_ = boton("cmdImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir el informe"));
    cmdExportar_ = boton("cmdExportar", QStringLiteral("&Exportar"), QStringLiteral("Exportar el informe a un fichero"));
    cmdPrimera_ = boton("cmdPrimera", QStringLiteral("|<"), QStringLiteral("Primera página"));
    cmdAnterior_ = boton("cmdAnterior", QStringLiteral("<"), QStringLiteral("Página anterior"));
    txtPagina_ = new QLineEdit(this);
    txtPagina_->setObjectName(QStringLiteral("txtPagina"));
    // The validator limits typing to positive numbers. A number beyond the last page is clamped by
    // IrAPagina.
    txtPagina_->setValidator(new QIntValidator(1, 999999, txtPagina_));
    txtPagina_->setMaximumWidth(70);
    txtPagina_->setAlignment(Qt::AlignRight);
    lblPaginas_ = new QLabel(this);
    lblPaginas_->setObjectName(QStringLiteral("lblPaginas"));
    cmdSiguiente_ = boton("cmdSiguiente", QStringLiteral(">"), QStringLiteral("Página siguiente"));
    cmdUltima_ = boton("cmdUltima", QStringLiteral(">|"), QStringLiteral("Última página"));
    cboZoom_ = new QComboBox(this);
    cboZoom_->setObjectName(QStringLiteral("cboZoom"));
    // The item data is the zoom value, and 0.0 stands for "fit the whole page", which Ajustar uses
    // when zoom_ <= 0.
    cboZoom_->addItem(QStringLiteral("Página entera"), 0.0);
    for (int z : {50, 75, 100, 125, 150, 200}) cboZoom_->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // The combo starts on 100 % so it agrees with zoom_'s initial 1.0.
    cboZoom_->setCurrentIndex(cboZoom_->findData(1.0));
    cboZoom_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdCerrar_ = boton("cmdCerrar", QStringLiteral("&Cerrar"), QStringLiteral("Cerrar la ventana"));

    auto* barra = new QHBoxLayout;
    barra->addWidget(cmdImprimir_);
    barra->addWidget(cmdExportar_);
    barra->addSpacing(16);
    barra->addWidget(cmdPrimera_);
    barra->addWidget(cmdAnterior_);
    barra->addWidget(new QLabel(QStringLiteral("Página"), this));
    barra->addWidget(txtPagina_);
    barra->addWidget(lblPaginas_);
    barra->addWidget(cmdSiguiente_);
    barra->addWidget(cmdUltima_);
    barra->addSpacing(16);
    barra->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    barra->addWidget(cboZoom_);
    barra->addStretch();
    barra->addWidget(cmdCerrar_);

    // VistaPagina keeps a reference to this window and reads the model, page and zoom from it on
    // every paint. Because of that, it must not outlive the window.
    vista_ = new VistaPagina(*this);
    marco_ = new QScrollArea(this);
    marco_->setObjectName(QStringLiteral("marcoPagina"));
    marco_->setWidget(vista_);
    marco_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    marco_->setBackgroundRole(QPalette::Dark);

    auto* principal = new QVBoxLayout(this);
    // El tamaño lo da la zona de trabajo, aunque la barra no quepa entera.
    principal->setSizeConstraint(QLayout::SetNoConstraint);
    principal->addLayout(barra);
    principal->addWidget(marco_, 1);

    connect(cmdPrimera_, &QPushButton::clicked, this, [this] { IrAPagina(0); });
    connect(cmdAnterior_, &QPushButton::clicked, this, [this] { IrAPagina(pagina_ - 1); });
    connect(cmdSiguiente_, &QPushButton::clicked, this, [this] { IrAPagina(pagina_ + 1); });
    connect(cmdUltima_, &QPushButton::clicked, this, [this] { IrAPagina(modelo_.Paginas() - 1); });
    // The box shows page numbers starting at 1, so 1 is subtracted. Empty text gives toInt 0, then
    // -1, which IrAPagina clamps to the first page.
    connect(txtPagina_, &QLineEdit::editingFinished, this, [this] { IrAPagina(txtPagina_->text().toInt() - 1); });
    // activated fires only on user choice. PonerZoom's own setCurrentIndex therefore does not call
    // back into PonerZoom.
    connect(cboZoom_, &QComboBox::activated, this, [this](int i) { PonerZoom(cboZoom_->itemData(i).toDouble()); });
    connect(cmdImprimir_, &QPushButton::clicked, this, [this] { ImprimirInforme(); });
    connect(cmdExportar_, &QPushButton::clicked, this, [this] { Exportar(); });
    connect(cmdCerrar_, &QPushButton::clicked, this, &QWidget::close);
}

VentanaInforme::~VentanaInforme() = default;

// The template keeps the title and body markers for ExportarHtml to replace. Its filter "*.HTM"
// serves twice: ExportarA matches typed names against it, and it also supplies the ".htm"
// extension for names that have none.
void VentanaInforme::AgregarFormatoHTML() {
    FormatoExportacion f;
    f.clave = QStringLiteral("HojaCampo");
    f.descripcion = QStringLiteral("HojaCampo(*.htm)");
    f.filtro = QStringLiteral("*.HTM");
    const QStringList plantilla = {
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QLatin1String(kMetaJuegoCaracteres),
        QStringLiteral("<TITLE>") + QStringLiteral("Hoja de Campo: ") + QLatin1String(kMarcaTitulo) + QStringLiteral("</TITLE>"),
        QStringLiteral("<BODY>"),
        QLatin1String(kMarcaCuerpo),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    f.plantilla = plantilla.join(QStringLiteral("\r\n"));
    // Cada arranque lo añade; la misma clave sustituye a la anterior.
    for (FormatoExportacion& e : formatos_)
        if (e.clave == f.clave) {
            e = f;
            return;
        }
    formatos_ << f;
}

// The work area comes from the frame, or from the primary screen when there is none. With 1600x900
// available the window becomes 1200x675. diseno_ is rebuilt before PasoPropio because that step
// changes texts through diseno().
void VentanaInforme::DataReport_Initialize() {
    AgregarFormatoHTML();
    const plataforma::Marco* marco = plataforma::MarcoActual();
    QRect zona = marco ? marco->AreaTrabajo() : QRect();
    if (!zona.isValid() && QGuiApplication::primaryScreen()) zona = QGuiApplication::primaryScreen()->availableGeometry();
    if (PosicionPropia()) {
        const int x = TwipsAPixeles(1000, this);
        move(zona.isValid() ? zona.topLeft() + QPoint(x, x) : QPoint(x, x));
    }
    if (zona.isValid()) resize(zona.width() * 3 / 4, zona.height() * 3 / 4);
    diseno_ = DisenoInforme();
    PasoPropio();
}

bool VentanaInforme::Mostrar(bool modal) {
    {
        // This inner scope ends the pending count and the wait cursor before the window is shown
        // and any nested event loop starts.
        Pendiente p(pendientes_);
        plataforma::CursorEspera reloj;
        DataReport_Initialize();
        QSqlError error;
        if (!Paginar(diseno_, ConsultaInforme(), modelo_, &error)) {
            hide();
            plataforma::QuitarRelojArena();
            plataforma::MostrarErrorSQL(error);
            return false;
        }
    }
    // The new pagination may have fewer pages than before, so the view goes back to the first
    // page.
    pagina_ = 0;
    ActualizarControles();
    const Qt::WindowModality modalidad = modal ? Qt::ApplicationModal : Qt::NonModal;
    // A window already visible with the other modality is hidden first, so the new modality takes
    // effect when show() runs.
    if (isVisible() && windowModality() != modalidad) hide();  // la modalidad cuenta al mostrarse
    setWindowModality(modalidad);
    show();
    raise();
    activateWindow();
    return true;
}

// With 5 pages, asking for page 7 gives 4 and asking for -1 gives 0. An empty model leaves pagina_
// unchanged.
void VentanaInforme::IrAPagina(int pagina) {
    if (modelo_.Vacio()) return;
    pagina_ = qBound(0, pagina, modelo_.Paginas() - 1);
    ActualizarControles();
}

// A zoom that is not in the list, such as 0.8, is still applied. The combo simply stays on its
// previous item.
void VentanaInforme::PonerZoom(double zoom) {
    zoom_ = zoom;
    const int i = cboZoom_->findData(zoom);
    if (i >= 0) cboZoom_->setCurrentIndex(i);
    ActualizarControles();
}

// With no pages the box shows 0 and "de 0", and every navigation button is disabled. Each page or
// zoom change also resizes the view and scrolls back to the top.
void VentanaInforme::ActualizarControles() {
    const int n = modelo_.Paginas();
    txtPagina_->setText(QString::number(n ? pagina_ + 1 : 0));
    lblPaginas_->setText(QStringLiteral("de %1").arg(n));
    cmdPrimera_->setEnabled(pagina_ > 0);
    cmdAnterior_->setEnabled(pagina_ > 0);
    cmdSiguiente_->setEnabled(pagina_ + 1 < n);
    cmdUltima_->setEnabled(pagina_ + 1 < n);
    vista_->Ajustar(marco_->viewport()->size());
    marco_->verticalScrollBar()->setValue(0);
}

namespace {
// The same text is offered as a filter in Exportar and compared in ExportarA to recognise a PDF
// choice.
const QString kTipoPdf = QStringLiteral("PDF(*.pdf)");
}  // namespace

bool VentanaInforme::Exportar() {
    QStringList filtros;
    for (const FormatoExportacion& f : std::as_const(formatos_)) filtros << f.descripcion;
    filtros << kTipoPdf;
    QString tipo;
    const QString ruta = plataforma::PedirFicheroGuardar(this, QStringLiteral("Exportar"), plataforma::RutaAplicacion(),
                                                         filtros.join(QStringLiteral(";;")), &tipo);
    // An empty path means the dialog was cancelled, so nothing is written.
    if (ruta.isEmpty()) return false;
    return ExportarA(ruta, tipo);
}

// Examples: "a.pdf" is written as PDF. "a.HTM" matches "*.HTM" and is written as HTML. "a" with
// the HojaCampo type becomes "a.htm". "a" with an empty type uses the first format, and becomes
// "a.pdf" only when kTipoPdf is chosen or there are no formats.
bool VentanaInforme::ExportarA(const QString& rutaPedida, const QString& tipoElegido) {
    Pendiente p(pendientes_);
    QString ruta = rutaPedida;
    const QString nombre = QFileInfo(ruta).fileName();
    // El nombre que ya lleva la extensión de un tipo lo dice él; si no, el tipo elegido, y el
    // fichero lleva su extensión: el contenido siempre es el que anuncia el nombre.
    const auto buscar = [this](const auto& casa) -> const FormatoExportacion* {
        const auto f = std::find_if(formatos_.cbegin(), formatos_.cend(), casa);
        return f == formatos_.cend() ? nullptr : &*f;
    };
    bool pdf = QFileInfo(ruta).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    const FormatoExportacion* formato =
        pdf ? nullptr : buscar([&](const FormatoExportacion& f) { return QDir::match(f.filtro, nombre); });
    if (!pdf && !formato) {
        formato = buscar([&](const FormatoExportacion& f) { return f.descripcion == tipoElegido; });
        if (!formato && tipoElegido != kTipoPdf && !formatos_.isEmpty()) formato = &formatos_.first();
        pdf = !formato;
        // The extension comes from the filter: "*.HTM" loses its first character and is lowered to
        // ".htm".
        ruta += pdf ? QStringLiteral(".pdf") : formato->filtro.mid(1).toLower();
        // El cuadro preguntó por el nombre tecleado; el que se escribe es otro.
        if (QFileInfo::exists(ruta) &&
            plataforma::MostrarMensaje(QStringLiteral("El fichero %1 ya existe.\r¿Desea reemplazarlo?")
                                           .arg(QDir::toNativeSeparators(ruta)),
                                       plataforma::Botones::SiNo, plataforma::Icono::Exclamacion, QStringLiteral("Exportar"),
                                       plataforma::No) != plataforma::Si)
            return false;
    }
    bool bien = false;
    {
        plataforma::CursorEspera reloj;
        bien = pdf ? ExportarPdf(modelo_, ruta) : ExportarHtml(modelo_, formato->plantilla, ruta);
    }
    // The wait cursor's scope has already ended, so the failure message is not shown under it.
    if (!bien)
        plataforma::MostrarMensaje(QStringLiteral("No se ha podido escribir el fichero %1").arg(QDir::toNativeSeparators(ruta)),
                                   plataforma::Botones::Aceptar, plataforma::Icono::Exclamacion);
    return bien;
}

void VentanaInforme::ImprimirInforme() {
    Pendiente p(pendientes_);
    // The pending count also covers the time the print dialog is open, so a close during that time
    // waits for it.
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, this);
    if (dialogo.exec() != QDialog::Accepted) return;
    plataforma::CursorEspera reloj;
    if (!Imprimir(modelo_, impresora))
        plataforma::MostrarMensaje(QStringLiteral("No se ha podido imprimir el informe"), plataforma::Botones::Aceptar,
                                   plataforma::Icono::Exclamacion);
}

// Close can arrive from inside a nested event loop, such as a print dialog or a pagination that
// lets events run. Events keep being processed, at most 50 ms at a time, until the outer
// operations release their Pendiente.
void VentanaInforme::DataReport_QueryClose() {
    // Espera a su propio trabajo en curso dejando correr los eventos.
    while (pendientes_ > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void VentanaInforme::closeEvent(QCloseEvent* evento) {
    DataReport_QueryClose();
    // La modalidad se quita al ocultarse (Mostrar la pone de nuevo): quitarla antes dejaría la
    // ventana en la lista de modales de Qt y las demás bloqueadas.
    evento->accept();
}

void VentanaInforme::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // With a fixed zoom the sheet keeps its size and the scroll area handles the overflow.
    if (zoom_ <= 0) vista_->Ajustar(marco_->viewport()->size());  // "Página entera" sigue a la ventana
}

void VentanaInforme::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_PageDown: IrAPagina(pagina_ + 1); return;
    case Qt::Key_PageUp: IrAPagina(pagina_ - 1); return;
    // Escape goes through close(), so closeEvent still waits for pending work.
    case Qt::Key_Escape: close(); return;
    default: QWidget::keyPressEvent(evento);
    }
}

}  // namespace informes
