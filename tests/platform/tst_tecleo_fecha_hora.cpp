// Fechas y horas tecleadas enteras: la lectura del texto y las cajas de fecha y de hora, llegue
// el foco por tabulador, por Intro o por un clic en cualquier parte de la caja.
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

// Cajas de texto y entre ellas una de fecha y una de hora, un selector que puede quedar vacío y un botón.
struct Ventana {
    QWidget w;
    QLineEdit* antes = new QLineEdit(&w);
    QDateEdit* fecha = new QDateEdit(&w);
    QLineEdit* entre = new QLineEdit(&w);
    QTimeEdit* hora = new QTimeEdit(&w);
    SelectorFecha* selector = new SelectorFecha(&w);
    QPushButton* grabar = new QPushButton(QStringLiteral("&Grabar"), &w);
    Ventana() {
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        hora->setDisplayFormat(QStringLiteral("HH:mm"));
        auto* capa = new QVBoxLayout(&w);
        for (QWidget* c : {static_cast<QWidget*>(antes), static_cast<QWidget*>(fecha), static_cast<QWidget*>(entre),
                           static_cast<QWidget*>(hora),
                           static_cast<QWidget*>(selector), static_cast<QWidget*>(grabar)})
            capa->addWidget(c);
        TeclearEntera(fecha);
        TeclearEntera(hora);
        TeclasFuncion::Instalar(&w);  // Alt+G pulsa Grabar sin mover el foco, como en las ventanas
    }
    bool Mostrar() {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
};

// En un teclado español "/" y ":" llevan Mayúsculas: se pulsa y se suelta como lo hace una persona.
enum class Teclado { SinMayusculas, Espanol };

void teclear(QWidget* caja, const QString& texto, Teclado teclado) {
    for (QChar c : texto) {
        const bool mayusculas = teclado == Teclado::Espanol && (c == u'/' || c == u':');
        if (mayusculas) QTest::keyPress(caja, Qt::Key_Shift);
        QTest::keyClick(caja, c.toLatin1(), mayusculas ? Qt::ShiftModifier : Qt::NoModifier);
        if (mayusculas) QTest::keyRelease(caja, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

// Cómo llega el foco a la caja antes de teclear.
enum class Llegada { Tabulador, Intro, ClicPrimera, ClicUltima };

void llegar(QAbstractSpinBox* caja, QWidget* antes, Llegada llegada) {
    antes->setFocus();
    auto* linea = caja->findChild<QLineEdit*>();
    switch (llegada) {
    case Llegada::Tabulador:
        QTest::keyClick(antes, Qt::Key_Tab);
        break;
    case Llegada::Intro:  // lo que hacen las ventanas con Intro en el control anterior
        caja->setFocus(Qt::TabFocusReason);
        break;
    case Llegada::ClicPrimera:
        QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(4, linea->height() / 2));
        break;
    case Llegada::ClicUltima:
        QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(linea->width() - 4, linea->height() / 2));
        break;
    }
}

}  // namespace

Q_DECLARE_METATYPE(Llegada)
Q_DECLARE_METATYPE(Teclado)

class tst_tecleo_fecha_hora : public QObject {
    Q_OBJECT
private slots:
    void leerFecha_data();
    void leerFecha();
    void leerHora_data();
    void leerHora();
    void cajaFecha_data();
    void cajaFecha();
    void cajaHora_data();
    void cajaHora();
    void laOrdenTomaLoTecleado();
    void flechasYProgramaSiguenMandando();
    void selectorQuePuedeQuedarVacio();
    void cajaSinFechaPideLaFechaEntera();
    void otroFormatoNoSeToca();
};

void tst_tecleo_fecha_hora::leerFecha_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QDate>("esperada");
    const QDate base(2023, 11, 28);
    QTest::newRow("dd/MM/yyyy") << "05/05/2026" << base << QDate(2026, 5, 5);
    QTest::newRow("día y mes de dos cifras distintos") << "12/04/2026" << base << QDate(2026, 4, 12);
    QTest::newRow("día y mes de una cifra") << "5/5/2026" << base << QDate(2026, 5, 5);
    QTest::newRow("sin separadores") << "05052026" << base << QDate(2026, 5, 5);
    QTest::newRow("año de dos cifras") << "5/5/26" << base << QDate(2026, 5, 5);
    QTest::newRow("seis cifras") << "050526" << base << QDate(2026, 5, 5);
    QTest::newRow("año de dos cifras del siglo pasado") << "1/2/95" << base << QDate(1995, 2, 1);
    QTest::newRow("guiones") << "31-12-2025" << base << QDate(2025, 12, 31);
    QTest::newRow("puntos y separador de más al final") << "1.10.2024." << base << QDate(2024, 10, 1);
    QTest::newRow("día que se cierra solo y su separador") << "4/10/2024" << base << QDate(2024, 10, 4);
    QTest::newRow("29 de febrero bisiesto") << "29/02/2024" << base << QDate(2024, 2, 29);
    QTest::newRow("solo el día: mes y año de la base") << "15" << base << QDate(2023, 11, 15);
    QTest::newRow("día y mes: año de la base") << "3/1" << base << QDate(2023, 1, 3);
    QTest::newRow("solo el día sin base") << "15" << QDate() << QDate();
    QTest::newRow("29 de febrero no bisiesto") << "29/02/2023" << base << QDate();
    QTest::newRow("31 de noviembre") << "31/11/2025" << base << QDate();
    QTest::newRow("mes 13") << "1/13/2025" << base << QDate();
    QTest::newRow("día 0") << "0/1/2025" << base << QDate();
    QTest::newRow("año de tres cifras") << "5/5/202" << base << QDate();
    QTest::newRow("año de una cifra") << "5/5/2" << base << QDate();
    QTest::newRow("cifras de más") << "050520261" << base << QDate();
    QTest::newRow("dos separadores seguidos") << "5//5/2026" << base << QDate();
    QTest::newRow("separador al principio") << "/5/5/2026" << base << QDate();
    QTest::newRow("letra") << "5/may/2026" << base << QDate();
    QTest::newRow("vacío") << "" << base << QDate();
}

