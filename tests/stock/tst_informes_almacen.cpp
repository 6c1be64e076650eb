// Los dos informes del almacén sobre una base actualizada: historial por tipo, agrupado por modelo
// con sus totales; anillas puestas y remanentes con sus títulos; cada muestra lee los datos de
// nuevo; el historial que no se puede leer no se muestra; la exportación "HojaCampo".
#include "core/conexion.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/informes_prueba.h"
#include "platform/dialogos_fichero.h"
#include "platform/mensajes.h"
#include "stock/ConsultaAnillas.h"
#include "stock/ConsultaAnillasPuestas.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace informes;
using namespace plataforma;

namespace {

// "NumMov Modelo Inscripcion NumInicial NumFinal Tipo Fecha"
bool GrabarMovimientos(const QStringList& movimientos) {
    // Each string must hold all seven fields, separated by single spaces. The type comes before
    // the date in the string but binds after it in the column list. Cantidad is computed as
    // NumFinal - NumInicial + 1, so "100 199" gives 100 and "9 9" gives 1. The function stops at
    // the first failed insert, and the rows written before it stay in the table.
    for (const QString& m : movimientos) {
        const QStringList p = m.split(' ');
        QSqlQuery q(Conexion());
        if (!EjecutarSentencia(q,
                               "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, "
                               "Fecha, TipoMovimiento) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                               {p[0].toInt(), p[1], p[2], p[3], p[4], p[4].toInt() - p[3].toInt() + 1, p[6], p[5]})) {
            qWarning() << q.lastError().text();
            return false;
        }
    }
    return true;
}

// Deja todos los totales a 0 salvo los dados: "Modelo Inscripcion Total".
bool PonerTotales(const QStringList& totales) {
    if (!EjecutarScript(QStringLiteral("UPDATE TIPOANILLAS SET Total=0"))) return false;
    for (const QString& t : totales) {
        const QStringList p = t.split(' ');
        QSqlQuery q(Conexion());
        if (!EjecutarSentencia(q, "UPDATE TIPOANILLAS SET Total=? WHERE Modelo=? AND Inscripcion=?",
                               {p[2].toInt(), p[0], p[1]}) ||
            q.numRowsAffected() != 1) {
            qWarning() << "sin fila" << t;
            return false;
        }
    }
    return true;
}


}  // namespace

class tst_informes_almacen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void historialPorTipo_data();
    void historialPorTipo();
    void historialIlegibleNoSeMuestra();
    void puestasTitulos_data();
    void puestasTitulos();
    void puestasSinCerosConNegativos();
    void cadaMuestraLeeDeNuevo();
    void exportarHojaCampo();
    void exportarSegunElTipo_data();
    void exportarSegunElTipo();
    void exportarSobreUnFichero_data();
    void exportarSobreUnFichero();
    void ventanaPosicionYTamano();

private:
    // Both members are rebuilt in init for every test function. cleanup destroys the grabadora
    // before the folder, the reverse of the order in which they were created.
    std::unique_ptr<CarpetaPrueba> carpeta_;
    std::unique_ptr<GrabadoraMensajes> grabadora_;
};

// Every test starts from a freshly updated folder holding these seven movements: three of model L,
// three of A and one of E, with the quantities shown in the trailing comments.
void tst_informes_almacen::init() {
    carpeta_ = std::make_unique<CarpetaPrueba>();
    QVERIFY(carpeta_->Actualizar());
    grabadora_ = std::make_unique<GrabadoraMensajes>();
    QVERIFY(GrabarMovimientos({
        "1 L L 10 19 A 2024-01-10",   // 10
        "2 L L 9 9 A 2024-01-05",     // 1: el 9 va antes que el 10 (como número)
        "3 L L 15 16 D 2024-02-01",   // 2
        "4 A A 100 199 A 2023-05-01", // 100
        "5 A A 150 159 D 2024-03-01", // 10
        "6 A A 190 199 T 2024-03-02", // 10
        "7 E E 1 5 D 2024-04-04",     // 5
    }));
}

