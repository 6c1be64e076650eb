// Forma española de los valores mostrados y escritos.
#include "platform/formato.h"

#include <QDate>
#include <QTime>
#include <QtTest>
#include <limits>

// Each test reads its value and expected text from the rows of its _data slot.
class tst_formato : public QObject {
    Q_OBJECT
private slots:
    void numero_data();
    void numero();
    void leerNumero_data();
    void leerNumero();
    void fechas_data();
    void fechas();
    void horaEs_data();
    void horaEs();
    void valor_data();
    void valor();
};

void tst_formato::numero_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("con decimal") << 65.5 << "65,5";
    QTest::newRow("entero sin ,0") << 10.0 << "10";
    QTest::newRow("negativo menor que uno") << -0.25 << "-0,25";
    // Negative zero prints without a minus sign.
    QTest::newRow("cero negativo") << -0.0 << "0";
    // The double sum is not exactly 0.3, so the expected "0,3" requires that no trailing noise
    // digits be printed.
    QTest::newRow("sin ruido binario") << 0.1 + 0.2 << "0,3";
    QTest::newRow("sin miles") << 1234567.125 << "1234567,125";
    // No exponent and no thousands separators; 1e20 prints with all its digits.
    QTest::newRow("grande sin exponente") << 1e20 << "100000000000000000000";
    QTest::newRow("pequeño sin exponente") << 0.00012 << "0,00012";
    // Infinity prints as an empty string.
    QTest::newRow("no finito") << std::numeric_limits<double>::infinity() << "";
}

void tst_formato::numero() {
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(formato::Numero(valor), esperado);
}

void tst_formato::leerNumero_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("esperado");
    QTest::newRow("coma") << "65,5" << true << 65.5;
    // Surrounding spaces and a decimal point are accepted as well as a comma.
    QTest::newRow("punto") << " 10.25 " << true << 10.25;
    QTest::newRow("vacío") << "" << false << 0.0;
    QTest::newRow("letras") << "6a" << false << 0.0;
}

void tst_formato::leerNumero() {
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    QFETCH(double, esperado);
    // The flag starts opposite to the expected value, which shows that LeerNumero really writes
    // it.
    bool leido = !ok;
    QCOMPARE(formato::LeerNumero(texto, &leido), esperado);
    QCOMPARE(leido, ok);
}

void tst_formato::fechas_data() {
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("es");
    QTest::addColumn<QString>("vuelta");  // FechaIso(es)
    QTest::newRow("fecha") << "2024-03-01" << "01/03/2024" << "2024-03-01";
    QTest::newRow("con hora detrás") << "2024-12-31 00:00:00" << "31/12/2024" << "2024-12-31";
    QTest::newRow("vacía") << "" << "" << "";
    // 31 February is not a valid date: FechaEs returns the text unchanged and FechaIso returns an
    // empty string.
    QTest::newRow("no es fecha: tal cual") << "31/02/2024" << "31/02/2024" << "";
    QTest::newRow("bisiesto") << "2024-02-29" << "29/02/2024" << "2024-02-29";
}

void tst_formato::fechas() {
    QFETCH(QString, iso);
    QFETCH(QString, es);
    QFETCH(QString, vuelta);
    QCOMPARE(formato::FechaEs(iso), es);
    QCOMPARE(formato::FechaIso(es), vuelta);
    // Formas cortas y malas al volver a la base.
    QCOMPARE(formato::FechaIso("1/3/2024"), QStringLiteral("2024-03-01"));
    QCOMPARE(formato::FechaIso("29/02/2023"), QString());
    QCOMPARE(formato::FechaIso("2024-03-01"), QString());
}

void tst_formato::horaEs_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("HH:MM") << "07:05" << "07:05";
    // Seconds are dropped and the hour is padded to two digits.
    QTest::newRow("con segundos") << "7:05:59" << "07:05";
    QTest::newRow("fecha y hora") << "2024-03-01 18:30:00" << "18:30";
    // An hour of 25 is out of range, so the result is empty.
    QTest::newRow("fuera de rango") << "25:00" << "";
    QTest::newRow("vacía") << "" << "";
}

void tst_formato::horaEs() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(formato::HoraEs(texto), esperado);
}

void tst_formato::valor_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("nulo") << QVariant() << "";
    // A null variant that still has a type gives an empty string, not "0".
    QTest::newRow("nulo de tipo") << QVariant(QMetaType::fromType<qlonglong>()) << "";
    // Más de 53 bits: por double perdería la última cifra.
    QTest::newRow("64 bits") << QVariant(qlonglong(9007199254740993LL)) << "9007199254740993";
    QTest::newRow("real") << QVariant(65.5) << "65,5";
    QTest::newRow("real entero") << QVariant(10.0) << "10";
    // Text comes back as is, with its spaces.
    QTest::newRow("texto") << QVariant(QStringLiteral(" Soto ")) << " Soto ";
    QTest::newRow("fecha") << QVariant(QDate(2024, 3, 1)) << "01/03/2024";
    QTest::newRow("hora") << QVariant(QTime(7, 5)) << "07:05";
}

void tst_formato::valor() {
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    QCOMPARE(formato::Valor(valor), esperado);
}

// Runs without an application object, since formatting needs none.
QTEST_APPLESS_MAIN(tst_formato)
#include "tst_formato.moc"
