// Borrado de hojas por rango sobre la escena común: listas de cada usuario, rangos con extremos
// elegidos o en blanco, inicio tras el fin, No, un usuario sin hojas; qué hojas y capturas quedan.
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "fixtures/escena.h"
#include "platform/mensajes.h"
#include "sheets/frm13_BorrarRegistrosAnteriores.h"
#include "sheets/prueba_hojas.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QtTest>

using plataforma::Icono;

namespace {

using E = EscenaPrueba;

// Picks the user profile the scene applies before the form is built; SinHojas clears the user and
// then sets code 111111, which owns no sheet in the scene, so its rows expect empty lists.
enum class Quien { Anillador1, Anillador2, Coordinador, SinHojas };


// Collects every item text in combo order, keeping duplicates, so a comparison sees both repeated
// entries and their count; an empty combo yields an empty list.
QStringList Elementos(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// Pone el combo en el primer elemento de ese número ("" lo deja en blanco).
bool Elegir(QComboBox* c, const QString& numero) {
    // An empty number means a blank selection: index -1 leaves currentText empty, which the form
    // reads as an unchosen end of the range.
    if (numero.isEmpty()) {
        c->setCurrentIndex(-1);
        return true;
    }
    // Items look like "123456000001 .-. NAME (date)", so matching the number plus a trailing space
    // keeps a number from matching a longer one it prefixes; returning false on no match makes the
    // caller's QVERIFY fail.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(numero + QLatin1Char(' '))) {
            c->setCurrentIndex(i);
            return true;
        }
    return false;
}

// These texts are compared literally with what the recorder captured, so the carriage return and
// the run of spaces inside the question must match byte for byte.
const QString kPregunta = QStringLiteral("Va a eliminar las hojas de campo seleccionadas.\r                ¿Desea continuar?");
const QString kHecho = QStringLiteral("Se han borrado todas las hojas seleccionadas.");
const QString kOrden = QStringLiteral("La hoja 'Inicial' debe ser menor que la 'Final'");

}  // namespace

// Data-driven tests: each slot runs once per row that its _data companion adds.
class tst_frm13_BorrarRegistrosAnteriores : public QObject {
    Q_OBJECT
private slots:
    void listas_data();
    void listas();
    void rango_data();
    void rango();
};

void tst_frm13_BorrarRegistrosAnteriores::listas_data() {
    QTest::addColumn<int>("quien");
    QTest::addColumn<QStringList>("elementos");
    // Ana sees only the two sheets under her own code; the group sheet is absent from her list.
    QTest::newRow("Ana") << int(Quien::Anillador1)
                         << QStringList{"123456000001 .-. ANA PÉREZ GIL (01/03/2024)",
                                        "123456000002 .-. ANA PÉREZ GIL (15/03/2024)"};
    // La hoja del grupo sale una vez por cada miembro del grupo.
    QTest::newRow("la coordinadora") << int(Quien::Coordinador)
                                     << QStringList{"123456000001 .-. ANA PÉREZ GIL (01/03/2024)",
                                                    "123456000002 .-. ANA PÉREZ GIL (15/03/2024)",
                                                    "234567000001 .-. LUIS GÓMEZ ROCA (02/04/2024)",
                                                    "900100000001 .-. ANA PÉREZ GIL (20/05/2024)",
                                                    "900100000001 .-. LUIS GÓMEZ ROCA (20/05/2024)",
                                                    "900100000001 .-. MARTA RUIZ SANZ (20/05/2024)"};
    // The user without sheets gets both combos empty.
    QTest::newRow("sin hojas") << int(Quien::SinHojas) << QStringList();
}

