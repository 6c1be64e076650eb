// Reglas del almacén sin ventana: cantidad de un rango, número de la serie del filtro,
// numeración de movimientos, prefijos de inscripción, totales de anillas puestas y remanentes
// y validación de tipos de anilla.
#include "core/conexion.h"
#include "fixtures/carpeta_prueba.h"
#include "stock/almacen_anillas.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Total de TIPOANILLAS de un par; -999999 si no está.
qint64 TotalDe(const QString& modelo, const QString& inscripcion) {
    // -999999 cannot be confused with a real total, even a negative remainder such as -2, so it
    // signals both a missing pair and a failed query.
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, QStringLiteral("SELECT Total FROM TIPOANILLAS WHERE Modelo = ? AND Inscripcion = ?"),
                           {modelo, inscripcion}) ||
        !q.next())
        return -999999;
    return q.value(0).toLongLong();
}

}  // namespace

// All cases share one database built once in initTestCase; cases that change it either work inside
// a transaction that is undone or restore it before their checks.
class tst_almacen_anillas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void cantidadRango_data();
    void cantidadRango();
    void numeroSerie_data();
    void numeroSerie();
    void prefijoInscripcion_data();
    void prefijoInscripcion();
    void numeracionMovimientos();
    void totales_data();
    void totales();
    void totalesUnRecorridoSinConsultaPorInscripcion();
    void errorDeBaseNoEscribeTotales();
    void tiposAnilla_data();
    void tiposAnilla();

private:
    std::unique_ptr<CarpetaPrueba> carpeta_;
};

void tst_almacen_anillas::initTestCase() {
    carpeta_ = std::make_unique<CarpetaPrueba>();
    // The schema must be brought up to date before the inserts that follow can succeed.
    QVERIFY(carpeta_->Actualizar());
    // Hojas de 2009, 2010 (también el último día) y 2011 (el primer día); anillamientos y una recuperación.
    QVERIFY(EjecutarScript(QStringLiteral(
        "INSERT INTO ANICHO (IdCabecera, NumHoja, FechaCaptura) VALUES (1, 1, '2009-06-01'), (2, 2, '2010-03-01'), "
        "(3, 3, '2010-12-31'), (4, 4, '2011-01-01');"
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, Anilla) VALUES "
        "(1, 1, 'A', '2A000001'), (2, 1, 'A', '2A000002'), (3, 1, 'A', '2A000003'), (4, 1, 'A', '2A000004'), "
        "(2, 2, 'R', '2A000009'), "
        "(2, 3, 'A', 'b..12345'), (3, 2, 'A', 'B..12346'), "
        "(2, 4, 'A', '..123456'), (2, 5, 'A', 'AB..1234'), (2, 6, 'A', '.1012345'), "
        "(2, 7, 'A', 'L.123456'), (2, 8, 'A', '1L.12345');"
        // Inscripciones con los comodines de LIKE: solo cuentan los códigos que empiezan por ellas.
        "INSERT INTO TIPOANILLAS (Modelo, Inscripcion, Total) VALUES ('0', 'A_', 7), ('0', '%', 7), ('A', '2A', 7);"
        "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, TipoMovimiento) "
        "VALUES (1, '2', '2A', '1', '100', 100, '2010-05-01', 'A'), (2, '2', '2A', '1', '10', 10, '2010-06-01', 'D'), "
        "(3, '2', '2A', '11', '15', 5, '2010-12-31', 'T'), (4, '2', '2A', '101', '1100', 1000, '2011-01-01', 'A'), "
        "(5, 'L', '1L', '1', '50', 50, '2009-01-01', 'A'), (6, 'L', '1l', '51', '60', 10, '2009-01-02', 'a')")));
}

void tst_almacen_anillas::cleanupTestCase() {
    carpeta_.reset();
}

