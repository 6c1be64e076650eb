// Ventana de capturas sobre la escena: carga, modos, abrir filas, búsqueda, Ver lista, teclas,
// devolución de la hoja y los listados de anillas que abre la ventana principal.
#include "core/anillas.h"
#include "core/combos.h"
#include "core/conexion.h"
#include "platform/formato.h"
#include "core/estado.h"
#include "app/frm03_Principal.h"
#include "core/ventanas.h"
#include "fixtures/controles.h"
#include "fixtures/escena.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/frm18_SeleccionAnillas.h"
#include "sheets/lista_detalle.h"
#include "platform/teclado.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QtTest>

using plataforma::GrabadoraMensajes;

// Hace de ventana de hojas: recibe la hoja devuelta, la muestra y la busca.
class HojasFalsa : public QWidget {
    Q_OBJECT
public:
    // Puts the id label and the sheet-number box in a layout so they are owned children. The
    // widget is then noted in RegistroVentanas under the sheets window's key, so that registry
    // entry points at this fake for the length of the test.
    HojasFalsa() {
        auto* l = new QVBoxLayout(this);
        l->addWidget(lblIdCabecera);
        l->addWidget(txtNumHoja);
        RegistroVentanas::Anotar(QStringLiteral("frm06_HojasCampo"), this);
    }
    // The sheet id as text. Tests set it before opening captures and overwrite or clear it
    // afterwards, so any value seen later can only have come through VolverDeCapturas.
    QLabel* lblIdCabecera = new QLabel;
    QLineEdit* txtNumHoja = new QLineEdit;
    // Counts how many times a sheet was handed back. Tests expect 1 after closing over a sheet and
    // 0 after leaving a listing.
    int busquedas = 0;
    // The id label's text at the last return. After kHoja3 comes back it equals H3.
    QString buscado;

    // Qt::UniqueConnection keeps a second AbrirHoja on the same window from connecting the signal
    // twice. A double connection would raise busquedas by two for a single return.
    void Escuchar(frm07_DetallesHojasCampo* v) {
        connect(v, &frm07_DetallesHojasCampo::HojaDevuelta, this, &HojasFalsa::VolverDeCapturas, Qt::UniqueConnection);
    }

public slots:
    // Copies the returned number and id into the fake's widgets and shows it. It then counts the
    // return and reads the id back from the label, so buscado holds the id exactly as it is
    // displayed.
    void VolverDeCapturas(const HojaActual& hoja) {
        txtNumHoja->setText(hoja.numHoja);
        lblIdCabecera->setText(QString::number(hoja.idCabecera));
        show();
        ++busquedas;
        buscado = lblIdCabecera->text();
    }
};

namespace {

using Ventana = frm07_DetallesHojasCampo;

constexpr qint64 kHoja1 = EscenaPrueba::kHoja1;  // 123456000001, EJ001, 01/03/2024, capturas 1-3
constexpr qint64 kHoja2 = EscenaPrueba::kHoja2;  // 123456000002, EJ002, captura 1
constexpr qint64 kHoja3 = EscenaPrueba::kHoja3;  // 234567000001 del anillador 2, EJ003, capturas 1-2
constexpr qint64 kHoja4 = EscenaPrueba::kHoja4;  // 900100000001 del grupo, EJ001, captura 1
// Text forms of the four sheet ids. Tests compare them against column 38 of the list, which holds
// each row's sheet id.
const QString H1 = QString::number(kHoja1), H2 = QString::number(kHoja2), H3 = QString::number(kHoja3),
              H4 = QString::number(kHoja4);

// Per-test fixture. It builds the database scene, resets shared state and logs in as ringer 1. Its
// destructor tears everything down, so no window or global value carries over into the next test.
struct Escena {
    EscenaPrueba base;
    Escena() {
        ReiniciarEstado();
        // A scene that fails to build only prints a warning. The test still runs and fails at its
        // own checks.
        if (!base.Lista()) qWarning("escena sin crear");
        base.ComoAnillador1();
    }
    ~Escena() {
        RegistroVentanas::CerrarTodas();
        // Windows closed by the registry may only be scheduled for deletion. Delivering
        // DeferredDelete here destroys them before the state reset, so the next test's Obtener
        // cannot hand back a half-closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
};

// Finds a descendant widget by objectName, searching recursively. When the name is missing it
// prints a warning naming it and returns null, so a renamed control shows up by name in the test
// output.
template <class T = QWidget>
T* Control(QWidget* v, const char* nombre) {
    T* c = v->findChild<T*>(QString::fromUtf8(nombre));
    if (!c) qWarning("falta %s", nombre);
    return c;
}

// The captures list control, a ListaDetalle named lstDetallesCabecerasHoja.
ListaDetalle* Lista(QWidget* v) { return Control<ListaDetalle>(v, "lstDetallesCabecerasHoja"); }

// Lo que hace Ver Capturas de la ventana de hojas: entrega la hoja, muestra y pide la lista.
Ventana* AbrirHoja(HojasFalsa& hojas, qint64 id, const QString& numHoja) {
    // Fills the fake with the sheet first, as the sheets window would show it. The listener is
    // connected before anything can close the window, so a return of the sheet always reaches the
    // fake.
    hojas.lblIdCabecera->setText(QString::number(id));
    hojas.txtNumHoja->setText(numHoja);
    // Obtener either creates the window or returns the registered one. That is why several calls
    // within one test act on a single window.
    Ventana* v = RegistroVentanas::Obtener<Ventana>();
    hojas.Escuchar(v);
    // Runs the full sequence the sheets window uses: hand over the sheet, show, activate, then Ver
    // lista. The window therefore opens on the loaded list, as the tests expect.
    v->RecibirHoja(id, numHoja);
    v->show();
    v->Form_Activate();
    v->cmdVerListaCapturas_Click();
    return v;
}

// Collects one column's text for every row, in display order. Column 38 gives the sheet of each
// row, and column 0 gives the padded capture number.
QStringList ColumnaLista(ListaDetalle* l, int columna) {
    QStringList t;
    for (int f = 0; f < l->Filas(); ++f) t << l->Texto(f, columna);
    return t;
}

// La anilla canónica guardada de una captura.
QString Anilla(qint64 hoja, int registro) {
    // Reads the canonical ring string stored for one capture. It returns "?" when the query fails
    // or no row matches, so a comparison against a missing capture fails instead of matching an
    // empty label.
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, "SELECT Anilla FROM ANIAHO WHERE IdCabecera = ? AND NumRegistro = ?", {hoja, registro}) ||
        !q.next())
        return "?";
    return q.value(0).toString();
}

// La primera captura de la hoja 1 repetida en la hoja 3, del anillador 2.
bool CrearDuplicado() {
    // Copies capture 1 of sheet 1 into sheet 3 as number 3, which follows sheet 3's captures 1 and
    // 2, at 12:00. Only the listed columns are copied. Codes such as age, sex or transport stay
    // unset on the copy, so tests that save it must fill them in first.
    return EjecutarScript(QStringLiteral(
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, "
        "IdEspecie, CodigoEspecie, HoraCaptura) SELECT %1, 3, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
        "InfoAnilla, IdEspecie, CodigoEspecie, '12:00' FROM ANIAHO WHERE IdCabecera = %2 AND NumRegistro = 1")
                             .arg(kHoja3)
                             .arg(kHoja1));
}

// A QPointer becomes null once its object is destroyed. The registry check also confirms that no
// other window of this type is still registered.
bool Vivo(const QPointer<Ventana>& v) { return v && RegistroVentanas::SiExiste<Ventana>(); }

frm03_Principal* Principal() {
    // Gets or creates the main window and shows it. Its menu slots open the listings.
    auto* p = RegistroVentanas::Obtener<frm03_Principal>();
    p->show();
    return p;
}


// --- Alta y grabación ---

constexpr const char* kNumHoja1 = "123456000001";

QString CodigoDe(QWidget* v, const char* combo) {
    // Takes the code in front of the " .-. " separator of the current item. For example "A .-.
    // Anillamiento" gives "A", and an empty selection gives an empty string.
    return ObtenerParteCombo(Control<QComboBox>(v, combo)->currentText(), ".-.", false);
}

void Elegir(QWidget* v, const char* combo, const QString& codigo) {
    // Selects a combo item by its code rather than by index or full text.
    SeleccionarCombo(Control<QComboBox>(v, combo), codigo);
}

// Teclea en la caja como el usuario (con el foco en ella); la regla al dejarla queda pendiente.
void Teclear(QWidget* v, const char* caja, const QString& texto) {
    // The focus is set with TabFocusReason so the box behaves as if the user tabbed into it. Its
    // exit rule only runs when Dejar is called or the focus moves.
    auto* c = Control<QLineEdit>(v, caja);
    c->setFocus(Qt::TabFocusReason);
    c->clear();
    QTest::keyClicks(c, texto);
}

// Deja el control que tiene el foco: corre su regla.
void Dejar(QWidget* v) { plataforma::AplicarReglaSalida(v); }

void Especie(QWidget* v, const QString& codigo) {
    // Species items read "name .-. code", so the match is done on the end of the text. For
    // example, "00020" finds "Colimbo chico .-. 00020".
    auto* c = Control<QComboBox>(v, "dbcboEspecie");
    c->setFocus(Qt::TabFocusReason);
    int fila = -1;
    for (int i = 0; i < c->count() && fila < 0; ++i)
        if (c->itemText(i).endsWith(codigo)) fila = i;
    // When nothing matches, fila stays -1 and the combo is left with no selection. Dejar then runs
    // the exit rule, which copies the species into its hidden labels.
    c->setCurrentIndex(fila);
    Dejar(v);
}

// Captura nueva de la hoja 1 (capturas 1 a 3), con la ventana activa.
Ventana* Nueva(HojasFalsa& hojas, qint64 id = kHoja1, const QString& numHoja = kNumHoja1) {
    // Opens the sheet on its list and makes the window active. It then presses Nuevo, which leaves
    // a blank capture with the next number and the default codes.
    Ventana* v = AbrirHoja(hojas, id, numHoja);
    QApplication::setActiveWindow(v);
    v->cmdNuevo_Click();
    return v;
}

// Un anillamiento listo para grabar (los códigos por omisión ya puestos).
void Anillamiento(QWidget* v, const QString& anilla, const QString& especie = "10990") {
    // Only the ring, species, age and sex are set. Nuevo already supplies the other mandatory
    // codes: centre, transport, handling, status, ring info and so on.
    Teclear(v, "txtNumAnilla", anilla);
    Dejar(v);
    Especie(v, especie);
    Elegir(v, "cboEdad", "3");
    Elegir(v, "cboSexo", "M");
}

// Una recuperación lista para grabar: el tipo corre sus reglas (condición 8, circunstancia 20).
void Recuperacion(QWidget* v, const QString& anilla, const QString& especie = "10990",
                  const QString& hora = "09:10") {
    // The type is chosen first because the recovery rule clears the ring, species, age and sex, as
    // reglasDeListas checks. Those fields are filled in only after it has run.
    Elegir(v, "cboTipoRegistro", "R");
    Teclear(v, "txtNumAnilla", anilla);
    Dejar(v);
    Especie(v, especie);
    Elegir(v, "cboEdad", "4");
    Elegir(v, "cboSexo", "U");
    // The time matters for recoveries: duplicate checks compare sheet, date, time and centre.
    Control<QTimeEdit>(v, "dtpHoraInicio")->setTime(QTime::fromString(hora, "HH:mm"));
}

// A real mouse click, not a direct slot call. Focus leaves the current box first, so its exit rule
// runs before the save, as it would for a user.
void Grabar(QWidget* v) { QTest::mouseClick(Control<QPushButton>(v, "cmdGrabar"), Qt::LeftButton); }

// Columnas de una captura guardada; vacío si no está.
QVariantMap Guardada(qint64 hoja, int registro) {
    // Builds a column-name to value map for one capture. An empty map means the capture is not
    // stored. Comparing two maps shows whether a failed save left the row untouched.
    QSqlQuery q(Conexion());
    QVariantMap fila;
    if (!EjecutarSentencia(q, "SELECT * FROM ANIAHO WHERE IdCabecera = ? AND NumRegistro = ?", {hoja, registro}) ||
        !q.next())
        return fila;
    for (int i = 0; i < q.record().count(); ++i) fila.insert(q.record().fieldName(i), q.value(i));
    return fila;
}

qint64 Capturas(qint64 hoja) {
    // The number of stored captures in one sheet. Tests use it to tell saved from refused and to
    // check deletions.
    return EscenaPrueba::Contar("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?", {hoja});
}

// La fila de la lista con ese número (columna 0 sin blancos); -1 si no está.
int FilaDe(ListaDetalle* l, int registro, qint64 hoja = kHoja1) {
    // Column 0 is padded with blanks, for example "      1", hence the trim. The sheet id in
    // column 38 is also matched, because numbers repeat across sheets in listings.
    for (int f = 0; f < l->Filas(); ++f)
        if (l->Texto(f, 0).trimmed() == QString::number(registro) && l->Texto(f, 38) == QString::number(hoja))
            return f;
    return -1;
}

// Abre con Modificar la captura de la fila de ese número.
void Modificar(Ventana* v, int registro, qint64 hoja = kHoja1) {
    // Ver lista first, so the list is shown and current before a row is selected. If the number
    // isn't listed, FilaDe returns -1 and that is what gets selected.
    v->cmdVerListaCapturas_Click();
    Lista(v)->SeleccionarFila(FilaDe(Lista(v), registro, hoja));
    v->cmdModificar_Click();
}

// Anillas L 123400-123499 recibidas en el almacén (las recuperaciones de la escena son de L123456 fuera de él).
bool RecibirSerie(const QString& primera, int desde, int hasta, const QString& tipo = "A") {
    PartesAnilla p;
    // Formats and splits the first ring into model and inscription. For example, "D12550" with
    // 12550..12559 stores a movement of 10 rings.
    if (!PartirAnilla(FormatearAnilla(primera), p)) return false;
    QSqlQuery q(Conexion());
    // The next NumMov is max plus one, so the new movement never reuses an existing number. The
    // default type "A" adds rings to the store, and the tests pass "D" for a return.
    return EjecutarSentencia(q,
                             "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, "
                             "TipoMovimiento) VALUES ((SELECT max(NumMov) + 1 FROM ALMACEN), ?, ?, ?, ?, ?, "
                             "'2024-02-01', ?)",
                             {p.modelo, p.inscripcion, QString::number(desde), QString::number(hasta),
                              hasta - desde + 1, tipo});
}

}  // namespace