void tst_informes_almacen::cleanup() {
    grabadora_.reset();
    carpeta_.reset();
}

// Rows are grouped by model in the order A, E, L, and dates are shown as dd/MM/yyyy. The model
// totals are A = 100 + 10 + 10 = 120, E = 5 and L = 1 + 10 + 2 = 13, for a grand total of 138.
// Filtering by D gives 10 + 5 + 2 = 17. T leaves only movement 6, giving 10.
void tst_informes_almacen::historialPorTipo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<QStringList>("totales");
    QTest::addColumn<QString>("general");
    QTest::newRow("todos") << QString()
                           << QStringList{"A A 01/05/2023 100 199 100 A", "A A 01/03/2024 150 159 10 D",
                                          "A A 02/03/2024 190 199 10 T", "E E 04/04/2024 1 5 5 D",
                                          "L L 05/01/2024 9 9 1 A", "L L 10/01/2024 10 19 10 A",
                                          "L L 01/02/2024 15 16 2 D"}
                           << QStringList{"120", "5", "13"} << "138";
    QTest::newRow("devoluciones") << "D"
                                  << QStringList{"A A 01/03/2024 150 159 10 D", "E E 04/04/2024 1 5 5 D",
                                                 "L L 01/02/2024 15 16 2 D"}
                                  << QStringList{"10", "5", "2"} << "17";
    QTest::newRow("traspasos") << "T" << QStringList{"A A 02/03/2024 190 199 10 T"} << QStringList{"10"} << "10";
}

void tst_informes_almacen::historialPorTipo() {
    QFETCH(QString, tipo);
    QFETCH(QStringList, filas);
    QFETCH(QStringList, totales);
    QFETCH(QString, general);
    ConsultaAnillas* v = MostrarConsultaAnillas(tipo);
    QVERIFY(v);
    QVERIFY(v->isVisible());
    QCOMPARE(v->windowTitle(), QStringLiteral("Consulta de anillas del almacén"));
    QCOMPARE(v->windowModality(), Qt::ApplicationModal);
    const ModeloPaginas& m = v->Modelo();
    // Each expected string lists the named controls of one detail row in this order, separated by
    // single spaces.
    QCOMPARE(FilasInforme(m, {"Modelo", "Inscripcion", "Fecha", "NumInicial", "NumFinal", "Cantidad", "TipoMovimiento"}, u' '), filas);
    QCOMPARE(m.TextosControl(QStringLiteral("Suma_Modelo")), totales);
    // Each model group has one lblTotal label, next to its Suma_Modelo value.
    QCOMPARE(m.TextosControl(QStringLiteral("lblTotal")).size(), totales.size());
    QCOMPARE(m.TextosControl(QStringLiteral("SumaGeneral")), QStringList{general});
    QCOMPARE(m.TextosControl(QStringLiteral("lblTotalGeneral")), QStringList{QStringLiteral("TOTAL GENERAL")});
    // The page header ends with the current date, so the expected list is built from
    // QDate::currentDate and not from a fixed string.
    QCOMPARE(m.TextosDe(0, Seccion::CabeceraPagina),
             (QStringList{"MODELO", "INSCRIPCIÓN", "FECHA", "Nº INICIAL", "Nº FINAL", "CANTIDAD", "TIPO MOVIMIENTO",
                          "MOVIMIENTOS DE ANILLAS", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}));
    QVERIFY(grabadora_->Mensajes().isEmpty());
}

