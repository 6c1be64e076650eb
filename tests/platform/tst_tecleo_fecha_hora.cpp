// Fechas y horas tecleadas enteras: la lectura del texto y las cajas de fecha y de hora, llegue
// el foco por tabulador, por Intro o por un clic en cualquier parte de la caja.
#include "platform/mensajes.h"
#include "platform/selector_fecha.h"
#include "platform/teclado.h"
#include "platform/tecleo_fecha_hora.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace plataforma;

namespace {

// La caja de la ventana en la que se teclea.
enum class Caja { Fecha, Hora, Selector };

// Cajas de texto y entre ellas una de fecha y una de hora, un selector que puede quedar vacío y un botón.
struct Ventana {
    // Every control below is created with w as its parent, so w deletes them all when the Ventana
    // goes out of scope at the end of each test. The order in which they are declared is also the
    // order in which they are added to the layout.
    QWidget w;
    // This is the control before the date box. llegar() gives it the focus first, so a Tab or a
    // click must move the focus into the date box.
    QLineEdit* antes = new QLineEdit(&w);
    // The widgets are built as CajaFecha and CajaHora but kept through their Qt base types. The
    // tests only call QDateEdit/QTimeEdit methods on them, plus the window-wide
    // FechasHorasConValor.
    QDateEdit* fecha = new CajaFecha(&w);
    // This line edit sits between the date box and the time box. Tabbing out of the date box must
    // land here (cajaFecha, unTabuladorSaleDeLaCaja). The time tests also start from here.
    QLineEdit* entre = new QLineEdit(&w);
    QTimeEdit* hora = new CajaHora(&w);
    SelectorFecha* selector = new SelectorFecha(&w);
    // The ampersand makes G the mnemonic. That is why Alt+G triggers this button in
    // laOrdenTomaLoTecleado and loQueNoExisteNoSeToma.
    QPushButton* grabar = new QPushButton(QStringLiteral("&Grabar"), &w);
    // The tests read the shown messages back from this object through Textos() and Mensajes(), and
    // they empty it with Limpiar() between steps. Each check therefore counts only the messages
    // produced after the last Limpiar().
    GrabadoraMensajes grabadora;
    Ventana() {
        // The expected texts in the tests are written in these formats. A date always has three
        // sections and a time has two, which unTabuladorSaleDeLaCaja relies on when it picks where
        // to click.
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        hora->setDisplayFormat(QStringLiteral("HH:mm"));
        auto* capa = new QVBoxLayout(&w);
        // The casts are needed so the braced list has one element type, QWidget*. The layout order
        // fixes the tab chain: antes, fecha, entre, hora, selector, grabar.
        for (QWidget* c : {static_cast<QWidget*>(antes), static_cast<QWidget*>(fecha), static_cast<QWidget*>(entre),
                           static_cast<QWidget*>(hora),
                           static_cast<QWidget*>(selector), static_cast<QWidget*>(grabar)})
            capa->addWidget(c);
        // Alt+G y F3 pulsan Grabar sin mover el foco, como en las ventanas.
        TeclasFuncion::Instalar(&w)->Asignar(Qt::Key_F3, grabar);
    }
    // Las tres cajas con un valor; devuelve la que se pide.
    QDateTimeEdit* ConValores(Caja caja) {
        // All three boxes get values that differ from every value the tests type. A test can then
        // tell "unchanged" from "taken" by comparing against a dateTime() saved beforehand.
        fecha->setDate(QDate(2023, 11, 28));
        hora->setTime(QTime(11, 0));
        selector->PonerFecha(QDate(2023, 11, 28));
        // For Caja::Selector the box returned is the selector's inner editor, not the
        // SelectorFecha itself. Typing, focus and the dateTime() comparisons all happen on that
        // editor.
        return caja == Caja::Fecha ? static_cast<QDateTimeEdit*>(fecha)
               : caja == Caja::Hora ? static_cast<QDateTimeEdit*>(hora)
                                    : selector->Editor();
    }
    // Each test QVERIFYs this result before it sends keys or clicks, because the simulated events
    // need an active window to move the focus.
    bool Mostrar() {
        w.show();
        w.activateWindow();
        // This returns false if the window does not become active within QtTest's default timeout.
        return QTest::qWaitForWindowActive(&w);
    }
};

// En un teclado español "/" y ":" llevan Mayúsculas: se pulsa y se suelta como lo hace una persona.
enum class Teclado { SinMayusculas, Espanol };

// The text is sent one character at a time as key clicks on the box, not inserted into it. This
// way the box's own key handling builds the text, just as it does for a person typing.
void teclear(QWidget* caja, const QString& texto, Teclado teclado) {
    for (QChar c : texto) {
        // Only '/' and ':' get the Shift treatment. '-' and '.' are always sent without modifiers.
        const bool mayusculas = teclado == Teclado::Espanol && (c == u'/' || c == u':');
        // The keyPress/keyRelease pair around the click is there so the box also sees Shift as a
        // separate key being pressed and released. Without it, the box would see only a modifier
        // flag on the character.
        if (mayusculas) QTest::keyPress(caja, Qt::Key_Shift);
        QTest::keyClick(caja, c.toLatin1(), mayusculas ? Qt::ShiftModifier : Qt::NoModifier);
        if (mayusculas) QTest::keyRelease(caja, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

// Cómo llega el foco a la caja antes de teclear.
enum class Llegada { Tabulador, Intro, ClicPrimera, ClicUltima };

// The precondition is that antes comes before caja in the tab chain. For the Tab case a single Tab
// must reach caja: fecha is reached from v.antes, hora from v.entre, and the selector's editor
// from v.hora.
void llegar(QAbstractSpinBox* caja, QWidget* antes, Llegada llegada) {
    // The focus is put on antes for every kind of arrival, including the clicks. In each case it
    // is the arrival itself that moves the focus into caja, which the callers then check with
    // hasFocus().
    antes->setFocus();
    // The spin box's inner line edit receives the clicks. The click coordinates are measured
    // against its own width and height.
    auto* linea = caja->findChild<QLineEdit*>();
    switch (llegada) {
    case Llegada::Tabulador:
        QTest::keyClick(antes, Qt::Key_Tab);
        break;
    case Llegada::Intro:  // lo que hacen las ventanas con Intro en el control anterior
        // TabFocusReason is passed so the box sees the same focus reason as with a real Tab,
        // although no key event is sent.
        caja->setFocus(Qt::TabFocusReason);
        break;
    case Llegada::ClicPrimera:
        // The click lands 4 pixels from the left edge at mid-height, which is inside the first
        // section (the day, or the hour). The ClicUltima case mirrors this 4 pixels from the right
        // edge, inside the last section (the year, or the minutes).
        QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(4, linea->height() / 2));
        break;
    case Llegada::ClicUltima:
        QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(linea->width() - 4, linea->height() / 2));
        break;
    }
}

// Cómo se corre la orden después de teclear.
enum class Orden { TeclaDeAcceso, Clic, F3, Tabulador };

}  // namespace

// Registering these types lets QTest::addColumn and QFETCH carry the local enums in data rows.
// Without it the test data columns would not compile.
Q_DECLARE_METATYPE(Llegada)
Q_DECLARE_METATYPE(Teclado)
Q_DECLARE_METATYPE(Caja)
Q_DECLARE_METATYPE(Orden)

class tst_tecleo_fecha_hora : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order they are declared here. It calls each "_data"
    // slot to build the rows for the test of the same name, then runs that test once per row.
    void leerFecha_data();
    void leerFecha();
    void leerHora_data();
    void leerHora();
    void cajaFecha_data();
    void cajaFecha();
    void cajaHora_data();
    void cajaHora();
    void laOrdenTomaLoTecleado();
    void loQueNoExisteNoSeToma_data();
    void loQueNoExisteNoSeToma();
    void elRechazoSigueHastaQueCambie();
    void flechasYProgramaSiguenMandando();
    void selectorQuePuedeQuedarVacio();
    void cajaSinFechaPideLaFechaEntera();
    void unTabuladorSaleDeLaCaja_data();
    void unTabuladorSaleDeLaCaja();
};

