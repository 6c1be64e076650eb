// Reglas del código de anilla: forma canónica, anilla siguiente y partición en modelo,
// inscripción y número, con sus cuadros.
#include "core/anillas.h"
#include "platform/mensajes.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace plataforma;

namespace {
// Checks the ring-code routines through table-driven cases. FormatearAnilla pads typed input to
// the eight-character canonical code, SiguienteAnilla increments the trailing number,
// DesglosarAnilla and PartirAnilla split a code into model, inscription and number, and
// FormasSerie lists the code shapes of a series. Each test counts the message boxes raised and
// checks their text, title and icon against these shared constants. Round-trip tests feed
// FormasSerie codes back through formatting and splitting. Seeded random inputs, some thousands of
// characters long or past 32 bits, may raise at most three boxes across the three routines.
const QString kTodoLetras = QStringLiteral("No pueden ser todo letras");
const QString kNumeroIncorrecto = QStringLiteral(
    "El número de anilla es incorrecto. Ponga todos los dígitos que aparecen en la anilla (incluidos los ceros)");

// Entradas de todo tipo: minúsculas, símbolos, letras fuera de A-Z, cifras de sobra, largas.
QStringList EntradasAleatorias(quint32 semilla, int cuantas) {
    // A fixed seed gives the same inputs on every run, so a failure can be reproduced. The
    // alphabet repeats the dot ten times to make dotted shapes common and mixes in lowercase and
    // non-ASCII characters. Lengths are 0-11, because bounded excludes its upper limit, except
    // every fiftieth input (k = 0, 50, ...), which is 100-2999 long.
    QRandomGenerator azar(semilla);
    const QString alfabeto = QStringLiteral("ABCLNKPTVYZ0123456789..........abzñÑ-+ #'%_\u00e9\u0663");
    QStringList entradas;
    for (int k = 0; k < cuantas; ++k) {
        int largo = azar.bounded(0, 12);
        if (k % 50 == 0) largo = azar.bounded(100, 3000);
        QString s;
        for (int i = 0; i < largo; ++i) s += alfabeto[azar.bounded(alfabeto.size())];
        entradas << s;
    }
    // Números que no caben en 32 bits, en cada posición que la regla mira.
    entradas << "99999999999" << "2147483647" << "2147483648" << "A2147483647" << "AB..99999999999"
             << "99999999999AB" << "9999999999A" << QString(5000, '9') << "A" + QString(4000, '0') + "1"
             << QString(3000, '.') + "5" << QString(2000, 'A') + "1" << "00000000000000000000000000000009";
    return entradas;
}
}  // namespace

class tst_anillas : public QObject {
    Q_OBJECT
private slots:
    void formatear_data();
    void formatear();
    void formatearDosVecesNoCambia();
    void siguiente_data();
    void siguiente();
    void desglosar_data();
    void desglosar();
    void formasSerie_data();
    void formasSerie();
    void entradaArbitrariaNoRompe();
};

// Canonical codes are eight characters, with dots filling the gap between the leading letters or
// series digits and the number: "A12345" becomes "A..12345" and "1234A" becomes "...1234A". The
// rows with eight or more characters come back unchanged. Only all-letter input raises a box; a
// lowercase last character, dots with no final digit, or empty input give an empty result
// silently.
void tst_anillas::formatear_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("canonico");
    QTest::addColumn<int>("cuadros");  // cuadros "No pueden ser todo letras"
    QTest::newRow("solo cifras") << "123456" << "..123456" << 0;
    QTest::newRow("serie 2") << "2123456" << ".2123456" << 0;
    QTest::newRow("una letra") << "A12345" << "A..12345" << 0;
    QTest::newRow("dos letras") << "AB1234" << "AB..1234" << 0;
    QTest::newRow("L seis cifras") << "L123456" << "L.123456" << 0;
    QTest::newRow("cifra y letra") << "1N12345" << "1N.12345" << 0;
    QTest::newRow("cifra entre letras") << "A1B234" << "A1B..234" << 0;
    QTest::newRow("letra al final") << "1234A" << "...1234A" << 0;
    QTest::newRow("punto delante") << ".12345" << "...12345" << 0;
    QTest::newRow("ocho cifras") << "12345678" << "12345678" << 0;
    QTest::newRow("ya canónico") << "AB..1234" << "AB..1234" << 0;
    QTest::newRow("todo letras") << "ABC" << "" << 1;
    QTest::newRow("vacío") << "" << "" << 0;
    // Casos límite.
    QTest::newRow("minúscula al final") << "1234a" << "" << 0;
    QTest::newRow("más de ocho") << "AB1234567" << "AB1234567" << 0;
    QTest::newRow("puntos sin cifra final") << "1." << "" << 0;
    QTest::newRow("todo puntos") << "...." << "" << 0;
}