// The unfiltered history is shown first. Renaming TipoMovimiento then breaks only the query that
// filters by type. The failed call must return null, show exactly one SQL error and leave the
// registered window hidden with an empty model. The window must not keep the pages from the
// earlier display.
void tst_informes_almacen::historialIlegibleNoSeMuestra() {
    // Un historial ya mostrado; luego el almacén no se puede leer con el filtro de tipo.
    QVERIFY(MostrarConsultaAnillas(QString()));
    QVERIFY(EjecutarScript(QStringLiteral("ALTER TABLE ALMACEN RENAME COLUMN TipoMovimiento TO Tipo")));
    QCOMPARE(MostrarConsultaAnillas(QStringLiteral("D")), nullptr);
    QCOMPARE(grabadora_->Mensajes().size(), 1);
    QCOMPARE(grabadora_->Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    auto* v = RegistroVentanas::SiExiste<ConsultaAnillas>();
    QVERIFY(v);
    QVERIFY(!v->isVisible());
    QVERIFY(v->Modelo().Vacio());  // ni el historial entero ni el anterior
}

// titulos lists the texts of Encabezado, Etiqueta1 and lblAño. An empty year blanks both the label
// and the year. Ninguna leaves the design texts in place, which is why "AÑO" appears twice.
void tst_informes_almacen::puestasTitulos_data() {
    QTest::addColumn<int>("opcion");
    QTest::addColumn<QString>("anyo");
    QTest::addColumn<QStringList>("titulos");  // Encabezado, Etiqueta1, lblAño
    QTest::newRow("puestas TODOS") << int(OpcionAnillasPuestas::Puestas) << "TODOS"
                                   << QStringList{"ANILLAS PUESTAS POR MODELOS", "AÑO", "TODOS"};
    QTest::newRow("puestas sin año") << int(OpcionAnillasPuestas::Puestas) << ""
                                     << QStringList{"ANILLAS PUESTAS POR MODELOS", "", ""};
    QTest::newRow("remanente 2010") << int(OpcionAnillasPuestas::Remanente) << "2010"
                                    << QStringList{"REMANENTE POR MODELOS", "AÑO", "2010"};
    QTest::newRow("ninguna: los del diseño") << int(OpcionAnillasPuestas::Ninguna) << "2010"
                                             << QStringList{"ANILLAS PUESTAS POR MODELOS", "AÑO", "AÑO"};
}

void tst_informes_almacen::puestasTitulos() {
    QFETCH(int, opcion);
    QFETCH(QString, anyo);
    QFETCH(QStringList, titulos);
    QVERIFY(PonerTotales({"L L 3"}));
    // Una muestra anterior de remanentes no deja sus títulos a la siguiente.
    QVERIFY(MostrarConsultaAnillasPuestas(OpcionAnillasPuestas::Remanente, QStringLiteral("1999")));
    ConsultaAnillasPuestas* v = MostrarConsultaAnillasPuestas(OpcionAnillasPuestas(opcion), anyo);
    QVERIFY(v);
    QCOMPARE(v->windowTitle(), QStringLiteral("Consulta de anillas puestas"));
    const ModeloPaginas& m = v->Modelo();
    QStringList leidos;
    for (const char* n : {"Encabezado", "Etiqueta1", "lblAño"}) leidos << m.TextosControl(QString::fromUtf8(n)).value(0);
    QCOMPARE(leidos, titulos);
}

// With all totals reset, only the listed pairs are non-zero. Model 0 gives 10 + (-3) = 7, A gives
// 7 and L gives 55, for 69 in all. Within model 0, AB sorts before AL. The negative row is printed
// and counted, while model E, whose totals are all zero, is left out.
void tst_informes_almacen::puestasSinCerosConNegativos() {
    // El modelo E tiene todos sus totales a 0: no sale. Un total negativo sale y cuenta.
    QVERIFY(PonerTotales({"L L 55", "0 AL -3", "0 AB 10", "A A 7"}));
    ConsultaAnillasPuestas* v = MostrarConsultaAnillasPuestas(OpcionAnillasPuestas::Remanente, QStringLiteral("2024"));
    QVERIFY(v);
    const ModeloPaginas& m = v->Modelo();
    QCOMPARE(FilasInforme(m, {"Modelo", "Inscripcion", "Total"}, u' '), (QStringList{"0 AB 10", "0 AL -3", "A A 7", "L L 55"}));
    QCOMPARE(m.TextosControl(QStringLiteral("Suma_Modelo")), (QStringList{"7", "7", "55"}));
    QCOMPARE(m.TextosControl(QStringLiteral("SumaGeneral")), QStringList{QStringLiteral("69")});
    QCOMPARE(m.TextosDe(0, Seccion::CabeceraPagina).mid(0, 3), (QStringList{"MODELO", "INSCRIPCIÓN", "CANTIDAD"}));
}

// Showing the report again returns the same window but reads the data anew. Puestas goes from 5 to
// 8 + 1 = 9. The transfers grow from 10 to 14, because movement 8 covers 6 to 9, which is 4 rings.
void tst_informes_almacen::cadaMuestraLeeDeNuevo() {
    QVERIFY(PonerTotales({"L L 5"}));
    ConsultaAnillasPuestas* v = MostrarConsultaAnillasPuestas(OpcionAnillasPuestas::Puestas, QStringLiteral("TODOS"));
    QVERIFY(v);
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("SumaGeneral")), QStringList{QStringLiteral("5")});
    QVERIFY(PonerTotales({"L L 8", "A A 1"}));
    QCOMPARE(MostrarConsultaAnillasPuestas(OpcionAnillasPuestas::Puestas, QStringLiteral("TODOS")), v);  // la misma ventana
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("SumaGeneral")), QStringList{QStringLiteral("9")});

    ConsultaAnillas* h = MostrarConsultaAnillas(QStringLiteral("T"));
    QVERIFY(h);
    QVERIFY(GrabarMovimientos({"8 E E 6 9 T 2024-05-05"}));
    QCOMPARE(MostrarConsultaAnillas(QStringLiteral("T")), h);
    QCOMPARE(h->Modelo().TextosControl(QStringLiteral("SumaGeneral")), QStringList{QStringLiteral("14")});
}

