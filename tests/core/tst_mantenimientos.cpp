// Clase de mantenimiento: enlace con los controles, obligatorios y sentencias con sus valores.
#include "core/clsClassMantenimientos.h"
#include "core/combos.h"
#include "core/conexion.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/selector_fecha.h"

#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextEdit>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

using namespace plataforma;

namespace {

// Una ventana de capturas reducida: siete campos de ANIAHO, cada clase de control.
struct VentanaCapturas {
    // Every control is a child of this widget, so it is destroyed together with it. m is declared
    // last and is therefore destroyed before the window and its controls.
    QWidget ventana;
    QLineEdit* txtIdCabecera = new QLineEdit(&ventana);
    QLineEdit* txtNumRegistro = new QLineEdit(&ventana);
    QComboBox* cboCentro = new QComboBox(&ventana);
    QLineEdit* txtAnilla = new QLineEdit(&ventana);
    QTimeEdit* dtpHora = new QTimeEdit(&ventana);
    QLineEdit* txtAla = new QLineEdit(&ventana);
    QLabel* lblObservaciones = new QLabel(&ventana);
    clsClassMantenimientos m;

    // Field indices follow the order of campos. Fields 0 and 1 are the key and are Numerico, field
    // 5 is Decimal, and Anilla (3) is limited to 10 characters. Types and sizes must be set before
    // SoloNumeros and EstablecerLongitudControles, which read them.
    VentanaCapturas() {
        // Items use the form "code .-. name". Reading a combo yields the code part, and matching
        // works on it.
        cboCentro->addItems({"10 .-. Diez", "1 .-. Uno", "ESI .-. Centro Esi"});
        cboCentro->setCurrentIndex(-1);
        dtpHora->setDisplayFormat(QStringLiteral("HH:mm"));
        m.Elementos(7);
        m.NombreTabla(QStringLiteral("ANIAHO"));
        m.Formulario(&ventana);
        const QList<QPair<QString, QWidget*>> campos{
            {"IdCabecera", txtIdCabecera},      {"NumRegistro", txtNumRegistro},
            {"CodigoCentro", cboCentro},        {"Anilla", txtAnilla},
            {"HoraCaptura", dtpHora},           {"Ala", txtAla},
            {"Observaciones", lblObservaciones}};
        for (int i = 0; i < campos.size(); ++i) {
            m.NombreCampo(i, campos[i].first);
            m.ControlRelacionado(i, campos[i].second);
        }
        m.CampoClave(0, true);
        m.CampoClave(1, true);
        m.TipoDatos(0, QStringLiteral("Numerico"));
        m.TipoDatos(1, QStringLiteral("Numerico"));
        m.TipoDatos(5, QStringLiteral("Decimal"));
        m.Tamaño(3, 10);
        m.SoloNumeros();
        m.EstablecerLongitudControles();
        m.BorrarDatosControles();
    }

    // Fills fields 0 to n-1 only. A shorter list, such as the two keys in the deletion tests,
    // leaves the later fields as they were.
    void Valores(const QStringList& valores) {
        for (int i = 0; i < valores.size(); ++i)
            m.ValorCampo(i, valores[i]);
    }
};

// Turns each bound value into its metatype id. Tests can then tell whether a value was bound as a
// string or as a 64-bit integer.
QList<QMetaType::Type> tipos(const QVariantList& valores) {
    QList<QMetaType::Type> t;
    for (const QVariant& v : valores)
        t << QMetaType::Type(v.metaType().id());
    return t;
}

// Returns the first row of the query as a list. When the query fails or returns no rows, it
// returns an empty list, and value(0) on that list is an invalid QVariant.
QVariantList fila(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, sql, valores) || !q.next())
        return {};
    QVariantList r;
    for (int i = 0; i < q.record().count(); ++i)
        r << q.value(i);
    return r;
}

// Lists "NumRegistro:Anilla" pairs in NumRegistro order, for example "2:A2". This shows both which
// capture was deleted and how the rest were renumbered.
QStringList anillasDeLaHoja(qint64 hoja) {
    QSqlQuery q(Conexion());
    EjecutarSentencia(q, "SELECT NumRegistro, Anilla FROM ANIAHO WHERE IdCabecera = ? ORDER BY NumRegistro",
                      {hoja});
    QStringList r;
    while (q.next())
        r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    return r;
}

// Inserts captures 1 to cuantas with rings "A1", "A2"… for one sheet. A failed QVERIFY here
// records the failure and leaves this helper.
void capturas(qint64 hoja, int cuantas) {
    for (int n = 1; n <= cuantas; ++n) {
        QSqlQuery q(Conexion());
        QVERIFY(EjecutarSentencia(q, "INSERT INTO ANIAHO (IdCabecera, NumRegistro, Anilla) VALUES (?,?,?)",
                                  {hoja, n, QStringLiteral("A%1").arg(n)}));
    }
}

} // namespace

class tst_mantenimientos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void elementosDejaUnSobranteSinPapel();
    void insertarEnlazaTodoEntreComillas();
    void insertarFallidoAvisaYDevuelveFalse();
    void modificar_data();
    void modificar();
    void eliminarYRenumerar_data();
    void eliminarYRenumerar();
    void claveVaciaOIlegibleEsError_data();
    void claveVaciaOIlegibleEsError();
    void eliminarFallidoNoCambiaNada_data();
    void eliminarFallidoNoCambiaNada();
    void renumerarSuelto();
    void buscar_data();
    void buscar();
    void buscarSinFilaNoTocaValores();
    void nuloVaciaElControl_data();
    void nuloVaciaElControl();
    void comillaYNumHojaDeDoceDigitos();
    void comprobarDatos_data();
    void comprobarDatos();
    void combos_data();
    void combos();
    void busquedaEnTablaRelacionada();
    void selectores_data();
    void selectores();
    void fechaIlegibleVaciaElSelector_data();
    void fechaIlegibleVaciaElSelector();
    void selectorQuePuedeQuedarVacio();
    void cajaDeVariasLineas_data();
    void cajaDeVariasLineas();
    void controlDesconocidoSeRechaza();
    void borrarDatosDejaLosControles();
    void soloNumerosYLongitud();
    void pegadoEnCajaDeDigitosConTamano_data();
    void pegadoEnCajaDeDigitosConTamano();
    void habilitarControlesYBotones();
    void ejecutarSQL();

private:
    std::unique_ptr<CarpetaPrueba> carpeta_;
};

void tst_mantenimientos::init() {
    // A new folder and connection for each row keeps the tables of one test from affecting the
    // next.
    carpeta_ = std::make_unique<CarpetaPrueba>();
    QVERIFY(carpeta_->AbrirConexion());
}

void tst_mantenimientos::cleanup() {
    carpeta_.reset();
}

