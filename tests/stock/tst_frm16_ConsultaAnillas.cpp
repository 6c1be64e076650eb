// Consultas de anillas: años de los combos, opciones, historial vacío, totales escritos antes
// del informe y errores de la base sin informe.
#include "core/conexion.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/mensajes.h"
#include "stock/ConsultaAnillas.h"
#include "stock/ConsultaAnillasPuestas.h"
#include "stock/frm16_ConsultaAnillas.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

using namespace plataforma;

namespace {

// The scene has three ANICHO headers captured in 2010, 2008 and 2010, and two ANIAHO rings of
// model 2, inscription 2A. Ring 2A000001 hangs from the 2010 header and 2A000002 from the 2008
// one. ALMACEN holds a receipt of 100 rings in 2009 and a transfer of 10 in 2012. Every expected
// year and total in the tests below follows from these rows.
const char* const kEscena =
    "INSERT INTO ANICHO (IdCabecera, NumHoja, FechaCaptura) VALUES (1, 1, '2010-03-01'), (2, 2, '2008-05-01'), "
    "(3, 3, '2010-07-01');"
    "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, Anilla) VALUES (1, 1, 'A', '2A000001'), "
    "(2, 1, 'A', '2A000002');"
    "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, TipoMovimiento) "
    "VALUES (1, '2', '2A', '1', '100', 100, '2009-05-01', 'A'), (2, '2', '2A', '101', '110', 10, '2012-01-01', 'T')";

// Each test builds its own Escena. The constructor updates the test folder and runs kEscena, and
// if either step fails qFatal stops the whole run, since no later check would mean anything. The
// window comes from RegistroVentanas and is held by a QPointer, so it reads as null once the
// window is destroyed. The grabadora records the messages shown while the scene lives.
struct Escena {
    CarpetaPrueba carpeta;
    GrabadoraMensajes grabadora;
    QPointer<frm16_ConsultaAnillas> w;
    Escena() {
        if (!carpeta.Actualizar() || !EjecutarScript(QString::fromUtf8(kEscena))) qFatal("escena");
        w = RegistroVentanas::Obtener<frm16_ConsultaAnillas>();
        w->show();
    }
    template <class T>
    T* c(const char* nombre) const {
        T* control = w->findChild<T*>(QString::fromUtf8(nombre));
        if (!control) qFatal("falta el control %s", nombre);
        return control;
    }
    // click() emits clicked and toggles the button the way a user press does, so the form's
    // handlers run just as they would for a user.
    void Opcion(const char* nombre) const { c<QRadioButton>(nombre)->click(); }
    // findText returns -1 for a text that is not in the list, and setCurrentIndex(-1) then clears
    // the selection. The "puestas sin año" row relies on this: it passes an empty text, which none
    // of the items match.
    void Elegir(const char* combo, const QString& texto) const {
        c<QComboBox>(combo)->setCurrentIndex(c<QComboBox>(combo)->findText(texto));
    }
};

// Reads the stored total for one pair. It returns -999 when the query fails or finds no row, a
// value none of the expected totals take, so a missing row shows up as a failed comparison rather
// than a zero.
qint64 Total(const QString& modelo, const QString& inscripcion) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, "SELECT Total FROM TIPOANILLAS WHERE Modelo = ? AND Inscripcion = ?",
                           {modelo, inscripcion}) ||
        !q.next())
        return -999;
    return q.value(0).toLongLong();
}

QStringList Elementos(QComboBox* cbo) {
    QStringList r;
    for (int i = 0; i < cbo->count(); ++i) r << cbo->itemText(i);
    return r;
}

}  // namespace

class tst_frm16_ConsultaAnillas : public QObject {
    Q_OBJECT
private slots:
    // Closes every registered window after each test, so the window one test leaves open does not
    // reach the next test.
    void cleanup() { RegistroVentanas::CerrarTodas(); }
    void carga();
    void opciones_data();
    void opciones();
    void unaOpcionYUnTipo_data();
    void unaOpcionYUnTipo();
    void historial_data();
    void historial();
    void totalesAntesDelInforme_data();
    void totalesAntesDelInforme();
    void errorSinInforme();
};

