// La ventana de consultas y su ventana de opciones: combos al cargar, criterios leídos de los
// controles, generación de principio a fin, negativas de las opciones y "Borrar Todo".
#include "fixtures/controles.h"
#include "core/estado.h"
#include "platform/selector_fecha.h"
#include "queries/escena_consultas.h"
#include "queries/frm11_Consultas.h"
#include "queries/frm12_OpcionesConsulta.h"
#include "queries/repHojCamB.h"
#include "queries/repHojCamC.h"
#include "core/ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using plataforma::Icono;

namespace {

// Text and data of one combo item. The defaulted equality lets whole item lists be compared in
// QCOMPARE, including the data type (int id, string code or empty QVariant).
struct Elemento {
    QString texto;
    QVariant dato;
    bool operator==(const Elemento&) const = default;
};

// Items are returned in combo order, so comparisons also check how the combo is sorted.
QList<Elemento> Elementos(const QComboBox* c) {
    QList<Elemento> r;
    for (int i = 0; i < c->count(); ++i) r.append({c->itemText(i), c->itemData(i)});
    return r;
}

QString Texto(QWidget* w, const char* nombre) { return Hijo<QLabel>(w, nombre)->text(); }

// Selects the first item whose text starts with prefix. A missing item aborts the whole run
// through qFatal instead of failing a single test.
void Elegir(QWidget* w, const char* combo, const QString& prefijo) {
    auto* c = Hijo<QComboBox>(w, combo);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(prefijo)) {
            c->setCurrentIndex(i);
            return;
        }
    qFatal("sin elemento %s en %s", qPrintable(prefijo), combo);
}

// En una opción solo cuentan la marca y su texto: se pulsa sobre la marca.
void Pulsar(QWidget* w, const char* boton) {
    auto* b = Hijo<QAbstractButton>(w, boton);
    // Six pixels in at mid-height lands on a radio button's indicator; other buttons are clicked
    // at their centre.
    const QPoint punto = qobject_cast<QRadioButton*>(b) ? QPoint(6, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, {}, punto);
}

// Contesta la ventana de opciones cuando aparezca: elige las opciones y pulsa el botón.
// cerrar: la cierra con la cruz de la barra de título en lugar de pulsar.
struct Opciones {
    // consulta and boton are object names inside frm12_OpcionesConsulta. A non-empty fichero
    // switches the dialog to file output and types that name.
    const char* consulta = "optListado";
    QString fichero;  // vacío: "Impreso"
    const char* boton = "B_Opciones";
    bool cerrar = false;
};
void ContestarOpciones(Opciones o, bool* vista) {
    // A zero-delay timer runs once control reaches an event loop, which is the dialog's modal loop
    // when the code under test opens it. If no frm12_OpcionesConsulta is modal at that moment, the
    // answer is dropped and vista stays false. vista must outlive that moment.
    QTimer::singleShot(0, [o, vista] {
        auto* d = qobject_cast<frm12_OpcionesConsulta*>(QApplication::activeModalWidget());
        if (!d) return;
        *vista = true;
        Pulsar(d, o.consulta);
        if (!o.fichero.isEmpty()) {
            Pulsar(d, "optSoporte");
            Hijo<QLineEdit>(d, "Archivo")->setText(o.fichero);
        }
        if (o.cerrar) d->close();
        else Pulsar(d, o.boton);
        // If the dialog refused the answer and is still open, it is ended with result 0 so that
        // its modal loop returns.
        if (d->isVisible()) d->done(0);  // que la prueba no se quede esperando
    });
}

// Returns -1 when the query fails, for example when the table is missing.
qint64 Filas(const char* tabla) {
    QSqlQuery q(Conexion());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Informes que la consulta dejó abiertos; cada uno se cierra al contarlo, para que el siguiente
// se vea como nuevo.
template <class T>
int Abierto() {
    // The window is hidden rather than closed, so the same registered window, shown again by a
    // later generation, counts again.
    T* v = RegistroVentanas::SiExiste<T>();
    if (!v || !v->isVisible()) return 0;
    v->hide();
    return 1;
}

// The window is built only when the scene is ready, which is why each test checks ventana before
// using it.
struct EscenaVentana : EscenaConsultas {
    QPointer<frm11_Consultas> ventana;
    int listados = 0, balances = 0;
    EscenaVentana() {
        if (lista) ventana = new frm11_Consultas;
    }
    // QPointer turns null if the window was destroyed elsewhere, so this delete stays harmless.
    // The registry then closes the report windows opened along the way.
    ~EscenaVentana() {
        delete ventana.data();
        RegistroVentanas::CerrarTodas();
    }
    // Cuenta los informes mostrados desde la última vez.
    void Contar() {
        // Adds one for each visible report window and hides it, so each call counts only the
        // reports opened since the previous call.
        listados += Abierto<repHojCamC>();
        balances += Abierto<repHojCamB>();
    }
};

}  // namespace