// Elementos(30) gives indices 0–29 plus one extra slot at 30. Marking that extra slot obligatory
// has no effect on ComprobarDatos, even with no fields named.
void tst_mantenimientos::elementosDejaUnSobranteSinPapel() {
    clsClassMantenimientos m;
    m.Elementos(30);
    QCOMPARE(m.Elementos(), 30);
    m.Campo(30).Obligatorio = true; // el sobrante no entra en ninguna comprobación ni sentencia
    m.NombreTabla(QStringLiteral("ANICHO"));
    GrabadoraMensajes grabadora;
    QVERIFY(m.ComprobarDatos());
    // After shrinking to 2, index 2 becomes the extra slot and does not keep the flag. Only the
    // two named fields appear in the INSERT, as placeholders.
    m.Elementos(2);
    QCOMPARE(m.Elementos(), 2);
    QVERIFY(!m.Obligatorio(2));
    m.NombreCampo(0, QStringLiteral("IdCabecera"));
    m.NombreCampo(1, QStringLiteral("NumHoja"));
    m.ValorCampo(0, QStringLiteral("5"));
    m.ValorCampo(1, QStringLiteral("77"));
    QVERIFY(m.InsertarRegistro());
    QCOMPARE(m.UltimaSentencia(), QStringLiteral("INSERT INTO ANICHO (IdCabecera,NumHoja) VALUES (?,?)"));
    QVERIFY(grabadora.Mensajes().isEmpty());
}

// Every value is bound through a placeholder, so the quotes in the ring text reach the table
// unchanged. SQLite's column affinity then stores the string "12" as an integer, as typeof shows.
void tst_mantenimientos::insertarEnlazaTodoEntreComillas() {
    VentanaCapturas v;
    v.Valores({"12", "3", "ESI", "O'Brien \"x\"", "10:30", "", ""});
    GrabadoraMensajes grabadora;
    QVERIFY(v.m.InsertarRegistro());
    QCOMPARE(v.m.UltimaSentencia(),
             QStringLiteral("INSERT INTO ANIAHO (IdCabecera,NumRegistro,CodigoCentro,Anilla,HoraCaptura,Ala,"
                            "Observaciones) VALUES (?,?,?,?,?,?,?)"));
    const QVariantList valores = v.m.UltimosValores();
    QCOMPARE(tipos(valores), QList<QMetaType::Type>(7, QMetaType::QString));
    QCOMPARE(valores[0].toString(), QStringLiteral("12"));
    QVERIFY(valores[5].toString().isNull());  // vacío en columna REAL: Null
    QVERIFY(!valores[6].toString().isNull()); // vacío en columna de texto: ''
    QVERIFY(grabadora.Mensajes().isEmpty());
    // Ala IS NULL returns 1 because the empty Decimal value was bound as a null string. The empty
    // Observaciones is stored as ''.
    QCOMPARE(fila("SELECT typeof(IdCabecera), Anilla, HoraCaptura, Ala IS NULL, Observaciones FROM ANIAHO "
                  "WHERE IdCabecera = 12 AND NumRegistro = 3"),
             (QVariantList{"integer", "O'Brien \"x\"", "10:30", 1, ""}));
}

