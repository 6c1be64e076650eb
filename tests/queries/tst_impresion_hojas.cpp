// Impresión de hojas de campo sobre la escena común: los combos de la ventana, el rango que sale de
// ellos (extremos de las hojas del usuario, rango al revés, usuario sin hojas), el informe con una
// página por hoja, la hoja de un grupo una sola vez con el nombre de su anillador, y el informe
// abierto que se vuelve a imprimir con otro rango.
#include "fixtures/controles.h"
#include "core/anillas.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "fixtures/escena.h"
#include "fixtures/informes_prueba.h"
#include "platform/informes/paginas.h"
#include "queries/frm08_ImprimirHojas.h"
#include "queries/repHojCam.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>

using namespace informes;

// Registers std::optional<qint64> with Qt's metatype system so QTest::addColumn<Hoja> and QFETCH
// can carry a sheet number, where an empty optional means no sheet was chosen for that end of the
// range.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

using Hoja = std::optional<qint64>;

// Hoja 123456000003 del anillador 1 con una localidad que no existe (y una captura): sale en los
// combos y cuenta en el rango del usuario, pero no en el informe.
bool HojaSinLocalidad() {
    // Both inserts use IdCabecera 77, so the capture row in ANIAHO hangs from the header inserted
    // first. The && skips the capture insert if the header insert fails, and the false result
    // reaches the QVERIFY in init.
    QSqlQuery q(Conexion());
    return EjecutarSentencia(q,
                             "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, "
                             "CodigoHabitat, CodigoMetodo, Anillador) VALUES (77, 123456000003, ?, 'NOEXISTE', "
                             "'2024-06-01', '01', 'M', ?)",
                             {EscenaPrueba::kAnillador1, EscenaPrueba::kAnillador1}) &&
           EjecutarSentencia(q,
                             "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, Anilla, "
                             "IdEspecie, CodigoEspecie) VALUES (77, 1, 'A', 'ESI', 'D..12399', 372, '10990')");
}


// Elige el elemento que empieza por el número (vacío: ninguno).
void Elegir(QComboBox* c, const QString& numero) {
    // Clearing the selection first means an empty number leaves the combo blank. The test data
    // show the window then falls back to the user's own lowest or highest sheet.
    c->setCurrentIndex(-1);
    if (numero.isEmpty()) return;
    // Matching on the number followed by a space keeps a shorter number from matching a longer one
    // by prefix. Items look like "123456000001 .-. (01/03/2024)", so a search for "123456000001"
    // matches that item only.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(numero + QLatin1Char(' '))) {
            c->setCurrentIndex(i);
            return;
        }
    // qFatal stops the whole run instead of failing one row, so a number missing from the combos
    // cannot quietly turn into a blank selection and print a different range.
    qFatal("sin elemento %s", qPrintable(numero));
}

// Abre la ventana (como la orden del menú, sin bucle modal), elige y pulsa Aceptar.
frm08_ImprimirHojas* Imprimir(const QString& inicial, const QString& final) {
    // Showing the window without a modal loop lets the click below return control to the test.
    // Accepting may close and delete the window, so callers that look at it afterwards hold it in
    // a QPointer.
    auto* v = RegistroVentanas::Obtener<frm08_ImprimirHojas>();
    v->show();
    Elegir(Hijo<QComboBox>(v, "cboIni"), inicial);
    Elegir(Hijo<QComboBox>(v, "cboFin"), final);
    // The click runs the accept logic synchronously: when it returns, either a message box has
    // been recorded by the scene's recorder or the report window is registered.
    QTest::mouseClick(Hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
    return v;
}


// These texts are compared verbatim with the recorded messages, so any change to the window's
// wording must be copied here, including the line break in the second one.
const QString alReves = QStringLiteral("La hoja 'Inicial' debe ser menor que la 'Final'");
const QString sinHojas =
    QStringLiteral("No hay hojas de campo con su código que imprimir.\nElija la hoja inicial y la final en las listas.");

}  // namespace