class tst_frm11_Consultas : public QObject {
    Q_OBJECT
private slots:
    void combosAlCargar();
    void criteriosDeLosControles();
    void fechas();
    void fechaQueNoExiste_data();
    void fechaQueNoExiste();
    void generarListadoEnFichero();
    void generarBalanceImpreso();
    void generarListadoImpreso();
    void opcionesNegativasYCancelar_data();
    void opcionesNegativasYCancelar();
    void opcionesNombreDeFichero();
    void tablaDeTrabajoAusente();
    void borrarTodo();
};

void tst_frm11_Consultas::combosAlCargar() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    QWidget* w = e.ventana;
    // Ringers are sorted by text, and a group gets its own item after its members. The group item
    // carries the group code 900001 as data, while each ringer carries its IdAnillador. Code
    // 100003 has no group and so no group item.
    QCOMPARE(Elementos(Hijo<QComboBox>(w, "cboAnillador")),
             (QList<Elemento>{{"100001 .-. PÉREZ (PEPE) (A)", 1},
                              {"100002 .-. LÓPEZ (A)", 2},
                              {"100003 .-. SOLO (A)", 4},
                              {"900001 .-. COORDINADOR (A)", 3},
                              {"900001 .-. GRUPO NORTE (G)", 900001}}));
    // Centre items carry no data.
    QCOMPARE(Hijo<QComboBox>(w, "cboCentro")->itemText(0), QStringLiteral("ABT .-. Albania - Tirana (C)"));
    QCOMPARE(Hijo<QComboBox>(w, "cboCentro")->itemData(0), QVariant());
    QCOMPARE(Elementos(Hijo<QComboBox>(w, "dbcboEspecie")),
             (QList<Elemento>{{"Colimbo ártico .-. 00030", 2}, {"Colimbo chico .-. 00020", 1},
                              {"Colimbo grande .-. 00040", 3}}));
    // Localities carry their code as data. Municipalities show the municipality and province names
    // and carry no data.
    QCOMPARE(Elementos(Hijo<QComboBox>(w, "dbcboLocalidad")),
             (QList<Elemento>{{"Laguna, Daimiel .-. T0002", "T0002"}, {"Soto, Alcalá .-. T0001", "T0001"}}));
    QCOMPARE(Elementos(Hijo<QComboBox>(w, "dbcboMunicipio")),
             (QList<Elemento>{{"Alcalá, MADRID .-. T0001", QVariant()},
                              {"Daimiel, CIUDAD REAL .-. T0002", QVariant()}}));
    auto* comunidad = Hijo<QComboBox>(w, "cboComunidad");
    // 20 community entries, disabled until the autonomy level is chosen.
    QCOMPARE(comunidad->count(), 20);
    QCOMPARE(comunidad->itemText(2), QStringLiteral("ASTURIAS   .-.  3"));
    QVERIFY(!comunidad->isEnabled());
    QCOMPARE(Hijo<QComboBox>(w, "cboTipoRegistro")->itemText(1), QStringLiteral("R .-. Recuperación"));
    QCOMPARE(Hijo<QComboBox>(w, "cboSexo")->itemText(1), QStringLiteral("M .-. Macho"));
    // No combo starts with a selection, so opening the window sets no criterion.
    for (QComboBox* c : w->findChildren<QComboBox*>()) QVERIFY2(c->currentIndex() == -1, qPrintable(c->objectName()));
    QCOMPARE(Texto(w, "LabelSeleccion"), QStringLiteral("Selección"));
    QCOMPARE(Texto(w, "Anillamiento"), QStringLiteral("Ninguna"));
    // The default level option is OptionA5, with no date range ("Ninguna").
    QVERIFY(Hijo<QRadioButton>(w, "OptionA5")->isChecked());
    QCOMPARE(w->windowTitle(), QStringLiteral("Selección de Datos para consultas"));
}

