// Matrícula del usuario: reglas de las cajas, búsqueda, grabación y su papel en el arranque.
#include "core/anilladores.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm02_Matricula.h"
#include "app/frm03_Principal.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/escena.h"
#include "fixtures/fallo_sql.h"
#include "platform/mensajes.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/lista_detalle.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include "fixtures/ventanas_principales.h"

using plataforma::GrabadoraMensajes;
using plataforma::Icono;

namespace {

// Looks up a line edit by object name and returns null when the form has no such child. Callers
// use the result at once, so every name passed in must match a box in the form.
QLineEdit* caja(QWidget* w, const QString& nombre) { return w->findChild<QLineEdit*>(nombre); }

// Returns the object name of the widget that holds application focus, or an empty string when
// nothing has focus. The tests compare this name against the box where the form's rules should
// leave the user.
QString Foco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Tecla a tecla, también letras fuera de ASCII (keyClicks solo las admite en Latin-1 de un byte).
void Escribir(QWidget* destino, const QString& texto) {
    // Sends one press-and-release per character. The key code is the upper-case code point, while
    // the event text keeps the character as given, so the box receives exactly that letter: for
    // 'ñ', the key is the code point of 'Ñ' and the text is "ñ".
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, destino, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

// Focuses the box before typing, so that its focus-in handling runs as it would when the user
// enters it. The focus-out rules then run on the later Salir call, not here.
void Teclear(QWidget* w, const QString& nombre, const QString& texto) {
    QLineEdit* c = caja(w, nombre);
    c->setFocus();
    Escribir(c, texto);
}

// Sale de la caja con el foco como lo haría el usuario.
void Salir(int tecla = Qt::Key_Tab) {
    // Always acts on the widget that currently holds focus, because the form may have moved focus
    // since the last keystroke. Backtab is sent with Shift, so leaving backwards looks the same as
    // a real Shift+Tab.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(tecla),
                    tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
}

// Returns the first column of the first row as a 64-bit number. When the query fails or returns no
// row, it returns -1, which can never equal a real count, so a broken query fails the comparison
// instead of passing silently.
qint64 Contar(const QString& sql) {
    QSqlQuery q(Conexion());
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

// Two inserts in one script, both with the same group and entity codes. The row with IdAnillador 7
// (code 123456) has CoordinadorGrupo 1; the row with IdAnillador 8 (code 222222) has 0. Several
// tests expect exactly these two rows to remain in ANIMAT when nothing has been written.
const char* const kAnaPerez =
    "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, "
    "NombreGrupo, CodigoEntidad, NombreEntidad) VALUES (7, 123456, 'ANA PÉREZ', 1, 900001, 'GRUPO SUR', 654321, "
    "'SEO');"
    "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, "
    "NombreGrupo, CodigoEntidad, NombreEntidad) VALUES (8, 222222, 'LUIS GIL', 0, 900001, 'GRUPO SUR', 654321, "
    "'SEO');";

// Ana Pérez, coordinadora, es el usuario actual y la ventana principal está abierta: la matrícula
// se abre para cambiar de usuario.
void AnaPerezConVentanaPrincipal() {
    // Fills every current-user global with the values of the IdAnillador 7 row, so the in-memory
    // user matches the database. Later checks can then tell whether leaving the form replaced this
    // user or kept it.
    DatosAnillador = {"123456", "ANA PÉREZ"};
    DatosGrupo = {"900001", "GRUPO SUR"};
    DatosEntidad = {"654321", "SEO"};
    CoordinadorGrupoActual = 1;
    EsCoordinador = true;
    CodigoAnilladorActual = 123456;
    // Creating the main window puts the matrícula in change-user mode rather than startup mode.
    // InicioAplicacion is not touched here; the callers set it themselves.
    RegistroVentanas::Obtener<frm03_Principal>();
}

}  // namespace

// Each slot with a _data twin is run once per row that the twin adds. The rows name the inputs and
// the outcome expected for each.
class tst_matricula : public QObject {
    Q_OBJECT
private slots:
    void reglasSinVentana_data();
    void reglasSinVentana();
    void reglasDeCodigo_data();
    void reglasDeCodigo();
    void pegadoSoloDigitos();
    void introComoTab_data();
    void introComoTab();
    void codigoConocidoActualiza();
    void aceptarCorreLasReglasDeSalida_data();
    void aceptarCorreLasReglasDeSalida();
    void modificarSinFilaEsUnFallo();
    void codigoEntidadConCeros_data();
    void codigoEntidadConCeros();
    void anilladorNuevoConClaveDefinitiva();
    void datosObligatorios_data();
    void datosObligatorios();
    void salirEnElArranque_data();
    void salirEnElArranque();
    void cambioDeUsuario();
    void grabacionFallidaNoCambiaUsuario_data();
    void grabacionFallidaNoCambiaUsuario();
    void cambioDeUsuarioCierraSusHojas_data();
    void cambioDeUsuarioCierraSusHojas();
    void hojaGrabadaTrasBuscar_data();
    void hojaGrabadaTrasBuscar();
    void errorDeBaseDatos();
};

// Rows for ValorVerdadero. A null value or zero is false, and any non-zero number, including -1,
// is true. Text is read after trimming, so " 1 " counts as true. "True" is also true, while "0"
// and any other word are false.
void tst_matricula::reglasSinVentana_data() {
    QTest::addColumn<QVariant>("coordinador");
    QTest::addColumn<bool>("verdadero");
    QTest::newRow("nulo") << QVariant() << false;
    QTest::newRow("cero") << QVariant(0) << false;
    QTest::newRow("uno") << QVariant(1) << true;
    QTest::newRow("menos uno") << QVariant(-1) << true;
    QTest::newRow("texto con espacios") << QVariant(QStringLiteral(" 1 ")) << true;
    QTest::newRow("texto cero") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("true") << QVariant(QStringLiteral("True")) << true;
    QTest::newRow("texto cualquiera") << QVariant(QStringLiteral("no")) << false;
}

void tst_matricula::reglasSinVentana() {
    QFETCH(QVariant, coordinador);
    QFETCH(bool, verdadero);
    QCOMPARE(ValorVerdadero(coordinador), verdadero);
    // Longitud de los códigos: vacío o seis.
    QVERIFY(LongitudCodigoValida(QString()));
    QVERIFY(LongitudCodigoValida(QStringLiteral("123456")));
    QVERIFY(!LongitudCodigoValida(QStringLiteral("12345")));
}

// Each row types into one code box and leaves it with Tab or Backtab. A code of the wrong length
// raises the "Dato Incompleto" warning and keeps focus in the box. Any accepted value moves focus
// to the paired name box, even when leaving backwards: Backtab from txtCodGrupo lands in txtGrupo.
void tst_matricula::reglasDeCodigo_data() {
    QTest::addColumn<QString>("nombreCaja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("focoFinal");
    QTest::addColumn<QString>("textoFinal");
    // These are stored as int because the column type is int and Salir takes an int key.
    const int tab = Qt::Key_Tab, atras = Qt::Key_Backtab;
    QTest::newRow("anillador de cinco") << "txtCodAnillador" << "12345" << tab
                                        << "El Código de Anillador debe tener 6 dígitos" << "txtCodAnillador"
                                        << "12345";
    QTest::newRow("grupo de tres") << "txtCodGrupo" << "123" << tab << "El Código de Grupo debe tener 6 dígitos"
                                   << "txtCodGrupo" << "123";
    QTest::newRow("entidad de uno") << "txtCodEntidad" << "1" << tab
                                    << "El Código de Entidad debe tener 6 dígitos" << "txtCodEntidad" << "1";
    QTest::newRow("anillador vacío") << "txtCodAnillador" << "" << tab << "" << "txtAnillador" << "";
    QTest::newRow("grupo vacío hacia atrás") << "txtCodGrupo" << "" << atras << "" << "txtGrupo" << "";
    QTest::newRow("grupo válido hacia atrás") << "txtCodGrupo" << "900001" << atras << "" << "txtGrupo"
                                              << "900001";
    QTest::newRow("entidad válida") << "txtCodEntidad" << "123456" << tab << "" << "txtEntidad" << "123456";
    // Non-digits never reach the box: typing "9a0-0 0b01" leaves "900001", which then passes the
    // length rule with no warning.
    QTest::newRow("letras rechazadas") << "txtCodGrupo" << "9a0-0 0b01" << tab << "" << "txtGrupo" << "900001";
    // The seventh keystroke is dropped, so "1234567" leaves "123456" and no warning is raised.
    QTest::newRow("séptimo dígito") << "txtCodEntidad" << "1234567" << tab << "" << "txtEntidad" << "123456";
}

void tst_matricula::reglasDeCodigo() {
    QFETCH(QString, nombreCaja);
    QFETCH(QString, tecleado);
    QFETCH(int, tecla);
    QFETCH(QString, aviso);
    QFETCH(QString, focoFinal);
    QFETCH(QString, textoFinal);
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    Teclear(w, nombreCaja, tecleado);
    Salir(tecla);
    QCOMPARE(caja(w, nombreCaja)->text(), textoFinal);
    QCOMPARE(Foco(), focoFinal);
    // An empty expected warning means nothing may be recorded at all; the recorded texts are
    // joined into the failure message to show what appeared. Otherwise exactly one message is
    // expected, with the warning title and an exclamation icon.
    if (aviso.isEmpty()) {
        QVERIFY2(e.grabadora.Mensajes().isEmpty(), qPrintable(e.grabadora.Textos().join('|')));
    } else {
        QCOMPARE(e.grabadora.Textos(), QStringList{aviso});
        QCOMPARE(e.grabadora.Mensajes().first().titulo, QStringLiteral("Dato Incompleto"));
        QCOMPARE(e.grabadora.Mensajes().first().icono, Icono::Exclamacion);
    }
}

// Covers pasting, which bypasses the per-key filter. The clipboard holds "12-34 x56", and only its
// six digits may land in the box, giving "123456".
void tst_matricula::pegadoSoloDigitos() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    QApplication::clipboard()->setText(QStringLiteral("12-34 x56"));
    QLineEdit* codigo = caja(w, QStringLiteral("txtCodGrupo"));
    codigo->setFocus();
    QTest::keyClick(codigo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(codigo->text(), QStringLiteral("123456"));
}

// Return behaves like Tab. With the anillador code empty, Return in the name box asks for a code
// and sends focus back to txtCodAnillador. Return in the checkbox moves on to cmdAceptar. Return
// in txtCodGrupo, which holds "12", applies the length rule and keeps focus there.
void tst_matricula::introComoTab_data() {
    QTest::addColumn<QString>("codigoAnillador");
    QTest::addColumn<QString>("focoInicial");
    QTest::addColumn<QString>("focoFinal");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("sin código de anillador")
        << "" << "txtAnillador" << "txtCodAnillador" << QStringList{"Debe introducir el código de un anillador"};
    QTest::newRow("con código pasa al siguiente") << "123456" << "txtAnillador" << "txtCodGrupo" << QStringList{};
    QTest::newRow("casilla al botón") << "123456" << "chkCoordinador" << "cmdAceptar" << QStringList{};
    QTest::newRow("aplica las reglas al salir")
        << "123456" << "txtCodGrupo" << "txtCodGrupo" << QStringList{"El Código de Grupo debe tener 6 dígitos"};
}

void tst_matricula::introComoTab() {
    QFETCH(QString, codigoAnillador);
    QFETCH(QString, focoInicial);
    QFETCH(QString, focoFinal);
    QFETCH(QStringList, avisos);
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    // These values are set without focus changes, so no exit rule runs on them yet. The group code
    // "12" only matters in the row that starts in txtCodGrupo.
    caja(w, QStringLiteral("txtCodAnillador"))->setText(codigoAnillador);
    caja(w, QStringLiteral("txtCodGrupo"))->setText(QStringLiteral("12"));
    w->findChild<QWidget*>(focoInicial)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Foco(), focoFinal);
    QCOMPARE(e.grabadora.Textos(), avisos);
    // The missing-code prompt uses the application name as its title and no icon, unlike the
    // length warnings.
    if (!avisos.isEmpty() && codigoAnillador.isEmpty()) {
        QCOMPARE(e.grabadora.Mensajes().first().titulo, plataforma::NombreAplicacion());
        QCOMPARE(e.grabadora.Mensajes().first().icono, Icono::Ninguno);
    }
}

void tst_matricula::codigoConocidoActualiza() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    // The table is counted before the form opens so that Aceptar can be shown to update a row
    // without adding one.
    const qint64 filas = Contar(QStringLiteral("SELECT count(*) FROM ANIMAT"));
    // Startup mode: the form is opened with no registered user and no main window.
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    Teclear(w, QStringLiteral("txtCodAnillador"), QStringLiteral("123456"));
    // Leaving the code box with a stored code runs the search. It fills every box from the row,
    // makes that anillador the current user at once, and sends focus straight to cmdAceptar.
    Salir();

    QVERIFY(w->Existe());
    QCOMPARE(Foco(), QStringLiteral("cmdAceptar"));  // código tecleado: directo a Aceptar
    QCOMPARE(caja(w, QStringLiteral("txtAnillador"))->text(), QStringLiteral("ANA PÉREZ"));
    QCOMPARE(caja(w, QStringLiteral("txtCodGrupo"))->text(), QStringLiteral("900001"));
    QCOMPARE(caja(w, QStringLiteral("txtEntidad"))->text(), QStringLiteral("SEO"));
    QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("chkCoordinador"))->isChecked());
    // También en el arranque, el anillador guardado que se busca es ya el usuario actual.
    QCOMPARE(CodigoAnilladorActual, 123456);
    QCOMPARE(DatosAnillador, (ParTextos{"123456", "ANA PÉREZ"}));
    QCOMPARE(DatosGrupo, (ParTextos{"900001", "GRUPO SUR"}));
    QVERIFY(EsCoordinador);

    // Only the group name changes. Aceptar must rewrite the IdAnillador 7 row in place: the total
    // count stays the same, and exactly one row holds the new name with the old key.
    caja(w, QStringLiteral("txtGrupo"))->setText(QStringLiteral("GRUPO SUR-ESTE"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QVERIFY2(e.grabadora.Mensajes().isEmpty(), qPrintable(e.grabadora.Textos().join('|')));
    QCOMPARE(CodigoAnilladorActual, 123456);
    QCOMPARE(DatosAnillador, (ParTextos{"123456", "ANA PÉREZ"}));
    QCOMPARE(DatosGrupo, (ParTextos{"900001", "GRUPO SUR-ESTE"}));
    QVERIFY(EsCoordinador);
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT")), filas);
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE CodigoAnillador = 123456 AND IdAnillador = 7 "
                                   "AND NombreGrupo = 'GRUPO SUR-ESTE'")),
             1);
    // A successful Aceptar at startup clears the startup flag, hides the form and shows the main
    // window. The fixture's fin counter stays at 0, while leaving without accepting at startup
    // raises it to 1 in salirEnElArranque.
    QVERIFY(!InicioAplicacion);
    QVERIFY(!w->isVisible());
    frm03_Principal* principal = RegistroVentanas::SiExiste<frm03_Principal>();
    QVERIFY(principal && principal->isVisible());
    QCOMPARE(e.fin.Veces(), 0);
}