// Any box raised must be the all-letters error with title Error and the stop icon.
void tst_anillas::formatear() {
    QFETCH(QString, tecleado);
    QFETCH(QString, canonico);
    QFETCH(int, cuadros);
    GrabadoraMensajes grabadora;
    QCOMPARE(FormatearAnilla(tecleado), canonico);
    QCOMPARE(grabadora.Mensajes().size(), cuadros);
    for (const auto& m : grabadora.Mensajes()) {
        QCOMPARE(m.texto, kTodoLetras);
        QCOMPARE(m.titulo, QStringLiteral("Error"));
        QCOMPARE(m.icono, Icono::Stop);
    }
}

// Formatting must be idempotent on every input, random ones included. Its output is empty or at
// least eight characters long, and exactly eight when the input had at most eight.
void tst_anillas::formatearDosVecesNoCambia() {
    GrabadoraMensajes grabadora;
    QStringList entradas = {"123456", "2123456", "A12345", "AB1234", "L123456", "1N12345", "A1B234", "1234A",
                            ".12345", "12345678", "AB..1234", "ABC", "", "1234a", "AB1234567"};
    entradas += EntradasAleatorias(7, 3000);
    for (const QString& e : std::as_const(entradas)) {
        const QString una = FormatearAnilla(e);
        QCOMPARE(FormatearAnilla(una), una);
        // Siempre 8 caracteres o más, o nada.
        QVERIFY2(una.isEmpty() || una.size() >= 8, qPrintable(e));
        if (e.size() <= 8) QVERIFY2(una.isEmpty() || una.size() == 8, qPrintable(e));
    }
}

// The trailing number keeps its width with zeros ("000999" gives "001000"), and in a canonical
// code an extra digit takes a padding dot ("AB..9999" gives "AB.10000"). Letters after the number
// stay in place. A tail that is not a number, or one already at or past the 32-bit maximum, comes
// back unchanged, while "A2147483646" still reaches 2147483647.
void tst_anillas::siguiente_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("siguiente");
    QTest::addColumn<int>("cuadros");
    QTest::newRow("cifras") << "123456" << "123457" << 0;
    QTest::newRow("ceros delante") << "000999" << "001000" << 0;
    QTest::newRow("crece una cifra") << "999999" << "1000000" << 0;
    QTest::newRow("una letra") << "A12345" << "A12346" << 0;
    QTest::newRow("una letra canónica") << "A..12345" << "A..12346" << 0;
    QTest::newRow("L canónica") << "L.123456" << "L.123457" << 0;
    QTest::newRow("cifra y letra") << "1N12345" << "1N12346" << 0;
    QTest::newRow("cifra y letra canónica") << "1N.12345" << "1N.12346" << 0;
    QTest::newRow("dos letras") << "AB1234" << "AB1235" << 0;
    QTest::newRow("dos letras con cero") << "AB0999" << "AB1000" << 0;
    QTest::newRow("dos letras canónica") << "AB..1234" << "AB..1235" << 0;
    QTest::newRow("pierde un punto") << "AB..9999" << "AB.10000" << 0;
    QTest::newRow("letra al final") << "1234A" << "1235A" << 0;
    QTest::newRow("letra al final con ceros") << "0099A" << "0100A" << 0;
    QTest::newRow("dos letras al final") << "12AB" << "13AB" << 0;
    QTest::newRow("todo letras") << "ABC" << "" << 1;
    // Casos límite.
    QTest::newRow("tres letras al final") << "12ABC" << "13BC" << 0;
    QTest::newRow("más largo que un código") << "99999999" << "100000000" << 0;
    QTest::newRow("cola con letra") << "A..12B45" << "A..12B46" << 0;
    QTest::newRow("cola que no es número") << ".1a5" << ".1a5" << 0;
    QTest::newRow("no cabe en 32 bits") << "99999999999" << "99999999999" << 0;
    QTest::newRow("máximo de 32 bits") << "2147483647" << "2147483647" << 0;
    QTest::newRow("cola máxima") << "A2147483646" << "A2147483647" << 0;
    QTest::newRow("vacío") << "" << "" << 0;
}

// As with formatting, only the all-letters error may appear, and its count must match the row.
void tst_anillas::siguiente() {
    QFETCH(QString, tecleado);
    QFETCH(QString, siguiente);
    QFETCH(int, cuadros);
    GrabadoraMensajes grabadora;
    QCOMPARE(SiguienteAnilla(tecleado), siguiente);
    QCOMPARE(grabadora.Mensajes().size(), cuadros);
    for (const auto& m : grabadora.Mensajes()) {
        QCOMPARE(m.texto, kTodoLetras);
        QCOMPARE(m.titulo, QStringLiteral("Error"));
        QCOMPARE(m.icono, Icono::Stop);
    }
}