// An empty motivo means the text is accepted. A non-empty one must match the reason word for word,
// and in that case the date read must be invalid.
void tst_tecleo_fecha_hora::leerFecha_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("base");
    // anioActual is passed in rather than read from the clock, so the two-digit-year rows give the
    // same result in any year.
    QTest::addColumn<int>("anioActual");
    QTest::addColumn<QDate>("esperada");
    QTest::addColumn<QString>("motivo");
    // The base supplies the month and year when only part of the date is typed. For example, "15"
    // with base 28/11/2023 gives 15/11/2023.
    const QDate base(2023, 11, 28);
    QTest::newRow("dd/MM/yyyy") << "05/05/2026" << base << 2026 << QDate(2026, 5, 5) << "";
    QTest::newRow("día y mes de dos cifras distintos") << "12/04/2026" << base << 2026 << QDate(2026, 4, 12) << "";
    QTest::newRow("día y mes de una cifra") << "5/5/2026" << base << 2026 << QDate(2026, 5, 5) << "";
    QTest::newRow("sin separadores") << "05052026" << base << 2026 << QDate(2026, 5, 5) << "";
    // A two-digit year resolves into a window from 80 years before the current year to 20 years
    // after it. With anioActual 2026 the window is 1947 to 2046, so "26" gives 2026, "95" gives
    // 1995, "46" gives 2046 and "47" gives 1947.
    QTest::newRow("año de dos cifras") << "5/5/26" << base << 2026 << QDate(2026, 5, 5) << "";
    QTest::newRow("seis cifras") << "050526" << base << 2026 << QDate(2026, 5, 5) << "";
    QTest::newRow("año de dos cifras del siglo pasado") << "1/2/95" << base << 2026 << QDate(1995, 2, 1) << "";
    QTest::newRow("año de dos cifras: el último de los veinte siguientes")
        << "1/2/46" << base << 2026 << QDate(2046, 2, 1) << "";
    QTest::newRow("año de dos cifras: el primero de los ochenta anteriores")
        << "1/2/47" << base << 2026 << QDate(1947, 2, 1) << "";
    // With anioActual 2090 the same window runs from 2011 to 2110. So "05" gives 2105, "10" gives
    // 2110 and "11" gives 2011.
    QTest::newRow("en 2090, un año de dos cifras pasado el siglo") << "1/1/05" << base << 2090 << QDate(2105, 1, 1) << "";
    QTest::newRow("en 2090, el último de los veinte siguientes") << "1/1/10" << base << 2090 << QDate(2110, 1, 1) << "";
    QTest::newRow("en 2090, el primero de los ochenta anteriores") << "1/1/11" << base << 2090 << QDate(2011, 1, 1) << "";
    QTest::newRow("guiones") << "31-12-2025" << base << 2026 << QDate(2025, 12, 31) << "";
    // A single separator after the year is tolerated. A separator doubled in the middle, or one at
    // the start, makes the text unreadable (see the rows further down).
    QTest::newRow("puntos y separador de más al final") << "1.10.2024." << base << 2026 << QDate(2024, 10, 1) << "";
    QTest::newRow("día que se cierra solo y su separador") << "4/10/2024" << base << 2026 << QDate(2024, 10, 4) << "";
    QTest::newRow("29 de febrero bisiesto") << "29/02/2024" << base << 2026 << QDate(2024, 2, 29) << "";
    QTest::newRow("solo el día: mes y año de la base") << "15" << base << 2026 << QDate(2023, 11, 15) << "";
    QTest::newRow("día y mes: año de la base") << "3/1" << base << 2026 << QDate(2023, 1, 3) << "";
    // Without a valid base, missing parts cannot be filled in. The reason names what is missing
    // and pads the typed numbers to two digits, for example "3/1" becomes 03/01.
    QTest::newRow("solo el día sin base")
        << "15" << QDate() << 2026 << QDate() << "La fecha 15 no está completa: faltan el mes y el año.";
    QTest::newRow("día y mes sin base") << "3/1" << QDate() << 2026 << QDate()
                                        << "La fecha 03/01 no está completa: falta el año.";
    QTest::newRow("31 de abril") << "31/04/2026" << base << 2026 << QDate()
                                 << "La fecha 31/04/2026 no existe: abril tiene 30 días.";
    QTest::newRow("31 de noviembre sin separadores") << "31112026" << base << 2026 << QDate()
                                                     << "La fecha 31/11/2026 no existe: noviembre tiene 30 días.";
    // A date completed from the base is validated after the completion. "31" with a November base
    // becomes 31/11/2023, which does not exist.
    QTest::newRow("31 del mes de la base") << "31" << base << 2026 << QDate()
                                           << "La fecha 31/11/2023 no existe: noviembre tiene 30 días.";
    QTest::newRow("29 de febrero no bisiesto") << "29/02/2025" << base << 2026 << QDate()
                                               << "La fecha 29/02/2025 no existe: 2025 no es bisiesto.";
    QTest::newRow("29 de febrero no bisiesto, año de dos cifras")
        << "29/2/23" << base << 2026 << QDate() << "La fecha 29/02/2023 no existe: 2023 no es bisiesto.";
    QTest::newRow("30 de febrero bisiesto") << "30/02/2024" << base << 2026 << QDate()
                                            << "La fecha 30/02/2024 no existe: febrero de 2024 tiene 29 días.";
    QTest::newRow("mes 13") << "1/13/2025" << base << 2026 << QDate() << "La fecha 01/13/2025 no existe: no hay mes 13.";
    QTest::newRow("mes 0") << "1/00/2025" << base << 2026 << QDate() << "La fecha 01/00/2025 no existe: no hay mes 0.";
    QTest::newRow("día 0") << "00/05/2026" << base << 2026 << QDate() << "La fecha 00/05/2026 no existe: no hay día 0.";
    QTest::newRow("día 0 de una cifra") << "0/1/2025" << base << 2026 << QDate()
                                        << "La fecha 00/01/2025 no existe: no hay día 0.";
    QTest::newRow("año 0") << "1/1/0000" << base << 2026 << QDate() << "La fecha 01/01/0000 no existe: no hay año 0.";
    // Years with one or three digits are reported as incomplete, not as unreadable. Only two or
    // four digits are accepted.
    QTest::newRow("año de tres cifras") << "5/5/202" << base << 2026 << QDate()
                                        << "La fecha 05/05/202 no está completa: el año se escribe con dos o cuatro cifras.";
    QTest::newRow("año de una cifra") << "5/5/2" << base << 2026 << QDate()
                                      << "La fecha 05/05/2 no está completa: el año se escribe con dos o cuatro cifras.";
    const QString noSeEntiende = QStringLiteral("no se entiende: se escribe día/mes/año, como 31/12/2026.");
    // Texts that cannot be split into day, month and year are quoted verbatim inside «», so the
    // empty text gives «».
    QTest::newRow("cifras de más") << "050520261" << base << 2026 << QDate()
                                   << "La fecha «050520261» " + noSeEntiende;
    QTest::newRow("dos separadores seguidos") << "5//5/2026" << base << 2026 << QDate()
                                              << "La fecha «5//5/2026» " + noSeEntiende;
    QTest::newRow("separador al principio") << "/5/5/2026" << base << 2026 << QDate()
                                            << "La fecha «/5/5/2026» " + noSeEntiende;
    QTest::newRow("letra") << "5/may/2026" << base << 2026 << QDate() << "La fecha «5/may/2026» " + noSeEntiende;
    QTest::newRow("vacío") << "" << base << 2026 << QDate() << "La fecha «» " + noSeEntiende;
}