void tst_almacen_anillas::cantidadRango_data() {
    QTest::addColumn<qint64>("inicial");
    QTest::addColumn<qint64>("final");
    QTest::addColumn<qint64>("cantidad");  // -1: rechazado
    // The count includes both ends: 199 − 100 + 1 = 100. A reversed range gives no value, shown
    // here as -1.
    QTest::newRow("100-199") << qint64(100) << qint64(199) << qint64(100);
    QTest::newRow("mismo número") << qint64(100) << qint64(100) << qint64(1);
    QTest::newRow("final menor") << qint64(100) << qint64(50) << qint64(-1);
    // From 0 to 999999 there are 1000000 rings, so zero is a valid start number.
    QTest::newRow("desde cero") << qint64(0) << qint64(999999) << qint64(1000000);
}

void tst_almacen_anillas::cantidadRango() {
    QFETCH(qint64, inicial);
    QFETCH(qint64, final);
    QFETCH(qint64, cantidad);
    const auto c = CantidadRango(inicial, final);
    QCOMPARE(c.value_or(-1), cantidad);
}

void tst_almacen_anillas::numeroSerie_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("numero");
    QTest::newRow("cifras") << "150" << 150.0;
    // Blanks are skipped anywhere: " 1 50 " reads as 150.
    QTest::newRow("blancos dentro") << " 1 50 " << 150.0;
    QTest::newRow("ceros delante") << "000150" << 150.0;
    // A leading letter stops reading at once and gives 0; a letter after the digits ends the
    // number, so "150B7" gives 150.
    QTest::newRow("letra delante") << "A150" << 0.0;
    QTest::newRow("letra detrás") << "150B7" << 150.0;
    QTest::newRow("signo") << "-5" << -5.0;
    // The sign and the decimal point are read: "12.5x" gives 12.5.
    QTest::newRow("decimales") << "12.5x" << 12.5;
    QTest::newRow("vacío") << "" << 0.0;
}

void tst_almacen_anillas::numeroSerie() {
    QFETCH(QString, texto);
    QFETCH(double, numero);
    QCOMPARE(NumeroSerie(texto), numero);
}

void tst_almacen_anillas::prefijoInscripcion_data() {
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<QString>("prefijo");
    // The results are the code beginnings matched in ANIAHO: numeric inscriptions "10", "2" and
    // "9" get a leading '.', and "2A", "1V" and "3M" stay as they are.
    QTest::newRow("10") << "10" << ".10";
    QTest::newRow("2") << "2" << ".2";
    QTest::newRow("9") << "9" << ".9";
    QTest::newRow("2A") << "2A" << "2A";
    QTest::newRow("1V") << "1V" << "1V";
    QTest::newRow("3M") << "3M" << "3M";
    // "0", "J", "1", the empty inscription and the two letters "AB" are filled out with "..",
    // while "B", "1L", "3N" and lowercase "b" get a single '.'.
    QTest::newRow("0") << "0" << "..";
    QTest::newRow("B") << "B" << "B.";
    QTest::newRow("1L") << "1L" << "1L.";
    QTest::newRow("3N") << "3N" << "3N.";
    QTest::newRow("minúscula") << "b" << "b.";
    QTest::newRow("dos letras del modelo 0") << "AB" << "AB..";
    QTest::newRow("J no está en las listas") << "J" << "J..";
    QTest::newRow("1 no está en las listas") << "1" << "1..";
    QTest::newRow("vacía") << "" << "..";
}

void tst_almacen_anillas::prefijoInscripcion() {
    QFETCH(QString, inscripcion);
    QFETCH(QString, prefijo);
    QCOMPARE(PrefijoInscripcion(inscripcion), prefijo);
}

