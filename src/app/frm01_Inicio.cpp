/*
 * Builds a frameless splash window and runs the startup checks from Form_Load. The window shows
 * two painted bird pictures, the product name, a loading notice and the version. Form_Load sets
 * the shared version and database name, shows and paints the window, then derives RutaBaseDatos.
 * It then calls, in this order: data source registration, connection opening, the read-only
 * warning, temporary file cleanup, the database update, sheet counter seeding and query index
 * creation. A failing step has already shown its box and ended the program, so Form_Load only
 * returns false.
 */
#include "app/frm01_Inicio.h"

#include "app/arranque.h"
#include "core/actualizacion.h"
#include "core/combos.h"
#include "core/conexion.h"
#include "core/duenos_hojas.h"
#include "core/estado.h"
#include "core/hojas.h"
#include "platform/mensajes.h"

#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Dibujo sencillo de un ave anillada para los dos recuadros de imagen.
QPixmap dibujoAve(const QColor& color) {
    // Painted on a 64x64 transparent canvas, so the label shows only the bird. Body, head, beak,
    // both legs and a light band across the left leg are drawn in that order, each shape over the
    // ones before it.
    QPixmap imagen(64, 64);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(12, 20, 36, 24));
    p.drawEllipse(QRectF(38, 12, 16, 16));
    p.setBrush(QColor(230, 160, 40));
    p.drawPolygon(QPolygonF({QPointF(54, 18), QPointF(62, 21), QPointF(54, 24)}));
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.drawLine(QPointF(28, 44), QPointF(26, 58));
    p.drawLine(QPointF(34, 44), QPointF(36, 58));
    p.setPen(QPen(QColor(200, 200, 200), 3));
    p.drawLine(QPointF(25, 52), QPointF(29, 52));
    return imagen;
}

}  // namespace

// SplashScreen without a frame gives a bare window of a fixed 480x240. The content sits inside a
// raised box frame kept 6 pixels from the edges by the outer layout.
frm01_Inicio::frm01_Inicio() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frm01_Inicio"));
    setFixedSize(480, 240);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Raised);

    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(dibujoAve(QColor(70, 110, 160)));
    Picture2 = new QLabel(Frame1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setPixmap(dibujoAve(QColor(150, 90, 60)));

    lblProductName = new QLabel(QStringLiteral("Orvane - Anilladores"), Frame1);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont grande = lblProductName->font();
    grande.setPointSize(18);
    grande.setBold(true);
    lblProductName->setFont(grande);
    lblProductName->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(QStringLiteral("Cargando la aplicación, espere un momento..."), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);

    lblVersion = new QLabel(QStringLiteral("Versión"), Frame1);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(Picture1);
    // Stretch factor 1 gives the name all the width left between the two pictures, so it stays
    // centred between them.
    cabecera->addWidget(lblProductName, 1);
    cabecera->addWidget(Picture2);
    auto* dentro = new QVBoxLayout(Frame1);
    dentro->addLayout(cabecera);
    // The stretches above and below Label1 keep the notice halfway between the header row and the
    // version line.
    dentro->addStretch();
    dentro->addWidget(Label1);
    dentro->addStretch();
    dentro->addWidget(lblVersion);
    auto* fuera = new QVBoxLayout(this);
    fuera->setContentsMargins(6, 6, 6, 6);
    fuera->addWidget(Frame1);
}

bool frm01_Inicio::Form_Load() {
    // Shared state read later: the main window's Cargar copies VersionAplicacion onto its version
    // button.
    VersionAplicacion = QStringLiteral("Versión 3.0");
    NombreBaseDatos = QStringLiteral("Nidora_11");
    CentrarFormulario(this);
    lblVersion->setText(VersionAplicacion);
    // Visible y pintada antes de las comprobaciones, que no devuelven el control al bucle de eventos.
    show();
    repaint();

    // RutaBaseDatos is the shared path that AbrirConexion opens, so it has to be set before
    // CrearDSN and AbrirConexion run.
    RutaBaseDatos = RutaAplicacion() + QLatin1Char('/') + NombreBaseDatos + QStringLiteral(".mdb");
    // A missing file is caught before any data source is registered. QChar(13) is a carriage
    // return that splits the message into two lines.
    if (!QFileInfo::exists(RutaBaseDatos)) {
        plataforma::MostrarMensaje(QStringLiteral("El fichero de base de datos NIDORA.MDB no existe.") + QChar(13) +
                                       QStringLiteral("  No se puede cargar la aplicación."),
                                   plataforma::Botones::Aceptar, plataforma::Icono::Stop, QStringLiteral("Error"));
        plataforma::TerminarPrograma();
        return false;
    }
    // The data source and connection must exist before the read-only check, the cleanup and the
    // update, which all work on the open base. The warning and the cleanup never stop startup.
    if (!CrearDSN(RutaBaseDatos)) return false;
    if (!AbrirConexion()) return false;
    AvisarBaseSoloLectura();
    BorrarTemporales();
    // Si falla, la propia actualización ya ha mostrado su cuadro y terminado el programa.
    if (!ActualizarBaseDatos()) return false;
    // Tras la actualización, que puede rehacer tablas. Si falla, el próximo arranque lo intenta de nuevo.
    SembrarContadorHojas(Conexion());
    // Una base actualizada antes de que hubiera alguno de los índices lo recibe aquí (cada uno, una vez).
    CrearIndicesConsultas(Conexion());
    return true;
}