// Con ANA PÉREZ (123456) buscada y en pantalla, el usuario cambia una caja sin dejarla y llega a
// Aceptar por un camino que no mueve el foco (Alt+A, Intro en el botón) o por un clic.
void tst_matricula::aceptarCorreLasReglasDeSalida_data() {
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("nombreCaja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("aviso");         // vacío: graba y se cierra
    QTest::addColumn<QStringList>("filasFinal"); // ANIMAT al terminar: código|nombre|grupo
    QTest::addColumn<QStringList>("usuario");
    QTest::addColumn<qint64>("codigoActual");

    // The two seeded rows as "code|name|group", sorted by code. This is the expected table
    // whenever nothing gets written.
    const QStringList intactas{"123456|ANA PÉREZ|GRUPO SUR", "222222|LUIS GIL|GRUPO SUR"};
    // Each of the three cases is repeated for each of the three ways of pressing Aceptar, giving
    // nine rows.
    for (const char* camino : {"clic", "Alt+A", "Intro en el botón"}) {
        // Un código nuevo: la búsqueda vacía las cajas y faltan datos; nada se graba y el usuario
        // sigue siendo ANA, que se buscó antes.
        QTest::addRow("%s, código nuevo", camino)
            << camino << "txtCodAnillador" << "777001" << "El campo Código de Grupo es obligatorio" << intactas
            << QStringList{"123456", "ANA PÉREZ"} << qint64(123456);
        // El código de otro anillador guardado: se busca y se muestra el suyo, sin pisarlo.
        QTest::addRow("%s, código de otro anillador", camino)
            << camino << "txtCodAnillador" << "222222" << "" << intactas << QStringList{"222222", "LUIS GIL"}
            << qint64(222222);
        // El código recién buscado: se modifica su fila, con el nombre en mayúsculas.
        QTest::addRow("%s, código recién buscado", camino)
            << camino << "txtAnillador" << "ana maría" << ""
            << QStringList{"123456|ANA MARÍA|GRUPO SUR", "222222|LUIS GIL|GRUPO SUR"}
            << QStringList{"123456", "ANA MARÍA"} << qint64(123456);
    }
}

void tst_matricula::aceptarCorreLasReglasDeSalida() {
    QFETCH(QString, camino);
    QFETCH(QString, nombreCaja);
    QFETCH(QString, tecleado);
    QFETCH(QString, aviso);
    QFETCH(QStringList, filasFinal);
    QFETCH(QStringList, usuario);
    QFETCH(qint64, codigoActual);
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    // The 123456 row is searched first, so the form holds a loaded record and that code is the
    // current user before the edit.
    Teclear(w, QStringLiteral("txtCodAnillador"), QStringLiteral("123456"));
    Salir();
    QVERIFY(w->Existe());

    // Selecting all and typing replaces the box contents while focus stays inside it. The box's
    // exit rule has therefore not run, and Aceptar must run it itself before validating or saving.
    QLineEdit* c = caja(w, nombreCaja);
    c->setFocus();
    c->selectAll();
    Escribir(c, tecleado);
    auto* aceptar = w->findChild<QPushButton*>(QStringLiteral("cmdAceptar"));
    // The spy proves each path really fired the button exactly once, so a path that never reaches
    // Aceptar cannot pass by accident.
    QSignalSpy pulsado(aceptar, &QPushButton::clicked);
    if (camino == "clic") {
        QTest::mouseClick(aceptar, Qt::LeftButton);
    } else if (camino == "Alt+A") {
        QTest::keyClick(c, Qt::Key_A, Qt::AltModifier);
        // The mnemonic emits clicked only after the button's press animation, so the count is
        // polled until it arrives instead of being read at once.
        QTRY_COMPARE(pulsado.count(), 1);  // la tecla de acceso pulsa el botón con su animación
    } else {
        // El programa lleva el foco al botón (como tras una búsqueda) y el usuario pulsa Intro.
        aceptar->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(aceptar, Qt::Key_Return);
    }
    QCOMPARE(pulsado.count(), 1);

    // The rows are read back in code order and joined with the same "code|name|group" layout as
    // the expected list, so the two lists compare line by line.
    QStringList filas;
    QSqlQuery q(Conexion());
    QVERIFY(q.exec(QStringLiteral("SELECT CodigoAnillador, NombreAnillador, NombreGrupo FROM ANIMAT ORDER BY 1")));
    while (q.next()) filas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|');
    QCOMPARE(filas, filasFinal);
    // DatosAnillador holds the code in position 0 and the name in position 1.
    QCOMPARE((QStringList{DatosAnillador[0], DatosAnillador[1]}), usuario);
    QCOMPARE(CodigoAnilladorActual, codigoActual);
    // When no warning is expected, the form must have saved and closed and left startup mode. When
    // a warning is expected, it stays open and startup mode remains.
    if (aviso.isEmpty()) {
        QVERIFY2(e.grabadora.Mensajes().isEmpty(), qPrintable(e.grabadora.Textos().join('|')));
        QVERIFY(!w->isVisible());
        QVERIFY(!InicioAplicacion);
    } else {
        QCOMPARE(e.grabadora.Textos(), QStringList{aviso});
        QVERIFY(w->isVisible());
        QVERIFY(InicioAplicacion);
    }
}

void tst_matricula::modificarSinFilaEsUnFallo() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    // Code 999999 is not in the seeded table. Saving it with the existing-row flag set asks for an
    // update of a row that is missing.
    FichaAnillador f{"999999", "NADIE", "900001", "GRUPO SUR", "654321", "SEO", 0};
    QSqlError error;
    // An update that matches no row must count as a failure with an error set, not as a silent
    // success, and it must not insert the record either.
    QVERIFY(!GrabarFichaAnillador(f, true, &error));
    QVERIFY(error.type() != QSqlError::NoError);
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE NombreAnillador = 'NADIE'")), 0);

    // En la ventana: la fila buscada desaparece antes de Aceptar; se avisa y no se cierra.
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    Teclear(w, QStringLiteral("txtCodAnillador"), QStringLiteral("222222"));
    Salir();
    QVERIFY(w->Existe());
    // The searched row is deleted behind the form's back, so the form still takes the record as
    // existing. Aceptar then hits the failed update and reports it as an SQL error.
    QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM ANIMAT WHERE CodigoAnillador = 222222")));
    w->cmdAceptar_Click();
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QCOMPARE(e.grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QVERIFY(w->isVisible());
    QVERIFY(InicioAplicacion);
    // After this failure the main window must not be created, because no user was saved at
    // startup.
    QVERIFY(!RegistroVentanas::SiExiste<frm03_Principal>());
}

void tst_matricula::codigoEntidadConCeros_data() {
    QTest::addColumn<bool>("existe");
    QTest::newRow("al insertar") << false;
    QTest::newRow("al modificar") << true;
}

void tst_matricula::codigoEntidadConCeros() {
    QFETCH(bool, existe);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    // A seeded code exercises the update path; 777003 is not seeded and exercises the insert path.
    const QString codigo = existe ? QStringLiteral("123456") : QStringLiteral("777003");
    FichaAnillador f{codigo, "EVA", "900001", "GRUPO SUR", "012345", "SEO", 0};
    QSqlError error;
    QVERIFY2(GrabarFichaAnillador(f, existe, &error), qPrintable(error.text()));
    QSqlQuery q(Conexion());
    // SQLite's typeof must report "text" for the entity code. Stored as a number, "012345" would
    // come back without its leading zero.
    QVERIFY(EjecutarSentencia(q, QStringLiteral("SELECT CodigoEntidad, typeof(CodigoEntidad) FROM ANIMAT "
                                                "WHERE CodigoAnillador = ?"),
                              {codigo.toLongLong()}));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("012345"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("text"));
    FichaAnillador leida;
    // Reading back through the module's own search must also keep the zero, not only a raw query.
    QCOMPARE(BuscarFichaAnillador(codigo, &leida), ResultadoBusqueda::Encontrado);
    QCOMPARE(leida.codigoEntidad, QStringLiteral("012345"));

    // En la ventana vuelve tal como se tecleó.
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    // Searching the same code in the form must show the entity code exactly as stored, and Aceptar
    // must copy it into DatosEntidad with the zero intact.
    Teclear(w, QStringLiteral("txtCodAnillador"), codigo);
    Salir();
    QCOMPARE(caja(w, QStringLiteral("txtCodEntidad"))->text(), QStringLiteral("012345"));
    // Y el usuario grabado la conserva.
    w->cmdAceptar_Click();
    QCOMPARE(DatosEntidad[0], QStringLiteral("012345"));
}

void tst_matricula::anilladorNuevoConClaveDefinitiva() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    Teclear(w, QStringLiteral("txtCodAnillador"), QStringLiteral("777001"));
    // An unknown code empties the other boxes and sends focus to the name box. It leaves no
    // current user, so CodigoAnilladorActual is still 0 and the anillador code is empty.
    Salir();
    QVERIFY(!w->Existe());
    QCOMPARE(Foco(), QStringLiteral("txtAnillador"));
    QCOMPARE(CodigoAnilladorActual, 0);
    QCOMPARE(DatosAnillador[0], QString());  // aún sin grabar: no es el usuario

    // Names are upper-cased as they are typed, including apostrophes and accented or tilde
    // letters.
    Escribir(QApplication::focusWidget(), QStringLiteral("o'brien ñandú"));
    Salir();
    QCOMPARE(caja(w, QStringLiteral("txtAnillador"))->text(), QStringLiteral("O'BRIEN ÑANDÚ"));
    // Each Salir moves to the next box in turn: group code, group name, entity code, entity name,
    // then the checkbox.
    Escribir(QApplication::focusWidget(), QStringLiteral("900002"));
    Salir();
    Escribir(QApplication::focusWidget(), QStringLiteral("grupo norte"));
    Salir();
    Escribir(QApplication::focusWidget(), QStringLiteral("111111"));
    Salir();
    Escribir(QApplication::focusWidget(), QStringLiteral("la entidad"));
    Salir();
    QCOMPARE(Foco(), QStringLiteral("chkCoordinador"));
    // Space ticks the checkbox, so the new row must be saved with CoordinadorGrupo 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);

    QVERIFY2(e.grabadora.Mensajes().isEmpty(), qPrintable(e.grabadora.Textos().join('|')));
    QSqlQuery q(Conexion());
    QVERIFY(q.exec(QStringLiteral("SELECT IdAnillador, IdAni, NombreAnillador, NombreGrupo, NombreEntidad, "
                                  "CoordinadorGrupo, CodigoGrupo FROM ANIMAT WHERE CodigoAnillador = 777001")));
    QVERIFY(q.next());
    // The inserted row carries the same value in IdAnillador and IdAni.
    QCOMPARE(q.value(0).toLongLong(), q.value(1).toLongLong());
    QCOMPARE(q.value(2).toString(), QStringLiteral("O'BRIEN ÑANDÚ"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("GRUPO NORTE"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("LA ENTIDAD"));
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toLongLong(), 900002);
    // After the insert, no row may be left with IdAnillador -1.
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE IdAnillador = -1")), 0);
    QCOMPARE(CodigoAnilladorActual, 777001);
    QCOMPARE(DatosAnillador, (ParTextos{"777001", "O'BRIEN ÑANDÚ"}));
    QVERIFY(EsCoordinador);
    QCOMPARE(CoordinadorGrupoActual, 1);
    // After the insert, Existe reports true, so a later Aceptar on the same form updates this row
    // instead of inserting it again.
    QVERIFY(w->Existe());
    QVERIFY(RegistroVentanas::SiExiste<frm03_Principal>());
}

// When several boxes are empty, only the first failing check is reported. The "grupo y entidad"
// row reports only the group. The row with the name and the entity code empty reports the entity
// code, so all three codes are checked before any name.
void tst_matricula::datosObligatorios_data() {
    QTest::addColumn<QStringList>("vacias");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("código de anillador") << QStringList{"txtCodAnillador"}
                                         << "El campo Código de Anillador es obligatorio";
    QTest::newRow("grupo y entidad: solo el grupo") << QStringList{"txtCodGrupo", "txtCodEntidad"}
                                                    << "El campo Código de Grupo es obligatorio";
    QTest::newRow("código antes que nombre") << QStringList{"txtAnillador", "txtCodEntidad"}
                                             << "El campo Código de Entidad es obligatorio";
    QTest::newRow("nombre de anillador") << QStringList{"txtAnillador"} << "El campo Nombre de Anillador es obligatorio";
    QTest::newRow("nombre de grupo en blanco") << QStringList{"txtGrupo"} << "El campo Nombre de Grupo es obligatorio";
    QTest::newRow("nombre de entidad") << QStringList{"txtEntidad"} << "El campo Nombre de Entidad es obligatorio";
}

void tst_matricula::datosObligatorios() {
    QFETCH(QStringList, vacias);
    QFETCH(QString, aviso);
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    const qint64 filas = Contar(QStringLiteral("SELECT count(*) FROM ANIMAT"));
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    const QStringList todas = {"txtCodAnillador", "txtAnillador", "txtCodGrupo", "txtGrupo", "txtCodEntidad", "txtEntidad"};
    const QStringList valores = {"555555", "EVA", "900003", "G", "123123", "E"};
    for (int i = 0; i < todas.size(); ++i) {
        // When txtGrupo is to be left blank it gets two spaces instead of an empty string. This
        // proves that text made only of spaces still counts as missing.
        caja(w, todas[i])->setText(vacias.contains(todas[i]) ? (todas[i] == "txtGrupo" ? "  " : "") : valores[i]);
        // El código se busca como al dejar su caja (código nuevo: vacía las demás), antes de rellenarlas.
        if (i == 0 && !caja(w, todas[i])->text().isEmpty()) QVERIFY(w->BuscarAnillador());
    }
    // Aceptar is called directly, so no box loses focus first and only the required-field checks
    // decide the outcome.
    w->cmdAceptar_Click();
    QCOMPARE(e.grabadora.Textos(), QStringList{aviso});
    QCOMPARE(e.grabadora.Mensajes().first().titulo, QStringLiteral("Faltan datos"));
    QCOMPARE(e.grabadora.Mensajes().first().icono, Icono::Exclamacion);
    // Focus goes to the box named in the warning. That is the first empty box in the row, except
    // when the name and the entity code are both empty, where the code box wins.
    QCOMPARE(Foco(), vacias.first() == "txtAnillador" && vacias.contains("txtCodEntidad") ? QStringLiteral("txtCodEntidad")
                                                                                           : vacias.first());
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT")), filas);
    QVERIFY(w->isVisible());
    QVERIFY(InicioAplicacion);
}

// With arranque false, the form is reopened over an existing user and main window. The other
// columns choose how the form is left and whether the searched code is stored.
void tst_matricula::salirEnElArranque_data() {
    QTest::addColumn<bool>("arranque");
    QTest::addColumn<bool>("conBotonCancelar");
    QTest::addColumn<QString>("codigo");    // tecleado antes de salir
    QTest::addColumn<bool>("intentaAceptar"); // Aceptar antes, rechazado por faltar datos
    QTest::addColumn<bool>("cambiaUsuario");  // el anillador buscado queda como usuario
    QTest::newRow("Cancelar en el arranque") << true << true << "777002" << false << false;
    QTest::newRow("cierre de la ventana en el arranque") << true << false << "777002" << false << false;
    QTest::newRow("Cancelar en el arranque tras buscar un anillador") << true << true << "222222" << false << true;
    // Un anillador guardado y buscado es el usuario desde la búsqueda, aunque no se grabe.
    QTest::newRow("Cancelar tras buscar otro anillador") << false << true << "222222" << false << true;
    QTest::newRow("cierre de la ventana tras buscar otro anillador") << false << false << "222222" << false << true;
    // Un código que no está guardado no es nadie: el usuario sigue siendo el de antes.
    QTest::newRow("Cancelar tras un código sin grabar") << false << true << "777002" << true << false;
    QTest::newRow("cierre de la ventana tras un código sin grabar") << false << false << "777002" << true << false;
}

void tst_matricula::salirEnElArranque() {
    QFETCH(bool, arranque);
    QFETCH(bool, conBotonCancelar);
    QFETCH(QString, codigo);
    QFETCH(bool, intentaAceptar);
    QFETCH(bool, cambiaUsuario);
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    // Outside startup, the user and the main window are created before the form opens, so it opens
    // to change the user.
    InicioAplicacion = arranque;
    if (!arranque) {
        // Hay usuario y ventana principal; la matrícula vuelve a abrirse para cambiarlo.
        AnaPerezConVentanaPrincipal();
    }
    const qint64 filas = Contar(QStringLiteral("SELECT count(*) FROM ANIMAT"));
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    // In change-user mode the box already shows the current user's code, so it is cleared before
    // typing.
    caja(w, QStringLiteral("txtCodAnillador"))->clear();
    Teclear(w, QStringLiteral("txtCodAnillador"), codigo);
    Salir();
    // At startup there is no previous user. The empty pair turns into a code of 0 through
    // toLongLong, which matches CodigoAnilladorActual with no user set.
    const ParTextos antes = arranque ? ParTextos{} : ParTextos{"123456", "ANA PÉREZ"};
    const ParTextos anillador = cambiaUsuario ? ParTextos{"222222", "LUIS GIL"} : antes;
    QCOMPARE(DatosAnillador, anillador);
    QCOMPARE(CodigoAnilladorActual, anillador[0].toLongLong());
    if (intentaAceptar) {
        w->cmdAceptar_Click();
        QCOMPARE(e.grabadora.Textos(), QStringList{"El campo Código de Grupo es obligatorio"});
    }
    // Both exits, the Cancel button and closing the window, must lead to the same result.
    if (conBotonCancelar) QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    else w->close();

    // Only at startup does leaving raise the fixture's fin counter. Leaving while changing the
    // user never does.
    QCOMPARE(e.fin.Veces(), arranque ? 1 : 0);
    // Neither exit writes to ANIMAT.
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT")), filas);
    frm03_Principal* principal = RegistroVentanas::SiExiste<frm03_Principal>();
    if (arranque) {
        QVERIFY(!principal);  // nunca la principal sin un usuario registrado
    } else {
        QVERIFY(principal && principal->isVisible());
        QVERIFY(!w->isVisible());
        QCOMPARE(DatosAnillador, anillador);
        QCOMPARE(DatosGrupo, (ParTextos{"900001", "GRUPO SUR"}));
        QCOMPARE(DatosEntidad, (ParTextos{"654321", "SEO"}));
        QCOMPARE(CodigoAnilladorActual, anillador[0].toLongLong());
        // Both seeded rows share the same group and entity, so switching to 222222 changes only
        // the user and the coordinator flag, which becomes 0 as in its row.
        QCOMPARE(CoordinadorGrupoActual, cambiaUsuario ? 0 : 1);
        QCOMPARE(EsCoordinador, !cambiaUsuario);
        QVERIFY(!InicioAplicacion);
        // Al volver a abrirse muestra al usuario actual.
        principal->mnuUsuario_Click();
        QCOMPARE(caja(w, QStringLiteral("txtCodAnillador"))->text(), anillador[0]);
        QCOMPARE(caja(w, QStringLiteral("txtAnillador"))->text(), anillador[1]);
    }
}

void tst_matricula::cambioDeUsuario() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    // The version text is read when the main window loads. Changing it later and still seeing the
    // old text proves the window was not loaded a second time.
    VersionAplicacion = QStringLiteral("Versión 3.0");
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    Teclear(w, QStringLiteral("txtCodAnillador"), QStringLiteral("123456"));
    Salir();
    w->cmdAceptar_Click();
    frm03_Principal* principal = RegistroVentanas::SiExiste<frm03_Principal>();
    QVERIFY(principal);
    // CargasRealizadas counts the main window's loads. It must stay at 1 through both user
    // changes.
    QCOMPARE(principal->CargasRealizadas(), 1);
    auto* version = principal->findChild<QPushButton*>(QStringLiteral("pbVersion"));
    QCOMPARE(version->text(), QStringLiteral("Versión 3.0"));

    // Cambio a otro anillador conocido.
    VersionAplicacion = QStringLiteral("otra");
    principal->mnuUsuario_Click();
    QVERIFY(w->isVisible());
    // The form is activated and the test waits until it is active, so the following focus moves
    // and key clicks reach it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(caja(w, QStringLiteral("txtAnillador"))->text(), QStringLiteral("ANA PÉREZ"));  // la carga las rellena
    // Pasar por el código sin teclear lo busca, pero el foco sigue su camino.
    caja(w, QStringLiteral("txtCodAnillador"))->setFocus();
    Salir();
    QVERIFY(w->Existe());
    QCOMPARE(Foco(), QStringLiteral("txtAnillador"));
    caja(w, QStringLiteral("txtCodAnillador"))->selectAll();
    Teclear(w, QStringLiteral("txtCodAnillador"), QStringLiteral("222222"));
    Salir();
    w->cmdAceptar_Click();
    // The same main window instance is kept, not replaced, when the user changes.
    QCOMPARE(RegistroVentanas::SiExiste<frm03_Principal>(), principal);
    QCOMPARE(principal->CargasRealizadas(), 1);
    QCOMPARE(version->text(), QStringLiteral("Versión 3.0"));
    QCOMPARE(DatosAnillador, (ParTextos{"222222", "LUIS GIL"}));
    QVERIFY(!EsCoordinador);

    // Aceptar otra vez sin teclear: sigue siendo el conocido, se actualiza sin fila nueva.
    const qint64 filas = Contar(QStringLiteral("SELECT count(*) FROM ANIMAT"));
    principal->mnuUsuario_Click();
    w->cmdAceptar_Click();
    QVERIFY2(e.grabadora.Mensajes().isEmpty(), qPrintable(e.grabadora.Textos().join('|')));
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT")), filas);
    QVERIFY(!w->isVisible());
    QCOMPARE(principal->CargasRealizadas(), 1);
    QCOMPARE(e.fin.Veces(), 0);
}