// Both functions get the same three arguments. The row fixes the value one returns and the reason
// the other returns for the same input.
void tst_tecleo_fecha_hora::leerFecha() {
    QFETCH(QString, texto);
    QFETCH(QDate, base);
    QFETCH(int, anioActual);
    QFETCH(QDate, esperada);
    QFETCH(QString, motivo);
    QCOMPARE(LeerFechaTecleada(texto, base, anioActual), esperada);
    QCOMPARE(MotivoFechaTecleada(texto, base, anioActual), motivo);
}

// The base supplies the minutes when only the hour is typed. For example, "7" with base 11:45
// gives 07:45.
void tst_tecleo_fecha_hora::leerHora_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QTime>("base");
    QTest::addColumn<QTime>("esperada");
    QTest::addColumn<QString>("motivo");
    const QTime base(11, 45);
    QTest::newRow("HH:mm") << "08:30" << base << QTime(8, 30) << "";
    QTest::newRow("cuatro cifras") << "0830" << base << QTime(8, 30) << "";
    QTest::newRow("hora de una cifra") << "8:30" << base << QTime(8, 30) << "";
    // With three digits, the first one is the hour and the last two are the minutes: "830" gives
    // 08:30.
    QTest::newRow("tres cifras") << "830" << base << QTime(8, 30) << "";
    QTest::newRow("punto") << "20.05" << base << QTime(20, 5) << "";
    QTest::newRow("medianoche") << "00:00" << base << QTime(0, 0) << "";
    QTest::newRow("la última") << "2359" << base << QTime(23, 59) << "";
    QTest::newRow("solo la hora: minutos de la base") << "7" << base << QTime(7, 45) << "";
    QTest::newRow("solo la hora sin base") << "7" << QTime() << QTime()
                                           << "La hora 07 no está completa: faltan los minutos.";
    // With a separator, the minutes must have two digits. "8:3" is incomplete rather than being
    // read as 08:03.
    QTest::newRow("minutos de una cifra") << "8:3" << base << QTime()
                                          << "La hora 08:3 no está completa: los minutos se escriben con dos cifras.";
    const QString horas = QStringLiteral("no existe: las horas van de 00 a 23.");
    const QString minutos = QStringLiteral("no existe: los minutos van de 00 a 59.");
    QTest::newRow("hora 24") << "24:00" << base << QTime() << "La hora 24:00 " + horas;
    QTest::newRow("hora 24 sin separador") << "2400" << base << QTime() << "La hora 24:00 " + horas;
    // Out-of-range checks run after the base fills in the minutes. "24" becomes 24:45 and is
    // rejected for the hour.
    QTest::newRow("hora 24 con los minutos de la base") << "24" << base << QTime() << "La hora 24:45 " + horas;
    QTest::newRow("minuto 60") << "10:60" << base << QTime() << "La hora 10:60 " + minutos;
    QTest::newRow("minuto 60 sin separador") << "2360" << base << QTime() << "La hora 23:60 " + minutos;
    QTest::newRow("cifras de más") << "08301" << base << QTime()
                                   << "La hora «08301» no se entiende: se escribe horas:minutos, como 08:30.";
}

