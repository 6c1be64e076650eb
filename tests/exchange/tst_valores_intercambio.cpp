// Valores de los ficheros de intercambio: clase de columna, escritura y lectura con validación.
#include "exchange/valores_intercambio.h"
#include "fixtures/carpeta_prueba.h"

#include "core/conexion.h"

#include <QtTest>
#include <cstring>

// Tests the exchange-file value codec: how columns of the updated database's catalog are
// classified, how TextoIntercambio turns a stored QVariant into exchange text, and how
// ValorIntercambio parses text back with validation. Each `_data` slot builds a table that QtTest
// runs once per newRow through the slot of the same name, so every addColumn name and type must
// match a QFETCH there. leer also writes each accepted value back and expects the same text, and
// realesIdaYVuelta requires a written real to read back as the identical double. The metatype
// declaration is what lets ClaseColumna be a QTest data column.
Q_DECLARE_METATYPE(ClaseColumna)

class tst_valores_intercambio : public QObject {
    Q_OBJECT
private slots:
    void clases();
    void escribir_data();
    void escribir();
    void leer_data();
    void leer();
    void realesIdaYVuelta_data();
    void realesIdaYVuelta();
};

// Las clases salen del catálogo de la base actualizada, tal como las leen el escritor y el lector.
void tst_valores_intercambio::clases() {
    CarpetaPrueba carpeta;
    // QVERIFY returns from the test on failure, so the catalog is never read from a database that
    // did not update.
    QVERIFY(carpeta.Actualizar());
    QList<ColumnaIntercambio> cabecera, capturas;
    QVERIFY(ColumnasIntercambio(Conexion(), "ANICHO", &cabecera));
    QVERIFY(ColumnasIntercambio(Conexion(), "ANIAHO", &capturas));
    // Linear search by exact name. The fallback at the end makes a column missing from the catalog
    // fail its QCOMPARE instead of passing.
    const auto clase = [](const QList<ColumnaIntercambio>& cols, const QString& nombre) {
        for (const auto& c : cols)
            if (c.nombre == nombre) return c.clase;
        return ClaseColumna::Booleano;  // no está: ninguna prueba lo espera
    };
    // Checks catalog order as well as content: IdCabecera must be the first column of ANICHO.
    QCOMPARE(cabecera.first().nombre, QStringLiteral("IdCabecera"));
    QCOMPARE(clase(cabecera, "IdCabecera"), ClaseColumna::Entero);
    QCOMPARE(clase(cabecera, "NumHoja"), ClaseColumna::Entero);
    QCOMPARE(clase(cabecera, "FechaCaptura"), ClaseColumna::Fecha);
    QCOMPARE(clase(cabecera, "HoraDesde"), ClaseColumna::Hora);
    QCOMPARE(clase(cabecera, "Campanna"), ClaseColumna::Texto);
    QCOMPARE(clase(cabecera, "Anillador"), ClaseColumna::Entero);
    QCOMPARE(clase(capturas, "HoraCaptura"), ClaseColumna::Hora);
    QCOMPARE(clase(capturas, "PrecisionFecha"), ClaseColumna::Texto);
    QCOMPARE(clase(capturas, "Peso"), ClaseColumna::Real);
    QCOMPARE(clase(capturas, "CodigoEspecie"), ClaseColumna::Texto);
    // ClaseDeColumna classifies from a name and a declared type alone, without reading any
    // catalog.
    QCOMPARE(ClaseDeColumna("Marcada", "BOOLEAN"), ClaseColumna::Booleano);
    QList<ColumnaIntercambio> ninguna;
    QString error;
    // An unknown table makes ColumnasIntercambio return false and fill the optional error text.
    QVERIFY(!ColumnasIntercambio(Conexion(), "NOEXISTE", &ninguna, &error));
    QVERIFY(!error.isEmpty());
}

