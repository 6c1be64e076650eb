// Comprobaciones del almacén de anillas sobre una base actualizada: devoluciones y traspasos,
// movimientos repetidos y anillas en existencia.
#include "core/almacen.h"
#include "core/conexion.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/mensajes.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace plataforma;

namespace {
// Exercises the ring-stock checks against a test database that is brought up to date once per run.
// Each data row seeds the ALMACEN movements table and the ANIAHO captures table from short
// space-separated strings, calls one check, and compares three things: its boolean result, the
// message boxes it raised and, for return ranges, how many stock queries it ran. Both tables are
// emptied before every row, so no row sees another row's data. The shared constant holds the title
// that every return or transfer warning must carry. A final test hides one table at a time by
// renaming it, to confirm that each check then returns false with an SQL error box.
const QString kTituloDevolucion = QStringLiteral("Devolución - Traspaso anillas");

// "Modelo Inscripcion NumInicial NumFinal Tipo", tal como se guardan (texto).
bool GrabarMovimientos(const QStringList& movimientos) {
    // Inserts one ALMACEN row per string, numbering NumMov from 1 in list order and stamping a
    // fixed date. Cantidad is derived from the two numbers, so "A A 12000 12999 A" stores 12999 -
    // 12000 + 1 = 1000. Splitting on a single space means a double space, as in "A  1 999 T",
    // yields an empty inscription. The loop stops at the first failed insert, logs the driver
    // error and returns false, leaving earlier rows in place.
    int numMov = 0;
    for (const QString& m : movimientos) {
        const QStringList p = m.split(' ');
        QSqlQuery q(Conexion());
        if (!EjecutarSentencia(q,
                               "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, "
                               "Fecha, TipoMovimiento) VALUES (?, ?, ?, ?, ?, ?, '2024-03-01', ?)",
                               {++numMov, p[0], p[1], p[2], p[3], p[3].toInt() - p[2].toInt() + 1, p[4]})) {
            qWarning() << q.lastError().text();
            return false;
        }
    }
    return true;
}

// "Anilla" (anillamiento) o "Anilla Tipo".
bool GrabarCapturas(const QStringList& capturas) {
    // Every capture goes under header 1, numbered from 1. A missing second token makes the record
    // type "A", so "A..12345" is stored as type A and "A..12345 R" as type R for the same ring.
    int numRegistro = 0;
    for (const QString& c : capturas) {
        const QStringList p = c.split(' ');
        QSqlQuery q(Conexion());
        if (!EjecutarSentencia(q, "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, Anilla) VALUES (1, ?, ?, ?)",
                               {++numRegistro, p.value(1, QStringLiteral("A")), p[0]})) {
            qWarning() << q.lastError().text();
            return false;
        }
    }
    return true;
}

// Renombra una tabla mientras vive, para que las consultas sobre ella fallen.
class TablaAusente {
public:
    // Renames the table on construction and remembers whether that worked, so Ok() lets a test
    // insist on the rename before relying on the queries failing.
    explicit TablaAusente(const QString& tabla) : tabla_(tabla) {
        ok_ = EjecutarScript(QStringLiteral("ALTER TABLE %1 RENAME TO %1_fuera").arg(tabla_));
    }
    // Restores the name only if the rename succeeded, so a failed construction never touches the
    // table. Checks that run after the guard's scope closes depend on this restore.
    ~TablaAusente() {
        if (ok_) EjecutarScript(QStringLiteral("ALTER TABLE %1_fuera RENAME TO %1").arg(tabla_));
    }
    bool Ok() const { return ok_; }

private:
    QString tabla_;
    bool ok_ = false;
};
}  // namespace

// Qt Test runs these private slots in declaration order: initTestCase first, init before every row
// of every data-driven slot, and cleanupTestCase last.
class tst_almacen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void rangoDevolucion_data();
    void rangoDevolucion();
    void rangoSinSalida_data();
    void rangoSinSalida();
    void movimientoRepetido_data();
    void movimientoRepetido();
    void anillaEnAlmacen_data();
    void anillaEnAlmacen();
    void consultaFallidaTerminaEnFalso();

private:
    // Owns the test folder for the whole run and is released in cleanupTestCase.
    std::unique_ptr<CarpetaPrueba> carpeta_;
};

void tst_almacen::initTestCase() {
    carpeta_ = std::make_unique<CarpetaPrueba>();
    // A failed update here makes initTestCase fail, so no check runs against a stale schema.
    QVERIFY(carpeta_->Actualizar());
}

