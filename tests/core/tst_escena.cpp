// La escena común de las pruebas de ventanas: lo que promete su cabecera está en la base.
#include "core/conexion.h"
#include "core/estado.h"
#include "fixtures/escena.h"

#include <QtTest>

// Each test function builds its own EscenaPrueba, so every data row starts from a freshly built
// scene rather than one left behind by an earlier row.
class tst_escena : public QObject {
    Q_OBJECT
private slots:
    void datos_data();
    void datos();
    void usuarios();
};

// Each row pairs a query that yields one integer with the value the scene must produce. The NOT IN
// rows check that no capture lacks its sheet and no sheet lacks its locality. The "IdCabecera =
// IdCab" row checks that every sheet's key matches its IdCab.
void tst_escena::datos_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("esperado");
    QTest::newRow("tres usuarios del grupo") << "SELECT count(*) FROM ANIMAT WHERE CodigoGrupo = 900100" << qint64(3);
    QTest::newRow("un coordinador") << "SELECT CodigoAnillador FROM ANIMAT WHERE CoordinadorGrupo = 1" << qint64(345678);
    QTest::newRow("hojas del anillador 1") << "SELECT count(*) FROM ANICHO WHERE CodAnillador = 123456" << qint64(2);
    QTest::newRow("hoja del grupo") << "SELECT NumHoja FROM ANICHO WHERE CodAnillador = 900100" << qint64(900100000001);
    // The smallest sheet key must equal EscenaPrueba::kHoja1, so the scene's sheets are stored
    // with 64-bit keys.
    QTest::newRow("ids de 64 bits") << "SELECT min(IdCabecera) FROM ANICHO" << qint64(EscenaPrueba::kHoja1);
    QTest::newRow("IdCabecera = IdCab") << "SELECT count(*) FROM ANICHO WHERE IdCabecera <> IdCab" << qint64(0);
    QTest::newRow("siete capturas") << "SELECT count(*) FROM ANIAHO" << qint64(7);
    QTest::newRow("toda captura con su hoja")
        << "SELECT count(*) FROM ANIAHO WHERE IdCabecera NOT IN (SELECT IdCabecera FROM ANICHO)" << qint64(0);
    QTest::newRow("toda hoja con su localidad")
        << "SELECT count(*) FROM ANICHO WHERE CodLocalidad NOT IN (SELECT CodigoLocalidad FROM ANILOC)" << qint64(0);
    QTest::newRow("sin duplicados: se puede exportar") << "SELECT count(*) FROM Datos_Duplicados" << qint64(0);
    QTest::newRow("anilla canónica") << "SELECT count(*) FROM ANIAHO WHERE length(Anilla) <> 8" << qint64(0);
    QTest::newRow("una recuperación") << "SELECT count(*) FROM ANIAHO WHERE TipoRegistro = 'R'" << qint64(1);
    QTest::newRow("anillas recibidas") << "SELECT Cantidad FROM ALMACEN WHERE TipoMovimiento = 'A'" << qint64(300);
}

// Before the query is counted, the scene must report itself ready and must have shown no message
// while it was being built.
void tst_escena::datos() {
    QFETCH(QString, sql);
    QFETCH(qint64, esperado);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    QCOMPARE(escena.grabadora.Mensajes().size(), 0);
    QCOMPARE(EscenaPrueba::Contar(sql), esperado);
}

// The session globals start at zero. They then take the second ringer's data and, after
// ComoCoordinador, the coordinator's group and entity. SinUsuario returns the current ringer code
// to zero.
void tst_escena::usuarios() {
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    // No user is selected until a switch method is called, even though the scene is already built.
    QCOMPARE(CodigoAnilladorActual, qint64(0));
    escena.ComoAnillador2();
    QCOMPARE(CodigoAnilladorActual, EscenaPrueba::kAnillador2);
    QCOMPARE(DatosAnillador[0], QStringLiteral("234567"));
    QVERIFY(!EsCoordinador);
    escena.ComoCoordinador();
    QVERIFY(EsCoordinador);
    QCOMPARE(CoordinadorGrupoActual, 1);
    QCOMPARE(DatosGrupo[0], QStringLiteral("900100"));
    QCOMPARE(DatosEntidad[0], QStringLiteral("012345"));
    // Los nombres son los de la base: la matrícula los encontraría igual.
    QCOMPARE(EscenaPrueba::Contar("SELECT count(*) FROM ANIMAT WHERE CodigoAnillador = ? AND NombreAnillador = ?",
                                  {CodigoAnilladorActual, DatosAnillador[1]}),
             qint64(1));
    // SinUsuario has to undo ComoCoordinador as well, so later code sees no current ringer.
    escena.SinUsuario();
    QCOMPARE(CodigoAnilladorActual, qint64(0));
}

QTEST_MAIN(tst_escena)
#include "tst_escena.moc"