// InsertarRegistro reports a database failure with one exclamation box and returns false. No row
// is written, and the field values are left for the user to correct.
void tst_mantenimientos::insertarFallidoAvisaYDevuelveFalse() {
    VentanaCapturas v;
    v.Valores({"", "3", "ESI", "A", "10:30", "", ""}); // IdCabecera no admite Null
    GrabadoraMensajes grabadora;
    QVERIFY(!v.m.InsertarRegistro());
    QCOMPARE(grabadora.Mensajes().size(), 1);
    QCOMPARE(grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QCOMPARE(grabadora.Mensajes().first().icono, Icono::Exclamacion);
    QVERIFY(grabadora.Mensajes().first().texto.startsWith(QStringLiteral("Error nº: [")));
    QCOMPARE(v.m.ValorCampo(3), QStringLiteral("A")); // los valores quedan como estaban
    QCOMPARE(fila("SELECT count(*) FROM ANIAHO").value(0).toInt(), 0);
}

// A Numerico key is bound as a qint64. A key with no type is bound as a string.
void tst_mantenimientos::modificar_data() {
    QTest::addColumn<QString>("tipoClave");
    QTest::addColumn<QMetaType::Type>("tipoEnlazado");
    QTest::newRow("clave Numerico: sin comillas") << "Numerico" << QMetaType::LongLong;
    QTest::newRow("clave sin tipo: entre comillas") << "" << QMetaType::QString;
}

// SET lists the five non-key fields and WHERE lists the two key fields, both in field order. The
// bound values are therefore five strings followed by the keys. Only capture 2 of sheet 12
// changes, even though sheet 13 has a capture with the same NumRegistro.
void tst_mantenimientos::modificar() {
    QFETCH(QString, tipoClave);
    QFETCH(QMetaType::Type, tipoEnlazado);
    capturas(12, 3);
    capturas(13, 3);
    VentanaCapturas v;
    v.m.TipoDatos(0, tipoClave);
    v.m.TipoDatos(1, tipoClave);
    v.Valores({"12", "2", "ESI", "Nueva", "08:05", "61.5", "obs"});
    GrabadoraMensajes grabadora;
    QVERIFY(v.m.ModificarRegistro());
    QCOMPARE(v.m.UltimaSentencia(),
             QStringLiteral("UPDATE ANIAHO SET CodigoCentro=?,Anilla=?,HoraCaptura=?,Ala=?,Observaciones=? "
                            "WHERE IdCabecera=? AND NumRegistro=?"));
    QCOMPARE(tipos(v.m.UltimosValores()),
             (QList<QMetaType::Type>(5, QMetaType::QString) << tipoEnlazado << tipoEnlazado));
    QCOMPARE(v.m.UltimosValores().mid(5), (QVariantList{12, 2}));
    QCOMPARE(anillasDeLaHoja(12), (QStringList{"1:A1", "2:Nueva", "3:A3"}));
    QCOMPARE(anillasDeLaHoja(13), (QStringList{"1:A1", "2:A2", "3:A3"}));
    // Ala was bound as the string "61.5" but is stored as a real, through column affinity.
    QCOMPARE(fila("SELECT Ala, typeof(Ala) FROM ANIAHO WHERE IdCabecera = 12 AND NumRegistro = 2"),
             (QVariantList{61.5, "real"}));
    QVERIFY(grabadora.Mensajes().isEmpty());
}

// Each renumbering UPDATE binds the new number, the sheet and the old number. Deleting 3 of 5
// moves 4→3 and then 5→4. Deleting the last or only capture needs no UPDATE.
void tst_mantenimientos::eliminarYRenumerar_data() {
    QTest::addColumn<int>("cuantas");
    QTest::addColumn<int>("borrada");
    QTest::addColumn<QStringList>("quedan");
    QTest::addColumn<QList<QVariantList>>("subidas"); // valores de cada UPDATE, en orden
    QTest::newRow("la 3 de 5") << 5 << 3 << QStringList{"1:A1", "2:A2", "3:A4", "4:A5"}
                               << QList<QVariantList>{{3, 12, 4}, {4, 12, 5}};
    QTest::newRow("la última") << 5 << 5 << QStringList{"1:A1", "2:A2", "3:A3", "4:A4"}
                               << QList<QVariantList>{};
    QTest::newRow("la única") << 1 << 1 << QStringList{} << QList<QVariantList>{};
}

void tst_mantenimientos::eliminarYRenumerar() {
    QFETCH(int, cuantas);
    QFETCH(int, borrada);
    QFETCH(QStringList, quedan);
    QFETCH(QList<QVariantList>, subidas);
    capturas(12, cuantas);
    capturas(13, 3);
    VentanaCapturas v;
    v.Valores({"12", QString::number(borrada)});
    GrabadoraMensajes grabadora;
    // Every call in this file passes false. The deletion must show no message.
    QVERIFY(v.m.EliminarRegistro(false));
    QVERIFY(grabadora.Mensajes().isEmpty());
    QCOMPARE(anillasDeLaHoja(12), quedan);
    QCOMPARE(anillasDeLaHoja(13), (QStringList{"1:A1", "2:A2", "3:A3"}));

    // Historial keeps each statement with its bound values. The DELETE comes first with both keys
    // as qint64. Only the UPDATE entries are collected and compared with subidas in order.
    const auto& historial = v.m.Historial();
    QVERIFY(historial.size() >= 1);
    QCOMPARE(historial[0].sql, QStringLiteral("DELETE FROM ANIAHO WHERE IdCabecera=? AND NumRegistro=?"));
    QCOMPARE(tipos(historial[0].valores), (QList<QMetaType::Type>{QMetaType::LongLong, QMetaType::LongLong}));
    QList<QVariantList> vistas;
    for (const auto& s : historial)
        if (s.sql.startsWith(QLatin1String("UPDATE"))) {
            QCOMPARE(s.sql,
                     QStringLiteral("UPDATE ANIAHO SET NumRegistro=? WHERE IdCabecera =? AND NumRegistro=?"));
            vistas << s.valores;
        }
    QCOMPARE(vistas, subidas);
}

// Each case runs for both operations: an empty, blank or non-numeric Numerico key, and an empty
// key with no type.
void tst_mantenimientos::claveVaciaOIlegibleEsError_data() {
    QTest::addColumn<bool>("eliminar");
    QTest::addColumn<QString>("tipoClave");
    QTest::addColumn<QString>("idCabecera");
    for (const bool eliminar : {false, true}) {
        const char* op = eliminar ? "eliminar" : "modificar";
        QTest::addRow("%s, clave Numerico vacía", op) << eliminar << "Numerico" << "";
        QTest::addRow("%s, clave Numerico en blanco", op) << eliminar << "Numerico" << "  ";
        QTest::addRow("%s, clave Numerico con letras", op) << eliminar << "Numerico" << "12x";
        QTest::addRow("%s, clave de texto vacía", op) << eliminar << "" << "";
    }
}

// Each case must return false and show exactly one error naming IdCabecera. Sheet 12 must be left
// exactly as capturas wrote it.
void tst_mantenimientos::claveVaciaOIlegibleEsError() {
    QFETCH(bool, eliminar);
    QFETCH(QString, tipoClave);
    QFETCH(QString, idCabecera);
    capturas(12, 3);
    VentanaCapturas v;
    v.m.TipoDatos(0, tipoClave);
    v.Valores({idCabecera, "2", "ESI", "Nueva", "08:05", "", ""});
    GrabadoraMensajes grabadora;
    QVERIFY(!(eliminar ? v.m.EliminarRegistro(false) : v.m.ModificarRegistro()));
    QCOMPARE(grabadora.Mensajes().size(), 1);
    QCOMPARE(grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QVERIFY2(grabadora.Mensajes().first().texto.contains(QStringLiteral("IdCabecera")),
             qPrintable(grabadora.Mensajes().first().texto));
    QCOMPARE(anillasDeLaHoja(12), (QStringList{"1:A1", "2:A2", "3:A3"}));
}

// The triggers abort either the DELETE or the UPDATE of capture 5 partway through renumbering. In
// both cases all five captures remain, so the deletion and the renumbering succeed or fail
// together.
void tst_mantenimientos::eliminarFallidoNoCambiaNada_data() {
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QStringList>("quedan");
    const QStringList todas{"1:A1", "2:A2", "3:A3", "4:A4", "5:A5"};
    QTest::newRow("falla el borrado")
        << "CREATE TRIGGER t BEFORE DELETE ON ANIAHO BEGIN SELECT RAISE(ABORT, 'bloqueado'); END" << todas;
    QTest::newRow("falla la renumeración a mitad")
        << "CREATE TRIGGER t BEFORE UPDATE ON ANIAHO WHEN OLD.NumRegistro = 5 "
           "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"
        << todas;
    // La captura ya no está (otra sesión la borró): ninguna fila borrada es un fallo y las
    // siguientes no bajan su número.
    QTest::newRow("ninguna fila con esa clave")
        << "DELETE FROM ANIAHO WHERE IdCabecera = 12 AND NumRegistro = 3"
        << QStringList{"1:A1", "2:A2", "4:A4", "5:A5"};
}

void tst_mantenimientos::eliminarFallidoNoCambiaNada() {
    QFETCH(QString, antes);
    QFETCH(QStringList, quedan);
    capturas(12, 5);
    QVERIFY(EjecutarScript(antes));
    VentanaCapturas v;
    v.Valores({"12", "3"});
    GrabadoraMensajes grabadora;
    QVERIFY(!v.m.EliminarRegistro(false));
    QCOMPARE(grabadora.Mensajes().size(), 1);
    QCOMPARE(grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QCOMPARE(anillasDeLaHoja(12), quedan);
    // The row without a trigger stops here, since there is nothing to drop and retry.
    if (!antes.startsWith(QLatin1String("CREATE TRIGGER"))) return;
    // La conexión queda sin transacción abierta: lo siguiente se escribe con normalidad.
    QVERIFY(EjecutarScript("DROP TRIGGER t"));
    QVERIFY(v.m.EliminarRegistro(false));
    QCOMPARE(anillasDeLaHoja(12), (QStringList{"1:A1", "2:A2", "3:A4", "4:A5"}));
}

// RenumerarNumRegistro(12, 1) closes the gap left by deleting capture 1: captures 2, 3 and 4
// become 1, 2 and 3. Its first statement reads MAX(NumRegistro). For sheet 99, which has no
// captures, that SELECT is the only statement, and the call still returns true.
void tst_mantenimientos::renumerarSuelto() {
    capturas(12, 4);
    QVERIFY(EjecutarScript("DELETE FROM ANIAHO WHERE IdCabecera = 12 AND NumRegistro = 1"));
    clsClassMantenimientos m;
    GrabadoraMensajes grabadora;
    QVERIFY(m.RenumerarNumRegistro(12, 1));
    QCOMPARE(anillasDeLaHoja(12), (QStringList{"1:A2", "2:A3", "3:A4"}));
    QCOMPARE(m.Historial().first().sql,
             QStringLiteral("SELECT MAX(NumRegistro) as maximo from ANIAHO WHERE IdCabecera =?"));
    QVERIFY(m.RenumerarNumRegistro(99, 1)); // hoja sin capturas: nada que hacer
    QCOMPARE(m.Historial().size(), 1);
    QVERIFY(grabadora.Mensajes().isEmpty());
}

// Criteria alternate between a value and a field name. Numeric text, even " 3 " with spaces, is
// bound as qint64 unless the field type is Caracter. Text with letters is always bound as a
// string.
void tst_mantenimientos::buscar_data() {
    QTest::addColumn<QVariantList>("criterios");
    QTest::addColumn<QString>("tipoCentro");
    QTest::addColumn<QString>("donde");
    QTest::addColumn<QList<QMetaType::Type>>("tiposEnlazados");
    QTest::addColumn<bool>("encontrada");
    using T = QList<QMetaType::Type>;
    QTest::newRow("dos claves numéricas")
        << QVariantList{"12", "IdCabecera", " 3 ", "NumRegistro"} << ""
        << "IdCabecera=? AND NumRegistro=?" << T{QMetaType::LongLong, QMetaType::LongLong} << true;
    QTest::newRow("código con letras: entre comillas") << QVariantList{"ESI", "CodigoCentro"} << ""
                                                       << "CodigoCentro=?" << T{QMetaType::QString} << true;
    QTest::newRow("número en campo Caracter: entre comillas")
        << QVariantList{"10", "CodigoCentro"} << "Caracter"
        << "CodigoCentro=?" << T{QMetaType::QString} << false;
    // The untyped CodigoCentro receives "10" as an integer. No row has that code, so the search
    // finds nothing but still shows no message.
    QTest::newRow("número en campo sin tipo: sin comillas")
        << QVariantList{"10", "CodigoCentro"} << ""
        << "CodigoCentro=?" << T{QMetaType::LongLong} << false;
}

void tst_mantenimientos::buscar() {
    QFETCH(QVariantList, criterios);
    QFETCH(QString, tipoCentro);
    QFETCH(QString, donde);
    QFETCH(QList<QMetaType::Type>, tiposEnlazados);
    QFETCH(bool, encontrada);
    QVERIFY(
        EjecutarScript("INSERT INTO ANIAHO (IdCabecera, NumRegistro, CodigoCentro, Anilla, HoraCaptura, Ala) "
                       "VALUES (12, 3, 'ESI', 'X1', '07:45', 55.5)"));
    VentanaCapturas v;
    v.m.TipoDatos(2, tipoCentro);
    v.m.ValorCampo(6, QStringLiteral("antes")); // Observaciones es Null en la fila
    GrabadoraMensajes grabadora;
    // BuscarRegistro returns whether a row matched. The statement always selects every named
    // field, in field order.
    QCOMPARE(v.m.BuscarRegistro(criterios), encontrada);
    QCOMPARE(
        v.m.UltimaSentencia(),
        "SELECT IdCabecera,NumRegistro,CodigoCentro,Anilla,HoraCaptura,Ala,Observaciones FROM ANIAHO WHERE " +
            donde);
    QCOMPARE(tipos(v.m.UltimosValores()), tiposEnlazados);
    QVERIFY(grabadora.Mensajes().isEmpty());
    if (!encontrada)
        return;
    // A found row loads every column as a string. The real 55.5 reads back as "55.5", and the Null
    // Observaciones replaces "antes" with an empty value.
    QCOMPARE(v.m.ValorCampo(3), QStringLiteral("X1"));
    QCOMPARE(v.m.ValorCampo(5), QStringLiteral("55.5"));
    QCOMPARE(v.m.ValorCampo(6), QString()); // columna Null: valor vacío
    v.m.MostrarDatosControles();
    QCOMPARE(v.lblObservaciones->text(), QString());
    QCOMPARE(v.txtAla->text(), QStringLiteral("55,5")); // la pantalla usa coma decimal
    QCOMPARE(v.dtpHora->time(), QTime(7, 45));
    // The code 'ESI' selects the item "ESI .-. Centro Esi" at index 2.
    QCOMPARE(v.cboCentro->currentIndex(), 2);
}

// A criterion value can be a QObject. Here it is a QLabel, and its text "44" is bound as qint64.
// No row matches, so the field values set by Valores are left as they were.
void tst_mantenimientos::buscarSinFilaNoTocaValores() {
    VentanaCapturas v;
    v.Valores({"1", "2", "ESI", "Z", "09:00", "1", "obs"});
    QLabel lblIdCabecera(QStringLiteral("44"));
    GrabadoraMensajes grabadora;
    QVERIFY(!v.m.BuscarRegistro({QVariant::fromValue<QObject*>(&lblIdCabecera), "IdCabecera"}));
    QCOMPARE(v.m.UltimosValores(), QVariantList{qint64(44)}); // el texto de la etiqueta
    QCOMPARE(v.m.ValorCampo(3), QStringLiteral("Z"));
    QCOMPARE(v.m.ValorCampo(6), QStringLiteral("obs"));
}

// Each row names a control class and a column. The test stores a value in that column for sheet 1
// and leaves it Null for sheet 2.
void tst_mantenimientos::nuloVaciaElControl_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("valor");  // el de la hoja anterior, en la forma de la base
    QTest::newRow("caja de texto") << "caja" << "Campanna" << "Verano";
    QTest::newRow("caja de varias líneas") << "multilinea" << "Observaciones" << "nota";
    QTest::newRow("combo") << "combo" << "Dato1" << "B";
    QTest::newRow("combo de datos") << "datos" << "Dato2" << "B";
    QTest::newRow("selector de hora") << "hora" << "HoraDesde" << "06:30";
    QTest::newRow("selector de fecha") << "fecha" << "FechaCaptura" << "2024-06-07";
    QTest::newRow("selector que puede quedar vacío") << "vacia" << "FechaCaptura" << "2024-06-07";
    QTest::newRow("etiqueta") << "etiqueta" << "CodigoEstacion" << "E7";
}

// Tras una fila con valor, otra con esa columna Null: el control queda como recién vaciado y
// una grabación no copia el valor de la anterior.
void tst_mantenimientos::nuloVaciaElControl() {
    QFETCH(QString, clase);
    QFETCH(QString, columna);
    QFETCH(QString, valor);
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, QStringLiteral("INSERT INTO ANICHO (IdCabecera, %1) VALUES (1, ?)").arg(columna),
                              {valor}));
    QVERIFY(EjecutarScript("INSERT INTO ANICHO (IdCabecera) VALUES (2)"));
    QWidget ventana;
    auto* clave = new QLineEdit(&ventana);
    QWidget* control = nullptr;
    // Exactly one branch creates the control for the row's class, and QVERIFY below catches an
    // unknown class.
    if (clase == "caja") control = new QLineEdit(&ventana);
    if (clase == "multilinea") control = new QPlainTextEdit(&ventana);
    if (clase == "etiqueta") control = new QLabel(&ventana);
    if (clase == "combo" || clase == "datos") {
        auto* c = clase == "combo" ? new QComboBox(&ventana) : new ComboDatos(&ventana);
        c->addItems({"A .-. Uno", "B .-. Dos"});
        c->setCurrentIndex(-1);
        control = c;
    }
    if (clase == "hora") {
        auto* t = new QTimeEdit(&ventana);
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        control = t;
    }
    if (clase == "fecha") {
        auto* d = new QDateEdit(&ventana);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        control = d;
    }
    if (clase == "vacia") control = new SelectorFecha(&ventana);
    QVERIFY(control);
    // Reads the displayed text from whichever class the control is. QDateTimeEdit covers both the
    // time and the date editors, and a QLabel is the remaining case.
    auto texto = [control]() -> QString {
        if (auto* c = qobject_cast<QLineEdit*>(control)) return c->text();
        if (auto* c = qobject_cast<QPlainTextEdit*>(control)) return c->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(control)) return c->currentText();
        if (auto* c = qobject_cast<QDateTimeEdit*>(control)) return c->text();
        if (auto* c = qobject_cast<SelectorFecha*>(control)) return c->Texto();
        return static_cast<QLabel*>(control)->text();
    };
    clsClassMantenimientos m;
    m.Elementos(2);
    m.NombreTabla(QStringLiteral("ANICHO"));
    m.Formulario(&ventana);
    m.NombreCampo(0, QStringLiteral("IdCabecera"));
    m.ControlRelacionado(0, clave);
    m.CampoClave(0, true);
    m.TipoDatos(0, QStringLiteral("Numerico"));
    m.NombreCampo(1, columna);
    m.ControlRelacionado(1, control);
    // The control is cleared first, so vacio records what a freshly cleared control of this class
    // displays.
    m.BorrarDatosControles();
    const QString vacio = texto();
    GrabadoraMensajes grabadora;
    QVERIFY(m.BuscarRegistro({1, "IdCabecera"}));
    m.MostrarDatosControles();
    QVERIFY2(texto() != vacio, qPrintable(texto()));
    // Como una grabación anterior: los valores vienen de los controles y no se borran.
    m.ObtenerDatosControles();
    QVERIFY(m.BuscarRegistro({2, "IdCabecera"}));
    m.MostrarDatosControles();
    // El selector que puede quedar vacío queda sin fecha; los demás, como recién vaciados.
    QCOMPARE(texto(), clase == "vacia" ? QString() : vacio);
    // The key control gets "2" so that ObtenerDatosControles fills the key and the UPDATE targets
    // sheet 2.
    clave->setText(QStringLiteral("2"));
    m.ObtenerDatosControles();
    QVERIFY(m.ModificarRegistro());
    QVERIFY(grabadora.Mensajes().isEmpty());
    QVERIFY(EjecutarSentencia(q, QStringLiteral("SELECT ifnull(%1, '') FROM ANICHO WHERE IdCabecera = 2").arg(columna)));
    QVERIFY(q.next());
    // The stored column must end up empty or Null. A time or date editor always holds some value,
    // so those two classes may write one back.
    QVERIFY2(q.value(0).toString().isEmpty() || clase == "hora" || clase == "fecha", qPrintable(q.value(0).toString()));
}