void tst_frm16_ConsultaAnillas::carga() {
    Escena e;
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Consultas de anillas"));
    QCOMPARE(Elementos(e.c<QComboBox>("cboAño")), (QStringList{"2008", "2010", "TODOS"}));
    QCOMPARE(Elementos(e.c<QComboBox>("cboAñoRemanente")), (QStringList{"2009", "2012"}));
    QVERIFY(!e.c<QComboBox>("cboAño")->isEnabled());
    QVERIFY(!e.c<QComboBox>("cboAñoRemanente")->isEnabled());
    QCOMPARE(e.c<QComboBox>("cboAño")->currentText(), QString());
    QVERIFY(e.c<QRadioButton>("optHistorialAlmacen")->isChecked());
    QVERIFY(e.c<QRadioButton>("optTodas")->isChecked());
}

// Each row gives the controls that its option enables. The year combo is enabled only for puestas,
// the remaining-stock year combo only for remanente, and the three movement types only for the
// history. optTodas stays enabled in every row (checked below).
void tst_frm16_ConsultaAnillas::opciones_data() {
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<bool>("anio");
    QTest::addColumn<bool>("tipos");
    QTest::addColumn<bool>("anioRemanente");
    QTest::newRow("historial") << "optHistorialAlmacen" << false << true << false;
    QTest::newRow("puestas") << "optTotalPuestas" << true << false << false;
    QTest::newRow("remanente") << "optRemanenteModelos" << false << false << true;
}

void tst_frm16_ConsultaAnillas::opciones() {
    QFETCH(QString, opcion);
    QFETCH(bool, anio);
    QFETCH(bool, tipos);
    QFETCH(bool, anioRemanente);
    Escena e;
    // Desde otra opción, para ver que cada una pone su estado entero.
    e.Opcion(opcion == "optTotalPuestas" ? "optRemanenteModelos" : "optTotalPuestas");
    e.Opcion(opcion.toUtf8().constData());
    QCOMPARE(e.c<QComboBox>("cboAño")->isEnabled(), anio);
    QCOMPARE(e.c<QComboBox>("cboAñoRemanente")->isEnabled(), anioRemanente);
    for (const char* t : {"optRecibidas", "optDevueltas", "optTraspasadas"})
        QCOMPARE(e.c<QRadioButton>(t)->isEnabled(), tipos);
    QVERIFY(e.c<QRadioButton>("optTodas")->isEnabled());
}

// The three queries form one exclusive group and the four movement types another. Each row gives
// the clicks in order, then the one query and the one type expected checked at the end. For
// example, in "un tipo sobrevive a otra opción", Recibidas is still checked after a trip through
// Puestas and back to the history. The last row works because optTodas stays enabled under
// remanente while the other types are disabled.
void tst_frm16_ConsultaAnillas::unaOpcionYUnTipo_data() {
    QTest::addColumn<QStringList>("clics");
    QTest::addColumn<QString>("opcion");  // la única de las tres marcada al final
    QTest::addColumn<QString>("tipo");    // el único tipo de movimiento marcado
    QTest::newRow("remanente y luego puestas") << QStringList{"optRemanenteModelos", "optTotalPuestas"}
                                               << "optTotalPuestas" << "optTodas";
    QTest::newRow("puestas y luego remanente") << QStringList{"optTotalPuestas", "optRemanenteModelos"}
                                               << "optRemanenteModelos" << "optTodas";
    QTest::newRow("las tres y vuelta al historial")
        << QStringList{"optTotalPuestas", "optRemanenteModelos", "optHistorialAlmacen"} << "optHistorialAlmacen"
        << "optTodas";
    QTest::newRow("un tipo sobrevive a otra opción")
        << QStringList{"optRecibidas", "optTotalPuestas", "optHistorialAlmacen"} << "optHistorialAlmacen"
        << "optRecibidas";
    QTest::newRow("cambiar de tipo no cambia la opción")
        << QStringList{"optDevueltas", "optTraspasadas"} << "optHistorialAlmacen" << "optTraspasadas";
    QTest::newRow("Todas desde el remanente") << QStringList{"optRecibidas", "optRemanenteModelos", "optTodas"}
                                              << "optRemanenteModelos" << "optTodas";
}

