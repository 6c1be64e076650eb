// Numeración de las hojas de campo.
#include "core/conexion.h"
#include "core/hojas.h"
#include "fixtures/carpeta_prueba.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

class tst_hojas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formato_data();
    void formato();
    void siguiente_data();
    void siguiente();
    void errorDeLaBase();
    void semilla_data();
    void semilla();
    void claveSaltaLasGuardadas_data();
    void claveSaltaLasGuardadas();

private:
    // init recreates this folder before every test function and data row, and cleanup releases it,
    // so each row opens its own database connection.
    std::unique_ptr<CarpetaPrueba> carpeta_;
};

void tst_hojas::init() {
    carpeta_ = std::make_unique<CarpetaPrueba>();
    QVERIFY(carpeta_->AbrirConexion());
}

void tst_hojas::cleanup() { carpeta_.reset(); }

// FormatoNumHoja appends the counter to the prefix, zero-padded to six digits. So "123456" with 1
// gives "123456000001", and "7" with 42 gives "7000042". A counter of 0 or above 999999 yields an
// empty string.
void tst_hojas::formato_data() {
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<qint64>("contador");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("primera") << "123456" << qint64(1) << "123456000001";
    QTest::newRow("última") << "123456" << qint64(999999) << "123456999999";
    QTest::newRow("pasada") << "123456" << qint64(1000000) << "";
    QTest::newRow("cero") << "123456" << qint64(0) << "";
    QTest::newRow("prefijo corto") << "7" << qint64(42) << "7000042";
}

void tst_hojas::formato() {
    QFETCH(QString, prefijo);
    QFETCH(qint64, contador);
    QFETCH(QString, esperado);
    QCOMPARE(FormatoNumHoja(prefijo, contador), esperado);
}

// The expected number is one past the largest six-digit counter in the prefix's block. Sheets from
// any ringer count if their NumHoja lies in that block, while -1, NULL and numbers from other
// blocks are ignored. In "tras la 41", sheets 41 and 7 give 42.
void tst_hojas::siguiente_data() {
    QTest::addColumn<QString>("hojas");  // pares CodAnillador:NumHoja separados por comas
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("cuadros");
    QTest::newRow("sin hojas") << "" << qint64(123456) << "123456" << "123456000001" << 0;
    QTest::newRow("tras la 41") << "123456:123456000041,123456:123456000007" << qint64(123456) << "123456"
                                << "123456000042" << 0;
    QTest::newRow("-1 no cuenta") << "123456:-1" << qint64(123456) << "123456" << "123456000001" << 0;
    QTest::newRow("nulo no cuenta") << "123456:NULL" << qint64(123456) << "123456" << "123456000001" << 0;
    QTest::newRow("hojas de otro código no cuentan")
        << "654321:654321000900,123456:123456000003" << qint64(123456) << "123456" << "123456000004" << 0;
    // Una hoja del código numerada en el bloque de otro (su grupo) no mueve el contador propio.
    QTest::newRow("número de otro bloque no cuenta")
        << "123456:999001000017,123456:123456000002" << qint64(123456) << "123456" << "123456000003" << 0;
    // Una hoja de grupo guardada con el código de un miembro sigue ocupando su número en el bloque.
    QTest::newRow("número del bloque guardado con otro código")
        << "234567:123456000005,123456:123456000002" << qint64(123456) << "123456" << "123456000006" << 0;
    // A full block gives an empty string and exactly one message box. The prefix rows that are
    // empty, contain letters or are too long also give an empty string, but with no message.
    QTest::newRow("bloque lleno: aviso y sin número")
        << "123456:123456999999" << qint64(123456) << "123456" << "" << 1;
    QTest::newRow("casi lleno") << "123456:123456999998" << qint64(123456) << "123456" << "123456999999" << 0;
    // The prefix "0123" still finds the sheet stored as the integer 123000005 under code 123, so
    // the next number keeps the leading zero: "0123000006".
    QTest::newRow("prefijo con cero delante") << "123:123000005" << qint64(123) << "0123" << "0123000006" << 0;
    QTest::newRow("prefijo vacío") << "" << qint64(0) << "" << "" << 0;
    QTest::newRow("prefijo con letras") << "" << qint64(12) << "12A" << "" << 0;
    QTest::newRow("prefijo demasiado largo") << "" << qint64(1) << "1234567890123" << "" << 0;
}

