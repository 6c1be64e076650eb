// Cada caja de fecha y de hora de cada ventana, por cada camino por el que le llega un valor
// (teclas, Ctrl+V, Mayús+Insert, el menú, soltado, un método de entrada) y por cada camino que la
// mueve (rueda, flecha, botones): lo que no existe nunca se guarda ni se cambia por otro. Las
// salidas (Cancelar, Salir, F7, cerrar, Escape) no se paran por ello y las órdenes que tapan la
// caja o cambian de página no dejan el foco donde no se ve.
#include "core/estado.h"
#include "core/ventanas.h"
#include "fixtures/escena.h"
#include "platform/mensajes.h"
#include "platform/selector_fecha.h"
#include "queries/frm11_Consultas.h"
#include "robustez/capturas_abiertas.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/prueba_hojas.h"
#include "stock/frm15_AlmacenAnillas.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

using E = EscenaPrueba;

// Una ventana abierta con la caja que se prueba y sus órdenes.
struct Abierta {
    QPointer<QWidget> ventana;
    QDateTimeEdit* caja = nullptr;
    bool fecha = true;
    std::function<void()> usar;  // la orden que usa el valor (grabar, aceptar, seleccionar)
};

void Activar(QWidget* w) {
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// ventana: hojas, capturas, almacen o consultas; caja: su nombre.
Abierta Abrir(const QString& ventana, const QString& caja) {
    Abierta a;
    const QByteArray nombre = caja.toUtf8();
    if (ventana == QLatin1String("hojas")) {
        frm06_HojasCampo* w = AbrirHojas();
        Activar(w);
        w->cmdNuevo_Click();
        a = {w, Control<QDateTimeEdit>(w, nombre), caja == QLatin1String("dtpCaptura"),
             [w] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F3); }};
    } else if (ventana == QLatin1String("capturas")) {
        frm07_DetallesHojasCampo* v = AbrirCapturas();
        Activar(v);
        TeclearAnillamiento(v, QStringLiteral("D12350"));
        a = {v, Control<QDateTimeEdit>(v, nombre), false,
             [v] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : v, Qt::Key_F3); }};
    } else if (ventana == QLatin1String("almacen")) {
        auto* w = new frm15_AlmacenAnillas;
        w->show();
        Activar(w);
        QMetaObject::invokeMethod(w, "cmdNuevo_Click");
        a = {w, Control<QDateTimeEdit>(w, nombre), true,
             [w] { QTest::mouseClick(Control<QPushButton>(w, "cmdAceptar"), Qt::LeftButton); }};
    } else {
        auto* w = new frm11_Consultas;
        w->show();
        Activar(w);
        Control<QTabWidget>(w, "SSTab1")->setCurrentWidget(Control(w, "tabFechas"));
        auto* selector = Control<SelectorFecha>(w, nombre);
        selector->PonerFecha(QDate(2024, 5, 10));
        a = {w, static_cast<QDateTimeEdit*>(selector->Editor()), true,
             [w] { QTest::mouseClick(Control<QPushButton>(w, "B_SeleccionarAnillamiento"), Qt::LeftButton); }};
    }
    return a;
}

struct Escena {
    EscenaPrueba base;
    QList<QPointer<QWidget>> propias;
    Escena() {
        ReiniciarEstado();
        if (!base.Lista()) qWarning("escena sin crear");
        base.ComoAnillador1();
    }
    ~Escena() {
        for (const auto& w : propias) delete w.data();
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
    Abierta Abrir(const QString& ventana, const QString& caja) {
        Abierta a = ::Abrir(ventana, caja);
        if (ventana == QLatin1String("almacen") || ventana == QLatin1String("consultas")) propias << a.ventana;
        return a;
    }
    QStringList Cuadros() const {
        QStringList r;
        for (const auto& m : base.grabadora.Mensajes()) r << m.titulo + QLatin1Char('|') + m.texto;
        return r;
    }
};

bool FocoEn(QWidget* control) {
    QWidget* foco = QApplication::focusWidget();
    return foco && (foco == control || control->isAncestorOf(foco));
}

// Filas guardadas de las tablas que las ventanas escriben.
qint64 Guardadas() {
    return E::Contar(QStringLiteral("SELECT (SELECT count(*) FROM ANICHO) + (SELECT count(*) FROM ANIAHO) + "
                                    "(SELECT count(*) FROM ALMACEN)"));
}

// Pulsa Pegar en el menú de la caja, como quien lo abre con el botón derecho.
void PegarConMenu(QDateTimeEdit* caja) {
    bool pegado = false;
    QTimer::singleShot(0, caja, [&pegado] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->text().endsWith(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)) &&
                a->isEnabled()) {
                a->trigger();
                pegado = true;
            }
        menu->close();
    });
    QContextMenuEvent evento(QContextMenuEvent::Mouse, QPoint(4, 4), caja->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(caja, &evento);
    QVERIFY(pegado);
    // El gestor de ventanas devuelve la activación a la ventana al cerrarse el menú.
    caja->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(caja->window()));
}