void tst_tecleo_fecha_hora::leerHora() {
    QFETCH(QString, texto);
    QFETCH(QTime, base);
    QFETCH(QTime, esperada);
    QFETCH(QString, motivo);
    QCOMPARE(LeerHoraTecleada(texto, base), esperada);
    QCOMPARE(MotivoHoraTecleada(texto, base), motivo);
}

// Each arrival is combined with each typed case. Cases containing '/' get a second row with the
// Spanish keyboard, so there are 4 × (6 + 5) = 44 rows: "05052026" has no separator and gets only
// one.
void tst_tecleo_fecha_hora::cajaFecha_data() {
    QTest::addColumn<Llegada>("llegada");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<Teclado>("teclado");
    QTest::addColumn<QDate>("esperada");
    const struct {
        const char* nombre;
        Llegada llegada;
    } llegadas[] = {{"tabulador", Llegada::Tabulador},
                    {"Intro", Llegada::Intro},
                    {"clic en el día", Llegada::ClicPrimera},
                    {"clic en el año", Llegada::ClicUltima}};
    const struct {
        const char* tecleado;
        QDate esperada;
    } casos[] = {{"05/05/2026", QDate(2026, 5, 5)}, {"12/04/2026", QDate(2026, 4, 12)},
                 {"5/5/2026", QDate(2026, 5, 5)},   {"05052026", QDate(2026, 5, 5)},
                 {"5/5/26", QDate(2026, 5, 5)},     {"29/02/2024", QDate(2024, 2, 29)}};
    for (const auto& l : llegadas)
        for (const auto& c : casos) {
            // fromLatin1 is enough here because every typed case is plain ASCII.
            const QString t = QString::fromLatin1(c.tecleado);
            QTest::addRow("%s, %s", l.nombre, c.tecleado) << l.llegada << t << Teclado::SinMayusculas << c.esperada;
            if (t.contains(u'/'))
                QTest::addRow("%s, %s, teclado español", l.nombre, c.tecleado)
                    << l.llegada << t << Teclado::Espanol << c.esperada;
        }
}