// Empties captures and stock before each row. The seeding helpers restart their numbering at 1,
// and each row must see only its own data.
void tst_almacen::init() { QVERIFY(EjecutarScript("DELETE FROM ANIAHO; DELETE FROM ALMACEN;")); }

void tst_almacen::cleanupTestCase() { carpeta_.reset(); }

// Each row gives captures, movements, the model, inscription and range to return, and the expected
// result, warning texts in order and stock-query count. The rows expect a placed ring in the range
// to be named by its lowest number, and recaptures (type R) to be ignored. The range also fails
// unless one single movement of the same model holds all of it, so 100-150 plus 151-200 does not
// cover 100-200. When both warnings apply, the placed-ring one comes first.
void tst_almacen::rangoDevolucion_data() {
    QTest::addColumn<QStringList>("capturas");
    QTest::addColumn<QStringList>("movimientos");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<int>("primero");
    QTest::addColumn<int>("ultimo");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QStringList>("avisos");
    // Most single-form series expect two queries. Z, which has no series form, expects one, and L,
    // with two forms, expects three.
    QTest::addColumn<int>("consultas");

    const QStringList recibidasA = {"A A 12000 12999 A"};
    QTest::newRow("una anilla libre") << QStringList{} << recibidasA << "A" << "A" << 12345 << 12345 << true
                                      << QStringList{} << 2;
    QTest::newRow("una anilla puesta") << QStringList{"A..12345"} << recibidasA << "A" << "A" << 12345 << 12345
                                       << false << QStringList{"La anilla A..12345 ya está puesta"} << 2;
    // Captures are stored as 12350 and then 12347. The warning names 12347, the lower number, not
    // the first one stored.
    QTest::newRow("la tercera puesta") << QStringList{"A..12350", "A..12347"} << recibidasA << "A" << "A" << 12345
                                       << 12360 << false << QStringList{"La anilla A..12347 ya está puesta"} << 2;
    QTest::newRow("la tercera puesta y rango fuera")
        << QStringList{"A..12347"} << QStringList{"A A 12000 12355 A"} << "A" << "A" << 12345 << 12360 << false
        << QStringList{"La anilla A..12347 ya está puesta", "El rango 12345-12360 no está en el almacén"} << 2;
    QTest::newRow("recaptura no cuenta") << QStringList{"A..12345 R"} << recibidasA << "A" << "A" << 12345 << 12345
                                         << true << QStringList{} << 2;
    QTest::newRow("rango fuera") << QStringList{} << QStringList{"A A 100 150 A"} << "A" << "A" << 100 << 200 << false
                                 << QStringList{"El rango 100-200 no está en el almacén"} << 2;
    QTest::newRow("rango cubierto a trozos")
        << QStringList{} << QStringList{"A A 100 150 A", "A A 151 200 A"} << "A" << "A" << 100 << 200 << false
        << QStringList{"El rango 100-200 no está en el almacén"} << 2;
    // The movement's inscription 2N and type D do not matter here; only its model L has to match.
    QTest::newRow("cubre cualquier inscripción y tipo del modelo")
        << QStringList{} << QStringList{"L 2N 1 500 D"} << "L" << "N" << 100 << 200 << true << QStringList{} << 2;
    QTest::newRow("otro modelo no cubre") << QStringList{} << QStringList{"K K 1 500 A"} << "L" << "N" << 100 << 200
                                          << false << QStringList{"El rango 100-200 no está en el almacén"} << 2;
    // Stored text "000100"-"000200" still covers 123-150, so the ends are compared as numbers.
    QTest::newRow("extremos con ceros") << QStringList{} << QStringList{"0 AB 000100 000200 A"} << "0" << "AB" << 123
                                        << 150 << true << QStringList{} << 2;
    // This row and the next would both come out wrong under text comparison, where "1000" sorts
    // before "999".
    QTest::newRow("999 menor que 1000") << QStringList{} << QStringList{"0 AB 999 1000 A"} << "0" << "AB" << 999
                                        << 999 << true << QStringList{} << 2;
    QTest::newRow("1000 no es menor que 999") << QStringList{} << QStringList{"0 AB 1000 99999 A"} << "0" << "AB"
                                              << 999 << 999 << false
                                              << QStringList{"El rango 999-999 no está en el almacén"} << 2;
    // Anillas puestas de cualquier serie, con sus ceros.
    QTest::newRow("serie N del modelo L") << QStringList{"N.000150"} << QStringList{"L N 1 999999 A"} << "L" << "N"
                                          << 100 << 200 << false
                                          << QStringList{"La anilla N.000150 ya está puesta"} << 2;
    // The capture keeps its zero-padded "0042" and still counts as number 42 inside 1-100.
    QTest::newRow("número con ceros") << QStringList{"AB..0042"} << QStringList{"0 AB 1 100 A"} << "0" << "AB" << 1
                                      << 100 << false << QStringList{"La anilla AB..0042 ya está puesta"} << 2;
    QTest::newRow("serie 10") << QStringList{".1000150"} << QStringList{"10 10 1 99999 A"} << "10" << "10" << 100
                              << 200 << false << QStringList{"La anilla .1000150 ya está puesta"} << 2;
    // Each of these captures has number 150, but they are of model L inscription 2N, model L
    // inscription L, model N and model 0. None is model L inscription N, so the return is allowed.
    QTest::newRow("otra inscripción del mismo modelo no impide")
        << QStringList{"2N.00150", "L.000150", "N..00150", "..000150"} << QStringList{"L N 1 999 A"} << "L" << "N"
        << 100 << 200 << true << QStringList{} << 2;
    // L is written in two eight-character forms. In both rows the warning names the lower number
    // whichever form holds it, and the second form adds one query.
    QTest::newRow("L en sus dos formas: la de número menor")
        << QStringList{"L.000160", "L..00150"} << QStringList{"L L 1 999 A"} << "L" << "L" << 100 << 200 << false
        << QStringList{"La anilla L..00150 ya está puesta"} << 3;
    QTest::newRow("L en sus dos formas: la de seis cifras")
        << QStringList{"L..00160", "L.000150"} << QStringList{"L L 1 999 A"} << "L" << "L" << 100 << 200 << false
        << QStringList{"La anilla L.000150 ya está puesta"} << 3;
    // "AB..00500" has nine characters, so only AB..0700 is reported even though 500 is lower.
    QTest::newRow("texto no canónico entre los extremos")
        << QStringList{"AB..00500", "AB..0700"} << QStringList{"0 AB 1 1000 A"} << "0" << "AB" << 1 << 1000 << false
        << QStringList{"La anilla AB..0700 ya está puesta"} << 2;
    // Z has no canonical series form, so its capture is never reported and a single query runs.
    QTest::newRow("serie sin código canónico") << QStringList{"Z..00005"} << QStringList{"Z Z 1 10 A"} << "Z" << "Z"
                                               << 1 << 10 << true << QStringList{} << 1;
    // Un rango enorme se contesta con una consulta por forma de la serie.
    QTest::newRow("rango enorme") << QStringList{"..999998", "..000001 R"} << QStringList{"0 0 000001 999999 A"}
                                  << "0" << "0" << 1 << 999999 << false
                                  << QStringList{"La anilla ..999998 ya está puesta"} << 2;
    // Un movimiento sin inscripción: cuenta cualquier serie del modelo.
    QTest::newRow("sin inscripción, anilla puesta") << QStringList{"A..12345"} << recibidasA << "A" << "" << 12345
                                                    << 12345 << false
                                                    << QStringList{"La anilla A..12345 ya está puesta"} << 2;
    // With no inscription, every series of model L counts, so N.000150 is the lowest in range and
    // K..00120 is ignored because it is model K. Ten queries are expected.
    QTest::newRow("sin inscripción, la menor de las series de L")
        << QStringList{"2N.00160", "N.000150", "K..00120"} << QStringList{"L N 1 999999 A"} << "L" << "" << 100 << 200
        << false << QStringList{"La anilla N.000150 ya está puesta"} << 10;
    QTest::newRow("rango enorme de L") << QStringList{"L.999999"} << QStringList{"L L 0 999999 A"} << "L" << "L" << 0
                                       << 999999 << false << QStringList{"La anilla L.999999 ya está puesta"} << 3;
}

