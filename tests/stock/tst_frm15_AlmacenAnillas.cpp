// Ventana del almacén de anillas manejada por objectName: alta de movimientos (numeración,
// cantidad, campos obligatorios, comprobaciones de existencias), lista, filtro, combos de
// inscripciones y baja, leyendo la base de datos.
#include "core/conexion.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/mensajes.h"
#include "sheets/lista_detalle.h"
#include "stock/frm15_AlmacenAnillas.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace plataforma;

namespace {

// Text expected in the box about number order. The cases show it for a final number below the
// initial one, and also for equal numbers when the initial box is the one left.
const QString kOrden = QStringLiteral("El número inicial debe ser menor que el número final");
// Text expected when a required field of the new-movement form is empty. In guardar this covers
// the model, the final number, the quantity and the movement type.
const QString kObligatorios = QStringLiteral("No se han rellenado todos los campos");

// Ventana abierta con su base; se cierra al terminar el caso.
struct Escena {
    // Actualizar must succeed before any seeding script runs. The constructor aborts the whole
    // test binary with qFatal if it fails, instead of failing a single check.
    CarpetaPrueba carpeta;
    // Collects every box the window shows. Cuadros reads it, Limpiar empties it between steps, and
    // Responder queues answers for boxes that ask a question, as in eliminar.
    GrabadoraMensajes grabadora;
    // A QPointer turns null if the window is destroyed elsewhere. The delete in Abrir and in the
    // destructor then deletes null, which does nothing.
    QPointer<frm15_AlmacenAnillas> w;

    // The optional script runs only after the database is updated, so seeded rows land in the
    // current tables. A null or empty script skips seeding.
    explicit Escena(const QString& script = QString()) {
        if (!carpeta.Actualizar()) qFatal("no se pudo actualizar la base");
        if (!script.isEmpty() && !EjecutarScript(script)) qFatal("script de la escena");
    }
    ~Escena() { delete w.data(); }

    // Deletes any open window and creates a fresh one. numeracionYLista depends on this to check
    // how a reopened window loads the list. Keyboard tests still call activateWindow themselves
    // after showing it.
    frm15_AlmacenAnillas* Abrir() {
        delete w.data();
        w = new frm15_AlmacenAnillas;
        w->show();
        return w;
    }
    template <class T>
    T* c(const char* nombre) const {
        T* control = w->findChild<T*>(QString::fromUtf8(nombre));
        if (!control) qFatal("falta el control %s", nombre);
        return control;
    }
    ListaDetalle* Lista() const { return c<ListaDetalle>("lstAlmacenAnillas"); }
    // Collects the column 0 text of each row, the movement number as displayed. Any left padding
    // is kept, for example "       5" for a row loaded from the database.
    QStringList Claves() const {
        QStringList r;
        for (int f = 0; f < Lista()->Filas(); ++f) r << Lista()->Texto(f, 0);
        return r;
    }
    // Matches the whole text, case-sensitively. A null text, or a text not in the combo, gives
    // index -1 and leaves nothing selected. An empty but non-null text, as in the filtro rows,
    // picks an item whose text is empty, such as the first item of Modelo.
    void Elegir(const char* combo, const QString& texto) const {
        QComboBox* cbo = c<QComboBox>(combo);
        cbo->setCurrentIndex(texto.isNull() ? -1 : cbo->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
    // Rellena el alta como lo haría el usuario (el combo de inscripciones tras dejar el modelo).
    void Rellenar(const QString& modelo, const QString& inscripcion, const QString& ini, const QString& fin,
                  const QString& cantidad, int tipo) const {
        // The order matters. cmdNuevo_Click opens the form, and cboModelo_LostFocus loads the
        // inscriptions before one is chosen. Slots are invoked by name, so each name must match a
        // slot or invokable of the window.
        QMetaObject::invokeMethod(w, "cmdNuevo_Click");
        Elegir("cboModelo", modelo);
        QMetaObject::invokeMethod(w, "cboModelo_LostFocus");
        Elegir("cboInscripcion", inscripcion);
        // setText moves no focus. Tests that need the computed quantity call
        // txtNumInicial_LostFocus or txtNumFinal_LostFocus themselves, or go through
        // cmdAceptar_Click.
        c<QLineEdit>("txtNumInicial")->setText(ini);
        c<QLineEdit>("txtNumFinal")->setText(fin);
        c<QLineEdit>("txtCantidad")->setText(cantidad);
        // An index, not a code. In the cases, 0 stores 'A' and is shown as "Anillas recibidas", 1
        // is used for returns, 2 for transfers, and -1 selects no type.
        c<QComboBox>("cboTipoMov")->setCurrentIndex(tipo);
    }
    // Flattens each recorded box to "title|text" in the order shown, so a test checks the whole
    // sequence at once. An empty list means no box appeared.
    QStringList Cuadros() const {
        QStringList r;
        for (const MensajeMostrado& m : grabadora.Mensajes()) r << m.titulo + QLatin1Char('|') + m.texto;
        return r;
    }
};

// Returns the first column of the first row as an int. It returns -1 if the statement fails or
// yields no row, a value no count check expects, so a broken query fails the comparison.
int Filas(const QString& sql) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, sql) || !q.next()) return -1;
    return q.value(0).toInt();
}