void tst_valores_intercambio::escribir_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<ClaseColumna>("clase");
    QTest::addColumn<QString>("texto");
    // A null real writes as empty text, while a null boolean writes as "0" (see the last boolean
    // row).
    QTest::newRow("nulo") << QVariant() << ClaseColumna::Real << "";
    // 123456789012345678 is above 2^53 and has no exact double, so the exact expected text shows
    // integers are not routed through double.
    QTest::newRow("entero de 64 bits") << QVariant(qlonglong(123456789012345678)) << ClaseColumna::Entero
                                       << "123456789012345678";
    QTest::newRow("número de hoja") << QVariant(qlonglong(100001000001)) << ClaseColumna::Entero << "100001000001";
    // Reals use a comma and the shortest digits that read back to the same double, e.g. 0.1 + 0.2
    // needs all 17 significant digits. They never use an exponent, even for 1e-7 or 1.5e21, and
    // -0.0 writes as "0".
    QTest::newRow("real con coma") << QVariant(12.5) << ClaseColumna::Real << "12,5";
    QTest::newRow("real menor que uno") << QVariant(0.25) << ClaseColumna::Real << "0,25";
    QTest::newRow("real sin decimales") << QVariant(10.0) << ClaseColumna::Real << "10";
    QTest::newRow("real con todas sus cifras") << QVariant(22.333333333333332) << ClaseColumna::Real
                                               << "22,333333333333332";
    QTest::newRow("la suma con su último bit") << QVariant(0.1 + 0.2) << ClaseColumna::Real << "0,30000000000000004";
    QTest::newRow("real sin exponente") << QVariant(1e-7) << ClaseColumna::Real << "0,0000001";
    QTest::newRow("real grande sin exponente") << QVariant(1.5e21) << ClaseColumna::Real << "1500000000000000000000";
    QTest::newRow("menos cero") << QVariant(-0.0) << ClaseColumna::Real << "0";
    // A stored yyyy-MM-dd date becomes dd/MM/yyyy. A stored value that is not a date is written
    // unchanged rather than dropped.
    QTest::newRow("fecha") << QVariant("2024-03-15") << ClaseColumna::Fecha << "15/03/2024";
    QTest::newRow("fecha mal guardada queda") << QVariant("ayer") << ClaseColumna::Fecha << "ayer";
    QTest::newRow("hora") << QVariant("08:05") << ClaseColumna::Hora << "08:05";
    // Seconds are cut from a time, not rounded.
    QTest::newRow("hora con segundos") << QVariant("08:05:30") << ClaseColumna::Hora << "08:05";
    // True is written as "-1" and false as "0".
    QTest::newRow("booleano cierto") << QVariant(1) << ClaseColumna::Booleano << "-1";
    QTest::newRow("booleano falso") << QVariant(0) << ClaseColumna::Booleano << "0";
    QTest::newRow("booleano nulo") << QVariant() << ClaseColumna::Booleano << "0";
    QTest::newRow("texto") << QVariant("PEÑA") << ClaseColumna::Texto << "PEÑA";
    // Text is written verbatim, so leading zeros of a code survive.
    QTest::newRow("ceros del código") << QVariant("00020") << ClaseColumna::Texto << "00020";
}

void tst_valores_intercambio::escribir() {
    QFETCH(QVariant, valor);
    QFETCH(ClaseColumna, clase);
    QFETCH(QString, texto);
    QCOMPARE(TextoIntercambio(valor, clase), texto);
}

// Rows with valido false carry a null expected value that leer never compares.
void tst_valores_intercambio::leer_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<ClaseColumna>("clase");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QVariant>("valor");
    const QVariant nulo;
    // Empty text is a valid null, not a failure.
    QTest::newRow("vacío es nulo") << "" << ClaseColumna::Entero << true << nulo;
    QTest::newRow("entero") << "100001000001" << ClaseColumna::Entero << true << QVariant(qlonglong(100001000001));
    QTest::newRow("entero negativo") << "-1" << ClaseColumna::Entero << true << QVariant(qlonglong(-1));
    // An integer may have only an optional minus and digits: no suffix, comma, leading blank or
    // bare sign, and it must fit in 64 bits.
    QTest::newRow("12x en un entero") << "12x" << ClaseColumna::Entero << false << nulo;
    QTest::newRow("decimal en un entero") << "12,5" << ClaseColumna::Entero << false << nulo;
    QTest::newRow("entero desbordado") << "99999999999999999999" << ClaseColumna::Entero << false << nulo;
    // A real needs digits on both sides of a single comma and no exponent.
    QTest::newRow("real con coma") << "12,5" << ClaseColumna::Real << true << QVariant(12.5);
    QTest::newRow("real entero") << "10" << ClaseColumna::Real << true << QVariant(10.0);
    QTest::newRow("12x en un real") << "12x" << ClaseColumna::Real << false << nulo;
    QTest::newRow("exponente no") << "1e5" << ClaseColumna::Real << false << nulo;
    // Un real que no es un número finito no llega a la base, escrito como sea.
    QTest::newRow("inf") << "inf" << ClaseColumna::Real << false << nulo;
    QTest::newRow("nan") << "nan" << ClaseColumna::Real << false << nulo;
    QTest::newRow("1e999") << "1e999" << ClaseColumna::Real << false << nulo;
    // 1 followed by 400 zeros overflows to infinity and is rejected. The next row of 17 digits
    // plus 292 zeros (309 digits in all) is the largest finite double and is accepted.
    QTest::newRow("más cifras de las que caben en un double")
        << QStringLiteral("1%1").arg(QString(400, u'0')) << ClaseColumna::Real << false << nulo;
    QTest::newRow("más cifras de las que caben, negativo")
        << QStringLiteral("-9%1,5").arg(QString(400, u'9')) << ClaseColumna::Real << false << nulo;
    QTest::newRow("cerca del límite, con decimales")
        << QStringLiteral("17976931348623157%1").arg(QString(292, u'0')) << ClaseColumna::Real << true
        << QVariant(1.7976931348623157e308);
    // Only dd/MM/yyyy that is a real calendar date is read, and it is stored as yyyy-MM-dd. The
    // database's own form is rejected.
    QTest::newRow("fecha") << "15/03/2024" << ClaseColumna::Fecha << true << QVariant("2024-03-15");
    QTest::newRow("fecha imposible") << "31/02/2024" << ClaseColumna::Fecha << false << nulo;
    QTest::newRow("fecha en forma de la base") << "2024-03-15" << ClaseColumna::Fecha << false << nulo;
    // The hour is 0 to 23 with one or two digits, the minutes are exactly two digits from 00 to
    // 59, and seconds are refused. The stored form pads the hour, so "8:05" reads as "08:05".
    QTest::newRow("hora") << "8:05" << ClaseColumna::Hora << true << QVariant("08:05");
    QTest::newRow("hora imposible") << "25:00" << ClaseColumna::Hora << false << nulo;
    QTest::newRow("solo el signo") << "-" << ClaseColumna::Entero << false << nulo;
    QTest::newRow("blanco delante de un entero") << " 12" << ClaseColumna::Entero << false << nulo;
    QTest::newRow("real sin parte entera") << ",5" << ClaseColumna::Real << false << nulo;
    QTest::newRow("real sin decimales tras la coma") << "5," << ClaseColumna::Real << false << nulo;
    QTest::newRow("real con dos comas") << "1,2,3" << ClaseColumna::Real << false << nulo;
    QTest::newRow("real que no es exacto en binario") << "0,3" << ClaseColumna::Real << true << QVariant(0.3);
    QTest::newRow("real negativo") << "-65,25" << ClaseColumna::Real << true << QVariant(-65.25);
    QTest::newRow("hora de dos cifras") << "18:30" << ClaseColumna::Hora << true << QVariant("18:30");
    QTest::newRow("medianoche") << "0:00" << ClaseColumna::Hora << true << QVariant("00:00");
    QTest::newRow("último minuto") << "23:59" << ClaseColumna::Hora << true << QVariant("23:59");
    QTest::newRow("minuto imposible") << "12:60" << ClaseColumna::Hora << false << nulo;
    QTest::newRow("hora con un minuto de una cifra") << "8:5" << ClaseColumna::Hora << false << nulo;
    QTest::newRow("hora de tres cifras") << "108:30" << ClaseColumna::Hora << false << nulo;
    QTest::newRow("hora con segundos") << "8:05:30" << ClaseColumna::Hora << false << nulo;
    // Only "-1" and "0" are booleans, read as 1 and 0.
    QTest::newRow("booleano cierto") << "-1" << ClaseColumna::Booleano << true << QVariant(1);
    QTest::newRow("booleano falso") << "0" << ClaseColumna::Booleano << true << QVariant(0);
    QTest::newRow("booleano raro") << "sí" << ClaseColumna::Booleano << false << nulo;
    // Text is kept as read, surrounding blanks included.
    QTest::newRow("texto tal cual") << " 3A 1234 " << ClaseColumna::Texto << true << QVariant(" 3A 1234 ");
}

