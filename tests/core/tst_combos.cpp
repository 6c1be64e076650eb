// Combos (llenado, selección por prefijo con su click, copia, partes del texto) e informe de errores.
#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "fixtures/carpeta_prueba.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <memory>

using namespace plataforma;

// Each test slot gets a fresh test folder, because init and cleanup rebuild it. Some tests empty
// or drop ERRORES or load CODIGOS, and that must not carry over into the next test.
class tst_combos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cargarCombo_data();
    void cargarCombo();
    void cargarComboErrorConservaLoAnadido();
    void seleccionarCombo_data();
    void seleccionarCombo();
    void seleccionarDataCombo_data();
    void seleccionarDataCombo();
    void copiarCombo();
    void obtenerParteCombo_data();
    void obtenerParteCombo();
    void mostrarError_data();
    void mostrarError();
    void mostrarErrorSinTablaNoMuestraNada();
    void mostrarErrorBase_data();
    void mostrarErrorBase();
    void centrarFormulario();

private:
    // Held through a unique_ptr so that cleanup can destroy the folder and its connection, and
    // init can open a new one before every test function, including every data row.
    std::unique_ptr<CarpetaPrueba> carpeta_;
};

void tst_combos::init() {
    carpeta_ = std::make_unique<CarpetaPrueba>();
    QVERIFY(carpeta_->AbrirConexion());
    // The rows hold the cases the combo loader must handle: a code with blanks on both sides,
    // names with leading or trailing blanks, and a NULL name on Id 11. The Id < ? filters in the
    // tests keep row 11 out unless they ask for it.
    QVERIFY(EjecutarScript(QStringLiteral("CREATE TABLE CODIGOS (Codigo TEXT, Nombre TEXT, Id INTEGER);"
                                          "INSERT INTO CODIGOS VALUES (' ESI ', 'Primer nombre  ', 7);"
                                          "INSERT INTO CODIGOS VALUES ('ZZZ', '  Segundo nombre', 9);"
                                          "INSERT INTO CODIGOS VALUES ('NUL', NULL, 11);")));
}

void tst_combos::cleanup() {
    carpeta_.reset();
}

// Traced through the first row: ' ESI ' and 'Primer nombre  ' come out as "ESI .-. Primer nombre"
// with data 7, so both parts are trimmed and joined by " .-. ". When anadir is true, the item that
// was already there keeps its place and has no data, so the data list starts with an invalid
// QVariant.
void tst_combos::cargarCombo_data() {
    QTest::addColumn<QStringList>("previos");
    QTest::addColumn<bool>("anadir");
    QTest::addColumn<QString>("columnaNombre");
    QTest::addColumn<QString>("columnaDato");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QVariantList>("datos");

    const QStringList dos{QStringLiteral("ESI .-. Primer nombre"), QStringLiteral("ZZZ .-. Segundo nombre")};
    QTest::newRow("código, separador y nombre") << QStringList() << false << "Nombre"
                                                << "Id" << dos << QVariantList{7, 9};
    QTest::newRow("añadir va detrás") << QStringList{"X .-. Antes"} << true << "Nombre"
                                      << "Id" << QStringList{"X .-. Antes"} + dos << QVariantList{{}, 7, 9};
    QTest::newRow("sin añadir vacía antes") << QStringList{"X .-. Antes"} << false << "Nombre"
                                            << "Id" << dos << QVariantList{7, 9};
    // An empty name column drops both the separator and the item data, even though "Id" is still
    // passed as the data column: the expected data is two invalid values.
    QTest::newRow("sin columna de nombre: el código solo, sin dato")
        << QStringList() << false << ""
        << "Id" << QStringList{"ESI", "ZZZ"} << QVariantList{{}, {}};
}

void tst_combos::cargarCombo() {
    QFETCH(QStringList, previos);
    QFETCH(bool, anadir);
    QFETCH(QString, columnaNombre);
    QFETCH(QString, columnaDato);
    QFETCH(QStringList, esperados);
    QFETCH(QVariantList, datos);

    QComboBox combo;
    combo.addItems(previos);
    // Adding items to an empty QComboBox selects index 0. Resetting to -1 makes the later check
    // test only CargarCombo and not what addItems left behind.
    combo.setCurrentIndex(-1);
    // The trailing {10} binds the single ? in the statement, so only Ids 7 and 9 are read.
    QVERIFY(CargarCombo(&combo, Conexion(), "SELECT * FROM CODIGOS WHERE Id < ? ORDER BY Id", "Codigo",
                        columnaNombre, anadir, columnaDato, {10}));
    QStringList textos;
    QVariantList leidos;
    for (int i = 0; i < combo.count(); ++i) {
        textos << combo.itemText(i);
        leidos << combo.itemData(i);
    }
    QCOMPARE(textos, esperados);
    QCOMPARE(leidos, datos);
    QCOMPARE(combo.currentIndex(), -1); // llenar no elige nada
    QCOMPARE(combo.currentText(), QString());
}