// Builds the "title|text" form of a box whose title is the application name, matching the strings
// produced by Cuadros.
QString Aplicacion(const QString& texto) { return NombreAplicacion() + QLatin1Char('|') + texto; }

}  // namespace

class tst_frm15_AlmacenAnillas : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and data row. By then the Escena of the function has already
    // gone out of scope and deleted its window.
    void cleanup() { RegistroVentanas::CerrarTodas(); }

    void guardar_data();
    void guardar();
    void comprobaciones_data();
    void comprobaciones();
    void numeracionYLista();
    void cantidadAlSalir_data();
    void cantidadAlSalir();
    void tecladoNumeros();
    void numeroPegadoQueNoCabe();
    void fechaTecleada_data();
    void fechaTecleada();
    void fechaQueNoExiste_data();
    void fechaQueNoExiste();
    void filtro_data();
    void filtro();
    void filtroVacioYQuitarFiltro();
    void eliminar();
};

// Column guardada is the quantity expected in the database. In "la caja no manda" the typed 5 is
// replaced by 199 - 100 + 1 = 100. In "ceros delante" the zeros stay in the stored numbers while
// the quantity is still 100. "siete cifras" fails because 1000000 has more than six digits.
void tst_frm15_AlmacenAnillas::guardar_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("cantidad");  // lo que había en la caja
    QTest::addColumn<int>("tipo");          // índice de cboTipoMov
    QTest::addColumn<QString>("mensaje");   // vacío: se graba
    QTest::addColumn<qint64>("guardada");
    QTest::newRow("100 a 199") << "A" << "A" << "100" << "199" << "100" << 0 << "" << qint64(100);
    QTest::newRow("un número") << "A" << "A" << "100" << "100" << "1" << 0 << "" << qint64(1);
    QTest::newRow("la caja no manda") << "A" << "A" << "100" << "199" << "5" << 0 << "" << qint64(100);
    QTest::newRow("ceros delante") << "A" << "A" << "000100" << "000199" << "100" << 0 << "" << qint64(100);
    QTest::newRow("inscripción vacía") << "A" << QString() << "5" << "9" << "5" << 0 << "" << qint64(5);
    QTest::newRow("final menor") << "A" << "A" << "100" << "50" << "100" << 0 << Aplicacion(kOrden) << qint64(0);
    QTest::newRow("siete cifras") << "A" << "A" << "1000000" << "1000001" << "2" << 0
                                  << "Error en la aplicación|El dato es demasiado grande\rLos números de anilla "
                                     "tienen como máximo 6 cifras"
                                  << qint64(0);
    QTest::newRow("sin modelo") << QString() << QString() << "1" << "2" << "2" << 0 << Aplicacion(kObligatorios)
                                << qint64(0);
    QTest::newRow("sin número final") << "A" << "A" << "1" << "" << "2" << 0 << Aplicacion(kObligatorios)
                                      << qint64(0);
    QTest::newRow("sin cantidad") << "A" << "A" << "1" << "2" << "" << 0 << Aplicacion(kObligatorios) << qint64(0);
    QTest::newRow("sin tipo") << "A" << "A" << "1" << "2" << "2" << -1 << Aplicacion(kObligatorios) << qint64(0);
}

