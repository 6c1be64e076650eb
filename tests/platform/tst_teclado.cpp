// Teclado común: filtros de teclas de las cajas, teclas de función, reglas al dejar un control
// e Intro como tabulador también en una ventana hija de un marco MDI.
#include "platform/mensajes.h"
#include "platform/teclado.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

using namespace plataforma;

// Registering FiltroTeclas as a metatype lets it serve as a QTest data column through addColumn
// and QFETCH.
Q_DECLARE_METATYPE(plataforma::FiltroTeclas)

namespace {

// Una ventana con tres cajas y dos botones, activa y con el foco en la primera caja.
struct Ventana {
    // All five controls are parented to `w`, which owns them. Their creation order (a, b, varias,
    // grabar, salir) is Qt's default focus chain, so Tab from `a` lands on `b`.
    QWidget w;
    QLineEdit* a = new QLineEdit(&w);
    QLineEdit* b = new QLineEdit(&w);
    QPlainTextEdit* varias = new QPlainTextEdit(&w);
    QPushButton* grabar = new QPushButton(QStringLiteral("&Grabar (F3)"), &w);
    QPushButton* salir = new QPushButton(QStringLiteral("&Salir (F7)"), &w);
    Ventana() {
        auto* capa = new QVBoxLayout(&w);
        for (QWidget* c : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(varias),
                           static_cast<QWidget*>(grabar), static_cast<QWidget*>(salir)})
            capa->addWidget(c);
    }
    // Focus is only given inside an active window. The caller therefore QVERIFYs this result:
    // false means either the window never became active within the wait, or `a` did not take
    // focus.
    bool Mostrar() {
        w.show();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w)) return false;
        a->setFocus();
        return a->hasFocus();
    }
};