// Each slot runs against a fresh scene built in init and torn down in cleanup, so no test depends
// on windows or global state left by another.
class tst_impresion_hojas : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void combosConTodasLasHojas();
    void rangoElegido_data();
    void rangoElegido();
    void hojaUnaVezConSuAnillador_data();
    void hojaUnaVezConSuAnillador();
    void paginasDeDosHojas();
    void leyendaDentroDeSuMarco();
    void reimprimirConOtroRango();

private:
    // Owned per test. Resetting it in cleanup drops the scene before the global state is reset.
    std::unique_ptr<EscenaPrueba> escena_;
};

void tst_impresion_hojas::init() {
    // The scene must be ready before the extra sheet 123456000003 is added on top of it. Anillador
    // 1 is set last as the default user; rangoElegido switches user per row.
    escena_ = std::make_unique<EscenaPrueba>();
    QVERIFY(escena_->Lista());
    QVERIFY(HojaSinLocalidad());
    escena_->ComoAnillador1();
}

void tst_impresion_hojas::cleanup() {
    // Windows are closed and their deferred deletions flushed before the scene goes. Otherwise a
    // report from one test could survive, and RegistroVentanas::SiExiste would find it in the
    // next.
    RegistroVentanas::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    escena_.reset();
    ReiniciarEstado();
}

void tst_impresion_hojas::combosConTodasLasHojas() {
    // Una hoja cuyo dueño no está en ANIMAT no se ofrece.
    QSqlQuery q(Conexion());
    // Owner 111111 has no ANIMAT row, so this sheet must be missing from the expected list. Sheet
    // 123456000003, whose locality does not exist, is still offered.
    QVERIFY(EjecutarSentencia(q, "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, FechaCaptura) "
                                 "VALUES (78, 111111000001, 111111, '2024-01-01')"));
    auto* v = RegistroVentanas::Obtener<frm08_ImprimirHojas>();
    QCOMPARE(v->windowTitle(), QStringLiteral("Imprimir Hojas de campo"));
    // Items are "number .-. (dd/MM/yyyy)" in ascending number order. Both combos hold the same
    // list, start with no selection and cannot be typed into.
    const QStringList esperados = {"123456000001 .-. (01/03/2024)", "123456000002 .-. (15/03/2024)",
                                   "123456000003 .-. (01/06/2024)", "234567000001 .-. (02/04/2024)",
                                   "900100000001 .-. (20/05/2024)"};
    for (const char* nombre : {"cboIni", "cboFin"}) {
        auto* c = Hijo<QComboBox>(v, nombre);
        QCOMPARE(ElementosCombo(c), esperados);
        QCOMPARE(c->currentIndex(), -1);
        QVERIFY(!c->isEditable());
    }
    // The run of spaces inside the note is part of the label text and is compared as is.
    QCOMPARE(Hijo<QLabel>(v, "lblDescripcion")->text(),
             QStringLiteral("NOTA: Si dejamos los dos campos en blanco se imprimirán                 "
                            "todas las hojas de campo (del Anillador/Coordinador)."));
}