// The date is set after Rellenar to 29 Feb 2024, a leap day. It must come back as "2024-02-29" in
// the table and as "29/02/2024" in the list.
void tst_frm15_AlmacenAnillas::guardar() {
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(QString, ini);
    QFETCH(QString, fin);
    QFETCH(QString, cantidad);
    QFETCH(int, tipo);
    QFETCH(QString, mensaje);
    QFETCH(qint64, guardada);
    Escena e;
    e.Abrir();
    e.Rellenar(modelo, inscripcion, ini, fin, cantidad, tipo);
    e.c<QDateEdit>("dtFecha")->setDate(QDate(2024, 2, 29));
    QMetaObject::invokeMethod(e.w, "cmdAceptar_Click");
    // A refused save must write nothing and leave the form open with the typed values, here
    // checked through the final number.
    if (!mensaje.isEmpty()) {
        QCOMPARE(e.Cuadros(), QStringList{mensaje});
        QCOMPARE(Filas("SELECT count(*) FROM ALMACEN"), 0);
        // Sigue en el alta con lo tecleado.
        QVERIFY(e.c<QGroupBox>("frmNuevoMovimiento")->isVisible());
        QCOMPARE(e.c<QLineEdit>("txtNumFinal")->text(), fin);
        return;
    }
    QCOMPARE(e.Cuadros(), QStringList{});
    QSqlQuery q(Conexion());
    // The IS NULL column shows that an unchosen inscription is stored as an empty text, not NULL:
    // column 2 must be 0 while column 3 compares equal to an empty QString.
    QVERIFY(EjecutarSentencia(q, "SELECT NumMov, Modelo, Inscripcion IS NULL, Inscripcion, NumInicial, NumFinal, "
                                 "Cantidad, Fecha, TipoMovimiento FROM ALMACEN"));
    QVERIFY(q.next());
    // On an empty table the first movement gets number 1.
    QCOMPARE(q.value(0).toLongLong(), 1);
    QCOMPARE(q.value(1).toString(), modelo);
    QCOMPARE(q.value(2).toInt(), 0);
    QCOMPARE(q.value(3).toString(), inscripcion.isNull() ? QString() : inscripcion);
    QCOMPARE(q.value(4).toString(), ini);
    QCOMPARE(q.value(5).toString(), fin);
    QCOMPARE(q.value(6).toLongLong(), guardada);
    QCOMPARE(q.value(7).toString(), QStringLiteral("2024-02-29"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("A"));
    QVERIFY(!q.next());
    // De vuelta a la lista, con la fila nueva y la cantidad calculada.
    QVERIFY(!e.c<QGroupBox>("frmNuevoMovimiento")->isVisible());
    QVERIFY(e.Lista()->isVisible());
    // After a successful save the list buttons are visible again along with the list.
    for (const char* b : {"cmdNuevo", "cmdEliminar", "cmdConsultas", "cmdSalir"}) QVERIFY2(e.c<QPushButton>(b)->isVisible(), b);
    QCOMPARE(e.Lista()->Filas(), 1);
    QStringList fila;
    for (int col = 0; col < e.Lista()->Columnas(); ++col) fila << e.Lista()->Texto(0, col);
    // A row added by the save shows its number as "1" without the padding of loaded rows, as
    // numeracionYLista also shows.
    QCOMPARE(fila, (QStringList{"1", modelo, inscripcion.isNull() ? QString() : inscripcion, ini, fin,
                                QString::number(guardada), "29/02/2024", "Anillas recibidas"}));
}

// The seed has movement 1 receiving 12000-12999, movement 2 transferring 12600-12699, movement 3
// returning 12800-12899, and ring A..12345 already placed. A request inside a received or already
// transferred range gets the alm box, while 12900-13100, only partly inside, is saved.
void tst_frm15_AlmacenAnillas::comprobaciones_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QStringList>("cuadros");  // vacío: se graba
    const QString dev = QStringLiteral("Devolución - Traspaso anillas|");
    const QString alm = QStringLiteral("Almacén de anillas|El movimiento que pretende hacer ya está en el almacén");
    QTest::newRow("recibir lo recibido") << 0 << "12100" << "12199" << QStringList{alm};
    QTest::newRow("recibir en parte nuevo") << 0 << "12900" << "13100" << QStringList{};
    QTest::newRow("devolver con anilla puesta")
        << 1 << "12300" << "12400" << QStringList{dev + "La anilla A..12345 ya está puesta"};
    QTest::newRow("devolver libre") << 1 << "12500" << "12599" << QStringList{};
    QTest::newRow("traspasar fuera del almacén")
        << 2 << "20000" << "20010" << QStringList{dev + "El rango 20000-20010 no está en el almacén"};
    QTest::newRow("traspasar lo traspasado") << 2 << "12600" << "12650" << QStringList{alm};
    // Una anilla sale del almacén una sola vez: lo devuelto o traspasado no vuelve a salir.
    const QString salio = dev + QStringLiteral("La anilla %1 ya está devuelta o traspasada");
    // When a request overlaps a returned or transferred range, the box names the first requested
    // ring that already left. For 12750-12819 that is 12800, the start of the returned range; for
    // 12690-12710 it is 12690, the first number asked for.
    QTest::newRow("traspasar lo devuelto") << 2 << "12800" << "12899" << QStringList{salio.arg("A..12800")};
    QTest::newRow("devolver solapando lo devuelto")
        << 1 << "12750" << "12819" << QStringList{salio.arg("A..12800")};
    QTest::newRow("devolver lo traspasado en parte")
        << 1 << "12690" << "12710" << QStringList{salio.arg("A..12690")};
}