void tst_hojas::siguiente() {
    QFETCH(QString, hojas);
    QFETCH(qint64, codigo);
    QFETCH(QString, prefijo);
    QFETCH(QString, esperado);
    QFETCH(int, cuadros);
    // Each "code:number" pair becomes one ANICHO row. The literal NULL is bound as an invalid
    // QVariant, which stores a null NumHoja.
    for (const QString& par : hojas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList p = par.split(QLatin1Char(':'));
        QSqlQuery q(Conexion());
        QVERIFY(EjecutarSentencia(q, "INSERT INTO ANICHO (CodAnillador, NumHoja) VALUES (?, ?)",
                                  {p[0].toLongLong(), p[1] == "NULL" ? QVariant() : QVariant(p[1].toLongLong())}));
    }
    // The recorder is created after the inserts, so it counts only the messages shown by
    // ObtenerSiguienteNumHoja.
    plataforma::GrabadoraMensajes grabadora;
    QCOMPARE(ObtenerSiguienteNumHoja(codigo, prefijo), esperado);
    QCOMPARE(grabadora.Mensajes().size(), cuadros);
}

void tst_hojas::errorDeLaBase() {
    // Once the sheet table is gone, the lookup query fails. The function must then return an empty
    // string and show exactly one message.
    QVERIFY(EjecutarScript("DROP TABLE ANIAHO; DROP TABLE ANICHO"));
    plataforma::GrabadoraMensajes grabadora;
    QCOMPARE(ObtenerSiguienteNumHoja(123456, "123456"), QString());
    QCOMPARE(grabadora.Mensajes().size(), 1);
}

