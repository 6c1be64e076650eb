// Carga de listas desde una consulta y orden por columna de las listas de hojas y capturas.
#include "core/conexion.h"
#include "core/estado.h"
#include "fixtures/carpeta_prueba.h"
#include "sheets/lista_carga.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// Header titles for the five columns that most loads in this suite use; each title pairs by
// position with the field of the same index in kCampos and the width in kAnchos.
const QStringList kTitulos{"Nº Hoja", "Localidad", "Fecha captura", "DifFecha", "Nota"};
// Query field names read for each column, in the same order as the titles; "NumHoja" is the key
// column, which the loads pad to 7 characters.
const QStringList kCampos{"NumHoja", "Localidad", "Fecha", "DifFecha", "Nota"};
// Column widths; a width of 0 hides the column, so "DifFecha" (index 3) is loaded but not shown,
// and the llenar case checks this with isColumnHidden(3).
const QList<int> kAnchos{900, 2000, 1200, 0, 1500};

// Collects the texts of column c from row 0 down to the last row, so comparisons see the order the
// list currently shows, including after a sort.
QStringList columna(const ListaDetalle& lista, int c) {
    QStringList r;
    for (int f = 0; f < lista.Filas(); ++f)
        r << lista.Texto(f, c);
    return r;
}

} // namespace

// Every case gets a fresh database from init() and has its shared globals restored by cleanup(),
// so cases that sort, yield or change the rest delay do not affect one another.
class tst_lista_carga : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rellenoClave_data();
    void rellenoClave();
    void llenar_data();
    void llenar();
    void realesEnFormaEspanola();
    void consultaSinFilas();
    void paraAlBorrarElIndicador();
    void errores_data();
    void errores();
    void ordenAlternaEntreLasDosListas();
    void ordenPorFechaUsaLaCuentaDeDias();
    void ordenPorTexto_data();
    void ordenPorTexto();
    void ordenadaSigueOrdenada();
    void igualesPorClave_data();
    void igualesPorClave();
    void perezosaComoEntera_data();
    void perezosaComoEntera();
    void filaElegidaAlPararse_data();
    void filaElegidaAlPararse();
    void flechasMuevenLaFilaElegida_data();
    void flechasMuevenLaFilaElegida();

private:
    // Owns the fixture folder and its open connection for one case; cleanup() destroys it so the
    // next init() starts from an empty folder.
    std::unique_ptr<CarpetaPrueba> carpeta_;
};

// Each row exercises one rule: '  Soto  ' and ' x ' must come out trimmed, the NULL note as an
// empty text, 12345678 is longer than the 7-character padding, and DifFecha holds the day count
// used when sorting by date.
void tst_lista_carga::init() {
    carpeta_ = std::make_unique<CarpetaPrueba>();
    QVERIFY(carpeta_->AbrirConexion());
    QVERIFY(EjecutarScript("CREATE TABLE HOJAS (NumHoja INTEGER, Localidad TEXT, Fecha TEXT, DifFecha "
                           "INTEGER, Nota TEXT, Orden INTEGER);"
                           "INSERT INTO HOJAS VALUES (10, '  Soto  ', '02/01/2024', 45291, NULL, 1);"
                           "INSERT INTO HOJAS VALUES (9, 'Daimiel', '01/02/2023', 44956, 'ñu', 2);"
                           "INSERT INTO HOJAS VALUES (123, 'Albufera', '15/12/2023', 45273, ' x ', 3);"
                           "INSERT INTO HOJAS VALUES (12345678, 'Larga', '01/01/2024', 45290, 'y', 4);"));
    // The ascending flag is global and shared by every list; starting it at false makes the first
    // header click or OrdenarPorColumna call sort ascending.
    ListaOrdenAscendente = false;
}

void tst_lista_carga::cleanup() {
    // Cases that set the yield interval to 0 or fix the rest delay must not leak these values into
    // later cases, so both are put back before the fixture is destroyed.
    IntervaloCesionLista() = 30;
    ListaDetalle::EsperaReposoFija() = 0;
    carpeta_.reset();
}

void tst_lista_carga::rellenoClave_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("rellenar");
    QTest::addColumn<QString>("esperado");
    // Padding adds spaces on the left up to 7 characters: "123" gets 4 spaces. A key already 7
    // long is unchanged, and a longer one is neither padded nor cut.
    QTest::newRow("tres caracteres") << "123" << true << "    123";
    QTest::newRow("siete: igual") << "1234567" << true << "1234567";
    QTest::newRow("más larga: ni relleno ni corte") << "123456789" << true << "123456789";
    QTest::newRow("sin relleno") << "123" << false << "123";
}

void tst_lista_carga::rellenoClave() {
    QFETCH(QString, clave);
    QFETCH(bool, rellenar);
    QFETCH(QString, esperado);
    QCOMPARE(RellenoClave(clave, rellenar, 7), esperado);
}

void tst_lista_carga::llenar_data() {
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("cesion");
    QTest::newRow("oculta") << false << 30;
    // An interval of 0 makes the load yield to the event loop after every row, so the visible
    // window is repainted while it fills.
    QTest::newRow("visible, cediendo tras cada fila") << true << 0;
}