void tst_tecleo_fecha_hora::leerFecha() {
    QFETCH(QString, texto);
    QFETCH(QDate, base);
    QFETCH(QDate, esperada);
    QCOMPARE(LeerFechaTecleada(texto, base, 2026), esperada);
}

void tst_tecleo_fecha_hora::leerHora_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QTime>("base");
    QTest::addColumn<QTime>("esperada");
    const QTime base(11, 45);
    QTest::newRow("HH:mm") << "08:30" << base << QTime(8, 30);
    QTest::newRow("cuatro cifras") << "0830" << base << QTime(8, 30);
    QTest::newRow("hora de una cifra") << "8:30" << base << QTime(8, 30);
    QTest::newRow("tres cifras") << "830" << base << QTime(8, 30);
    QTest::newRow("punto") << "20.05" << base << QTime(20, 5);
    QTest::newRow("medianoche") << "00:00" << base << QTime(0, 0);
    QTest::newRow("solo la hora: minutos de la base") << "7" << base << QTime(7, 45);
    QTest::newRow("solo la hora sin base") << "7" << QTime() << QTime();
    QTest::newRow("minutos de una cifra") << "8:3" << base << QTime();
    QTest::newRow("hora 24") << "24:00" << base << QTime();
    QTest::newRow("minuto 60") << "10:60" << base << QTime();
    QTest::newRow("cifras de más") << "08301" << base << QTime();
}

void tst_tecleo_fecha_hora::leerHora() {
    QFETCH(QString, texto);
    QFETCH(QTime, base);
    QFETCH(QTime, esperada);
    QCOMPARE(LeerHoraTecleada(texto, base), esperada);
}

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
                 {"5/5/26", QDate(2026, 5, 5)},     {"29/02/2024", QDate(2024, 2, 29)},
                 {"31/11/2025", QDate(2023, 11, 28)}};  // imposible: la caja queda como estaba
    for (const auto& l : llegadas)
        for (const auto& c : casos) {
            const QString t = QString::fromLatin1(c.tecleado);
            QTest::addRow("%s, %s", l.nombre, c.tecleado) << l.llegada << t << Teclado::SinMayusculas << c.esperada;
            if (t.contains(u'/'))
                QTest::addRow("%s, %s, teclado español", l.nombre, c.tecleado)
                    << l.llegada << t << Teclado::Espanol << c.esperada;
        }
}

void tst_tecleo_fecha_hora::cajaFecha() {
    QFETCH(Llegada, llegada);
    QFETCH(QString, tecleado);
    QFETCH(Teclado, teclado);
    QFETCH(QDate, esperada);
    Ventana v;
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
    llegar(v.hora, v.entre, llegada);
    QVERIFY(v.hora->hasFocus());
    teclear(v.hora, tecleado, teclado);
    QTest::keyClick(v.hora, Qt::Key_Tab);
    QVERIFY(!v.hora->hasFocus());
    QCOMPARE(v.hora->time(), esperada);
    QCOMPARE(v.hora->text(), esperada.toString(QStringLiteral("HH:mm")));
}

