// Motor de informes: formatos y códigos, paginado en el modelo de páginas (grupos, sumas, %P,
// página nueva por grupo), errores de la consulta, bytes de la exportación HTML y el PDF.
#include "platform/informes/informes.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace informes;

namespace {

// Connection name shared by LlenarBase, ConsultaT and cleanupTestCase. The "otra" row in
// consultaQueFalla relies on that name being different, so the connection is not found.
const QString kConexion = QStringLiteral("pruebaInformes");
// Fixed "today" so the expected date texts do not depend on when the tests run. The expectations
// give this date's long form as "lunes, 14 de diciembre de 2026".
const QDate kHoy(2026, 12, 14);

// Base en memoria con G grupos de N filas: (Grupo, Num, Fecha, Cantidad, Peso).
void LlenarBase(int grupos, int filasPorGrupo) {
    // The first call creates the SQLite connection and later calls reuse it, so every test works
    // on the same named connection.
    QSqlDatabase db = QSqlDatabase::contains(kConexion) ? QSqlDatabase::database(kConexion)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConexion);
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    QSqlQuery q(db);
    // Dropping the table first clears rows left by an earlier test, whatever its sizes were.
    // LlenarBase(0, 0) then leaves an empty table with the right columns.
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS T")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (Grupo TEXT, Num INTEGER, Fecha TEXT, Cantidad INTEGER, Peso REAL)")));
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?)")));
    for (int g = 0; g < grupos; ++g)
        for (int i = 1; i <= filasPorGrupo; ++i) {
            q.addBindValue(QStringLiteral("G%1").arg(g));
            q.addBindValue(i);
            // The day is 1 + i % 9, which stays in 1..9, so the single "0" prefix always gives a
            // valid ISO date. Row i=1 gives "2024-03-02", which is the first Fecha that
            // paginadoConGruposYSumas expects as "02/03/24".
            q.addBindValue(QStringLiteral("2024-03-0%1").arg(1 + i % 9));
            // The quantity grows with the group index, so each group has its own sum. With 40
            // rows, group g sums (g+1)*820: 820, 1640 and 2460, for a total of 4920. With 2 rows
            // the sums are 3, 6 and 9, for a total of 18.
            q.addBindValue(i * (g + 1));
            // Each group's weights sum to 1000.25*820 = 820205. Three groups give 2460615, shown
            // as "2.460.615,00".
            q.addBindValue(i * 1000.25);
            QVERIFY(q.exec());
        }
}

Consulta ConsultaT() {
    // Ordering by Grupo then Num keeps each group's rows together, so a group break happens only
    // when Grupo changes. The list of bound values is empty.
    return {kConexion, QStringLiteral("SELECT Grupo, Num, Fecha, Cantidad, Peso FROM T ORDER BY Grupo, Num"), {}};
}