void tst_combos::cargarComboErrorConservaLoAnadido() {
    QComboBox combo;
    combo.addItem(QStringLiteral("X .-. Antes"));
    QSqlError error;
    // The query fails with anadir set. The item that was already in the combo must survive, and
    // the QSqlError is filled through the last argument. The count of 1 shows that nothing was
    // added or removed.
    QVERIFY(!CargarCombo(&combo, Conexion(), "SELECT * FROM NO_EXISTE", "Codigo", "Nombre", true, "", {}, &error));
    QCOMPARE(combo.count(), 1);
    // El error de la base vuelve a quien llama, con su texto y su número, para que lo muestre.
    QCOMPARE(NumeroError(error), 1);
    QVERIFY2(error.databaseText().contains(QStringLiteral("no such table: NO_EXISTE")), qPrintable(error.text()));
    // Un nombre nulo cuenta como texto vacío.
    QVERIFY(CargarCombo(&combo, Conexion(), "SELECT * FROM CODIGOS WHERE Id = 11", "Codigo", "Nombre", false,
                        ""));
    QCOMPARE(combo.itemText(0), QStringLiteral("NUL .-. "));
}

// The items are, in order, "ESI", "RAR", "10" and "1". Matching is a case-insensitive prefix test
// on the whole item text, and the first match wins. So "1" stops at "10 .-. Diez" (index 2) before
// it reaches "1 .-. Uno" (index 3).
void tst_combos::seleccionarCombo_data() {
    QTest::addColumn<int>("previo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("esperado");
    QTest::newRow("minúscula halla la mayúscula") << -1 << "r" << 1;
    QTest::newRow("prefijo sin distinguir mayúsculas") << -1 << "esi" << 0;
    QTest::newRow("el primero que empieza: 1 elige 10") << -1 << "1" << 2;
    QTest::newRow("mismo índice: el click corre igual") << 1 << "RAR" << 1;
    QTest::newRow("sin coincidencia pierde la selección") << 0 << "XYZ" << -1;
    QTest::newRow("texto vacío no elige nada") << 0 << "" << -1;
}

void tst_combos::seleccionarCombo() {
    QFETCH(int, previo);
    QFETCH(QString, texto);
    QFETCH(int, esperado);
    QComboBox combo;
    combo.addItems({"ESI .-. Esi", "RAR .-. Rar", "10 .-. Diez", "1 .-. Uno"});
    combo.setCurrentIndex(previo);
    int clicks = 0;
    // The value -2 is one that currentIndex never returns. If the handler never ran, the
    // comparison against an expected -1 would still fail.
    int indiceEnClick = -2;
    connect(ClickDe(&combo), &ClickCombo::Click, &combo, [&] {
        ++clicks;
        indiceEnClick = combo.currentIndex();
    });
    // The Click signal must fire exactly once per call, even when the index does not change (the
    // "RAR" row) or becomes -1. It must fire after the new index is set.
    SeleccionarCombo(&combo, texto);
    QCOMPARE(combo.currentIndex(), esperado);
    QCOMPARE(clicks, 1);
    QCOMPARE(indiceEnClick, esperado); // el manejador ya ve la selección nueva

    // El click del usuario corre el mismo manejador.
    combo.activated(0);
    QCOMPARE(clicks, 2);
}

void tst_combos::seleccionarDataCombo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QVariant>("enlazado");
    QTest::newRow("prefijo sin distinguir mayúsculas") << "seg"
                                                       << "Segundo nombre" << QVariant(9);
    QTest::newRow("texto entero") << "Primer nombre"
                                  << "Primer nombre" << QVariant(7);
    QTest::newRow("sin coincidencia") << "Q"
                                      << "" << QVariant();
    QTest::newRow("vacío") << ""
                           << "" << QVariant();
}

