// La guarda de las órdenes largas: cuándo cede el paso, qué órdenes apaga y devuelve, y que un
// cuadro abierto durante el trabajo atiende y se cierra mientras las demás ventanas no.
#include "platform/ceder_paso.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

class tst_ceder_paso : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { plataforma::PonerIntervaloCesion(50ms); }
    void cuandoCede_data();
    void cuandoCede();
    void ordenesYCuadros();
    void otrasHijasDelMarco();
};

void tst_ceder_paso::cuandoCede_data() {
    QTest::addColumn<bool>("guarda");
    QTest::addColumn<int>("intervaloMs");
    QTest::addColumn<int>("cesiones");
    QTest::newRow("sin trabajo en curso no cede") << false << 0 << 0;
    QTest::newRow("cede en cada llamada") << true << 0 << 3;
    // Una hora no pasa durante la prueba: no cede nunca.
    QTest::newRow("antes del intervalo no cede") << true << 3600000 << 0;
}

void tst_ceder_paso::cuandoCede() {
    QFETCH(bool, guarda);
    QFETCH(int, intervaloMs);
    QFETCH(int, cesiones);
    plataforma::PonerIntervaloCesion(std::chrono::milliseconds(intervaloMs));
    QWidget ventana;
    std::optional<plataforma::CederPaso> paso;
    if (guarda) paso.emplace(&ventana);
    QCOMPARE(plataforma::TrabajoEnCurso(), guarda);
    int vueltas = 0;
    QTimer reloj;
    reloj.setInterval(0);
    connect(&reloj, &QTimer::timeout, [&] { ++vueltas; });
    reloj.start();
    for (int i = 0; i < 3; ++i) plataforma::Ceder();
    reloj.stop();
    QCOMPARE(vueltas > 0, cesiones > 0);
    if (paso) QCOMPARE(paso->Cesiones(), cesiones);
    paso.reset();
    QVERIFY(!plataforma::TrabajoEnCurso());
}

void tst_ceder_paso::ordenesYCuadros() {
    plataforma::PonerIntervaloCesion(0ms);
    QWidget ventana, otra;
    auto* encendida = new QPushButton(&ventana);
    auto* apagada = new QPushButton(&ventana);
    apagada->setEnabled(false);
    ventana.show();
    otra.show();
    QDialog cuadro;  // el aviso que abre el trabajo
    auto* aceptar = new QPushButton(&cuadro);
    connect(aceptar, &QPushButton::clicked, &cuadro, &QDialog::accept);
    bool cuadroPulsado = false, cuadroCerrado = false, otraCerrada = true, ventanaCerrada = true;
    {
        plataforma::CederPaso paso(&ventana, {encendida, apagada});
        QVERIFY(!encendida->isEnabled());
        QVERIFY(!apagada->isEnabled());
        QTimer::singleShot(0, [&] {
            otraCerrada = otra.close();
            ventanaCerrada = ventana.close();
            cuadro.setModal(true);
            cuadro.show();
            QTest::mouseClick(aceptar, Qt::LeftButton);
            cuadroPulsado = !cuadro.isVisible();
            cuadro.show();
            cuadroCerrado = cuadro.close();
        });
        plataforma::Ceder();
    }
    QVERIFY(!otraCerrada);
    QVERIFY(!ventanaCerrada);
    QVERIFY(cuadroPulsado);
    QVERIFY(cuadroCerrado);
    // Cada orden vuelve como estaba, y el cierre vuelve a valer.
    QVERIFY(encendida->isEnabled());
    QVERIFY(!apagada->isEnabled());
    QVERIFY(otra.close());
}

// Trabajando una hija del marco, ninguna otra se activa, ni por código; al acabar cada una vuelve
// como estaba (la apagada antes, apagada).
void tst_ceder_paso::otrasHijasDelMarco() {
    plataforma::PonerIntervaloCesion(0ms);
    QMdiArea zona;
    auto* trabajo = new QWidget;
    QMdiSubWindow* suya = zona.addSubWindow(trabajo);
    QMdiSubWindow* otra = zona.addSubWindow(new QWidget);
    QMdiSubWindow* apagada = zona.addSubWindow(new QWidget);
    apagada->setEnabled(false);
    zona.show();
    zona.setActiveSubWindow(suya);
    QMdiSubWindow* activaDurante = nullptr;
    {
        plataforma::CederPaso paso(trabajo);
        QTimer::singleShot(0, [&] {
            zona.setActiveSubWindow(otra);
            zona.activateNextSubWindow();
            activaDurante = zona.activeSubWindow();
        });
        plataforma::Ceder();
    }
    QCOMPARE(activaDurante, suya);
    QVERIFY(otra->isEnabled());
    QVERIFY(!apagada->isEnabled());
    zona.setActiveSubWindow(otra);
    QCOMPARE(zona.activeSubWindow(), otra);
}

QTEST_MAIN(tst_ceder_paso)
#include "tst_ceder_paso.moc"