void Soltar(QDateTimeEdit* caja, const QString& texto) {
    QMimeData datos;
    datos.setText(texto);
    const QPoint punto(4, caja->height() / 2);
    QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caja, &entra);
    QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caja, &suelta);
}

// Pone el texto en la caja por ese camino.
void Poner(QDateTimeEdit* caja, const QString& camino, const QString& texto) {
    caja->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText(texto);
    if (camino == QLatin1String("teclas")) {
        QTest::keyClicks(caja, texto);
    } else if (camino == QLatin1String("Ctrl+V")) {
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    } else if (camino == QStringLiteral("Mayús+Insert")) {
        QTest::keyClick(caja, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (camino == QStringLiteral("menú Pegar")) {
        PegarConMenu(caja);
    } else if (camino == QLatin1String("soltado")) {
        Soltar(caja, texto);
    } else {
        QInputMethodEvent metodo;
        metodo.setCommitString(texto);
        QApplication::sendEvent(caja, &metodo);
    }
}

struct CajaDe {
    const char* ventana;
    const char* caja;
};
constexpr CajaDe kCajas[] = {{"hojas", "dtpCaptura"},      {"hojas", "dtpHoraInicio"},
                             {"hojas", "dtpHoraFin"},      {"capturas", "dtpHoraInicio"},
                             {"almacen", "dtFecha"},       {"consultas", "DesdeAnillamiento"},
                             {"consultas", "HastaAnillamiento"}};

bool EsFecha(const CajaDe& c) { return QByteArray(c.caja) != "dtpHoraInicio" && QByteArray(c.caja) != "dtpHoraFin"; }

QString Titulo(bool fecha) { return fecha ? QStringLiteral("Fecha no válida") : QStringLiteral("Hora no válida"); }

}  // namespace

class tst_caminos_fecha_hora : public QObject {
    Q_OBJECT
private slots:
    void loQueNoExisteNoEntra_data();
    void loQueNoExisteNoEntra();
    void laRuedaYLasFlechasRechazanIgual_data();
    void laRuedaYLasFlechasRechazanIgual();
    void lasSalidasNoSeParan_data();
    void lasSalidasNoSeParan();
    void loQueTapaLaCajaNoDejaElFocoDetras_data();
    void loQueTapaLaCajaNoDejaElFocoDetras();
};

void tst_caminos_fecha_hora::loQueNoExisteNoEntra_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("motivo");
    const char* caminos[] = {"teclas", "Ctrl+V", "Mayús+Insert", "menú Pegar", "soltado", "método de entrada"};
    for (const CajaDe& c : kCajas)
        for (const char* camino : caminos) {
            const bool fecha = EsFecha(c);
            const bool otro = QByteArray(camino) == "Ctrl+V";  // el segundo valor, por un camino
            QStringList textos{fecha ? "31/04/2024" : "24:00"};
            QStringList motivos{fecha ? "La fecha 31/04/2024 no existe: abril tiene 30 días."
                                      : "La hora 24:00 no existe: las horas van de 00 a 23."};
            if (otro) {
                textos << (fecha ? "29/02/2023" : "07:75");
                motivos << (fecha ? "La fecha 29/02/2023 no existe: 2023 no es bisiesto."
                                  : "La hora 07:75 no existe: los minutos van de 00 a 59.");
            }
            for (int i = 0; i < textos.size(); ++i)
                QTest::addRow("%s %s, %s, %s", c.ventana, c.caja, camino, qPrintable(textos[i]))
                    << c.ventana << c.caja << camino << textos[i] << motivos[i];
        }
}

