// El marco visto desde abajo: con un marco anotado las ventanas y los textos van a él; sin él, las
// ventanas se muestran sueltas y el panel calla. El informe toma su tamaño de la zona del marco.
#include "platform/informes/VentanaInforme.h"
#include "platform/marco.h"

#include <QMdiSubWindow>
#include <QtTest>

namespace {

class MarcoFalso : public plataforma::Marco {
public:
    QMdiSubWindow* MostrarEnMarco(QWidget* ventana) override {
        mostradas << ventana;
        return nullptr;
    }
    void EscribirMensaje(const QString& texto) override { mensaje = texto; }
    QString TextoPanel(const QString& clave) const override {
        return clave == QLatin1String("Messages") ? mensaje : QString();
    }
    QRect AreaTrabajo() const override { return zona; }
    void EsperaEnMarco(bool espera) override { esperas << espera; }

    QList<QWidget*> mostradas;
    QString mensaje;
    QRect zona;
    QList<bool> esperas;
};

// Se anota al crearse y se quita al salir, como la ventana principal.
struct MarcoAnotado : MarcoFalso {
    MarcoAnotado() { plataforma::PonerMarco(this); }
    ~MarcoAnotado() override { plataforma::QuitarMarco(this); }
};

class InformeVacio : public informes::VentanaInforme {
public:
    InformeVacio() : VentanaInforme(QStringLiteral("Vacío")) {}

protected:
    informes::Diseno DisenoInforme() const override { return {}; }
    informes::Consulta ConsultaInforme() const override { return {}; }
};

}  // namespace

class tst_marco : public QObject {
    Q_OBJECT
private slots:
    void conMarcoYSinEl();
    void soloSeQuitaElAnotado();
    void informeEnLaZonaDelMarco();
};

void tst_marco::conMarcoYSinEl() {
    QWidget suelta;
    {
        MarcoAnotado marco;
        QCOMPARE(plataforma::MarcoActual(), &marco);
        plataforma::MostrarEnMarco(&suelta);
        QCOMPARE(marco.mostradas, QList<QWidget*>{&suelta});
        QVERIFY(!suelta.isVisible());
        plataforma::EscribirMensajeEstado(QStringLiteral("Cargando Vista..."));
        QCOMPARE(plataforma::MensajeEstado(), QStringLiteral("Cargando Vista..."));
        plataforma::LimpiarMensajeEstado();
        QCOMPARE(marco.mensaje, QString());
        plataforma::EsperaEnMarco(true);
        plataforma::EsperaEnMarco(false);
        QCOMPARE(marco.esperas, (QList<bool>{true, false}));
    }
    // El marco ya no existe: nada puede llegarle.
    QCOMPARE(plataforma::MarcoActual(), nullptr);
    plataforma::EscribirMensajeEstado(QStringLiteral("nadie lo ve"));
    QCOMPARE(plataforma::MensajeEstado(), QString());
    plataforma::EsperaEnMarco(true);
    plataforma::MostrarEnMarco(&suelta);
    QVERIFY(suelta.isVisible());
}

void tst_marco::soloSeQuitaElAnotado() {
    MarcoAnotado primero;
    {
        MarcoFalso otro;
        plataforma::QuitarMarco(&otro);
    }
    QCOMPARE(plataforma::MarcoActual(), &primero);
}

void tst_marco::informeEnLaZonaDelMarco() {
    MarcoAnotado marco;
    marco.zona = QRect(200, 100, 800, 600);
    InformeVacio informe;
    informe.DataReport_Initialize();
    QCOMPARE(informe.size(), QSize(600, 450));
    const int margen = 1000 * informe.logicalDpiX() / 1440;
    QCOMPARE(informe.pos(), QPoint(200 + margen, 100 + margen));
}

QTEST_MAIN(tst_marco)
#include "tst_marco.moc"