// The seed holds three movements, so a saved case leaves four rows and a refused one leaves three.
// The typed quantity "1" plays no part in the outcome.
void tst_frm15_AlmacenAnillas::comprobaciones() {
    QFETCH(int, tipo);
    QFETCH(QString, ini);
    QFETCH(QString, fin);
    QFETCH(QStringList, cuadros);
    Escena e(QStringLiteral(
        "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, TipoMovimiento) "
        "VALUES (1, 'A', 'A', '12000', '12999', 1000, '2024-01-01', 'A'), "
        "(2, 'A', 'A', '12600', '12699', 100, '2024-01-02', 'T'), "
        "(3, 'A', 'A', '12800', '12899', 100, '2024-01-03', 'D');"
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, Anilla) VALUES (1, 1, 'A', 'A..12345')"));
    e.Abrir();
    e.Rellenar("A", "A", ini, fin, "1", tipo);
    QMetaObject::invokeMethod(e.w, "cmdAceptar_Click");
    QCOMPARE(e.Cuadros(), cuadros);
    QCOMPARE(Filas("SELECT count(*) FROM ALMACEN"), cuadros.isEmpty() ? 4 : 3);
}

// The seed uses numbers 5 and 12 with a gap, to tell "largest plus one" (13) apart from "row count
// plus one" (3). Type 'D' is displayed as "Devolución".
void tst_frm15_AlmacenAnillas::numeracionYLista() {
    Escena e(QStringLiteral(
        "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, TipoMovimiento) "
        "VALUES (5, 'A', 'A', '1', '10', 10, '2024-01-01', 'D'), (12, 'B', 'B', '1', '10', 10, '2024-01-01', 'A')"));
    e.Abrir();
    QStringList titulos;
    for (int col = 0; col < e.Lista()->Columnas(); ++col) titulos << e.Lista()->Titulo(col);
    QCOMPARE(titulos, (QStringList{"Nº Movimiento", "Modelo", "Inscripción", "Nº Inicial", "Nº Final", "Cantidad",
                                   "Fecha", "Tipo Movimiento"}));
    // Loaded numbers are right-aligned to eight characters, for example "       5".
    QCOMPARE(e.Claves(), (QStringList{"       5", "      12"}));
    QCOMPARE(e.Lista()->Texto(0, 6), QStringLiteral("01/01/2024"));
    QCOMPARE(e.Lista()->Texto(0, 7), QStringLiteral("Devolución"));
    // El nuevo es el mayor más uno; sin relleno, queda tras las filas cargadas.
    e.Rellenar("B", "B", "20", "29", "10", 0);
    QMetaObject::invokeMethod(e.w, "cmdAceptar_Click");
    QCOMPARE(e.Cuadros(), QStringList{});
    QCOMPARE(e.Claves(), (QStringList{"       5", "      12", "13"}));
    QCOMPARE(e.Lista()->Texto(2, 7), QStringLiteral("Anillas recibidas"));
    // Al volver a abrir, rellenada y en el orden de la base.
    e.Abrir();
    QCOMPARE(e.Claves(), (QStringList{"       5", "      12", "      13"}));
}

// Rellenar puts "7" in the quantity box, so an expected "7" means no quantity was computed. For
// example, 100-199 gives 100, and equal numbers give 1 only when the final box is left. A missing
// number in the other box gives neither a quantity nor a box.
void tst_frm15_AlmacenAnillas::cantidadAlSalir_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<bool>("dejaInicial");  // la caja que se deja; si no, la final
    QTest::addColumn<QString>("cantidad");
    QTest::addColumn<QString>("aviso");  // "" sin cuadro
    const QString orden = Aplicacion(kOrden);
    QTest::newRow("final: 100-199") << "100" << "199" << false << "100" << "";
    QTest::newRow("inicial: 100-199") << "100" << "199" << true << "100" << "";
    QTest::newRow("final: iguales") << "100" << "100" << false << "1" << "";
    QTest::newRow("inicial: iguales") << "100" << "100" << true << "7" << orden;
    QTest::newRow("final menor") << "100" << "50" << false << "7" << orden;
    QTest::newRow("inicial mayor") << "100" << "50" << true << "7" << orden;
    QTest::newRow("sin inicial") << "" << "50" << false << "7" << "";
    QTest::newRow("sin final") << "100" << "" << true << "7" << "";
    // Un número que no cabe (solo pegado: el filtro no deja teclear más que cifras) se dice al dejar
    // la caja, como el orden, y no deja cantidad.
    const QString grande = QStringLiteral("Error en la aplicación|El dato es demasiado grande\rLos números de "
                                          "anilla tienen como máximo 6 cifras");
    QTest::newRow("final: once cifras en las dos") << "12345678901" << "12345678901" << false << "7" << grande;
    QTest::newRow("inicial: once cifras en las dos") << "12345678901" << "12345678901" << true << "7" << grande;
    QTest::newRow("final: siete cifras") << "100" << "1000000" << false << "7" << grande;
    QTest::newRow("inicial: siete cifras") << "1000000" << "1000001" << true << "7" << grande;
    // Six digits are still accepted: 999999 - 999998 + 1 = 2.
    QTest::newRow("final: seis cifras") << "999998" << "999999" << false << "2" << "";
}