// Seeds both tables, then reads the query counter just before the call so the difference covers
// that call alone. Every warning must carry the return title and the exclamation icon.
void tst_almacen::rangoDevolucion() {
    QFETCH(QStringList, capturas);
    QFETCH(QStringList, movimientos);
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(int, primero);
    QFETCH(int, ultimo);
    QFETCH(bool, resultado);
    QFETCH(QStringList, avisos);
    QFETCH(int, consultas);
    QVERIFY(GrabarCapturas(capturas));
    QVERIFY(GrabarMovimientos(movimientos));
    GrabadoraMensajes grabadora;
    const quint64 antes = ConsultasAlmacen();
    QCOMPARE(ComprobarRangoDevolucion(modelo, inscripcion, primero, ultimo), resultado);
    QCOMPARE(ConsultasAlmacen() - antes, quint64(consultas));
    QCOMPARE(grabadora.Textos(), avisos);
    for (const auto& m : grabadora.Mensajes()) {
        QCOMPARE(m.titulo, kTituloDevolucion);
        QCOMPARE(m.icono, Icono::Exclamacion);
    }
}

// An empty aviso means the range must be accepted; otherwise exactly that one warning is expected.
// The rows expect a return or transfer (D or T) of the same model and inscription that overlaps
// the range to be named by its lowest number inside the range, in canonical form. Repeated
// receipts (A) never count.
void tst_almacen::rangoSinSalida_data() {
    QTest::addColumn<QStringList>("movimientos");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<int>("primero");
    QTest::addColumn<int>("ultimo");
    QTest::addColumn<QString>("aviso");  // vacío: se admite
    const QStringList devuelta = {"D D 12300 12599 A", "D D 12550 12599 D"};
    const QString sale = QStringLiteral("La anilla %1 ya está devuelta o traspasada");
    QTest::newRow("lo que queda en el almacén") << devuelta << "D" << "D" << 12300 << 12549 << "";
    QTest::newRow("lo mismo que se devolvió") << devuelta << "D" << "D" << 12550 << 12599 << sale.arg("D..12550");
    QTest::newRow("solapa por arriba") << devuelta << "D" << "D" << 12520 << 12569 << sale.arg("D..12550");
    QTest::newRow("dentro de la devolución") << devuelta << "D" << "D" << 12570 << 12570 << sale.arg("D..12570");
    QTest::newRow("la última anilla") << devuelta << "D" << "D" << 12599 << 12700 << sale.arg("D..12599");
    // The transfer 12400-12410 overlaps the range from 12405 and the return overlaps it from
    // 12550, so 12405 is named.
    QTest::newRow("un traspaso y una devolución: la menor")
        << QStringList{"D D 12300 12599 A", "D D 12550 12599 D", "D D 12400 12410 T"} << "D" << "D" << 12405
        << 12599 << sale.arg("D..12405");
    QTest::newRow("recibida dos veces no sale") << QStringList{"D D 12300 12599 A", "D D 12300 12399 A"} << "D"
                                                << "D" << 12300 << 12399 << "";
    QTest::newRow("otra inscripción") << QStringList{"L N 1 999 A", "L L 1 999 T"} << "L" << "N" << 100 << 200
                                      << "";
    QTest::newRow("otro modelo") << QStringList{"L N 1 999 A", "K N 1 999 D"} << "L" << "N" << 100 << 200 << "";
    // The stored "000100" is read as 100, and the overlap 100-120 is reported as AB..0100.
    QTest::newRow("extremos con ceros") << QStringList{"0 AB 000100 000200 D"} << "0" << "AB" << 50 << 120
                                        << sale.arg("AB..0100");
    // The double space leaves the stored inscription empty, and the warning then shows the bare
    // number 5 instead of a ring code.
    QTest::newRow("sin inscripción") << QStringList{"A  1 999 T"} << "A" << "" << 5 << 10 << sale.arg("5");
}