// DialogosGrabados answers the save dialogs in order. The first answer is the path without an
// extension, and the empty second answer stands for Cancel. Exportar has to ask through a save
// dialog whose filters include HojaCampo(*.htm), and it appends .htm to the name typed.
void tst_informes_almacen::exportarHojaCampo() {
    ConsultaAnillas* v = MostrarConsultaAnillas(QStringLiteral("T"));
    QVERIFY(v);
    DialogosGrabados dialogos;
    const QString base = carpeta_->Fichero(QStringLiteral("historial"));
    dialogos.Responder({base, QString()});
    QVERIFY(v->Exportar());
    QCOMPARE(dialogos.Peticiones().size(), 1);
    QVERIFY(dialogos.Peticiones().first().guardar);
    QVERIFY(dialogos.Peticiones().first().filtro.split(QStringLiteral(";;")).contains(QStringLiteral("HojaCampo(*.htm)")));
    QFile f(base + QStringLiteral(".htm"));  // sin extensión: la del formato
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    // El juego de caracteres declarado es el de los bytes (é = E9): el navegador no lo adivina.
    QVERIFY(html.startsWith("<HTML>\r\n<HEAD>\r\n"
                            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
                            "<TITLE>Hoja de Campo: Consulta de anillas del almac\xE9n</TITLE>\r\n"
                            "<BODY>\r\n<DIV "));
    // The file must close its DIV, BODY and HTML tags, with CRLF line ends.
    QVERIFY(html.endsWith("</DIV>\r\n</BODY>\r\n</HTML>"));
    QVERIFY(html.contains(">MOVIMIENTOS DE ANILLAS</SPAN>"));
    QVERIFY(!html.contains("MSDBRPT"));
    // Cancelar no escribe nada.
    QVERIFY(!v->Exportar());
    QCOMPARE(dialogos.Peticiones().size(), 2);
    // Y a PDF por la extensión.
    QVERIFY(v->ExportarA(carpeta_->Fichero(QStringLiteral("historial.PDF"))));
    QFile pdf(carpeta_->Fichero(QStringLiteral("historial.PDF")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(4) == "%PDF");
    // Showing the report again must not register the HojaCampo format a second time.
    QCOMPARE(v->Formatos().size(), 1);  // mostrar otra vez no duplica el formato
    QVERIFY(MostrarConsultaAnillas(QString()));
    QCOMPARE(v->Formatos().size(), 1);
}

// A name with no extension, or with an extension no type uses, gets the chosen type's extension:
// "informe.2024" becomes "informe.2024.pdf". A name that already ends in a known type's extension,
// in any case, keeps its name and sets the content. For example, ".PDF" with HojaCampo chosen
// writes a PDF.
void tst_informes_almacen::exportarSegunElTipo_data() {
    QTest::addColumn<QString>("tipo");    // el elegido en el cuadro de guardar
    QTest::addColumn<QString>("nombre");  // el tecleado
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<bool>("pdf");
    const QString pdf = QStringLiteral("PDF(*.pdf)"), htm = QStringLiteral("HojaCampo(*.htm)");
    QTest::newRow("PDF, sin extensión") << pdf << "informe" << "informe.pdf" << true;
    QTest::newRow("HojaCampo, sin extensión") << htm << "informe" << "informe.htm" << false;
    QTest::newRow("PDF, con la suya") << pdf << "informe.pdf" << "informe.pdf" << true;
    QTest::newRow("PDF, otra extensión") << pdf << "informe.2024" << "informe.2024.pdf" << true;
    QTest::newRow("HojaCampo, otra extensión") << htm << "informe.v2" << "informe.v2.htm" << false;
    // La extensión de un tipo en el nombre manda: el contenido es el que anuncia el nombre.
    QTest::newRow("HojaCampo, nombre .PDF") << htm << "informe.PDF" << "informe.PDF" << true;
    QTest::newRow("PDF, nombre .htm") << pdf << "informe.htm" << "informe.htm" << false;
}

void tst_informes_almacen::exportarSegunElTipo() {
    QFETCH(QString, tipo);
    QFETCH(QString, nombre);
    QFETCH(QString, escrito);
    QFETCH(bool, pdf);
    ConsultaAnillas* v = MostrarConsultaAnillas(QString());
    QVERIFY(v);
    DialogosGrabados dialogos;
    const QDir carpeta(carpeta_->Fichero(QStringLiteral("exportados")));
    QVERIFY(carpeta.mkpath(QStringLiteral(".")));
    dialogos.Responder({carpeta.filePath(nombre)});
    dialogos.ElegirTipos({tipo});
    QVERIFY(v->Exportar());
    // The folder must hold exactly the expected file, with no second copy under an appended
    // extension.
    QCOMPARE(carpeta.entryList(QDir::Files), QStringList{escrito});  // solo ese fichero
    QFile f(carpeta.filePath(escrito));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray inicio = f.read(6);
    if (pdf) QCOMPARE(inicio.left(4), QByteArray("%PDF"));
    else QCOMPARE(inicio, QByteArray("<HTML>"));
}

// respuesta is the answer queued for the replace question, and 0 means no question is expected.
// When the typed name already carries the extension, the save dialog has already asked about it,
// so nothing more is asked. In the last row, the existing file "informe" differs from the
// "informe.pdf" written, so there is no conflict.
void tst_informes_almacen::exportarSobreUnFichero_data() {
    QTest::addColumn<QString>("tipo");       // el elegido en el cuadro de guardar
    QTest::addColumn<QString>("nombre");     // el tecleado; el cuadro ya preguntó por él si existía
    QTest::addColumn<QString>("existente");  // el fichero que ya estaba
    QTest::addColumn<int>("respuesta");      // a la pregunta de reemplazarlo (0: no se pregunta)
    QTest::addColumn<bool>("escrito");       // el fichero que estaba se sustituye
    const QString pdf = QStringLiteral("PDF(*.pdf)"), htm = QStringLiteral("HojaCampo(*.htm)");
    QTest::newRow("PDF sin extensión, no") << pdf << "informe" << "informe.pdf" << int(No) << false;
    QTest::newRow("PDF sin extensión, sí") << pdf << "informe" << "informe.pdf" << int(Si) << true;
    QTest::newRow("HojaCampo sin extensión, no") << htm << "informe" << "informe.htm" << int(No) << false;
    QTest::newRow("PDF otra extensión, no") << pdf << "informe.2024" << "informe.2024.pdf" << int(No) << false;
    QTest::newRow("HojaCampo otra extensión, sí") << htm << "informe.v2" << "informe.v2.htm" << int(Si) << true;
    QTest::newRow("con la extensión: ya preguntó el cuadro") << pdf << "informe.pdf" << "informe.pdf" << 0 << true;
    QTest::newRow("otro fichero con el nombre tecleado") << pdf << "informe" << "informe" << 0 << true;
}

// El nombre tecleado sin extensión se escribe con la del tipo: si ese fichero ya existe, se
// pregunta antes de sustituirlo, y "No" lo deja como estaba.
void tst_informes_almacen::exportarSobreUnFichero() {
    QFETCH(QString, tipo);
    QFETCH(QString, nombre);
    QFETCH(QString, existente);
    QFETCH(int, respuesta);
    QFETCH(bool, escrito);
    ConsultaAnillas* v = MostrarConsultaAnillas(QString());
    QVERIFY(v);
    const QDir carpeta(carpeta_->Fichero(QStringLiteral("exportados")));
    QVERIFY(carpeta.mkpath(QStringLiteral(".")));
    QFile viejo(carpeta.filePath(existente));
    QVERIFY(viejo.open(QIODevice::WriteOnly) && viejo.write("viejo") == 5);
    viejo.close();
    DialogosGrabados dialogos;
    dialogos.Responder({carpeta.filePath(nombre)});
    dialogos.ElegirTipos({tipo});
    // Queues the answer that the next message box will receive.
    if (respuesta) grabadora_->Responder({respuesta});
    QCOMPARE(v->Exportar(), escrito);
    QCOMPARE(grabadora_->Mensajes().size(), respuesta ? 1 : 0);
    if (respuesta) {
        const MensajeMostrado& m = grabadora_->Mensajes().first();
        // The question must name the existing file in native separators and offer Yes and No
        // buttons.
        QVERIFY2(m.texto.contains(QDir::toNativeSeparators(carpeta.filePath(existente))) && m.texto.contains(u"¿Desea reemplazarlo?"),
                 qPrintable(m.texto));
        QCOMPARE(m.botones, Botones::SiNo);
    }
    QVERIFY(viejo.open(QIODevice::ReadOnly));
    // The old content must survive when nothing was written, or when the file written was a
    // different one. In the last row, "informe" stays "viejo" while "informe.pdf" is created.
    QCOMPARE(viejo.readAll() == "viejo", !escrito || existente == u"informe");
}

// The window takes three quarters of the available screen area, using integer division. Its offset
// from the top left is 1000 units at 1440 per logical inch, so at 96 dpi it is 1000 * 96 / 1440 =
// 66 pixels on each axis.
void tst_informes_almacen::ventanaPosicionYTamano() {
    ConsultaAnillas* v = MostrarConsultaAnillas(QString());
    QVERIFY(v);
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(v->size(), QSize(zona.width() * 3 / 4, zona.height() * 3 / 4));
    const int x = 1000 * v->logicalDpiX() / 1440;
    QCOMPARE(v->pos(), zona.topLeft() + QPoint(x, x));
    // Navegación por páginas.
    QCOMPARE(v->PaginaActual(), 0);
    // Asking for page 5 is expected to land on the last page of the report.
    v->IrAPagina(5);
    QCOMPARE(v->PaginaActual(), v->Modelo().Paginas() - 1);
    v->close();
    QVERIFY(!v->isVisible());
    // After closing, the window must have no operations still pending.
    QCOMPARE(v->OperacionesPendientes(), 0);
}

QTEST_MAIN(tst_informes_almacen)
#include "tst_informes_almacen.moc"