// Cada pestaña deja su criterio donde el filtro lo lee.
void tst_frm11_Consultas::criteriosDeLosControles() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    QWidget* w = e.ventana;
    Elegir(w, "dbcboEspecie", "Colimbo grande");
    Pulsar(w, "B_SeleccionarEspecie");
    // A second press on the same species adds nothing, so the list ends with two entries.
    Pulsar(w, "B_SeleccionarEspecie");  // la misma especie no se repite
    Elegir(w, "dbcboEspecie", "Colimbo chico");
    Pulsar(w, "B_SeleccionarEspecie");
    QCOMPARE(Hijo<QListWidget>(w, "ListaSeleccion")->count(), 2);

    // OptionA6 is the autonomy level: it enables the community combo and puts the level's name in
    // the label.
    Pulsar(w, "OptionA6");
    QVERIFY(Hijo<QComboBox>(w, "cboComunidad")->isEnabled());
    QCOMPARE(Texto(w, "LabelSeleccion"), QStringLiteral("Por Autonomía"));
    Elegir(w, "cboComunidad", "MADRID");
    // The community code 14 and its name are copied into the labels that the filter reads.
    Pulsar(w, "B_SeleccionarLocalizacion");
    QCOMPARE(Texto(w, "LabelDatoA1"), QStringLiteral("14"));
    QCOMPARE(Texto(w, "LabelDatoA2"), QStringLiteral("MADRID"));

    Elegir(w, "cboAnillador", "100001");
    Hijo<QLineEdit>(w, "txtAnilla")->setText(QStringLiteral("3a1234"));
    // One press records both the ringer and the ring typed in the box. The label keeps the combo
    // text that follows the code.
    Pulsar(w, "B_SeleccionarCentro");
    QCOMPARE(Texto(w, "CodigoAni"), QStringLiteral("100001"));
    QCOMPARE(Texto(w, "LabelAnillador"), QStringLiteral(" PÉREZ (PEPE) (A)"));

    Elegir(w, "cboSexo", "M ");
    Elegir(w, "cboTipoRegistro", "A ");
    // Each chosen code is stored as code and description in labels for its field, with suffix 0
    // for the code and 1 for the text.
    Pulsar(w, "B_SeleccionarCodigosR");
    QCOMPARE(Texto(w, "lblCodigoSexo_0"), QStringLiteral("M"));
    QCOMPARE(Texto(w, "lblCodigoSexo_1"), QStringLiteral("Macho"));

    // The window's BuscaFiltro also stores the legend in the global FiltroConsulta. The legend
    // follows a fixed order of criteria, not the order in which they were chosen.
    const FiltroSql f = e.ventana->BuscaFiltro();
    QCOMPARE(FiltroConsulta, QStringLiteral("\rEspecie/s: Colimbo grande, Colimbo chico\rComunidad: MADRID"
                                            "\rAnillador:  PÉREZ (PEPE)\rAnilla: 3a1234\rSexo: Macho"
                                            "\rTipo Registro: Anillamiento"));
    // Species ids come first among the bound values, in list order: 3 for Colimbo grande, then 1
    // for Colimbo chico.
    QCOMPARE(f.valores.mid(0, 2), (QVariantList{qint64(3), qint64(1)}));
    // Only 1/1 meets every criterion: sheet 1 belongs to ringer 100001 at T0001 in community 14,
    // and 3A1234 is a male ringing.
    QCOMPARE(LlenarTablaConsultas(f, false, false), qint64(1));
    QCOMPARE(CapturasSeleccionadas(), QStringList{"1/1"});

    // Elegir un nivel vacía la caja de la anilla, no la anilla ya elegida.
    Hijo<QLineEdit>(w, "txtAnilla")->setText(QStringLiteral("X"));
    // Choosing a level clears the ring box but keeps the ring already taken.
    Pulsar(w, "OptionA1");
    QCOMPARE(Hijo<QLineEdit>(w, "txtAnilla")->text(), QString());
    QCOMPARE(Texto(w, "LabelAnilla"), QStringLiteral("3a1234"));
    // Con la lista del nivel sin fila, "Cualquier Registro".
    Pulsar(w, "B_SeleccionarLocalizacion");
    QCOMPARE(Texto(w, "LabelSeleccion"), QStringLiteral("Cualquier Registro"));
    QVERIFY(Hijo<QRadioButton>(w, "OptionA5")->isChecked());
}