void tst_impresion_hojas::rangoElegido_data() {
    QTest::addColumn<int>("usuario");  // 1, 2: anilladores; 3: coordinador (sin hojas con su código)
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final");
    QTest::addColumn<Hoja>("hojaInicial");
    QTest::addColumn<Hoja>("hojaFinal");
    QTest::addColumn<QString>("aviso");     // cuadro que deja la ventana abierta; vacío: ninguno
    QTest::addColumn<QStringList>("hojas"); // las del informe; vacío: no se muestra
    // An empty optional, for rows where the window leaves a bound unset.
    const Hoja nada;
    // Both blank: the range runs from the user's lowest sheet, 123456000001, to the highest,
    // 123456000003. Only the first two are printed, because the third has an unknown locality.
    QTest::newRow("en blanco: las del usuario, sin la de localidad desconocida")
        << 1 << "" << "" << Hoja(123456000001) << Hoja(123456000003) << ""
        << QStringList{"123456000001", "123456000002"};
    QTest::newRow("primera elegida, última la mayor del usuario")
        << 1 << "123456000002" << "" << Hoja(123456000002) << Hoja(123456000003) << ""
        << QStringList{"123456000002"};
    QTest::newRow("una sola hoja") << 1 << "123456000001" << "123456000001" << Hoja(123456000001)
                                   << Hoja(123456000001) << "" << QStringList{"123456000001"};
    // Explicitly chosen sheets of other owners are printed even though they are not the user's.
    QTest::newRow("hojas de otros") << 1 << "234567000001" << "900100000001" << Hoja(234567000001)
                                    << Hoja(900100000001) << "" << QStringList{"234567000001", "900100000001"};
    // A blank end defaults to the user's highest sheet, 123456000003. That is below the chosen
    // start 234567000001, so the reversed-range warning is shown.
    QTest::newRow("primera por encima de la mayor del usuario")
        << 1 << "234567000001" << "" << Hoja(234567000001) << Hoja(123456000003) << alReves << QStringList();
    QTest::newRow("al revés") << 2 << "900100000001" << "123456000001" << Hoja(900100000001)
                              << Hoja(123456000001) << alReves << QStringList();
    // Nada que imprimir: lo dice un cuadro, nunca un cierre en silencio.
    QTest::newRow("usuario sin hojas") << 3 << "" << "" << nada << nada << sinHojas << QStringList();
    // A chosen end does not help while the start has no default. HojaFinal still records the
    // chosen sheet even though nothing is printed.
    QTest::newRow("usuario sin hojas, última elegida")
        << 3 << "" << "900100000001" << nada << Hoja(900100000001) << sinHojas << QStringList();
}

void tst_impresion_hojas::rangoElegido() {
    QFETCH(int, usuario);
    QFETCH(QString, inicial);
    QFETCH(QString, final);
    QFETCH(Hoja, hojaInicial);
    QFETCH(Hoja, hojaFinal);
    QFETCH(QString, aviso);
    QFETCH(QStringList, hojas);
    if (usuario == 2) escena_->ComoAnillador2();
    if (usuario == 3) escena_->ComoCoordinador();
    // A sentinel value: after a warning it must be untouched, and after a successful print it is
    // replaced by the range legend.
    FiltroConsulta = QStringLiteral("de otra consulta");
    QPointer<frm08_ImprimirHojas> v = Imprimir(inicial, final);
    // The window stores the resolved bounds in the globals HojaInicial and HojaFinal before
    // deciding to warn, so they are checked on every row.
    QCOMPARE(HojaInicial, hojaInicial);
    QCOMPARE(HojaFinal, hojaFinal);
    repHojCam* informe = RegistroVentanas::SiExiste<repHojCam>();
    if (!aviso.isEmpty()) {
        QCOMPARE(escena_->grabadora.Mensajes().size(), 1);
        QCOMPARE(escena_->grabadora.Mensajes().first().texto, aviso);
        // Only the no-sheets box carries the information icon; the reversed-range box has none.
        QCOMPARE(escena_->grabadora.Mensajes().first().icono,
                 aviso == sinHojas ? plataforma::Icono::Informacion : plataforma::Icono::Ninguno);
        // La ventana sigue abierta con lo elegido.
        QVERIFY(v && v->isVisible());
        auto* cboIni = Hijo<QComboBox>(v, "cboIni");
        // A blank start must still be blank, and a chosen one must still show the chosen sheet, so
        // the user can correct the range.
        QVERIFY(inicial.isEmpty() ? cboIni->currentIndex() == -1 : cboIni->currentText().startsWith(inicial));
        QVERIFY(!informe);
        QCOMPARE(FiltroConsulta, QStringLiteral("de otra consulta"));
        return;
    }
    QVERIFY(escena_->grabadora.Mensajes().isEmpty());
    // After a successful print the window is either already deleted, which nulls the QPointer, or
    // at least hidden.
    QVERIFY(!v || !v->isVisible());
    QVERIFY(!RegistroVentanas::SiExiste<frm08_ImprimirHojas>());
    QVERIFY(informe && informe->isVisible());
    QCOMPARE(informe->windowTitle(), QStringLiteral("Hojas de Campo"));
    QCOMPARE(informe->windowModality(), Qt::NonModal);
    // The legend starts with a carriage return. For the first row it is "\rHojas de Campo: de
    // 123456000001 a 123456000003", and lblFiltro shows it after "Filtro de la Consulta:".
    const QString leyenda = QStringLiteral("\rHojas de Campo: de %1 a %2").arg(*hojaInicial).arg(*hojaFinal);
    QCOMPARE(FiltroConsulta, leyenda);
    QCOMPARE(informe->Modelo().TextosControl("lblFiltro"), QStringList{"Filtro de la Consulta:" + leyenda});
    QCOMPARE(informe->Modelo().TextosControl("NumHoja"), hojas);
    // One page per printed sheet, so the page count equals the number of NumHoja texts.
    QCOMPARE(informe->Modelo().Paginas(), hojas.size());
}