// Twelve-digit NumHoja values are bound as qint64 and round-trip exactly. A text containing quotes
// and an OR clause is stored and matched as plain data, because every value is bound.
void tst_mantenimientos::comillaYNumHojaDeDoceDigitos() {
    clsClassMantenimientos m;
    m.Elementos(3);
    m.NombreTabla(QStringLiteral("ANICHO"));
    m.NombreCampo(0, QStringLiteral("IdCabecera"));
    m.NombreCampo(1, QStringLiteral("NumHoja"));
    m.NombreCampo(2, QStringLiteral("Observaciones"));
    m.CampoClave(0, true);
    m.TipoDatos(0, QStringLiteral("Numerico"));
    m.TipoDatos(1, QStringLiteral("Numerico"));
    GrabadoraMensajes grabadora;
    for (const QString hoja : {"123456789012", "123456789013"}) {
        m.ValorCampo(0, hoja.right(3));
        m.ValorCampo(1, hoja);
        m.ValorCampo(2, QStringLiteral("l'Albufera ' OR '1'='1"));
        QVERIFY(m.InsertarRegistro());
    }
    // Clearing the values ensures that everything checked afterwards was loaded by the search.
    m.BorrarDatos();
    QVERIFY(m.BuscarRegistro({"123456789012", "NumHoja"}));
    QCOMPARE(m.UltimosValores(), QVariantList{qint64(123456789012)});
    QCOMPARE(m.ValorCampo(0), QStringLiteral("12")); // "012" se guardó como el entero 12
    QCOMPARE(m.ValorCampo(1), QStringLiteral("123456789012"));
    QCOMPARE(m.ValorCampo(2), QStringLiteral("l'Albufera ' OR '1'='1"));
    m.BorrarDatos();
    // Two criteria, one text and one number, are combined, and together they select sheet 13.
    QVERIFY(m.BuscarRegistro({"l'Albufera ' OR '1'='1", "Observaciones", "123456789013", "NumHoja"}));
    QCOMPARE(m.ValorCampo(0), QStringLiteral("13"));
    QVERIFY(grabadora.Mensajes().isEmpty());
}

