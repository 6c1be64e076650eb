// Activación de las ventanas hijas del marco principal: corre al mostrarlas y al cambiar de hija
// activa, una vez, nunca por la vuelta de un cuadro de mensaje, sin volver a entrar.
#include "app/frm03_Principal.h"
#include "core/ventanas.h"
#include "fixtures/ventanas_principales.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

class VentanaActivada : public QWidget, public VentanaActivable {
public:
    explicit VentanaActivada(const QString& nombre) {
        RegistroVentanas::Anotar(nombre, this);
        resize(200, 120);
    }
    void Form_Activate() override {
        ++veces;
        if (durante) durante();
    }
    int veces = 0;
    std::function<void()> durante;
};

class DialogoActivado : public QDialog, public VentanaActivable {
public:
    void Form_Activate() override {
        ++veces;
        visibleAlActivar = isVisible();
        reject();
    }
    int veces = 0;
    bool visibleAlActivar = false;
};

}  // namespace

class tst_activacion : public QObject {
    Q_OBJECT
private slots:
    void alMostrarYAlCambiarDeHija();
    void noVuelveAEntrar();
    void ventanaSinActivacion();
    void modalActivadaYaALaVista();
};

void tst_activacion::alMostrarYAlCambiarDeHija() {
    EscenaVentanas escena;
    auto* principal = MostrarActiva<frm03_Principal>();
    auto* a = new VentanaActivada("frmA");
    auto* b = new VentanaActivada("frmB");

    principal->MostrarEnMarco(a);
    QCOMPARE(a->veces, 1);  // ya dentro de la llamada
    principal->MostrarEnMarco(b);
    QCOMPARE(b->veces, 1);
    QCOMPARE(a->veces, 1);

    // El usuario pasa de una hija a otra.
    principal->AreaMdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    QCOMPARE(a->veces, 2);
    QCOMPARE(b->veces, 1);

    // Un cuadro (otra ventana de primer nivel) desactiva la principal; a su vuelta nada corre.
    QWidget cuadro;
    cuadro.show();
    cuadro.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cuadro));
    cuadro.close();
    principal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal));
    QCoreApplication::processEvents();
    QCOMPARE(a->veces, 2);
    QCOMPARE(b->veces, 1);

    // Al cerrarse la activa, la que queda delante se activa.
    QVERIFY(RegistroVentanas::Cerrar("frmA"));
    QCoreApplication::processEvents();
    QCOMPARE(b->veces, 2);

    // Mostrarla otra vez con MostrarEnMarco siempre la activa.
    principal->MostrarEnMarco(b);
    QCOMPARE(b->veces, 3);
}

void tst_activacion::noVuelveAEntrar() {
    EscenaVentanas escena;
    auto* principal = MostrarActiva<frm03_Principal>();
    auto* a = new VentanaActivada("frmA");
    auto* b = new VentanaActivada("frmB");
    principal->MostrarEnMarco(b);
    // La activación de a cede el paso y en ese tiempo alguien vuelve a mostrar a.
    int dentro = 0;
    a->durante = [&] {
        ++dentro;
        if (dentro == 1) principal->MostrarEnMarco(a);
    };
    principal->MostrarEnMarco(a);
    QCOMPARE(a->veces, 1);
    QCOMPARE(dentro, 1);
}

void tst_activacion::ventanaSinActivacion() {
    EscenaVentanas escena;
    auto* principal = MostrarActiva<frm03_Principal>();
    auto* simple = new QWidget;
    QVERIFY(!ActivarVentana(simple));
    QVERIFY(principal->MostrarEnMarco(simple));
    QVERIFY(!ActivarVentana(nullptr));
}

void tst_activacion::modalActivadaYaALaVista() {
    DialogoActivado dialogo;
    frm03_Principal::MostrarModal(&dialogo);  // vuelve: la activación cierra el diálogo
    QCOMPARE(dialogo.veces, 1);
    QVERIFY(dialogo.visibleAlActivar);
}

QTEST_MAIN(tst_activacion)
#include "tst_activacion.moc"
