// Informes del listado y del balance de las consultas: lo que muestra cada página.
#include "core/estado.h"
#include "fixtures/informes_prueba.h"
#include "core/ventanas.h"
#include "queries/consultas.h"
#include "queries/escena_consultas.h"
#include "queries/repHojCamB.h"
#include "queries/repHojCamC.h"

#include "core/conexion.h"
#include "platform/informes/informes.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// QtTest runs each private slot as a test in declaration order, and a slot ending in _data
// supplies the rows that the slot of the same name reads with QFETCH.
class tst_informes_consultas : public QObject {
    Q_OBJECT
private slots:
    void balanceAnillamientos();
    void balanceRecuperacionesConFiltroYSinFilas();
    void listado();
    void balanceDeIcabal_data();
    void balanceDeIcabal();
    void encabezados();
    void listadoLargo();
    void filtroDeVariasLineas();
    void cerrarDevuelveElControl();
};

namespace {

// Filas de ICABAL "IdEspecie Pollos Volanderos".
bool PonerBalance(const QStringList& filas) {
    // ICABAL is emptied first, so the report sees exactly the rows given. The helper returns false
    // at the first failing statement, which leaves any rows inserted so far in place.
    if (!EjecutarScript(QStringLiteral("DELETE FROM ICABAL"))) return false;
    for (const QString& f : filas) {
        // Each row holds three space-separated integers. For example, "1 1500 0" becomes IdEspecie
        // 1, 1500 pollos and 0 volanderos.
        const QStringList p = f.split(u' ');
        QSqlQuery q(Conexion());
        if (!EjecutarSentencia(q, "INSERT INTO ICABAL (IdEspecie, NumPollos, NumVolanderos) VALUES (?, ?, ?)",
                               {p[0].toLongLong(), p[1].toLongLong(), p[2].toLongLong()}))
            return false;
    }
    return true;
}


}  // namespace

void tst_informes_consultas::balanceAnillamientos() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    // The Consultas table is filled with an empty filter before the balance is built from it.
    // LlenarTablaBalance(true) must then yield one row for each of the three species.
    QVERIFY(LlenarTablaConsultas(BuscaFiltro({}), true, false) > 0);
    QCOMPARE(LlenarTablaBalance(true), qint64(3));
    // The report reads these globals when it is shown, so they are set before MostrarRepHojCamB.
    // Clearing FiltroConsulta is what leaves lblFiltro empty below.
    BalanceAnillamientos = true;
    FiltroConsulta.clear();
    repHojCamB* v = MostrarRepHojCamB();
    QVERIFY(v);
    QCOMPARE(v->windowTitle(), QStringLiteral("Balance"));
    const informes::ModeloPaginas& m = v->Modelo();
    QCOMPARE(m.TextosControl(QStringLiteral("lblTitulo")), QStringList{"BALANCE DE ANILLAMIENTOS"});
    QCOMPARE(m.TextosControl(QStringLiteral("NombreEspecie")),
             (QStringList{"Colimbo chico", "Colimbo ártico", "Colimbo grande"}));  // por IdEspecie
    QCOMPARE(m.TextosControl(QStringLiteral("NumPollos")), (QStringList{"2", "0", "0"}));
    QCOMPARE(m.TextosControl(QStringLiteral("NumVolanderos")), (QStringList{"1", "2", "0"}));
    // NumTotal is pollos plus volanderos on each row: 2+1=3, 0+2=2 and 0+0=0. The footer sums the
    // columns: 2, 3 and 5.
    QCOMPARE(m.TextosControl(QStringLiteral("NumTotal")), (QStringList{"3", "2", "0"}));
    QCOMPARE(m.TextosControl(QStringLiteral("SumaNumPollos")), QStringList{"2"});
    QCOMPARE(m.TextosControl(QStringLiteral("SumaNumVolanderos")), QStringList{"3"});
    QCOMPARE(m.TextosControl(QStringLiteral("SumaNumTotal")), QStringList{"5"});
    QCOMPARE(m.TextosControl(QStringLiteral("lblFiltro")).join(QString()), QString());
    // One page, so the page number and the page count each appear once.
    QCOMPARE(m.TextosControl(QStringLiteral("lblPagina")), QStringList{"1"});
    QCOMPARE(m.TextosControl(QStringLiteral("lblPaginas")), QStringList{"1"});
}