void tst_lista_carga::llenar() {
    QFETCH(bool, visible);
    QFETCH(int, cesion);
    IntervaloCesionLista() = cesion;
    QWidget ventana;
    // The line edit comes first and takes focus, so a list that ends up focused shows that the
    // load moved focus to it.
    auto* otro = new QLineEdit(&ventana);
    auto* lista = new ListaDetalle(&ventana);
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(otro);
    capa->addWidget(lista);
    if (visible) {
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        otro->setFocus();
    }
    bool cargando = false;
    // The query binds {3} to the '?', so only Orden 1 to 3 are read: keys 10, 9 and 123 in that
    // order. The call returns the row count and sets the cargando flag passed by reference.
    const int n = LlenarListView(lista, Conexion(), "SELECT * FROM HOJAS WHERE Orden <= ? ORDER BY Orden",
                                 kTitulos, kCampos, kAnchos, true, 7, cargando, {3});
    QCOMPARE(n, 3);
    QVERIFY(cargando);
    QCOMPARE(lista->Columnas(), 5);
    QCOMPARE(lista->Titulo(2), QStringLiteral("Fecha captura"));
    QVERIFY(lista->isColumnHidden(3));
    QVERIFY(!lista->isColumnHidden(2));
    // Each key is padded to width 7: "10" becomes 5 spaces plus "10", and "123" becomes 4 spaces
    // plus "123".
    QCOMPARE(columna(*lista, 0), (QStringList{"     10", "      9", "    123"}));
    QCOMPARE(columna(*lista, 1), (QStringList{"Soto", "Daimiel", "Albufera"}));
    // The NULL note comes out empty, "ñu" is kept as is and ' x ' is trimmed to "x".
    QCOMPARE(columna(*lista, 4), (QStringList{"", "ñu", "x"}));
    QCOMPARE(columna(*lista, 3), (QStringList{"45291", "44956", "45273"})); // oculta, pero con sus textos
    // After a load with rows, the first row is selected. Focus moves to the list only when the
    // window is visible.
    QCOMPARE(lista->FilaSeleccionada(), 0);
    QCOMPARE(lista->hasFocus(), visible);
    QCOMPARE(lista->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(lista->header()->sectionsMovable());
    // Mouse tracking is what lets the list see the pointer rest on a row without a button held,
    // which filaElegidaAlPararse relies on.
    QVERIFY(lista->hasMouseTracking());
}

// REAL values are written with a comma: 65.5 becomes "65,5", the integral 10 has no decimals, NULL
// is empty, 0.1 + 0.2 prints as "0,3" and not its full binary expansion, and 1234567.125 keeps all
// its digits without grouping.
void tst_lista_carga::realesEnFormaEspanola() {
    QVERIFY(EjecutarScript("CREATE TABLE MEDIDAS (Id INTEGER, Peso REAL);"
                           "INSERT INTO MEDIDAS VALUES (1, 65.5), (2, 10), (3, NULL), (4, 0.1 + 0.2), (5, 1234567.125);"));
    ListaDetalle lista;
    bool cargando = false;
    QCOMPARE(LlenarListView(&lista, Conexion(), "SELECT Id, Peso FROM MEDIDAS ORDER BY Id", {"Id", "Peso"},
                            {"Id", "Peso"}, {500, 500}, false, 0, cargando),
             5);
    QCOMPARE(columna(lista, 1), (QStringList{"65,5", "10", "", "0,3", "1234567,125"}));
}

// A query with no rows still defines all columns, returns 0, leaves cargando set and selects
// nothing (-1).
void tst_lista_carga::consultaSinFilas() {
    ListaDetalle lista;
    bool cargando = false;
    QCOMPARE(LlenarListView(&lista, Conexion(), "SELECT * FROM HOJAS WHERE Orden > 99", kTitulos, kCampos,
                            kAnchos, true, 7, cargando),
             0);
    QVERIFY(cargando);
    QCOMPARE(lista.Columnas(), 5);
    QCOMPARE(lista.Filas(), 0);
    QCOMPARE(lista.FilaSeleccionada(), -1);
}

void tst_lista_carga::paraAlBorrarElIndicador() {
    // After the first row is added the load yields, the zero-delay timer clears cargando, and the
    // load sees the flag cleared and stops.
    IntervaloCesionLista() = 0; // cede tras cada fila: el cierre de la ventana llega tras la primera
    ListaDetalle lista;
    bool cargando = false;
    // The timer is tied to the list, so it is dropped if the list is destroyed first.
    QTimer::singleShot(0, &lista, [&] { cargando = false; });
    const int n = LlenarListView(&lista, Conexion(), "SELECT * FROM HOJAS ORDER BY Orden", kTitulos, kCampos,
                                 kAnchos, true, 7, cargando);
    // A load stopped this way returns 0, not the rows already added. The row added before the stop
    // stays, and no row is selected.
    QCOMPARE(n, 0);
    QVERIFY(!cargando);
    QCOMPARE(lista.Filas(), 1); // la fila en curso se queda
    QCOMPARE(lista.FilaSeleccionada(), -1);
}

void tst_lista_carga::errores_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QStringList>("primeraColumna"); // lo que queda en la lista
    // Both texts are the padded keys of the two rows loaded before the failing call, Orden 1 and
    // 2.
    const QStringList anterior{"     10", "      9"};
    QTest::newRow("sentencia rechazada: la lista como estaba")
        << "SELECT * FROM NO_EXISTE" << kCampos << anterior;
    // Only NumHoja is selected while five fields are asked for; the earlier contents must survive,
    // as with a rejected statement.
    QTest::newRow("campo que no está en la consulta") << "SELECT NumHoja FROM HOJAS" << kCampos << anterior;
    // ORDER BY 6 sorts on Orden, so row 123 (Orden 3) is added before the NULL key row (Orden 9).
    // The NULL key then fails under padding, so the list has been cleared and row 123 stays.
    QTest::newRow("clave nula con relleno: quedan las filas añadidas")
        << "SELECT * FROM HOJAS WHERE Orden = 3 UNION ALL SELECT NULL, 'a', 'b', 1, 'c', 9 ORDER BY 6"
        << kCampos << QStringList{"    123"};
}