// Como QTest::keyClicks, también con letras fuera de ASCII.
void teclear(QWidget* w, const QString& texto) {
    // ASCII characters go through keyClick, which derives a key code from the character. Others,
    // such as 'ñ', are sent as Key_unknown with the character only as event text, so filters must
    // judge by the text rather than the key code.
    for (QChar c : texto) {
        if (c.unicode() < 0x80) QTest::keyClick(w, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace

class tst_teclado : public QObject {
    Q_OBJECT
private slots:
    void teclas_data();
    void teclas();
    void pegado_data();
    void pegado();
    void variasLineasLimpiaLoPegadoPeroNoLoDelPrograma();
    void volverAFiltrarNoDuplica();
    void teclasFuncion_data();
    void teclasFuncion();
    void reglaAlSalir();
    void introComoTabEnHijaMdi();
};

// `avisos` counts warnings for rejected keys. In "1a2.3", 'a' and '.' are rejected, giving 2. In
// the full-box row, the keys past length 3 are dropped silently. "ab-12 ñZ" rejects '-', ' ' and
// 'ñ', giving 3. In "1,2,3.4x", the second ',', the '.' (which would become a second comma) and
// 'x' are rejected, giving "1,234" with 3 warnings.
void tst_teclado::teclas_data() {
    QTest::addColumn<FiltroTeclas>("filtro");
    QTest::addColumn<int>("longitud");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("avisos");
    QTest::newRow("dígitos") << FiltroTeclas::Digitos << 0 << "1a2.3" << "123" << 2;
    QTest::newRow("dígitos llenos: sin aviso") << FiltroTeclas::Digitos << 3 << "12345" << "123" << 0;
    QTest::newRow("Intro nunca avisa") << FiltroTeclas::Digitos << 0 << "12\r" << "12" << 0;
    QTest::newRow("letras y dígitos") << FiltroTeclas::LetrasYDigitos << 0 << "ab-12 ñZ" << "ab12Z" << 3;
    QTest::newRow("coma decimal: el punto es coma") << FiltroTeclas::ComaDecimal << 0 << "65.5" << "65,5" << 0;
    QTest::newRow("coma decimal: una sola coma") << FiltroTeclas::ComaDecimal << 0 << "1,2,3.4x" << "1,234" << 3;
    QTest::newRow("prohibidos") << FiltroTeclas::Prohibidos << 0 << "a;b|c d" << "abc d" << 2;
    QTest::newRow("mayúsculas") << FiltroTeclas::Mayusculas << 0 << "peña 1" << "PEÑA 1" << 0;
}

void tst_teclado::teclas() {
    QFETCH(FiltroTeclas, filtro);
    QFETCH(int, longitud);
    QFETCH(QString, tecleado);
    QFETCH(QString, esperado);
    QFETCH(int, avisos);
    QLineEdit caja;
    // Every row expects the same message: kAvisoSoloNumeros, shown with no icon and the
    // application name as title, whichever filter is installed.
    FiltrarTeclas(&caja, filtro, QString::fromUtf8(kAvisoSoloNumeros), longitud);
    // The recorder is created before typing, so each warning the filter shows while typing appears
    // in Mensajes().
    GrabadoraMensajes grabadora;
    teclear(&caja, tecleado);
    QCOMPARE(caja.text(), esperado);
    QCOMPARE(grabadora.Mensajes().size(), avisos);
    for (const MensajeMostrado& m : grabadora.Mensajes()) {
        QCOMPARE(m.texto, QStringLiteral("Este campo sólo admite datos numéricos"));
        QCOMPARE(m.icono, Icono::Ninguno);
        QCOMPARE(m.titulo, NombreAplicacion());
    }
    // Sin aviso, la misma tecla se rechaza en silencio.
    QLineEdit muda;
    // An empty warning text keeps the same filtering but shows nothing, so the count stays at the
    // first box's `avisos`.
    FiltrarTeclas(&muda, filtro, QString(), longitud);
    teclear(&muda, tecleado);
    QCOMPARE(muda.text(), esperado);
    QCOMPARE(grabadora.Mensajes().size(), avisos);
}

// A paste is cleaned as a whole before it is cut to the length, and it gives at most one warning
// however many characters go. So "1-2-3-4-5" at length 5 yields "12345", not "1-2-3". In
// "1.234,5", the '.' becomes the comma and the later ',' is dropped. Conversions (point to comma,
// upper case) and the length cut never warn on their own.
void tst_teclado::pegado_data() {
    QTest::addColumn<FiltroTeclas>("filtro");
    QTest::addColumn<int>("longitud");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("avisos");
    QTest::newRow("dígitos: se limpia antes de cortar") << FiltroTeclas::Digitos << 5 << "1-2-3-4-5" << "12345" << 1;
    QTest::newRow("letras y dígitos") << FiltroTeclas::LetrasYDigitos << 0 << "ab 12-c" << "ab12c" << 1;
    QTest::newRow("coma decimal") << FiltroTeclas::ComaDecimal << 0 << "1.234,5" << "1,2345" << 1;
    QTest::newRow("coma decimal con punto: sin aviso") << FiltroTeclas::ComaDecimal << 0 << "65.5" << "65,5" << 0;
    QTest::newRow("prohibidos") << FiltroTeclas::Prohibidos << 0 << "a;b|c" << "abc" << 1;
    QTest::newRow("mayúsculas") << FiltroTeclas::Mayusculas << 4 << "peñas" << "PEÑA" << 0;
    // Un salto de línea o un tabulador pegados se guardarían escondidos en la caja de una línea; en
    // su lugar queda un espacio entre las palabras que separaban.
    QTest::newRow("prohibidos: salto de línea") << FiltroTeclas::Prohibidos << 0 << "vieja;\nsegunda|fin"
                                                << "vieja segundafin" << 1;
    QTest::newRow("prohibidos: CR LF, tabulador y escape")
        << FiltroTeclas::Prohibidos << 0 << "a\r\nb\tc\x1B" "d" << "a b c d" << 1;
    // A run of control characters, here U+0001, DEL, NEL, LS and PS, collapses to a single space.
    QTest::newRow("prohibidos: otros de control seguidos, un espacio")
        << FiltroTeclas::Prohibidos << 0 << "a\x01\x7F\u0085\u2028\u2029b" << "a b" << 1;
    QTest::newRow("mayúsculas: salto de línea") << FiltroTeclas::Mayusculas << 0 << "marta\ncoord" << "MARTA COORD" << 1;
    QTest::newRow("cualquiera: tabulador") << FiltroTeclas::Cualquiera << 0 << "a;\tb" << "a; b" << 1;
    QTest::newRow("cualquiera: entre palabras") << FiltroTeclas::Cualquiera << 0 << "Primavera\n2026\tnorte"
                                                << "Primavera 2026 norte" << 1;
    // Line breaks at either end leave nothing, and one next to an existing space adds no second
    // space, as in "ala\n rota \t" becoming "ala rota ".
    QTest::newRow("cualquiera: a los extremos, nada") << FiltroTeclas::Cualquiera << 0 << "\r\nlista 1\r\n"
                                                      << "lista 1" << 1;
    QTest::newRow("cualquiera: junto a un espacio, no otro") << FiltroTeclas::Cualquiera << 0 << "ala\n rota \t"
                                                             << "ala rota " << 1;
    // Los invisibles (de formato) se van sin dejar hueco: no separaban nada a la vista.
    QTest::newRow("prohibidos: invisibles") << FiltroTeclas::Prohibidos << 0 << "Pri\u200Bmavera\uFEFF \u200Enorte"
                                            << "Primavera norte" << 1;
    QTest::newRow("mayúsculas: invisible y salto") << FiltroTeclas::Mayusculas << 0 << "eva\u200B\r\u2060ruiz\u00AD"
                                                   << "EVA RUIZ" << 1;
    // U+E0001 is a surrogate pair in UTF-16; both halves must go, leaving "nidos".
    QTest::newRow("cualquiera: invisible fuera del plano básico")
        << FiltroTeclas::Cualquiera << 0 << QString::fromUcs4(U"nido\U000E0001s") << "nidos" << 1;
    // Removing only invisibles still counts as a change, so the empty result warns once.
    QTest::newRow("cualquiera: solo invisibles") << FiltroTeclas::Cualquiera << 0 << "\u200B\u200E" << "" << 1;
}

void tst_teclado::pegado() {
    QFETCH(FiltroTeclas, filtro);
    QFETCH(int, longitud);
    QFETCH(QString, pegado);
    QFETCH(QString, esperado);
    QFETCH(int, avisos);
    // LimpiarTexto is checked directly with the same cut the box applies (length when positive,
    // else the whole text), so the function and the paste path must agree.
    QCOMPARE(LimpiarTexto(filtro, pegado).left(longitud > 0 ? longitud : pegado.size()), esperado);
    QLineEdit caja;
    FiltrarTeclas(&caja, filtro, QStringLiteral("aviso"), longitud);
    GrabadoraMensajes grabadora;
    // This uses the real system clipboard, so the test needs a running clipboard.
    QApplication::clipboard()->setText(pegado);
    caja.setFocus();
    QTest::keySequence(&caja, QKeySequence::Paste);
    QCOMPARE(caja.text(), esperado);
    QCOMPARE(grabadora.Mensajes().size(), avisos);
}

// Text set by the program through setPlainText is not filtered, but typed and pasted text is. The
// limit of 10 counts the whole content: "abc" plus "|123456789" cleaned to "123456789" and cut to
// its first 7 characters gives "abc1234567". That makes one warning for the typed ';' and one for
// the paste.
void tst_teclado::variasLineasLimpiaLoPegadoPeroNoLoDelPrograma() {
    Ventana v;
    QVERIFY(v.Mostrar());
    FiltrarTeclas(v.varias, FiltroTeclas::Prohibidos, QString::fromUtf8(kAvisoProhibidos), 10);
    GrabadoraMensajes grabadora;
    v.varias->setPlainText(QStringLiteral("guardado;1"));  // lo pone el programa: tal cual
    QCOMPARE(v.varias->toPlainText(), QStringLiteral("guardado;1"));
    v.varias->clear();
    v.varias->setFocus();
    QTest::keyClicks(v.varias, QStringLiteral("ab;c"));
    QCOMPARE(v.varias->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(grabadora.Textos(), QStringList{QString::fromUtf8(kAvisoProhibidos)});
    QApplication::clipboard()->setText(QStringLiteral("|123456789"));
    QTest::keySequence(v.varias, QKeySequence::Paste);
    QCOMPARE(v.varias->toPlainText(), QStringLiteral("abc1234567"));  // limpio y cortado a 10
    QCOMPARE(grabadora.Mensajes().size(), 2);
}

// Filtering the same box again replaces its settings rather than stacking filters. With length 3,
// "1x2345" warns once for 'x', and the '4' and '5' past the limit are dropped silently.
void tst_teclado::volverAFiltrarNoDuplica() {
    QLineEdit caja;
    HacerSoloDigitos(&caja);
    HacerSoloDigitos(&caja, 3, QStringLiteral("aviso"));  // cambia longitud y aviso
    GrabadoraMensajes grabadora;
    QTest::keyClicks(&caja, QStringLiteral("1x2345"));
    QCOMPARE(caja.text(), QStringLiteral("123"));
    QCOMPARE(grabadora.Mensajes().size(), 1);  // un solo filtro: un solo aviso
}

// An F key only presses its button while the button is enabled; hiding the button does not stop
// it.
void tst_teclado::teclasFuncion_data() {
    QTest::addColumn<bool>("activo");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("pulsaciones");
    QTest::newRow("activo y visible") << true << true << 1;
    QTest::newRow("activo y oculto: también") << true << false << 1;
    QTest::newRow("desactivado: nada") << false << true << 0;
}

void tst_teclado::teclasFuncion() {
    QFETCH(bool, activo);
    QFETCH(bool, visible);
    QFETCH(int, pulsaciones);
    Ventana v;
    QVERIFY(v.Mostrar());
    int grabado = 0, cinco = 0;
    QObject::connect(v.grabar, &QPushButton::clicked, [&] { ++grabado; });
    TeclasFuncion* teclas = TeclasFuncion::Instalar(&v.w);
    // Instalar returns the existing handler for a window, so assignments from different callers
    // share one table.
    QCOMPARE(TeclasFuncion::Instalar(&v.w), teclas);  // una por ventana
    teclas->Asignar(Qt::Key_F3, v.grabar);
    teclas->Siempre(Qt::Key_F5, [&] { ++cinco; });
    v.grabar->setEnabled(activo);
    v.grabar->setVisible(visible);
    // The key goes to the focused child `a`, so the handler must catch keys meant for any control
    // inside the window.
    QTest::keyClick(v.a, Qt::Key_F3);
    QCOMPARE(grabado, pulsaciones);
    QTest::keyClick(v.b, Qt::Key_F5);  // sin mirar ningún botón
    QCOMPARE(cinco, 1);
    QTest::keyClick(v.a, Qt::Key_F3, Qt::ShiftModifier);  // con modificador no es la tecla
    QCOMPARE(grabado, pulsaciones);
    // Otra ventana no ve las teclas de esta.
    QLineEdit fuera;
    QTest::keyClick(&fuera, Qt::Key_F5);
    QCOMPARE(cinco, 1);
}

void tst_teclado::reglaAlSalir() {
    Ventana v;
    QVERIFY(v.Mostrar());
    QStringList corridas;
    // The rule upper-cases `a` and records each run, so the list shows both when the rule ran and
    // what text it saw.
    AlSalir(v.a, [&] {
        v.a->setText(v.a->text().toUpper());
        corridas << v.a->text();
    });
    QObject::connect(v.grabar, &QPushButton::clicked, [&] { AplicarReglaSalida(&v.w); });
    // Alt+H clicks `grabar` without moving focus, like a button's access key; the click handler
    // must then run the pending rule itself.
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_H), &v.w, [&] { v.grabar->click(); });

    // Tabulador: deja la caja y corre la regla.
    QTest::keyClicks(v.a, QStringLiteral("uno"));
    QTest::keyClick(v.a, Qt::Key_Tab);
    QCOMPARE(corridas, QStringList{"UNO"});

    // Un cuadro de mensaje no es dejar la caja.
    v.a->setFocus();
    QTest::keyClicks(v.a, QStringLiteral("x"));
    // Activating another top-level window takes focus from `a` without running the rule; focus
    // returns to `a` afterwards.
    QWidget cuadro;
    cuadro.show();
    cuadro.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cuadro));
    QCOMPARE(corridas.size(), 1);
    cuadro.hide();
    v.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v.w));
    QVERIFY(v.a->hasFocus());

    // La tecla de acceso del botón no mueve el foco: la orden la corre antes de actuar, una vez.
    QTest::keyClick(v.a, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(corridas, (QStringList{"UNO", "UNOX"}));
    QVERIFY(v.a->hasFocus());
    // Salida::Nada is expected because the rule already ran on "UNOX" and nothing changed since.
    // The following Tab must not run it again either.
    QVERIFY(AplicarReglaSalida(&v.w) == Salida::Nada);  // nada cambió desde entonces
    QTest::keyClick(v.a, Qt::Key_Tab);
    QCOMPARE(corridas.size(), 2);
    // Un botón pulsado con el ratón: la regla corre al dejar la caja y la orden no la repite.
    v.a->setFocus();
    QTest::keyClicks(v.a, QStringLiteral("z"));
    // Clicking gives `grabar` focus, so the rule runs as `a` loses focus. The AplicarReglaSalida
    // call inside the click handler then finds nothing pending, and "UNOXZ" appears once.
    QTest::mouseClick(v.grabar, Qt::LeftButton);
    QCOMPARE(corridas, (QStringList{"UNO", "UNOX", "UNOXZ"}));
}

// The Intro-as-Tab filter and the function keys are installed on a widget hosted inside a
// QMdiSubWindow rather than on a top-level window. Return in `a` must move focus to `b`, and F6
// pressed in `b` must still reach the handler installed on `hija`.
void tst_teclado::introComoTabEnHijaMdi() {
    QMdiArea marco;
    auto* hija = new QWidget;
    auto* capa = new QVBoxLayout(hija);
    auto* a = new QLineEdit(hija);
    auto* b = new QLineEdit(hija);
    capa->addWidget(a);
    capa->addWidget(b);
    marco.addSubWindow(hija)->show();
    marco.show();
    marco.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&marco));
    FiltroIntroComoTab::Instalar(hija);
    int f6 = 0;
    TeclasFuncion::Instalar(hija)->Siempre(Qt::Key_F6, [&] { ++f6; });
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    QVERIFY(b->hasFocus());
    QTest::keyClick(b, Qt::Key_F6);
    QCOMPARE(f6, 1);
}

QTEST_MAIN(tst_teclado)
#include "tst_teclado.moc"