// Con ANA PÉREZ como usuario, la ficha de otro no se puede grabar: la tecleada no pasa a ser el
// usuario, ni al fallar ni al salir. Lo es el anillador guardado que se buscó, tal como está en la
// base, o ANA si el código no estaba guardado.
void tst_matricula::grabacionFallidaNoCambiaUsuario_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<ParTextos>("usuario");
    QTest::newRow("anillador nuevo") << "777001" << ParTextos{"123456", "ANA PÉREZ"};
    QTest::newRow("anillador guardado con otro nombre") << "222222" << ParTextos{"222222", "LUIS GIL"};
}

void tst_matricula::grabacionFallidaNoCambiaUsuario() {
    QFETCH(QString, codigo);
    QFETCH(ParTextos, usuario);
    // True in the row whose typed code is not stored, where the user must remain the 123456 row
    // with its coordinator flag set.
    const bool ana = usuario[0] == QStringLiteral("123456");
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    QVERIFY(EjecutarScript(QString::fromUtf8(kAnaPerez)));
    AnaPerezConVentanaPrincipal();
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    // The search is called directly, without focus events. An unstored code leaves the user
    // unchanged, while a stored code becomes the user at once.
    caja(w, QStringLiteral("txtCodAnillador"))->setText(codigo);
    QVERIFY(w->BuscarAnillador());
    const QStringList cajas = {"txtAnillador", "txtCodGrupo", "txtGrupo", "txtCodEntidad", "txtEntidad"};
    const QStringList valores = {"EVA", "900003", "GRUPO NORTE", "123123", "OTRA"};
    // Every box is overwritten with a different record and the checkbox is cleared, so that a
    // wrong save would show up in both the table and the globals.
    for (int i = 0; i < cajas.size(); ++i) caja(w, cajas[i])->setText(valores[i]);
    w->findChild<QCheckBox*>(QStringLiteral("chkCoordinador"))->setChecked(false);
    {
        // The failure is scoped to this block, so only the Aceptar inside it meets it. HaFallado
        // confirms the save really reached ANIMAT and failed.
        FalloSql fallo(Conexion(), FalloSql::Clase::Fila, 1, {QStringLiteral("ANIMAT")});
        QVERIFY(fallo.Instalado());
        w->cmdAceptar_Click();
        QVERIFY(fallo.HaFallado());
    }
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QCOMPARE(e.grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QVERIFY(w->isVisible());
    // Nothing typed was written. The globals stay as the search left them, taken from the database
    // row or from the previous user, never from the boxes.
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE NombreAnillador = 'EVA'")), 0);
    QCOMPARE(DatosAnillador, usuario);
    QCOMPARE(DatosGrupo, (ParTextos{"900001", "GRUPO SUR"}));
    QCOMPARE(DatosEntidad, (ParTextos{"654321", "SEO"}));
    QCOMPARE(CodigoAnilladorActual, usuario[0].toLongLong());
    QCOMPARE(CoordinadorGrupoActual, ana ? 1 : 0);
    QCOMPARE(EsCoordinador, ana);

    // Cancelling after the failed save must not apply the typed record either.
    w->cmdCancelar_Click();
    QCOMPARE(DatosAnillador, usuario);
    QCOMPARE(DatosGrupo, (ParTextos{"900001", "GRUPO SUR"}));
    QCOMPARE(CodigoAnilladorActual, usuario[0].toLongLong());
}

// Con la matrícula abierta para cambiar de usuario, ANA PÉREZ GIL abre sus hojas (la lista, las
// capturas de una hoja o el listado de anillas). Si al salir de la matrícula el usuario es otro, o
// cambia su coordinación, esas ventanas se cierran: nadie actúa en ellas con las hojas de otro.
void tst_matricula::cambioDeUsuarioCierraSusHojas_data() {
    QTest::addColumn<QString>("abiertas");
    QTest::addColumn<QString>("salida");
    QTest::addColumn<bool>("cerradas");
    for (const char* abiertas : {"lista de hojas", "capturas de una hoja", "listado de anillas"}) {
        QTest::addRow("%s, Aceptar otro anillador", abiertas) << abiertas << "Aceptar otro" << true;
        QTest::addRow("%s, Cancelar tras buscar otro anillador", abiertas) << abiertas << "Cancelar otro" << true;
        QTest::addRow("%s, Aceptar como coordinadora", abiertas) << abiertas << "Aceptar coordinadora" << true;
        QTest::addRow("%s, Cancelar tras un código sin grabar", abiertas) << abiertas << "Cancelar nuevo" << false;
    }
}

void tst_matricula::cambioDeUsuarioCierraSusHojas() {
    QFETCH(QString, abiertas);
    QFETCH(QString, salida);
    QFETCH(bool, cerradas);
    EscenaPrueba e;
    QVERIFY(e.Lista());
    e.ComoAnillador1();
    auto* principal = RegistroVentanas::Obtener<frm03_Principal>();
    principal->show();
    principal->mnuUsuario_Click();
    auto* w = RegistroVentanas::SiExiste<frm02_Matricula>();
    QVERIFY(w && w->isVisible());

    // The anillas listing opens only the details window. Otherwise the sheet list opens and, for
    // the captures case, a sheet is selected and its details shown.
    if (abiertas == "listado de anillas") {
        principal->mnuListadoAnillasTodas_Click();
    } else {
        principal->mnuListadoHojas_Click();
        frm06_HojasCampo* hojas = RegistroVentanas::SiExiste<frm06_HojasCampo>();
        QVERIFY(hojas && hojas->ListaVisible());
        if (abiertas == "capturas de una hoja") {
            ListaDetalle* lista = hojas->ListaHojas();
            // The test sheet's key must be found in the list before it can be selected.
            const int fila = lista->BuscarClave(EscenaPrueba::kHoja1);
            QVERIFY(fila >= 0);
            lista->SeleccionarFila(fila);
            hojas->lstCabecerasHoja_Click();
            hojas->cmdMostrarDetalle_Click();
        }
    }
    // QPointer becomes null when a window is destroyed. That lets the final checks tell whether
    // these windows were closed.
    QPointer<QWidget> hojas = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QPointer<QWidget> capturas = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
    // The sheet list exists unless only the listing was opened, and the details window exists
    // unless only the list was opened.
    QCOMPARE(bool(hojas), abiertas != "listado de anillas");
    QCOMPARE(bool(capturas), abiertas != "lista de hojas");

    QLineEdit* codigo = caja(w, QStringLiteral("txtCodAnillador"));
    if (salida.endsWith("otro")) codigo->setText(QString::number(EscenaPrueba::kAnillador2));
    if (salida.endsWith("nuevo")) codigo->setText(QStringLiteral("777001"));
    // Searching a stored code that belongs to someone else closes these windows right away, before
    // Aceptar or Cancel is pressed.
    QVERIFY(w->BuscarAnillador());
    // Otro anillador guardado es el usuario desde que se busca: sus ventanas no esperan a la salida.
    QCOMPARE(CodigoAnilladorActual, salida.endsWith("otro") ? EscenaPrueba::kAnillador2 : EscenaPrueba::kAnillador1);
    QCOMPARE(!RegistroVentanas::SiExiste<frm06_HojasCampo>() && !RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>(),
             salida.endsWith("otro"));
    // Ticking the checkbox keeps the same anillador but changes the coordinator flag. Accepting
    // that change also closes the windows.
    if (salida.endsWith("coordinadora")) w->findChild<QCheckBox*>(QStringLiteral("chkCoordinador"))->setChecked(true);
    if (salida.startsWith("Aceptar")) w->cmdAceptar_Click();
    else w->cmdCancelar_Click();
    QVERIFY(!w->isVisible());
    // Pending deferred deletions are processed here, so windows closed with deferred deletion are
    // destroyed and their QPointers turn null before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY2(e.grabadora.Mensajes().isEmpty(), qPrintable(e.grabadora.Textos().join('|')));
    QCOMPARE(CodigoAnilladorActual, salida.endsWith("otro") ? EscenaPrueba::kAnillador2 : EscenaPrueba::kAnillador1);
    QCOMPARE(EsCoordinador, salida.endsWith("coordinadora"));
    if (cerradas) {
        QVERIFY(!hojas && !capturas);
        QVERIFY(!RegistroVentanas::SiExiste<frm06_HojasCampo>());
        QVERIFY(!RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>());
    } else {
        QCOMPARE(bool(hojas), abiertas != "listado de anillas");
        QCOMPARE(bool(capturas), abiertas != "lista de hojas");
    }
}

// La matrícula no es modal: con ella abierta para cambiar de usuario, tras buscar un código, se
// graba una hoja nueva desde la principal. Es del anillador guardado que la matrícula muestra; un
// código sin guardar no cambia el usuario, y salir sin grabar no cierra la hoja ya abierta.
void tst_matricula::hojaGrabadaTrasBuscar_data() {
    QTest::addColumn<QStringList>("codigos");  // tecleados uno tras otro, saliendo de la caja
    QTest::addColumn<qint64>("dueno");
    QTest::newRow("otro anillador guardado") << QStringList{"234567"} << EscenaPrueba::kAnillador2;
    QTest::newRow("un código sin guardar") << QStringList{"777001"} << EscenaPrueba::kAnillador1;
    QTest::newRow("otro guardado y luego uno sin guardar") << QStringList{"234567", "777001"}
                                                           << EscenaPrueba::kAnillador2;
}

void tst_matricula::hojaGrabadaTrasBuscar() {
    QFETCH(QStringList, codigos);
    QFETCH(qint64, dueno);
    EscenaPrueba e;
    QVERIFY(e.Lista());
    e.ComoAnillador1();
    auto* principal = RegistroVentanas::Obtener<frm03_Principal>();
    principal->show();
    principal->mnuUsuario_Click();
    auto* w = RegistroVentanas::SiExiste<frm02_Matricula>();
    QVERIFY(w && w->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The box is cleared before each code, so each search sees only that code.
    for (const QString& codigo : codigos) {
        caja(w, QStringLiteral("txtCodAnillador"))->clear();
        Teclear(w, QStringLiteral("txtCodAnillador"), codigo);
        Salir();
    }
    QCOMPARE(CodigoAnilladorActual, dueno);

    principal->mnuListadoHojas_Click();
    QPointer<frm06_HojasCampo> hojas = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(hojas);
    hojas->cmdNuevo_Click();
    auto* localidad = hojas->findChild<QComboBox*>(QStringLiteral("dbcboLocalidad"));
    // The combo boxes are set programmatically and their LostFocus handlers are called directly,
    // so the form reacts as if the user had left each one.
    localidad->setCurrentIndex(localidad->findText(QStringLiteral("Daimiel"), Qt::MatchStartsWith));
    hojas->dbcboLocalidad_LostFocus();
    hojas->findChild<QDateEdit*>(QStringLiteral("dtpCaptura"))->setDate(QDate(2024, 6, 7));
    hojas->findChild<QComboBox*>(QStringLiteral("cboHabitat"))->setCurrentIndex(1);
    hojas->findChild<QComboBox*>(QStringLiteral("cboMetodo"))->setCurrentIndex(1);  // trampa, sin redes
    hojas->cboMetodo_LostFocus();
    hojas->findChild<QTimeEdit*>(QStringLiteral("dtpHoraInicio"))->setTime(QTime(6, 30));
    hojas->findChild<QTimeEdit*>(QStringLiteral("dtpHoraFin"))->setTime(QTime(11, 0));
    hojas->cmdGrabar_Click();
    QVERIFY2(e.grabadora.Mensajes().isEmpty(), qPrintable(e.grabadora.Textos().join('|')));

    // The four sheets that the scene already holds are excluded, so the query can only return the
    // sheet created here, and the test expects exactly one such row.
    const QVariantList escena{EscenaPrueba::kHoja1, EscenaPrueba::kHoja2, EscenaPrueba::kHoja3, EscenaPrueba::kHoja4};
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, QStringLiteral("SELECT CodAnillador, NumHoja FROM ANICHO WHERE IdCabecera NOT IN "
                                                "(?, ?, ?, ?)"),
                              escena));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), dueno);
    // The new sheet's number must start with its owner's code.
    QVERIFY2(q.value(1).toString().startsWith(QString::number(dueno)), qPrintable(q.value(1).toString()));
    QVERIFY(!q.next());

    // Cancelling the matrícula afterwards neither changes the owner nor closes the sheet window.
    w->cmdCancelar_Click();
    QCOMPARE(CodigoAnilladorActual, dueno);
    QVERIFY(hojas && hojas->isVisible());
}