// Builds every kind of band, each with its own control names, so the tests can find texts by
// control name. When paginaNueva is set, each group starts a new page.
Diseno DisenoPrueba(bool paginaNueva) {
    Diseno d;
    d.titulo = QStringLiteral("Prueba");
    d.columnasGrupo = {QStringLiteral("Grupo")};
    d.paginaNuevaPorGrupo = paginaNueva;
    d.cabeceraInforme.alto = 600;
    // "diseño" is only design-time text; paginadoConGruposYSumas replaces it through PonerTexto
    // before paginating.
    d.cabeceraInforme.controles << Etiqueta(QStringLiteral("lblFiltro"), QRect(0, 0, 8000, 300), QStringLiteral("diseño"));
    d.cabeceraPagina.alto = 400;
    d.cabeceraPagina.controles << Etiqueta(QStringLiteral("lblCantidad"), QRect(3000, 0, 1500, 300), QStringLiteral("CANTIDAD"))
                               << Linea(QStringLiteral("linea"), 0, 350, 8000);
    d.cabeceraGrupo.alto = 300;
    d.cabeceraGrupo.controles << Campo(QStringLiteral("grpClave"), QRect(0, 0, 2000, 300), QStringLiteral("Grupo"));
    // The Peso field sits at y=250, below the other fields, which is why the band needs 500 twips.
    d.detalle.alto = 500;  // dos líneas
    d.detalle.controles << Campo(QStringLiteral("Num"), QRect(0, 0, 1000, 250), QStringLiteral("Num"))
                        << Campo(QStringLiteral("Fecha"), QRect(1000, 0, 1500, 250), QStringLiteral("Fecha"),
                                 QStringLiteral("dd/MM/yy"))
                        << Campo(QStringLiteral("Cantidad"), QRect(3000, 0, 1500, 250), QStringLiteral("Cantidad"))
                        << Campo(QStringLiteral("Peso"), QRect(0, 250, 2000, 250), QStringLiteral("Peso"),
                                 QStringLiteral("#.##0,00"));
    d.pieGrupo.alto = 300;
    d.pieGrupo.controles << Campo(QStringLiteral("pieClave"), QRect(0, 0, 2000, 300), QStringLiteral("Grupo"))
                         << Suma(QStringLiteral("SumaGrupo"), QRect(3000, 0, 1500, 300), QStringLiteral("Cantidad"),
                                 Ambito::Grupo);
    d.piePagina.alto = 300;
    d.piePagina.controles << Etiqueta(QStringLiteral("lblFecha"), QRect(0, 0, 5000, 300), QStringLiteral("%D"))
                          << Etiqueta(QStringLiteral("lblPagina"), QRect(8000, 0, 2000, 300), QStringLiteral("%p.%P"));
    d.pieInforme.alto = 300;
    // Informe-scope sums are taken over every row and appear once, in the report footer.
    d.pieInforme.controles << Suma(QStringLiteral("SumaTotal"), QRect(3000, 0, 1500, 300), QStringLiteral("Cantidad"),
                                   Ambito::Informe)
                           << Suma(QStringLiteral("SumaPeso"), QRect(5000, 0, 2000, 300), QStringLiteral("Peso"),
                                   Ambito::Informe, QStringLiteral("#.##0,00"));
    return d;
}

}  // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies the rows that its
// matching slot reads with QFETCH.
class tst_informes : public QObject {
    Q_OBJECT
private slots:
    void formatos_data();
    void formatos();
    void codigos_data();
    void codigos();
    void paginadoConGruposYSumas();
    void paginaNuevaPorGrupo();
    void sinFilas();
    void cuerpoJustoLleno_data();
    void cuerpoJustoLleno();
    void consultaQueFalla_data();
    void consultaQueFalla();
    void bytesHtml();
    void pdfConLetraIncrustada();
    // Removes the shared connection once, after all tests have finished.
    void cleanupTestCase() { QSqlDatabase::removeDatabase(kConexion); }
};