void tst_mantenimientos::comprobarDatos_data() {
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("dos vacíos: dos avisos en orden")
        << QStringList{"12", "3", "", "", "10:00"}
        << QStringList{"El campo CodigoCentro es obligatorio.", "El campo Anilla es obligatorio."};
    QTest::newRow("uno vacío") << QStringList{"12", "3", "ESI", "", "10:00"}
                               << QStringList{"El campo Anilla es obligatorio."};
    QTest::newRow("todo lleno") << QStringList{"12", "3", "ESI", "X", "10:00"} << QStringList{};
}

// Fields are marked obligatory in the order 3, 2, 4, yet the messages follow field order,
// CodigoCentro before Anilla. Every missing field shows its own box, and ComprobarDatos returns
// true only when none is missing.
void tst_mantenimientos::comprobarDatos() {
    QFETCH(QStringList, valores);
    QFETCH(QStringList, avisos);
    VentanaCapturas v;
    v.m.Obligatorio(3, true);
    v.m.Obligatorio(2, true);
    v.m.Obligatorio(4, true);
    v.Valores(valores);
    GrabadoraMensajes grabadora;
    QCOMPARE(v.m.ComprobarDatos(), avisos.isEmpty());
    QCOMPARE(grabadora.Textos(), avisos);
    for (const MensajeMostrado& m : grabadora.Mensajes()) {
        QCOMPARE(m.titulo, QStringLiteral("Faltan datos"));
        QCOMPARE(m.icono, Icono::Exclamacion);
    }
}