// Each private slot is a QtTest case, and each *_data slot supplies its rows. Every case builds
// its own Escena and HojasFalsa, so rows run against a fresh scene.
class TstFrm07 : public QObject {
    Q_OBJECT

private slots:
    // One row per combo, giving the text its first item must show once a sheet is open.
    void primerElementoDeCadaLista_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("primero");
        QTest::newRow("centro") << "cboCentro" << "ABT .-. Albania - Tirana";
        QTest::newRow("circunstancia") << "cboCircunstancia" << "00 .-. Encontrada (sin mención del ave)";
        QTest::newRow("condición") << "cboCondicion" << "0 .-. Condición completamente desconocida";
        QTest::newRow("edad") << "cboEdad" << "0 .-. Edad desconocida o no anotada";
        QTest::newRow("sexo") << "cboSexo" << "U .-. Desconocido o no anotado";
        QTest::newRow("reclamo") << "cboReclamo" << "- .-. No aplicable (sin captura)";
        QTest::newRow("modo") << "cboModo" << "- .-. Pollo (no aplicable)";
        QTest::newRow("muda") << "cboMuda" << "0 .-. No examinada o no anotada";
        QTest::newRow("músculo") << "cboMusculo" << "0 .-. Esternón marcado, músculo hundido";
        QTest::newRow("grasa") << "cboGrasa" << "0 .-. Sin grasa visible";
        QTest::newRow("placa") << "cboPlaca" << "0 .-. Sin placa incubatriz";
        QTest::newRow("estado") << "cboEstado" << "B .-. Bueno: ave sana, suelta sin problemas";
        QTest::newRow("info anilla") << "cboInfoAnilla" << "0 .-. Sin anilla metálica";
        QTest::newRow("precisión") << "cboPrecision" << "0 .-. Fecha exacta al día";
        QTest::newRow("manipulación") << "cboManipulacion" << "H .-. Criada a mano";
        QTest::newRow("transporte") << "cboTransporte" << "0 .-. No desplazada (salvo traslado corto a estación)";
        QTest::newRow("tamaño nidada") << "cboTamañoNidada" << "-- .-. No es un pollo";
        QTest::newRow("tipo de registro") << "cboTipoRegistro" << "A .-. Anillamiento";
    }
    void primerElementoDeCadaLista() {
        QFETCH(QString, combo);
        QFETCH(QString, primero);
        Escena e;
        HojasFalsa hojas;
        // QVERIFY on count stops the test before itemText(0) is read from an empty combo.
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        auto* c = Control<QComboBox>(v, combo.toUtf8().constData());
        QVERIFY(c);
        QVERIFY(c->count() > 0);
        QCOMPARE(c->itemText(0), primero);
    }

    void listaDeEspecies() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        QSqlQuery q(Conexion());
        // In SQLite, Iberica = 1 evaluates to 0 or 1, so the sum counts the species flagged as
        // usual. The test needs fewer of them than the total so the two filters can be told apart.
        QVERIFY(q.exec("SELECT count(*), sum(Iberica = 1) FROM ANIBRD") && q.next());
        const int todas = q.value(0).toInt(), habituales = q.value(1).toInt();
        QVERIFY(habituales < todas);
        auto* especie = Control<QComboBox>(v, "dbcboEspecie");
        QVERIFY(Control<QRadioButton>(v, "optIbericas")->isChecked());
        QCOMPARE(especie->count(), habituales);
        QVERIFY(especie->findText("Colimbo chico .-. 00020") >= 0);
        QVERIFY(Control<QLabel>(v, "lblIdEspecie")->isHidden());
        QVERIFY(Control<QLabel>(v, "lblCodEspecie")->isHidden());

        // Elegir y salir de la lista copia la especie en las dos etiquetas ocultas.
        especie->setEnabled(true);
        especie->setCurrentIndex(especie->findText("Colimbo chico .-. 00020"));
        // Calls the exit handler directly to run the copy into the hidden labels. Per the checks,
        // the Colimbo chico item gives id 1 and code 00020.
        v->dbcboEspecie_LostFocus();
        QCOMPARE(Control<QLabel>(v, "lblIdEspecie")->text(), QStringLiteral("1"));
        QCOMPARE(Control<QLabel>(v, "lblCodEspecie")->text(), QStringLiteral("00020"));
        // Cambiar de filtro vacía el texto y, con él, las etiquetas: una especie que no se ve no se graba.
        QTest::mouseClick(Control<QRadioButton>(v, "optTodas"), Qt::LeftButton);
        v->optTodas_Click();
        // With optTodas the combo lists every row of ANIBRD. Its text is emptied, so the hidden id
        // and code labels empty with it.
        QCOMPARE(especie->count(), todas);
        QCOMPARE(especie->currentText(), QString());
        QCOMPARE(Control<QLabel>(v, "lblIdEspecie")->text(), QString());
        QCOMPARE(Control<QLabel>(v, "lblCodEspecie")->text(), QString());
    }

    // Longitudes de las cajas, el número de registro solo con dígitos e Intro en la hora.
    void cajasDeTexto() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        // Each pair is a box name and its maximum length as reported by
        // plataforma::LongitudMaxima. A mismatch fails with the box's name.
        const QList<std::pair<const char*, int>> longitudes{
            {"txtNumRegistro", 7}, {"txtNumAnilla", 8}, {"AnillaSustituida", 8}, {"txtAla", 5},
            {"txtPeso", 7},        {"txtIniciales", 25}, {"txtParentesco", 3},   {"TxtObservaciones", 250},
            {"txtDato6", 5}};
        for (const auto& [nombre, longitud] : longitudes)
            QVERIFY2(plataforma::LongitudMaxima(Control<QLineEdit>(v, nombre)) == longitud, nombre);
        auto* numero = Control<QLineEdit>(v, "txtNumRegistro");
        numero->clear();
        // Letters and the dash are refused as they are typed, so "1a2-3" leaves only "123".
        QTest::keyClicks(numero, "1a2-3");
        QCOMPARE(numero->text(), QStringLiteral("123"));

        // The list is hidden because it covers the form controls. The time box and the precision
        // combo are enabled by hand so Enter has a visible, enabled next stop.
        Lista(v)->hide();
        auto* hora = Control(v, "dtpHoraInicio");
        hora->setEnabled(true);
        Control(v, "cboPrecision")->setEnabled(true);
        hora->setFocus();
        QTest::keyClick(hora, Qt::Key_Return);
        QCOMPARE(v->focusWidget(), Control(v, "cboPrecision"));
    }

    // Una hoja recién creada (entregada para una captura nueva) abre con el juego obligatorio en amarillo.
    void colorObligatorio_data() {
        QTest::addColumn<bool>("hojaNueva");
        QTest::newRow("hoja recién grabada") << true;
        QTest::newRow("hoja existente") << false;
    }
    void colorObligatorio() {
        QFETCH(bool, hojaNueva);
        Escena e;
        // Uses EntregarHoja with the new-sheet flag directly, skipping AbrirHoja, because
        // AbrirHoja has no way to pass that flag.
        Ventana* v = RegistroVentanas::Obtener<Ventana>();
        const std::optional<HojaActual> hoja = LeerHojaActual(kHoja1);
        QVERIFY(hoja);
        v->EntregarHoja(*hoja, hojaNueva);
        for (const char* nombre : {"txtNumRegistro", "cboTipoRegistro", "cboCentro", "txtNumAnilla", "dbcboEspecie",
                                   "cboEdad", "cboSexo", "cboModo", "cboManipulacion", "cboTransporte"}) {
            QWidget* c = Control(v, nombre);
            // Reads the palette's Base role. Each control must be yellow exactly when the sheet is
            // new.
            const bool amarillo = c->palette().color(QPalette::Base) == QColor(255, 255, 192);
            QVERIFY2(amarillo == hojaNueva, nombre);
        }
        // In both rows, condition is disabled and the Otros datos panel and the Mantener dato box
        // are hidden.
        QVERIFY(!Control(v, "cboCondicion")->isEnabled());
        QVERIFY(Control(v, "PicOtrosDatos")->isHidden());
        QVERIFY(Control(v, "ckMantenerDato")->isHidden());
    }

    // Una captura nueva pinta de amarillo cada control obligatorio, tal como se ve en la pantalla
    // (las listas también, aunque no sean editables), como la hoja.
    void capturaNuevaPintaLosObligatorios_data() {
        // One row per mandatory control, named as in colorObligatorio.
        QTest::addColumn<QString>("control");
        for (const char* nombre : {"txtNumRegistro", "cboTipoRegistro", "cboCentro", "txtNumAnilla", "dbcboEspecie",
                                   "cboEdad", "cboSexo", "cboModo", "cboManipulacion", "cboTransporte"})
            QTest::newRow(nombre) << nombre;
    }
    void capturaNuevaPintaLosObligatorios() {
        QFETCH(QString, control);
        Escena e;
        Ventana* v = RegistroVentanas::Obtener<Ventana>();
        const std::optional<HojaActual> hoja = LeerHojaActual(kHoja1);
        QVERIFY(hoja);
        v->EntregarHoja(*hoja, true);
        v->show();
        // The window must be exposed before painting can be checked. Then Nuevo starts a capture,
        // and SeVeDeColor fills cuenta with the detail shown when the control is not drawn yellow.
        QVERIFY(QTest::qWaitForWindowExposed(v));
        v->cmdNuevo_Click();
        QWidget* c = Control(v, control.toUtf8().constData());
        QString cuenta;
        QVERIFY2(SeVeDeColor(c, QColor(255, 255, 192), &cuenta), qPrintable(cuenta));
    }

    // La cabecera sigue a la hoja: se lee de la fila guardada en cada entrega, aunque la
    // ventana se cargara para otra.
    void cabeceraEnCadaEntrega() {
        // Checks the header labels for sheet 1: locality with its code after ".-.", date, ringer
        // code and group name.
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        QCOMPARE(Control<QLabel>(v, "lbltxtLocalidad")->text(), QStringLiteral("Soto del río Henares   Alcalá de Henares.-.EJ001"));
        QCOMPARE(Control<QLabel>(v, "lblTxtFecha")->text(), QStringLiteral("01/03/2024"));
        QCOMPARE(Control<QLabel>(v, "lblCodigoAnillador")->text(), QStringLiteral("123456"));
        QCOMPARE(Control<QLabel>(v, "lblNombreGrupo")->text(), EscenaPrueba::kNombreGrupo);
        v->hide();
        // Segunda entrega, de otra hoja.
        v->RecibirHoja(kHoja3, "234567000001");
        v->show();
        v->Form_Activate();
        QCOMPARE(Control<QLabel>(v, "lbltxtLocalidad")->text(), QStringLiteral("Marisma de El Rocío   Almonte.-.EJ003"));
        QCOMPARE(Control<QLabel>(v, "lblTxtFecha")->text(), QStringLiteral("02/04/2024"));
        QCOMPARE(ColumnaLista(Lista(v), 38), (QStringList{H3, H3}));
    }

    void listaDeUnaHoja() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        ListaDetalle* l = Lista(v);
        // The title carries the sheet number. The list has 39 columns, and numbers are
        // right-aligned in seven characters.
        QCOMPARE(v->windowTitle(), QStringLiteral("Detalle Hoja de Campo nº 123456000001"));
        QVERIFY(!l->isHidden());
        QCOMPARE(l->Columnas(), 39);
        QCOMPARE(ColumnaLista(l, 0), (QStringList{"      1", "      2", "      3"}));
        QCOMPARE(l->Texto(0, 3), QStringLiteral("01/03/2024"));
        // Measures are shown with a decimal comma, for example "71,5".
        QCOMPARE(l->Texto(0, 14), QStringLiteral("71,5"));
        QCOMPARE(l->Texto(0, 38), H1);
        QCOMPARE(l->Titulo(5), QStringLiteral("Nº Anilla"));
        // In list view Ver lista is hidden and Ver captura is shown. Nothing is being edited, so
        // Grabar is off while Modificar and Nuevo are on.
        QVERIFY(Control(v, "cmdVerListaCapturas")->isHidden());
        QVERIFY(!Control(v, "cmdVerCaptura")->isHidden());
        QVERIFY(Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdGrabar")->isEnabled());
        QVERIFY(Control(v, "cmdNuevo")->isEnabled());
    }

    void hojaSinCapturas() {
        Escena e;
        HojasFalsa hojas;
        // Empties sheet 2 so it opens with no rows. Eliminar and Modificar must then be disabled.
        QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM ANIAHO WHERE IdCabecera = %1").arg(kHoja2)));
        Ventana* v = AbrirHoja(hojas, kHoja2, "123456000002");
        QCOMPARE(Lista(v)->Filas(), 0);
        QVERIFY(!Control(v, "cmdEliminar")->isEnabled());
        QVERIFY(!Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdVerCaptura")->isHidden());
        // F12 y Ver captura no hacen nada con la lista vacía.
        QTest::keyClick(Lista(v), Qt::Key_F12);
        v->cmdVerCaptura_Click();
        // The list is still shown after F12 and Ver captura, which proves neither opened anything.
        QVERIFY(!Lista(v)->isHidden());
    }

    // F5 (Ver lista) deja el foco en la lista, esté o no en ella la captura de la pantalla: las
    // flechas mueven la fila, no cambian los controles que la lista tapa.
    void verListaDaElFocoALaLista_data() {
        // Which row the list selects after one Down key.
        QTest::addColumn<bool>("nueva");
        QTest::addColumn<int>("filaTrasFlecha");
        // La lista sigue con la fila actual de su carga, la primera.
        QTest::newRow("captura nueva sin grabar") << true << 1;
        QTest::newRow("captura de la lista") << false << 2;
    }
    void verListaDaElFocoALaLista() {
        QFETCH(bool, nueva);
        QFETCH(int, filaTrasFlecha);
        Escena e;
        HojasFalsa hojas;
        // Starts from a new capture. In the second row, list row 1 is opened as a viewed capture
        // before F5.
        Ventana* v = Nueva(hojas);
        if (!nueva) {
            Lista(v)->SeleccionarFila(1);
            v->cmdVerCaptura_Click();
        }
        // The centre code is noted before F5. If Down had changed the hidden form instead of the
        // list row, the later comparison would fail.
        const QString centro = CodigoDe(v, "cboCentro");
        // F5 is sent to whichever widget has focus, as a user's key press would be.
        QTest::keyClick(v->focusWidget(), Qt::Key_F5);
        QVERIFY(!Lista(v)->isHidden());
        QCOMPARE(v->focusWidget(), static_cast<QWidget*>(Lista(v)));
        QTest::keyClick(v->focusWidget(), Qt::Key_Down);
        QCOMPARE(CodigoDe(v, "cboCentro"), centro);
        QCOMPARE(Lista(v)->FilaSeleccionada(), filaTrasFlecha);
    }

    // Ver captura en una hoja: la captura de la fila, de solo lectura; F5 vuelve a la lista con
    // su fila seleccionada.
    void verCapturaYVerLista() {
        Escena e;
        HojasFalsa hojas;
        GrabadoraMensajes& grabadora = e.base.grabadora;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        ListaDetalle* l = Lista(v);
        // Row 2 is the third capture. F5 on the list opens it read-only and hides the list.
        l->SeleccionarFila(2);
        QTest::keyClick(l, Qt::Key_F5);
        QVERIFY(l->isHidden());
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("3"));
        QCOMPARE(Control<QComboBox>(v, "cboTipoRegistro")->currentText(), QStringLiteral("R .-. Recuperación"));
        // The label shows the canonical ring stored for capture 3.
        QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), Anilla(kHoja1, 3));
        QCOMPARE(Control<QComboBox>(v, "dbcboEspecie")->currentText(), QStringLiteral("Mirlo común .-. 11870"));
        QCOMPARE(Control<QComboBox>(v, "cboEdad")->currentText().left(1), QStringLiteral("4"));
        QVERIFY(!Control(v, "cboCentro")->isEnabled());
        QVERIFY(!Control(v, "txtNumAnilla")->isEnabled());
        QVERIFY(Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdGrabar")->isEnabled());
        QVERIFY(!Control(v, "cmdVerListaCapturas")->isHidden());
        // Viewing raises no message box.
        QVERIFY(grabadora.Mensajes().isEmpty());

        // F5 is sent to the Salir button to show that the key works from any control, not only
        // from the list.
        QTest::keyClick(Control(v, "cmdSalir"), Qt::Key_F5);
        QVERIFY(!l->isHidden());
        QCOMPARE(l->FilaSeleccionada(), 2);
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("3"));
    }

    // Una captura vista (no editada) no deja cambiar nada, tampoco "Mantener dato", que una
    // recuperación nueva dejó a la vista y activo; Modificar lo vuelve a activar.
    void capturaVistaSoloLectura_data() {
        // The ways of opening a list row. Only F12, which is Modificar, is expected to leave the
        // controls editable.
        QTest::addColumn<QString>("orden");
        QTest::addColumn<bool>("editable");
        QTest::newRow("Ver captura") << "F5" << false;
        QTest::newRow("doble clic") << "doble clic" << false;
        QTest::newRow("Intro en la lista") << "Intro" << false;
        QTest::newRow("Modificar") << "F12" << true;
    }
    void capturaVistaSoloLectura() {
        QFETCH(QString, orden);
        QFETCH(bool, editable);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        // Choosing type R shows and enables Mantener dato. The viewed capture must then disable it
        // again.
        Elegir(v, "cboTipoRegistro", "R");
        QVERIFY(Control(v, "ckMantenerDato")->isVisibleTo(v));
        QVERIFY(Control(v, "ckMantenerDato")->isEnabled());
        v->cmdVerListaCapturas_Click();
        ListaDetalle* l = Lista(v);
        l->SeleccionarFila(2);
        // The double click calls the slot directly. The other orders press F5, F12 or Enter on the
        // list.
        if (orden == "doble clic")
            v->lstDetallesCabecerasHoja_DblClick();
        else
            QTest::keyClick(l, orden == "F5" ? Qt::Key_F5 : orden == "F12" ? Qt::Key_F12 : Qt::Key_Return);
        QVERIFY(l->isHidden());
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("3"));
        QCOMPARE(Control(v, "ckMantenerDato")->isEnabled(), editable);
        // Each of these controls must be enabled exactly when the row was opened for editing.
        for (const char* c : {"cboCentro", "txtNumAnilla", "dbcboEspecie", "txtAla", "dtpHoraInicio"})
            QVERIFY2(Control(v, c)->isEnabled() == editable, c);
        QVERIFY(e.base.grabadora.Mensajes().isEmpty());
    }

    void modificarAbreParaEditar() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        // F12 on the list opens row 0 for editing.
        Lista(v)->SeleccionarFila(0);
        QTest::keyClick(Lista(v), Qt::Key_F12);
        QVERIFY(v->Modificando());
        // Abierta() holds the values read when the capture was opened, with the date in ISO form.
        // The checks use capture 1 of sheet 1.
        QCOMPARE(v->Abierta().anilla, Anilla(kHoja1, 1));
        QCOMPARE(v->Abierta().centro, QStringLiteral("ESI"));
        QCOMPARE(v->Abierta().hora, QStringLiteral("07:40"));
        QCOMPARE(v->Abierta().fecha, QStringLiteral("2024-03-01"));
        QVERIFY(Control(v, "cboCentro")->isEnabled());
        // The capture number cannot be changed while modifying. Nuevo and Modificar are off and
        // Grabar is on.
        QVERIFY(!Control(v, "txtNumRegistro")->isEnabled());
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());
        QVERIFY(!Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdNuevo")->isEnabled());
        QCOMPARE(Control<QLineEdit>(v, "txtAla")->text(), QStringLiteral("71,5"));
        // Sex is a mandatory control, so it is painted yellow while editing.
        QCOMPARE(Control(v, "cboSexo")->palette().color(QPalette::Base), QColor(255, 255, 192));
        // Ver lista deja de modificar.
        v->cmdVerListaCapturas_Click();
        QVERIFY(!v->Modificando());
    }

    // El usuario pulsa una captura y lleva el puntero al botón cruzando las filas de debajo: el
    // botón actúa sobre la captura pulsada, no sobre una de las cruzadas.
    void botonTrasCruzarFilas_data() {
        // The same crossing is checked for both buttons that act on the selected row.
        QTest::addColumn<QString>("boton");
        QTest::newRow("Modificar") << "cmdModificar";
        QTest::newRow("Eliminar") << "cmdEliminar";
    }
    void botonTrasCruzarFilas() {
        QFETCH(QString, boton);
        // Más que la del estilo: en una máquina cargada, cruzar dos filas puede tardar más que ella.
        ListaDetalle::EsperaReposoFija() = 1500;
        const auto restaurar = qScopeGuard([] { ListaDetalle::EsperaReposoFija() = 0; });
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, kNumHoja1);
        // Pointer events need a mapped window, so the test waits for it to be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(v));
        ListaDetalle* l = Lista(v);
        auto* b = Control<QPushButton>(v, boton.toUtf8().constData());
        // Gives the centre of the column 0 cell for a capture number, in the list viewport's
        // coordinates.
        auto centro = [l](int registro) { return l->visualRect(l->Modelo()->index(FilaDe(l, registro), 0)).center(); };
        // The pointer starts on the Salir button, so it enters the list from outside, as a hand
        // would.
        QTest::mouseMove(Control(v, "cmdSalir"));
        QTest::mouseMove(l->viewport(), centro(1));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centro(1));
        QCOMPARE(l->FilaSeleccionada(), FilaDe(l, 1));
        // The pointer passes over captures 2 and 3 on its way to the button without clicking.
        for (int registro : {2, 3}) QTest::mouseMove(l->viewport(), centro(registro));
        QTest::mouseMove(b);
        // Lo que tarda la mano en pulsar: la espera de la última fila cruzada ya habría vencido.
        QTest::qWait(l->EsperaReposo() * 3 / 2);
        QCOMPARE(l->FilaSeleccionada(), FilaDe(l, 1));
        const QString anilla = Anilla(kHoja1, 1);
        // Queues a Yes answer for Eliminar's confirmation box. Modificar shows no box, so the
        // answer is never used there.
        e.base.grabadora.Responder({plataforma::Si});
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        if (boton == "cmdModificar") {
            QVERIFY(v->Modificando());
            QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("1"));
            QCOMPARE(v->Abierta().anilla, anilla);
            QVERIFY(e.base.grabadora.Mensajes().isEmpty());
        } else {
            QCOMPARE(e.base.grabadora.Mensajes().size(), 1);
            // The box text opens with the capture number after two spaces, followed by a carriage
            // return.
            QVERIFY(e.base.grabadora.Textos().first().startsWith(QStringLiteral("Número de captura:  1\r")));
            // No row anywhere keeps the deleted ring, and the sheet is left with two captures.
            QCOMPARE(EscenaPrueba::Contar("SELECT count(*) FROM ANIAHO WHERE Anilla = ?", {anilla}), 0);
            QCOMPARE(Capturas(kHoja1), 2);
        }
    }

    void buscar_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("encontrada");
        // Leading blanks are accepted because numbers are compared without padding.
        QTest::newRow("existe") << "2" << true;
        QTest::newRow("con blancos delante") << "      2" << true;
        QTest::newRow("no existe") << "9" << false;
    }
    void buscar() {
        QFETCH(QString, numero);
        QFETCH(bool, encontrada);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        // The list is hidden so F8 reaches the number box on the form.
        Lista(v)->hide();
        Control<QLineEdit>(v, "txtNumRegistro")->setText(numero);
        QTest::keyClick(Control(v, "txtNumRegistro"), Qt::Key_F8);
        if (encontrada) {
            QVERIFY(e.base.grabadora.Mensajes().isEmpty());
            QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), Anilla(kHoja1, 2));
            // After a find, the Buscar button is disabled.
            QVERIFY(!Control(v, "B_Buscar")->isEnabled());
        } else {
            // A missing number raises one box with this exact text, which begins with a blank, and
            // the title Buscar detalle. The ring label stays empty.
            QCOMPARE(e.base.grabadora.Textos(), QStringList{" No se ha encontrado el Nº de detalle"});
            QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Buscar detalle"));
            QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), QString());
        }
    }

    // Cerrar sobre una hoja la devuelve a la ventana de hojas; salir de un listado no.
    void devolucionDeLaHoja() {
        Escena e;
        HojasFalsa hojas;
        // Hidden, so the later isVisible check proves the return showed it.
        hojas.hide();
        Ventana* v = AbrirHoja(hojas, kHoja3, "234567000001");
        // The fake's own values are overwritten after opening. The number and id asserted later
        // can therefore only come from the signal.
        hojas.lblIdCabecera->setText("otra");
        hojas.txtNumHoja->clear();
        // F7 sent to the Salir button closes the window. Posted deferred deletes are flushed so
        // the registry no longer finds it.
        QTest::keyClick(Control(v, "cmdSalir"), Qt::Key_F7);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!RegistroVentanas::SiExiste<Ventana>());
        QCOMPARE(hojas.busquedas, 1);
        QCOMPARE(hojas.buscado, H3);
        QCOMPARE(hojas.txtNumHoja->text(), QStringLiteral("234567000001"));
        QVERIFY(hojas.isVisible());
    }

    // Abrir un listado con las capturas de una hoja a la vista devuelve antes esa hoja.
    void listadoSobreUnaHojaLaDevuelve() {
        Escena e;
        HojasFalsa hojas;
        frm03_Principal* p = Principal();
        Ventana* v = AbrirHoja(hojas, kHoja2, "123456000002");
        QVERIFY(v);
        // Cleared so that buscado proves sheet 2 was returned by the signal, not left over from
        // AbrirHoja.
        hojas.lblIdCabecera->clear();
        p->mnuListadoAnillasTodas_Click();
        QCOMPARE(hojas.busquedas, 1);
        QCOMPARE(hojas.buscado, H2);
        // After the return, the registry holds a window in the all-rings listing mode.
        Ventana* listado = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(listado);
        QCOMPARE(listado->Modo(), ModoCapturas::TodasAnillas);
    }

    void salirDeUnListadoNoDevuelveHoja() {
        Escena e;
        HojasFalsa hojas;
        // A coordinator sees the rows of every sheet, including sheet 3 of ringer 2.
        e.base.ComoCoordinador();
        frm03_Principal* p = Principal();
        p->mnuListadoAnillasTodas_Click();
        QPointer<Ventana> v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        // Abrir una fila toma su hoja; Salir vuelve a la lista y un segundo Salir cierra.
        ListaDetalle* l = Lista(v);
        // BuscarFila finds the first row whose column 38 holds H3.
        l->SeleccionarFila(l->BuscarFila(H3, 38));
        v->lstDetallesCabecerasHoja_DblClick();
        QCOMPARE(v->windowTitle(), QStringLiteral("Detalle Hoja de Campo nº 234567000001"));
        v->cmdSalir_Click();
        QCOMPARE(v->windowTitle(), QStringLiteral("Listado de anillas"));
        QVERIFY(!l->isHidden());
        QVERIFY(!Control(v, "cmdVerCaptura")->isHidden());
        // The second Salir closes the listing. Flushing deferred deletes lets Vivo observe that it
        // is gone, and no sheet was returned.
        v->cmdSalir_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Vivo(v));
        QCOMPARE(hojas.busquedas, 0);
    }

    // Los listados de la ventana principal: filas, título y botones de cada uno.
    void listados_data() {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<bool>("coordinador");
        QTest::addColumn<bool>("duplicado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("hojas");
        // Ringer 1 sees only his own sheets: the three captures of sheet 1 and the single one of
        // sheet 2.
        QTest::newRow("todas, anillador") << "todas" << false << false << "Listado de anillas"
                                          << QStringList{H1, H1, H1, H2};
        // The coordinator sees all seven captures of the scene.
        QTest::newRow("todas, coordinador") << "todas" << true << false << "Listado de anillas"
                                            << QStringList{H1, H1, H1, H2, H3, H3, H4};
        QTest::newRow("duplicados, ninguno") << "duplicados" << false << false << "Listado de anillas duplicadas"
                                             << QStringList();
        // Un anillador ve también el duplicado que está en la hoja de otro.
        QTest::newRow("duplicados, uno") << "duplicados" << false << true << "Listado de anillas duplicadas"
                                         << QStringList{H1, H3};
    }
    // The listing is opened by triggering the named menu action, as the user would.
    void listados() {
        QFETCH(QString, orden);
        QFETCH(bool, coordinador);
        QFETCH(bool, duplicado);
        QFETCH(QString, titulo);
        QFETCH(QStringList, hojas);
        Escena e;
        if (coordinador) e.base.ComoCoordinador();
        if (duplicado) QVERIFY(CrearDuplicado());
        frm03_Principal* p = Principal();
        QAction* accion = p->findChild<QAction*>(orden == "todas" ? "mnuListadoAnillasTodas" : "mnuAnillasDuplicadas");
        QVERIFY(accion && accion->isEnabled());
        accion->trigger();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), titulo);
        QVERIFY(EsListado(v->Modo()));
        ListaDetalle* l = Lista(v);
        QVERIFY(!l->isHidden());
        // Both lists are sorted because the row order is not what is being tested.
        QStringList vistas = ColumnaLista(l, 38);
        vistas.sort();
        hojas.sort();
        QCOMPARE(vistas, hojas);
        QVERIFY(Control(v, "PicOtrosDatos")->isHidden());
        // The main window's Messages panel must stay empty, meaning no error was reported there.
        QCOMPARE(p->TextoPanel("Messages"), QString());
        // Todas: Ver lista corre antes de que lleguen las filas, y Eliminar y Modificar esperan a
        // un click en la lista. Duplicados: sin filas no hay nada que ver ni eliminar.
        const bool todas = orden == "todas";
        const bool vacia = hojas.isEmpty();
        // Ver captura needs at least one row. Eliminar is on only in the duplicates listing with
        // rows, Nuevo only in the all-rings listing, and Modificar is off until a row is clicked.
        QCOMPARE(Control(v, "cmdVerCaptura")->isEnabled(), !vacia);
        QCOMPARE(Control(v, "cmdEliminar")->isEnabled(), !todas && !vacia);
        QVERIFY(!Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdGrabar")->isEnabled());
        QCOMPARE(Control(v, "cmdNuevo")->isEnabled(), todas);
        if (vacia) return;
        // A click on a row enables Eliminar and Modificar in both listings.
        Lista(v)->SeleccionarFila(0);
        v->lstDetallesCabecerasHoja_Click();
        QVERIFY(Control(v, "cmdEliminar")->isEnabled());
        QVERIFY(Control(v, "cmdModificar")->isEnabled());
    }

    // En un listado, abrir una fila tras otra muestra cada vez la captura de su propia hoja, con
    // la localidad y la fecha de esa hoja; un anillador abre también duplicados de otros.
    void abrirFilasDeUnListado() {
        Escena e;
        // Creates the duplicate so the duplicates listing has rows from sheets 3 and 1.
        QVERIFY(CrearDuplicado());
        frm03_Principal* p = Principal();
        p->mnuAnillasDuplicadas_Click();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        ListaDetalle* l = Lista(v);
        // Sheet 3 is opened first and sheet 1 second, so the second open must replace the first
        // one's locality. Both rows show the ring of capture 1 of sheet 1 because the duplicate is
        // its copy.
        for (const auto& [hoja, localidad, anilla] :
             {std::tuple{H3, "Marisma de El Rocío   Almonte.-.EJ003", Anilla(kHoja1, 1)},
              std::tuple{H1, "Soto del río Henares   Alcalá de Henares.-.EJ001", Anilla(kHoja1, 1)}}) {
            // Opening a row hides the list, so it is shown again before the next row is selected.
            l->show();
            l->SeleccionarFila(l->BuscarFila(hoja, 38));
            QTest::keyClick(l, Qt::Key_Return);
            QVERIFY(l->isHidden());
            QCOMPARE(Control<QLabel>(v, "lblIdCabecera")->text(), hoja);
            QCOMPARE(Control<QLabel>(v, "lbltxtLocalidad")->text(), QString::fromUtf8(localidad));
            QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), anilla);
        }
        QVERIFY(e.base.grabadora.Mensajes().isEmpty());
    }

    // La selección de anillas: el criterio sirve una carga y una selección vacía lista todas.
    void seleccionDeAnillas_data() {
        // Each row checks a box in the selection window and picks an item. The hojas column gives
        // the sheets of the rows expected in the listing.
        QTest::addColumn<QString>("casilla");
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QStringList>("hojas");
        QTest::newRow("localidad EJ001") << "optLocalidad" << "Alcalá de Henares,   Soto del río Henares .-. EJ001"
                                         << QStringList{H1, H1, H1, H4};
        // Un grupo elige las hojas guardadas con el código del grupo.
        QTest::newRow("grupo") << "optAnillador" << "900100 .-. GRUPO ALCARAVÁN (G)" << QStringList{H4};
        QTest::newRow("anillador 2") << "optAnillador" << "234567 .-. LUIS GÓMEZ ROCA (A)" << QStringList{H3, H3};
        // Una casilla marcada sin elemento elegido no cuenta: todas.
        QTest::newRow("año sin elegir") << "optAño" << "" << QStringList{H1, H1, H1, H2, H3, H3, H4};
        QTest::newRow("nada marcado") << "" << "" << QStringList{H1, H1, H1, H2, H3, H3, H4};
    }
    void seleccionDeAnillas() {
        QFETCH(QString, casilla);
        QFETCH(QString, elemento);
        QFETCH(QStringList, hojas);
        Escena e;
        // As coordinator, the unfiltered result is all seven captures.
        e.base.ComoCoordinador();
        frm03_Principal* p = Principal();
        // The zero-delay timer runs once the menu call has started processing events. That is the
        // only way to drive the selection window from inside the call. If the window isn't
        // registered the lambda does nothing, and the checks after the call fail.
        QTimer::singleShot(0, [casilla, elemento] {
            auto* d = RegistroVentanas::SiExiste<frm18_SeleccionAnillas>();
            if (!d) return;
            QCOMPARE(d->windowTitle(), QStringLiteral("Selección de anillas"));
            // The year combo starts with the scene's year, and the ringer combo lists four
            // entries.
            QCOMPARE(d->findChild<QComboBox*>("cboAño")->itemText(0), QStringLiteral("2024"));
            auto* anillador = d->findChild<QComboBox*>("cboAnillador");
            QCOMPARE(anillador->count(), 4);
            QCOMPARE(anillador->itemText(0), QStringLiteral("123456 .-. ANA PÉREZ GIL (A)"));
            if (!casilla.isEmpty()) {
                d->findChild<QCheckBox*>(casilla)->setChecked(true);
                // Every combo of the dialog that holds the item gets it selected, so the test
                // doesn't need to know which combo goes with the box. An empty item leaves
                // everything unchosen.
                for (QComboBox* c : d->findChildren<QComboBox*>())
                    if (c->findText(elemento) >= 0 && !elemento.isEmpty()) c->setCurrentIndex(c->findText(elemento));
            }
            QTest::mouseClick(d->findChild<QPushButton*>("cmdMostrar"), Qt::LeftButton);
        });
        // The checks that follow rely on this call returning only after the selection window has
        // closed and the listing has loaded.
        p->mnuListadoAnillasSeleccion_Click();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("Listado de anillas"));
        QStringList vistas = ColumnaLista(Lista(v), 38);
        vistas.sort();
        hojas.sort();
        QCOMPARE(vistas, hojas);
        // The global criterion is emptied by the load that used it. It cannot apply to a later
        // one.
        QVERIFY(CriterioSeleccionAnillas.isEmpty());
        // Otra activación (volver a la ventana) lista todas.
        v->Form_Activate();
        // Seven rows: the reload ignores the criterion.
        QCOMPARE(Lista(v)->Filas(), 7);
    }

    // Un criterio que falla se consume igual y no se adueña de la hoja que se abre después.
    void criterioFallidoNoTomaLaHoja() {
        Escena e;
        HojasFalsa hojas;
        frm03_Principal* p = Principal();
        // La ventana de selección deja un criterio que la base no acepta.
        QTimer::singleShot(0, [] {
            // A criterion naming a column that does not exist, so the query built from it fails.
            // The dialog is then left with Salir.
            CriterioSeleccionAnillas = "(columna_que_no_existe=?)";
            ValoresSeleccionAnillas = {1};
            if (auto* d = RegistroVentanas::SiExiste<frm18_SeleccionAnillas>()) d->cmdSalir_Click();
        });
        p->mnuListadoAnillasSeleccion_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With the failed load, no captures window is left registered, and the criterion is still
        // consumed.
        QVERIFY(!RegistroVentanas::SiExiste<Ventana>());
        QVERIFY(CriterioSeleccionAnillas.isEmpty());
        Ventana* v = AbrirHoja(hojas, kHoja3, "234567000001");
        // The next window opened on sheet 3 is in sheet mode and shows only its two captures.
        QCOMPARE(v->Modo(), ModoCapturas::Hoja);
        QCOMPARE(ColumnaLista(Lista(v), 38), (QStringList{H3, H3}));
        // Aunque sobrara un criterio, una hoja entregada muestra sus capturas.
        CriterioSeleccionAnillas = "(1=?)";
        ValoresSeleccionAnillas = {1};
        v->Form_Activate();
        QCOMPARE(ColumnaLista(Lista(v), 38), (QStringList{H3, H3}));
    }

    // Salir mientras se carga una selección: el criterio era de esa carga, y el listado de todas
    // las anillas que se abre después no lo aplica.
    void salirDuranteLaSeleccionConsumeElCriterio() {
        Escena e;
        frm03_Principal* p = Principal();
        QTimer::singleShot(0, [] {
            // A criterion that would restrict the listing to sheet 2.
            CriterioSeleccionAnillas = "(ANICHO.IdCabecera=?)";
            ValoresSeleccionAnillas = {kHoja2};
            if (auto* d = RegistroVentanas::SiExiste<frm18_SeleccionAnillas>()) d->cmdSalir_Click();
        });
        // Salir en cuanto la ventana del listado cede el paso por primera vez.
        QTimer salir;
        // Polls on every pass of the event loop until the listing window exists and is visible. It
        // then stops itself and presses Salir while the selection load is still under way.
        salir.setInterval(0);
        QObject::connect(&salir, &QTimer::timeout, [&salir] {
            auto* v = RegistroVentanas::SiExiste<Ventana>();
            if (!v || !v->isVisible()) return;
            salir.stop();
            v->cmdSalir_Click();
        });
        salir.start();
        p->mnuListadoAnillasSeleccion_Click();
        // Stops the timer in case it never found the window.
        salir.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!RegistroVentanas::SiExiste<Ventana>());
        // The all-rings listing opened afterwards must show ringer 1's four captures, not only
        // sheet 2.
        p->mnuListadoAnillasTodas_Click();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QStringList vistas = ColumnaLista(Lista(v), 38);
        vistas.sort();
        QCOMPARE(vistas, (QStringList{H1, H1, H1, H2}));
    }

    // Modificar una captura de una especie que la lista de habituales no tiene: la especie solo
    // cambia si el usuario elige otra; un texto que no es de la lista no tiene especie.
    void especieNoHabitualAlModificar_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("idEspecie");  // la guardada tras Grabar
        QTest::addColumn<QString>("aviso");  // vacío: se graba
        // Enter through every field must leave the species as it was, 372. Choosing Colimbo chico
        // gives 1. Typing text that isn't in the list leaves no species, and the save is refused.
        QTest::newRow("Intro por todos los campos") << "intro" << 372 << "";
        QTest::newRow("elige otra especie") << "elegir" << 1 << "";
        QTest::newRow("teclea un texto que no es de la lista")
            << "teclear" << 372 << "El campo IdEspecie es obligatorio.";
    }
    void especieNoHabitualAlModificar() {
        QFETCH(QString, accion);
        QFETCH(int, idEspecie);
        QFETCH(QString, aviso);
        Escena e;
        // Species 372 is marked as not usual, so the default filtered combo lacks it. The test
        // checks this through findText returning -1 while the combo still shows the stored
        // species.
        QVERIFY(EjecutarScript("UPDATE ANIBRD SET Iberica = 0 WHERE IdEspecie = 372"));
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, kNumHoja1);
        QApplication::setActiveWindow(v);
        QVERIFY(QTest::qWaitForWindowActive(v));
        QCOMPARE(Guardada(kHoja1, 1).value("IdEspecie").toInt(), 372);
        Modificar(v, 1);
        auto* especie = Control<QComboBox>(v, "dbcboEspecie");
        QCOMPARE(especie->currentText(), QStringLiteral("Petirrojo europeo .-. 10990"));
        QCOMPARE(especie->findText(especie->currentText()), -1);
        if (accion == "elegir") {
            Especie(v, "00020");
        } else if (accion == "teclear") {
            especie->setFocus(Qt::TabFocusReason);
            // Clears the combo's edit text and types a partial name that matches no item exactly.
            especie->clearEditText();
            QTest::keyClicks(especie, QStringLiteral("Petirrojo"));
            Dejar(v);
        }
        // Intro de control en control, de la primera caja hasta un botón.
        Control(v, "cboCentro")->setFocus(Qt::TabFocusReason);
        bool pasaPorLaEspecie = false;
        // At most 80 presses, so a focus chain that never reaches a push button cannot loop
        // forever. isAncestorOf also counts focus on the combo's line edit child.
        for (int i = 0; i < 80 && !qobject_cast<QPushButton*>(QApplication::focusWidget()); ++i) {
            pasaPorLaEspecie = pasaPorLaEspecie || especie->isAncestorOf(QApplication::focusWidget()) ||
                               especie->hasFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QVERIFY(pasaPorLaEspecie);
        // Drops any box raised during the walk, so only the save's messages are compared.
        e.base.grabadora.Limpiar();
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(Guardada(kHoja1, 1).value("IdEspecie").toInt(), idEspecie);
        // The stored code follows the id: 00020 for id 1, otherwise the original 10990.
        QCOMPARE(Guardada(kHoja1, 1).value("CodigoEspecie").toString(),
                 idEspecie == 1 ? QStringLiteral("00020") : QStringLiteral("10990"));
    }

    // Un código de especie vacío se graba como NULL: un texto vacío rompería la clave externa.
    void especieVaciaComoNull() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja2, "123456000002");
        // Drives the maintenance object directly, without the window's own checks, to see how an
        // empty species code reaches the database.
        clsClassMantenimientos& m = v->Mantenimiento();
        QCOMPARE(m.Elementos(), 39);
        // All 39 fields are emptied. Then only sheet, number 2, type A and field 7 are filled;
        // sheet 2 has one capture, so number 2 is free.
        for (int i = 0; i < 39; ++i) m.ValorCampo(i, QString());
        m.ValorCampo(0, H2);
        m.ValorCampo(1, "2");
        m.ValorCampo(2, "A");
        m.ValorCampo(7, "1");
        QVERIFY(m.InsertarRegistro());
        QSqlQuery q(Conexion());
        // The query yields 1 when CodigoEspecie was stored as NULL rather than as empty text.
        QVERIFY(q.exec(QStringLiteral("SELECT CodigoEspecie IS NULL FROM ANIAHO WHERE IdCabecera = %1 AND NumRegistro = 2").arg(kHoja2)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(e.base.grabadora.Mensajes().isEmpty());
    }

    // Número y códigos por omisión de una captura nueva.
    void capturaNueva_data() {
        QTest::addColumn<qint64>("hoja");
        QTest::addColumn<QString>("numero");
        // The next number follows the sheet's captures: with 1 to 3 it is 4. Sheet 77, inserted by
        // the test with none, starts at 1.
        QTest::newRow("hoja con capturas 1 a 3") << kHoja1 << "4";
        QTest::newRow("hoja con una captura") << kHoja2 << "2";
        QTest::newRow("hoja sin capturas") << qint64(77) << "1";
    }
    void capturaNueva() {
        QFETCH(qint64, hoja);
        QFETCH(QString, numero);
        Escena e;
        // Inserts the empty sheet 77 in every row, even though only the last row opens it.
        QVERIFY(EjecutarScript("INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, Anillador, CodLocalidad, "
                               "FechaCaptura) VALUES (77, 123456000077, 123456, 123456, 'EJ001', '2024-06-01')"));
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas, hoja, "123456000077");
        // The new number is shown but not editable, and the id label carries the sheet id.
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), numero);
        QVERIFY(!Control(v, "txtNumRegistro")->isEnabled());
        QCOMPARE(Control<QLabel>(v, "lblIdCabecera")->text(), QString::number(hoja));
        // Each combo and the code Nuevo selects in it by default.
        const QList<std::pair<const char*, const char*>> omision{
            {"cboTipoRegistro", "A"}, {"cboCentro", "ESI"}, {"cboInfoAnilla", "2"}, {"cboManipulacion", "N"},
            {"cboTransporte", "0"},   {"cboPlaca", "9"},    {"cboGrasa", "9"},      {"cboMusculo", "9"},
            {"cboPrecision", "0"},    {"cboEstado", "B"},   {"cboModo", "U"},       {"cboMuda", "0"},
            {"cboReclamo", "N"}};
        for (const auto& [combo, codigo] : omision) QVERIFY2(CodigoDe(v, combo) == codigo, combo);
        // These combos start with no selection, index -1, and must be chosen by the user or set by
        // a rule.
        for (const char* combo : {"cboEdad", "cboSexo", "cboCondicion", "cboCircunstancia", "cboTamañoNidada"})
            QVERIFY2(Control<QComboBox>(v, combo)->currentIndex() == -1, combo);
        QCOMPARE(Control<QComboBox>(v, "dbcboEspecie")->currentText(), QString());
        // The time starts at midnight. An anillamiento saved without touching it stores 00:00.
        QCOMPARE(Control<QTimeEdit>(v, "dtpHoraInicio")->time(), QTime(0, 0));
        QVERIFY(!Control(v, "cboCondicion")->isEnabled());
        QVERIFY(!Control(v, "AnillaSustituida")->isEnabled());
        QVERIFY(!Control(v, "cboTamañoNidada")->isEnabled());
        QVERIFY(Control(v, "ckMantenerDato")->isHidden());
        QVERIFY(Lista(v)->isHidden());
        // Only Grabar is available. Nuevo, Eliminar, Modificar and Buscar stay off until the
        // capture is saved or the list is shown.
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());
        for (const char* boton : {"cmdNuevo", "cmdEliminar", "cmdModificar", "B_Buscar"})
            QVERIFY2(!Control(v, boton)->isEnabled(), boton);
        // The cursor starts in the ring box.
        QCOMPARE(v->focusWidget(), Control(v, "txtNumAnilla"));
    }

    // Grabar una captura nueva: la fila guardada, la de la lista y la captura siguiente.
    void grabarYSiguiente_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("mantener");
        QTest::addColumn<QString>("tipoSiguiente");
        QTest::addColumn<QString>("anillaSiguiente");
        // After an anillamiento the next capture suggests the following ring, D12351, and keeps
        // type A. After a recovery the ring is cleared and the type returns to A unless Mantener
        // dato is ticked.
        QTest::newRow("anillamiento") << "A" << false << "A" << "D12351";
        QTest::newRow("recuperación") << "R" << false << "A" << "";
        QTest::newRow("recuperación con Mantener dato") << "R" << true << "R" << "";
    }
    void grabarYSiguiente() {
        QFETCH(QString, tipo);
        QFETCH(bool, mantener);
        QFETCH(QString, tipoSiguiente);
        QFETCH(QString, anillaSiguiente);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        if (tipo == "A")
            Anillamiento(v, "d12350");
        else
            Recuperacion(v, "L654321", "10990", "10:45");
        Control<QCheckBox>(v, "ckMantenerDato")->setChecked(mantener);
        Teclear(v, "txtAla", "65");
        // Typed with a point; it is stored as the number 16.25.
        Teclear(v, "txtPeso", "16.25");
        Teclear(v, "txtTarso", "20");
        Teclear(v, "txtIniciales", "apg");
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), QStringList());

        const QVariantMap g = Guardada(kHoja1, 4);
        QCOMPARE(g.value("TipoRegistro").toString(), tipo);
        // NumeroAnilla is stored as typed, in upper case. Anilla holds the canonical form, for
        // example "D..12350" or "L.654321".
        QCOMPARE(g.value("NumeroAnilla").toString(), tipo == "A" ? "D12350" : "L654321");
        QCOMPARE(g.value("Anilla").toString(), tipo == "A" ? "D..12350" : "L.654321");
        QCOMPARE(g.value("CodigoEspecie").toString(), QStringLiteral("10990"));
        QCOMPARE(g.value("IdEspecie").toLongLong(), 372);
        // Measures are stored as real numbers, not as text.
        QCOMPARE(g.value("Ala").typeId(), QMetaType::Double);
        QCOMPARE(g.value("Ala").toDouble(), 65.0);
        QCOMPARE(g.value("Peso").toDouble(), 16.25);
        QCOMPARE(g.value("Tarso").toDouble(), 20.0);
        // F8 was not typed, so it is stored as NULL.
        QCOMPARE(g.value("F8").isNull(), true);
        QCOMPARE(g.value("CodigoMuda").toString(), QStringLiteral("2"));  // medidas tomadas: examinada
        QCOMPARE(g.value("IniAnillador").toString(), QStringLiteral("APG"));
        // The anillamiento keeps the default 00:00, while the recovery stores the time set by
        // Recuperacion.
        QCOMPARE(g.value("HoraCaptura").toString(), tipo == "A" ? "00:00" : "10:45");
        // The recovery rule sets condition 8. An anillamiento stores none.
        QCOMPARE(g.value("CodigoCondicion").toString(), tipo == "A" ? "" : "8");

        // La fila nueva de la lista: la de la base, con las medidas como se ven en sus cajas.
        ListaDetalle* l = Lista(v);
        // The saved capture is appended as a fourth row, so FilaDe finds it at index 3.
        QCOMPARE(l->Filas(), 4);
        const int f = FilaDe(l, 4);
        QCOMPARE(f, 3);
        QCOMPARE(l->Texto(f, 0), QStringLiteral("      4"));
        QCOMPARE(l->Texto(f, 3), QStringLiteral("01/03/2024"));
        // Column 4 holds the sheet date as a day count from the first of January 1900, as computed
        // by QDate::daysTo.
        QCOMPARE(l->Texto(f, 4), QString::number(QDate(1900, 1, 1).daysTo(QDate(2024, 3, 1))));
        QCOMPARE(l->Texto(f, 5), g.value("Anilla").toString());
        QCOMPARE(l->Texto(f, 8), QStringLiteral("Petirrojo europeo"));
        // Column 14 shows the text of the Ala box after its rule, "65,0". Column 16 shows the
        // weight as "16,25".
        QCOMPARE(l->Texto(f, 14), QStringLiteral("65,0"));  // el texto de su caja
        QCOMPARE(l->Texto(f, 16), QStringLiteral("16,25"));
        QCOMPARE(l->Texto(f, 37), QString(kNumHoja1));
        QCOMPARE(l->Texto(f, 38), H1);

        // La captura siguiente.
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("5"));
        QCOMPARE(CodigoDe(v, "cboTipoRegistro"), tipoSiguiente);
        QCOMPARE(Control<QLineEdit>(v, "txtNumAnilla")->text(), anillaSiguiente);
        QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), tipo == "A" ? "D..12351" : "");
        QCOMPARE(Control<QComboBox>(v, "dbcboEspecie")->currentText(),
                 tipo == "A" ? "Petirrojo europeo .-. 10990" : "");
        QCOMPARE(Control<QLabel>(v, "lblCodEspecie")->text(), tipo == "A" ? "10990" : "");
        QCOMPARE(CodigoDe(v, "cboEdad"), tipo == "A" ? "3" : "");
        // Condition, circumstance and ring info 4 carry over only with Mantener dato ticked.
        // Otherwise ring info returns to the default 2.
        QCOMPARE(CodigoDe(v, "cboCondicion"), mantener ? "8" : "");
        QCOMPARE(CodigoDe(v, "cboCircunstancia"), mantener ? "20" : "");
        QCOMPARE(CodigoDe(v, "cboInfoAnilla"), mantener ? "4" : "2");
        QCOMPARE(Control(v, "ckMantenerDato")->isHidden(), !mantener);
        QCOMPARE(CodigoDe(v, "cboMuda"), QStringLiteral("0"));
        QCOMPARE(Control<QLineEdit>(v, "txtAla")->text(), QString());
        // The initials carry over to the next capture, but the measures are cleared.
        QCOMPARE(Control<QLineEdit>(v, "txtIniciales")->text(), QStringLiteral("APG"));  // se conserva
        QVERIFY(Lista(v)->isHidden());
        QVERIFY(Control(v, "cmdNuevo")->isEnabled());
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());

        // Recargada de la base, la lista muestra lo mismo que la fila añadida; las medidas, el mismo
        // número (la fila añadida lo lleva como su caja: "65,0").
        auto textos = [](ListaDetalle* lista, int fila) {
            QStringList t;
            for (int c = 0; c < lista->Columnas(); ++c) {
                const bool medida = c >= 14 && c <= 17 && !lista->Texto(fila, c).isEmpty();
                t << (medida ? QString::number(QString(lista->Texto(fila, c)).replace(',', '.').toDouble())
                             : lista->Texto(fila, c));
            }
            return t;
        };
        const QStringList grabada = textos(l, f);
        // Form_Activate reloads the list from the database. The reloaded row must match the row
        // that was appended.
        v->Form_Activate();
        QCOMPARE(Lista(v)->Filas(), 4);
        QCOMPARE(textos(Lista(v), FilaDe(Lista(v), 4)), grabada);
    }

    void horaTecleada_data() {
        QTest::addColumn<QString>("llegada");
        QTest::addColumn<QString>("tecleada");
        QTest::addColumn<QString>("guardada");
        // Four ways of reaching the time box times three typings. Each must store 08:30.
        for (const char* llegada : {"Intro", "tabulador", "clic en la hora", "clic en los minutos"})
            for (const char* hora : {"08:30", "0830", "8:30"})
                QTest::addRow("%s, %s", llegada, hora) << llegada << hora << "08:30";
    }
    // La hora tecleada entera, llegue el foco como llegue, es la que se guarda, también con Grabar
    // pulsado por su tecla de acceso sin dejar la caja.
    void horaTecleada() {
        QFETCH(QString, llegada);
        QFETCH(QString, tecleada);
        QFETCH(QString, guardada);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        Anillamiento(v, "D12350");
        auto* hora = Control<QTimeEdit>(v, "dtpHoraInicio");
        // A known starting value, so a typing that was lost would show up as 11:00.
        hora->setTime(QTime(11, 0));
        // El control que el tabulador deja justo antes de la hora.
        QWidget* anterior = hora->previousInFocusChain();
        // Walks back through the focus chain to the control Tab leaves just before the time box.
        // Controls that don't take Tab focus, are hidden or disabled, or hand focus to a proxy are
        // skipped.
        while (anterior != hora && (!(anterior->focusPolicy() & Qt::TabFocus) || !anterior->isVisible() ||
                                    !anterior->isEnabled() || anterior->focusProxy()))
            anterior = anterior->previousInFocusChain();
        anterior->setFocus(Qt::TabFocusReason);
        auto* linea = hora->findChild<QLineEdit*>();
        if (llegada == "Intro")
            QTest::keyClick(anterior, Qt::Key_Return);
        else if (llegada == "tabulador")
            QTest::keyClick(anterior, Qt::Key_Tab);
        else
            QTest::mouseClick(linea, Qt::LeftButton, {},
                              QPoint(llegada == "clic en la hora" ? 4 : linea->width() - 4, linea->height() / 2));
        QVERIFY(hora->hasFocus());
        QTest::keyClicks(hora, tecleada);
        // Alt+G presses Grabar through its access key without the focus ever leaving the time box.
        QTest::keyClick(hora, Qt::Key_G, Qt::AltModifier);
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
        QCOMPARE(Guardada(kHoja1, 4).value("HoraCaptura").toString(), guardada);
    }

    void horaQueNoExiste_data() {
        QTest::addColumn<QString>("tecleada");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("orden");
        // Each invalid time and the exact reason the box must give for it.
        const char* horas[][2] = {{"2400", "La hora 24:00 no existe: las horas van de 00 a 23."},
                                  {"2360", "La hora 23:60 no existe: los minutos van de 00 a 59."},
                                  {"24:00", "La hora 24:00 no existe: las horas van de 00 a 23."}};
        for (const auto& h : horas)
            for (const char* orden : {"Alt+G", "clic en Grabar", "F3", "tabulador", "Intro"})
                QTest::addRow("%s, %s", h[0], orden) << h[0] << QString::fromUtf8(h[1]) << orden;
    }
    // Una hora tecleada que no existe no se guarda como otra: el cuadro dice por qué, el foco queda
    // en la hora con lo tecleado y la captura no se graba.
    void horaQueNoExiste() {
        QFETCH(QString, tecleada);
        QFETCH(QString, motivo);
        QFETCH(QString, orden);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        Anillamiento(v, "D12350");
        auto* hora = Control<QTimeEdit>(v, "dtpHoraInicio");
        hora->setTime(QTime(11, 0));
        hora->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(hora, tecleada);
        // The displayed text after typing. Afterwards the box must still show it, the reason must
        // quote it, and time() must still be the earlier 11:00.
        const QString vista = hora->text();
        if (orden == "Alt+G")
            QTest::keyClick(hora, Qt::Key_G, Qt::AltModifier);
        else if (orden == "clic en Grabar")
            QTest::mouseClick(Control<QPushButton>(v, "cmdGrabar"), Qt::LeftButton);
        else if (orden == "F3")
            QTest::keyClick(hora, Qt::Key_F3);
        else
            QTest::keyClick(hora, orden == "Intro" ? Qt::Key_Return : Qt::Key_Tab);
        QCOMPARE(e.base.grabadora.Textos(), QStringList{motivo});
        QVERIFY(hora->hasFocus());
        QCOMPARE(hora->text(), vista);
        QVERIFY(motivo.contains(vista));
        QCOMPARE(hora->time(), QTime(11, 0));
        // An empty map: capture 4 was not stored.
        QVERIFY(Guardada(kHoja1, 4).isEmpty());
    }

    // F3 con el foco en una medida: la regla de la caja corre antes de grabar.
    void grabarConTeclaDeFuncion() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        Anillamiento(v, "D12350");
        Teclear(v, "txtAla", "65");
        // F3 saves while the focus is still in txtAla. The stored Ala 65 and muda 2 show that the
        // box's rule ran first.
        QTest::keyClick(Control(v, "txtAla"), Qt::Key_F3);
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
        QCOMPARE(Guardada(kHoja1, 4).value("Ala").toDouble(), 65.0);
        QCOMPARE(Guardada(kHoja1, 4).value("CodigoMuda").toString(), QStringLiteral("2"));
    }

    // Almacén: los extremos de una recepción, una devolución y una anilla de ningún movimiento.
    void almacen_data() {
        QTest::addColumn<QString>("anilla");
        QTest::addColumn<bool>("grabada");
        // The rows probe both ends of a received range, the numbers just outside it, the ends of
        // the returned block and a ring with no movement at all.
        QTest::newRow("primera de la recepción") << "D12300" << true;
        QTest::newRow("última de la recepción") << "D12599" << true;
        QTest::newRow("anterior a la recepción") << "D12299" << false;
        QTest::newRow("posterior a la recepción") << "D12600" << false;
        QTest::newRow("primera devuelta") << "D12550" << false;
        // Inside the reception but just before the returned block, so it can be saved.
        QTest::newRow("anterior a la devolución") << "D12549" << true;
        QTest::newRow("última devuelta") << "D12559" << false;
        QTest::newRow("de ningún movimiento") << "V654321" << false;
    }
    void almacen() {
        QFETCH(QString, anilla);
        QFETCH(bool, grabada);
        Escena e;
        // Returns D12550 to D12559 to the store, cutting a gap of ten rings out of the received
        // range.
        QVERIFY(RecibirSerie("D12550", 12550, 12559, "D"));
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        Anillamiento(v, anilla);
        Grabar(v);
        // A refused ring leaves the sheet at three captures.
        QCOMPARE(Capturas(kHoja1), grabada ? 4 : 3);
        if (grabada) {
            QCOMPARE(e.base.grabadora.Textos(), QStringList());
            return;
        }
        QCOMPARE(e.base.grabadora.Mensajes().size(), 1);
        // A refusal raises exactly one exclamation box with this title and text.
        const auto m = e.base.grabadora.Mensajes().first();
        QCOMPARE(m.titulo, QStringLiteral("Almacén de anillas"));
        QCOMPARE(m.icono, plataforma::Icono::Exclamacion);
        QCOMPARE(m.texto, QStringLiteral("Esta anilla no está en su almacén o ha sido devuelta/traspasada.\r"
                                         "Verifique el número o introduzca primero la anilla en el almacén"));
        // Nada cambia en pantalla: se corrige y se vuelve a grabar.
        QCOMPARE(Control<QLineEdit>(v, "txtNumAnilla")->text(), anilla);
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("4"));
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());
    }

    void anillaSinPatron() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        // A ring that does not fit a ring pattern is refused with its own box title, and nothing
        // is stored.
        Anillamiento(v, "Z12345");
        Grabar(v);
        QCOMPARE(e.base.grabadora.Mensajes().size(), 1);
        QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Error en el número de anilla"));
        QCOMPARE(Capturas(kHoja1), 3);
    }

    // Los códigos que faltan: solo el primero, sin punto final, y nada grabado.
    void codigosQueFaltan_data() {
        QTest::addColumn<QString>("tipo");
        // "pollo" picks age 1, which makes the clutch size mandatory. "info N" picks ring info N,
        // which makes the replaced ring mandatory. Any other value is a comma-separated list of
        // combos to clear.
        QTest::addColumn<QString>("combo");  // el que se deja sin elegir
        QTest::addColumn<QString>("aviso");
        QTest::newRow("transporte") << "A" << "cboTransporte" << "El campo Transporte es obligatorio";
        QTest::newRow("manipulación") << "A" << "cboManipulacion" << "El campo Manipulación es obligatorio";
        QTest::newRow("info. anilla") << "A" << "cboInfoAnilla" << "El campo Info. Anilla es obligatorio";
        QTest::newRow("modo") << "A" << "cboModo" << "El campo ModoStatus es obligatorio";
        QTest::newRow("pollo sin nidada") << "A" << "pollo"
                                          << "El campo Tamaño Nidada es obligatorio cuando se trata de un pollo";
        QTest::newRow("recuperación sin condición")
            << "R" << "cboCondicion" << "El campo Condición es obligatorio";
        QTest::newRow("recuperación sin circunstancia")
            << "R" << "cboCircunstancia" << "El campo Circunstancia es obligatorio";
        // Both combos are cleared, but only the first missing one, condition, is reported.
        QTest::newRow("condición antes que transporte")
            << "R" << "cboCondicion,cboTransporte" << "El campo Condición es obligatorio";
        QTest::newRow("anilla cambiada sin la sustituida")
            << "R" << "info 5" << "El campo Anilla sustituida es obligatorio";
        QTest::newRow("anilla añadida sin la sustituida")
            << "R" << "info 7" << "El campo Anilla sustituida es obligatorio";
    }
    void codigosQueFaltan() {
        QFETCH(QString, tipo);
        QFETCH(QString, combo);
        QFETCH(QString, aviso);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        if (tipo == "A")
            Anillamiento(v, "D12350");
        else
            Recuperacion(v, "L654321");
        if (combo == "pollo")
            Elegir(v, "cboEdad", "1");
        else if (combo.startsWith("info "))
            Elegir(v, "cboInfoAnilla", combo.mid(5));
        else
            for (const QString& c : combo.split(','))
                Control<QComboBox>(v, c.toUtf8().constData())->setCurrentIndex(-1);
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), QStringList{aviso});
        // Every missing-code warning is shown under the title Faltan datos.
        QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Faltan datos"));
        QCOMPARE(Capturas(kHoja1), 3);
    }

    // Obligatorios del registro, en orden de índice y con su punto; lo tecleado sigue en pantalla.
    void obligatorios_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("avisos");
        // These warnings name database columns and end with a point, unlike the code warnings
        // above.
        QTest::newRow("sin anilla") << "sin anilla"
                                    << QStringList{"El campo NumeroAnilla es obligatorio.",
                                                   "El campo Anilla es obligatorio."};
        QTest::newRow("sin especie, edad ni sexo")
            << "sin especie" << QStringList{"El campo IdEspecie es obligatorio.", "El campo CodigoEdad es obligatorio.",
                                            "El campo CodigoSexo es obligatorio."};
        // La recuperación vacía la especie y sus etiquetas: la que ya no se ve no se graba.
        QTest::newRow("especie vaciada por la recuperación")
            << "recuperación" << QStringList{"El campo IdEspecie es obligatorio."};
    }
    // Ala is typed before saving to show that typed values survive a refusal.
    void obligatorios() {
        QFETCH(QString, caso);
        QFETCH(QStringList, avisos);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        // An empty ring leaves both NumeroAnilla and Anilla empty.
        if (caso == "sin anilla") {
            Anillamiento(v, "");
        } else if (caso == "sin especie") {
            // Only the ring is entered. Species, age and sex stay unset.
            Teclear(v, "txtNumAnilla", "D12350");
            Dejar(v);
        } else {
            // A complete anillamiento is switched to a recovery, which empties the species. Ring,
            // age and sex are entered again, but the species is not.
            Anillamiento(v, "D12350");
            Elegir(v, "cboTipoRegistro", "R");
            Teclear(v, "txtNumAnilla", "L654321");
            Dejar(v);
            Elegir(v, "cboEdad", "4");
            Elegir(v, "cboSexo", "U");
        }
        Teclear(v, "txtAla", "70");
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), avisos);
        QCOMPARE(Capturas(kHoja1), 3);
        // Shows "70,0": the click on Grabar took the focus away, so the box's exit rule ran.
        QCOMPARE(Control<QLineEdit>(v, "txtAla")->text(), QStringLiteral("70,0"));
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());
        QVERIFY(Lista(v)->isHidden());
    }

    // Duplicados: un anillamiento de otra hoja y otro anillador; una recuperación por hoja, fecha,
    // hora y centro.
    void duplicados_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("anilla");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("aviso");  // vacío: se graba
        // D12400 belongs to another ringer's sheet.
        QTest::newRow("anillamiento en la hoja de otro")
            << "A" << "D12400" << "00:00"
            << "El anillamiento con número de anilla: D..12400\rya ha sido introducido en la base de datos.";
        // L123456 is already recovered in the scene at 09:10 with this centre. One minute later,
        // 09:11, is not a duplicate.
        QTest::newRow("recuperación a la misma hora")
            << "R" << "L123456" << "09:10"
            << "La recuperación con número de anilla: L.123456\rya ha sido introducido en la base de datos.";
        QTest::newRow("recuperación a otra hora") << "R" << "L123456" << "09:11" << "";
    }
    void duplicados() {
        QFETCH(QString, tipo);
        QFETCH(QString, anilla);
        QFETCH(QString, hora);
        QFETCH(QString, aviso);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        if (tipo == "A")
            Anillamiento(v, anilla);
        else
            Recuperacion(v, anilla, "11870", hora);
        Grabar(v);
        if (aviso.isEmpty()) {
            QCOMPARE(e.base.grabadora.Textos(), QStringList());
            QCOMPARE(Capturas(kHoja1), 4);
            return;
        }
        // A duplicate raises one box under Datos duplicados.
        QCOMPARE(e.base.grabadora.Textos(), QStringList{aviso});
        QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Datos duplicados"));
        QCOMPARE(Capturas(kHoja1), 3);
        // The ring box and its label are emptied and the focus goes back to the ring box, ready
        // for a different ring.
        QCOMPARE(Control<QLineEdit>(v, "txtNumAnilla")->text(), QString());
        QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), QString());
        QCOMPARE(v->focusWidget(), Control(v, "txtNumAnilla"));
    }

    // Recuperación de una anilla propia (en el almacén): avisos que no impiden grabar.
    void autocontrol_data() {
        QTest::addColumn<QString>("anilla");
        QTest::addColumn<QString>("especie");
        QTest::addColumn<QString>("aviso");
        // D12345 is the scene's anillamiento in sheet 1 with species 10990. Recovering it with the
        // same species raises nothing.
        QTest::newRow("su anillamiento, misma especie") << "D12345" << "10990" << "";
        QTest::newRow("su anillamiento, otra especie")
            << "D12345" << "14640"
            << "La especie indicada en el anillamiento no coincide con la que se ha introducido en el autocontrol";
        // D12350 is in the store but was never ringed, so the anillamiento cannot be found.
        QTest::newRow("sin anillamiento guardado")
            << "D12350" << "10990" << "El anillamiento correspondiente a este autocontrol no se encuentra en la base de datos";
        // A ring outside the user's store raises neither warning.
        QTest::newRow("anilla ajena") << "L654321" << "10990" << "";
    }
    void autocontrol() {
        QFETCH(QString, anilla);
        QFETCH(QString, especie);
        QFETCH(QString, aviso);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        Recuperacion(v, anilla, especie, "11:00");
        Grabar(v);
        // The warnings are informational only, with the title Atención and an information icon.
        // The capture is stored regardless, making four.
        QCOMPARE(e.base.grabadora.Textos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        if (!aviso.isEmpty()) {
            QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Atención"));
            QCOMPARE(e.base.grabadora.Mensajes().first().icono, plataforma::Icono::Informacion);
        }
        QCOMPARE(Capturas(kHoja1), 4);
    }

    // Modificar: valores, anilla cambiada a una ya anillada, recuperación sin cambios, otra hora y
    // cambio de tipo.
    void modificacion_data() {
        QTest::addColumn<int>("registro");
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("aviso");  // vacío: se graba
        // Each row gives the capture number, the change made, and the warning expected.
        QTest::newRow("valores") << 2 << "ala" << "";
        QTest::newRow("anilla ya anillada")
            << 2 << "anilla D12345"
            << "El anillamiento con número de anilla: D..12345\rya ha sido introducido en la base de datos.";
        QTest::newRow("recuperación sin cambios") << 3 << "" << "";
        QTest::newRow("recuperación a otra hora") << 3 << "hora 09:30" << "";
        // Recovery 3 is L123456. Changing it to an anillamiento collides with the anillamiento
        // that the test stores in sheet 2.
        QTest::newRow("recuperación pasada a anillamiento de una anilla anillada")
            << 3 << "tipo A"
            << "El anillamiento con número de anilla: L.123456\rya ha sido introducido en la base de datos.";
        // Anillamiento 1 is D12345. Changing it to a recovery at 07:40 collides with the recovery
        // numbered 9 that the test stores in sheet 1.
        QTest::newRow("anillamiento pasado a recuperación ya guardada")
            << 1 << "tipo R"
            << "La recuperación con número de anilla: D..12345\rya ha sido introducido en la base de datos.";
    }
    void modificacion() {
        QFETCH(int, registro);
        QFETCH(QString, cambio);
        QFETCH(QString, aviso);
        Escena e;
        // Un anillamiento de L123456 (de su serie en el almacén) y una recuperación de D12345 a su hora.
        QVERIFY(RecibirSerie("L123400", 123400, 123499));
        // Number 9 is added to sheet 1, so it then holds four captures: 1, 2, 3 and 9. That is why
        // successful rows expect 4.
        QVERIFY(EjecutarScript(QStringLiteral(
            "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, "
            "IdEspecie, CodigoEspecie, HoraCaptura) VALUES (%1, 2, 'A', 'ESI', 'L123456', 'L.123456', '2', 406, '11870', "
            "'08:00'), (%2, 9, 'R', 'ESI', 'D12345', 'D..12345', '4', 372, '10990', '07:40')")
                                   .arg(kHoja2)
                                   .arg(kHoja1)));
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, kNumHoja1);
        QApplication::setActiveWindow(v);
        // Read before opening, so a refused save can be shown to have left the row untouched.
        const QVariantMap antes = Guardada(kHoja1, registro);
        Modificar(v, registro);
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());
        if (cambio == "ala") {
            Teclear(v, "txtAla", "80,5");
        } else if (cambio.startsWith("anilla ")) {
            Teclear(v, "txtNumAnilla", cambio.mid(7));
            Dejar(v);
        } else if (cambio.startsWith("hora ")) {
            Control<QTimeEdit>(v, "dtpHoraInicio")->setTime(QTime::fromString(cambio.mid(5), "HH:mm"));
        } else if (cambio.startsWith("tipo ")) {
            Elegir(v, "cboTipoRegistro", cambio.mid(5));
            if (cambio == "tipo R") {
                // Time, condition and circumstance are set so that the only problem left is the
                // clash with recovery 9.
                Control<QTimeEdit>(v, "dtpHoraInicio")->setTime(QTime(7, 40));
                Elegir(v, "cboCondicion", "8");
                Elegir(v, "cboCircunstancia", "20");
            }
        }
        Grabar(v);
        const QVariantMap despues = Guardada(kHoja1, registro);
        if (!aviso.isEmpty()) {
            QCOMPARE(e.base.grabadora.Textos(), QStringList{aviso});
            QCOMPARE(despues, antes);
            // La anilla vuelve a ser la que tenía la captura al abrirla, tal como se tecleó.
            QCOMPARE(Control<QLineEdit>(v, "txtNumAnilla")->text(), antes.value("NumeroAnilla").toString());
            QVERIFY(Control(v, "cmdGrabar")->isEnabled());
            QVERIFY(v->Modificando());
            return;
        }
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
        QCOMPARE(Capturas(kHoja1), 4);
        if (cambio == "ala") QCOMPARE(despues.value("Ala").toDouble(), 80.5);
        if (cambio.startsWith("hora ")) QCOMPARE(despues.value("HoraCaptura").toString(), cambio.mid(5));
        // La fila de la lista se sustituye y la ventana vuelve a la lista con el título de la hoja.
        ListaDetalle* l = Lista(v);
        QVERIFY(!l->isHidden());
        QCOMPARE(l->Filas(), 4);
        const int f = FilaDe(l, registro);
        QVERIFY(f >= 0);
        // The row shows Ala as formato::Valor formats the stored value, and column 21 shows the
        // stored time.
        QCOMPARE(l->Texto(f, 14), formato::Valor(despues.value("Ala")));
        QCOMPARE(l->Texto(f, 21), despues.value("HoraCaptura").toString());
        QVERIFY(!v->Modificando());
        QCOMPARE(v->windowTitle(), QStringLiteral("Detalle Hoja de Campo nº 123456000001"));
        QVERIFY(!Control(v, "cmdGrabar")->isEnabled());
    }

    // La base rechaza la captura: ni lista, ni captura siguiente; lo tecleado sigue en pantalla.
    void baseQueRechaza_data() {
        QTest::addColumn<bool>("modificacion");
        QTest::newRow("alta") << false;
        QTest::newRow("modificación") << true;
    }
    void baseQueRechaza() {
        QFETCH(bool, modificacion);
        Escena e;
        // Triggers abort every insert and every update on ANIAHO, so both a new capture and a
        // change are rejected by the database itself.
        QVERIFY(EjecutarScript("CREATE TRIGGER NoGrabar BEFORE INSERT ON ANIAHO BEGIN SELECT RAISE(ABORT, 'no'); END;"
                               "CREATE TRIGGER NoCambiar BEFORE UPDATE ON ANIAHO BEGIN SELECT RAISE(ABORT, 'no'); END;"));
        HojasFalsa hojas;
        Ventana* v = nullptr;
        if (modificacion) {
            v = AbrirHoja(hojas, kHoja1, kNumHoja1);
            QApplication::setActiveWindow(v);
            // Capture 2 is opened with Modificar, which shows the list first.
            Modificar(v, 2);
        } else {
            v = Nueva(hojas);
            Anillamiento(v, "D12350");
        }
        Teclear(v, "txtAla", "99");
        Grabar(v);
        QCOMPARE(e.base.grabadora.Mensajes().size(), 1);
        // The rejection raises one SQL error box.
        QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
        QCOMPARE(Capturas(kHoja1), 3);
        QCOMPARE(Lista(v)->Filas(), 3);
        // The list keeps capture 2's stored Ala, 74, not the typed 99.
        QCOMPARE(Lista(v)->Texto(FilaDe(Lista(v), 2), 14), QStringLiteral("74"));
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), modificacion ? "2" : "4");
        // The boxes keep what was on screen. When modifying, the ring is capture 2's D12346.
        QCOMPARE(Control<QLineEdit>(v, "txtNumAnilla")->text(), modificacion ? "D12346" : "D12350");
        QCOMPARE(Control<QLineEdit>(v, "txtAla")->text(), QStringLiteral("99,0"));
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());
        // A failed modification stays in modify mode so it can be tried again.
        QCOMPARE(v->Modificando(), modificacion);
    }

    // Borrado: su cuadro, No por omisión, renumeración de esa hoja y la lista al día.
    void borrado_data() {
        QTest::addColumn<qint64>("hoja");
        // Each entry is the number of the capture to delete at that moment, after the renumbering
        // caused by earlier deletions.
        QTest::addColumn<QList<int>>("borrar");     // números de fila, uno tras otro
        QTest::addColumn<QStringList>("anillas");   // las que quedan, por número
        QTest::newRow("la primera") << kHoja1 << QList<int>{1} << QStringList{"D..12346", "L.123456"};
        QTest::newRow("la última") << kHoja1 << QList<int>{3} << QStringList{"D..12345", "D..12346"};
        // After deleting 1, the old 2 becomes 1, so the second deletion of 1 removes it. Only
        // L.123456 is left, as number 1.
        QTest::newRow("dos seguidas") << kHoja1 << QList<int>{1, 1} << QStringList{"L.123456"};
        // Deleting sheet 2's only capture leaves no rows.
        QTest::newRow("la única") << kHoja2 << QList<int>{1} << QStringList{};
    }
    void borrado() {
        QFETCH(qint64, hoja);
        QFETCH(QList<int>, borrar);
        QFETCH(QStringList, anillas);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, hoja, QString::number(hoja));
        // Captures in other sheets, counted so the test can prove that deleting and renumbering
        // touch only this sheet.
        const qint64 otras = EscenaPrueba::Contar("SELECT count(*) FROM ANIAHO WHERE IdCabecera <> ?", {hoja});
        for (int n : borrar) {
            Lista(v)->SeleccionarFila(FilaDe(Lista(v), n, hoja));
            // Clears the previous box and queues a Yes answer before every deletion, so each pass
            // sees its own single question.
            e.base.grabadora.Limpiar();
            e.base.grabadora.Responder({plataforma::Si});
            v->cmdEliminar_Click();
            QCOMPARE(e.base.grabadora.Mensajes().size(), 1);
            const auto m = e.base.grabadora.Mensajes().first();
            // The question quotes the number of the selected capture.
            QCOMPARE(m.texto, QStringLiteral("Número de captura:  %1\rEliminará la captura seleccionada.\r"
                                             "¿Desea continuar?")
                                  .arg(n));
            QCOMPARE(m.titulo, QStringLiteral("¡ELIMINAR REGISTRO!"));
            QCOMPARE(m.icono, plataforma::Icono::Stop);
            QCOMPARE(m.botones, plataforma::Botones::SiNo);
        }
        QStringList guardadas, enLista;
        // Reads numbers 1 up to the remaining count. Their rings must come out in order, proving
        // the renumbering has no gaps.
        for (int n = 1; n <= anillas.size(); ++n) guardadas << Guardada(hoja, n).value("Anilla").toString();
        QCOMPARE(guardadas, anillas);
        QCOMPARE(Capturas(hoja), anillas.size());
        QCOMPARE(EscenaPrueba::Contar("SELECT count(*) FROM ANIAHO WHERE IdCabecera <> ?", {hoja}), otras);
        // Cada fila muestra el número que tiene guardado su anilla.
        ListaDetalle* l = Lista(v);
        QCOMPARE(l->Filas(), anillas.size());
        // Each list row found by its number shows the same ring as the database.
        for (int n = 1; n <= anillas.size(); ++n) enLista << l->Texto(FilaDe(l, n, hoja), 5);
        QCOMPARE(enLista, anillas);
        // After deleting, the list is shown and Eliminar stays available.
        QVERIFY(!l->isHidden());
        QVERIFY(Control(v, "cmdEliminar")->isEnabled());
    }

    void borradoQueSeNiega() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, kNumHoja1);
        Lista(v)->SeleccionarFila(FilaDe(Lista(v), 2));
        v->cmdEliminar_Click();  // sin guion: el botón por omisión
        QCOMPARE(e.base.grabadora.Mensajes().size(), 1);
        // With no answer queued, the recorder answers with the box's default button, which is
        // recorded as No.
        QCOMPARE(e.base.grabadora.Mensajes().first().respuesta, int(plataforma::No));
        // Refusing deletes nothing and leaves the list as it was.
        QCOMPARE(Capturas(kHoja1), 3);
        QCOMPARE(Lista(v)->Filas(), 3);
        QVERIFY(!Lista(v)->isHidden());
        QVERIFY(Control(v, "cmdEliminar")->isEnabled());
    }

    // Reglas de entrada de cada caja: teclas, texto pegado y lo que hace al dejarla.
    void reglasDeEntrada_data() {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("pegado");
        // The box's text straight after the keys or the paste, before the exit rule runs.
        QTest::addColumn<QString>("texto");       // tras teclear o pegar
        QTest::addColumn<QString>("alSalir");     // tras dejar la caja
        QTest::addColumn<QString>("muda");        // código de muda tras dejarla
        QTest::addColumn<bool>("aviso");          // el cuadro de los caracteres prohibidos
        QTest::newRow("anilla: letras y cifras") << "txtNumAnilla" << "a1-2/ 3" << false << "a123" << "A123" << "0" << false;
        QTest::newRow("anilla pegada") << "txtNumAnilla" << "d-123.45" << true << "d12345" << "D12345" << "0" << false;
        QTest::newRow("sustituida sin mayúsculas") << "AnillaSustituida" << "x-9 z" << false << "x9z" << "x9z" << "0" << false;
        // A point becomes a comma, and a second comma is dropped: "1,2,3" gives "1,23".
        QTest::newRow("ala con punto") << "txtAla" << "12.5" << false << "12,5" << "12,5" << "2" << false;
        QTest::newRow("segunda coma") << "txtAla" << "1,2,3" << false << "1,23" << "1,23" << "2" << false;
        // On exit a whole number gains one decimal, so "65" becomes "65,0", while tarso gets two
        // decimals, "20,00". A comma alone becomes empty.
        QTest::newRow("ala entera") << "txtAla" << "65" << false << "65" << "65,0" << "2" << false;
        // Pasted text is filtered like typed text, so "6a5.5x" gives "65,5".
        QTest::newRow("ala pegada") << "txtAla" << "6a5.5x" << true << "65,5" << "65,5" << "2" << false;
        QTest::newRow("coma sola") << "txtAla" << "," << false << "," << "" << "0" << false;
        QTest::newRow("peso con coma final") << "txtPeso" << "16," << false << "16," << "16,0" << "2" << false;
        QTest::newRow("F8") << "txtF8" << "50" << false << "50" << "50,0" << "2" << false;
        QTest::newRow("tarso") << "txtTarso" << "20" << false << "20" << "20,00" << "2" << false;
        QTest::newRow("iniciales") << "txtIniciales" << "apg" << false << "apg" << "APG" << "0" << false;
        QTest::newRow("punto y coma en observaciones")
            << "TxtObservaciones" << "a;b" << false << "ab" << "ab" << "0" << true;
        QTest::newRow("barra en un dato") << "txtDato3" << "x|" << false << "x" << "x" << "0" << true;
        QTest::newRow("parentesco pegado") << "txtParentesco" << "h;1" << true << "h1" << "h1" << "0" << true;
        QTest::newRow("iniciales con barra") << "txtIniciales" << "a|b" << false << "ab" << "AB" << "0" << true;
    }
    void reglasDeEntrada() {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(bool, pegado);
        QFETCH(QString, texto);
        QFETCH(QString, alSalir);
        QFETCH(QString, muda);
        QFETCH(bool, aviso);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        // Ring info 5 enables the replaced-ring box, so that row can be typed into.
        Elegir(v, "cboInfoAnilla", "5");  // habilita la anilla sustituida
        auto* c = Control<QLineEdit>(v, caja.toUtf8().constData());
        c->setFocus(Qt::TabFocusReason);
        if (pegado) {
            // Goes through the clipboard and paste(), so the paste path is exercised rather than
            // key events.
            QApplication::clipboard()->setText(tecleado);
            c->paste();
        } else {
            QTest::keyClicks(c, tecleado);
        }
        QCOMPARE(c->text(), texto);
        Dejar(v);
        QCOMPARE(c->text(), alSalir);
        // Leaving a measure box with a value sets muda to 2, as the muda column shows.
        QCOMPARE(CodigoDe(v, "cboMuda"), muda);
        QCOMPARE(!e.base.grabadora.Mensajes().isEmpty(), aviso);
        if (aviso) QCOMPARE(e.base.grabadora.Mensajes().first().texto, QString(plataforma::kAvisoProhibidos));
        // For the ring box, the label shows the canonical form of the text left after the rule.
        if (caja == "txtNumAnilla") QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), FormatearAnilla(alSalir));
    }

    // La muda pasa a "examinada" al dejar placa, grasa o músculo con un dato, solo desde su primer elemento.
    void reglaDeMuda_data() {
        QTest::addColumn<QString>("lista");
        // The muda before and after leaving the combo.
        QTest::addColumn<QString>("codigo");  // "-1": sin elegir
        QTest::addColumn<QString>("mudaAntes");
        QTest::addColumn<QString>("mudaDespues");
        QTest::newRow("grasa 3") << "cboGrasa" << "3" << "0" << "2";
        QTest::newRow("grasa sin elegir") << "cboGrasa" << "-1" << "0" << "2";
        // Code 9 leaves muda at 0.
        QTest::newRow("grasa 9") << "cboGrasa" << "9" << "0" << "0";
        // A muda other than 0 is not changed.
        QTest::newRow("grasa 3 con otra muda") << "cboGrasa" << "3" << "4" << "4";
        QTest::newRow("placa 2") << "cboPlaca" << "2" << "0" << "2";
        QTest::newRow("placa 9") << "cboPlaca" << "9" << "0" << "0";
        QTest::newRow("músculo 1") << "cboMusculo" << "1" << "0" << "2";
        QTest::newRow("músculo 9") << "cboMusculo" << "9" << "0" << "0";
    }
    void reglaDeMuda() {
        QFETCH(QString, lista);
        QFETCH(QString, codigo);
        QFETCH(QString, mudaAntes);
        QFETCH(QString, mudaDespues);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        // Sets the starting muda first, so the rule has a known value to change or keep.
        Elegir(v, "cboMuda", mudaAntes);
        auto* c = Control<QComboBox>(v, lista.toUtf8().constData());
        c->setFocus(Qt::TabFocusReason);
        Elegir(v, lista.toUtf8().constData(), codigo);
        // Moving the focus away triggers the combo's exit rule, which is where muda may change.
        Control(v, "txtIniciales")->setFocus(Qt::TabFocusReason);
        QCOMPARE(CodigoDe(v, "cboMuda"), mudaDespues);
    }

    // Reglas de las listas: tipo de registro, edad e información de anilla.
    void reglasDeListas_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("modificando");
        // Entries read "control=value". The prefixes activa:, oculta: and amarillo: compare "1" or
        // "0" for enabled, hidden and yellow. Otherwise the combo's code is compared, or the full
        // text for the species combo, or the widget's text property.
        QTest::addColumn<QStringList>("esperado");  // "control=valor"
        QTest::newRow("recuperación en alta")
            << "cboTipoRegistro" << "R" << false
            << QStringList{"txtNumAnilla=",       "cboInfoAnilla=4",   "cboTransporte=0", "cboCondicion=8",
                           "cboCircunstancia=20", "cboEdad=",          "cboSexo=",        "dbcboEspecie=",
                           "lblCodEspecie=",      "lblIdEspecie=",     "activa:cboCondicion=1",
                           "oculta:ckMantenerDato=0", "amarillo:cboCircunstancia=1"};
        // While modifying, switching to a recovery keeps the ring, age and species and only
        // enables and marks condition.
        QTest::newRow("recuperación al modificar")
            << "cboTipoRegistro" << "R" << true
            << QStringList{"txtNumAnilla=D12345", "cboInfoAnilla=4", "cboEdad=3", "lblCodEspecie=10990",
                           "activa:cboCondicion=1", "amarillo:cboCondicion=1"};
        QTest::newRow("pollo") << "cboEdad" << "1" << false
                               << QStringList{"activa:cboTamañoNidada=1", "amarillo:cboTamañoNidada=1"};
        // Any age other than 1 disables the clutch size and clears it.
        QTest::newRow("no pollo") << "cboEdad" << "4" << false
                                  << QStringList{"activa:cboTamañoNidada=0", "cboTamañoNidada=",
                                                 "amarillo:cboTamañoNidada=0"};
        QTest::newRow("anilla cambiada") << "cboInfoAnilla" << "5" << false
                                         << QStringList{"activa:AnillaSustituida=1", "amarillo:AnillaSustituida=1"};
        QTest::newRow("anilla añadida") << "cboInfoAnilla" << "7" << false
                                        << QStringList{"activa:AnillaSustituida=1", "amarillo:AnillaSustituida=1"};
        // Ring info 4 disables the replaced ring and clears the "X1" set before.
        QTest::newRow("ya llevaba anilla") << "cboInfoAnilla" << "4" << false
                                           << QStringList{"activa:AnillaSustituida=0", "AnillaSustituida=",
                                                          "amarillo:AnillaSustituida=0"};
    }
    void reglasDeListas() {
        QFETCH(QString, lista);
        QFETCH(QString, codigo);
        QFETCH(bool, modificando);
        QFETCH(QStringList, esperado);
        Escena e;
        HojasFalsa hojas;
        // Al modificar, la primera captura abierta con Modificar y tecleada igual que la nueva.
        Ventana* v = modificando ? AbrirHoja(hojas, kHoja1, kNumHoja1) : Nueva(hojas);
        if (modificando) {
            QApplication::setActiveWindow(v);
            Lista(v)->SeleccionarFila(0);
            v->cmdModificar_Click();
            QVERIFY(v->Modificando());
        }
        // Fills ring, species, age and sex, a clutch code and a replaced ring, so the rule's
        // clearing can be seen.
        Anillamiento(v, "D12345");
        Elegir(v, "cboTamañoNidada", "--");
        Control<QLineEdit>(v, "AnillaSustituida")->setText("X1");
        Elegir(v, lista.toUtf8().constData(), codigo);
        for (const QString& par : esperado) {
            // section('=', 1) keeps everything after the first '=', and an empty value means "must
            // be empty". The part after the last ':' is the control name.
            const QString nombre = par.section('=', 0, 0), valor = par.section('=', 1);
            const QString control = nombre.section(':', -1);
            QWidget* w = Control(v, control.toUtf8().constData());
            QString real;
            if (nombre.startsWith("activa:"))
                real = w->isEnabled() ? "1" : "0";
            else if (nombre.startsWith("oculta:"))
                real = w->isHidden() ? "1" : "0";
            else if (nombre.startsWith("amarillo:"))
                real = w->palette().color(QPalette::Base) == QColor(255, 255, 192) ? "1" : "0";
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                real = control == "dbcboEspecie" ? combo->currentText() : CodigoDe(v, control.toUtf8().constData());
            else
                real = w->property("text").toString();
            QVERIFY2(real == valor, qPrintable(par + " -> " + real));
        }
    }

    // Otros datos: Grabar guarda lo tecleado para la captura, Cancelar lo vacía.
    // Con "Otros datos >>" abierto, en el marco de la ventana principal, cada texto se ve entero y
    // Observaciones tiene sitio para una frase.
    void otrosDatosSinTextosCortados() {
        Escena e;
        frm03_Principal* p = Principal();
        // A fixed main-window size, so the layout checks are repeatable.
        p->resize(1024, 768);
        Ventana* v = RegistroVentanas::Obtener<Ventana>();
        v->RecibirHoja(kHoja1, kNumHoja1);
        // Shows the window inside the main window's frame, which is where the clipping would
        // happen.
        p->MostrarEnMarco(v);
        v->cmdNuevo_Click();
        QTest::mouseClick(Control<QPushButton>(v, "cmdOtrosDatos"), Qt::LeftButton);
        QVERIFY(!Control(v, "PicOtrosDatos")->isHidden());
        // Lets the layout settle after the panel opens, before sizes are measured.
        QCoreApplication::processEvents();
        QStringList cortados;
        for (QLabel* l : v->findChildren<QLabel*>()) {
            // Hidden, empty and word-wrapping labels are skipped, since wrapping labels may
            // legitimately be narrower than their text.
            if (!l->isVisibleTo(v) || l->text().isEmpty() || l->wordWrap()) continue;
            // A label counts as cut when it is narrower than its text's advance or shorter than
            // one line of its font.
            if (l->contentsRect().width() < l->fontMetrics().horizontalAdvance(l->text()) ||
                l->contentsRect().height() < l->fontMetrics().height())
                cortados << l->text();
        }
        // A button counts as cut when it is smaller than its minimumSizeHint.
        for (QAbstractButton* b : v->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(v) && (b->width() < b->minimumSizeHint().width() ||
                                      b->height() < b->minimumSizeHint().height()))
                cortados << b->text();
        QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QLatin1Char('|'))));
        auto* obs = Control<QLineEdit>(v, "TxtObservaciones");
        // Observaciones must be at least forty average characters wide.
        QVERIFY2(obs->width() >= obs->fontMetrics().averageCharWidth() * 40, qPrintable(QString::number(obs->width())));
    }

    // El panel tapa de verdad los controles de debajo: en la ventana se ve como él solo, sin que
    // asomen sus textos.
    void otrosDatosTapaLoDeDebajo() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        v->resize(1000, 560);
        QTest::mouseClick(Control<QPushButton>(v, "cmdOtrosDatos"), Qt::LeftButton);
        QWidget* panel = Control(v, "PicOtrosDatos");
        QVERIFY(!panel->isHidden());
        QCoreApplication::processEvents();
        // The panel grabbed alone, then the window region at the panel's position. Identical
        // images mean nothing underneath shows through.
        const QImage solo = panel->grab().toImage();
        const QImage enVentana =
            v->grab(QRect(panel->mapTo(v, QPoint(0, 0)), panel->size())).toImage().convertToFormat(solo.format());
        QCOMPARE(enVentana, solo);
    }

    // Intro en el último campo pasa a "Otros datos >>", y otro Intro sigue adelante sin abrir el
    // panel; la barra espaciadora sí lo abre.
    void introNoAbreOtrosDatos() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        auto* boton = Control<QPushButton>(v, "cmdOtrosDatos");
        QWidget* panel = Control(v, "PicOtrosDatos");
        // Starts in the initials box. Enter there must move to the Otros datos button.
        Control(v, "txtIniciales")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(boton->hasFocus());
        // Enter on the button moves the focus on to another control of the window without opening
        // the panel.
        QTest::keyClick(boton, Qt::Key_Return);
        QVERIFY(panel->isHidden());
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco && foco != boton && v->isAncestorOf(foco));
        boton->setFocus(Qt::TabFocusReason);
        // Space does activate the button and opens the panel.
        QTest::keyClick(boton, Qt::Key_Space);
        QVERIFY(!panel->isHidden());
    }

    // El panel abierto no sigue tapando campos (obligatorios entre ellos) al empezar otra captura.
    void otrosDatosSeCierraAlEmpezarOtraCaptura_data() {
        QTest::addColumn<QString>("accion");
        QTest::newRow("nueva") << "nueva";
        QTest::newRow("modificar") << "modificar";
    }
    void otrosDatosSeCierraAlEmpezarOtraCaptura() {
        QFETCH(QString, accion);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        QTest::mouseClick(Control<QPushButton>(v, "cmdOtrosDatos"), Qt::LeftButton);
        QWidget* panel = Control(v, "PicOtrosDatos");
        QVERIFY(!panel->isHidden());
        // The panel is left open, the list shown, and then a new or modified capture is started.
        v->cmdVerListaCapturas_Click();
        if (accion == "nueva")
            v->cmdNuevo_Click();
        else
            Modificar(v, 2);
        QVERIFY(panel->isHidden());
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
    }

    void otrosDatos() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        Anillamiento(v, "D12350");
        QTest::mouseClick(Control<QPushButton>(v, "cmdOtrosDatos"), Qt::LeftButton);
        QVERIFY(!Control(v, "PicOtrosDatos")->isHidden());
        Teclear(v, "TxtObservaciones", "bajo la lluvia");
        Teclear(v, "txtDato1", "x1");
        // Cancel hides the panel and empties what was typed in it.
        QTest::mouseClick(Control<QPushButton>(v, "cmdCancelarOtrosDatos"), Qt::LeftButton);
        QVERIFY(Control(v, "PicOtrosDatos")->isHidden());
        QCOMPARE(Control<QLineEdit>(v, "TxtObservaciones")->text(), QString());
        QTest::mouseClick(Control<QPushButton>(v, "cmdOtrosDatos"), Qt::LeftButton);
        Teclear(v, "TxtObservaciones", "con muda");
        Teclear(v, "txtDato6", "v6");
        // The panel's own Grabar only keeps the texts for the capture. The capture's Grabar stores
        // them.
        QTest::mouseClick(Control<QPushButton>(v, "cmdGrabarOtrosDatos"), Qt::LeftButton);
        QVERIFY(Control(v, "PicOtrosDatos")->isHidden());
        Grabar(v);
        QCOMPARE(Guardada(kHoja1, 4).value("Observaciones").toString(), QStringLiteral("con muda"));
        QCOMPARE(Guardada(kHoja1, 4).value("Dato6").toString(), QStringLiteral("v6"));
        // Dato1 was cancelled, so it is stored empty.
        QCOMPARE(Guardada(kHoja1, 4).value("Dato1").toString(), QString());
        // After the save the box is emptied for the next capture.
        QCOMPARE(Control<QLineEdit>(v, "TxtObservaciones")->text(), QString());
    }

    // Tras grabar una captura con medidas, Modificar otra que no las tiene: sus cajas quedan vacías
    // y su grabación no le copia las de la anterior.
    void modificarTrasGrabarNoCopiaValores() {
        Escena e;
        HojasFalsa hojas;
        // Capture 2 loses its wing, weight and initials, so its boxes should open empty.
        QVERIFY(EjecutarScript(QStringLiteral("UPDATE ANIAHO SET Ala = NULL, Peso = NULL, IniAnillador = NULL "
                                              "WHERE IdCabecera = %1 AND NumRegistro = 2").arg(kHoja1)));
        const QVariantMap antes = Guardada(kHoja1, 2);
        Ventana* v = Nueva(hojas);
        Anillamiento(v, "D12350");
        Teclear(v, "txtAla", "65");
        Teclear(v, "txtPeso", "16,25");
        // Initials carry over to the next new capture. Opening a capture with Modificar must not
        // inherit them.
        Teclear(v, "txtIniciales", "apg");
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
        v->cmdVerListaCapturas_Click();
        Lista(v)->SeleccionarFila(FilaDe(Lista(v), 2));
        v->cmdModificar_Click();
        QVERIFY(v->Modificando());
        for (const char* caja : {"txtAla", "txtPeso", "txtIniciales"})
            QVERIFY2(Control<QLineEdit>(v, caja)->text().isEmpty(), caja);
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
        // Saving without changes leaves the row exactly as stored.
        QCOMPARE(Guardada(kHoja1, 2), antes);
    }

    // En el listado de duplicados quien no coordina ve las capturas de otro, pero no las cambia.
    void duplicadosDeOtroSoloSeVen_data() {
        QTest::addColumn<qint64>("hoja");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QStringList>("cuadros");
        // The permission text takes the verb of the refused action.
        const QString ajena = "No tiene permisos para %1 Hojas que no sean suyas";
        QTest::newRow("ajena, ver") << kHoja3 << "ver" << QStringList();
        QTest::newRow("ajena, modificar") << kHoja3 << "modificar" << QStringList{ajena.arg("modificar")};
        QTest::newRow("ajena, eliminar") << kHoja3 << "eliminar" << QStringList{ajena.arg("eliminar")};
        // A new capture in someone else's sheet is refused with the verb modificar.
        QTest::newRow("ajena, captura nueva") << kHoja3 << "nueva" << QStringList{ajena.arg("modificar")};
        QTest::newRow("propia, modificar") << kHoja1 << "modificar" << QStringList();
    }
    void duplicadosDeOtroSoloSeVen() {
        QFETCH(qint64, hoja);
        QFETCH(QString, accion);
        QFETCH(QStringList, cuadros);
        // Runs as ringer 1, who is not the coordinator.
        Escena e;  // Ana, que no coordina
        QVERIFY(CrearDuplicado());
        const QVariantMap antes = Guardada(kHoja3, 3);
        frm03_Principal* p = Principal();
        p->mnuAnillasDuplicadas_Click();
        QPointer<Ventana> v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QApplication::setActiveWindow(v);
        // Number 3 of sheet 3 is the duplicate, and number 1 of sheet 1 is its original.
        const int registro = hoja == kHoja3 ? 3 : 1;
        Lista(v)->SeleccionarFila(FilaDe(Lista(v), registro, hoja));
        // Queued Yes, so a deletion, if it got as far as its question, would go ahead. The
        // expected boxes prove it never does.
        e.base.grabadora.Responder({plataforma::Si});
        if (accion == "ver") v->cmdVerCaptura_Click();
        if (accion == "modificar") v->cmdModificar_Click();
        if (accion == "eliminar") v->cmdEliminar_Click();
        if (accion == "nueva") {
            // Opens the row first, so Nuevo applies to that row's sheet.
            v->cmdVerCaptura_Click();
            v->cmdNuevo_Click();
            Grabar(v);
        }
        // Flushes deferred deletes, so the QVERIFY(v) below would fail if an action had closed the
        // window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(e.base.grabadora.Textos(), cuadros);
        QCOMPARE(Guardada(kHoja3, 3), antes);
        QCOMPARE(Capturas(kHoja3), 3);
        QCOMPARE(Capturas(kHoja1), 3);
        QVERIFY(v);
        // Only an allowed Modificar leaves the window modifying.
        QCOMPARE(v->Modificando(), accion == "modificar" && cuadros.isEmpty());
        if (accion == "ver") QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), antes.value("Anilla").toString());
    }

    // La ventana sigue en la hoja de ANA cuando el usuario pasa a ser otro: quien no coordina no
    // cambia nada en ella; la coordinadora sí.
    void hojaDeOtroUsuarioEnSuVentana_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("coordinadora");
        // Each action runs as another ringer and as the coordinator.
        for (const char* accion : {"modificar", "eliminar", "nueva"}) {
            QTest::addRow("%s, otro anillador", accion) << accion << false;
            QTest::addRow("%s, la coordinadora", accion) << accion << true;
        }
    }
    void hojaDeOtroUsuarioEnSuVentana() {
        QFETCH(QString, accion);
        QFETCH(bool, coordinadora);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, kNumHoja1);
        QApplication::setActiveWindow(v);
        // Read before any action, to compare if the action is refused.
        const QVariantMap antes = Guardada(kHoja1, 2);
        if (accion == "modificar") {
            Modificar(v, 2);
            QVERIFY(v->Modificando());
            Teclear(v, "txtAla", "80,5");
        } else if (accion == "eliminar") {
            Lista(v)->SeleccionarFila(FilaDe(Lista(v), 2));
        } else {
            v->cmdNuevo_Click();
            Anillamiento(v, "D12350");
        }
        // The user changes after the action is prepared. The permission must be checked against
        // the user at the moment of saving or deleting.
        if (coordinadora) e.base.ComoCoordinador();
        else e.base.ComoAnillador2();
        e.base.grabadora.Responder({plataforma::Si});
        if (accion == "eliminar") v->cmdEliminar_Click();
        else Grabar(v);

        const QString ajena = QStringLiteral("No tiene permisos para %1 Hojas que no sean suyas");
        if (!coordinadora) {
            // A refusal gives the permission text with the title Buscar Hoja and a stop icon.
            // Nothing changes.
            QCOMPARE(e.base.grabadora.Textos(), QStringList{ajena.arg(accion == "eliminar" ? "eliminar" : "modificar")});
            QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Buscar Hoja"));
            QCOMPARE(e.base.grabadora.Mensajes().first().icono, plataforma::Icono::Stop);
            QCOMPARE(Guardada(kHoja1, 2), antes);
            QCOMPARE(Capturas(kHoja1), 3);
            return;
        }
        if (accion == "modificar") QCOMPARE(Guardada(kHoja1, 2).value("Ala").toDouble(), 80.5);
        // The coordinator's action goes through: one capture fewer after deleting, one more after
        // a new capture.
        QCOMPARE(Capturas(kHoja1), accion == "eliminar" ? 2 : accion == "nueva" ? 4 : 3);
        QCOMPARE(e.base.grabadora.Textos().size(), accion == "eliminar" ? 1 : 0);  // solo la pregunta del borrado
    }

    // Tras grabar, la fila elegida de la lista es la captura grabada: Modificar (o Eliminar) no
    // actúa sobre otra.
    // La fila elegida tras grabar es la grabada, y las filas siguen por número de captura también
    // cuando la columna ordenada tiene el mismo valor en todas (la fecha de la hoja).
    void filaElegidaTrasGrabar_data() {
        // The column is named by its title. A " x2" suffix clicks it twice, which the row name
        // calls descending.
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("registro");
        QTest::addColumn<QString>("orden");  // columna pulsada antes; vacío: ninguna
        QTest::newRow("modificar la 2 de 6") << "modificar" << 2 << "";
        QTest::newRow("modificar la 6 de 6") << "modificar" << 6 << "";
        QTest::newRow("modificar la 1 de 6") << "modificar" << 1 << "";
        QTest::newRow("nueva, la 7") << "nueva" << 7 << "";
        QTest::newRow("modificar la 2, por fecha") << "modificar" << 2 << "Fecha Captura";
        QTest::newRow("modificar la 2, por fecha descendente") << "modificar" << 2 << "Fecha Captura x2";
        QTest::newRow("modificar la 1, por centro") << "modificar" << 1 << "Centro";
        QTest::newRow("nueva, por fecha") << "nueva" << 7 << "Fecha Captura";
    }
    void filaElegidaTrasGrabar() {
        QFETCH(QString, accion);
        QFETCH(int, registro);
        QFETCH(QString, orden);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = Nueva(hojas);
        // Saves three more captures, 4 to 6. After each save the window is ready for the next one.
        for (const char* anilla : {"D12350", "D12351", "D12352"}) {
            Anillamiento(v, anilla);
            Grabar(v);
        }
        QCOMPARE(Capturas(kHoja1), 6);
        if (!orden.isEmpty()) {
            v->cmdVerListaCapturas_Click();
            // The title without the " x2" suffix, looked up among the list titles.
            const QString titulo = orden.section(" x", 0, 0);
            const int columna = TitulosListaCapturas().indexOf(titulo);
            QVERIFY(columna >= 0);
            // Emits the header-click signal once or twice.
            for (int i = orden.endsWith(" x2") ? 2 : 1; i > 0; --i) emit Lista(v)->ColumnaPulsada(columna);
            // El foco la vuelve a ordenar por el texto de la fecha.
            Lista(v)->setFocus();
            // Every sorting case still lists the captures as 1 to 6 in number order.
            QCOMPARE(ColumnaLista(Lista(v), 0).join(',').remove(' '), QStringLiteral("1,2,3,4,5,6"));
        }
        if (accion == "modificar") {
            Modificar(v, registro);
            QVERIFY(v->Modificando());
            Teclear(v, "txtPeso", "20");
        } else {
            // With the list shown, Nuevo has to be pressed first. Without sorting, the window is
            // already on a new capture.
            if (!orden.isEmpty()) v->cmdNuevo_Click();
            Anillamiento(v, "D12353");
        }
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
        QCOMPARE(Capturas(kHoja1), accion == "nueva" ? 7 : 6);
        ListaDetalle* lista = Lista(v);
        const int fila = lista->FilaSeleccionada();
        QVERIFY(fila >= 0);
        // ClaveFila of the selected row must be the saved capture's number, and the current index
        // must sit on the same row.
        QCOMPARE(lista->ClaveFila(fila), qint64(registro));
        QCOMPARE(lista->currentIndex().row(), fila);
        QCOMPARE(ColumnaLista(lista, 0).join(',').remove(' '),
                 accion == "nueva" ? QStringLiteral("1,2,3,4,5,6,7") : QStringLiteral("1,2,3,4,5,6"));
        // Modificar now opens exactly that capture, checked by its number.
        v->cmdModificar_Click();
        QVERIFY(v->Modificando());
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text().trimmed(), QString::number(registro));
    }

    // En un listado: modificar deja el título del listado; borrar termina en el listado de todas
    // las anillas recargado, con la hoja del borrado renumerada.
    void grabarYBorrarEnUnListado() {
        Escena e;
        // The coordinator may change and delete captures in any sheet.
        e.base.ComoCoordinador();
        QVERIFY(CrearDuplicado());
        frm03_Principal* p = Principal();
        p->findChild<QAction*>("mnuAnillasDuplicadas")->trigger();
        QPointer<Ventana> v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QApplication::setActiveWindow(v);
        const int fila = FilaDe(Lista(v), 3, kHoja3);
        QVERIFY(fila >= 0);
        Lista(v)->SeleccionarFila(fila);
        v->cmdModificar_Click();
        // La copia de la escena no trae los códigos obligatorios.
        for (const auto& [combo, codigo] : {std::pair{"cboTransporte", "0"}, {"cboManipulacion", "N"},
                                            {"cboModo", "U"}, {"cboEdad", "3"}, {"cboSexo", "M"}})
            Elegir(v, combo, codigo);
        Teclear(v, "txtPeso", "20");
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), QStringList());
        QCOMPARE(Guardada(kHoja3, 3).value("Peso").toDouble(), 20.0);
        // After modifying, the window stays in the duplicates listing with its list shown.
        QCOMPARE(v->windowTitle(), QStringLiteral("Listado de anillas duplicadas"));
        QVERIFY(!Lista(v)->isHidden());

        // Borra la primera captura de la hoja 1: el listado se recarga con todas las anillas.
        Lista(v)->SeleccionarFila(FilaDe(Lista(v), 1, kHoja1));
        e.base.grabadora.Responder({plataforma::Si});
        // Deleting from the listing reloads it as the all-rings listing, registered in place of
        // the old one.
        v->cmdEliminar_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Capturas(kHoja1), 2);
        // Capture 1 of sheet 1 is gone, and the old number 2 moved into its place.
        QCOMPARE(Guardada(kHoja1, 1).value("Anilla").toString(), QStringLiteral("D..12346"));  // la antigua 2
        QCOMPARE(Capturas(kHoja3), 3);
        Ventana* todas = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(todas);
        QCOMPARE(todas->windowTitle(), QStringLiteral("Listado de anillas"));
        QCOMPARE(todas->Modo(), ModoCapturas::TodasAnillas);
        // The coordinator's listing shows every stored capture.
        QCOMPARE(Lista(todas)->Filas(), int(EscenaPrueba::Contar("SELECT count(*) FROM ANIAHO")));
        QCOMPARE(Lista(todas)->Texto(FilaDe(Lista(todas), 1, kHoja1), 5), QStringLiteral("D..12346"));
        // The weight saved earlier reads "20" in the reloaded listing.
        QCOMPARE(Lista(todas)->Texto(FilaDe(Lista(todas), 3, kHoja3), 16), QStringLiteral("20"));
    }

    // Desde el listado de todas las anillas, la hoja de una fila muestra su localidad y su fecha
    // aunque la localidad no esté en esta base (una hoja recibida), nunca las de la fila abierta
    // antes; al modificar una recuperación, los duplicados se buscan en la fecha de su hoja.
    void hojaRecibidaConLocalidadDesconocida_data() {
        // The locality code set on sheet 3. EJ999 is not among the scene's localities.
        QTest::addColumn<QString>("localidad");  // de la hoja 3
        QTest::addColumn<QString>("hora");       // nueva hora de su recuperación 3 (09:00)
        QTest::addColumn<QString>("aviso");      // vacío: se graba
        const QString duplicada =
            QStringLiteral("La recuperación con número de anilla: L.123456\rya ha sido introducido en la base de datos.");
        // 09:10 is the time of the original recovery, but on another day, so it is no duplicate.
        QTest::newRow("desconocida, a la hora de la de otro día") << "EJ999" << "09:10" << "";
        // 09:30 is the time of the other copy in the same sheet, so it is a duplicate.
        QTest::newRow("desconocida, a la hora de otra de su día") << "EJ999" << "09:30" << duplicada;
        QTest::newRow("conocida, a la hora de la de otro día") << "EJ003" << "09:10" << "";
    }
    void hojaRecibidaConLocalidadDesconocida() {
        QFETCH(QString, localidad);
        QFETCH(QString, hora);
        QFETCH(QString, aviso);
        Escena e;
        e.base.ComoCoordinador();
        // La recuperación de L123456 de la hoja 1 (01/03/2024, 09:10), copiada en la hoja 3
        // (02/04/2024) a las 09:00 y a las 09:30.
        QVERIFY(EjecutarScript(QStringLiteral(
            "UPDATE ANICHO SET CodLocalidad = '%1' WHERE IdCabecera = %2;"
            "CREATE TEMP TABLE copia AS SELECT * FROM ANIAHO WHERE IdCabecera = %3 AND NumRegistro = 3;"
            "UPDATE copia SET IdCabecera = %2, HoraCaptura = '09:00';"
            "INSERT INTO ANIAHO SELECT * FROM copia;"
            "UPDATE copia SET NumRegistro = 4, HoraCaptura = '09:30';"
            "INSERT INTO ANIAHO SELECT * FROM copia;"
            "DROP TABLE copia;")
                                   .arg(localidad)
                                   .arg(kHoja3)
                                   .arg(kHoja1)));
        // As coordinator, the listing includes sheets 1 and 3.
        Principal()->mnuListadoAnillasTodas_Click();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QApplication::setActiveWindow(v);
        ListaDetalle* l = Lista(v);
        // Primero una captura de la hoja 1, luego la recuperación de la hoja 3.
        l->SeleccionarFila(FilaDe(l, 1, kHoja1));
        QTest::keyClick(l, Qt::Key_Return);
        QCOMPARE(Control<QLabel>(v, "lblTxtFecha")->text(), QStringLiteral("01/03/2024"));
        Modificar(v, 3, kHoja3);
        QVERIFY(v->Modificando());
        QCOMPARE(Control<QLabel>(v, "lblIdCabecera")->text(), H3);
        QCOMPARE(Control<QLabel>(v, "lblTxtFecha")->text(), QStringLiteral("02/04/2024"));
        // An unknown locality shows blanks before ".-." followed by its code, instead of sheet 1's
        // locality.
        QCOMPARE(Control<QLabel>(v, "lbltxtLocalidad")->text(),
                 localidad == "EJ003" ? QStringLiteral("Marisma de El Rocío   Almonte.-.EJ003")
                                      : QStringLiteral("   .-.") + localidad);
        // The copy numbered 3 opens with its 09:00.
        QCOMPARE(Control<QTimeEdit>(v, "dtpHoraInicio")->time(), QTime(9, 0));
        Control<QTimeEdit>(v, "dtpHoraInicio")->setTime(QTime::fromString(hora, "HH:mm"));
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        // A refused change keeps 09:00.
        QCOMPARE(Guardada(kHoja3, 3).value("HoraCaptura").toString(), aviso.isEmpty() ? hora : QStringLiteral("09:00"));
        if (!aviso.isEmpty()) return;
        // La fila que sustituye a la de la captura lleva la fecha de su hoja.
        const int f = FilaDe(Lista(v), 3, kHoja3);
        QVERIFY(f >= 0);
        // ColumnaCapturas looks up the list column by its field name.
        QCOMPARE(Lista(v)->Texto(f, ColumnaCapturas("FechaCaptura")), QStringLiteral("02/04/2024"));
    }

    // Una captura con un código en minúsculas (datos que no entraron por la ventana) se modifica
    // desde el listado: la base compara sin distinguir mayúsculas y no es duplicada de sí misma,
    // ni se vuelve a mirar en el almacén (su anilla se devolvió después).
    void codigosEnMinusculasAlModificar_data() {
        // Each row is an SQL assignment applied to capture 1 of sheet 1 before the test.
        QTest::addColumn<QString>("guardado");  // la captura 1 de la hoja 1, anillamiento ESI D..12345
        QTest::addColumn<QString>("anilla");    // tecleada de nuevo; vacía: no se toca
        QTest::addColumn<QString>("aviso");     // vacío: se graba
        QTest::newRow("centro") << "CodigoCentro = 'esi'" << "" << "";
        QTest::newRow("tipo de registro") << "TipoRegistro = 'a'" << "" << "";
        QTest::newRow("anilla, tecleada otra vez") << "Anilla = 'd..12345'" << "D12345" << "";
        QTest::newRow("centro, con la anilla de otro anillamiento")
            << "CodigoCentro = 'esi'" << "D12346"
            << "El anillamiento con número de anilla: D..12346\rya ha sido introducido en la base de datos.";
    }
    void codigosEnMinusculasAlModificar() {
        QFETCH(QString, guardado);
        QFETCH(QString, anilla);
        QFETCH(QString, aviso);
        Escena e;
        // D12345 recorded as a return of that single ring, so a new check against the store would
        // refuse it.
        QVERIFY(RecibirSerie("D12345", 12345, 12345, "D"));
        QVERIFY(EjecutarScript(
            QStringLiteral("UPDATE ANIAHO SET %1 WHERE IdCabecera = %2 AND NumRegistro = 1").arg(guardado).arg(kHoja1)));
        const QVariantMap antes = Guardada(kHoja1, 1);
        Principal()->mnuListadoAnillasTodas_Click();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QApplication::setActiveWindow(v);
        Modificar(v, 1, kHoja1);
        QVERIFY(v->Modificando());
        Teclear(v, "txtAla", "80,5");
        if (!anilla.isEmpty()) Teclear(v, "txtNumAnilla", anilla);
        // Runs the exit rule of the last box typed into.
        Dejar(v);
        Grabar(v);
        QCOMPARE(e.base.grabadora.Textos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        const QVariantMap despues = Guardada(kHoja1, 1);
        if (!aviso.isEmpty()) {
            // The duplicate refusal leaves the row as it was.
            QCOMPARE(despues, antes);
            return;
        }
        // The save went through with the new wing and left modify mode.
        QCOMPARE(despues.value("Ala").toDouble(), 80.5);
        QVERIFY(!v->Modificando());
    }
};

// Creates the application object and runs every test slot. The moc output is included because this
// file declares Q_OBJECT classes.
QTEST_MAIN(TstFrm07)
#include "tst_frm07_DetallesHojasCampo.moc"
