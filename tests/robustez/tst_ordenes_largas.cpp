// Las órdenes largas (importar, exportar, actualizar localidades, borrar un rango de hojas) ceden
// el paso al bucle de mensajes mientras trabajan: se cuentan las vueltas del bucle durante la orden
// (cediendo en cada ocasión, sin depender del reloj). En cada vuelta sus órdenes están apagadas y
// su barra avanza; cerrar su ventana, Escape, cerrar la otra ventana (el marco) o pulsar una orden
// de ella no hacen nada, y la orden acaba entera.
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "escena_envio.h"
#include "exchange/frm04_ActualizarLocalidades.h"
#include "exchange/frm09_ImportarDatos.h"
#include "exchange/frm10_ExportarDatos.h"
#include "fixtures/escena.h"
#include "fixtures/fallo_sql.h"
#include "fixtures/zip_prueba.h"
#include "platform/ceder_paso.h"
#include "platform/dialogos_fichero.h"
#include "platform/mensajes.h"
#include "app/frm03_Principal.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/frm13_BorrarRegistrosAnteriores.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;
using E = EscenaPrueba;

namespace {

// Lo que ve una vuelta del bucle de mensajes durante la orden.
struct Sonda {
    QPointer<QWidget> ventana;
    QStringList ordenes;  // objectName de las órdenes de la ventana
    QString barra;        // objectName de su barra de avance; "" si no tiene
    QWidget* otra = nullptr;
    QPushButton* otraOrden = nullptr;

    int vueltas = 0;
    QStringList encendidas;  // órdenes que se vieron disponibles
    QStringList aplastadas;  // controles más bajos que su mínimo
    QSet<int> avances;
    bool cerrada = false, escapada = false, otraCerrada = false, viva = true;

    void Vuelta() {
        ++vueltas;
        if (!ventana) {
            viva = false;
            return;
        }
        for (const QString& o : ordenes) {
            auto* w = ventana->findChild<QWidget*>(o);
            if (!w || w->isEnabled()) encendidas << o;
        }
        if (!barra.isEmpty())
            if (auto* b = ventana->findChild<QProgressBar*>(barra)) avances << b->value();
        // Con el bucle corriendo la ventana se vuelve a componer: nada queda aplastado.
        for (const QString& o : ordenes + QStringList{barra})
            if (auto* w = ventana->findChild<QWidget*>(o); w && w->isVisible() && w->height() < w->minimumSizeHint().height())
                aplastadas << o;
        if (vueltas != 1) return;
        // Lo que podría hacer el usuario mientras tanto.
        const bool visible = ventana->isVisible();
        cerrada = ventana->close() || ventana->isVisible() != visible;
        QTest::keyClick(ventana, Qt::Key_Escape);
        escapada = ventana && ventana->isVisible() != visible;
        otraCerrada = otra->close();
        QTest::mouseClick(otraOrden, Qt::LeftButton);
    }
};

const QString kLocalidades =
    QStringLiteral("CodigoLocalidad;CodigoProvincia;NombreLocalidad;Municipio;CuadranteLatitud;CuadranteLongitud;"
                   "GradosLatitud;MinutosLatitud;GradosLongitud;MinutosLongitud\r\n");

// Archivo de 30 localidades nuevas (P0..P29) en la carpeta de datos; "" si no se pudo escribir.
QString ZipLocalidades() {
    QByteArray texto = kLocalidades.toLatin1();
    for (int i = 0; i < 30; ++i) texto += QStringLiteral("P%1;28;Paraje %1;Alcalá;N;W;40;29;3;22\r\n").arg(i).toLatin1();
    const QString zip = EscenaEnvio::Datos("NUEVAS.zip");
    return HacerZipPrueba(zip, {{"NUEVAS.TXT", texto}}) ? zip : QString();
}

}  // namespace

class tst_ordenes_largas : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ReiniciarEstado();
        plataforma::PonerIntervaloCesion(0ms);
    }
    void cleanup() {
        plataforma::PonerIntervaloCesion(50ms);
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
    void cedeElPasoSinCerrarse_data();
    void cedeElPasoSinCerrarse();
    void ningunaOtraHijaSeActiva_data();
    void ningunaOtraHijaSeActiva();
};

void tst_ordenes_largas::cedeElPasoSinCerrarse_data() {
    QTest::addColumn<QString>("orden");
    QTest::newRow("importación") << "importación";
    QTest::newRow("exportación") << "exportación";
    QTest::newRow("localidades") << "localidades";
    QTest::newRow("borrado por rango") << "borrado por rango";
}

