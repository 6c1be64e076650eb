// Selector de fecha que puede quedar sin fecha, también puesto en un formulario de Designer.
#include "platform/selector_fecha.h"
#include "ui_prueba_selector.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <QtTest>

class tst_selector_fecha : public QObject {
    Q_OBJECT
private slots:
    void poner_data();
    void poner();
    void casillaVaciaYDevuelveLaUltima();
    void escribirCambiaLaFecha();
    void promovidoEnDesigner();
};

// Each row gives a date and the expected emptiness and text. The null date and 2023-02-29 (2023 is
// not a leap year, so QDate rejects it) must both leave the selector empty with empty text, and a
// valid date must read day/month/year, as in "01/03/2024".
void tst_selector_fecha::poner_data() {
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<bool>("vacia");
    QTest::addColumn<QString>("texto");
    QTest::newRow("fecha") << QDate(2024, 3, 1) << false << "01/03/2024";
    QTest::newRow("nula: vacío") << QDate() << true << "";
    QTest::newRow("no válida: vacío") << QDate(2023, 2, 29) << true << "";
}

void tst_selector_fecha::poner() {
    QFETCH(QDate, fecha);
    QFETCH(bool, vacia);
    QFETCH(QString, texto);
    SelectorFecha s;
    // Starting from a different date makes the next PonerFecha a real change in every row, so
    // exactly one `cambiado` is expected, even for the rows that empty the selector.
    s.PonerFecha(QDate(2020, 1, 1));  // un valor anterior que no debe quedar
    QSignalSpy aviso(&s, &SelectorFecha::cambiado);
    s.PonerFecha(fecha);
    QCOMPARE(s.Vacia(), vacia);
    QCOMPARE(s.Fecha(), vacia ? QDate() : fecha);
    QCOMPARE(s.Texto(), texto);
    // An empty selector is expected to disable its editor and show no text; trimmed() ignores
    // padding the editor may add around the date.
    QCOMPARE(s.Editor()->isEnabled(), !vacia);
    QCOMPARE(s.Editor()->text().trimmed(), texto);
    QCOMPARE(aviso.size(), 1);
    s.PonerFecha(fecha);  // lo mismo otra vez: sin aviso
    QCOMPARE(aviso.size(), 1);
}

// Each click on the checkbox toggles emptiness and emits once. Re-checking restores the date the
// selector last held, so a later Vaciar followed by a click gives back 2024-05-17.
void tst_selector_fecha::casillaVaciaYDevuelveLaUltima() {
    SelectorFecha s;
    QVERIFY(s.Vacia());  // empieza sin fecha
    QVERIFY(s.Fecha().isNull());
    s.PonerFecha(QDate(2024, 5, 17));
    // The spy is created after the date is set, so only the two checkbox clicks are counted.
    QSignalSpy aviso(&s, &SelectorFecha::cambiado);
    s.Casilla()->click();
    QVERIFY(s.Vacia());
    QVERIFY(s.Fecha().isNull());
    QCOMPARE(aviso.size(), 1);
    s.Casilla()->click();
    QCOMPARE(s.Fecha(), QDate(2024, 5, 17));
    QCOMPARE(aviso.size(), 2);
    s.Vaciar();
    s.Casilla()->click();
    QCOMPARE(s.Fecha(), QDate(2024, 5, 17));  // la última que tuvo, no hoy
}

// Key_Up on the year section turns 2024-03-01 into 2025-03-01 with one notification. Emptying and
// re-checking then restores 2025, so the remembered date follows edits typed into the editor, not
// only PonerFecha.
void tst_selector_fecha::escribirCambiaLaFecha() {
    SelectorFecha s;
    s.PonerFecha(QDate(2024, 3, 1));
    QSignalSpy aviso(&s, &SelectorFecha::cambiado);
    s.Editor()->setFocus();
    s.Editor()->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(s.Editor(), Qt::Key_Up);
    QCOMPARE(s.Fecha(), QDate(2025, 3, 1));
    QCOMPARE(aviso.size(), 1);
    s.Vaciar();
    s.Casilla()->click();
    QCOMPARE(s.Fecha(), QDate(2025, 3, 1));
}

// The form is expected to hold a promoted SelectorFecha named "dtpCaptura". findChild and the
// generated `ui` member must give the same pointer, and a selector built by setupUi starts empty.
void tst_selector_fecha::promovidoEnDesigner() {
    QWidget ventana;
    Ui::PruebaSelector ui;
    ui.setupUi(&ventana);
    auto* dtp = ventana.findChild<SelectorFecha*>(QStringLiteral("dtpCaptura"));
    QVERIFY(dtp);
    QCOMPARE(dtp, ui.dtpCaptura);
    QVERIFY(dtp->Vacia());
}

QTEST_MAIN(tst_selector_fecha)
#include "tst_selector_fecha.moc"