// Las tres consultas son una sola elección y los tipos del historial otra, pulse el usuario en el
// orden que pulse.
void tst_frm16_ConsultaAnillas::unaOpcionYUnTipo() {
    QFETCH(QStringList, clics);
    QFETCH(QString, opcion);
    QFETCH(QString, tipo);
    Escena e;
    for (const QString& clic : clics) {
        auto* boton = e.c<QRadioButton>(clic.toUtf8().constData());
        // Sends a real mouse press at x = 8, midway down the button, so the widget's own hit test
        // decides whether the click lands. A programmatic click() would skip that test.
        QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(8, boton->height() / 2));
        // Every click has to leave its own button checked. This catches a click on a disabled or
        // covered button, which would otherwise pass unnoticed.
        QVERIFY2(boton->isChecked(), qPrintable(clic));
    }
    // Exactly one button in each group must be checked, and it must be the expected one.
    for (const char* o : {"optHistorialAlmacen", "optTotalPuestas", "optRemanenteModelos"})
        QCOMPARE(e.c<QRadioButton>(o)->isChecked(), opcion == QLatin1String(o));
    for (const char* t : {"optTodas", "optRecibidas", "optDevueltas", "optTraspasadas"})
        QCOMPARE(e.c<QRadioButton>(t)->isChecked(), tipo == QLatin1String(t));
}

// tipo is the expected TipoMovimientoSeleccionado: empty for Todas, and A, T or D otherwise. The
// scene has movements of types A (1 to 100) and T (101 to 110) but none of type D. For that reason
// the devueltas row expects no report and an information message.
void tst_frm16_ConsultaAnillas::historial_data() {
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("informe");
    QTest::addColumn<QStringList>("iniciales");  // números iniciales de las filas del informe
    QTest::newRow("todas") << "optTodas" << "" << true << QStringList{"1", "101"};
    QTest::newRow("recibidas") << "optRecibidas" << "A" << true << QStringList{"1"};
    QTest::newRow("traspasadas") << "optTraspasadas" << "T" << true << QStringList{"101"};
    QTest::newRow("devueltas, ninguna") << "optDevueltas" << "D" << false << QStringList{};
}

void tst_frm16_ConsultaAnillas::historial() {
    QFETCH(QString, opcion);
    QFETCH(QString, tipo);
    QFETCH(bool, informe);
    QFETCH(QStringList, iniciales);
    Escena e;
    e.Opcion(opcion.toUtf8().constData());
    // Calls the slot by name, as the Accept button would. invokeMethod finds only slots and
    // Q_INVOKABLE methods, so a rename of the slot makes this call do nothing.
    QMetaObject::invokeMethod(e.w, "cmdAceptar_Click");
    QCOMPARE(e.w->property("TipoMovimientoSeleccionado").toString(), tipo);
    // SiExiste gives the registered report window, or null when none was ever created. Both cases
    // are allowed when no report is expected.
    auto* ventana = RegistroVentanas::SiExiste<ConsultaAnillas>();
    if (informe) {
        QVERIFY(e.grabadora.Mensajes().isEmpty());
        QCOMPARE(e.w->UltimoInforme(), QStringLiteral("ConsultaAnillas"));
        QVERIFY(ventana && ventana->isVisible());
        // Solo los movimientos del tipo: los números iniciales de las filas de detalle.
        QCOMPARE(ventana->Modelo().TextosControl(QStringLiteral("NumInicial")), iniciales);
    } else {
        QVERIFY(!ventana || !ventana->isVisible());
        QCOMPARE(e.grabadora.Textos(), QStringList{"No hay ningún movimiento de este tipo"});
        QCOMPARE(e.grabadora.Mensajes().first().icono, Icono::Informacion);
        QCOMPARE(e.w->UltimoInforme(), QString());
    }
}