// After typing, a single Tab must leave the box. The box must then hold the typed date and show it
// in full dd/MM/yyyy form, for example "5/5/26" shows "05/05/2026".
void tst_tecleo_fecha_hora::cajaFecha() {
    QFETCH(Llegada, llegada);
    QFETCH(QString, tecleado);
    QFETCH(Teclado, teclado);
    QFETCH(QDate, esperada);
    Ventana v;
    // The starting date 28/11/2023 differs from every expected date, so matching date() proves the
    // typed text was taken.
    v.fecha->setDate(QDate(2023, 11, 28));
    QVERIFY(v.Mostrar());
    llegar(v.fecha, v.antes, llegada);
    QVERIFY(v.fecha->hasFocus());
    teclear(v.fecha, tecleado, teclado);
    QTest::keyClick(v.fecha, Qt::Key_Tab);  // tecleada entera, el tabulador deja la caja
    QVERIFY(v.entre->hasFocus());
    QCOMPARE(v.fecha->date(), esperada);
    QCOMPARE(v.fecha->text(), esperada.toString(QStringLiteral("dd/MM/yyyy")));
}

// These rows are built the same way as cajaFecha_data. Two of the four cases contain ':', giving 4
// × 6 = 24 rows.
void tst_tecleo_fecha_hora::cajaHora_data() {
    QTest::addColumn<Llegada>("llegada");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<Teclado>("teclado");
    QTest::addColumn<QTime>("esperada");
    const struct {
        const char* nombre;
        Llegada llegada;
    } llegadas[] = {{"tabulador", Llegada::Tabulador},
                    {"Intro", Llegada::Intro},
                    {"clic en la hora", Llegada::ClicPrimera},
                    {"clic en los minutos", Llegada::ClicUltima}};
    const struct {
        const char* tecleado;
        QTime esperada;
    } casos[] = {{"08:30", QTime(8, 30)}, {"0830", QTime(8, 30)}, {"8:30", QTime(8, 30)}, {"2359", QTime(23, 59)}};
    for (const auto& l : llegadas)
        for (const auto& c : casos) {
            const QString t = QString::fromLatin1(c.tecleado);
            QTest::addRow("%s, %s", l.nombre, c.tecleado) << l.llegada << t << Teclado::SinMayusculas << c.esperada;
            if (t.contains(u':'))
                QTest::addRow("%s, %s, teclado español", l.nombre, c.tecleado)
                    << l.llegada << t << Teclado::Espanol << c.esperada;
        }
}

void tst_tecleo_fecha_hora::cajaHora() {
    QFETCH(Llegada, llegada);
    QFETCH(QString, tecleado);
    QFETCH(Teclado, teclado);
    QFETCH(QTime, esperada);
    Ventana v;
    v.hora->setTime(QTime(11, 0));
    QVERIFY(v.Mostrar());
    // The arrival starts from v.entre, the control just before the time box in the tab chain.
    llegar(v.hora, v.entre, llegada);
    QVERIFY(v.hora->hasFocus());
    teclear(v.hora, tecleado, teclado);
    QTest::keyClick(v.hora, Qt::Key_Tab);
    // This checks only that the focus left the time box, not which control received it.
    QVERIFY(!v.hora->hasFocus());
    QCOMPARE(v.hora->time(), esperada);
    QCOMPARE(v.hora->text(), esperada.toString(QStringLiteral("HH:mm")));
}