void tst_ordenes_largas::cedeElPasoSinCerrarse() {
    QFETCH(QString, orden);
    EscenaEnvio envio;
    QVERIFY(envio.lista);
    E& e = envio.escena;

    // El marco de mentira: una ventana con su zona de hijas y una orden suya.
    QMainWindow otra;
    auto* mdi = new QMdiArea(&otra);
    otra.setCentralWidget(mdi);
    auto* otraOrden = new QPushButton(QStringLiteral("Compactar"), &otra);
    otra.setMenuWidget(otraOrden);
    int otrasOrdenes = 0;
    connect(otraOrden, &QPushButton::clicked, [&] { ++otrasOrdenes; });
    otra.resize(800, 600);
    otra.show();

    Sonda s;
    s.otra = &otra;
    s.otraOrden = otraOrden;
    QPushButton* pulsar = nullptr;
    plataforma::DialogosGrabados dialogos;
    if (orden == "importación") {
        auto* w = RegistroVentanas::Obtener<frm09_ImportarDatos>();
        w->show();
        w->findChild<QRadioButton*>("optSeleccion")->click();
        w->findChild<QLineEdit*>("txtFichero")->setText(envio.archivo);
        s = {w, {"cmdImportar", "cmdSalir", "optSeleccion", "optTodos"}, "Progreso", &otra, otraOrden};
        pulsar = w->findChild<QPushButton*>("cmdImportar");
    } else if (orden == "exportación") {
        e.ComoAnillador1();
        auto* w = RegistroVentanas::Obtener<frm10_ExportarDatos>();
        w->show();
        w->findChild<QRadioButton*>("optAño")->click();
        auto* anno = w->findChild<QComboBox*>("cboAño");
        anno->setCurrentIndex(anno->findText("2024"));
        s = {w, {"cmdExportar", "cmdSalir"}, "Progreso", &otra, otraOrden};
        pulsar = w->findChild<QPushButton*>("cmdExportar");
    } else if (orden == "localidades") {
        const QString zip = ZipLocalidades();
        QVERIFY(!zip.isEmpty());
        auto* w = RegistroVentanas::Obtener<frm04_ActualizarLocalidades>();
        mdi->addSubWindow(w)->show();
        dialogos.Responder({zip});
        w->cmdExaminar_Click();
        s = {w, {"txtRuta", "cmdExaminar", "cmdImportar", "cmdSalir"}, "ProgressBar1", &otra, otraOrden};
        pulsar = w->findChild<QPushButton*>("cmdImportar");
    } else {
        e.ComoCoordinador();
        auto* w = RegistroVentanas::Obtener<frm13_BorrarRegistrosAnteriores>();
        w->show();
        e.grabadora.Responder({plataforma::Si});
        s = {w, {"cmdAceptar", "cmdSalir"}, QString(), &otra, otraOrden};
        pulsar = w->findChild<QPushButton*>("cmdAceptar");
    }
    QVERIFY(pulsar && pulsar->isEnabled());
    const auto envios = [] { return QDir(CarpetaDatos()).entryList({"123456-*.ZIP"}, QDir::Files).size(); };
    const qsizetype enviosAntes = envios();

    QTimer reloj;
    reloj.setInterval(0);
    connect(&reloj, &QTimer::timeout, [&] { s.Vuelta(); });
    reloj.start();
    pulsar->click();
    reloj.stop();

    // Varias vueltas del bucle durante la orden, y en todas la ventana viva y sus órdenes apagadas.
    QVERIFY2(s.vueltas > 2, qPrintable(QString::number(s.vueltas)));
    QVERIFY(s.viva);
    QCOMPARE(s.encendidas, QStringList());
    QCOMPARE(s.aplastadas, QStringList());
    if (!s.barra.isEmpty()) QVERIFY2(s.avances.size() > 1, qPrintable(QString::number(s.avances.size())));
    // Ni su cierre, ni Escape, ni el cierre del marco ni otra orden suya pasaron durante el trabajo.
    QVERIFY(!s.cerrada);
    QVERIFY(!s.escapada);
    QVERIFY(!s.otraCerrada);
    QCOMPARE(otrasOrdenes, 0);
    QVERIFY(otra.isVisible());

    // La orden acabó entera y como siempre.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList cuadros = e.grabadora.Textos();
    QVERIFY(!cuadros.isEmpty());
    if (orden == "importación") {
        QCOMPARE(cuadros.last(), QStringLiteral("La Base de datos ha sido actualizada correctamente."));
        QCOMPARE(E::Contar("SELECT count(*) FROM ANICHO WHERE IdCabecera = ?", {E::kHoja2}), qint64(1));
        QCOMPARE(E::Contar("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ? AND Ala = 99", {E::kHoja1}), qint64(0));
    } else if (orden == "exportación") {
        QCOMPARE(cuadros.last(), QStringLiteral("Los datos han sido preparados correctamente."));
        QCOMPARE(envios(), enviosAntes + 1);
    } else if (orden == "localidades") {
        QCOMPARE(cuadros.last(), QStringLiteral("El Archivo ha sido Importado con Éxito"));
        QCOMPARE(E::Contar("SELECT count(*) FROM ANILOC WHERE CodigoLocalidad LIKE 'P%' AND IdLocalidad = IdLoc"),
                 qint64(30));
    } else {
        QCOMPARE(cuadros.last(), QStringLiteral("Se han borrado todas las hojas seleccionadas."));
        QCOMPARE(E::Contar("SELECT (SELECT count(*) FROM ANICHO) + (SELECT count(*) FROM ANIAHO)"), qint64(0));
    }
    QCOMPARE(ProblemasIntegridad(Conexion()), QString());
    // Tras el trabajo el marco vuelve a atender.
    QTest::mouseClick(otraOrden, Qt::LeftButton);
    QCOMPARE(otrasOrdenes, 1);
}