void tst_frm11_Consultas::fechas() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    QWidget* w = e.ventana;
    auto* desde = Hijo<SelectorFecha>(w, "DesdeAnillamiento");
    auto* hasta = Hijo<SelectorFecha>(w, "HastaAnillamiento");
    // With only Desde set, the first press gives the not-filled message. Hasta one day before
    // Desde then gives the ordering message, the second one with the stop icon. The range label
    // stays unchanged.
    desde->PonerFecha(QDate(2025, 3, 2));
    Pulsar(w, "B_SeleccionarAnillamiento");
    hasta->PonerFecha(QDate(2025, 3, 1));
    Pulsar(w, "B_SeleccionarAnillamiento");
    QCOMPARE(e.grabadora.Textos(),
             (QStringList{"La fecha de anillamiento 'Desde' o 'Hasta' no se han rellenado",
                          "La fecha de anillamiento 'Desde' debe ser menor que 'Hasta'"}));
    QCOMPARE(e.grabadora.Mensajes().at(1).icono, Icono::Stop);
    QCOMPARE(Texto(w, "Anillamiento"), QStringLiteral("Ninguna"));
    // Equal dates are accepted, which matches the inclusive range of the filter.
    hasta->PonerFecha(QDate(2025, 3, 2));
    Pulsar(w, "B_SeleccionarAnillamiento");
    QCOMPARE(Texto(w, "Anillamiento"), QStringLiteral("Desde 02/03/2025\r\rHasta 02/03/2025"));
    // El filtro lee los selectores ahora; uno vaciado después no ensancha la selección.
    hasta->Vaciar();
    e.grabadora.Limpiar();
    bool vista = false;
    ContestarOpciones({}, &vista);
    e.ventana->GenerarConsulta();
    QVERIFY(vista);
    QCOMPARE(e.grabadora.Textos(),
             QStringList{"La fecha de anillamiento 'Desde' o 'Hasta' no se han rellenado"});
    e.Contar();
    QCOMPARE(e.listados, 0);
    // B_BorrarSeleccion resets the range label and empties the Desde selector.
    Pulsar(w, "B_BorrarSeleccion");
    QCOMPARE(Texto(w, "Anillamiento"), QStringLiteral("Ninguna"));
    QVERIFY(desde->Vacia());
}

void tst_frm11_Consultas::fechaQueNoExiste_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("orden");
    // Six rows: each selector combined with each of the three ways of leaving the typed text.
    for (const char* selector : {"DesdeAnillamiento", "HastaAnillamiento"})
        for (const char* orden : {"clic en Seleccionar", "clic en Generar", "tabulador"})
            QTest::addRow("%s, %s", selector, orden) << selector << orden;
}