void tst_almacen_anillas::numeracionMovimientos() {
    // Dentro de una transacción que se deshace: el resto de casos usa el almacén de la escena.
    Transaccion deshacer(Conexion());
    QVERIFY(deshacer.Iniciada());
    QVERIFY(EjecutarScript("DELETE FROM ALMACEN"));
    // With no movements the first number is 1.
    QCOMPARE(SiguienteNumMov(Conexion()).value_or(-1), 1);
    // numMov starts at 0; InsertarMovimiento assigns the number and writes it back into m.
    MovimientoAlmacen m{0, "A", QString(), "000100", "000199", 100, QDate(2024, 2, 29), "A"};
    QVERIFY(InsertarMovimiento(Conexion(), m));
    QCOMPARE(m.numMov, 1);
    // Los huecos no se reutilizan: el siguiente es el mayor más uno.
    QVERIFY(EjecutarScript("UPDATE ALMACEN SET NumMov = 41"));
    QVERIFY(InsertarMovimiento(Conexion(), m));
    QCOMPARE(m.numMov, 42);
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, "SELECT NumMov, Inscripcion IS NULL, Inscripcion, NumInicial, Fecha, Cantidad "
                                 "FROM ALMACEN ORDER BY NumMov"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), 41);
    // An empty inscription is stored as an empty text, not as NULL. The start number keeps its
    // leading zeros, and the date, a leap day, is stored as yyyy-MM-dd.
    QCOMPARE(q.value(1).toInt(), 0);  // vacía, no Null
    QCOMPARE(q.value(2).toString(), QString());
    QCOMPARE(q.value(3).toString(), QStringLiteral("000100"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("2024-02-29"));
    QCOMPARE(q.value(5).toLongLong(), 100);
}

void tst_almacen_anillas::totales_data() {
    QTest::addColumn<int>("clase");  // 0 puestas, 1 remanente
    QTest::addColumn<QString>("anio");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<qint64>("total");
    // Puestas: anillamientos (no recuperaciones) cuyo código empieza por el prefijo.
    QTest::newRow("puestas 2A todos") << 0 << "TODOS" << "2" << "2A" << qint64(4);
    QTest::newRow("puestas 2A sin año") << 0 << "" << "2" << "2A" << qint64(4);
    // 2010 counts the 03-01 and the 12-31 code; the recovery '2A000009' of the same year is left
    // out.
    QTest::newRow("puestas 2A 2010") << 0 << "2010" << "2" << "2A" << qint64(2);
    QTest::newRow("puestas 2A 2009") << 0 << "2009" << "2" << "2A" << qint64(1);
    QTest::newRow("puestas 2A 2011, el 1 de enero") << 0 << "2011" << "2" << "2A" << qint64(1);
    // Puestas depend only on the inscription: model A with inscription 2A gets the same 2 as model
    // 2.
    QTest::newRow("otro modelo, misma inscripción") << 0 << "2010" << "A" << "2A" << qint64(2);
    // 'b..12345' and 'B..12346' both begin with "B." when case is ignored, so both 2010 codes
    // count.
    QTest::newRow("puestas B sin distinguir mayúsculas") << 0 << "2010" << "B" << "B" << qint64(2);
    QTest::newRow("puestas 0") << 0 << "TODOS" << "0" << "0" << qint64(1);
    QTest::newRow("puestas AB") << 0 << "TODOS" << "0" << "AB" << qint64(1);
    QTest::newRow("puestas 10") << 0 << "TODOS" << "10" << "10" << qint64(1);
    // The prefix "L." matches 'L.123456' but not '1L.12345'.
    QTest::newRow("puestas L no cuenta 1L") << 0 << "TODOS" << "L" << "L" << qint64(1);
    // Underscore and percent are compared as plain characters, so no code begins with these
    // inscriptions.
    QTest::newRow("guion bajo literal") << 0 << "TODOS" << "0" << "A_" << qint64(0);
    QTest::newRow("tanto por ciento literal") << 0 << "TODOS" << "0" << "%" << qint64(0);
    QTest::newRow("puestas sin anillas") << 0 << "TODOS" << "K" << "K" << qint64(0);
    // Remanente: recibidas − puestas − devueltas − traspasadas hasta el 31 de diciembre.
    QTest::newRow("remanente 2A 2010") << 1 << "2010" << "2" << "2A" << qint64(100 - 3 - 10 - 5);
    // Up to 2009 nothing has been received and one ring is put on: 0 − 1 = -1.
    QTest::newRow("remanente 2A 2009") << 1 << "2009" << "2" << "2A" << qint64(-1);
    QTest::newRow("remanente 2A sin año") << 1 << "" << "2" << "2A" << qint64(1100 - 4 - 10 - 5);
    // Movements are stored under model '2', yet model A gets the same 82, so the remainder is
    // computed by inscription.
    QTest::newRow("remanente 2A, otro modelo") << 1 << "2010" << "A" << "2A" << qint64(82);
    // B has no movements and two rings put on, giving -2; a negative remainder is stored as it is.
    QTest::newRow("remanente negativo") << 1 << "TODOS" << "B" << "B" << qint64(-2);
    QTest::newRow("remanente cero") << 1 << "TODOS" << "K" << "K" << qint64(0);
    QTest::newRow("puestas 1L") << 0 << "TODOS" << "L" << "1L" << qint64(1);
    // Movement 6 has inscription '1l' and type 'a', yet both count: 50 + 10 received up to 2009,
    // and the one 1L code is from 2010, giving 60.
    QTest::newRow("remanente sin distinguir mayúsculas") << 1 << "2009" << "L" << "1L" << qint64(50 + 10);
}