void tst_tecleo_fecha_hora::laOrdenTomaLoTecleado() {
    // Con su tecla de acceso el botón no se lleva el foco: la orden ve ya lo tecleado entero,
    // también lo que aún podía seguir (un año de dos cifras).
    Ventana v;
    v.fecha->setDate(QDate(2023, 11, 28));
    v.hora->setTime(QTime(11, 0));
    QDate vista;
    QObject::connect(v.grabar, &QPushButton::clicked, [&] {
        AplicarReglaSalida(&v.w);
        vista = v.fecha->date();
    });
    QVERIFY(v.Mostrar());
    llegar(v.fecha, v.antes, Llegada::ClicUltima);
    QTest::keyClicks(v.fecha, QStringLiteral("5/5/26"));
    QCOMPARE(v.fecha->text(), QStringLiteral("05/05/26"));  // la caja enseña lo tecleado
    QTest::keyClick(v.fecha, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(vista, QDate(2026, 5, 5));
    QCOMPARE(v.fecha->text(), QStringLiteral("05/05/2026"));
    QVERIFY(v.fecha->hasFocus());
    // Lo tecleado que no acaba en una hora deja la caja como estaba.
    llegar(v.hora, v.entre, Llegada::ClicUltima);
    QTest::keyClicks(v.hora, QStringLiteral("8:3"));
    QVERIFY(TerminarTecleo(v.hora));
    QCOMPARE(v.hora->time(), QTime(11, 0));
    QVERIFY(!TerminarTecleo(v.hora));  // nada pendiente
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
    v.fecha->setDate(QDate(2020, 6, 6));
    QTest::keyClick(v.fecha, Qt::Key_Tab);
    QCOMPARE(v.fecha->date(), QDate(2020, 6, 6));
}

void tst_tecleo_fecha_hora::selectorQuePuedeQuedarVacio() {
    Ventana v;
    v.selector->PonerFecha(QDate(2023, 11, 28));
    QVERIFY(v.Mostrar());
    llegar(v.selector->Editor(), v.hora, Llegada::ClicPrimera);
    QTest::keyClicks(v.selector->Editor(), QStringLiteral("12/04/2026"));
    QTest::keyClick(v.selector->Editor(), Qt::Key_Tab);
    QCOMPARE(v.selector->Fecha(), QDate(2026, 4, 12));
    // El día que el editor usa para verse vacío no se puede teclear: la fecha no cambia.
    llegar(v.selector->Editor(), v.hora, Llegada::Intro);
    QTest::keyClicks(v.selector->Editor(), QStringLiteral("14/09/1752"));
    QTest::keyClick(v.selector->Editor(), Qt::Key_Tab);
    QCOMPARE(v.selector->Fecha(), QDate(2026, 4, 12));
    QVERIFY(!v.selector->Vacia());
    v.selector->Vaciar();
    QVERIFY(!v.selector->Editor()->isEnabled());
}

// Una caja sin fecha (su mínimo con texto especial) no tiene mes ni año de los que tomar lo que
// falta: solo una fecha entera la llena.
void tst_tecleo_fecha_hora::cajaSinFechaPideLaFechaEntera() {
    Ventana v;
    v.fecha->setMinimumDate(QDate(1900, 1, 1));
    v.fecha->setSpecialValueText(QStringLiteral(" "));
    v.fecha->setDate(v.fecha->minimumDate());
    QVERIFY(v.Mostrar());
    llegar(v.fecha, v.antes, Llegada::Tabulador);
    QTest::keyClicks(v.fecha, QStringLiteral("15"));
    QTest::keyClick(v.fecha, Qt::Key_Tab);
    QCOMPARE(v.fecha->date(), v.fecha->minimumDate());
    QCOMPARE(v.fecha->text(), QStringLiteral(" "));
    llegar(v.fecha, v.antes, Llegada::ClicUltima);
    QTest::keyClicks(v.fecha, QStringLiteral("5/5/2026"));
    QTest::keyClick(v.fecha, Qt::Key_Tab);
    QCOMPARE(v.fecha->date(), QDate(2026, 5, 5));
}

void tst_tecleo_fecha_hora::otroFormatoNoSeToca() {
    QDateTimeEdit ambas;
    ambas.setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    QVERIFY(!TeclearEntera(&ambas));
    QDateEdit fecha;
    fecha.setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    QVERIFY(TeclearEntera(&fecha));
    QVERIFY(TeclearEntera(&fecha));  // dos veces: una sola lectura
    QCOMPARE(fecha.findChildren<QObject*>(QStringLiteral("tecleoEntero")).size(), 1);
}

QTEST_MAIN(tst_tecleo_fecha_hora)
#include "tst_tecleo_fecha_hora.moc"