void tst_frm13_BorrarRegistrosAnteriores::listas() {
    QFETCH(int, quien);
    QFETCH(QStringList, elementos);
    E e;
    // The shared scene must load before any user is chosen; a failed load stops the row here.
    QVERIFY(e.Lista());
    switch (Quien(quien)) {
    case Quien::Anillador1: e.ComoAnillador1(); break;
    case Quien::Anillador2: e.ComoAnillador2(); break;
    case Quien::Coordinador: e.ComoCoordinador(); break;
    case Quien::SinHojas: e.SinUsuario(); CodigoAnilladorActual = 111111; break;
    }
    // Built on the stack and never shown: the combos are read straight after construction, so they
    // must already be filled by then.
    frm13_BorrarRegistrosAnteriores v;
    QCOMPARE(v.windowTitle(), QStringLiteral("Borrar Registros Anteriores"));
    auto* ini = v.findChild<QComboBox*>(QStringLiteral("cboIni"));
    auto* fin = v.findChild<QComboBox*>(QStringLiteral("cboFin"));
    QVERIFY(ini && fin);
    QStringList de = Elementos(ini);
    // Only the set of items is checked: sorting removes the tie order among equal NumHoja values,
    // which depends on the database.
    std::sort(de.begin(), de.end());  // el orden es el de NumHoja; entre iguales, el que dé la base
    QCOMPARE(de, elementos);
    // The end combo must offer exactly the same items, in the same order, as the start combo.
    QCOMPARE(Elementos(fin), Elementos(ini));
    // Neither end of the range is preselected when the form opens.
    QCOMPARE(ini->currentText(), QString());
    // Clears global state so the next row starts from a fresh user and fresh range variables.
    ReiniciarEstado();
}

void tst_frm13_BorrarRegistrosAnteriores::rango_data() {
    QTest::addColumn<int>("quien");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<QStringList>("cuadros");
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<qint64>("capturas");
    QTest::addColumn<QString>("extremos");  // HojaInicial-HojaFinal ("-" si ninguna)
    QTest::addColumn<bool>("abierta");
    // The four distinct sheet numbers of the scene; rows that delete nothing expect all of them
    // left, along with all 7 captures.
    const QStringList todas{"123456000001", "123456000002", "234567000001", "900100000001"};
    const QList<int> ninguna;
    // With both ends blank the range spans the whole list: for the coordinator everything goes,
    // and the recorded ends are the first and last numbers.
    QTest::newRow("coordinadora, en blanco: todas")
        << int(Quien::Coordinador) << "" << "" << "" << ninguna << QStringList{kPregunta, kHecho} << QStringList()
        << qint64(0) << "123456000001-900100000001" << false;
    // Ana's blank range covers only her own list, 123456000001 to 123456000002, so three captures
    // from other sheets remain.
    QTest::newRow("Ana, en blanco: las de su código")
        << int(Quien::Anillador1) << "" << "" << "" << ninguna << QStringList{kPregunta, kHecho}
        << QStringList{"234567000001", "900100000001"} << qint64(3) << "123456000001-123456000002" << false;
    QTest::newRow("Ana, una hoja") << int(Quien::Anillador1) << "" << "123456000002" << "123456000002" << ninguna
                                   << QStringList{kPregunta, kHecho}
                                   << QStringList{"123456000001", "234567000001", "900100000001"} << qint64(6)
                                   << "123456000002-123456000002" << false;
    // A blank end takes the start as the end, giving the same result and recorded ends as the
    // one-sheet row above it.
    QTest::newRow("Ana, fin en blanco") << int(Quien::Anillador1) << "" << "123456000002" << "" << ninguna
                                        << QStringList{kPregunta, kHecho}
                                        << QStringList{"123456000001", "234567000001", "900100000001"} << qint64(6)
                                        << "123456000002-123456000002" << false;
    // Con la condición de dueño mal agrupada, la hoja del grupo anotada a Luis caería también.
    QTest::newRow("Luis, su hoja: la del grupo anotada a él queda")
        << int(Quien::Anillador2) << "UPDATE ANICHO SET Anillador = 234567 WHERE NumHoja = 900100000001"
        << "234567000001" << "234567000001" << ninguna << QStringList{kPregunta, kHecho}
        << QStringList{"123456000001", "123456000002", "900100000001"} << qint64(5) << "234567000001-234567000001"
        << false;
    // Un rango de Ana que abarca la hoja de Luis no la borra.
    QTest::newRow("Ana, rango sobre una hoja ajena")
        << int(Quien::Anillador1) << "UPDATE ANICHO SET Anillador = 123456 WHERE NumHoja = 900100000001"
        << "123456000001" << "900100000001" << ninguna << QStringList{kPregunta, kHecho}
        << QStringList{"234567000001"} << qint64(2) << "123456000001-900100000001" << false;
    // A start after the end shows only the order message, deletes nothing and leaves the window
    // open, yet the chosen ends are still recorded.
    QTest::newRow("inicio tras el fin") << int(Quien::Anillador1) << "" << "123456000002" << "123456000001" << ninguna
                                        << QStringList{kOrden} << todas << qint64(7) << "123456000002-123456000001"
                                        << true;
    // Answering No shows only the question and deletes nothing; the recorded ends are still those
    // of Ana's full list.
    QTest::newRow("No") << int(Quien::Anillador1) << "" << "" << "" << QList<int>{plataforma::No}
                        << QStringList{kPregunta} << todas << qint64(7) << "123456000001-123456000002" << false;
    // A user with no sheets sees no dialog and never sets HojaInicial or HojaFinal, so the ends
    // read "-".
    QTest::newRow("usuario sin hojas") << int(Quien::SinHojas) << "" << "" << "" << ninguna << QStringList() << todas
                                       << qint64(7) << "-" << false;
}