// An empty expected model marks a row that must fail. The model is not always the inscription: two
// letters belong to model 0, N.123456 and 2N.12345 give model L while N..12345 is model N, and 2A
// belongs to 2. For an overlong code the last digits are read, so "AB." plus twenty nines gives
// 9999.
void tst_anillas::desglosar_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("modelo");  // vacío: falla
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<int>("numero");
    QTest::newRow("una letra") << "A..12345" << "A" << "A" << 12345;
    QTest::newRow("dos letras") << "AB..1234" << "0" << "AB" << 1234;
    QTest::newRow("L seis cifras") << "L.123456" << "L" << "L" << 123456;
    QTest::newRow("L cinco cifras") << "L..12345" << "L" << "L" << 12345;
    QTest::newRow("N") << "N.123456" << "L" << "N" << 123456;
    QTest::newRow("2N") << "2N.12345" << "L" << "2N" << 12345;
    QTest::newRow("solo cifras") << "..123456" << "0" << "0" << 123456;
    QTest::newRow("10") << ".1012345" << "10" << "10" << 12345;
    QTest::newRow("2") << ".2123456" << "2" << "2" << 123456;
    QTest::newRow("2A") << "2A123456" << "2" << "2A" << 123456;
    QTest::newRow("3M") << "3M123456" << "3M" << "3M" << 123456;
    // Las demás filas de la tabla.
    QTest::newRow("K seis cifras") << "K.000123" << "K" << "K" << 123;
    QTest::newRow("V seis cifras") << "V.123456" << "V" << "V" << 123456;
    QTest::newRow("3L") << "3L.00001" << "L" << "3L" << 1;
    QTest::newRow("11") << ".1100042" << "11" << "11" << 42;
    QTest::newRow("1V") << "1V999999" << "1V" << "1V" << 999999;
    QTest::newRow("7") << ".7000001" << "7" << "7" << 1;
    QTest::newRow("N cinco cifras es de la fila 1") << "N..12345" << "N" << "N" << 12345;
    QTest::newRow("Y con dos puntos") << "Y..00007" << "Y" << "Y" << 7;
    QTest::newRow("largo: cuentan las últimas") << "AB." + QString(20, '9') << "0" << "AB" << 9999;
    // Fallos.
    QTest::newRow("letra sin serie de seis cifras") << "A.123456" << "" << "" << 0;
    QTest::newRow("Z y punto") << "Z..12345" << "" << "" << 0;
    QTest::newRow("Z punto seis cifras") << "Z.123456" << "" << "" << 0;
    QTest::newRow("12 no es serie") << ".1212345" << "" << "" << 0;
    QTest::newRow("letra en el número") << "A..12B45" << "" << "" << 0;
    QTest::newRow("minúsculas") << "ab..1234" << "" << "" << 0;
    QTest::newRow("vacío") << "" << "" << "" << 0;
    QTest::newRow("corto") << "A." << "" << "" << 0;
}

// On failure there must be exactly one box with the number error and the stop icon, and the number
// output stays 0. PartirAnilla must succeed exactly when DesglosarAnilla does.
void tst_anillas::desglosar() {
    QFETCH(QString, codigo);
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(int, numero);
    GrabadoraMensajes grabadora;
    QString m, i;
    qint32 n = 0;
    bool error = false;
    DesglosarAnilla(codigo, m, i, n, error);
    const bool falla = modelo.isEmpty();
    QCOMPARE(error, falla);
    if (falla) {
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QCOMPARE(grabadora.Mensajes()[0].texto, kNumeroIncorrecto);
        QCOMPARE(grabadora.Mensajes()[0].titulo, QStringLiteral("Error en el número de anilla"));
        QCOMPARE(grabadora.Mensajes()[0].icono, Icono::Stop);
        QCOMPARE(n, 0);
    } else {
        QVERIFY(grabadora.Mensajes().isEmpty());
        QCOMPARE(m, modelo);
        QCOMPARE(i, inscripcion);
        QCOMPARE(n, numero);
    }
    PartesAnilla partes;
    QCOMPARE(PartirAnilla(codigo, partes), !falla);
}