// Llegue como llegue, lo que no existe se ve tal cual, la orden que lo usaría no sigue, el cuadro
// dice por qué y nada se guarda ni se cambia por otro valor.
void tst_caminos_fecha_hora::loQueNoExisteNoEntra() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, camino);
    QFETCH(QString, texto);
    QFETCH(QString, motivo);
    Escena e;
    const Abierta a = e.Abrir(ventana, caja);
    QVERIFY(a.caja);
    const QDateTime antes = a.caja->dateTime();
    const qint64 guardadas = Guardadas();
    Poner(a.caja, camino, texto);
    QCOMPARE(a.caja->text(), texto);
    QCOMPARE(a.caja->dateTime(), antes);
    a.usar();
    QCOMPARE(e.Cuadros(), QStringList{Titulo(a.fecha) + u'|' + motivo});
    QCOMPARE(a.caja->dateTime(), antes);
    QCOMPARE(a.caja->text(), texto);
    QVERIFY(FocoEn(a.caja));
    QCOMPARE(Guardadas(), guardadas);
}

void tst_caminos_fecha_hora::laRuedaYLasFlechasRechazanIgual_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("camino");
    for (const CajaDe& c : kCajas) {
        QStringList caminos{"rueda", "flecha arriba", "stepUp", "stepBy"};
        if (!EsFecha(c)) caminos << "botón de subir";  // las fechas abren un calendario en su lugar
        for (const QString& camino : caminos)
            QTest::addRow("%s %s, %s", c.ventana, c.caja, qPrintable(camino)) << c.ventana << c.caja << camino;
    }
}

// Tras el rechazo, la rueda, la flecha y los botones dicen lo mismo y no cambian nada: lo
// rechazado sigue a la vista hasta que el usuario lo cambie.
void tst_caminos_fecha_hora::laRuedaYLasFlechasRechazanIgual() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, camino);
    Escena e;
    const Abierta a = e.Abrir(ventana, caja);
    const QDateTime antes = a.caja->dateTime();
    const QString texto = a.fecha ? QStringLiteral("31/04/2024") : QStringLiteral("24:00");
    Poner(a.caja, QStringLiteral("teclas"), texto);
    QTest::keyClick(a.caja, Qt::Key_Tab);
    QCOMPARE(e.Cuadros().size(), 1);
    const QStringList rechazo = e.Cuadros();
    e.base.grabadora.Limpiar();
    if (camino == QLatin1String("rueda")) {
        const QPointF punto(a.caja->width() / 2.0, a.caja->height() / 2.0);
        QWheelEvent rueda(punto, a.caja->mapToGlobal(punto), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(a.caja, &rueda);
    } else if (camino == QLatin1String("flecha arriba")) {
        QTest::keyClick(a.caja, Qt::Key_Up);
    } else if (camino == QLatin1String("stepUp")) {
        a.caja->stepUp();
    } else if (camino == QLatin1String("stepBy")) {
        a.caja->stepBy(3);
    } else {
        QStyleOptionSpinBox opcion;
        opcion.initFrom(a.caja);
        opcion.subControls = QStyle::SC_SpinBoxUp;
        opcion.buttonSymbols = a.caja->buttonSymbols();
        const QRect arriba = a.caja->style()->subControlRect(QStyle::CC_SpinBox, &opcion, QStyle::SC_SpinBoxUp, a.caja);
        QTest::mouseClick(a.caja, Qt::LeftButton, {}, arriba.center());
    }
    QCOMPARE(e.Cuadros(), rechazo);
    QCOMPARE(a.caja->dateTime(), antes);
    QCOMPARE(a.caja->text(), texto);
    QVERIFY(FocoEn(a.caja));
}

void tst_caminos_fecha_hora::lasSalidasNoSeParan_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("salida");
    const struct {
        const char* ventana;
        const char* caja;
        QStringList salidas;
    } filas[] = {{"hojas", "dtpCaptura", {"clic en cmdSalir", "F7", "cerrar"}},
                 {"hojas", "dtpHoraFin", {"clic en cmdSalir"}},
                 {"capturas", "dtpHoraInicio", {"clic en cmdSalir", "F7", "cerrar"}},
                 {"almacen", "dtFecha", {"clic en cmdCancelar", "Escape", "orden de números, clic en cmdCancelar"}},
                 {"consultas", "DesdeAnillamiento", {"clic en B_Salir", "cerrar"}}};
    for (const auto& f : filas)
        for (const QString& s : f.salidas)
            QTest::addRow("%s %s, %s", f.ventana, f.caja, qPrintable(s)) << f.ventana << f.caja << s;
}