// Una fecha tecleada que no existe no entra en la selección ni en la consulta como otra: el cuadro
// dice por qué y el foco queda en ella con lo tecleado.
void tst_frm11_Consultas::fechaQueNoExiste() {
    QFETCH(QString, selector);
    QFETCH(QString, orden);
    EscenaVentana e;
    QVERIFY(e.ventana);
    QWidget* w = e.ventana;
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Both selectors get valid dates first, so the checks below can see that the earlier date is
    // kept.
    Hijo<SelectorFecha>(w, "DesdeAnillamiento")->PonerFecha(QDate(2025, 3, 2));
    Hijo<SelectorFecha>(w, "HastaAnillamiento")->PonerFecha(QDate(2025, 3, 2));
    // The ancestor loop makes current every page whose grandparent is a QTabWidget, so the editor
    // becomes visible and can take focus.
    auto* s = Hijo<SelectorFecha>(w, selector.toLatin1().constData());
    // La pestaña de las fechas a la vista, como la tiene quien teclea en ellas.
    for (QWidget* p = s; p; p = p->parentWidget())
        if (auto* pestanas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            pestanas->setCurrentWidget(p);
    QVERIFY(s->Editor()->isVisible());
    s->Editor()->setFocus(Qt::TabFocusReason);
    // 31 April does not exist, and each of the three ways of leaving must reject it in the same
    // way.
    QTest::keyClicks(s->Editor(), QStringLiteral("31/04/2026"));
    bool vista = false;
    if (orden == "clic en Seleccionar") {
        Pulsar(w, "B_SeleccionarAnillamiento");
    } else if (orden == "clic en Generar") {
        ContestarOpciones({}, &vista);
        Pulsar(w, "B_GenerarConsulta");
    } else {
        QTest::keyClick(s->Editor(), Qt::Key_Tab);
    }
    // The message gives the month's day count. The editor keeps the focus and the typed text, the
    // selector keeps 2025-03-02, no range is taken, and the options dialog never opens.
    QCOMPARE(e.grabadora.Textos(), QStringList{"La fecha 31/04/2026 no existe: abril tiene 30 días."});
    QVERIFY(s->Editor()->hasFocus());
    QCOMPARE(s->Editor()->text(), QStringLiteral("31/04/2026"));
    QCOMPARE(s->Fecha(), QDate(2025, 3, 2));
    QCOMPARE(Texto(w, "Anillamiento"), QStringLiteral("Ninguna"));
    QVERIFY(!vista);
}

void tst_frm11_Consultas::generarListadoEnFichero() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    // Type R selects the two recoveries, 1/3 and 2/2.
    Elegir(e.ventana, "cboTipoRegistro", "R ");
    Pulsar(e.ventana, "B_SeleccionarCodigosR");
    bool vista = false;
    // Listing written to a file named "recuperaciones".
    ContestarOpciones({"optListado", QStringLiteral("recuperaciones")}, &vista);
    Pulsar(e.ventana, "B_GenerarConsulta");
    QVERIFY(vista);
    QCOMPARE(e.grabadora.Textos(), QStringList{TextoSeleccionados(2)});
    const QByteArray fichero = [&] {
        QFile f(e.carpeta.Fichero(QStringLiteral("Consultas/recuperaciones.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A header plus two capture lines, each ending in CRLF. The ring XB9999 of 1/3 appears as its
    // own field.
    QCOMPARE(fichero.count("\r\n"), 3);
    QVERIFY(fichero.contains(";R;XB9999;"));
    e.Contar();
    // Output to a file opens no listing window, and the command buttons are enabled again
    // afterwards.
    QCOMPARE(e.listados, 0);
    for (const char* b : {"B_GenerarConsulta", "BorrarTodo", "B_Salir"}) QVERIFY(Hijo(e.ventana, b)->isEnabled());
}

void tst_frm11_Consultas::generarBalanceImpreso() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    bool vista = false;
    // Printed recoveries balance, whose flags are read back from the dialog's globals. With no
    // filter, Consultas holds the two recoveries, and the balance has one row each for species 1
    // and 2, shown only in the balance's count message.
    ContestarOpciones({"optBalance_R"}, &vista);
    e.ventana->GenerarConsulta();
    QVERIFY(vista);
    QVERIFY(BalanceRecuperaciones && !BalanceAnillamientos && InformeImpreso);
    QCOMPARE(e.grabadora.Textos(), QStringList{TextoSeleccionados(2)});  // dos especies, solo el del balance
    QCOMPARE(Filas("Consultas"), qint64(2));
    e.Contar();
    QCOMPARE(e.balances, 1);
    // Un balance que no se pudo llenar no abre el informe.
    QVERIFY(EjecutarScript(QStringLiteral("DROP TABLE ICABAL")));
    e.grabadora.Limpiar();
    e.grabadora.Responder({plataforma::Cancelar});
    ContestarOpciones({"optBalance_R"}, &vista);
    e.ventana->GenerarConsulta();
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QCOMPARE(e.grabadora.Mensajes().at(0).titulo, QStringLiteral("Error en la aplicación"));
    e.Contar();
    QCOMPARE(e.balances, 1);
}

// Un listado "Impreso" abre el informe del listado con las capturas recién seleccionadas.
void tst_frm11_Consultas::generarListadoImpreso() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    Elegir(e.ventana, "cboTipoRegistro", "R ");
    Pulsar(e.ventana, "B_SeleccionarCodigosR");
    bool vista = false;
    ContestarOpciones({}, &vista);
    e.ventana->GenerarConsulta();
    QVERIFY(vista);
    auto* informe = RegistroVentanas::SiExiste<repHojCamC>();
    QVERIFY(informe && informe->isVisible());
    // The report rows follow Consultas order: XB9999 from sheet 1, then 3A0001 from sheet 2.
    QCOMPARE(informe->Modelo().TextosControl(QStringLiteral("NumeroAnilla")), (QStringList{"XB9999", "3A0001"}));
    // The heading label starts with the filter text of the report.
    QVERIFY(informe->Modelo().TextosControl(QStringLiteral("lblFiltro")).first().startsWith(
        QStringLiteral("Filtro de la Consulta: ")));
    e.Contar();
    QCOMPARE(e.listados, 1);
    QCOMPARE(e.balances, 0);
}

void tst_frm11_Consultas::opcionesNegativasYCancelar_data() {
    QTest::addColumn<bool>("cerrar");
    QTest::newRow("Cancelar") << false;
    QTest::newRow("cruz de la barra") << true;
}

// Cancelar (o cerrar con la cruz) no toca las tablas, no avisa y devuelve los botones.
void tst_frm11_Consultas::opcionesNegativasYCancelar() {
    QFETCH(bool, cerrar);
    EscenaVentana e;
    QVERIFY(e.ventana);
    // A row left in Consultas shows that cancelling neither clears nor refills the work table.
    QVERIFY(EjecutarScript(QStringLiteral("INSERT INTO Consultas (NumHoja) VALUES (1)")));
    bool vista = false;
    // A balance option plus a file name, then either cmdCancelar or the title-bar close. Neither
    // the named file nor one with an empty name may appear.
    ContestarOpciones({"optBalance_A", QStringLiteral("nada"), "cmdCancelar", cerrar}, &vista);
    e.ventana->GenerarConsulta();
    QVERIFY(vista);
    QVERIFY(ConsultaCancelada);
    QCOMPARE(Filas("Consultas"), qint64(1));
    QVERIFY(e.grabadora.Mensajes().isEmpty());
    QVERIFY(!QFile::exists(e.carpeta.Fichero(QStringLiteral("Consultas/nada.txt"))));
    QVERIFY(!QFile::exists(e.carpeta.Fichero(QStringLiteral("Consultas/.txt"))));
    e.Contar();
    QCOMPARE(e.listados + e.balances, 0);
    for (const char* b : {"B_GenerarConsulta", "BorrarTodo", "B_Salir"}) QVERIFY(Hijo(e.ventana, b)->isEnabled());
}

void tst_frm11_Consultas::opcionesNombreDeFichero() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    frm12_OpcionesConsulta d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Pantalla de Selección"));
    // Defaults are listing and printed output, with the file box disabled until file output is
    // chosen.
    QVERIFY(Hijo<QRadioButton>(&d, "optListado")->isChecked());
    QVERIFY(Hijo<QRadioButton>(&d, "optImpreso")->isChecked());
    QVERIFY(!Hijo(&d, "Archivo")->isEnabled());
    d.show();
    Pulsar(&d, "optBalance_A");
    Pulsar(&d, "optSoporte");
    QVERIFY(Hijo(&d, "Archivo")->isEnabled());
    // With an empty name, the dialog stays open and shows one message, with no icon and the
    // application name as its title.
    Pulsar(&d, "B_Opciones");
    QVERIFY(d.isVisible());
    QCOMPARE(e.grabadora.Textos(), QStringList{"Debe introducir un nombre de fichero"});
    QCOMPARE(e.grabadora.Mensajes().at(0).icono, Icono::Ninguno);
    QCOMPARE(e.grabadora.Mensajes().at(0).titulo, plataforma::NombreAplicacion());
    QVERIFY(BalanceAnillamientos);  // los indicadores quedan como se acaban de poner
    // Each name that leaves the Consultas folder is refused with one message, three more in all,
    // and NombreFichero stays unset.
    for (const char* malo : {"../fuera", "a/b", "a\\b"}) {
        Hijo<QLineEdit>(&d, "Archivo")->setText(QString::fromLatin1(malo));
        Pulsar(&d, "B_Opciones");
        QVERIFY(d.isVisible());
    }
    QCOMPARE(e.grabadora.Mensajes().size(), 4);
    QVERIFY(NombreFichero.isEmpty());
    Hijo<QLineEdit>(&d, "Archivo")->setText(QStringLiteral("lista"));
    // Going back to printed output disables the box but keeps its text, so choosing file output
    // again accepts "lista".
    Pulsar(&d, "optImpreso");
    QVERIFY(!Hijo(&d, "Archivo")->isEnabled());
    Pulsar(&d, "optSoporte");
    Pulsar(&d, "B_Opciones");
    // Accepting hides the dialog, sets NombreFichero and clears InformeImpreso and
    // ConsultaCancelada. BalanceAnillamientos stays set.
    QVERIFY(!d.isVisible());
    QCOMPARE(NombreFichero, QStringLiteral("lista"));
    QVERIFY(!InformeImpreso && !ConsultaCancelada && BalanceAnillamientos);
}

void tst_frm11_Consultas::tablaDeTrabajoAusente() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    QVERIFY(EjecutarScript(QStringLiteral("DROP TABLE Consultas")));
    // Cancel at the single error box: no file is written, and the Generate button is enabled
    // again.
    e.grabadora.Responder({plataforma::Cancelar});
    bool vista = false;
    ContestarOpciones({"optListado", QStringLiteral("sin_tabla")}, &vista);
    e.ventana->GenerarConsulta();
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QCOMPARE(e.grabadora.Mensajes().at(0).titulo, QStringLiteral("Error en la aplicación"));
    QCOMPARE(e.grabadora.Mensajes().at(0).texto,
             QStringLiteral("Error en la sentencia SQL o falta una tabla o columna\rno such table: Consultas"));
    QVERIFY(!QFile::exists(e.carpeta.Fichero(QStringLiteral("Consultas/sin_tabla.txt"))));
    QVERIFY(Hijo(e.ventana, "B_GenerarConsulta")->isEnabled());
}