// Matching compares the code prefix, ignores case, and takes the first match. So "1" selects "10
// .-. Diez" at index 0 before "1 .-. Uno". Reading back yields the code, or the whole item in a
// simple combo. No match, or an empty code, clears the selection.
void tst_mantenimientos::combos_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("leido");
    QTest::newRow("el primero por prefijo: 1 elige 10") << "1" << 0 << false << "10";
    QTest::newRow("sin distinguir mayúsculas") << "esi" << 2 << false << "ESI";
    QTest::newRow("combo simple: el texto entero") << "ESI" << 2 << true << "ESI .-. Centro Esi";
    QTest::newRow("sin coincidencia: nada") << "XYZ" << -1 << false << "";
    QTest::newRow("código vacío: nada") << "" << -1 << false << "";
}

void tst_mantenimientos::combos() {
    QFETCH(QString, valor);
    QFETCH(int, indice);
    QFETCH(bool, simple);
    QFETCH(QString, leido);
    VentanaCapturas v;
    v.m.ComboSimple(2, simple);
    // Starting at index 1 means every row moves the selection away from it.
    v.cboCentro->setCurrentIndex(1);
    int clicks = 0;
    // A single MostrarDatosControles must emit the combo's Click signal exactly once, whether it
    // selects an item or clears the selection.
    connect(ClickDe(v.cboCentro), &ClickCombo::Click, v.cboCentro, [&] { ++clicks; });
    v.m.ValorCampo(2, valor);
    v.m.MostrarDatosControles();
    QCOMPARE(v.cboCentro->currentIndex(), indice);
    QCOMPARE(clicks, 1);
    // "sin leer" proves that ObtenerDatosControles overwrites the field, with an empty string when
    // nothing is selected.
    v.m.ValorCampo(2, QStringLiteral("sin leer"));
    v.m.ObtenerDatosControles();
    QCOMPARE(v.m.ValorCampo(2), leido);
    v.m.BorrarDatosControles();
    QCOMPARE(v.cboCentro->currentIndex(), -1);
}

// ObtenerPrimerCampo binds the field value "L'1" as a parameter and returns the related column
// with trailing spaces removed: "Muni   " becomes "Muni". With a related table set, the combo is
// matched on that name, and reading it back gives the part after " .-. ".
void tst_mantenimientos::busquedaEnTablaRelacionada() {
    QVERIFY(EjecutarScript("CREATE TABLE LUGARES (Codigo TEXT, Municipio TEXT, Nombre TEXT);"
                           "INSERT INTO LUGARES VALUES ('L''1', 'Muni   ', 'Sitio  ');"));
    QWidget ventana;
    auto* combo = new QComboBox(&ventana);
    combo->addItems({"Otro .-. x", "Muni .-. Sitio"});
    clsClassMantenimientos m;
    m.Elementos(1);
    m.NombreTabla(QStringLiteral("ANICHO"));
    m.NombreCampo(0, QStringLiteral("Codigo"));
    m.ControlRelacionado(0, combo);
    m.CampoRelacionado(0, QStringLiteral("Municipio"));
    m.NombreTablaCampo(0, QStringLiteral("LUGARES"));
    m.ValorCampo(0, QStringLiteral("L'1"));
    GrabadoraMensajes grabadora;
    QCOMPARE(m.ObtenerPrimerCampo(0), QStringLiteral("Muni"));
    QCOMPARE(m.UltimaSentencia(),
             QStringLiteral("SELECT rtrim(Municipio) as devolver FROM LUGARES WHERE Codigo=?"));
    m.MostrarDatosControles();
    QCOMPARE(combo->currentIndex(), 1);
    m.ObtenerDatosControles(); // con búsqueda se lee la parte del nombre
    QCOMPARE(m.ValorCampo(0), QStringLiteral("Sitio"));
    m.ValorCampo(0, QStringLiteral("L'1"));
    // With a second related column, the result combines both columns as the expected string shows.
    // A value with no matching row returns an empty string without any message.
    m.CampoRelacionado2(0, QStringLiteral("Nombre"));
    QCOMPARE(m.ObtenerPrimerCampo(0), QStringLiteral("Muni     Sitio"));
    m.ValorCampo(0, QStringLiteral("nada"));
    QCOMPARE(m.ObtenerPrimerCampo(0), QString());
    QVERIFY(grabadora.Mensajes().isEmpty());
}

// Values use the stored forms HH:mm and yyyy-MM-dd. After clearing, a time reads back as "00:00"
// and a date as today's date.
void tst_mantenimientos::selectores_data() {
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<QString>("trasBorrar");
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QTest::newRow("hora HH:mm") << "HH:mm"
                                << "10:30"
                                << "10:30"
                                << "00:00";
    QTest::newRow("fecha dd/MM/yyyy") << "dd/MM/yyyy"
                                      << "2024-03-05"
                                      << "05/03/2024" << hoy;
}

// One QDateTimeEdit class serves both rows. The value round-trips through the display format, and
// clearing the controls does not leave the field empty.
void tst_mantenimientos::selectores() {
    QFETCH(QString, formato);
    QFETCH(QString, valor);
    QFETCH(QString, pantalla);
    QFETCH(QString, trasBorrar);
    QWidget ventana;
    auto* selector = new QDateTimeEdit(&ventana);
    selector->setDisplayFormat(formato);
    clsClassMantenimientos m;
    m.Elementos(1);
    m.NombreCampo(0, QStringLiteral("Momento"));
    m.ControlRelacionado(0, selector);
    m.ValorCampo(0, valor);
    m.MostrarDatosControles();
    QCOMPARE(selector->text(), pantalla);
    m.BorrarDatos();
    m.ObtenerDatosControles();
    QCOMPARE(m.ValorCampo(0), valor);
    m.BorrarDatosControles();
    m.ObtenerDatosControles();
    QCOMPARE(m.ValorCampo(0), trasBorrar);
}

// An unreadable date shows today and an impossible time shows 00:00. A selector with a minimum
// date and a special-value text shows "Sin fecha" instead and reads back empty.
void tst_mantenimientos::fechaIlegibleVaciaElSelector_data() {
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("sinFecha"); // con texto especial: el selector puede quedar vacío
    QTest::addColumn<QString>("ilegible");
    QTest::addColumn<QString>("pantalla");
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QTest::newRow("fecha imposible") << "dd/MM/yyyy" << false << "2024-02-31" << hoy;
    QTest::newRow("texto que no es fecha") << "dd/MM/yyyy" << false << "ayer" << hoy;
    QTest::newRow("fecha imposible, selector sin fecha") << "dd/MM/yyyy" << true << "2024-13-01" << "Sin fecha";
    QTest::newRow("hora imposible") << "HH:mm" << false << "25:61" << "00:00";
}