// Only the leave handler of the chosen box is invoked, so each row checks that handler alone.
void tst_frm15_AlmacenAnillas::cantidadAlSalir() {
    QFETCH(QString, ini);
    QFETCH(QString, fin);
    QFETCH(bool, dejaInicial);
    QFETCH(QString, cantidad);
    QFETCH(QString, aviso);
    Escena e;
    e.Abrir();
    e.Rellenar("A", "A", ini, fin, "7", 0);
    QMetaObject::invokeMethod(e.w, dejaInicial ? "txtNumInicial_LostFocus" : "txtNumFinal_LostFocus");
    QCOMPARE(e.c<QLineEdit>("txtCantidad")->text(), cantidad);
    QCOMPARE(e.Cuadros(), aviso.isEmpty() ? QStringList{} : QStringList{aviso});
}

// Real key and focus events need an active window, hence activateWindow and the wait. Typing "1a0"
// drops the letter, keeps "10" and shows one box. The next "0" makes "100", which later gives 199
// - 100 + 1 = 100.
void tst_frm15_AlmacenAnillas::tecladoNumeros() {
    Escena e;
    e.Abrir();
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w));
    QTest::mouseClick(e.c<QPushButton>("cmdNuevo"), Qt::LeftButton);
    QLineEdit* ini = e.c<QLineEdit>("txtNumInicial");
    QLineEdit* fin = e.c<QLineEdit>("txtNumFinal");
    ini->setFocus();
    QTest::keyClicks(ini, "1a0");
    QCOMPARE(ini->text(), QStringLiteral("10"));
    QCOMPARE(e.Cuadros(), QStringList{Aplicacion("Este campo sólo admite datos numéricos")});
    e.grabadora.Limpiar();
    QTest::keyClicks(ini, "0");
    // Intro pasa a la caja siguiente sin aviso; al dejar la final se calcula la cantidad.
    QTest::keyClick(ini, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), fin);
    QTest::keyClicks(fin, "199");
    QTest::keyClick(fin, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), e.c<QDateEdit>("dtFecha"));
    QCOMPARE(e.c<QLineEdit>("txtCantidad")->text(), QStringLiteral("100"));
    QCOMPARE(e.Cuadros(), QStringList{});
    // Intro recorre el alta en su orden y salta la cantidad.
    e.c<QComboBox>("cboModelo")->setFocus();
    QStringList paso;
    // Five presses of Enter starting from cboModelo, recording where focus lands each time.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        paso << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(paso, (QStringList{"cboInscripcion", "txtNumInicial", "txtNumFinal", "dtFecha", "cboTipoMov"}));
    QCOMPARE(e.Cuadros(), QStringList{});
    // Al dejar el modelo se cargan sus inscripciones.
    e.Elegir("cboModelo", "L");
    // Focusing the model and then the initial box is a real focus change. Leaving the model this
    // way loads the inscriptions for L without a direct slot call.
    e.c<QComboBox>("cboModelo")->setFocus();
    ini->setFocus();
    QStringList inscripciones;
    for (int i = 0; i < e.c<QComboBox>("cboInscripcion")->count(); ++i)
        inscripciones << e.c<QComboBox>("cboInscripcion")->itemText(i);
    QCOMPARE(inscripciones, (QStringList{"1L", "1N", "2L", "2N", "3L", "3N", "L", "N"}));
}