void tst_informes_consultas::balanceRecuperacionesConFiltroYSinFilas() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    CriteriosConsulta c;
    c.especies = {{QStringLiteral("Colimbo ártico .-. 00030"), 2}};
    const FiltroSql f = BuscaFiltro(c);
    // The filter legend is copied into the global so that lblFiltro shows it after the fixed
    // "Filtro de la Consulta: " prefix.
    FiltroConsulta = f.leyenda;
    QCOMPARE(LlenarTablaConsultas(f, false, true), qint64(1));
    QCOMPARE(LlenarTablaBalance(false), qint64(1));
    BalanceRecuperaciones = true;
    repHojCamB* v = MostrarRepHojCamB();
    QVERIFY(v);
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("lblTitulo")), QStringList{"BALANCE DE RECUPERACIONES"});
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("lblFiltro")),
             QStringList{"Filtro de la Consulta: Especie/s: Colimbo ártico"});
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("NumVolanderos")), QStringList{"1"});
    // Otra muestra lee la tabla de nuevo: sin especies no hay título.
    QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM ICABAL")));
    // The same call is repeated after ICABAL was emptied, so the window rebuilds its pages from
    // the current table rather than keeping the earlier rows.
    v = MostrarRepHojCamB();
    QVERIFY(v);
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("lblTitulo")).join(QString()), QString());
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("NombreEspecie")), QStringList());
}

void tst_informes_consultas::listado() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    CriteriosConsulta c;
    c.codigos[kTipoRegistro] = {QStringLiteral("A"), QStringLiteral("Anillamiento")};
    const FiltroSql f = BuscaFiltro(c);
    FiltroConsulta = f.leyenda;
    // Filtering on registro type A leaves six rows.
    QCOMPARE(LlenarTablaConsultas(f, false, false), qint64(6));
    repHojCamC* v = MostrarRepHojCamC();
    QVERIFY(v);
    QCOMPARE(v->windowTitle(), QStringLiteral("Consultas"));
    const informes::ModeloPaginas& m = v->Modelo();
    QCOMPARE(m.TextosControl(QStringLiteral("lblFiltro")),
             QStringList{"Filtro de la Consulta: Tipo Registro: Anillamiento"});
    // La hoja de número menor primero; dentro, por número de registro.
    QCOMPARE(m.TextosControl(QStringLiteral("NumHoja")),
             (QStringList{"100001000001", "100001000001", "100002000001", "100003000001", "900001000001",
                          "900001000001"}));
    QCOMPARE(m.TextosControl(QStringLiteral("NumRegistro")), (QStringList{"1", "2", "1", "1", "1", "2"}));
    // Dates appear as dd/MM/yy and measures use a decimal comma, for example "65,5".
    QCOMPARE(m.TextosControl(QStringLiteral("FechaCaptura")).first(), QStringLiteral("10/05/24"));
    QCOMPARE(m.TextosControl(QStringLiteral("NombreLocalidad")).first(), QStringLiteral("Soto, Alcalá. MADRID"));
    QCOMPARE(m.TextosControl(QStringLiteral("Ala")).first(), QStringLiteral("65,5"));
    QCOMPARE(m.TextosControl(QStringLiteral("NombreEspecie")).first(), QStringLiteral("Colimbo chico"));
}

void tst_informes_consultas::balanceDeIcabal_data() {
    QTest::addColumn<QStringList>("icabal");
    QTest::addColumn<bool>("anillamientos");
    QTest::addColumn<bool>("recuperaciones");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<QString>("sumas");
    const QStringList icabal{"3 3 5", "1 1500 0", "999 7 7"};  // 999: especie que no está en ANIBRD
    // Cuentas enteras: 3, 5 y 8, sin decimales.
    const QStringList filas{"Colimbo chico|1500|0|1500", "Colimbo grande|3|5|8"};
    const QString sumas = QStringLiteral("1503|5|1508");
    // Rows come out in IdEspecie order: species 1 (Colimbo chico) comes before 3 (Colimbo grande).
    // Species 999 has no row and adds nothing to the sums: 1500+3=1503, 0+5=5, 1500+8=1508.
    QTest::newRow("anillamientos, por IdEspecie, enteros")
        << icabal << true << false << "BALANCE DE ANILLAMIENTOS" << filas << sumas;
    QTest::newRow("recuperaciones") << icabal << false << true << "BALANCE DE RECUPERACIONES" << filas << sumas;
    // With neither flag set, the title still reads as the anillamientos one.
    QTest::newRow("sin tipo: el título del diseño")
        << icabal << false << false << "BALANCE DE ANILLAMIENTOS" << filas << sumas;
    // An empty ICABAL gives no title, no rows and an empty sums string.
    QTest::newRow("sin especies: sin título") << QStringList() << false << true << "" << QStringList() << "";
    // A table holding only unnamed species behaves like an empty one.
    QTest::newRow("solo especies sin nombre: sin título")
        << QStringList{"999 1 1"} << true << false << "" << QStringList() << "";
}