void tst_informes::formatos_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("fecha corta") << QVariant(QStringLiteral("2026-12-04")) << "dd/MM/yy" << "04/12/26";
    QTest::newRow("fecha larga") << QVariant(QStringLiteral("2026-12-04")) << "dd/MM/yyyy" << "04/12/2026";
    QTest::newRow("no es fecha") << QVariant(QStringLiteral("ayer")) << "dd/MM/yy" << "ayer";
    QTest::newRow("hora HH:mm") << QVariant(QStringLiteral("8:05")) << "HH:mm" << "08:05";
    QTest::newRow("hora H:mm") << QVariant(QStringLiteral("08:05")) << "H:mm" << "8:05";
    QTest::newRow("hora H:mm dos cifras") << QVariant(QStringLiteral("18:30")) << "H:mm" << "18:30";
    QTest::newRow("hora H:mm, las diez") << QVariant(QStringLiteral("10:05")) << "H:mm" << "10:05";
    QTest::newRow("hora con fecha") << QVariant(QStringLiteral("2024-01-01 07:30:00")) << "H:mm" << "7:30";
    QTest::newRow("no es hora") << QVariant(QStringLiteral("tarde")) << "HH:mm" << "tarde";
    // The format uses "." for thousands and "," for decimals, rounding to two places: .891 becomes
    // ",89".
    QTest::newRow("miles") << QVariant(1234567.891) << "#.##0,00" << "1.234.567,89";
    QTest::newRow("miles entero") << QVariant(qint64(1000)) << "#.##0,00" << "1.000,00";
    QTest::newRow("miles pequeño") << QVariant(0.5) << "#.##0,00" << "0,50";
    QTest::newRow("miles negativo") << QVariant(-1234.5) << "#.##0,00" << "-1.234,50";
    QTest::newRow("miles texto con coma") << QVariant(QStringLiteral("65,5")) << "#.##0,00" << "65,50";
    // A null double shows as empty text, not as "0,00".
    QTest::newRow("nulo") << QVariant(QMetaType(QMetaType::Double)) << "#.##0,00" << "";
    QTest::newRow("sin formato real") << QVariant(65.5) << "" << "65,5";
    // Without a format, an integer is written with no thousands separators.
    QTest::newRow("sin formato hoja de 12 cifras") << QVariant(qint64(123456789012)) << "" << "123456789012";
}

void tst_informes::formatos() {
    QFETCH(QVariant, valor);
    QFETCH(QString, formato);
    QFETCH(QString, esperado);
    QCOMPARE(FormatearValor(valor, formato), esperado);
}

void tst_informes::codigos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("fecha corta") << "%d" << "14/12/2026";
    QTest::newRow("fecha larga") << "%D" << "lunes, 14 de diciembre de 2026";
    // codigos passes page 3 and total 12 to ResolverCodigos, so "%p.%P" becomes "3.12".
    QTest::newRow("página de páginas") << "%p.%P" << "3.12";
    // "%%" becomes one "%". An unknown code such as "%x", and a "%" followed by a space, are left
    // as they are.
    QTest::newRow("porcentajes sueltos") << "100% y %% y %x" << "100% y % y %x";
}

void tst_informes::codigos() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(ResolverCodigos(texto, kHoy, 3, 12), esperado);
    // La fecha larga no depende del idioma del equipo.
    QCOMPARE(FechaLarga(QDate(2025, 1, 5)), QStringLiteral("domingo, 5 de enero de 2025"));
    QCOMPARE(FechaLarga(QDate(2024, 9, 11)), QStringLiteral("miércoles, 11 de septiembre de 2024"));
}