// Una orden que tira los valores no se para por uno pendiente ni por una regla del control que se
// deja: lo tecleado se va con ella, sin cuadros.
void tst_caminos_fecha_hora::lasSalidasNoSeParan() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, salida);
    Escena e;
    const Abierta a = e.Abrir(ventana, caja);
    const QDateTime antes = a.caja->dateTime();
    const QPointer<QWidget> w = a.ventana;
    if (salida.startsWith(QLatin1String("orden de números"))) {
        // El mismo número en los dos extremos y el foco de vuelta en el inicial.
        auto* inicial = Control<QLineEdit>(w, "txtNumInicial");
        inicial->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(inicial, QStringLiteral("100"));
        QTest::keyClick(inicial, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
        QTest::mouseClick(inicial, Qt::LeftButton);
        QVERIFY(inicial->hasFocus());
        e.base.grabadora.Limpiar();
    } else {
        Poner(a.caja, QStringLiteral("teclas"), a.fecha ? QStringLiteral("31/04/2024") : QStringLiteral("24:00"));
    }
    const QString boton = salida.section(QLatin1String("clic en "), 1);
    if (!boton.isEmpty())
        QTest::mouseClick(Control<QPushButton>(w, boton.toUtf8()), Qt::LeftButton);
    else if (salida == QLatin1String("F7"))
        QTest::keyClick(a.caja, Qt::Key_F7);
    else if (salida == QLatin1String("Escape"))
        QTest::keyClick(a.caja, Qt::Key_Escape);
    else
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(e.Cuadros(), QStringList());
    if (ventana != QLatin1String("almacen") || salida == QLatin1String("Escape")) {
        QVERIFY(!w || !w->isVisible());
        return;
    }
    // Cancelar oculta el alta sin comprobar nada; al volver, la fecha es la que tenía.
    QVERIFY(!Control(w, "frmNuevoMovimiento")->isVisible());
    QVERIFY(Control(w, "lstAlmacenAnillas")->isVisible());
    QMetaObject::invokeMethod(w, "cmdNuevo_Click");
    QCOMPARE(a.caja->dateTime(), antes);
    QCOMPARE(a.caja->text(), antes.toString(QStringLiteral("dd/MM/yyyy")));
}

void tst_caminos_fecha_hora::loQueTapaLaCajaNoDejaElFocoDetras_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::newRow("hojas: F5 con la fecha") << "hojas" << "dtpCaptura";
    QTest::newRow("hojas: F5 con la hora de fin") << "hojas" << "dtpHoraFin";
    QTest::newRow("capturas: F5 con la hora") << "capturas" << "dtpHoraInicio";
    QTest::newRow("consultas: otra pestaña con Desde") << "consultas" << "DesdeAnillamiento";
    QTest::newRow("consultas: otra pestaña con Hasta") << "consultas" << "HastaAnillamiento";
}

// F5 pone la lista delante y otra pestaña oculta la página: el foco no se queda en la caja tapada
// y lo tecleado después no la cambia. La orden que luego use el valor la vuelve a poner delante.
void tst_caminos_fecha_hora::loQueTapaLaCajaNoDejaElFocoDetras() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    Escena e;
    const Abierta a = e.Abrir(ventana, caja);
    const QDateTime antes = a.caja->dateTime();
    Poner(a.caja, QStringLiteral("teclas"), a.fecha ? QStringLiteral("31/04/2024") : QStringLiteral("24:00"));
    QTabWidget* pestanas = ventana == QLatin1String("consultas") ? Control<QTabWidget>(a.ventana, "SSTab1") : nullptr;
    if (pestanas) {
        QTabBar* barra = pestanas->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(0).center());
        QCOMPARE(pestanas->currentIndex(), 0);
    } else {
        QTest::keyClick(a.caja, Qt::Key_F5);
    }
    QCOMPARE(e.Cuadros(), QStringList());
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco);
    QVERIFY2(!FocoEn(a.caja), qPrintable(foco->objectName()));
    QVERIFY2(foco->isVisible(), qPrintable(foco->objectName()));
    QTest::keyClicks(foco, QStringLiteral("12"));
    QCOMPARE(a.caja->dateTime(), antes);
    if (!pestanas) return;
    // Generar la consulta la para con la fecha delante y el foco en ella.
    QTest::mouseClick(Control<QPushButton>(a.ventana, "B_GenerarConsulta"), Qt::LeftButton);
    QCOMPARE(e.Cuadros().size(), 1);
    QVERIFY(e.Cuadros().first().startsWith(QStringLiteral("Fecha no válida|")));
    QCOMPARE(pestanas->currentWidget(), Control(a.ventana, "tabFechas"));
    QVERIFY(FocoEn(a.caja));
    QVERIFY(a.caja->isVisible());
}

QTEST_MAIN(tst_caminos_fecha_hora)
#include "tst_caminos_fecha_hora.moc"