// Once cifras pegadas en las dos cajas: al dejar la segunda, el cuadro y ninguna cantidad.
void tst_frm15_AlmacenAnillas::numeroPegadoQueNoCabe() {
    Escena e;
    e.Abrir();
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w));
    QTest::mouseClick(e.c<QPushButton>("cmdNuevo"), Qt::LeftButton);
    QApplication::clipboard()->setText(QStringLiteral("12345678901"));
    for (const char* caja : {"txtNumInicial", "txtNumFinal"}) {
        QLineEdit* c = e.c<QLineEdit>(caja);
        c->setFocus();
        QTest::keySequence(c, QKeySequence::Paste);
        QCOMPARE(c->text(), QStringLiteral("12345678901"));
        QTest::keyClick(c, Qt::Key_Tab);
    }
    QCOMPARE(e.Cuadros(), QStringList{"Error en la aplicación|El dato es demasiado grande\rLos números de anilla "
                                      "tienen como máximo 6 cifras"});
    QCOMPARE(e.c<QLineEdit>("txtCantidad")->text(), QString());
}

// Produces 15 rows, three ways of reaching the date times five formats. Only "12/04/2026" expects
// April 12, which shows day-first reading. The two-digit year in "5/5/26" and the unseparated
// "05052026" must both give 2026-05-05.
void tst_frm15_AlmacenAnillas::fechaTecleada_data() {
    QTest::addColumn<QString>("llegada");
    QTest::addColumn<QString>("tecleada");
    QTest::addColumn<QString>("guardada");
    const char* fechas[][2] = {{"05/05/2026", "2026-05-05"}, {"12/04/2026", "2026-04-12"}, {"5/5/2026", "2026-05-05"},
                               {"05052026", "2026-05-05"},   {"5/5/26", "2026-05-05"}};
    for (const char* llegada : {"Intro", "tabulador", "clic en el día"})
        for (const auto& f : fechas) QTest::addRow("%s, %s", llegada, f[0]) << llegada << f[0] << f[1];
}

// La fecha del movimiento tecleada entera, llegue el foco como llegue, es la que se guarda.
void tst_frm15_AlmacenAnillas::fechaTecleada() {
    QFETCH(QString, llegada);
    QFETCH(QString, tecleada);
    QFETCH(QString, guardada);
    Escena e;
    e.Abrir();
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w));
    e.Rellenar("A", "A", "100", "199", "100", 0);
    auto* fecha = e.c<QDateEdit>("dtFecha");
    fecha->setDate(QDate(2023, 11, 28));
    QLineEdit* fin = e.c<QLineEdit>("txtNumFinal");
    fin->setFocus();
    if (llegada == "Intro") {
        QTest::keyClick(fin, Qt::Key_Return);
    } else if (llegada == "tabulador") {
        QTest::keyClick(fin, Qt::Key_Tab);
    } else {
        // The click lands near the left edge of the date editor's inner line edit.
        auto* linea = fecha->findChild<QLineEdit*>();
        QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(4, linea->height() / 2));
    }
    QVERIFY(fecha->hasFocus());
    QTest::keyClicks(fecha, tecleada);
    QTest::mouseClick(e.c<QPushButton>("cmdAceptar"), Qt::LeftButton);
    QCOMPARE(e.Cuadros(), QStringList{});
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, "SELECT Fecha FROM ALMACEN"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), guardada);
}

// Twelve rows, each date crossed with three ways of leaving it. The reason quotes the date as
// displayed, so "31112026" is shown as 31/11/2026.
void tst_frm15_AlmacenAnillas::fechaQueNoExiste_data() {
    QTest::addColumn<QString>("tecleada");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("orden");
    const char* fechas[][2] = {{"31/04/2026", "La fecha 31/04/2026 no existe: abril tiene 30 días."},
                               {"29/02/2025", "La fecha 29/02/2025 no existe: 2025 no es bisiesto."},
                               {"00/05/2026", "La fecha 00/05/2026 no existe: no hay día 0."},
                               {"31112026", "La fecha 31/11/2026 no existe: noviembre tiene 30 días."}};
    for (const auto& f : fechas)
        for (const char* orden : {"clic en Aceptar", "tabulador", "Intro"})
            QTest::addRow("%s, %s", f[0], orden) << f[0] << QString::fromUtf8(f[1]) << orden;
}