void tst_lista_carga::errores() {
    QFETCH(QString, sql);
    QFETCH(QStringList, campos);
    QFETCH(QStringList, primeraColumna);
    ListaDetalle lista;
    bool cargando = false;
    // The first load leaves two rows, keys 10 and 9, as the baseline each error case compares
    // against.
    QCOMPARE(LlenarListView(&lista, Conexion(), "SELECT * FROM HOJAS WHERE Orden < 3 ORDER BY Orden",
                            kTitulos, kCampos, kAnchos, true, 7, cargando),
             2);
    // Every failure returns -1 and clears cargando, while the five column definitions stay in
    // place.
    QCOMPARE(LlenarListView(&lista, Conexion(), sql, kTitulos, campos, kAnchos, true, 7, cargando), -1);
    QVERIFY(!cargando);
    QCOMPARE(lista.Columnas(), 5);
    QCOMPARE(columna(lista, 0), primeraColumna);
}

// Both lists read the one global ascending flag, so a header click on either list flips the
// direction for the next click on any list.
void tst_lista_carga::ordenAlternaEntreLasDosListas() {
    QWidget ventana;
    auto* hojas = new ListaDetalle(&ventana);
    auto* capturas = new ListaDetalle(&ventana);
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(hojas);
    capa->addWidget(capturas);
    ventana.resize(900, 600);
    ventana.show();
    // Header sections only have positions to click once the window is exposed and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    bool cargando = false;
    for (ListaDetalle* l : {hojas, capturas}) {
        QCOMPARE(LlenarListView(l, Conexion(), "SELECT * FROM HOJAS ORDER BY Orden", kTitulos, kCampos,
                                kAnchos, true, 7, cargando),
                 4);
        // Turns on sorting by header click for each list after it is loaded.
        ActivarOrdenPorColumna(l);
    }
    // Clicks 5 pixels into section c, halfway down the header viewport, so the click lands inside
    // that column's header.
    auto pulsar = [](ListaDetalle* l, int c) {
        QHeaderView* h = l->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    };
    const QStringList ascendente{"Albufera", "Daimiel", "Larga", "Soto"};
    QStringList descendente = ascendente;
    std::reverse(descendente.begin(), descendente.end());

    pulsar(hojas, 1);
    QCOMPARE(columna(*hojas, 1), ascendente);
    QVERIFY(ListaOrdenAscendente);
    // The flag is true after the click on the other list, so this list sorts descending on its
    // first click.
    pulsar(capturas, 1); // sigue la alternancia de la otra lista
    QCOMPARE(columna(*capturas, 1), descendente);
    pulsar(hojas, 1);
    QCOMPARE(columna(*hojas, 1), ascendente);
    pulsar(hojas, 1);
    QCOMPARE(columna(*hojas, 1), descendente);
    QVERIFY(!ListaOrdenAscendente);
}

// Sorting by column 2 orders by the DifFecha day counts, not by the dd/mm/yyyy text. Ascending:
// 44956 (01/02/2023), 45273, 45290, 45291. As text, "01/01/2024" would come before "01/02/2023".
void tst_lista_carga::ordenPorFechaUsaLaCuentaDeDias() {
    ListaDetalle lista;
    bool cargando = false;
    QCOMPARE(LlenarListView(&lista, Conexion(), "SELECT * FROM HOJAS ORDER BY Orden", kTitulos, kCampos,
                            kAnchos, true, 7, cargando),
             4);
    OrdenarPorColumna(&lista, 2);
    QCOMPARE(columna(lista, 2), (QStringList{"01/02/2023", "15/12/2023", "01/01/2024", "02/01/2024"}));
    // A second call on the same column flips the global flag and gives the reverse order.
    OrdenarPorColumna(&lista, 2);
    QCOMPARE(columna(lista, 2), (QStringList{"02/01/2024", "01/01/2024", "15/12/2023", "01/02/2023"}));
}