void tst_impresion_hojas::hojaUnaVezConSuAnillador_data() {
    // An SQL statement run before printing; empty means the scene as built.
    QTest::addColumn<QString>("cambio");  // antes de imprimir
    QTest::addColumn<QString>("hoja");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("del grupo: su Anillador") << "" << "900100000001" << "900100" << "MARTA RUIZ SANZ";
    QTest::newRow("del grupo sin Anillador: el grupo")
        << "UPDATE ANICHO SET Anillador = NULL WHERE NumHoja = 900100000001" << "900100000001" << "900100"
        << "GRUPO ALCARAVÁN";
    QTest::newRow("Anillador desconocido: su CodAnillador")
        << "UPDATE ANICHO SET Anillador = 999999 WHERE NumHoja = 234567000001" << "234567000001" << "234567"
        << "LUIS GÓMEZ ROCA";
    QTest::newRow("propia registrada por otro: su Anillador")
        << "UPDATE ANICHO SET Anillador = 345678 WHERE NumHoja = 234567000001" << "234567000001" << "234567"
        << "MARTA RUIZ SANZ";
}

void tst_impresion_hojas::hojaUnaVezConSuAnillador() {
    QFETCH(QString, cambio);
    QFETCH(QString, hoja);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    // The change runs before the window opens, so the combos and the report both read the modified
    // row.
    if (!cambio.isEmpty()) QVERIFY(EjecutarScript(cambio));
    Imprimir(hoja, hoja);
    repHojCam* informe = RegistroVentanas::SiExiste<repHojCam>();
    QVERIFY(informe);
    const ModeloPaginas& m = informe->Modelo();
    QCOMPARE(m.Paginas(), 1);
    QCOMPARE(m.TextosControl("NumHoja"), QStringList{hoja});
    QCOMPARE(m.TextosControl("CodAnillador"), QStringList{codigo});
    QCOMPARE(m.TextosControl("NombreAnillador"), QStringList{nombre});
    // Cada captura una vez.
    const qint64 capturas = EscenaPrueba::Contar(
        "SELECT count(*) FROM ANIAHO JOIN ANICHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera WHERE NumHoja = ?",
        {hoja.toLongLong()});
    QCOMPARE(m.TextosControl("NumRegistro").size(), capturas);
}