void tst_frm11_Consultas::borrarTodo() {
    EscenaVentana e;
    QVERIFY(e.ventana);
    QWidget* w = e.ventana;
    Elegir(w, "dbcboEspecie", "Colimbo chico");
    Pulsar(w, "B_SeleccionarEspecie");
    Hijo<SelectorFecha>(w, "DesdeAnillamiento")->PonerFecha(QDate(2025, 1, 1));
    Hijo<SelectorFecha>(w, "HastaAnillamiento")->PonerFecha(QDate(2025, 12, 31));
    Pulsar(w, "B_SeleccionarAnillamiento");
    // OptionA2 is the province level, here with MADRID.
    Pulsar(w, "OptionA2");
    Elegir(w, "dbcboProvincia", "MADRID");
    Pulsar(w, "B_SeleccionarLocalizacion");
    // The group item, together with centre ESI.
    Elegir(w, "cboAnillador", "900001 .-. GRUPO");
    Elegir(w, "cboCentro", "ESI");
    Pulsar(w, "B_SeleccionarCentro");
    Elegir(w, "cboMuda", "4");
    Pulsar(w, "B_SeleccionarCodigosR");
    // The comma operator runs BuscaFiltro for its side effect and then reads FiltroConsulta. Six
    // criteria give six carriage returns, one before each.
    const QString antes = (e.ventana->BuscaFiltro(), FiltroConsulta);
    QCOMPARE(antes.count(u'\r'), 6);

    // Answering No to the confirmation keeps every criterion.
    e.grabadora.Responder({plataforma::No});
    Pulsar(w, "BorrarTodo");
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    const auto& pregunta = e.grabadora.Mensajes().at(0);
    QCOMPARE(pregunta.texto, QStringLiteral("Va a eliminar toda la selección.\r¿Desea continuar?"));
    QCOMPARE(pregunta.titulo, QStringLiteral("Borrar Selección"));
    QCOMPARE(pregunta.icono, Icono::Exclamacion);
    QCOMPARE((e.ventana->BuscaFiltro(), FiltroConsulta), antes);

    // Yes clears the species, level, codes and ringer name but keeps the dates and the ringer
    // code. Each press asks once, so there are two messages in all.
    e.grabadora.Responder({plataforma::Si});
    Pulsar(w, "BorrarTodo");
    QCOMPARE(e.grabadora.Mensajes().size(), 2);  // una sola pregunta
    e.ventana->BuscaFiltro();
    QCOMPARE(FiltroConsulta, QStringLiteral("\rFecha/s: de 01/01/2025 a 31/12/2025"));  // las fechas siguen
    QCOMPARE(Hijo<QListWidget>(w, "ListaSeleccion")->count(), 0);
    QCOMPARE(Texto(w, "LabelSeleccion"), QStringLiteral("Cualquier Registro"));
    QVERIFY(Hijo<QRadioButton>(w, "OptionA5")->isChecked());
    QCOMPARE(Hijo<QComboBox>(w, "cboMuda")->currentIndex(), -1);
    QCOMPARE(Texto(w, "CodigoAni"), QStringLiteral("900001"));  // el código queda; el nombre no
    QCOMPARE(Texto(w, "LabelAnillador"), QString());
}

QTEST_MAIN(tst_frm11_Consultas)
#include "tst_frm11_Consultas.moc"