void tst_lista_carga::ordenPorTexto_data() {
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QStringList>("ascendente");
    // Padded keys sort as numbers because a space orders before any digit: "      9" has one more
    // leading space than "     10", so it comes first.
    QTest::newRow("claves rellenadas: 9 antes que 10")
        << QStringList{RellenoClave("10", true, 7), RellenoClave("9", true, 7), RellenoClave("100", true, 7)}
        << QStringList{"      9", "     10", "    100"};
    QTest::newRow("el blanco cuenta y va antes que el dígito")
        << QStringList{"a1", "a b", "ab"} << QStringList{"a b", "a1", "ab"};
    // Case is ignored, so "C" comes after "b"; by raw character code every uppercase letter would
    // come before every lowercase one.
    QTest::newRow("sin distinguir mayúsculas")
        << QStringList{"b", "A", "a", "C"} << QStringList{"A", "a", "b", "C"};
}

void tst_lista_carga::ordenPorTexto() {
    QFETCH(QStringList, textos);
    QFETCH(QStringList, ascendente);
    ListaDetalle lista;
    // One column of width 1000 and no query; rows are added directly to check the text comparison
    // alone.
    lista.DefinirColumnas({"Texto"}, {1000});
    for (const QString& t : textos)
        lista.AgregarFila({t});
    OrdenarPorColumna(&lista, 0);
    QCOMPARE(columna(lista, 0), ascendente);
}

void tst_lista_carga::ordenadaSigueOrdenada() {
    IntervaloCesionLista() = 0; // varios lotes: cada uno ocupa su sitio
    ListaDetalle lista;
    bool cargando = false;
    QCOMPARE(LlenarListView(&lista, Conexion(), "SELECT * FROM HOJAS ORDER BY Orden", kTitulos, kCampos,
                            kAnchos, true, 7, cargando),
             4);
    // The global flag starts false, so this call sorts ascending by Localidad: Albufera, Daimiel,
    // Larga, Soto.
    OrdenarPorColumna(&lista, 1);
    // BuscarFila finds "Larga" in column 1, at index 2 after the sort, and that row is selected.
    lista.SeleccionarFila(lista.BuscarFila(QStringLiteral("Larga"), 1));
    // In a sorted list a new row is inserted at its sorted place and its index is returned:
    // "Berrocal" goes between Albufera and Daimiel, at index 1.
    QCOMPARE(lista.AgregarFila({"     77", "Berrocal", "03/03/2023", "45000", ""}), 1);
    QCOMPARE(columna(lista, 1), (QStringList{"Albufera", "Berrocal", "Daimiel", "Larga", "Soto"}));
    // Larga moves from index 2 to 3, and the selection moves with it.
    QCOMPARE(lista.Texto(lista.FilaSeleccionada(), 1),
             QStringLiteral("Larga")); // la selección sigue a su fila
    // Una carga nueva en la lista ordenada sale ya en orden.
    QCOMPARE(LlenarListView(&lista, Conexion(), "SELECT * FROM HOJAS ORDER BY Orden DESC", kTitulos, kCampos,
                            kAnchos, true, 7, cargando),
             4);
    // The DESC query reads Soto first, yet the list shows the ascending order because the sort set
    // on the list is kept across loads.
    QCOMPARE(columna(lista, 1), (QStringList{"Albufera", "Daimiel", "Larga", "Soto"}));
}


// Filas "número|texto|hoja" (el número es la clave). Entre iguales en la columna ordenada, las filas
// van por su hoja (con desempate) y su número, también una fila quitada y vuelta a añadir.
void tst_lista_carga::igualesPorClave_data() {
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<int>("columna");
    QTest::addColumn<bool>("ascendente");
    QTest::addColumn<int>("desempate");
    // Index into filas of the row that is removed and then added again after sorting.
    QTest::addColumn<int>("vuelta");  // la fila (posición en filas) quitada y añadida otra vez
    QTest::addColumn<QStringList>("orden");  // "hoja:número" de cada fila al final

    const QStringList unaHoja{"1|01/03/2024|7", "2|01/03/2024|7", "3|01/03/2024|7",
                              "4|01/03/2024|7", "5|01/03/2024|7", "6|01/03/2024|7"};
    // Six rows with equal text and sheet end up in key order whichever row is removed and added
    // again.
    const QStringList enOrden{"7:1", "7:2", "7:3", "7:4", "7:5", "7:6"};
    // -1 in the desempate column means no tie-break column is set, so ties are ordered by key
    // only.
    QTest::newRow("todas iguales: la 2 vuelve a su sitio") << unaHoja << 1 << true << -1 << 1 << enOrden;
    QTest::newRow("todas iguales, descendente") << unaHoja << 1 << false << -1 << 1 << enOrden;
    QTest::newRow("todas iguales: la primera") << unaHoja << 1 << true << -1 << 0 << enOrden;
    // Ascending by text: the two "a" rows (keys 2, 4) then the three "b" rows (1, 3, 5). Row 3,
    // removed and added again, goes back between 1 and 5, not to the end.
    QTest::newRow("iguales entre distintas")
        << QStringList{"1|b|7", "2|a|7", "3|b|7", "4|a|7", "5|b|7"} << 1 << true << -1 << 2
        << QStringList{"7:2", "7:4", "7:1", "7:3", "7:5"};
    // Descending reverses the text groups but not the keys inside each: b rows 1, 3, 5 come before
    // a rows 2, 4.
    QTest::newRow("iguales entre distintas, descendente")
        << QStringList{"1|b|7", "2|a|7", "3|b|7", "4|a|7", "5|b|7"} << 1 << false << -1 << 0
        << QStringList{"7:1", "7:3", "7:5", "7:2", "7:4"};
    // With column 2 as tie-break, sheet "3" comes before "20", so that column is not compared as
    // plain text (where "20" would come first); inside each sheet, rows go by key.
    QTest::newRow("varias hojas: por hoja y número")
        << QStringList{"1|x|20", "2|x|20", "1|x|3", "2|x|3", "3|x|20"} << 1 << true << 2 << 0
        << QStringList{"3:1", "3:2", "20:1", "20:2", "20:3"};
}