void tst_valores_intercambio::leer() {
    QFETCH(QString, texto);
    QFETCH(ClaseColumna, clase);
    QFETCH(bool, valido);
    QFETCH(QVariant, valor);
    QVariant leido;
    QCOMPARE(ValorIntercambio(texto, clase, &leido), valido);
    // On rejection only the return value counts, and whatever leido holds is ignored.
    if (!valido) return;
    QCOMPARE(leido, valor);
    // Lo leído se vuelve a escribir igual (salvo la hora, que se completa a dos cifras).
    if (clase != ClaseColumna::Hora) QCOMPARE(TextoIntercambio(leido, clase), texto);
}

// Values at the edges of exact writing: 17-digit mantissas, the smallest normal and the largest
// finite double.
void tst_valores_intercambio::realesIdaYVuelta_data() {
    QTest::addColumn<double>("valor");
    QTest::newRow("un tercio") << 22.333333333333332;
    QTest::newRow("suma con ruido") << 0.1 + 0.2;
    QTest::newRow("doce cifras y decimales") << 123456789012.25;
    QTest::newRow("el menor normal") << 2.2250738585072014e-308;
    QTest::newRow("el mayor") << 1.7976931348623157e308;
    QTest::newRow("negativo") << -71.49999999999999;
}

// Un real escrito y vuelto a leer es el mismo double, bit a bit.
void tst_valores_intercambio::realesIdaYVuelta() {
    QFETCH(double, valor);
    const QString texto = TextoIntercambio(valor, ClaseColumna::Real);
    // Even the extreme values must be written with a comma and no exponent, so the smallest normal
    // comes out with more than 300 digits after the comma.
    QVERIFY2(!texto.contains(u'.') && !texto.contains(u'e'), qPrintable(texto));
    QVariant leido;
    QVERIFY2(ValorIntercambio(texto, ClaseColumna::Real, &leido), qPrintable(texto));
    QCOMPARE(leido.toDouble(), valor);
    // QCOMPARE on doubles allows a tiny relative difference, so this memcmp of the variant's
    // stored bytes is what proves bit-for-bit identity.
    QCOMPARE(std::memcmp(&valor, leido.constData(), sizeof(double)), 0);
}

QTEST_MAIN(tst_valores_intercambio)
#include "tst_valores_intercambio.moc"