namespace {

// Reads SQLite's AUTOINCREMENT counter for ANICHO from sqlite_sequence. ifnull gives 0 when the
// table has never issued a key, and -1 means the query itself failed.
qint64 contadorHojas() {
    QSqlQuery q(Conexion());
    return q.exec("SELECT ifnull((SELECT seq FROM sqlite_sequence WHERE name = 'ANICHO'), 0)") && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

}  // namespace

// Each row runs a script before seeding and states whether the counter should move to a new base.
void tst_hojas::semilla_data() {
    QTest::addColumn<QString>("antes");  // script previo
    QTest::addColumn<bool>("sembrada");  // el contador cambia a una base propia
    QTest::newRow("base sin hojas") << QString() << true;
    // Rows created and then deleted still leave a small counter in sqlite_sequence, and seeding
    // must still replace it.
    QTest::newRow("hojas creadas y borradas") << "INSERT INTO ANICHO (IdCabecera, IdCab) VALUES (12, 12); "
                                                 "DELETE FROM ANICHO"
                                              << true;
    QTest::newRow("con hojas") << "INSERT INTO ANICHO (IdCabecera, IdCab) VALUES (7, 7)" << true;
    QTest::newRow("con hojas propias y recibidas")
        << "INSERT INTO ANICHO (IdCabecera, IdCab) VALUES (7, 7), (30064771073, 8), (3, 9)" << true;
    // Here the counter already holds a large key left by a deleted row, and seeding must leave it
    // unchanged.
    QTest::newRow("ya sembrada") << "INSERT INTO ANICHO (IdCabecera, IdCab) VALUES (12884901889, 12884901889); "
                                    "DELETE FROM ANICHO"
                                 << false;
}

namespace {

// Joins every stored IdCabecera, in IdCab order, into one space-separated string. This lets the
// test compare all keys before and after seeding in one step.
QString clavesGuardadas() {
    QSqlQuery q(Conexion());
    QStringList r;
    q.exec("SELECT IdCabecera FROM ANICHO ORDER BY IdCab");
    while (q.next()) r << q.value(0).toString();
    return r.join(QLatin1Char(' '));
}

}  // namespace

// La primera vez, con hojas o sin ellas, el contador salta a una base al azar de 31 bits por 2^32;
// las hojas nuevas toman claves por encima, de 64 bits, y las guardadas no cambian. Otra vez no cambia.
void tst_hojas::semilla() {
    QFETCH(QString, antes);
    QFETCH(bool, sembrada);
    if (!antes.isEmpty()) QVERIFY(EjecutarScript(antes));
    // The counter and the keys are captured before seeding, to show that seeding moves only the
    // counter and never rewrites stored keys.
    const qint64 previo = contadorHojas();
    const QString claves = clavesGuardadas();
    QVERIFY(SembrarContadorHojas(Conexion()));
    const qint64 contador = contadorHojas();
    QCOMPARE(clavesGuardadas(), claves);
    if (!sembrada) {
        QCOMPARE(contador, previo);
        return;
    }
    // A seeded counter is an exact multiple of kTramoInstalacion, with a quotient from 1 up to
    // 2^31 − 1.
    QCOMPARE(contador % kTramoInstalacion, 0);
    QVERIFY(contador / kTramoInstalacion >= 1);
    QVERIFY(contador / kTramoInstalacion < (qint64(1) << 31));
    // A second call right after seeding must keep the counter where the first call put it.
    QVERIFY(SembrarContadorHojas(Conexion()));
    QCOMPARE(contadorHojas(), contador);
    // Una hoja nueva, con la clave provisional y luego la del contador.
    QVERIFY(EjecutarScript("INSERT INTO ANICHO (IdCabecera, NumHoja) VALUES (-1, 123456000001); "
                           "UPDATE ANICHO SET IdCabecera = IdCab WHERE IdCabecera = -1"));
    // The provisional key -1 is replaced by the row's IdCab, which the seeded counter assigns. So
    // the new sheet's key must be the base plus one.
    QSqlQuery q(Conexion());
    QVERIFY(q.exec("SELECT IdCabecera FROM ANICHO WHERE NumHoja = 123456000001") && q.next());
    QCOMPARE(q.value(0).toLongLong(), contador + 1);
    // Once a sheet sits above the base, seeding again leaves the counter at contador + 1 instead
    // of drawing a new base.
    QVERIFY(SembrarContadorHojas(Conexion()));
    QCOMPARE(contadorHojas(), contador + 1);
}

// Offsets are relative to the seeded counter. The new sheet takes the first free offset after the
// run of occupied keys that starts at 1. So 1, 2, 4 gives 3, and a lone key at 2 does not move it
// from 1.
void tst_hojas::claveSaltaLasGuardadas_data() {
    QTest::addColumn<QList<qint64>>("ocupadas");  // claves recibidas, por encima del contador
    QTest::addColumn<qint64>("esperada");         // la de la hoja nueva, por encima del contador
    QTest::newRow("ninguna ocupada") << QList<qint64>{} << qint64(1);
    QTest::newRow("la siguiente ocupada") << QList<qint64>{1} << qint64(2);
    QTest::newRow("un tramo seguido") << QList<qint64>{1, 2, 3} << qint64(4);
    QTest::newRow("ocupada más allá") << QList<qint64>{2} << qint64(1);
    QTest::newRow("tramo con hueco") << QList<qint64>{1, 2, 4} << qint64(3);
}

// Una hoja hecha aquí nunca toma la clave de una guardada (recibida de otra instalación con una
// base cercana): el contador salta el tramo ocupado que empieza en la clave que daría.
void tst_hojas::claveSaltaLasGuardadas() {
    QFETCH(QList<qint64>, ocupadas);
    QFETCH(qint64, esperada);
    QVERIFY(SembrarContadorHojas(Conexion()));
    const qint64 contador = contadorHojas();
    // Received rows get small IdCab values 1, 2, 3…, while their IdCabecera sits at counter plus
    // offset.
    qint64 idCab = 0;
    for (qint64 o : ocupadas)
        QVERIFY(EjecutarScript(QStringLiteral("INSERT INTO ANICHO (IdCabecera, IdCab) VALUES (%1, %2)")
                                   .arg(contador + o)
                                   .arg(++idCab)));
    // SaltarClavesGuardadas runs after the received keys are stored and before the new sheet is
    // inserted, so the counter has already passed the occupied run.
    QVERIFY(SaltarClavesGuardadas(Conexion()));
    // The UPDATE targets the row just inserted through last_insert_rowid(), so the received rows
    // keep their keys.
    QVERIFY(EjecutarScript("INSERT INTO ANICHO (IdCabecera, NumHoja) VALUES (-1, 123456000001); "
                           "UPDATE ANICHO SET IdCabecera = IdCab WHERE IdCab = last_insert_rowid()"));
    QSqlQuery q(Conexion());
    // The subquery counts the rows sharing the new sheet's key. A count of 1 shows that no
    // received sheet has the same IdCabecera.
    QVERIFY(q.exec("SELECT IdCabecera, (SELECT count(*) FROM ANICHO a WHERE a.IdCabecera = b.IdCabecera) FROM ANICHO b "
                   "WHERE NumHoja = 123456000001") &&
            q.next());
    QCOMPARE(q.value(0).toLongLong() - contador, esperada);
    QCOMPARE(q.value(1).toLongLong(), 1);
}

QTEST_MAIN(tst_hojas)
#include "tst_hojas.moc"