// The combo is set to index 0 before the search. The cases with no match and with empty text then
// prove that the selection is actively cleared to -1, not just left alone.
void tst_combos::seleccionarDataCombo() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QFETCH(QVariant, enlazado);
    ComboDatos combo;
    QVERIFY(combo.CargarFilas(Conexion(),
                              "SELECT trim(Nombre) AS Texto, Id FROM CODIGOS WHERE Id < ? ORDER BY Id",
                              "Texto", "Id", {10}));
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentIndex(), -1);
    combo.setCurrentIndex(0);
    SeleccionarDataCombo(&combo, texto);
    QCOMPARE(combo.currentText(), esperado);
    // Both toInt and isValid are compared, because an invalid QVariant converts to 0. The value
    // alone could not tell "no bound value" apart from a real 0.
    QCOMPARE(combo.ValorEnlazado().toInt(), enlazado.toInt());
    QCOMPARE(combo.ValorEnlazado().isValid(), enlazado.isValid());
}

// The destination keeps its own item and gets copies of the source texts appended after it. The
// invalid data at index 1 shows that the source's item data (5) is not copied. Both combos end up
// with no selection, and the source keeps its two items.
void tst_combos::copiarCombo() {
    QComboBox origen, destino;
    origen.addItem(QStringLiteral("B .-. Be"), 5);
    origen.addItem(QStringLiteral("C .-. Ce"), 6);
    origen.setCurrentIndex(1);
    destino.addItem(QStringLiteral("A .-. A"));
    destino.setCurrentIndex(0);
    CopiarCombo(&origen, &destino);
    QCOMPARE(destino.count(), 3);
    QCOMPARE(destino.itemText(0), QStringLiteral("A .-. A"));
    QCOMPARE(destino.itemText(2), QStringLiteral("C .-. Ce"));
    QVERIFY(!destino.itemData(1).isValid());
    QCOMPARE(origen.currentIndex(), -1);
    QCOMPARE(destino.currentIndex(), -1);
    QCOMPARE(origen.count(), 2);
}

// The false flag asks for the code and true for the name. Only the first separator splits the
// text, each side is trimmed, and a text with no separator is all code with an empty name.
void tst_combos::obtenerParteCombo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("elemento normal") << "ESI .-. Centro de Esi"
                                     << "ESI"
                                     << "Centro de Esi";
    QTest::newRow("blancos sobrantes") << "  ESI  .-.   Centro  "
                                       << "ESI"
                                       << "Centro";
    QTest::newRow("etiqueta en el nombre") << "123 .-. Juan Pérez (A)"
                                           << "123"
                                           << "Juan Pérez (A)";
    QTest::newRow("cuenta el primer separador") << "A .-. B .-. C"
                                                << "A"
                                                << "B .-. C";
    QTest::newRow("vacío") << ""
                           << ""
                           << "";
    QTest::newRow("sin separador") << "SOLO"
                                   << "SOLO"
                                   << "";
}

void tst_combos::obtenerParteCombo() {
    QFETCH(QString, texto);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QCOMPARE(ObtenerParteCombo(texto, ".-.", false), codigo);
    QCOMPARE(ObtenerParteCombo(texto, ".-.", true), nombre);
}

// In tipo, 1 means an Accept-only box and 2 means Accept/Cancel. In respuesta, the button the
// recorder answers with is also what MostrarError must return. Negative numbers and 3709 give the
// fixed connection message. A number found in ERRORES gets its description, then "\r", then the
// extra text. A number not in ERRORES gets "Error: n \rError no definido" and drops the extra
// text.
void tst_combos::mostrarError_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("tablaVacia");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("resultado");
    const QString conexion = QStringLiteral("Error de conexión");
    QTest::newRow("-1, solo aceptar") << -1 << 1 << false << 1 << conexion << 1;
    QTest::newRow("negativo, cancelar") << -7 << 2 << false << 2 << conexion << 2;
    QTest::newRow("3709") << 3709 << 2 << false << 1 << conexion << 1;
    QTest::newRow("conocido") << 1 << 2 << false << 1
                              << "Error en la sentencia SQL o falta una tabla o columna\rmás datos" << 1;
    QTest::newRow("desconocido") << 99999 << 1 << false << 1 << "Error: 99999 \rError no definido" << 1;
    // With ERRORES emptied, even number 1, which the "conocido" row finds, falls to the undefined
    // message. The description therefore comes from the table, not from the code.
    QTest::newRow("tabla vacía") << 1 << 2 << true << 2 << "Error: 1 \rError no definido" << 2;
}