void tst_informes::paginadoConGruposYSumas() {
    // 3 groups of 40 rows give 120 detail bands of 500 twips each, enough to need at least three
    // pages.
    LlenarBase(3, 40);  // 120 filas de 500 twips: varias páginas
    Diseno d = DisenoPrueba(false);
    QVERIFY(d.PonerTexto(QStringLiteral("lblFiltro"), QStringLiteral("Filtro de la Consulta:")));
    // PonerTexto returns false when no control has that name.
    QVERIFY(!d.PonerTexto(QStringLiteral("noExiste"), QString()));
    ModeloPaginas m;
    QSqlError error;
    QVERIFY2(Paginar(d, ConsultaT(), m, &error, kHoy), qPrintable(error.text()));
    QVERIFY(m.Paginas() >= 3);
    const int n = m.Paginas();

    // %p.%P en cada pie, con el total de páginas ya conocido; la fecha larga fija.
    QStringList esperadas;
    for (int i = 1; i <= n; ++i) esperadas << QStringLiteral("%1.%2").arg(i).arg(n);
    QCOMPARE(m.TextosControl(QStringLiteral("lblPagina")), esperadas);
    QCOMPARE(m.TextosControl(QStringLiteral("lblFecha")).first(), QStringLiteral("lunes, 14 de diciembre de 2026"));

    // La cabecera de informe solo en la primera; la de página en todas.
    QCOMPARE(m.TextosControl(QStringLiteral("lblFiltro")), QStringList{QStringLiteral("Filtro de la Consulta:")});
    // The page header is repeated, so its label appears once per page.
    QCOMPARE(m.TextosControl(QStringLiteral("lblCantidad")).size(), n);
    QCOMPARE(m.TextosDe(1, Seccion::CabeceraPagina), QStringList{QStringLiteral("CANTIDAD")});

    // Grupos: cabecera y pie con el valor del grupo, suma por grupo (1..40 veces g+1) y del informe.
    QCOMPARE(m.TextosControl(QStringLiteral("grpClave")), (QStringList{"G0", "G1", "G2"}));
    QCOMPARE(m.TextosControl(QStringLiteral("pieClave")), (QStringList{"G0", "G1", "G2"}));
    QCOMPARE(m.TextosControl(QStringLiteral("SumaGrupo")), (QStringList{"820", "1640", "2460"}));
    QCOMPARE(m.TextosControl(QStringLiteral("SumaTotal")), QStringList{QStringLiteral("4920")});
    QCOMPARE(m.TextosControl(QStringLiteral("SumaPeso")), QStringList{QStringLiteral("2.460.615,00")});

    // Formatos del detalle y sus dos líneas.
    QCOMPARE(m.TextosControl(QStringLiteral("Fecha")).first(), QStringLiteral("02/03/24"));
    QCOMPARE(m.TextosControl(QStringLiteral("Peso")).first(), QStringLiteral("1.000,25"));
    // Every one of the 120 rows produces its own Num text.
    QCOMPARE(m.TextosControl(QStringLiteral("Num")).size(), 120);

    // Ninguna banda invade el pie de página ni sale de la hoja.
    const int limite = d.AltoPagina() - d.margen - d.piePagina.alto;
    for (int p = 0; p < n; ++p)
        for (const Elemento& e : m.pagina(p).elementos) {
            if (e.seccion == Seccion::PiePagina) {
                QCOMPARE(e.y, limite + e.control->rect.y());
                continue;
            }
            QVERIFY2(e.Rect().bottom() < limite, qPrintable(e.Nombre()));
        }
    // Orden de lectura de una página: la cabecera de página va antes que el detalle.
    QCOMPARE(m.Textos(1).first(), QStringLiteral("CANTIDAD"));
}