// The button's slot calls FechasHorasConValor before reading date(). It therefore sees the typed
// "5/5/26" resolved to 2026-05-05, not the old 28/11/2023.
void tst_tecleo_fecha_hora::laOrdenTomaLoTecleado() {
    // Con su tecla de acceso el botón no se lleva el foco: la orden ve ya lo tecleado entero,
    // también lo que aún podía seguir (un año de dos cifras).
    Ventana v;
    v.fecha->setDate(QDate(2023, 11, 28));
    v.hora->setTime(QTime(11, 0));
    QDate vista;
    QObject::connect(v.grabar, &QPushButton::clicked, [&] {
        FechasHorasConValor(&v.w);
        vista = v.fecha->date();
    });
    QVERIFY(v.Mostrar());
    llegar(v.fecha, v.antes, Llegada::ClicUltima);
    QTest::keyClicks(v.fecha, QStringLiteral("5/5/26"));
    // While typing, the day and month are shown padded, but the two-digit year stays as typed
    // until something commits it.
    QCOMPARE(v.fecha->text(), QStringLiteral("05/05/26"));  // la caja enseña lo tecleado
    QTest::keyClick(v.fecha, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(vista, QDate(2026, 5, 5));
    QCOMPARE(v.fecha->text(), QStringLiteral("05/05/2026"));
    // Alt+G triggers the button without taking the focus from the date box.
    QVERIFY(v.fecha->hasFocus());
    // Lo tecleado que no acaba en una hora no cambia la caja, que lo sigue enseñando; la cifra
    // que falta lo completa.
    llegar(v.hora, v.entre, Llegada::ClicUltima);
    QTest::keyClicks(v.hora, QStringLiteral("8:3"));
    // "8:3" does not form a time, so the call returns false and leaves time() at 11:00. The
    // partial text stays on screen.
    QVERIFY(!FechasHorasConValor(&v.w));
    QCOMPARE(v.hora->time(), QTime(11, 0));
    QCOMPARE(v.hora->text(), QStringLiteral("08:3"));
    // The extra "0" is appended to the pending text, giving "08:30". The next call accepts it.
    QTest::keyClicks(v.hora, QStringLiteral("0"));
    QVERIFY(FechasHorasConValor(&v.w));
    QCOMPARE(v.hora->time(), QTime(8, 30));
}

// Each invalid case is combined with each of the four ways of giving the order: 9 × 4 = 36 rows.
void tst_tecleo_fecha_hora::loQueNoExisteNoSeToma_data() {
    QTest::addColumn<Caja>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("vista");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<Orden>("orden");
    const struct {
        Caja caja;
        const char* tecleado;
        // vista is the text the box must show after typing. For "31112026" the box inserts the
        // separators and shows "31/11/2026", while the reason still refers to the same date.
        const char* vista;
        const char* motivo;
    } casos[] = {
        {Caja::Fecha, "31/04/2026", "31/04/2026", "La fecha 31/04/2026 no existe: abril tiene 30 días."},
        {Caja::Fecha, "29/02/2025", "29/02/2025", "La fecha 29/02/2025 no existe: 2025 no es bisiesto."},
        {Caja::Fecha, "00/05/2026", "00/05/2026", "La fecha 00/05/2026 no existe: no hay día 0."},
        {Caja::Fecha, "31112026", "31/11/2026", "La fecha 31/11/2026 no existe: noviembre tiene 30 días."},
        {Caja::Hora, "2400", "24:00", "La hora 24:00 no existe: las horas van de 00 a 23."},
        {Caja::Hora, "2360", "23:60", "La hora 23:60 no existe: los minutos van de 00 a 59."},
        {Caja::Hora, "24:00", "24:00", "La hora 24:00 no existe: las horas van de 00 a 23."},
        {Caja::Selector, "31/04/2026", "31/04/2026", "La fecha 31/04/2026 no existe: abril tiene 30 días."},
        // El día con el que el selector se ve vacío.
        {Caja::Selector, "14/09/1752", "14/09/1752",
         "La fecha 14/09/1752 no se admite aquí: va del 15/09/1752 al 31/12/9999."},
    };
    const struct {
        const char* nombre;
        Orden orden;
    } ordenes[] = {{"Alt+G", Orden::TeclaDeAcceso},
                   {"clic en Grabar", Orden::Clic},
                   {"F3", Orden::F3},
                   {"tabulador", Orden::Tabulador}};
    for (const auto& c : casos)
        for (const auto& o : ordenes)
            QTest::addRow("%s, %s", c.tecleado, o.nombre)
                << c.caja << QString::fromLatin1(c.tecleado) << QString::fromLatin1(c.vista) << QString::fromUtf8(c.motivo)
                << o.orden;
}

// Lo tecleado que no da un valor se ve tal cual y no se toma nunca: un cuadro dice por qué, el foco
// queda en la caja y la orden no corre hasta que se corrija.
void tst_tecleo_fecha_hora::loQueNoExisteNoSeToma() {
    QFETCH(Caja, caja);
    QFETCH(QString, tecleado);
    QFETCH(QString, vista);
    QFETCH(QString, motivo);
    QFETCH(Orden, orden);
    Ventana v;
    // ConValores fills all three boxes, so the other boxes hold valid values. Only c is left
    // holding text that cannot be read.
    QDateTimeEdit* c = v.ConValores(caja);
    // This value is saved so the test can later prove that the rejected text never replaced the
    // box's value.
    const QDateTime antes = c->dateTime();
    QStringList grabados;  // lo que la caja tenía cada vez que la orden corrió
    QObject::connect(v.grabar, &QPushButton::clicked, [&] {
        // The text is recorded only when FechasHorasConValor returns true. An empty grabados list
        // therefore means the order never ran with a value.
        if (FechasHorasConValor(&v.w)) grabados << c->text();
    });
    QVERIFY(v.Mostrar());
    // The focus is given with TabFocusReason, the same way llegar() does for Llegada::Intro.
    c->setFocus(Qt::TabFocusReason);
    teclear(c, tecleado, Teclado::SinMayusculas);
    QCOMPARE(c->text(), vista);  // sin recortar nada mientras se teclea
    switch (orden) {
    case Orden::TeclaDeAcceso:
        QTest::keyClick(c, Qt::Key_G, Qt::AltModifier);
        break;
    case Orden::Clic:
        QTest::mouseClick(v.grabar, Qt::LeftButton);
        break;
    case Orden::F3:
        QTest::keyClick(c, Qt::Key_F3);
        break;
    case Orden::Tabulador:
        QTest::keyClick(c, Qt::Key_Tab);
        break;
    }
    // Exactly one message is expected, whichever way the order was given. Its text must be the
    // reason from the data row.
    QCOMPARE(v.grabadora.Textos(), QStringList{motivo});
    // value(0) returns a default message if none was recorded. In that case the comparison fails
    // instead of reading past the end of the list.
    QCOMPARE(v.grabadora.Mensajes().value(0).icono, Icono::Exclamacion);
    QVERIFY(c->hasFocus());
    QCOMPARE(c->text(), vista);
    QCOMPARE(c->dateTime(), antes);
    QCOMPARE(grabados, QStringList());
    // Sin corregirlo, la orden tampoco corre.
    v.grabadora.Limpiar();
    // F3 is used even when the row tested another way of giving the order. This checks that a
    // second attempt still shows the same single message.
    QTest::keyClick(c, Qt::Key_F3);
    QCOMPARE(v.grabadora.Textos(), QStringList{motivo});
    QCOMPARE(grabados, QStringList());
    // Corregido, la orden corre con lo tecleado.
    v.grabadora.Limpiar();
    // "30/04/2026" is used for both the date box and the selector editor. The test expects these
    // keys to replace the rejected text, since grabados must then equal exactly this string.
    const QString bueno = caja == Caja::Hora ? QStringLiteral("23:59") : QStringLiteral("30/04/2026");
    teclear(c, bueno, Teclado::SinMayusculas);
    QTest::keyClick(c, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(v.grabadora.Textos(), QStringList());
    QCOMPARE(grabados, QStringList{bueno});
}

// Rechazado, lo tecleado sigue a la vista aunque la ventana pierda el foco o la caja se oculte;
// solo un valor que ponga el programa lo sustituye.
void tst_tecleo_fecha_hora::elRechazoSigueHastaQueCambie() {
    // The test types a non-existent date, lets another window take and give back the activation,
    // hides and shows the box, and clicks elsewhere. The typed text must survive all of these, and
    // only a setDate() call may replace it.
    Ventana v;
    v.fecha->setDate(QDate(2023, 11, 28));
    QVERIFY(v.Mostrar());
    llegar(v.fecha, v.antes, Llegada::Tabulador);
    QTest::keyClicks(v.fecha, QStringLiteral("31/04/2026"));
    QVERIFY(!FechasHorasConValor(&v.w));
    // This plain top-level window takes the activation away from v.w and then gives it back. The
    // date box must get the focus again afterwards.
    QWidget cuadro;  // lo que hace un cuadro de mensaje con el foco
    cuadro.show();
    cuadro.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cuadro));
    cuadro.hide();
    v.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v.w));
    QVERIFY(v.fecha->hasFocus());
    // Hiding and showing the box must not drop the rejected text or change date().
    v.fecha->hide();
    v.fecha->show();
    QCOMPARE(v.fecha->text(), QStringLiteral("31/04/2026"));
    QCOMPARE(v.fecha->date(), QDate(2023, 11, 28));
    v.grabadora.Limpiar();
    // Asking again gives one new message, so the rejection is reported each time it is checked.
    QVERIFY(!FechasHorasConValor(&v.w));
    QCOMPARE(v.grabadora.Textos().size(), 1);
    // Un clic en otra caja tampoco deja la fecha: el foco vuelve a ella.
    v.grabadora.Limpiar();
    // The click on entre produces the message again and sends the focus back to the date box.
    QTest::mouseClick(v.entre, Qt::LeftButton);
    QCOMPARE(v.grabadora.Textos().size(), 1);
    QVERIFY(v.fecha->hasFocus());
    // El programa manda: su valor sustituye a lo tecleado y ya no hay nada que decir.
    v.grabadora.Limpiar();
    // A value set by the program replaces the pending text. After it the check passes with no
    // message, and the text shows the new date.
    v.fecha->setDate(QDate(2020, 6, 6));
    QVERIFY(FechasHorasConValor(&v.w));
    QCOMPARE(v.grabadora.Textos(), QStringList());
    QCOMPARE(v.fecha->text(), QStringLiteral("06/06/2020"));
}