// Una fecha tecleada que no existe no se guarda como otra: el cuadro dice por qué, el foco queda en
// la fecha con lo tecleado y el movimiento no se graba.
void tst_frm15_AlmacenAnillas::fechaQueNoExiste() {
    QFETCH(QString, tecleada);
    QFETCH(QString, motivo);
    QFETCH(QString, orden);
    Escena e;
    e.Abrir();
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w));
    e.Rellenar("A", "A", "100", "199", "100", 0);
    auto* fecha = e.c<QDateEdit>("dtFecha");
    fecha->setDate(QDate(2023, 11, 28));
    fecha->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fecha, tecleada);
    const QString vista = fecha->text();
    if (orden == "clic en Aceptar")
        QTest::mouseClick(e.c<QPushButton>("cmdAceptar"), Qt::LeftButton);
    else
        QTest::keyClick(fecha, orden == "Intro" ? Qt::Key_Return : Qt::Key_Tab);
    QCOMPARE(e.Cuadros(), QStringList{"Fecha no válida|" + motivo});
    QVERIFY(fecha->hasFocus());
    QCOMPARE(fecha->text(), vista);
    QVERIFY(motivo.contains(vista));
    QCOMPARE(fecha->date(), QDate(2023, 11, 28));
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, "SELECT count(*) FROM ALMACEN"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// Series 150 matches 100-199, 000100-000199 and 150-150 but not 1000-1999, so the series is
// compared as a number within each range and leading zeros do not matter. Blanks inside the series
// are ignored. A series starting with a letter yields no rows and no box.
void tst_frm15_AlmacenAnillas::filtro_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QStringList>("movimientos");
    QTest::newRow("serie 150") << "" << "" << "150" << QStringList{"1", "2", "4"};
    QTest::newRow("serie con blancos") << "" << "" << " 15 0" << QStringList{"1", "2", "4"};
    QTest::newRow("serie que empieza por letra") << "" << "" << "A150" << QStringList{};
    QTest::newRow("modelo") << "A" << "" << "" << QStringList{"1", "2", "3"};
    QTest::newRow("modelo e inscripción") << "A" << "B" << "" << QStringList{"3"};
    QTest::newRow("modelo y serie") << "A" << "" << "1500" << QStringList{"3"};
}

// The filter combos are Modelo and Inscripcion, distinct from the form's cboModelo and
// cboInscripcion. The TIPOANILLAS row is seeded so that inscription B can be chosen under model A.
// Keys are trimmed because loaded rows are padded.
void tst_frm15_AlmacenAnillas::filtro() {
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(QString, serie);
    QFETCH(QStringList, movimientos);
    Escena e(QStringLiteral(
        "INSERT INTO TIPOANILLAS (Modelo, Inscripcion, Total) VALUES ('A', 'B', 0);"
        "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, TipoMovimiento) "
        "VALUES (1, 'A', 'A', '100', '199', 100, '2024-01-01', 'A'), (2, 'A', 'A', '000100', '000199', 100, "
        "'2024-01-01', 'D'), (3, 'A', 'B', '1000', '1999', 1000, '2024-01-01', 'A'), "
        "(4, 'B', 'B', '150', '150', 1, '2024-01-01', 'T')"));
    e.Abrir();
    e.Elegir("Modelo", modelo);
    QMetaObject::invokeMethod(e.w, "Modelo_LostFocus");
    e.Elegir("Inscripcion", inscripcion);
    e.c<QLineEdit>("txtSerie")->setText(serie);
    QMetaObject::invokeMethod(e.w, "B_Buscar_Click");
    QCOMPARE(e.Cuadros(), QStringList{});
    QStringList claves;
    for (const QString& c : e.Claves()) claves << c.trimmed();
    QCOMPARE(claves, movimientos);
}