void tst_lista_carga::igualesPorClave() {
    QFETCH(QStringList, filas);
    QFETCH(int, columna);
    QFETCH(bool, ascendente);
    QFETCH(int, desempate);
    QFETCH(int, vuelta);
    QFETCH(QStringList, orden);
    ListaDetalle lista;
    lista.DefinirColumnas({"Nº", "Texto", "Hoja"}, {900, 1200, 900});
    // The tie-break column is set on the model before any row is added or sorted.
    lista.Modelo()->DesempatarPor(desempate);
    auto agregar = [&lista](const QString& fila) {
        const QStringList p = fila.split(u'|');
        // The key is padded for display, and the raw number is passed as the row key that
        // ClaveFila returns.
        return lista.AgregarFila({RellenoClave(p[0], true, 7), p[1], p[2]}, p[0].toLongLong());
    };
    for (const QString& f : filas) agregar(f);
    lista.Ordenar(columna, ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
    const QStringList p = filas[vuelta].split(u'|');
    int fila = -1;
    // Keys repeat across sheets, so the row is found by key and sheet together.
    for (int f = 0; f < lista.Filas() && fila < 0; ++f)
        if (lista.ClaveFila(f) == p[0].toLongLong() && lista.Texto(f, 2) == p[2]) fila = f;
    QVERIFY(fila >= 0);
    lista.QuitarFila(fila);
    // Adding the row again returns its new index, which must hold the same key.
    const int nueva = agregar(filas[vuelta]);
    QCOMPARE(lista.ClaveFila(nueva), p[0].toLongLong());
    QStringList resultado;
    // Each row gives "sheet:key", so the final order can be compared as one list.
    for (int f = 0; f < lista.Filas(); ++f) resultado << lista.Texto(f, 2) + ':' + QString::number(lista.ClaveFila(f));
    QCOMPARE(resultado, orden);
}


namespace {

// Todos los textos de la lista, fila a fila.
QStringList textos(const ListaDetalle& lista) {
    // Each row becomes its cells joined by '|', so two lists with the same rows but different
    // columns or orders also compare unequal.
    QStringList r;
    for (int f = 0; f < lista.Filas(); ++f) {
        QStringList fila;
        for (int c = 0; c < lista.Columnas(); ++c)
            fila << lista.Texto(f, c);
        r << fila.join(u'|');
    }
    return r;
}

} // namespace

void tst_lista_carga::perezosaComoEntera_data() {
    QTest::addColumn<QString>("operacion");
    // True when the lazy list must still be lazy after the operation; sorting and repeated keys
    // leave it fully loaded.
    QTest::addColumn<bool>("sigue");  // sigue perezosa después
    QTest::newRow("carga") << "" << true;
    QTest::newRow("leída de abajo arriba") << "arriba" << true;
    QTest::newRow("quitar una fila") << "quitar" << true;
    QTest::newRow("añadir una fila") << "anadir" << true;
    QTest::newRow("cambiar un texto") << "cambiar" << true;
    QTest::newRow("ordenar por una columna") << "ordenar" << false;
    // The join in the case body doubles each row, so every rowid, and with it every list key,
    // appears twice.
    QTest::newRow("claves repetidas: entera") << "repetidas" << false;
}

// La lista perezosa enseña lo mismo que la entera (filas, orden, textos, cuenta, selección y
// búsqueda), también tras los cambios que hace la ventana de capturas, con más filas de las que
// guarda leídas.
void tst_lista_carga::perezosaComoEntera() {
    QFETCH(QString, operacion);
    QFETCH(bool, sigue);
    // Builds 20000 rows: 37 species, 11 day counts, a NULL note every fifth row and notes with a
    // leading space, so trimming and NULLs show up in both lists.
    QVERIFY(EjecutarScript("CREATE TABLE GRANDE (Num INTEGER, Especie TEXT, Fecha TEXT, Dias INTEGER, Nota TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO GRANDE SELECT i, 'Especie ' || (i % 37), '01/01/2024', 45290 + i % 11, "
                           "CASE WHEN i % 5 = 0 THEN NULL ELSE ' nota ' || i END FROM n;"));
    const QStringList campos{"Num", "Especie", "Fecha", "Dias", "Nota"};
    const QString columnas = QStringLiteral("SELECT Num, Especie, Fecha, Dias, Nota");
    // The bound {1} keeps odd Num only: 10000 rows, or 20000 when the join repeats each row.
    const QString desde = operacion == QLatin1String("repetidas")
                              ? QStringLiteral(" FROM GRANDE JOIN (SELECT 1 UNION ALL SELECT 2) WHERE Num % 2 = ?")
                              : QStringLiteral(" FROM GRANDE WHERE Num % 2 = ?");
    // Both queries use the same rowid order, so row indexes match between the two lists.
    const QString orden = QStringLiteral(" ORDER BY GRANDE.rowid");
    ListaDetalle entera, perezosa;
    bool cargando = false;
    QCOMPARE(LlenarListView(&entera, Conexion(), columnas + desde + orden, kTitulos, campos, kAnchos, true, 7,
                            cargando, {1}),
             operacion == QLatin1String("repetidas") ? 20000 : 10000);
    // Only this query adds rowid as ClaveLista; it must return the same count as the full list.
    QCOMPARE(LlenarListView(&perezosa, Conexion(), columnas + QStringLiteral(", GRANDE.rowid AS ClaveLista") + desde + orden,
                            kTitulos, campos, kAnchos, true, 7, cargando, {1}),
             entera.Filas());
    // With distinct keys this list is lazy; with repeated keys it is allowed not to be.
    QVERIFY(perezosa.Modelo()->Perezosa() || operacion == QLatin1String("repetidas"));

    for (ListaDetalle* l : {&entera, &perezosa}) {
        if (operacion == QLatin1String("arriba")) {
            // Reads every row from the last one up, which makes the lazy list fetch rows in
            // reverse.
            for (int f = l->Filas() - 1; f >= 0; --f) l->Texto(f, 1);
        } else if (operacion == QLatin1String("quitar")) {
            // 19999 is odd, so the row exists in both lists; it is found by its padded key and
            // removed.
            l->QuitarFila(l->BuscarFila(RellenoClave(QStringLiteral("19999"), true, 7)));
        } else if (operacion == QLatin1String("anadir")) {
            // A new key, 9001, with its own texts; both lists must place it at the same index.
            l->AgregarFila({RellenoClave(QStringLiteral("9001"), true, 7), "Nueva", "02/02/2025", "45700", ""});
        } else if (operacion == QLatin1String("cambiar")) {
            // Changes the key text of row 8000, which lies past any rows read so far.
            l->PonerTexto(8000, 0, RellenoClave(QStringLiteral("7"), true, 7));
        } else if (operacion == QLatin1String("ordenar")) {
            // Sorting by Especie descending; the data row says the lazy list is then fully loaded.
            l->Ordenar(1, Qt::DescendingOrder);
        }
    }
    QCOMPARE(perezosa.Modelo()->Perezosa(), sigue);
    QCOMPARE(perezosa.Filas(), entera.Filas());
    QCOMPARE(perezosa.FilaSeleccionada(), entera.FilaSeleccionada());
    // Key 14001 is odd, so both searches must find it at the same index after the operation.
    QCOMPARE(perezosa.BuscarFila(RellenoClave(QStringLiteral("14001"), true, 7)),
             entera.BuscarFila(RellenoClave(QStringLiteral("14001"), true, 7)));
    // The UserRole value behind the date cell of row 3 must also agree.
    QCOMPARE(perezosa.Modelo()->data(perezosa.Modelo()->index(3, 2), Qt::UserRole),
             entera.Modelo()->data(entera.Modelo()->index(3, 2), Qt::UserRole));
    // Compares every cell of every row, which also reads the lazy list through to its end.
    QCOMPARE(textos(perezosa), textos(entera));
}

void tst_lista_carga::filaElegidaAlPararse_data() {
    // A number (optionally followed by "derecha") moves the pointer onto that row; any other word
    // is an action run in the case body.
    QTest::addColumn<QStringList>("pasos");  // filas por las que pasa el puntero y lo que ocurre
    QTest::addColumn<int>("elegida");        // la fila elegida al final (la carga eligió la 0)
    QTest::newRow("parado en una fila") << QStringList{"2"} << 2;
    // Crossing rows 1 to 3 fast and going on to the button leaves row 0, chosen by the load,
    // selected.
    QTest::newRow("cruza filas hasta el botón") << QStringList{"1", "2", "3", "botón"} << 0;
    QTest::newRow("cruza filas y se para en la última") << QStringList{"1", "2", "3"} << 3;
    QTest::newRow("cruza filas y sale por abajo de la lista") << QStringList{"1", "2", "3", "fuera"} << 0;
    QTest::newRow("se mueve dentro de la fila") << QStringList{"2", "2 derecha"} << 2;
    // Ending on row 0, which is already selected, must leave it selected.
    QTest::newRow("vuelve a la fila elegida") << QStringList{"3", "0"} << 0;
    QTest::newRow("una tecla antes de tiempo") << QStringList{"2", "tecla"} << 0;
    QTest::newRow("una pulsación en otro control") << QStringList{"2", "pulsación"} << 0;
    QTest::newRow("la lista se vuelve a cargar") << QStringList{"2", "recarga"} << 0;
    // La fila que esperaba sube a donde el puntero no está.
    QTest::newRow("se quita una fila de encima") << QStringList{"2", "quitar 1"} << 0;
    // La fila elegida ("Soto") pasa a la última; la que esperaba, a la primera.
    QTest::newRow("la lista se ordena") << QStringList{"2", "ordenar"} << 3;
    // A selection made by the program wins over the row the pointer was waiting on.
    QTest::newRow("el programa elige otra") << QStringList{"2", "elegir 1"} << 1;
    // La lista se desplaza bajo el puntero quieto: la fila que esperaba ya no está debajo de él.
    QTest::newRow("la rueda desplaza la lista") << QStringList{"2", "rueda abajo"} << 0;
    QTest::newRow("la barra se mueve sola") << QStringList{"2", "barra"} << 0;
    // With the list already at the top an upward notch does not scroll, so row 2 stays under the
    // pointer and is chosen.
    QTest::newRow("la rueda arriba del todo no desplaza") << QStringList{"2", "rueda arriba"} << 2;
    // Un cuadro modal se abre encima (lo abre un temporizador): la fila de detrás no se elige.
    QTest::newRow("un cuadro se abre encima") << QStringList{"2", "cuadro"} << 0;
}

// La fila se elige cuando el puntero se para en ella, nunca al pasar: de la fila pulsada a un
// botón, las de en medio no se eligen. Irse de la fila, una tecla, una pulsación o una lista que
// cambia anulan la espera.
void tst_lista_carga::filaElegidaAlPararse() {
    QFETCH(QStringList, pasos);
    QFETCH(int, elegida);
    QWidget ventana;
    auto* lista = new ListaDetalle(&ventana);
    auto* boton = new QPushButton(QStringLiteral("Modificar"), &ventana);
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(lista);
    capa->addWidget(boton);
    ventana.resize(500, 400);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    bool cargando = false;
    const QString sql = QStringLiteral("SELECT * FROM HOJAS ORDER BY Orden");
    // Para desplazarse hacen falta más filas de las que caben.
    const bool desplaza = pasos.join(u' ').contains(QLatin1String("rueda")) || pasos.contains(QStringLiteral("barra"));
    if (desplaza)
        QVERIFY(EjecutarScript("WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                               "INSERT INTO HOJAS SELECT i, 'Fila ' || i, '01/01/2024', 45290, NULL, i FROM n"));
    QCOMPARE(LlenarListView(lista, Conexion(), sql, kTitulos, kCampos, kAnchos, true, 7, cargando), desplaza ? 40 : 4);
    QCOMPARE(lista->FilaSeleccionada(), 0);
    // More than three rows of scroll range so that one wheel notch moves the list.
    if (desplaza) QVERIFY(lista->verticalScrollBar()->maximum() > 3);
    std::unique_ptr<QWidget> cuadro;
    // La del estilo, unos cientos de milisegundos; la prueba espera más, para que cruzar filas en
    // una máquina cargada no llegue a pararse en ninguna.
    QVERIFY(lista->EsperaReposo() >= 300 && lista->EsperaReposo() <= 1000);
    // Pins the rest delay at 1500 ms; cleanup() puts it back to 0, and with 0 the list reports the
    // style-derived delay checked just above.
    ListaDetalle::EsperaReposoFija() = 1500;
    const int espera = lista->EsperaReposo();
    // Starting over the button means the first move onto the list is a pointer entering it.
    QTest::mouseMove(boton);  // el puntero llega desde fuera de la lista
    // Centre of the column-1 cell of a row, or 2 pixels in from its right edge, to move inside the
    // same row.
    auto punto = [&](int fila, bool derecha = false) {
        const QRect r = lista->visualRect(lista->Modelo()->index(fila, 1));
        return derecha ? QPoint(r.right() - 2, r.center().y()) : r.center();
    };
    for (const QString& paso : pasos) {
        bool esFila = false;
        // The step's first word parsed as a number gives the target row; esFila says whether it
        // parsed.
        const int fila = paso.section(u' ', 0, 0).toInt(&esFila);
        if (esFila)
            QTest::mouseMove(lista->viewport(), punto(fila, paso.endsWith(QLatin1String("derecha"))));
        else if (paso == QStringLiteral("botón"))
            QTest::mouseMove(boton);
        else if (paso == QLatin1String("fuera"))
            QTest::mouseMove(lista->viewport(), QPoint(punto(3).x(), lista->viewport()->height() - 2));
        else if (paso == QLatin1String("tecla"))
            QTest::keyClick(lista, Qt::Key_Shift);
        else if (paso == QStringLiteral("pulsación"))
            QTest::mouseClick(boton, Qt::LeftButton);
        else if (paso == QLatin1String("recarga"))
            QCOMPARE(LlenarListView(lista, Conexion(), sql, kTitulos, kCampos, kAnchos, true, 7, cargando), 4);
        else if (paso.startsWith(QLatin1String("quitar")))
            lista->QuitarFila(paso.section(u' ', 1).toInt());
        else if (paso == QLatin1String("ordenar"))
            lista->Ordenar(1, Qt::AscendingOrder);
        else if (paso.startsWith(QLatin1String("elegir")))
            lista->SeleccionarFila(paso.section(u' ', 1).toInt());
        else if (paso.startsWith(QLatin1String("rueda"))) {
            // Una muesca de la rueda con el puntero quieto en la fila 2.
            const QPoint p = punto(2);
            // -120 is one downward notch, 120 one upward notch.
            const int giro = paso.endsWith(QLatin1String("abajo")) ? -120 : 120;
            QWheelEvent rueda(p, lista->viewport()->mapToGlobal(p), QPoint(), QPoint(0, giro), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(lista->viewport(), &rueda);
            // A downward notch must scroll away from the top; an upward one at the top must not
            // move.
            QCOMPARE(lista->verticalScrollBar()->value() > 0, giro < 0);
        } else if (paso == QLatin1String("barra"))
            lista->verticalScrollBar()->setValue(3);
        else if (paso == QLatin1String("cuadro")) {
            // Opened from a zero-delay timer so the modal window shows while the event loop runs;
            // it covers the top left of the list, row 2 included.
            QTimer::singleShot(0, &ventana, [&] {
                cuadro = std::make_unique<QWidget>();
                cuadro->setWindowModality(Qt::ApplicationModal);
                cuadro->setGeometry(QRect(lista->mapToGlobal(QPoint(0, 0)), QSize(300, 200)));
                cuadro->show();
            });
            // Waits until the timer has run and the modal window is shown.
            QTRY_VERIFY(cuadro && cuadro->isVisible());
        } else
            QFAIL(qPrintable(paso));
    }
    // When the last step rests on a row other than 0, the selection must not change at once but
    // must reach that row within five delays; 0 is excluded because it is already selected.
    const QString ultimo = pasos.constLast();
    if (ultimo.at(0).isDigit() && !ultimo.startsWith(QLatin1Char('0'))) {
        // El puntero sigue en la fila: no se elige antes de tiempo, sí al cumplirse.
        QVERIFY(lista->FilaSeleccionada() != elegida);
        QTRY_COMPARE_WITH_TIMEOUT(lista->FilaSeleccionada(), elegida, espera * 5);
    } else {
        // Otherwise one and a half delays pass, longer than a pending rest, before checking that
        // no late selection happened.
        QTest::qWait(espera + espera / 2);
        QCOMPARE(lista->FilaSeleccionada(), elegida);
    }
}

void tst_lista_carga::flechasMuevenLaFilaElegida_data() {
    QTest::addColumn<bool>("claveOculta");  // la columna 0 sin ancho, como en la lista de hojas
    QTest::addColumn<int>("desde");         // la fila que elige el programa
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<int>("elegida");
    // Each key sequence runs with the key column hidden and shown; "abajo arriba" from row 2 goes
    // to 3 and back to 2.
    for (bool oculta : {true, false}) {
        const char* lista = oculta ? "clave oculta" : "clave a la vista";
        QTest::addRow("%s: abajo desde la primera", lista) << oculta << 0 << "abajo" << 1;
        QTest::addRow("%s: abajo dos veces desde la segunda", lista) << oculta << 1 << "abajo abajo" << 3;
        QTest::addRow("%s: arriba desde la última", lista) << oculta << 3 << "arriba" << 2;
        QTest::addRow("%s: abajo y arriba", lista) << oculta << 2 << "abajo arriba" << 2;
    }
}

// Las flechas mueven la fila elegida (no solo la marca del foco) desde la que eligió el programa,
// también cuando la primera columna de la lista está oculta.
void tst_lista_carga::flechasMuevenLaFilaElegida() {
    QFETCH(bool, claveOculta);
    QFETCH(int, desde);
    QFETCH(QString, teclas);
    QFETCH(int, elegida);
    QWidget ventana;
    auto* lista = new ListaDetalle(&ventana);
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(lista);
    ventana.resize(500, 400);
    ventana.show();
    ventana.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    QList<int> anchos = kAnchos;
    // A zero width hides column 0, as the check after the load confirms.
    if (claveOculta) anchos[0] = 0;
    bool cargando = false;
    QCOMPARE(LlenarListView(lista, Conexion(), "SELECT * FROM HOJAS ORDER BY Orden", kTitulos, kCampos, anchos, true,
                            7, cargando),
             4);
    QCOMPARE(lista->isColumnHidden(0), claveOculta);
    // The program chooses the start row before the list has focus; the arrows must move from that
    // row.
    lista->SeleccionarFila(desde);
    lista->setFocus();
    for (const QString& t : teclas.split(u' '))
        QTest::keyClick(lista, t == QLatin1String("abajo") ? Qt::Key_Down : Qt::Key_Up);
    // Both the selected row and the current index must follow the arrows.
    QCOMPARE(lista->FilaSeleccionada(), elegida);
    QCOMPARE(lista->currentIndex().row(), elegida);
}

// Creates a QApplication, since the cases build windows and send mouse, wheel and key events.
QTEST_MAIN(tst_lista_carga)
#include "tst_lista_carga.moc"
