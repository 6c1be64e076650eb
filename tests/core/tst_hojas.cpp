// Numeración de las hojas de campo.
#include "core/conexion.h"
#include "core/hojas.h"
#include "fixtures/carpeta_prueba.h"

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

private:
    std::unique_ptr<CarpetaPrueba> carpeta_;
};

void tst_hojas::init() {
    carpeta_ = std::make_unique<CarpetaPrueba>();
    QVERIFY(carpeta_->AbrirConexion());
}

void tst_hojas::cleanup() { carpeta_.reset(); }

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
    QTest::newRow("bloque lleno: aviso y sin número")
        << "123456:123456999999" << qint64(123456) << "123456" << "" << 1;
    QTest::newRow("casi lleno") << "123456:123456999998" << qint64(123456) << "123456" << "123456999999" << 0;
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
    for (const QString& par : hojas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList p = par.split(QLatin1Char(':'));
        QSqlQuery q(Conexion());
        QVERIFY(EjecutarSentencia(q, "INSERT INTO ANICHO (CodAnillador, NumHoja) VALUES (?, ?)",
                                  {p[0].toLongLong(), p[1] == "NULL" ? QVariant() : QVariant(p[1].toLongLong())}));
    }
    plataforma::GrabadoraMensajes grabadora;
    QCOMPARE(ObtenerSiguienteNumHoja(codigo, prefijo), esperado);
    QCOMPARE(grabadora.Mensajes().size(), cuadros);
}

void tst_hojas::errorDeLaBase() {
    QVERIFY(EjecutarScript("DROP TABLE ANIAHO; DROP TABLE ANICHO"));
    plataforma::GrabadoraMensajes grabadora;
    QCOMPARE(ObtenerSiguienteNumHoja(123456, "123456"), QString());
    QCOMPARE(grabadora.Mensajes().size(), 1);
}

QTEST_MAIN(tst_hojas)
#include "tst_hojas.moc"
