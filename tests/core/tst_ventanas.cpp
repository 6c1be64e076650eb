// Registro de ventanas: cerrarlas todas cierra cada una una vez, las del marco antes que el marco,
// sea cual sea el orden de sus nombres y de su alta en el registro.
#include "app/frm03_Principal.h"
#include "core/ventanas.h"
#include "fixtures/ventanas_principales.h"

#include <QCloseEvent>
#include <QPointer>
#include <QtTest>

namespace {

struct Cierres {
    int veces = 0;
    bool conElMarcoAbierto = true;
};

// Una hija cuyo cierre cede el paso al bucle de mensajes, como la de capturas, que al cerrarse
// devuelve su hoja y la de hojas recarga su lista.
class HijaQueCede : public QWidget {
public:
    HijaQueCede(QWidget* marco, Cierres* cierres) : marco_(marco), cierres_(cierres) {}

protected:
    void closeEvent(QCloseEvent* evento) override {
        ++cierres_->veces;
        cierres_->conElMarcoAbierto = cierres_->conElMarcoAbierto && marco_ && marco_->isVisible();
        QPointer<QWidget> viva(this);
        QCoreApplication::processEvents();
        if (viva) evento->accept();
    }

private:
    QPointer<QWidget> marco_;
    Cierres* cierres_;
};

}  // namespace

class tst_ventanas : public QObject {
    Q_OBJECT
private slots:
    void cerrarTodasCierraElMarcoElUltimo_data();
    void cerrarTodasCierraElMarcoElUltimo();
};

void tst_ventanas::cerrarTodasCierraElMarcoElUltimo_data() {
    QTest::addColumn<QString>("nombreMarco");
    QTest::addColumn<QString>("nombreHija");
    QTest::addColumn<bool>("marcoAnotadoAntes");
    // Los dos nombres cambiados de papel: en una de las dos filas el marco va delante en el registro.
    QTest::newRow("marco A, hija B, marco antes") << "frmA" << "frmB" << true;
    QTest::newRow("marco B, hija A, marco antes") << "frmB" << "frmA" << true;
    QTest::newRow("marco A, hija B, hija antes") << "frmA" << "frmB" << false;
    QTest::newRow("marco B, hija A, hija antes") << "frmB" << "frmA" << false;
}

void tst_ventanas::cerrarTodasCierraElMarcoElUltimo() {
    QFETCH(QString, nombreMarco);
    QFETCH(QString, nombreHija);
    QFETCH(bool, marcoAnotadoAntes);
    EscenaVentanas escena;
    auto* marco = new frm03_Principal;
    Cierres cierres;
    auto* hija = new HijaQueCede(marco, &cierres);
    if (marcoAnotadoAntes) RegistroVentanas::Anotar(nombreMarco, marco);
    RegistroVentanas::Anotar(nombreHija, hija);
    if (!marcoAnotadoAntes) RegistroVentanas::Anotar(nombreMarco, marco);
    marco->show();
    QVERIFY(marco->MostrarEnMarco(hija));
    QPointer<QWidget> marcoVivo(marco), hijaViva(hija);

    RegistroVentanas::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(cierres.veces, 1);
    QVERIFY(cierres.conElMarcoAbierto);
    QVERIFY(!hijaViva);
    QVERIFY(!marcoVivo);
    QVERIFY(!RegistroVentanas::PorNombre(nombreMarco));
    QVERIFY(!RegistroVentanas::PorNombre(nombreHija));
}

QTEST_MAIN(tst_ventanas)
#include "tst_ventanas.moc"