void tst_mantenimientos::fechaIlegibleVaciaElSelector() {
    QFETCH(QString, formato);
    QFETCH(bool, sinFecha);
    QFETCH(QString, ilegible);
    QFETCH(QString, pantalla);
    QWidget ventana;
    auto* selector = new QDateTimeEdit(&ventana);
    selector->setDisplayFormat(formato);
    if (sinFecha) {
        // The special-value text is shown when the date equals the minimum, and this gives the
        // selector an empty state.
        selector->setMinimumDate(QDate(1900, 1, 1));
        selector->setSpecialValueText(QStringLiteral("Sin fecha"));
    }
    clsClassMantenimientos m;
    m.Elementos(1);
    m.NombreCampo(0, QStringLiteral("Momento"));
    m.ControlRelacionado(0, selector);
    // El registro anterior deja su fecha en pantalla; el siguiente trae una que no se entiende.
    m.ValorCampo(0, formato == "HH:mm" ? QStringLiteral("10:30") : QStringLiteral("2020-06-15"));
    m.MostrarDatosControles();
    m.ValorCampo(0, ilegible);
    m.MostrarDatosControles();
    QCOMPARE(selector->text(), pantalla);
    if (sinFecha) {
        m.ObtenerDatosControles();
        QCOMPARE(m.ValorCampo(0), QString());
    }
}

// A SelectorFecha shows and returns a valid date. An empty value or an impossible date leaves it
// empty, and reading it back then gives an empty value.
void tst_mantenimientos::selectorQuePuedeQuedarVacio() {
    QWidget ventana;
    auto* selector = new SelectorFecha(&ventana);
    clsClassMantenimientos m;
    m.Elementos(1);
    m.Formulario(&ventana);
    m.NombreCampo(0, QStringLiteral("FechaCaptura"));
    QVERIFY(m.ControlRelacionado(0, selector));
    m.ValorCampo(0, QStringLiteral("2024-03-05"));
    m.MostrarDatosControles();
    QCOMPARE(selector->Fecha(), QDate(2024, 3, 5));
    m.BorrarDatos();
    m.ObtenerDatosControles();
    QCOMPARE(m.ValorCampo(0), QStringLiteral("2024-03-05"));
    for (const QString& sinFecha : {QString(), QStringLiteral("2024-02-31")}) {
        m.ValorCampo(0, QStringLiteral("2024-03-05"));
        m.MostrarDatosControles();
        m.ValorCampo(0, sinFecha);
        m.MostrarDatosControles();
        QVERIFY2(selector->Vacia(), qPrintable(sinFecha));
        m.ObtenerDatosControles();
        QCOMPARE(m.ValorCampo(0), QString());
    }
    // Habilitar la ventana no habilita el editor de un selector sin fecha.
    m.ControlesEnabledDisable(false);
    QVERIFY(!selector->isEnabled());
    m.ControlesEnabledDisable(true);
    QVERIFY(selector->isEnabled());
    QVERIFY(!selector->Editor()->isEnabled());
    // Clearing the controls sets the selector to today's date rather than leaving it empty.
    m.BorrarDatosControles();
    QCOMPARE(selector->Fecha(), QDate::currentDate());
}

void tst_mantenimientos::cajaDeVariasLineas_data() {
    QTest::addColumn<bool>("plano");
    QTest::newRow("QPlainTextEdit") << true;
    QTest::newRow("QTextEdit") << false;
}

// Runs once for QPlainTextEdit and once for QTextEdit. Both must keep line breaks, respect Tamaño
// for pasted text, take part in the insert and follow enabling.
void tst_mantenimientos::cajaDeVariasLineas() {
    QFETCH(bool, plano);
    QWidget ventana;
    QWidget* caja = plano ? static_cast<QWidget*>(new QPlainTextEdit(&ventana))
                          : static_cast<QWidget*>(new QTextEdit(&ventana));
    auto texto = [&] {
        return plano ? static_cast<QPlainTextEdit*>(caja)->toPlainText() : static_cast<QTextEdit*>(caja)->toPlainText();
    };
    clsClassMantenimientos m;
    m.Elementos(3);
    m.NombreTabla(QStringLiteral("ANIAHO"));
    m.Formulario(&ventana);
    m.NombreCampo(0, QStringLiteral("IdCabecera"));
    m.NombreCampo(1, QStringLiteral("NumRegistro"));
    m.NombreCampo(2, QStringLiteral("Observaciones"));
    QVERIFY(m.ControlRelacionado(2, caja));
    m.Tamaño(2, 250);
    m.EstablecerLongitudControles();

    // Mostrar y leer: dos líneas de observaciones, tal cual.
    m.ValorCampo(2, QStringLiteral("primera línea\nsegunda"));
    m.MostrarDatosControles();
    QCOMPARE(texto(), QStringLiteral("primera línea\nsegunda"));
    m.BorrarDatos();
    m.ObtenerDatosControles();
    QCOMPARE(m.ValorCampo(2), QStringLiteral("primera línea\nsegunda"));

    // Limitada a su Tamaño, también lo pegado.
    m.BorrarDatosControles();
    QCOMPARE(texto(), QString());
    QGuiApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
    // The window must be shown and active for the Ctrl+V key event to reach the box's paste
    // handling.
    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    // Of 300 pasted characters only 250 are kept, and the two typed characters are then rejected
    // because the box is full.
    QCOMPARE(texto().size(), 250);
    QTest::keyClicks(caja, QStringLiteral("yz"));
    QCOMPARE(texto(), QString(250, QLatin1Char('x')));

    // Se graba con las demás columnas.
    m.ValorCampo(0, QStringLiteral("12"));
    m.ValorCampo(1, QStringLiteral("1"));
    // Fields 0 and 1 have no control and keep the values just set. Only the box's text is read.
    m.ObtenerDatosControles();
    GrabadoraMensajes grabadora;
    QVERIFY(m.InsertarRegistro());
    QCOMPARE(fila("SELECT length(Observaciones) FROM ANIAHO WHERE IdCabecera = 12").value(0).toInt(), 250);

    // Se deshabilita y habilita con los demás controles de datos.
    m.ControlesEnabledDisable(false);
    QVERIFY(!caja->isEnabled());
    m.ControlesEnabledDisable(true);
    QVERIFY(caja->isEnabled());
}

// A QCheckBox is not a supported control. ControlRelacionado returns false, logs a critical
// message naming the class and the field, and attaches nothing. A QLineEdit is then accepted for
// the same field.
void tst_mantenimientos::controlDesconocidoSeRechaza() {
    QWidget ventana;
    auto* casilla = new QCheckBox(&ventana);
    auto* caja = new QLineEdit(&ventana);
    clsClassMantenimientos m;
    m.Elementos(1);
    m.NombreCampo(0, QStringLiteral("Iberica"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("QCheckBox.*Iberica")));
    QVERIFY(!m.ControlRelacionado(0, casilla));
    QCOMPARE(m.ControlRelacionado(0), nullptr);
    QVERIFY(m.ControlRelacionado(0, caja));
    QCOMPARE(m.ControlRelacionado(0), caja);
}