void tst_impresion_hojas::paginasDeDosHojas() {
    Imprimir("123456000001", "123456000002");
    repHojCam* informe = RegistroVentanas::SiExiste<repHojCam>();
    QVERIFY(informe);
    const ModeloPaginas& m = informe->Modelo();
    // The report layout is landscape.
    QVERIFY(m.diseno().apaisado);
    QCOMPARE(m.Paginas(), 2);

    // La cabecera del informe solo en la primera página: leyenda y filtro.
    const QStringList cabecera = m.TextosDe(0, Seccion::CabeceraInforme);
    // Abbreviations and their meanings come in pairs after the title "Terminología", which makes
    // 17 texts. leyendaDentroDeSuMarco counts the same 1 + 8 × 2.
    for (const char* t : {"Terminología", "T.", "Tipo de registro", "Ed", "Edad", "Sx", "Sexo", "Pl.", "Placa", "G.",
                          "Grasa", "St.", "ModoStatus", "Co", "Condición", "Ci", "Circunstancia"})
        QVERIFY2(cabecera.contains(QString::fromUtf8(t)), t);
    QVERIFY(cabecera.contains("Filtro de la Consulta:\rHojas de Campo: de 123456000001 a 123456000002"));
    // Page 1 carries no report header at all, neither the legend nor the filter.
    QVERIFY(m.TextosDe(1, Seccion::CabeceraInforme).isEmpty());

    // Cada hoja en su página, con sus rótulos y valores, de arriba abajo y de izquierda a derecha.
    const QStringList rotulos = {"Reg.", "T.", "Centro", "Anilla", "Especie", "Ed", "Sx", "Ala", "F8",
                                 "Peso", "Tarso", "Pl.", "G.", "Hora", "St", "Co", "Ci"};
    // Label and value pairs read top to bottom and left to right, followed by the 17 column
    // headings. Estación has an empty value for this sheet.
    QCOMPARE(m.TextosDe(0, Seccion::CabeceraGrupo),
             QStringList({"Anillador", "123456", "ANA PÉREZ GIL", "Localidad", "EJ001", "Soto del río Henares",
                          "Alcalá de Henares", "MADRID", "Nº Hoja", "123456000001", "Método",
                          "Redes (japonesas o de niebla)", "Fecha Captura", "01/03/24", "Nº Redes", "4", "Hora Desde",
                          "07:00", "Long. Redes", "60", "Hora Hasta", "12:30", "Hábitat", "Bosque de coníferas",
                          "Campaña", "Primavera 2024", "Estación", ""}) +
                 rotulos);
    QCOMPARE(m.TextosDe(1, Seccion::CabeceraGrupo).mid(0, 10),
             QStringList({"Anillador", "123456", "ANA PÉREZ GIL", "Localidad", "EJ002", "Tablas de Daimiel",
                          "Daimiel", "CIUDAD REAL", "Nº Hoja", "123456000002"}));
    // Indices 10 and 11 are the Método pair, skipped here. The second sheet has no value for Nº
    // Redes.
    QCOMPARE(m.TextosDe(1, Seccion::CabeceraGrupo).mid(12, 4), QStringList({"Fecha Captura", "15/03/24", "Nº Redes", ""}));

    // Una línea por captura: medidas con dos decimales, hora sin cero delante.
    const QStringList columnas = {"NumRegistro", "TipoRegistro", "CodigoCentro", "CodigoEdad", "CodigoSexo",
                                  "Ala", "F8", "Peso", "Tarso", "CodigoPlaca", "CodigoGrasa", "HoraCaptura",
                                  "CodigoEstatus", "CodigoCondicion", "CodigoCircunstancia"};
    // FilasInforme joins the listed columns with '|' in order, one string per detail line. The
    // first three lines come from sheet 1 and the last from sheet 2. The decimals use a comma, and
    // Anilla and Especie are left out.
    QCOMPARE(FilasInforme(m, columnas), QStringList({"1|A|ESI|3|M|71,50||16,20||9|9|7:40|U||",
                                              "2|A|ESI|4|F|74,00||17,85||9|9|8:05|U||",
                                              "3|R|ESI|4|U|||||9|9|9:10|U|8|20",
                                              "1|A|ESI|2|U|||||9|9|8:30|U||"}));
    // Each detail line has 17 texts: three captures on page 0 give 51, and one capture on page 1
    // gives 17.
    QCOMPARE(m.TextosDe(0, Seccion::Detalle).size(), 3 * 17);
    QCOMPARE(m.TextosDe(1, Seccion::Detalle).size(), 17);
    // The ring is expected in the same form FormatearAnilla gives, not as stored.
    QCOMPARE(m.TextosControl("Anilla").first(), FormatearAnilla("D12345"));

    // Pie: fecha larga y "página.páginas".
    QCOMPARE(m.TextosControl("lblPagina"), QStringList({"1", "2"}));
    QCOMPARE(m.TextosControl("lblPunto"), QStringList({".", "."}));
    QCOMPARE(m.TextosControl("lblPaginas"), QStringList({"2", "2"}));
    QCOMPARE(m.TextosControl("lblFechaLarga").first(), FechaLarga(QDate::currentDate()));
}