void tst_informes::paginaNuevaPorGrupo() {
    LlenarBase(3, 2);
    ModeloPaginas m;
    // A null error pointer is accepted when the caller does not need the error.
    QVERIFY(Paginar(DisenoPrueba(true), ConsultaT(), m, nullptr, kHoy));
    // Six rows in three groups, with a new page per group, give exactly three pages.
    QCOMPARE(m.Paginas(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList grupo = m.TextosDe(p, Seccion::CabeceraGrupo);
        QCOMPARE(grupo, QStringList{QStringLiteral("G%1").arg(p)});
    }
    // El total del informe va en la última, tras el último grupo.
    QCOMPARE(m.TextosDe(2, Seccion::PieInforme).first(), QStringLiteral("18"));
    QCOMPARE(m.TextosControl(QStringLiteral("lblPagina")), (QStringList{"1.3", "2.3", "3.3"}));
}

void tst_informes::sinFilas() {
    LlenarBase(0, 0);
    ModeloPaginas m;
    QVERIFY(Paginar(DisenoPrueba(false), ConsultaT(), m, nullptr, kHoy));
    // With no rows there is still one page. The total shows "0" and no group header is produced.
    QCOMPARE(m.Paginas(), 1);
    QCOMPARE(m.TextosControl(QStringLiteral("SumaTotal")), QStringList{QStringLiteral("0")});
    QVERIFY(m.TextosControl(QStringLiteral("grpClave")).isEmpty());
}

void tst_informes::cuerpoJustoLleno_data() {
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("filasPrimera");
    // Ten detail bands fill the body exactly; an eleventh row moves to page two, so page one keeps
    // ten.
    QTest::newRow("diez filas llenan la página justa") << 10 << 1 << 10;
    QTest::newRow("la undécima pasa a otra") << 11 << 2 << 10;
}

// Una banda que acaba justo en el límite del cuerpo cabe en la página: no se salta de página antes.
void tst_informes::cuerpoJustoLleno() {
    QFETCH(int, filas);
    QFETCH(int, paginas);
    QFETCH(int, filasPrimera);
    LlenarBase(1, filas);
    Diseno d;
    d.cabeceraPagina.alto = 400;
    d.cabeceraPagina.controles << Etiqueta(QStringLiteral("lblTitulo"), QRect(0, 0, 3000, 300), QStringLiteral("NUM"));
    d.piePagina.alto = 300;
    d.piePagina.controles << Etiqueta(QStringLiteral("lblPagina"), QRect(0, 0, 2000, 300), QStringLiteral("%p"));
    // El detalle mide la décima parte exacta del cuerpo; lo que sobra se lo queda el pie.
    const int cuerpo = d.AltoPagina() - 2 * d.margen - d.cabeceraPagina.alto - d.piePagina.alto;
    // The remainder goes to the footer so the body becomes an exact multiple of ten. For example,
    // a body of 12345 twips gives 5 more footer twips and 1234-twip detail bands.
    d.piePagina.alto += cuerpo % 10;
    d.detalle.alto = cuerpo / 10;
    d.detalle.controles << Campo(QStringLiteral("Num"), QRect(0, 0, 1000, 250), QStringLiteral("Num"));
    ModeloPaginas m;
    QVERIFY(Paginar(d, ConsultaT(), m, nullptr, kHoy));
    QCOMPARE(m.Paginas(), paginas);
    QCOMPARE(m.TextosDe(0, Seccion::Detalle).size(), filasPrimera);
}

void tst_informes::consultaQueFalla_data() {
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    const QString todas = QStringLiteral("SELECT Grupo, Num, Fecha, Cantidad, Peso FROM T");
    // Each row breaks one thing: a missing table, a column the design needs, a value with no
    // placeholder, or an unknown connection.
    QTest::newRow("tabla que no existe") << kConexion << "SELECT Grupo FROM NoExiste" << QVariantList();
    QTest::newRow("falta una columna del diseño") << kConexion << "SELECT Grupo, Num FROM T ORDER BY Grupo" << QVariantList();
    QTest::newRow("valor sin su marca") << kConexion << todas << QVariantList{1};
    QTest::newRow("conexión que no existe") << "otra" << todas << QVariantList();
}

void tst_informes::consultaQueFalla() {
    QFETCH(QString, conexion);
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    LlenarBase(1, 1);
    ModeloPaginas m;
    // The model is filled first, so the check after the failure shows that Paginar empties it.
    QVERIFY(Paginar(DisenoPrueba(false), ConsultaT(), m, nullptr, kHoy));
    QSqlError error;
    QVERIFY(!Paginar(DisenoPrueba(false), Consulta{conexion, sql, valores}, m, &error, kHoy));
    QVERIFY(error.isValid());
    QVERIFY(m.Vacio());  // nada del informe anterior queda a la vista
}

void tst_informes::bytesHtml() {
    LlenarBase(0, 0);
    QSqlQuery q(QSqlDatabase::database(kConexion));
    // The group value contains "<" and ">" and a non-ASCII letter, to check escaping and
    // windows-1252 bytes in the export.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES ('Ñ<1>', 7, '2024-05-06', 3, 2.5)")));
    Diseno d;
    d.titulo = QStringLiteral("Año & más");
    // With a zero margin, each position is twips/20 in points: 20→1pt, 40→2pt, 1000→50pt,
    // 200→10pt. The line at 280 twips gives 14pt, and the report footer after the 300-twip detail
    // starts at 15pt.
    d.margen = 0;
    d.detalle.alto = 300;
    d.detalle.controles << Campo(QStringLiteral("g"), QRect(20, 40, 1000, 200), QStringLiteral("Grupo"))
                        << Campo(QStringLiteral("f"), QRect(1000, 40, 1000, 200), QStringLiteral("Fecha"),
                                 QStringLiteral("dd/MM/yy"), Alineacion::Derecha)
                        << Linea(QStringLiteral("l"), 0, 280, 2000);
    // The grey background becomes "background:#D9D9D9" in the span style.
    d.detalle.controles[0].fondoGris = true;
    d.pieInforme.alto = 200;
    // Size 8 and bold appear as "font-size:8pt;font-weight:bold". The character with no
    // windows-1252 byte is written as a numeric character reference.
    Control euro = Etiqueta(QStringLiteral("e"), QRect(0, 0, 1000, 200), QStringLiteral("€ \u4E2D"), 8, true);
    d.pieInforme.controles << euro;
    ModeloPaginas m;
    QVERIFY(Paginar(d, ConsultaT(), m, nullptr, kHoy));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("x.htm"));
    // The template's title marker is replaced by the escaped title and its body marker by the
    // pages; the text around them, including CRLF, is copied as it is.
    QVERIFY(ExportarHtml(m, QStringLiteral("<T>") + QLatin1String(kMarcaTitulo) + QStringLiteral("</T>\r\n") +
                                QLatin1String(kMarcaCuerpo) + QStringLiteral("\r\n</B>"),
                         ruta));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray esperado =
        "<T>A\xF1o &amp; m\xE1s</T>\r\n"
        "<DIV STYLE=\"position:relative;width:595.3pt;height:841.9pt;page-break-after:always\">\r\n"
        "<SPAN STYLE=\"position:absolute;left:1pt;top:2pt;width:50pt;height:10pt;font-family:'DejaVu Sans';"
        "font-size:9pt;background:#D9D9D9\">\xD1&lt;1&gt;</SPAN>\r\n"
        "<SPAN STYLE=\"position:absolute;left:50pt;top:2pt;width:50pt;height:10pt;font-family:'DejaVu Sans';"
        "font-size:9pt;text-align:right\">06/05/24</SPAN>\r\n"
        "<DIV STYLE=\"position:absolute;left:0pt;top:14pt;width:100pt;height:0pt;border-top:1px solid #000\"></DIV>\r\n"
        "<SPAN STYLE=\"position:absolute;left:0pt;top:15pt;width:50pt;height:10pt;font-family:'DejaVu Sans';"
        "font-size:8pt;font-weight:bold\">\x80 &#20013;</SPAN>\r\n"
        "</DIV>\r\n</B>";
    // The file is compared byte for byte, so any change to style order, spacing or line endings
    // fails this test.
    QCOMPARE(f.readAll(), esperado);
}

void tst_informes::pdfConLetraIncrustada() {
    LlenarBase(2, 60);
    Diseno d = DisenoPrueba(false);
    // Landscape orientation, with 120 rows, also exercises a different page size on the PDF path.
    d.apaisado = true;
    ModeloPaginas m;
    QVERIFY(Paginar(d, ConsultaT(), m, nullptr, kHoy));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("x.pdf"));
    QVERIFY(ExportarPdf(m, ruta));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.contains("DejaVuSans"));
    // "/FontFile2" shows that the font data is embedded in the file.
    QVERIFY(pdf.contains("/FontFile2"));  // la letra va dentro, no solo nombrada
    // "/Type /Page" also matches inside every "/Type /Pages", so those are subtracted to count
    // only page objects.
    QCOMPARE(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), qsizetype(m.Paginas()));
}

QTEST_MAIN(tst_informes)
#include "tst_informes.moc"