void tst_ordenes_largas::ningunaOtraHijaSeActiva_data() {
    QTest::addColumn<int>("tecla");  // con Ctrl pulsado antes y soltado después; 0: un clic
    QTest::addColumn<int>("mayus");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << 0;
    QTest::newRow("Ctrl+Mayús+Tab") << int(Qt::Key_Backtab) << 1;
    QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << 0;
    QTest::newRow("Ctrl+Mayús+F6") << int(Qt::Key_F6) << 1;
    QTest::newRow("atajo del marco (Ctrl+D)") << int(Qt::Key_D) << 0;
    QTest::newRow("clic en otra hija") << 0 << 0;
}

// La actualización de localidades en el marco, con la ventana de hojas y la de capturas abiertas
// (una captura a la vista): lo que el usuario pulsa mientras trabaja no activa otra hija ni corre
// su activación (la de capturas volvería a cargar su lista y dejaría la captura).
void tst_ordenes_largas::ningunaOtraHijaSeActiva() {
    QFETCH(int, tecla);
    QFETCH(int, mayus);
    EscenaPrueba e;
    QVERIFY(e.Lista());
    e.ComoAnillador1();
    auto* principal = MostrarActiva<frm03_Principal>();
    QMdiArea* mdi = principal->AreaMdi();
    principal->mnuListadoHojas_Click();
    auto* hojas = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(hojas);
    auto* capturas = RegistroVentanas::Obtener<frm07_DetallesHojasCampo>();
    capturas->RecibirHoja(E::kHoja1, QStringLiteral("123456000001"));
    principal->MostrarEnMarco(capturas);
    capturas->cmdVerCaptura_Click();
    auto* listaCapturas = capturas->findChild<QWidget*>("lstDetallesCabecerasHoja");
    QVERIFY(!listaCapturas->isVisible());

    const QString zip = ZipLocalidades();
    QVERIFY(!zip.isEmpty());
    principal->mnuActualizacionLocalidades_Click();
    auto* w = RegistroVentanas::SiExiste<frm04_ActualizarLocalidades>();
    QVERIFY(w);
    plataforma::DialogosGrabados dialogos;
    dialogos.Responder({zip});
    w->cmdExaminar_Click();
    auto* importar = w->findChild<QPushButton*>("cmdImportar");
    QVERIFY(importar->isEnabled());
    QMdiSubWindow* suya = mdi->activeSubWindow();
    QVERIFY(suya && suya->widget() == w);
    importar->setFocus(Qt::MouseFocusReason);

    int vueltas = 0;
    QStringList vistas;  // lo que no debía pasar, vuelta a vuelta
    QTimer reloj;
    reloj.setInterval(0);
    connect(&reloj, &QTimer::timeout, [&] {
        // Al acabar, la ventana se cierra y otra hija se activa, como siempre.
        if (!plataforma::TrabajoEnCurso()) return;
        ++vueltas;
        QWidget* foco = QApplication::focusWidget();
        if (mdi->activeSubWindow() != suya) vistas << QStringLiteral("otra hija activa");
        if (foco && foco != suya && !suya->isAncestorOf(foco)) vistas << QStringLiteral("foco en ") + foco->objectName();
        if (listaCapturas->isVisible()) vistas << QStringLiteral("lista de capturas recargada");
        if (vueltas != 2) return;
        if (!tecla) {
            QTest::mouseClick(hojas->findChild<QWidget*>("txtNumHoja"), Qt::LeftButton);
            return;
        }
        // Al control con el foco, como el teclado.
        QWidget* const alFoco = nullptr;
        const Qt::KeyboardModifiers mods = mayus ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QTest::keyPress(alFoco, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(alFoco, Qt::Key(tecla), mods);
        QTest::keyRelease(alFoco, Qt::Key_Control, Qt::NoModifier);
    });
    reloj.start();
    importar->click();
    reloj.stop();

    QVERIFY2(vueltas > 3, qPrintable(QString::number(vueltas)));
    vistas.removeDuplicates();
    QCOMPARE(vistas.join(QStringLiteral(" | ")), QString());
    QCOMPARE(e.grabadora.Textos().value(0), QStringLiteral("El Archivo ha sido Importado con Éxito"));
    // Las otras hijas vuelven a atender.
    QVERIFY(hojas->parentWidget()->isEnabled());
    QVERIFY(capturas->parentWidget()->isEnabled());
}

QTEST_MAIN(tst_ordenes_largas)
#include "tst_ordenes_largas.moc"