void tst_almacen_anillas::totales() {
    QFETCH(int, clase);
    QFETCH(QString, anio);
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(qint64, total);
    // The inscription list is prepared once and passed to CalcularTotales, which writes each
    // pair's total into TIPOANILLAS.
    const auto inscripciones = PrepararInscripciones(Conexion());
    QVERIFY(inscripciones);
    QVERIFY(CalcularTotales(Conexion(), *inscripciones, AnioElegido(anio),
                            clase == 0 ? ClaseTotal::Puestas : ClaseTotal::Retenidas));
    QCOMPARE(TotalDe(modelo, inscripcion), total);
}

void tst_almacen_anillas::totalesUnRecorridoSinConsultaPorInscripcion() {
    // Cada fila de TIPOANILLAS recibe el total de su inscripción en una sola pasada.
    const auto inscripciones = PrepararInscripciones(Conexion());
    QVERIFY(inscripciones);
    QVERIFY(inscripciones->size() > 50);
    // Every total is first set to a marker; afterwards none may still hold it or be NULL, so every
    // row, even one with no rings, gets a new total.
    QVERIFY(EjecutarScript("UPDATE TIPOANILLAS SET Total = 12345"));
    QVERIFY(CalcularTotales(Conexion(), *inscripciones, std::nullopt, ClaseTotal::Puestas));
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, "SELECT count(*) FROM TIPOANILLAS WHERE Total = 12345 OR Total IS NULL"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void tst_almacen_anillas::errorDeBaseNoEscribeTotales() {
    const auto inscripciones = PrepararInscripciones(Conexion());
    QVERIFY(inscripciones);
    // Renaming ALMACEN away makes the remainder calculation fail after the totals are set to 7.
    QVERIFY(EjecutarScript("UPDATE TIPOANILLAS SET Total = 7; ALTER TABLE ALMACEN RENAME TO ALMACEN_fuera"));
    QSqlError error;
    const bool ok = CalcularTotales(Conexion(), *inscripciones, 2010, ClaseTotal::Retenidas, &error);
    // The table is renamed back before any check, so a failed check cannot leave the shared
    // database without ALMACEN.
    QVERIFY(EjecutarScript("ALTER TABLE ALMACEN_fuera RENAME TO ALMACEN"));
    QVERIFY(!ok);
    QVERIFY(error.isValid());
    // On a database error the call returns false with the error filled in, and no total is
    // written: the pair still holds 7.
    QCOMPARE(TotalDe("2", "2A"), 7);
}

void tst_almacen_anillas::tiposAnilla_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<bool>("valido");
    // Both model and inscription must be non-empty, and one or two characters long are accepted;
    // three characters are rejected for either.
    QTest::newRow("par corriente") << "0" << "ZZ" << true;
    QTest::newRow("una letra") << "K" << "K" << true;
    QTest::newRow("sin modelo") << "" << "AA" << false;
    QTest::newRow("sin inscripción") << "0" << "" << false;
    QTest::newRow("inscripción de tres") << "0" << "ABC" << false;
    QTest::newRow("modelo de tres") << "ABC" << "A" << false;
}

void tst_almacen_anillas::tiposAnilla() {
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(bool, valido);
    QCOMPARE(TipoAnillaValido(modelo, inscripcion), valido);
}

// Runs the cases without creating a widget application, since none of them opens a window.
QTEST_GUILESS_MAIN(tst_almacen_anillas)
#include "tst_almacen_anillas.moc"
