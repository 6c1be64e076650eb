// Contador de registros sobre la escena común más hojas en los bordes del año: totales al abrir,
// los años del combo, la cuenta de un año (31 de diciembre dentro, 1 de enero del siguiente
// fuera), el combo vacío que no cuenta, un fallo de la base que deja los valores, y la orden del
// menú que la abre sin modal.
#include "fixtures/controles.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm03_Principal.h"
#include "fixtures/escena.h"
#include "queries/contador_registros.h"
#include "queries/frm14_ContadorRegistros.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Hojas del anillador 2 en los bordes de los años: 2023-12-31 con un anillamiento y una
// recuperación, 2025-01-01 con un anillamiento, y 2026 sin capturas.
const char* const kBordes = R"SQL(
INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, CodigoMetodo)
VALUES (81, 234567000002, 234567, 'EJ001', '2023-12-31', '01', 'M'),
       (82, 234567000003, 234567, 'EJ001', '2025-01-01', '01', 'M'),
       (83, 234567000004, 234567, 'EJ001', '2026-07-01', '01', 'M'),
       (84, 234567000005, 234567, 'EJ001', NULL, '01', 'M');
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, Anilla, IdEspecie)
VALUES (81, 1, 'A', 'ESI', 'D..12410', 372), (81, 2, 'R', 'ESI', 'D..12411', 372),
       (82, 1, 'A', 'ESI', 'D..12412', 372);
)SQL";

QStringList Valores(QWidget* v, const QStringList& nombres) {
    QStringList r;
    for (const QString& n : nombres) r << Hijo<QLabel>(v, n.toUtf8().constData())->text();
    return r;
}

const QStringList kTotales = {"lblAnillamientos", "lblRecuperaciones", "lblTotal"};
const QStringList kAnno = {"lblAnillamientosAño", "lblRecuperacionesAño", "lblTotalAño"};


}  // namespace

class tst_contador_registros : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void totalesYAnnos();
    void cuentaDeUnAnno_data();
    void cuentaDeUnAnno();
    void falloDeLaBaseDejaLosValores();
    void ordenDelMenu();

private:
    std::unique_ptr<EscenaPrueba> escena_;
};

void tst_contador_registros::init() {
    escena_ = std::make_unique<EscenaPrueba>();
    QVERIFY(escena_->Lista());
    QVERIFY(EjecutarScript(QString::fromUtf8(kBordes)));
    escena_->ComoAnillador1();
}

void tst_contador_registros::cleanup() {
    RegistroVentanas::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    escena_.reset();
    ReiniciarEstado();
}