// El balance lee ICABAL tal como está al mostrarse, con el nombre de ANIBRD y la suma de cada fila.
void tst_informes_consultas::balanceDeIcabal() {
    QFETCH(QStringList, icabal);
    QFETCH(bool, anillamientos);
    QFETCH(bool, recuperaciones);
    QFETCH(QString, titulo);
    QFETCH(QStringList, filas);
    QFETCH(QString, sumas);
    EscenaConsultas e;
    QVERIFY(e.lista);
    QVERIFY(PonerBalance(icabal));
    BalanceAnillamientos = anillamientos;
    BalanceRecuperaciones = recuperaciones;
    FiltroConsulta.clear();
    repHojCamB* v = MostrarRepHojCamB();
    QVERIFY(v);
    const informes::ModeloPaginas& m = v->Modelo();
    // The texts are joined so that a missing control and an empty label both compare equal to "".
    QCOMPARE(m.TextosControl(QStringLiteral("lblTitulo")).join(QString()), titulo);
    // Each expected row is the named controls of one report line joined with '|'.
    QCOMPARE(FilasInforme(m, {"NombreEspecie", "NumPollos", "NumVolanderos", "NumTotal"}), filas);
    // Sums are compared only when rows exist, because the empty cases carry an empty sumas.
    if (!filas.isEmpty())
        QCOMPARE(FilasInforme(m, {"SumaNumPollos", "SumaNumVolanderos", "SumaNumTotal"}), QStringList{sumas});
    // The flags are globals and are reset here so the next data row or test does not inherit them.
    BalanceAnillamientos = BalanceRecuperaciones = false;
    RegistroVentanas::CerrarTodas();
}

// Títulos de columna, pie de página y formato de exportación de los dos informes.
void tst_informes_consultas::encabezados() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    QVERIFY(LlenarTablaConsultas(BuscaFiltro({}), false, false) > 0);
    QVERIFY(PonerBalance({"1 3 5"}));
    FiltroConsulta.clear();
    // Both reports are open at the same time, and each keeps its own model.
    repHojCamC* c = MostrarRepHojCamC();
    repHojCamB* b = MostrarRepHojCamB();
    QVERIFY(c && b);
    using informes::Seccion;
    QCOMPARE(c->Modelo().TextosDe(0, Seccion::CabeceraPagina),
             (QStringList{"Nº Hoja", "Fecha", "Háb.", "Mét.", "Red.", "Lon.", "Localidad", "Reg.", "T.",
                          "Especie", "Centro", "Anilla", "Edad", "Sexo", "Prec.", "Ala", "F8", "Peso", "Gras.",
                          "Recl.", "Est."}));
    QCOMPARE(b->Modelo().TextosDe(0, Seccion::CabeceraPagina),
             (QStringList{"Especie", "Nº Pollos", "Volanderos", "TOTAL"}));
    const QString hoy = informes::FechaLarga(QDate::currentDate());
    for (informes::VentanaInforme* v : {static_cast<informes::VentanaInforme*>(c), static_cast<informes::VentanaInforme*>(b)}) {
        // The page footer holds the long date of today followed by "1", "." and "1", that is page
        // 1 of 1.
        QCOMPARE(v->Modelo().TextosDe(0, Seccion::PiePagina), (QStringList{hoy, "1", ".", "1"}));
        QCOMPARE(v->Formatos().size(), 1);
        QCOMPARE(v->Formatos().first().descripcion, QStringLiteral("HojaCampo(*.htm)"));
    }
    QCOMPARE(c->windowTitle(), QStringLiteral("Consultas"));
    QCOMPARE(b->windowTitle(), QStringLiteral("Balance"));
    RegistroVentanas::CerrarTodas();
}