void tst_tecleo_fecha_hora::flechasYProgramaSiguenMandando() {
    Ventana v;
    v.fecha->setDate(QDate(2023, 11, 28));
    QVERIFY(v.Mostrar());
    llegar(v.fecha, v.antes, Llegada::Tabulador);
    // La flecha cambia la parte en la que está la caja (el día al llegar).
    QTest::keyClick(v.fecha, Qt::Key_Up);
    QCOMPARE(v.fecha->date(), QDate(2023, 11, 29));
    // Teclear y borrar: cuenta lo que queda.
    QTest::keyClicks(v.fecha, QStringLiteral("1/1/2027"));
    QTest::keyClick(v.fecha, Qt::Key_Backspace);
    QTest::keyClicks(v.fecha, QStringLiteral("5"));
    QTest::keyClick(v.fecha, Qt::Key_Tab);
    QCOMPARE(v.fecha->date(), QDate(2025, 1, 1));
    // Lo que pone el programa mientras se teclea gana a lo tecleado.
    llegar(v.fecha, v.antes, Llegada::Intro);
    QTest::keyClicks(v.fecha, QStringLiteral("3/3"));
    // setDate() during typing discards the pending "3/3". The Tab that follows must not bring it
    // back.
    v.fecha->setDate(QDate(2020, 6, 6));
    QTest::keyClick(v.fecha, Qt::Key_Tab);
    QCOMPARE(v.fecha->date(), QDate(2020, 6, 6));
}

