/*
 * Main window: a multiple-document area with a gradient background, plus a menu bar, a tool bar
 * and a status bar, and the handlers behind every menu order. Menu actions are stored by object
 * name in acciones_. Each toolbar button mirrors the enabled state of one menu action and
 * dispatches by key through tlbBarraHerramientas_ButtonClick. Child windows come from
 * RegistroVentanas and open inside the area through MostrarEnMarco or modally through
 * MostrarModal, both usually wrapped by AbrirVentana for the status message and the wait cursor.
 * An application-wide event filter keeps the menu shortcuts working over text boxes and turns
 * clicks on status panels into actions.
 */
#include "app/frm03_Principal.h"

#include "app/arranque.h"
#include "app/frm02_Matricula.h"
#include "core/actualizacion.h"
#include "core/anilladores.h"
#include "core/compactacion.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "exchange/ficheros.h"
#include "exchange/frm04_ActualizarLocalidades.h"
#include "exchange/frm05_ActualizarEspecies.h"
#include "exchange/frm09_ImportarDatos.h"
#include "exchange/frm10_ExportarDatos.h"
#include "platform/ajustes_fecha_hora.h"
#include "platform/ayuda.h"
#include "platform/cursor_espera.h"
#include "platform/marco.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "queries/frm08_ImprimirHojas.h"
#include "queries/frm11_Consultas.h"
#include "queries/frm14_ContadorRegistros.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/frm13_BorrarRegistrosAnteriores.h"
#include "sheets/frm18_SeleccionAnillas.h"
#include "sheets/listado_anillas.h"
#include "stock/frm15_AlmacenAnillas.h"
#include "stock/frm17_GestionAnillas.h"

#include <QApplication>
#include <utility>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

namespace {

// Dibujos de los botones de la barra: sencillos, sin ficheros de imagen.
QIcon IconoBoton(const QString& clave) {
    // Each known key draws its own picture on a 32x32 transparent canvas, the same size as the
    // toolbar icons. A key with no branch yields a blank, fully transparent icon.
    QPixmap lienzo(32, 32);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tinta(40, 60, 90);
    p.setPen(QPen(tinta, 1.6));
    if (clave == QLatin1String("Localidades")) {
        QPainterPath gota;
        gota.moveTo(16, 30);
        gota.cubicTo(4, 16, 6, 3, 16, 3);
        gota.cubicTo(26, 3, 28, 16, 16, 30);
        p.setBrush(QColor(205, 60, 50));
        p.drawPath(gota);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 12), 4, 4);
    } else if (clave == QLatin1String("Especies")) {
        p.setBrush(QColor(90, 140, 70));
        p.drawEllipse(QRectF(5, 11, 19, 13));
        p.drawEllipse(QRectF(17, 6, 10, 10));
        p.setBrush(QColor(240, 180, 40));
        p.drawPolygon(QPolygonF({QPointF(27, 10), QPointF(31, 12), QPointF(27, 13)}));
        p.drawLine(QPointF(12, 24), QPointF(11, 29));
        p.drawLine(QPointF(17, 24), QPointF(18, 29));
        p.setBrush(tinta);
        p.drawEllipse(QPointF(23, 10), 1, 1);
    } else if (clave == QLatin1String("HojasCampo")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 20, 26));
        // Four ruled lines, at y = 9, 14, 19 and 24.
        for (int y = 9; y <= 24; y += 5) p.drawLine(QPointF(9, y), QPointF(23, y));
    } else if (clave == QLatin1String("Imprimir")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(150, 160, 175));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 20, 14, 9));
    } else if (clave == QLatin1String("ExportarDatos")) {
        p.setBrush(QColor(225, 190, 120));
        p.drawRect(QRectF(4, 15, 24, 14));
        p.setBrush(QColor(50, 130, 200));
        p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(24, 11), QPointF(19, 11), QPointF(19, 20), QPointF(13, 20),
                                 QPointF(13, 11), QPointF(8, 11)}));
    } else if (clave == QLatin1String("Anillas")) {
        p.setPen(QPen(QColor(170, 170, 180), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.setPen(QPen(tinta, 1.2));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.drawEllipse(QPointF(16, 16), 9, 9);
    } else if (clave == QLatin1String("Almacen")) {
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(QRectF(3, 17, 12, 12));
        p.drawRect(QRectF(17, 17, 12, 12));
        p.drawRect(QRectF(10, 5, 12, 12));
    } else if (clave == QLatin1String("Contador")) {
        p.setBrush(QColor(235, 240, 250));
        p.drawRoundedRect(QRectF(2, 7, 28, 18), 3, 3);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.drawText(QRectF(2, 7, 28, 18), Qt::AlignCenter, QStringLiteral("123"));
    }
    // The painter is finished before the canvas is wrapped in the icon.
    p.end();
    return QIcon(lienzo);
}

// The object name doubles as the key in paneles_ and as the name passed to
// staStatusBar_PanelClick. The tooltip may be empty.
QLabel* CrearPanel(const QString& nombre, const QString& consejo, QWidget* padre) {
    auto* panel = new QLabel(padre);
    panel->setObjectName(nombre);
    panel->setToolTip(consejo);
    // Recuadro propio: el marco hundido de algunos estilos apenas se distingue en la barra.
    panel->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); padding: 1px 5px; }"));
    return panel;
}