void tst_contador_registros::totalesYAnnos() {
    auto* v = RegistroVentanas::Obtener<frm14_ContadorRegistros>();
    QCOMPARE(v->windowTitle(), QStringLiteral("Contador de registros"));
    QCOMPARE(Hijo<QLabel>(v, "lblTitulo")->text(), QStringLiteral("NÚMERO DE REGISTROS GUARDADOS EN LA BASE DE  DATOS"));
    // La escena tiene 6 anillamientos y 1 recuperación; los bordes, 2 y 1 más.
    QCOMPARE(Valores(v, kTotales), QStringList({"8", "2", "10"}));
    auto* combo = Hijo<QComboBox>(v, "cboAño");
    QVERIFY(!combo->isEditable());
    QCOMPARE(ElementosCombo(combo), QStringList({"2023", "2024", "2025", "2026"}));
    QCOMPARE(combo->currentIndex(), -1);
    // Sin año elegido, ni Calcular ni dejar el combo cuentan (ni avisan).
    QTest::mouseClick(Hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
    v->cboAño_LostFocus();
    QCOMPARE(Valores(v, kAnno), QStringList({"", "", ""}));
    QVERIFY(escena_->grabadora.Mensajes().isEmpty());
    // Los totales se cuentan al abrir: una captura nueva no los cambia.
    QVERIFY(EjecutarScript("INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, IdEspecie) VALUES (82, 2, 'R', 372)"));
    QTest::mouseClick(Hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
    QCOMPARE(Valores(v, kTotales), QStringList({"8", "2", "10"}));
    QTest::mouseClick(Hijo<QPushButton>(v, "cmdCancelar"), Qt::LeftButton);
    QVERIFY(!v->isVisible());
}

void tst_contador_registros::cuentaDeUnAnno_data() {
    QTest::addColumn<int>("anno");
    QTest::addColumn<bool>("alSalir");  // dejar el combo en lugar de pulsar Calcular
    QTest::addColumn<QStringList>("valores");
    QTest::newRow("31 de diciembre dentro") << 2023 << false << QStringList({"1", "1", "2"});
    QTest::newRow("año de la escena") << 2024 << true << QStringList({"6", "1", "7"});
    QTest::newRow("1 de enero del siguiente, solo anillamientos") << 2025 << false << QStringList({"1", "0", "1"});
    QTest::newRow("hoja sin capturas") << 2026 << true << QStringList({"0", "0", "0"});
}

void tst_contador_registros::cuentaDeUnAnno() {
    QFETCH(int, anno);
    QFETCH(bool, alSalir);
    QFETCH(QStringList, valores);
    CuentaRegistros directa;
    QVERIFY(ContarRegistrosAnno(anno, &directa));
    QCOMPARE(QString::number(directa.anillamientos), valores[0]);

    auto* v = RegistroVentanas::Obtener<frm14_ContadorRegistros>();
    v->show();
    v->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v));
    auto* combo = Hijo<QComboBox>(v, "cboAño");
    combo->setFocus();
    combo->setCurrentIndex(combo->findText(QString::number(anno)));
    if (alSalir)
        Hijo<QPushButton>(v, "cmdCancelar")->setFocus();  // el foco deja el combo
    else
        QTest::mouseClick(Hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
    QCOMPARE(Valores(v, kAnno), valores);
    QCOMPARE(Valores(v, kTotales), QStringList({"8", "2", "10"}));
    QVERIFY(escena_->grabadora.Mensajes().isEmpty());
}

void tst_contador_registros::falloDeLaBaseDejaLosValores() {
    auto* v = RegistroVentanas::Obtener<frm14_ContadorRegistros>();
    auto* combo = Hijo<QComboBox>(v, "cboAño");
    combo->setCurrentIndex(combo->findText("2024"));
    QTest::mouseClick(Hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
    QCOMPARE(Valores(v, kAnno), QStringList({"6", "1", "7"}));
    QVERIFY(EjecutarScript("ALTER TABLE ANICHO RENAME TO ANICHO_fuera"));
    combo->setCurrentIndex(combo->findText("2025"));
    QTest::mouseClick(Hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
    QCOMPARE(escena_->grabadora.Mensajes().size(), 1);
    QCOMPARE(escena_->grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QCOMPARE(Valores(v, kAnno), QStringList({"6", "1", "7"}));
    QVERIFY(EjecutarScript("ALTER TABLE ANICHO_fuera RENAME TO ANICHO"));
}

void tst_contador_registros::ordenDelMenu() {
    auto* principal = RegistroVentanas::Obtener<frm03_Principal>();
    for (const char* orden : {"mnuConsultarContador", "Contador"}) {
        QAction* a = principal->findChild<QAction*>(QString::fromLatin1(orden));
        QVERIFY2(a && a->isEnabled(), orden);
        a->trigger();
        auto* v = RegistroVentanas::SiExiste<frm14_ContadorRegistros>();
        QVERIFY(v && v->isVisible());
        QCOMPARE(v->windowModality(), Qt::NonModal);
        QCOMPARE(Valores(v, kTotales), QStringList({"8", "2", "10"}));
        RegistroVentanas::Cerrar<frm14_ContadorRegistros>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QTEST_MAIN(tst_contador_registros)
#include "tst_contador_registros.moc"