void tst_frm16_ConsultaAnillas::totalesAntesDelInforme_data() {
    QTest::addColumn<QString>("opcion");  // las pulsadas, la última la elegida
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("anio");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("encabezado");
    const QString puestas = QStringLiteral("ANILLAS PUESTAS POR MODELOS");
    const QString remanente = QStringLiteral("REMANENTE POR MODELOS");
    QTest::newRow("puestas 2010") << "optTotalPuestas" << "cboAño" << "2010" << qint64(1) << puestas;
    QTest::newRow("puestas todos") << "optTotalPuestas" << "cboAño" << "TODOS" << qint64(2) << puestas;
    QTest::newRow("puestas sin año") << "optTotalPuestas" << "cboAño" << "" << qint64(2) << puestas;
    QTest::newRow("remanente 2009") << "optRemanenteModelos" << "cboAñoRemanente" << "2009" << qint64(100 - 1)
                                    << remanente;
    QTest::newRow("remanente 2012") << "optRemanenteModelos" << "cboAñoRemanente" << "2012"
                                    << qint64(100 - 2 - 10) << remanente;
    // La opción marcada antes ya no cuenta.
    QTest::newRow("remanente 2009 tras puestas") << "optTotalPuestas,optRemanenteModelos" << "cboAñoRemanente"
                                                 << "2009" << qint64(100 - 1) << remanente;
    QTest::newRow("puestas 2010 tras remanente") << "optRemanenteModelos,optTotalPuestas" << "cboAño" << "2010"
                                                 << qint64(1) << puestas;
}

void tst_frm16_ConsultaAnillas::totalesAntesDelInforme() {
    QFETCH(QString, opcion);
    QFETCH(QString, combo);
    QFETCH(QString, anio);
    QFETCH(qint64, total);
    QFETCH(QString, encabezado);
    Escena e;
    // Presses each listed option in turn, so the last one in the list is the option in force when
    // Accept runs.
    for (const QString& clic : opcion.split(QLatin1Char(','))) e.Opcion(clic.toUtf8().constData());
    e.Elegir(combo.toUtf8().constData(), anio);
    QMetaObject::invokeMethod(e.w, "cmdAceptar_Click");
    QVERIFY(e.grabadora.Mensajes().isEmpty());
    // The total has to be in TIPOANILLAS already when the report opens, because the report reads
    // the table and does not receive the computed value.
    QCOMPARE(Total("2", "2A"), total);
    QCOMPARE(e.w->UltimoInforme(), QStringLiteral("ConsultaAnillasPuestas"));
    // El informe lee los totales recién escritos, con el título y el año de la opción.
    auto* ventana = RegistroVentanas::SiExiste<ConsultaAnillasPuestas>();
    QVERIFY(ventana && ventana->isVisible());
    QCOMPARE(ventana->Modelo().TextosControl(QStringLiteral("Encabezado")).value(0), encabezado);
    QCOMPARE(ventana->Modelo().TextosControl(QStringLiteral("lblAño")).value(0), anio);
    // Page 0 of the report must show the same total that was just read from the table.
    QVERIFY(ventana->Modelo().Textos(0).contains(QString::number(total)));
}

// With ANIAHO renamed, the puestas query fails. Exactly one SQL error message is expected, no
// report may be recorded, and the form has to stay open so the user can try again.
void tst_frm16_ConsultaAnillas::errorSinInforme() {
    Escena e;
    QVERIFY(EjecutarScript("ALTER TABLE ANIAHO RENAME TO ANIAHO_fuera"));
    e.Opcion("optTotalPuestas");
    QMetaObject::invokeMethod(e.w, "cmdAceptar_Click");
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QCOMPARE(e.grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QCOMPARE(e.w->UltimoInforme(), QString());
    QVERIFY(e.w->isVisible());
}

QTEST_MAIN(tst_frm16_ConsultaAnillas)
#include "tst_frm16_ConsultaAnillas.moc"