// Each row lists the code of number 123 in every shape FormasSerie returns, in order. L and T have
// a two-dot five-digit shape and a one-dot six-digit shape, lowercase input gives uppercase codes,
// and pairs outside the table give no shape.
void tst_anillas::formasSerie_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<QStringList>("codigos");  // código del número 123 en cada forma
    QTest::newRow("A") << "A" << "A" << QStringList{"A..00123"};
    QTest::newRow("L dos formas") << "L" << "L" << QStringList{"L..00123", "L.000123"};
    QTest::newRow("T dos formas") << "T" << "T" << QStringList{"T..00123", "T.000123"};
    QTest::newRow("N es de L") << "L" << "N" << QStringList{"N.000123"};
    QTest::newRow("N propia") << "N" << "N" << QStringList{"N..00123"};
    QTest::newRow("dos letras") << "0" << "AB" << QStringList{"AB..0123"};
    QTest::newRow("2N") << "L" << "2N" << QStringList{"2N.00123"};
    QTest::newRow("1L") << "L" << "1L" << QStringList{"1L.00123"};
    QTest::newRow("0") << "0" << "0" << QStringList{"..000123"};
    QTest::newRow("10") << "10" << "10" << QStringList{".1000123"};
    QTest::newRow("11") << "11" << "11" << QStringList{".1100123"};
    QTest::newRow("1V") << "1V" << "1V" << QStringList{"1V000123"};
    QTest::newRow("2") << "2" << "2" << QStringList{".2000123"};
    QTest::newRow("2A") << "2" << "2A" << QStringList{"2A000123"};
    QTest::newRow("9") << "9" << "9" << QStringList{".9000123"};
    QTest::newRow("3M") << "3M" << "3M" << QStringList{"3M000123"};
    QTest::newRow("minúsculas") << "l" << "n" << QStringList{"N.000123"};
    QTest::newRow("Z sin serie") << "Z" << "Z" << QStringList{};
    QTest::newRow("modelo que no es") << "A" << "AB" << QStringList{};
    QTest::newRow("0 con una letra") << "0" << "A" << QStringList{};
    QTest::newRow("2 con 2N") << "2" << "2N" << QStringList{};
    QTest::newRow("vacíos") << "" << "" << QStringList{};
    QTest::newRow("largos") << "ABCDEFGHIJ" << "ABCDEFGHIJ" << QStringList{};
}

// Every shape must round-trip for 0, 1, 5070 and its own Maximo. Each code has eight characters,
// FormatearAnilla leaves it as it is, and DesglosarAnilla splits it back into the uppercased model
// and inscription and the same number, with no box at all.
void tst_anillas::formasSerie() {
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(QStringList, codigos);
    const QList<FormaSerie> formas = FormasSerie(modelo, inscripcion);
    QStringList obtenidos;
    for (const FormaSerie& f : formas) obtenidos << f.Codigo(123);
    QCOMPARE(obtenidos, codigos);
    // Cada código de cada forma vuelve a la serie con su número, y lo da FormatearAnilla.
    GrabadoraMensajes grabadora;
    for (const FormaSerie& f : formas) {
        for (qint32 n : {qint32(0), qint32(1), qint32(5070), f.Maximo()}) {
            const QString codigo = f.Codigo(n);
            QCOMPARE(codigo.size(), 8);
            QCOMPARE(FormatearAnilla(codigo), codigo);
            QString m, i;
            qint32 numero = 0;
            bool error = false;
            DesglosarAnilla(codigo, m, i, numero, error);
            QVERIFY(!error);
            QCOMPARE(m, modelo.toUpper());
            QCOMPARE(i, inscripcion.toUpper());
            QCOMPARE(numero, n);
        }
    }
    QVERIFY(grabadora.Mensajes().isEmpty());
}

// Runs all three routines on 5000 seeded inputs plus the fixed extremes, clearing the recorder for
// each input so the counts cover one input. The number error must appear exactly when the error
// flag is set. A successful split must yield a model and inscription of at most two characters and
// a non-negative number.
void tst_anillas::entradaArbitrariaNoRompe() {
    GrabadoraMensajes grabadora;
    for (const QString& e : EntradasAleatorias(20240611, 5000)) {
        grabadora.Limpiar();
        FormatearAnilla(e);
        SiguienteAnilla(e);
        QString m, i;
        qint32 n = 0;
        bool error = false;
        DesglosarAnilla(e, m, i, n, error);
        // A lo sumo un cuadro por rutina, y el de la partición solo cuando falla.
        QVERIFY(grabadora.Mensajes().size() <= 3);
        const qsizetype cuadrosNumero = grabadora.Textos().count(kNumeroIncorrecto);
        QCOMPARE(cuadrosNumero, qsizetype(error ? 1 : 0));
        if (!error) QVERIFY(m.size() <= 2 && i.size() <= 2 && n >= 0);
    }
}

// Runs the tests with a core application only, since no GUI object is needed.
QTEST_GUILESS_MAIN(tst_anillas)
#include "tst_anillas.moc"