void tst_frm13_BorrarRegistrosAnteriores::rango() {
    QFETCH(int, quien);
    QFETCH(QString, antes);
    QFETCH(QString, inicio);
    QFETCH(QString, fin);
    QFETCH(QList<int>, respuestas);
    QFETCH(QStringList, cuadros);
    QFETCH(QStringList, quedan);
    QFETCH(qint64, capturas);
    QFETCH(QString, extremos);
    QFETCH(bool, abierta);
    E e;
    QVERIFY(e.Lista());
    // The optional SQL in "antes" reassigns a sheet's Anillador after the scene loads but before
    // the user is set.
    QVERIFY(antes.isEmpty() || EjecutarScript(antes));
    switch (Quien(quien)) {
    case Quien::Anillador1: e.ComoAnillador1(); break;
    case Quien::Anillador2: e.ComoAnillador2(); break;
    case Quien::Coordinador: e.ComoCoordinador(); break;
    case Quien::SinHojas: e.SinUsuario(); CodigoAnilladorActual = 111111; break;
    }
    // Allocated on the heap and watched through a QPointer, so the test can tell whether the click
    // destroyed the form; vivo then reads null.
    auto* v = new frm13_BorrarRegistrosAnteriores;
    QPointer<frm13_BorrarRegistrosAnteriores> vivo(v);
    // Shown so that isVisible later tells whether the click closed the window.
    v->show();
    QVERIFY(Elegir(v->findChild<QComboBox*>(QStringLiteral("cboIni")), inicio));
    QVERIFY(Elegir(v->findChild<QComboBox*>(QStringLiteral("cboFin")), fin));
    // Queues answers for the dialogs the click raises; with an empty queue the recorder takes each
    // dialog's default.
    e.grabadora.Responder(respuestas);
    v->cmdAceptar_Click();
    QCOMPARE(e.grabadora.Textos(), cuadros);
    // Title, icon and default answer are checked only when the first dialog is the confirmation
    // question.
    if (!cuadros.isEmpty() && cuadros.first() == kPregunta) {
        const plataforma::MensajeMostrado& m = e.grabadora.Mensajes().first();
        QCOMPARE(m.titulo, QStringLiteral("Borrar Hojas"));
        QCOMPARE(m.icono, Icono::Stop);
        if (respuestas.isEmpty()) QCOMPARE(m.respuesta, int(plataforma::Si));  // Sí por defecto
    }
    // Two dialogs means the question followed by the confirmation; the titles differ in case,
    // "Borrar Hojas" against "Borrar hojas".
    if (cuadros.size() == 2) {
        QCOMPARE(e.grabadora.Mensajes().at(1).titulo, QStringLiteral("Borrar hojas"));
        QCOMPARE(e.grabadora.Mensajes().at(1).icono, Icono::Informacion);
    }
    QCOMPARE(NumerosHoja(), quedan);
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO")), capturas);
    // Ninguna captura queda sin su hoja.
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera NOT IN "
                                      "(SELECT IdCabecera FROM ANICHO)")),
             qint64(0));
    // Builds "start-end" from the optional globals, leaving a side empty when it is unset, so no
    // range at all gives "-".
    const QString leidos = (HojaInicial ? QString::number(*HojaInicial) : QString()) + QLatin1Char('-') +
                           (HojaFinal ? QString::number(*HojaFinal) : QString());
    QCOMPARE(leidos, extremos);
    // True only if the form survived the click and is still visible.
    QCOMPARE(vivo && vivo->isVisible(), abierta);
    // If the form was already destroyed, data() is null and deleting a null pointer does nothing.
    delete vivo.data();
    ReiniciarEstado();
}

QTEST_MAIN(tst_frm13_BorrarRegistrosAnteriores)
#include "tst_frm13_BorrarRegistrosAnteriores.moc"