bool EsClaveDeMenu(const QKeyEvent* k, const QList<QKeySequence>& atajos) {
    // Only Ctrl, Shift, Alt and Meta are kept, so other flags such as the keypad one do not
    // prevent a match. For example, Ctrl held with D builds Ctrl+D, which is in the list.
    const Qt::KeyboardModifiers mods =
        k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeySequence pulsada(QKeyCombination(mods, static_cast<Qt::Key>(k->key())));
    return atajos.contains(pulsada);
}

}  // namespace

frm03_Principal::frm03_Principal() {
    setWindowTitle(QStringLiteral("Captura de datos de campo"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiMarco"));
    QLinearGradient fondo(0, 0, 0, 900);
    fondo.setColorAt(0, QColor(190, 210, 225));
    fondo.setColorAt(1, QColor(120, 150, 175));
    mdi_->setBackground(fondo);
    setCentralWidget(mdi_);
    // Activations made by the user reach HijaActivada. The destructor removes this connection
    // before the children are deleted.
    connect(mdi_, &QMdiArea::subWindowActivated, this, &frm03_Principal::HijaActivada);

    // Order matters here. The toolbar looks up menu actions through Orden, so the menus must exist
    // first. ActualizarPanelesHora needs the panels, so the status bar must exist before it runs.
    // Cargar, last, needs pbVersion_ from the toolbar.
    CrearMenus();
    CrearBarraHerramientas();
    CrearBarraEstado();

    // Los siete atajos valen también con el foco en una caja de texto de una ventana interior.
    qApp->installEventFilter(this);
    // The date, time and lock-key panels are refreshed once a second. The direct call fills them
    // at once instead of after the first tick.
    auto* reloj = new QTimer(this);
    connect(reloj, &QTimer::timeout, this, &frm03_Principal::ActualizarPanelesHora);
    reloj->start(1000);
    ActualizarPanelesHora();
    resize(1000, 700);
    plataforma::PonerMarco(this);
    // Un usuario nuevo no sigue en las ventanas abiertas con las hojas del anterior.
    AvisarCambioUsuario(&frm02_Matricula::CerrarVentanasDelUsuario);
    Cargar();
}

frm03_Principal::~frm03_Principal() {
    plataforma::QuitarMarco(this);
    // Passes an empty callback in place of the one given in the constructor.
    AvisarCambioUsuario({});
    // Al borrarse sus hijas el marco cambia de hija activa: esta ventana ya no está para verlo.
    disconnect(mdi_, nullptr, this, nullptr);
}

void frm03_Principal::Cargar() {
    // cargas_ counts each load. Only the names (index 1) of user, group and entity are copied from
    // the registration window, and only if that window exists. The codes at index 0 stay as they
    // were.
    ++cargas_;
    if (auto* matricula = RegistroVentanas::SiExiste<frm02_Matricula>()) {
        const FichaAnillador ficha = matricula->Ficha();
        DatosAnillador[1] = ficha.nombreAnillador;
        DatosGrupo[1] = ficha.nombreGrupo;
        DatosEntidad[1] = ficha.nombreEntidad;
    }
    pbVersion_->setText(VersionAplicacion);
}

void frm03_Principal::MostrarPrimeraVez() {
    if (const QScreen* pantalla = screen()) {
        const QRect zona = pantalla->availableGeometry();
        // At most 1100x760, smaller on a smaller work area, then centred. On a 1280x1000 area at
        // the origin, the centres are (639,499) and (549,379), so the window lands at (90,120).
        // Without a screen it only shows, at its current size.
        resize(qMin(1100, zona.width()), qMin(760, zona.height()));
        move(zona.center() - rect().center());
    }
    show();
}

void frm03_Principal::CrearMenus() {
    QMenuBar* barra = menuBar();
    // Sets the same object name on the submenu and on its menu action.
    auto menu = [barra](QMenu* padre, const char* nombre, const QString& titulo) {
        QMenu* m = padre ? padre->addMenu(titulo) : barra->addMenu(titulo);
        m->setObjectName(QString::fromLatin1(nombre));
        m->menuAction()->setObjectName(QString::fromLatin1(nombre));
        return m;
    };
    // orden and ordenEnBarra register each action in acciones_ under its object name, which Orden
    // later looks up for the toolbar. Names must therefore be unique, or a later insert replaces
    // the earlier one.
    auto orden = [this](QMenu* m, const char* nombre, const QString& titulo, void (frm03_Principal::*manejador)(),
                        const QKeySequence& atajo = {}) {
        QAction* a = m->addAction(titulo);
        a->setObjectName(QString::fromLatin1(nombre));
        // An empty key sequence leaves the action without a shortcut.
        if (!atajo.isEmpty()) a->setShortcut(atajo);
        connect(a, &QAction::triggered, this, manejador);
        acciones_.insert(a->objectName(), a);
        return a;
    };
    auto separador = [](QMenu* m, const char* nombre) { m->addSeparator()->setObjectName(QString::fromLatin1(nombre)); };
    auto ordenEnBarra = [this, barra](const char* nombre, const QString& titulo, void (frm03_Principal::*manejador)()) {
        QAction* a = barra->addAction(titulo);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, manejador);
        acciones_.insert(a->objectName(), a);
    };
    using P = frm03_Principal;

    QMenu* act = menu(nullptr, "mnuActualizacion", QStringLiteral("&Actualización de tablas"));
    orden(act, "mnuActualizacionLocalidades", QStringLiteral("&Localidades"), &P::mnuActualizacionLocalidades_Click);
    separador(act, "mnuL4");
    orden(act, "mnuActualizacionEspecies", QStringLiteral("&Especies"), &P::mnuActualizacionEspecies_Click);

    QMenu* hojas = menu(nullptr, "mnuHojas", QStringLiteral("&Hojas de campo"));
    orden(hojas, "mnuListadoHojas", QStringLiteral("Listado de hojas de campo"), &P::mnuListadoHojas_Click);
    orden(hojas, "mnuNuevaHoja", QStringLiteral("Nueva hoja de campo"), &P::mnuNuevaHoja_Click);

    QMenu* anillas = menu(nullptr, "mnuAnillas", QStringLiteral("A&nillas"));
    QMenu* listado = menu(anillas, "mnuListadoAnillas", QStringLiteral("Listado de anillas"));
    orden(listado, "mnuListadoAnillasTodas", QStringLiteral("Mostrar todas las anillas"),
          &P::mnuListadoAnillasTodas_Click);
    orden(listado, "mnuListadoAnillasSeleccion", QStringLiteral("Seleccionar anillas"),
          &P::mnuListadoAnillasSeleccion_Click);
    separador(anillas, "mnuL11");
    // The seven shortcuts set in this function (Ctrl+D, M, X, U, R, B, F) must match the list in
    // eventFilter. Any missing from that list can be taken by a focused text box.
    orden(anillas, "mnuAnillasDuplicadas", QStringLiteral("&Registros duplicados"), &P::mnuAnillasDuplicadas_Click,
          QKeySequence(Qt::CTRL | Qt::Key_D));
    separador(anillas, "mnuL10");
    orden(anillas, "mnuAlmacenAnillas", QStringLiteral("Almacén de anillas"), &P::mnuAlmacenAnillas_Click);
    orden(anillas, "mnuAnillasGestionModelos", QStringLiteral("Gestión de modelos de anillas"),
          &P::mnuAnillasGestionModelos_Click);

    // Imprimir and, at the end, Salir are actions placed straight on the menu bar, outside any
    // menu.
    ordenEnBarra("mnuImprimir", QStringLiteral("&Imprimir"), &P::mnuImprimir_Click);

    QMenu* datos = menu(nullptr, "mnuDatos", QStringLiteral("&Datos"));
    orden(datos, "mnuImportarDatos", QStringLiteral("&Importar Datos"), &P::mnuImportarDatos_Click,
          QKeySequence(Qt::CTRL | Qt::Key_M));
    separador(datos, "mnuL9");
    orden(datos, "mnuExportarDatos", QStringLiteral("&Exportar datos"), &P::mnuExportarDatos_Click,
          QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* consulta = menu(nullptr, "mnuConsulta", QStringLiteral("&Consultar Datos"));
    orden(consulta, "mnuConsultarInformes", QStringLiteral("Informes y balances"), &P::mnuConsultarInformes_Click);
    orden(consulta, "mnuConsultarContador", QStringLiteral("Contador de registros"), &P::mnuConsultarContador_Click);

    QMenu* util = menu(nullptr, "mnuUtilidades", QStringLiteral("&Utilidades"));
    orden(util, "mnuUsuario", QStringLiteral("Cambio &Usuario"), &P::mnuUsuario_Click,
          QKeySequence(Qt::CTRL | Qt::Key_U));
    separador(util, "mnuL8");
    orden(util, "mnuCompactar", QStringLiteral("&Compactar Base de Datos"), &P::mnuCompactar_Click,
          QKeySequence(Qt::CTRL | Qt::Key_R));
    separador(util, "mnuL2");
    QMenu* borrar = menu(util, "mnuBorrar", QStringLiteral("&Borrar"));
    orden(borrar, "mnuBorrarHojas", QStringLiteral("Borrar &Hojas"), &P::mnuBorrarHojas_Click,
          QKeySequence(Qt::CTRL | Qt::Key_B));
    separador(borrar, "mnuL3");
    orden(borrar, "mnuBorrarFicherosExportados", QStringLiteral("Borrar &Ficheros Exportados"),
          &P::mnuBorrarFicherosExportados_Click, QKeySequence(Qt::CTRL | Qt::Key_F));
    separador(util, "mnuL5");
    orden(util, "mnuActualizarBD", QStringLiteral("Actualizar BD"), &P::mnuActualizarBD_Click);
    separador(util, "mnuL6");
    orden(util, "mnuAyuda", QStringLiteral("Ayuda"), &P::mnuAyuda_Click);

    ordenEnBarra("mnuSalir", QStringLiteral("&Salir"), &P::mnuSalir_Click);
}

void frm03_Principal::CrearBarraHerramientas() {
    tlbBarraHerramientas_ = addToolBar(QStringLiteral("Barra de herramientas"));
    tlbBarraHerramientas_->setObjectName(QStringLiteral("tlbBarraHerramientas"));
    tlbBarraHerramientas_->setMovable(false);
    tlbBarraHerramientas_->setIconSize(QSize(32, 32));
    tlbBarraHerramientas_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A null key adds a separator and an empty key a 24-pixel gap. Any other key adds a button
    // with its drawing, its tooltip and the name of the menu action it follows.
    struct Boton {
        const char* clave;
        const char* consejo;
        const char* orden;
    };
    const Boton botones[] = {
        {"Localidades", "Actualización Localidades", "mnuActualizacionLocalidades"},
        {"Especies", "Actualización Especies", "mnuActualizacionEspecies"},
        {nullptr, nullptr, nullptr},
        {"HojasCampo", "Hojas de Campo", "mnuListadoHojas"},
        {"Imprimir", "Imprimir Hojas Campo", "mnuImprimir"},
        {"ExportarDatos", "Exportar datos", "mnuExportarDatos"},
        {"", nullptr, nullptr},  // hueco
        {"Anillas", "Listado de Anillas", "mnuListadoAnillasTodas"},
        {nullptr, nullptr, nullptr},
        {"Almacen", "Almacén de anillas", "mnuAlmacenAnillas"},
        {nullptr, nullptr, nullptr},
        {"Contador", "Contador de registros", "mnuConsultarContador"},
    };
    for (const Boton& b : botones) {
        if (!b.clave) {
            tlbBarraHerramientas_->addSeparator();
            continue;
        }
        if (!*b.clave) {
            auto* hueco = new QWidget(tlbBarraHerramientas_);
            hueco->setFixedWidth(24);
            tlbBarraHerramientas_->addWidget(hueco);
            continue;
        }
        const QString clave = QString::fromLatin1(b.clave);
        QAction* a = tlbBarraHerramientas_->addAction(IconoBoton(clave), QString());
        a->setObjectName(clave);
        a->setData(clave);
        a->setToolTip(QString::fromUtf8(b.consejo));
        // El botón sigue el estado de su orden de menú.
        QAction* delMenu = Orden(QString::fromLatin1(b.orden));
        a->setEnabled(delMenu->isEnabled());
        connect(delMenu, &QAction::enabledChanged, a, &QAction::setEnabled);
        // The click passes the key, not the menu action, so it goes through the table in
        // tlbBarraHerramientas_ButtonClick, which also clears the message panel afterwards.
        connect(a, &QAction::triggered, this, [this, clave] { tlbBarraHerramientas_ButtonClick(clave); });
    }

    // The expanding filler pushes the version button to the far right. Its text comes later, from
    // Cargar.
    auto* relleno = new QWidget(tlbBarraHerramientas_);
    relleno->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbBarraHerramientas_->addWidget(relleno);
    pbVersion_ = new QPushButton(tlbBarraHerramientas_);
    pbVersion_->setObjectName(QStringLiteral("pbVersion"));
    pbVersion_->setFont(QFont(QStringLiteral("Verdana"), 9));
    // With no focus policy, clicking the version button never takes the focus from a child window.
    pbVersion_->setFocusPolicy(Qt::NoFocus);
    tlbBarraHerramientas_->addWidget(pbVersion_);
}

void frm03_Principal::CrearBarraEstado() {
    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("staStatusBar"));
    barra->setSizeGripEnabled(true);
    const QString consejoHora = QStringLiteral("Haga click aquí para cambiar la fecha o la hora.");
    // Paneles permanentes: un consejo de menú no los tapa.
    QLabel* mensajes =
        CrearPanel(QStringLiteral("Messages"), QStringLiteral("Muestra los mensajes de sucesos del programa."), barra);
    QLabel* vacio = CrearPanel(QStringLiteral("panVacio"), QString(), barra);
    QLabel* fecha = CrearPanel(QStringLiteral("Date"), consejoHora, barra);
    QLabel* hora = CrearPanel(QStringLiteral("Time"), consejoHora, barra);
    QLabel* mayus = CrearPanel(QStringLiteral("panMayus"), QString(), barra);
    QLabel* num = CrearPanel(QStringLiteral("panNum"), QString(), barra);
    mayus->setText(QStringLiteral("MAYÚS"));
    num->setText(QStringLiteral("NÚM"));
    vacio->setMinimumWidth(60);
    // Minimum widths fit the widest date or time shape plus 14 pixels, room for the 1-pixel border
    // and 5-pixel padding on each side from CrearPanel.
    fecha->setMinimumWidth(fecha->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 14);
    hora->setMinimumWidth(hora->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 14);
    for (QLabel* p : {fecha, hora, mayus, num}) p->setAlignment(Qt::AlignCenter);
    // Only the messages panel stretches (factor 1). The others keep their natural width, left to
    // right in the order added.
    barra->addPermanentWidget(mensajes, 1);
    for (QLabel* p : {vacio, fecha, hora, mayus, num}) barra->addPermanentWidget(p);
    // Sus clicks llegan por el filtro de la aplicación (eventFilter).
    for (QLabel* p : {mensajes, vacio, fecha, hora, mayus, num}) paneles_.insert(p->objectName(), p);
}

void frm03_Principal::ActualizarPanelesHora() {
    const QDateTime ahora = QDateTime::currentDateTime();
    // Day, month and four-digit year, and 24-hour hours and minutes. paneles_.value would be null
    // for a missing key, so these keys must match the names given in CrearBarraEstado.
    paneles_.value(QStringLiteral("Date"))->setText(ahora.date().toString(QStringLiteral("dd/MM/yyyy")));
    paneles_.value(QStringLiteral("Time"))->setText(ahora.time().toString(QStringLiteral("HH:mm")));
    bool mayus = false, num = false;
    const bool conocido = plataforma::LeerTeclasBloqueo(&mayus, &num);
    // When the lock state cannot be read, both lock panels show disabled, the same as off.
    paneles_.value(QStringLiteral("panMayus"))->setEnabled(conocido && mayus);
    paneles_.value(QStringLiteral("panNum"))->setEnabled(conocido && num);
}

void frm03_Principal::EscribirMensaje(const QString& texto) {
    QLabel* panel = paneles_.value(QStringLiteral("Messages"));
    panel->setText(texto);
    // Suele seguirle trabajo largo sin vuelta al bucle de eventos: que se vea ya.
    if (panel->isVisible()) panel->repaint();
}

QString frm03_Principal::TextoPanel(const QString& clave) const {
    // An unknown key gives a null string instead of dereferencing a missing panel.
    const QLabel* panel = paneles_.value(clave);
    return panel ? panel->text() : QString();
}

void frm03_Principal::EsperaEnMarco(bool espera) {
    // The cursor is set on this window only, and unsetCursor returns it to the inherited one.
    if (espera)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

QRect frm03_Principal::AreaTrabajo() const {
    // Falls back to the primary screen, and to an empty rectangle when there is no screen at all.
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry() : QRect();
}

QMdiSubWindow* frm03_Principal::MostrarEnMarco(QWidget* ventana) {
    // A null window gives null and nothing is shown.
    if (!ventana) return nullptr;
    auto* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
    // A widget already inside a subwindow of this area reuses that frame. Otherwise it is wrapped
    // in a new one.
    if (!marco || marco->mdiArea() != mdi_) marco = mdi_->addSubWindow(ventana);
    // Las teclas de acceso de sus botones ganan a las del menú del marco (Alt+S no sale del programa).
    plataforma::TeclasFuncion::Instalar(ventana);
    {
        // Qt activa la hija cuando le parece (a veces después): la activación corre aquí, una vez.
        const bool antes = mostrandoEnMarco_;
        mostrandoEnMarco_ = true;
        ventana->show();
        marco->show();
        mdi_->setActiveSubWindow(marco);
        mostrandoEnMarco_ = antes;
    }
    // hijaActiva_ is set before ActivarVentana, so a later activation signal for the same widget
    // is skipped by HijaActivada.
    hijaActiva_ = ventana;
    // The QPointer turns null if the activation closes and deletes the frame, so the caller gets
    // null instead of a dangling pointer.
    QPointer<QMdiSubWindow> vivo(marco);
    ActivarVentana(ventana);
    return vivo;  // la activación puede cerrar la ventana
}

void frm03_Principal::HijaActivada(QMdiSubWindow* marco) {
    // Sin hija activa (la ventana principal perdió el foco por un cuadro): nada cambia.
    if (!marco || mostrandoEnMarco_) return;
    QWidget* ventana = marco->widget();
    // A frame without a widget, or the child already handled, changes nothing. Each child is
    // activated once per real change of active child.
    if (!ventana || ventana == hijaActiva_) return;
    hijaActiva_ = ventana;
    ActivarVentana(ventana);
}

void frm03_Principal::MostrarModal(QWidget* ventana) {
    if (!ventana) return;
    // El reloj de arena cubre la carga; una vez a la vista, la ventana modal se usa sin él.
    QTimer::singleShot(0, [] { plataforma::QuitarRelojArena(); });
    if (auto* dialogo = qobject_cast<QDialog*>(ventana)) {
        // Su activación, ya a la vista: dentro del bucle de exec().
        QPointer<QWidget> vigilada(ventana);
        QTimer::singleShot(0, ventana, [vigilada] { ActivarVentana(vigilada); });
        // exec() blocks until the dialog closes. Code after a MostrarModal call, such as closing
        // the window in the registry, therefore runs only then.
        dialogo->exec();
        return;
    }
    // A window that is not a dialog does not block. The call returns while the window stays open,
    // modal to the whole application.
    ventana->setWindowModality(Qt::ApplicationModal);
    ventana->show();
    ActivarVentana(ventana);
}

void frm03_Principal::AbrirVentana(const QString& texto, bool reloj, bool limpiar,
                                   const std::function<void()>& mostrar) {
    // A null text leaves the panel as it is, while an empty non-null text would blank it. The
    // steps run in order: message, wait cursor, opener, cursor off, then the optional clearing.
    if (!texto.isNull()) EscribirMensaje(texto);
    if (reloj) plataforma::PonerRelojArena();
    mostrar();
    if (reloj) plataforma::QuitarRelojArena();
    if (limpiar) EscribirMensaje(QString());
}

// --- Órdenes que abren ventanas ---

void frm03_Principal::mnuActualizacionLocalidades_Click() {
    AbrirVentana(QStringLiteral("Cargando pantalla de localidades........"), true, true,
                 [this] { MostrarEnMarco(RegistroVentanas::Obtener<frm04_ActualizarLocalidades>()); });
}

void frm03_Principal::mnuActualizacionEspecies_Click() {
    AbrirVentana(QStringLiteral("Cargando pantalla de especies........"), true, true,
                 [this] { MostrarEnMarco(RegistroVentanas::Obtener<frm05_ActualizarEspecies>()); });
}

void frm03_Principal::mnuListadoHojas_Click() {
    // El texto se queda hasta que otro lo sustituya.
    AbrirVentana(QStringLiteral("Cargando pantalla de hojas de campo........"), true, false, [this] {
        // Su activación (al mostrarla) carga la lista; si la carga se detuvo, la ventana ya no está.
        QPointer<frm06_HojasCampo> hojas = RegistroVentanas::Obtener<frm06_HojasCampo>();
        MostrarEnMarco(hojas);
        // The list is loaded only if the window is still alive after the activation that
        // MostrarEnMarco runs.
        if (hojas) hojas->cmdVerListaHojas_Click();
    });
}

void frm03_Principal::mnuNuevaHoja_Click() {
    // No message and no wait cursor: the panel keeps whatever text it had.
    AbrirVentana(QString(), false, false, [this] {
        QPointer<frm06_HojasCampo> hojas = RegistroVentanas::Obtener<frm06_HojasCampo>();
        MostrarEnMarco(hojas);
        if (hojas) hojas->cmdNuevo_Click();
    });
}

void frm03_Principal::mnuListadoAnillasTodas_Click() { AbrirListadoAnillas(ModoCapturas::TodasAnillas); }

void frm03_Principal::mnuListadoAnillasSeleccion_Click() {
    // Modal, then closed. The criterion it leaves is read from the shared CriterioSeleccionAnillas
    // and ValoresSeleccionAnillas below.
    MostrarModal(RegistroVentanas::Obtener<frm18_SeleccionAnillas>());
    RegistroVentanas::Cerrar<frm18_SeleccionAnillas>();
    // El criterio es de este listado: se toma y no queda para otro.
    CriterioSeleccion criterio;
    criterio.texto = std::exchange(CriterioSeleccionAnillas, QString());
    criterio.valores = std::exchange(ValoresSeleccionAnillas, QVariantList());
    AbrirListadoAnillas(ModoCapturas::Seleccion, criterio);
    // Clears any cursor left on this window, such as the one from EsperaEnMarco.
    unsetCursor();
}

void frm03_Principal::mnuAnillasDuplicadas_Click() { AbrirListadoAnillas(ModoCapturas::Duplicados); }

void frm03_Principal::mnuAlmacenAnillas_Click() {
    AbrirVentana(QString(), false, false, [] { MostrarModal(RegistroVentanas::Obtener<frm15_AlmacenAnillas>()); });
}

void frm03_Principal::mnuAnillasGestionModelos_Click() {
    AbrirVentana(QString(), false, false, [] { MostrarModal(RegistroVentanas::Obtener<frm17_GestionAnillas>()); });
}

void frm03_Principal::mnuImprimir_Click() {
    AbrirVentana(QString(), false, true, [] {
        MostrarModal(RegistroVentanas::Obtener<frm08_ImprimirHojas>());
        // Cada apertura vuelve a cargar sus listas.
        RegistroVentanas::Cerrar<frm08_ImprimirHojas>();
    });
}

void frm03_Principal::mnuImportarDatos_Click() {
    AbrirVentana(QString(), true, true, [] { MostrarModal(RegistroVentanas::Obtener<frm09_ImportarDatos>()); });
}

bool frm03_Principal::ExportacionPermitida() {
    QSqlQuery q(Conexion());
    // EXISTS yields one row holding 1 or 0. A failed query, or no row at all, shows the SQL error
    // and blocks the export.
    if (!EjecutarSentencia(q, QStringLiteral("SELECT EXISTS (SELECT 1 FROM Datos_Duplicados)")) || !q.next()) {
        MostrarErrorSQL(q.lastError());
        return false;
    }
    // Any row in Datos_Duplicados blocks the export with a stop box.
    if (q.value(0).toInt() == 0) return true;
    MostrarMensaje(QStringLiteral("El proceso de exportación de datos no puede realizarse porque existen registros "
                                  "duplicados en la base de datos. Por favor, revise la lista de registros "
                                  "duplicados."),
                   Botones::Aceptar, Icono::Stop, QStringLiteral("Exportación de datos"));
    return false;
}

void frm03_Principal::mnuExportarDatos_Click() {
    // The check runs before the wait cursor and the export window.
    if (!ExportacionPermitida()) return;
    AbrirVentana(QString(), true, true, [] { MostrarModal(RegistroVentanas::Obtener<frm10_ExportarDatos>()); });
}

void frm03_Principal::mnuConsultarInformes_Click() {
    AbrirVentana(QString(), true, true, [] { MostrarModal(RegistroVentanas::Obtener<frm11_Consultas>()); });
}

void frm03_Principal::mnuConsultarContador_Click() {
    // Not modal: a separate top-level window, shown, raised and activated. The message panel is
    // cleared as soon as it appears.
    AbrirVentana(QString(), true, true, [] {
        auto* contador = RegistroVentanas::Obtener<frm14_ContadorRegistros>();
        contador->show();
        contador->raise();
        contador->activateWindow();
    });
}

void frm03_Principal::mnuBorrarHojas_Click() {
    // A null text and no clearing leave the message panel untouched.
    AbrirVentana(QString(), true, false,
                 [] {
                     MostrarModal(RegistroVentanas::Obtener<frm13_BorrarRegistrosAnteriores>());
                     // Cada apertura vuelve a cargar sus listas.
                     RegistroVentanas::Cerrar<frm13_BorrarRegistrosAnteriores>();
                 });
}

void frm03_Principal::mnuUsuario_Click() {
    // The registration window's close handler, outside startup, brings this window back to the
    // front.
    frm02_Matricula* matricula = RegistroVentanas::Obtener<frm02_Matricula>();
    matricula->show();
    matricula->raise();
    matricula->activateWindow();
}

// --- Mantenimiento ---

void frm03_Principal::mnuCompactar_Click() {
    const QString titulo = QStringLiteral("Compactar BD");
    // Only a Yes answer goes on.
    if (MostrarMensaje(QStringLiteral("Va a Compactar la base de datos.\r Esto modifica el tamaño de la base de "
                                      "datos, pero no su contenido.\r ¿Desea continuar?"),
                       Botones::SiNo, Icono::Informacion, titulo) != plataforma::Si)
        return;
    FalloCompactacion fallo;
    ResultadoCompactacion resultado;
    {
        // The wait cursor lives only inside this block, so it is gone before any result box
        // appears.
        plataforma::CursorEspera reloj;
        // La de capturas antes que la de hojas: al cerrarse devuelve su hoja a la ventana de hojas,
        // que abriría otra vez la base si siguiera abierta.
        for (const char* nombre : {"frm04_ActualizarLocalidades", "frm05_ActualizarEspecies",
                                   "frm07_DetallesHojasCampo", "frm06_HojasCampo"}) {
            QWidget* ventana = RegistroVentanas::PorNombre(QString::fromLatin1(nombre));
            // Uses the window's own title, or its registry name when the title is empty or the
            // window does not exist.
            const QString titulo = ventana && !ventana->windowTitle().isEmpty() ? ventana->windowTitle()
                                                                                 : QString::fromLatin1(nombre);
            if (!RegistroVentanas::Cerrar(QString::fromLatin1(nombre))) {
                // Una ventana que sigue abierta retendría la base: no se compacta, y se dice por qué.
                plataforma::QuitarRelojArena();
                MostrarMensaje(QStringLiteral("No se ha podido cerrar la ventana \"%1\". La base de datos no se ha "
                                              "compactado.")
                                   .arg(titulo),
                               Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Compactar BD"));
                return;
            }
        }
        // Runs the deletions queued by the closes now, so the closed windows are really destroyed
        // before compaction starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resultado = CompactarBaseDatos(FicheroBaseDatos(), &fallo);
    }
    // BaseOcupada gets its own advice. Any other result that is not Correcta shows the cause and
    // text collected in fallo.
    if (resultado == ResultadoCompactacion::BaseOcupada) {
        MostrarMensaje(QStringLiteral("Otro programa está usando la base de datos y no se ha podido compactar. "
                                      "Ciérrelo y vuelva a compactar."),
                       Botones::Aceptar, Icono::Exclamacion, titulo);
        return;
    }
    if (resultado != ResultadoCompactacion::Correcta) {
        MostrarErrorSQL(fallo.causa, fallo.texto);
        return;
    }
    MostrarMensaje(QStringLiteral("El proceso de compactación ha terminado correctamente."), Botones::Aceptar,
                   Icono::Informacion, titulo);
}

void frm03_Principal::mnuBorrarFicherosExportados_Click() {
    // Only Aceptar goes on.
    if (MostrarMensaje(QStringLiteral("Va a eliminar los ficheros comprimidos presentes en la carpeta Datos "
                                      "\r\r¿Desea continuar?\r"),
                       Botones::AceptarCancelar, Icono::Exclamacion,
                       QStringLiteral("Eliminar ficheros")) != plataforma::Aceptar)
        return;
    plataforma::CursorEspera reloj;
    const QString carpeta = RutaAplicacion();
    // ZIP and TXT files in the Datos folder go first. BAK files in the program folder go only when
    // the database is a regular file.
    BorrarFicheros(carpeta + QStringLiteral("/Datos"), QStringLiteral("*.ZIP"));
    BorrarFicheros(carpeta + QStringLiteral("/Datos"), QStringLiteral("*.TXT"));
    // Sin base de datos el ".bak" es la única copia que queda: no se toca.
    if (QFileInfo(FicheroBaseDatos()).isFile())
        BorrarFicheros(carpeta, QStringLiteral("*.BAK"));
    MostrarMensaje(QStringLiteral("Se han borrado los ficheros."), Botones::Aceptar, Icono::Informacion,
                   QStringLiteral("Borrado de ficheros exportados"));
}

// The update reports its progress through the platform status message function.
void frm03_Principal::mnuActualizarBD_Click() { ComandoActualizarBD(&plataforma::EscribirMensajeEstado); }

void frm03_Principal::mnuAyuda_Click() { plataforma::MostrarAyuda(this, RutaAplicacion() + QStringLiteral("/ayuda")); }

// CerrarAplicacion closes the connection if it is open and ends the program at once.
void frm03_Principal::mnuSalir_Click() { CerrarAplicacion(); }

void frm03_Principal::tlbBarraHerramientas_ButtonClick(const QString& clave) {
    const struct {
        const char* clave;
        void (frm03_Principal::*orden)();
    } tabla[] = {
        {"Localidades", &frm03_Principal::mnuActualizacionLocalidades_Click},
        {"Especies", &frm03_Principal::mnuActualizacionEspecies_Click},
        {"HojasCampo", &frm03_Principal::mnuListadoHojas_Click},
        {"Imprimir", &frm03_Principal::mnuImprimir_Click},
        {"ExportarDatos", &frm03_Principal::mnuExportarDatos_Click},
        {"Anillas", &frm03_Principal::mnuListadoAnillasTodas_Click},
        {"Almacen", &frm03_Principal::mnuAlmacenAnillas_Click},
        {"Contador", &frm03_Principal::mnuConsultarContador_Click},
    };
    // Keys match those set in CrearBarraHerramientas. An unknown key runs nothing, but the message
    // panel is still cleared after the loop.
    for (const auto& fila : tabla) {
        if (clave == QLatin1String(fila.clave)) {
            (this->*fila.orden)();
            break;
        }
    }
    EscribirMensaje(QString());
}

void frm03_Principal::staStatusBar_PanelClick(const QString& clave) {
    // Only the date and time panels act. Clicks on the other panels are still consumed by
    // eventFilter, and nothing happens.
    if (clave == QLatin1String("Date") || clave == QLatin1String("Time")) plataforma::AbrirAjustesFechaHora();
}

// --- Cierre y teclado ---

void frm03_Principal::closeEvent(QCloseEvent* evento) {
    // Primero las ventanas interiores, cada una con sus pasos de cierre y la base aún abierta.
    mdi_->closeAllSubWindows();
    // A child that refuses to close stays in the list, and then the main window stays open too.
    if (!mdi_->subWindowList().isEmpty()) {
        evento->ignore();
        return;
    }
    evento->accept();
    // Ends the program at once through CerrarAplicacion.
    mnuSalir_Click();
}

bool frm03_Principal::eventFilter(QObject* objeto, QEvent* evento) {
    // Installed on the whole application in the constructor, so this filter sees events of every
    // object, including those in other top-level windows.
    if (evento->type() == QEvent::ShortcutOverride) {
        // Una caja de texto reclama Ctrl+X (cortar) y, en X11, Ctrl+U: dentro de este marco
        // mandan los atajos del menú.
        auto* w = qobject_cast<QWidget*>(objeto);
        // Only widgets inside this window are affected. In other top-level windows, text boxes
        // keep their own keys.
        if (w && w->window() == this) {
            static const QList<QKeySequence> atajos = {
                QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_M),
                QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_U),
                QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::Key_B),
                QKeySequence(Qt::CTRL | Qt::Key_F)};
            if (EsClaveDeMenu(static_cast<QKeyEvent*>(evento), atajos)) {
                // Ignoring the override and returning true keeps the box from claiming the key, so
                // it goes on to trigger the menu action.
                evento->ignore();
                return true;
            }
        }
        return false;
    }
    if (evento->type() == QEvent::MouseButtonPress) {
        auto* panel = qobject_cast<QLabel*>(objeto);
        // The map entry must be this very label, so a label with the same name elsewhere is not
        // taken. A press on a registered panel is consumed and never reaches the label itself.
        if (panel && paneles_.value(panel->objectName()) == panel) {
            staStatusBar_PanelClick(panel->objectName());
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}