// BorrarDatos empties every value, including the extra slot at index 7, without touching the
// controls. Reading them back recovers the values, with the displayed "7,25" turned into "7.25".
void tst_mantenimientos::borrarDatosDejaLosControles() {
    VentanaCapturas v;
    v.Valores({"12", "3", "ESI", "X9", "11:15", "7.25", "nota"});
    v.m.ValorCampo(7, QStringLiteral("sobrante"));
    v.m.MostrarDatosControles();
    v.m.BorrarDatos();
    for (int i = 0; i <= 7; ++i)
        QVERIFY(v.m.ValorCampo(i).isEmpty());
    QCOMPARE(v.txtAnilla->text(), QStringLiteral("X9"));
    QCOMPARE(v.txtAla->text(), QStringLiteral("7,25"));
    QCOMPARE(v.lblObservaciones->text(), QStringLiteral("nota"));
    QCOMPARE(v.cboCentro->currentIndex(), 2);
    v.m.ObtenerDatosControles();
    QCOMPARE(v.m.ValorCampo(5), QStringLiteral("7.25"));
    // BorrarDatosControles empties the controls. The time editor goes to 00:00 because it cannot
    // be blank.
    v.m.BorrarDatosControles();
    QVERIFY(v.txtAnilla->text().isEmpty());
    QVERIFY(v.lblObservaciones->text().isEmpty());
    QCOMPARE(v.dtpHora->time(), QTime(0, 0));
}

// NumRegistro has no Tamaño, so its maxLength stays at QLineEdit's default of 32767. Because it is
// Numerico, typed and pasted non-digits are dropped. Pasting "4x5" at position 1 of "123" gives
// "14523", with the cursor after the "45".
void tst_mantenimientos::soloNumerosYLongitud() {
    VentanaCapturas v;
    QCOMPARE(v.txtAnilla->maxLength(), 10);
    QCOMPARE(v.txtNumRegistro->maxLength(), 32767);
    QTest::keyClicks(v.txtNumRegistro, QStringLiteral("1a-2 3"));
    QCOMPARE(v.txtNumRegistro->text(), QStringLiteral("123"));
    QTest::keyClicks(v.txtAnilla, QStringLiteral("1a-2"));
    QCOMPARE(v.txtAnilla->text(), QStringLiteral("1a-2"));
    // El texto pegado también se limpia.
    QGuiApplication::clipboard()->setText(QStringLiteral("4x5"));
    v.txtNumRegistro->setCursorPosition(1);
    QTest::keyClick(v.txtNumRegistro, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(v.txtNumRegistro->text(), QStringLiteral("14523"));
    QCOMPARE(v.txtNumRegistro->cursorPosition(), 3);
}

void tst_mantenimientos::pegadoEnCajaDeDigitosConTamano_data() {
    QTest::addColumn<bool>("longitudAntes"); // EstablecerLongitudControles antes que SoloNumeros
    QTest::newRow("SoloNumeros y después la longitud") << false;
    QTest::newRow("la longitud y después SoloNumeros") << true;
}

// Either call order must give the same result, since the digit filter runs before truncation.
// Pasting "1-2-3-4-5" into a five-character box keeps "12345".
void tst_mantenimientos::pegadoEnCajaDeDigitosConTamano() {
    QFETCH(bool, longitudAntes);
    QWidget ventana;
    auto* txtNumRedes = new QLineEdit(&ventana);
    clsClassMantenimientos m;
    m.Elementos(1);
    m.NombreCampo(0, QStringLiteral("NumRedes"));
    m.ControlRelacionado(0, txtNumRedes);
    m.TipoDatos(0, QStringLiteral("Numerico"));
    m.Tamaño(0, 5);
    if (longitudAntes) m.EstablecerLongitudControles();
    m.SoloNumeros();
    if (!longitudAntes) m.EstablecerLongitudControles();

    // Se limpia antes de recortar: los guiones no ocupan sitio.
    QGuiApplication::clipboard()->setText(QStringLiteral("1-2-3-4-5"));
    txtNumRedes->setFocus();
    QTest::keyClick(txtNumRedes, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(txtNumRedes->text(), QStringLiteral("12345"));
    // Lleno: ni tecleado ni pegado pasan de 5.
    QTest::keyClicks(txtNumRedes, QStringLiteral("6"));
    QGuiApplication::clipboard()->setText(QStringLiteral("7-8"));
    QTest::keyClick(txtNumRedes, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(txtNumRedes->text(), QStringLiteral("12345"));
}

// ControlesEnabledDisable also changes input controls that are not linked to any field. Buttons
// and labels stay enabled. HabilitarBotones re-enables buttons on its own.
void tst_mantenimientos::habilitarControlesYBotones() {
    VentanaCapturas v;
    auto* libre = new QLineEdit(&v.ventana); // sin campo: también cambia
    auto* comboLibre = new QComboBox(&v.ventana);
    auto* fecha = new QDateEdit(&v.ventana);
    auto* boton = new QPushButton(&v.ventana);
    auto* etiqueta = new QLabel(&v.ventana);
    v.m.ControlesEnabledDisable(false);
    for (QWidget* w : QList<QWidget*>{libre, comboLibre, fecha, v.txtAnilla, v.cboCentro, v.dtpHora})
        QVERIFY(!w->isEnabled());
    QVERIFY(boton->isEnabled());
    QVERIFY(etiqueta->isEnabled());
    // Las cajas internas del selector y de un combo editable siguen a su dueño: cuando la ventana
    // habilita solo ese control, sin pasar por la clase, se pueden usar.
    auto* comboEditable = new QComboBox(&v.ventana);
    comboEditable->setEditable(true);
    v.m.ControlesEnabledDisable(false);
    QVERIFY(!comboEditable->isEnabled());
    fecha->setEnabled(true);
    comboEditable->setEnabled(true);
    // The date editor has at least one inner QLineEdit, so the loop below really checks something.
    QVERIFY(!fecha->findChildren<QLineEdit*>().isEmpty());
    for (QWidget* dueno : QList<QWidget*>{fecha, comboEditable})
        for (QLineEdit* interna : dueno->findChildren<QLineEdit*>())
            QVERIFY2(interna->isEnabled(), dueno->metaObject()->className());
    v.m.ControlesEnabledDisable(true);
    QVERIFY(fecha->isEnabled());
    QVERIFY(v.txtAnilla->isEnabled());

    boton->setEnabled(false);
    v.m.HabilitarBotones();
    QVERIFY(boton->isEnabled());
}

// EjecutarSQL returns a query positioned before its first row. On failure it returns a value that
// tests false and shows one error box, and UltimaSentencia still records the failed statement.
void tst_mantenimientos::ejecutarSQL() {
    capturas(12, 2);
    clsClassMantenimientos m;
    GrabadoraMensajes grabadora;
    auto q = m.EjecutarSQL(
        QStringLiteral("SELECT Anilla FROM ANIAHO WHERE IdCabecera = ? ORDER BY NumRegistro"), {12});
    QVERIFY(q);
    QVERIFY(q->next());
    QCOMPARE(q->value(0).toString(), QStringLiteral("A1"));
    QVERIFY(!m.EjecutarSQL(QStringLiteral("SELECT nada FROM NO_EXISTE")));
    QCOMPARE(grabadora.Mensajes().size(), 1);
    QCOMPARE(grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QCOMPARE(m.UltimaSentencia(), QStringLiteral("SELECT nada FROM NO_EXISTE"));
}

QTEST_MAIN(tst_mantenimientos)
#include "tst_mantenimientos.moc"