void tst_combos::mostrarError() {
    QFETCH(int, numero);
    QFETCH(int, tipo);
    QFETCH(bool, tablaVacia);
    QFETCH(int, respuesta);
    QFETCH(QString, mensaje);
    QFETCH(int, resultado);
    if (tablaVacia)
        QVERIFY(EjecutarScript("DELETE FROM ERRORES"));
    GrabadoraMensajes grabadora;
    // The recorder stands in for the message box. It records every message and answers with the
    // queued button values, in order.
    grabadora.Responder({respuesta});
    QCOMPARE(MostrarError(numero, tipo, QStringLiteral("más datos")), resultado);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const MensajeMostrado& m = grabadora.Mensajes().first();
    QCOMPARE(m.texto, mensaje);
    QCOMPARE(m.titulo, QStringLiteral("Error en la aplicación"));
    QCOMPARE(m.icono, Icono::Exclamacion);
    QCOMPARE(m.botones, tipo == 1 ? Botones::Aceptar : Botones::AceptarCancelar);
    // The global Mensaje must hold the same text that was shown.
    QCOMPARE(Mensaje, mensaje);
}

void tst_combos::mostrarErrorSinTablaNoMuestraNada() {
    QVERIFY(EjecutarScript("DROP TABLE ERRORES"));
    GrabadoraMensajes grabadora;
    // With the table gone, a table-based error shows no box and returns 0. A connection error (-1)
    // still shows its fixed text and returns the recorded reply.
    QCOMPARE(MostrarError(1, 1, QString()), 0);
    QVERIFY(grabadora.Mensajes().isEmpty());
    // Los errores de conexión no necesitan la tabla.
    QCOMPARE(MostrarError(-1, 1, QString()), 1);
    QCOMPARE(grabadora.Textos(), QStringList{"Error de conexión"});
}

void tst_combos::mostrarErrorBase_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("mensaje");
    // The code is passed as a string, just as QSqlError carries the native code. 1555 and 2067 are
    // separate rows in ERRORES, so each gets its own description. The engine's text is always
    // appended after the table text and the advice line.
    QTest::newRow("clave repetida: el código tal como llegó")
        << "1555" << "UNIQUE constraint failed: ANIMAT.CodigoAnillador"
        << "Ya existe un registro con esa clave\rRevíselos.\rUNIQUE constraint failed: ANIMAT.CodigoAnillador";
    QTest::newRow("valor repetido") << "2067" << "UNIQUE constraint failed: ANIMAT.IdAnillador"
                                    << "Ya existe un registro con ese valor\rRevíselos.\rUNIQUE constraint failed: "
                                       "ANIMAT.IdAnillador";
    // La tabla dice qué pasó; detrás, una vez, qué hacer.
    QTest::newRow("bloqueo") << "5" << "database is locked"
                             << "La base de datos está ocupada por otro proceso\rCiérrelo y vuelva a intentarlo.\r"
                                "database is locked";
    QTest::newRow("extendido que la tabla no tiene: su primario")
        << "778" << "disk I/O error"
        << "Error de lectura o escritura en el disco\rCompruebe el disco y vuelva a intentarlo.\rdisk I/O error";
    // With no code, the message is the connection text alone, and the engine text ("Driver not
    // loaded") is not appended.
    QTest::newRow("sin código") << "" << "Driver not loaded" << "Error de conexión";
}

// El cuadro de un error de la base: la descripción de ERRORES del código tal como llegó (o de su
// primario) y la causa sin repetirla.
void tst_combos::mostrarErrorBase() {
    QFETCH(QString, codigo);
    QFETCH(QString, motor);
    QFETCH(QString, mensaje);
    GrabadoraMensajes grabadora;
    grabadora.Responder({1});
    // The driver text is left empty, so only the database text can reach the message. The 2 asks
    // for an Accept/Cancel box, and the recorder's reply of 1 comes back as the result.
    QCOMPARE(MostrarErrorBase(QSqlError(QString(), motor, QSqlError::StatementError, codigo), 2), 1);
    QCOMPARE(grabadora.Textos(), QStringList{mensaje});
    QCOMPARE(grabadora.Mensajes().first().titulo, QStringLiteral("Error en la aplicación"));
}

void tst_combos::centrarFormulario() {
    QWidget ventana;
    ventana.resize(300, 200);
    CentrarFormulario(&ventana);
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    // The expected position uses integer halves of the screen size and ignores the screen's
    // origin. For example, a 1920×1080 screen gives (810, 440).
    QCOMPARE(ventana.pos(), QPoint((pantalla.width() - 300) / 2, (pantalla.height() - 200) / 2));
}

// QTEST_MAIN builds the application object that the QComboBox and QWidget instances need.
QTEST_MAIN(tst_combos)
#include "tst_combos.moc"