void tst_almacen::rangoSinSalida() {
    QFETCH(QStringList, movimientos);
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(int, primero);
    QFETCH(int, ultimo);
    QFETCH(QString, aviso);
    QVERIFY(GrabarMovimientos(movimientos));
    GrabadoraMensajes grabadora;
    // The result must be true exactly when no warning was expected, and the recorded texts must
    // then be empty or that single warning.
    QCOMPARE(ComprobarRangoSinSalida(modelo, inscripcion, primero, ultimo), aviso.isEmpty());
    QCOMPARE(grabadora.Textos(), aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    for (const auto& m : grabadora.Mensajes()) {
        QCOMPARE(m.titulo, kTituloDevolucion);
        QCOMPARE(m.icono, Icono::Exclamacion);
    }
}

// The result is false when the movement already exists, meaning one stored movement with the same
// model, inscription and type contains the whole range. Partial overlap, coverage split across two
// movements, or any differing field gives true. The last row shows that case is ignored, and
// zero-padded stored ends are read as numbers.
void tst_almacen::movimientoRepetido_data() {
    QTest::addColumn<QStringList>("movimientos");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<int>("primero");
    QTest::addColumn<int>("ultimo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("resultado");
    const QStringList existente = {"0 AB 1000 1999 A"};
    QTest::newRow("dentro de uno") << existente << "0" << "AB" << 1000 << 1099 << "A" << false;
    QTest::newRow("igual") << existente << "0" << "AB" << 1000 << 1999 << "A" << false;
    QTest::newRow("una sola anilla") << existente << "0" << "AB" << 1999 << 1999 << "A" << false;
    QTest::newRow("se sale por arriba") << existente << "0" << "AB" << 1900 << 2100 << "A" << true;
    QTest::newRow("se sale por abajo") << existente << "0" << "AB" << 999 << 1500 << "A" << true;
    QTest::newRow("ninguno solo lo cubre") << QStringList{"0 AB 1000 1499 A", "0 AB 1500 1999 A"} << "0" << "AB"
                                           << 1400 << 1600 << "A" << true;
    QTest::newRow("otro tipo") << existente << "0" << "AB" << 1000 << 1099 << "D" << true;
    QTest::newRow("otra inscripción") << existente << "0" << "AC" << 1000 << 1099 << "A" << true;
    QTest::newRow("otro modelo") << existente << "L" << "AB" << 1000 << 1099 << "A" << true;
    QTest::newRow("extremos con ceros") << QStringList{"0 AB 001000 001999 A"} << "0" << "AB" << 1000 << 1099 << "A"
                                        << false;
    QTest::newRow("sin distinguir mayúsculas") << existente << "0" << "ab" << 1000 << 1099 << "a" << false;
}

void tst_almacen::movimientoRepetido() {
    QFETCH(QStringList, movimientos);
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(int, primero);
    QFETCH(int, ultimo);
    QFETCH(QString, tipo);
    QFETCH(bool, resultado);
    QVERIFY(GrabarMovimientos(movimientos));
    GrabadoraMensajes grabadora;
    QCOMPARE(ComprobarMovimientoAlmacen(modelo, inscripcion, primero, ultimo, tipo), resultado);
    // A true result must raise nothing. A false one raises exactly one stock warning with this
    // text, title and icon.
    if (resultado) {
        QVERIFY(grabadora.Mensajes().isEmpty());
    } else {
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QCOMPARE(grabadora.Mensajes()[0].texto, QStringLiteral("El movimiento que pretende hacer ya está en el almacén"));
        QCOMPARE(grabadora.Mensajes()[0].titulo, QStringLiteral("Almacén de anillas"));
        QCOMPARE(grabadora.Mensajes()[0].icono, Icono::Exclamacion);
    }
}

// Rows expect true only when a receipt (A) of the same model and inscription holds the number and
// no return (D) or transfer (T) of that pair does. With 1000-1999 received and 1500-1999 returned,
// 1499 is in stock and 1500 is not. A second receipt changes nothing.
void tst_almacen::anillaEnAlmacen_data() {
    QTest::addColumn<QStringList>("movimientos");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<int>("numero");
    QTest::addColumn<bool>("resultado");
    const QStringList devueltaEnParte = {"0 AB 1000 1999 A", "0 AB 1500 1999 D"};
    QTest::newRow("devuelta") << devueltaEnParte << "0" << "AB" << 1600 << false;
    QTest::newRow("recibida y no devuelta") << devueltaEnParte << "0" << "AB" << 1200 << true;
    QTest::newRow("primer número") << devueltaEnParte << "0" << "AB" << 1000 << true;
    QTest::newRow("última sin devolver") << devueltaEnParte << "0" << "AB" << 1499 << true;
    QTest::newRow("primera devuelta") << devueltaEnParte << "0" << "AB" << 1500 << false;
    QTest::newRow("pasado el rango") << devueltaEnParte << "0" << "AB" << 2000 << false;
    QTest::newRow("dos recepciones") << QStringList{"0 AB 1000 1999 A", "0 AB 1100 1300 A"} << "0" << "AB" << 1200
                                     << true;
    QTest::newRow("nunca recibida") << QStringList{} << "0" << "AB" << 1200 << false;
    QTest::newRow("recibida otra inscripción") << QStringList{"0 AC 1000 1999 A"} << "0" << "AB" << 1200 << false;
    QTest::newRow("traspasada") << QStringList{"0 AB 1000 1999 A", "0 AB 1100 1300 T"} << "0" << "AB" << 1200
                                << false;
    QTest::newRow("devuelta otra inscripción no cuenta") << QStringList{"0 AB 1000 1999 A", "0 AC 1000 1999 D"}
                                                         << "0" << "AB" << 1200 << true;
    QTest::newRow("extremos con ceros") << QStringList{"L N 000100 000200 A"} << "L" << "N" << 123 << true;
    QTest::newRow("999 y 1000") << QStringList{"0 AB 999 1000 A"} << "0" << "AB" << 1000 << true;
}

void tst_almacen::anillaEnAlmacen() {
    QFETCH(QStringList, movimientos);
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(int, numero);
    QFETCH(bool, resultado);
    QVERIFY(GrabarMovimientos(movimientos));
    GrabadoraMensajes grabadora;
    QCOMPARE(ComprobarAnillaEnAlmacen(modelo, inscripcion, numero), resultado);
    // No row may raise a message box, whether the ring is in stock or not.
    QVERIFY(grabadora.Mensajes().isEmpty());
}

// Hides each table in turn inside its own scope, and each guard must really rename before the
// checks run. Limpiar between calls keeps each message count to a single call.
void tst_almacen::consultaFallidaTerminaEnFalso() {
    QVERIFY(GrabarCapturas({"A..12345"}));
    QVERIFY(GrabarMovimientos({"A A 12000 12999 A"}));
    GrabadoraMensajes grabadora;
    const QString kError = QStringLiteral("¡ERROR al ejecutar SQL!");
    {
        // Sin capturas: el primer error corta antes de mirar el almacén.
        TablaAusente ausente(QStringLiteral("ANIAHO"));
        QVERIFY(ausente.Ok());
        const quint64 antes = ConsultasAlmacen();
        // With captures hidden, the return check fails after one counted query and a single SQL
        // error box.
        QVERIFY(!ComprobarRangoDevolucion("A", "A", 12000, 12999));
        QCOMPARE(ConsultasAlmacen() - antes, quint64(1));
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QCOMPARE(grabadora.Mensajes()[0].titulo, kError);
    }
    grabadora.Limpiar();
    {
        TablaAusente ausente(QStringLiteral("ALMACEN"));
        QVERIFY(ausente.Ok());
        // El aviso de la anilla puesta sale; luego el error y nada más.
        QVERIFY(!ComprobarRangoDevolucion("A", "A", 12345, 12345));
        QCOMPARE(grabadora.Mensajes().size(), 2);
        QCOMPARE(grabadora.Mensajes()[0].texto, QStringLiteral("La anilla A..12345 ya está puesta"));
        QCOMPARE(grabadora.Mensajes()[1].titulo, kError);
        grabadora.Limpiar();
        // No ring is placed in 12000-12001, so the SQL error is the only box.
        QVERIFY(!ComprobarRangoDevolucion("A", "A", 12000, 12001));
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QCOMPARE(grabadora.Mensajes()[0].titulo, kError);
        grabadora.Limpiar();
        QVERIFY(!ComprobarMovimientoAlmacen("A", "A", 1, 2, "A"));
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QCOMPARE(grabadora.Mensajes()[0].titulo, kError);
        grabadora.Limpiar();
        QVERIFY(!ComprobarRangoSinSalida("A", "A", 1, 2));
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QCOMPARE(grabadora.Mensajes()[0].titulo, kError);
        grabadora.Limpiar();
        const quint64 antes = ConsultasAlmacen();
        QVERIFY(!ComprobarAnillaEnAlmacen("A", "A", 12345));
        // The in-stock check stops after its single query.
        QCOMPARE(ConsultasAlmacen() - antes, quint64(1));
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QCOMPARE(grabadora.Mensajes()[0].titulo, kError);
    }
    // Con la tabla de vuelta, la anilla está.
    grabadora.Limpiar();
    // Runs after the guard's destructor restored ALMACEN, so the seeded receipt 12000-12999 again
    // holds 12345.
    QVERIFY(ComprobarAnillaEnAlmacen("A", "A", 12345));
    QVERIFY(grabadora.Mensajes().isEmpty());
}

// Creates the application object Qt Test needs and runs every slot.
QTEST_MAIN(tst_almacen)
#include "tst_almacen.moc"