// Cada línea de la leyenda "Terminología" queda dentro de su marco, sin tocar el borde.
void tst_impresion_hojas::leyendaDentroDeSuMarco() {
    Imprimir("123456000001", "123456000001");
    repHojCam* informe = RegistroVentanas::SiExiste<repHojCam>();
    QVERIFY(informe);
    const Pagina& pagina = informe->Modelo().pagina(0);
    QRect marco;
    for (const Elemento& e : pagina.elementos)
        if (e.Nombre() == QLatin1String("fraTerminologia")) marco = e.Rect();
    QVERIFY(!marco.isEmpty());
    // With a 60-twip margin, a frame whose left edge is at x = 1000 gives an inner area starting
    // at x = 1060 and ending 60 twips inside the right edge.
    constexpr int kHolgura = 60;  // twips entre el texto y el borde
    const QRect dentro = marco.adjusted(kHolgura, kHolgura, -kHolgura, -kHolgura);
    QSet<int> lineas;
    int textos = 0;
    for (const Elemento& e : pagina.elementos) {
        // Only report-header labels that overlap the frame count, so labels elsewhere in the
        // header do not enter the check.
        if (e.seccion != Seccion::CabeceraInforme || e.tipo != TipoControl::Etiqueta || !marco.intersects(e.Rect()))
            continue;
        ++textos;
        // Distinct y values give the number of text lines.
        lineas.insert(e.y);
        QVERIFY2(dentro.contains(e.Rect()), qPrintable(e.Nombre()));
    }
    QCOMPARE(textos, 1 + 8 * 2);  // el título y cada abreviatura con su significado
    QCOMPARE(lineas.size(), 3);   // el título y dos líneas
}

void tst_impresion_hojas::reimprimirConOtroRango() {
    Imprimir("123456000001", "123456000002");
    QPointer<repHojCam> informe = RegistroVentanas::SiExiste<repHojCam>();
    QVERIFY(informe && informe->isVisible());
    // Moving to the second page first lets the check below show that reprinting returns to the
    // first page.
    informe->IrAPagina(1);
    Imprimir("234567000001", "234567000001");
    // The open report is reused for the new range rather than replaced by a new window.
    QCOMPARE(RegistroVentanas::SiExiste<repHojCam>(), informe.data());
    QVERIFY(informe->isVisible());
    QCOMPARE(informe->Modelo().TextosControl("NumHoja"), QStringList{"234567000001"});
    QCOMPARE(informe->Modelo().TextosControl("lblFiltro"),
             QStringList{"Filtro de la Consulta:\rHojas de Campo: de 234567000001 a 234567000001"});
    QCOMPARE(informe->PaginaActual(), 0);
}

QTEST_MAIN(tst_impresion_hojas)
#include "tst_impresion_hojas.moc"