// Muchas capturas: páginas numeradas "p . P", hojas de doce cifras exactas, en orden de hoja y
// registro aunque se grabaran en otro orden, y las medidas vacías en blanco.
void tst_informes_consultas::listadoLargo() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    // Consultas is emptied so the report holds only the 90 rows inserted next.
    QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM Consultas")));
    const int n = 90;
    // Rows are inserted from i=90 down to 1, the reverse of the expected report order, so the
    // output order must come from sorting. NumHoja is 999999000000+(i+1)/2, so i=1 and i=2 share
    // hoja 1 and i=89 and i=90 share hoja 45. NumRegistro is 2-i%2: 1 for odd i and 2 for even i.
    for (int i = n; i >= 1; --i) {
        QSqlQuery q(Conexion());
        // Ala is null for i=1 and 60.25+i otherwise. For example, i=2 gives 62,25 and i=90 gives
        // 150,25.
        QVERIFY(EjecutarSentencia(q,
                                  "INSERT INTO Consultas (NumHoja, NumRegistro, FechaCaptura, NombreEspecie, Ala) "
                                  "VALUES (?, ?, '2025-01-31', 'Colimbo chico', ?)",
                                  {qint64(999999000000) + (i + 1) / 2, 2 - i % 2,
                                   i == 1 ? QVariant() : QVariant(60.25 + i)}));
    }
    FiltroConsulta.clear();
    repHojCamC* v = MostrarRepHojCamC();
    QVERIFY(v);
    const informes::ModeloPaginas& m = v->Modelo();
    const int paginas = m.Paginas();
    // Ninety rows must span more than one page, or the numbering checks below would prove nothing.
    QVERIFY(paginas > 1);
    QStringList numeros;
    for (int p = 1; p <= paginas; ++p) numeros << QString::number(p);
    // Page p carries p in lblPagina, and every page carries the total in lblPaginas.
    QCOMPARE(m.TextosControl(QStringLiteral("lblPagina")), numeros);
    QCOMPARE(m.TextosControl(QStringLiteral("lblPaginas")), QStringList(paginas, QString::number(paginas)));
    const QStringList filas = FilasInforme(m, {"NumHoja", "NumRegistro", "FechaCaptura", "Ala"});
    QCOMPARE(filas.size(), n);
    // The first row is i=1, whose null Ala prints as an empty last field.
    QCOMPARE(filas.first(), QStringLiteral("999999000001|1|31/01/25|"));
    QCOMPARE(filas.at(1), QStringLiteral("999999000001|2|31/01/25|62,25"));
    QCOMPARE(filas.last(), QStringLiteral("999999000045|2|31/01/25|150,25"));
    RegistroVentanas::CerrarTodas();
}

// Cada criterio del filtro empieza en una línea nueva: en la cabecera quedan en una sola.
void tst_informes_consultas::filtroDeVariasLineas() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    CriteriosConsulta c;
    c.especies = {{QStringLiteral("Colimbo chico .-. 00020"), 1}};
    c.codigos[kTipoRegistro] = {QStringLiteral("A"), QStringLiteral("Anillamiento")};
    const FiltroSql f = BuscaFiltro(c);
    FiltroConsulta = f.leyenda;
    QVERIFY(LlenarTablaConsultas(f, false, false) > 0);
    repHojCamC* v = MostrarRepHojCamC();
    QVERIFY(v);
    // The two criteria of the legend are joined with "; " on a single header line.
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("lblFiltro")),
             QStringList{"Filtro de la Consulta: Especie/s: Colimbo chico; Tipo Registro: Anillamiento"});
    // The filter is a global and is cleared so later tests see an empty legend.
    FiltroConsulta.clear();
    RegistroVentanas::CerrarTodas();
}

// Cerrar el informe modal con "Cerrar" deja de bloquear la ventana de consultas que lo abrió, y
// mostrarlo otra vez vuelve a ser modal.
void tst_informes_consultas::cerrarDevuelveElControl() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    QVERIFY(PonerBalance({"1 3 5"}));
    // The loop runs twice to prove that a second show after closing makes the report modal again.
    for (int vez = 0; vez < 2; ++vez) {
        repHojCamB* v = MostrarRepHojCamB();
        QVERIFY(v);
        QCOMPARE(QApplication::activeModalWidget(), v);
        auto* cerrar = v->findChild<QPushButton*>(QStringLiteral("cmdCerrar"));
        QVERIFY(cerrar);
        QTest::mouseClick(cerrar, Qt::LeftButton);
        QVERIFY(!v->isVisible());
        // After Cerrar hides the report, no modal widget remains to block the consultas window.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
    RegistroVentanas::CerrarTodas();
}

// QTEST_MAIN supplies main with a QApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(tst_informes_consultas)
#include "tst_informes_consultas.moc"