void tst_matricula::errorDeBaseDatos() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.AbrirConexion());
    // With ANIMAT renamed, every query on that table fails. Both the search and the save must
    // report this instead of going on.
    QVERIFY(EjecutarScript(QStringLiteral("ALTER TABLE ANIMAT RENAME TO ANIMAT_FUERA")));
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    Teclear(w, QStringLiteral("txtCodAnillador"), QStringLiteral("123456"));
    Salir();
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QCOMPARE(e.grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    // Every box receives six digits, so neither the length rule nor the required-field checks can
    // stop Aceptar before it reaches the database.
    for (const char* n : {"txtAnillador", "txtCodGrupo", "txtGrupo", "txtCodEntidad", "txtEntidad"})
        caja(w, QString::fromLatin1(n))->setText(QStringLiteral("900009"));
    w->cmdAceptar_Click();
    // The save error is the second message, after the one from the search. The form stays in
    // startup mode with no main window.
    QCOMPARE(e.grabadora.Mensajes().size(), 2);
    QCOMPARE(e.grabadora.Mensajes().last().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QVERIFY(w->isVisible());
    QVERIFY(InicioAplicacion);
    QVERIFY(!RegistroVentanas::SiExiste<frm03_Principal>());
}

// Generates a main function that creates the application object and runs every private slot above.
// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_matricula)
#include "tst_matricula.moc"