// Modelo holds an empty first item plus the 27 models of cboModelo, the last being "Y".
void tst_frm15_AlmacenAnillas::filtroVacioYQuitarFiltro() {
    Escena e(QStringLiteral(
        "INSERT INTO TIPOANILLAS (Modelo, Inscripcion, Total) VALUES ('A', 'B', 0);"
        "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, TipoMovimiento) "
        "VALUES (1, 'A', 'A', '100', '199', 100, '2024-01-01', 'A'), (2, 'B', 'B', '1', '9', 9, '2024-01-01', 'A')"));
    e.Abrir();
    QComboBox* modelo = e.c<QComboBox>("Modelo");
    QComboBox* inscripcion = e.c<QComboBox>("Inscripcion");
    QCOMPARE(modelo->count(), 28);
    QCOMPARE(modelo->itemText(0), QString());
    QCOMPARE(modelo->itemText(27), QStringLiteral("Y"));
    QCOMPARE(e.c<QComboBox>("cboModelo")->count(), 27);
    // Sin ningún campo: el aviso y la lista como estaba.
    QMetaObject::invokeMethod(e.w, "B_Buscar_Click");
    QCOMPARE(e.Cuadros(), QStringList{Aplicacion("Debe rellenar al menos uno de los campos")});
    QCOMPARE(e.Lista()->Filas(), 2);
    // Un modelo llena las inscripciones con el elemento vacío al final.
    e.Elegir("Modelo", "A");
    QMetaObject::invokeMethod(e.w, "Modelo_LostFocus");
    QCOMPARE(inscripcion->count(), 3);
    QCOMPARE(inscripcion->itemText(2), QString());
    e.Elegir("Inscripcion", "B");
    QMetaObject::invokeMethod(e.w, "B_Buscar_Click");
    // No movement has model A with inscription B, since the pair exists only in TIPOANILLAS, so
    // the filtered list is empty.
    QCOMPARE(e.Lista()->Filas(), 0);
    // Quitar filtro: modelo en blanco, inscripciones vacías del todo y la lista entera.
    e.c<QLineEdit>("txtSerie")->setText("5");
    // A series is typed first so the test can show cmdBorrar_Click clears it too.
    QMetaObject::invokeMethod(e.w, "cmdBorrar_Click");
    QCOMPARE(modelo->currentIndex(), 0);
    QCOMPARE(inscripcion->count(), 0);
    QCOMPARE(e.c<QLineEdit>("txtSerie")->text(), QString());
    QCOMPARE(e.Lista()->Filas(), 2);
    // Con el modelo en blanco las inscripciones no cambian.
    QMetaObject::invokeMethod(e.w, "Modelo_LostFocus");
    QCOMPARE(inscripcion->count(), 0);
}

// With no selection and no current index, the delete is refused with a box before any question is
// asked.
void tst_frm15_AlmacenAnillas::eliminar() {
    Escena e(QStringLiteral(
        "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, TipoMovimiento) "
        "VALUES (1, 'A', 'A', '100', '199', 100, '2024-01-01', 'A'), (2, 'B', 'B', '1', '9', 9, '2024-01-01', 'A'), "
        "(3, 'C', 'C', '1', '9', 9, '2024-01-01', 'A')"));
    e.Abrir();
    e.Lista()->clearSelection();
    e.Lista()->setCurrentIndex(QModelIndex());
    QMetaObject::invokeMethod(e.w, "cmdEliminar_Click");
    QCOMPARE(e.Cuadros(), QStringList{Aplicacion("No hay ningún movimiento seleccionado")});

    // Sin respuesta del guion vale el botón por defecto: No, y nada cambia.
    e.grabadora.Limpiar();
    // SeleccionarFila(1) selects the second row, movement 2, which the Yes answer later removes.
    e.Lista()->SeleccionarFila(1);
    QMetaObject::invokeMethod(e.w, "cmdEliminar_Click");
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    const MensajeMostrado m = e.grabadora.Mensajes().first();
    QCOMPARE(m.titulo, QStringLiteral("¡ELIMINAR MOVIMIENTO!"));
    QCOMPARE(m.texto, QStringLiteral("Eliminará el movimiento de anillas seleccionado.\r¿Desea continuar?"));
    QCOMPARE(m.icono, Icono::Stop);
    QCOMPARE(m.botones, Botones::SiNo);
    QCOMPARE(m.respuesta, int(No));
    QCOMPARE(Filas("SELECT count(*) FROM ALMACEN"), 3);
    QCOMPARE(e.Lista()->Filas(), 3);

    // The queued Si answers the next question box. The row then goes from both the table and the
    // list, and the remaining loaded rows keep their padding.
    e.grabadora.Responder({Si});
    QMetaObject::invokeMethod(e.w, "cmdEliminar_Click");
    QCOMPARE(Filas("SELECT count(*) FROM ALMACEN"), 2);
    QCOMPARE(Filas("SELECT count(*) FROM ALMACEN WHERE NumMov = 2"), 0);
    QCOMPARE(e.Claves(), (QStringList{"       1", "       3"}));
}

QTEST_MAIN(tst_frm15_AlmacenAnillas)
#include "tst_frm15_AlmacenAnillas.moc"