void tst_tecleo_fecha_hora::selectorQuePuedeQuedarVacio() {
    Ventana v;
    v.selector->PonerFecha(QDate(2023, 11, 28));
    QVERIFY(v.Mostrar());
    // The arrival starts from v.hora, the control just before the selector's editor.
    llegar(v.selector->Editor(), v.hora, Llegada::ClicPrimera);
    QTest::keyClicks(v.selector->Editor(), QStringLiteral("12/04/2026"));
    QTest::keyClick(v.selector->Editor(), Qt::Key_Tab);
    QCOMPARE(v.selector->Fecha(), QDate(2026, 4, 12));
    // El día que el editor usa para verse vacío no se puede teclear: la fecha no cambia.
    llegar(v.selector->Editor(), v.hora, Llegada::Intro);
    // The message for this date states the accepted range as 15/09/1752 to 31/12/9999, so this
    // date falls outside it. The selector keeps 12/04/2026 and is not left empty.
    QTest::keyClicks(v.selector->Editor(), QStringLiteral("14/09/1752"));
    QTest::keyClick(v.selector->Editor(), Qt::Key_Tab);
    QCOMPARE(v.selector->Fecha(), QDate(2026, 4, 12));
    QVERIFY(!v.selector->Vacia());
    // When the selector is emptied, its editor is disabled.
    v.selector->Vaciar();
    QVERIFY(!v.selector->Editor()->isEnabled());
}

// Una caja sin fecha (su mínimo con texto especial) no tiene mes ni año de los que tomar lo que
// falta: solo una fecha entera la llena.
void tst_tecleo_fecha_hora::cajaSinFechaPideLaFechaEntera() {
    Ventana v;
    // A minimum date with special value text makes the box show " " when date() equals the
    // minimum. No month or year is shown, so none can be borrowed.
    v.fecha->setMinimumDate(QDate(1900, 1, 1));
    v.fecha->setSpecialValueText(QStringLiteral(" "));
    v.fecha->setDate(v.fecha->minimumDate());
    QVERIFY(v.Mostrar());
    llegar(v.fecha, v.antes, Llegada::Tabulador);
    QTest::keyClicks(v.fecha, QStringLiteral("15"));
    QTest::keyClick(v.fecha, Qt::Key_Tab);
    QCOMPARE(v.grabadora.Textos(), QStringList{"La fecha 15 no está completa: faltan el mes y el año."});
    QVERIFY(v.fecha->hasFocus());
    QCOMPARE(v.fecha->date(), v.fecha->minimumDate());
    // The rejected "15" stays in the box, so the missing parts can be typed after it.
    QCOMPARE(v.fecha->text(), QStringLiteral("15"));
    // Lo que falta se teclea a continuación.
    QTest::keyClicks(v.fecha, QStringLiteral("/5/2026"));
    QTest::keyClick(v.fecha, Qt::Key_Tab);
    QCOMPARE(v.fecha->date(), QDate(2026, 5, 15));
    QVERIFY(!v.fecha->hasFocus());
}

// Each box gets one row per section (3 + 2 + 3 = 8 rows). The partes array covers the largest
// count, which is three.
void tst_tecleo_fecha_hora::unTabuladorSaleDeLaCaja_data() {
    QTest::addColumn<Caja>("caja");
    QTest::addColumn<int>("seccion");  // la parte en la que se hace clic
    const struct {
        const char* nombre;
        Caja caja;
        int secciones;
    } cajas[] = {{"fecha", Caja::Fecha, 3}, {"hora", Caja::Hora, 2}, {"selector", Caja::Selector, 3}};
    const char* partes[] = {"primera", "segunda", "tercera"};
    for (const auto& c : cajas)
        for (int s = 0; s < c.secciones; ++s) QTest::addRow("%s, clic en la %s parte", c.nombre, partes[s]) << c.caja << s;
}

// Se llegue por la parte que se llegue, un tabulador pasa al control siguiente (no al mes ni a los
// minutos) y ni el clic ni una flecha pulsada después cambian el valor.
void tst_tecleo_fecha_hora::unTabuladorSaleDeLaCaja() {
    QFETCH(Caja, caja);
    QFETCH(int, seccion);
    Ventana v;
    QDateTimeEdit* c = v.ConValores(caja);
    // This is the control after each box in the tab chain. For the time box the focus must land on
    // the selector's inner editor, not on the SelectorFecha itself.
    QWidget* siguiente = caja == Caja::Fecha ? static_cast<QWidget*>(v.entre)
                         : caja == Caja::Hora ? static_cast<QWidget*>(v.selector->Editor())
                                              : static_cast<QWidget*>(v.grabar);
    const QDateTime antes = c->dateTime();
    QVERIFY(v.Mostrar());
    auto* linea = c->findChild<QLineEdit*>();
    const QString texto = c->text();
    // The click must land inside the chosen section. Its start index is found by searching the
    // whole text for the section text, for example "11" in "28/11/2023" starts at index 3.
    const int inicio = static_cast<int>(texto.indexOf(c->sectionText(c->sectionAt(seccion))));
    // The click x is 3 pixels plus the width of the text up to and including the section's first
    // character. For "28/11/2023", section 1 gives 3 + width("28/1").
    const int x = 3 + linea->fontMetrics().horizontalAdvance(texto.left(inicio + 1));
    QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(x, linea->height() / 2));
    QVERIFY(c->hasFocus());
    // A click alone must not change the value.
    QCOMPARE(c->dateTime(), antes);
    QTest::keyClick(c, Qt::Key_Tab);
    // On failure, the message names the widget that has the focus instead.
    QVERIFY2(siguiente->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
    // The arrow goes to whatever control now has the focus. c must stay unchanged, which shows the
    // Tab really left the box instead of moving to its next section.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(c->dateTime(), antes);
    QCOMPARE(v.grabadora.Textos(), QStringList());
}

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_tecleo_fecha_hora)
#include "tst_tecleo_fecha_hora.moc"
