// Ventana de hojas de campo: alta, búsqueda con la regla de propiedad, borrado, modificación,
// la lista de hojas y el borrado por rango.
#include "core/conexion.h"
#include "core/estado.h"
#include "core/hojas.h"
#include "exchange/importacion.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/mensajes.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/hojas_campo.h"
#include "sheets/lista_detalle.h"
#include "sheets/prueba_hojas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using plataforma::GrabadoraMensajes;
using plataforma::Icono;

namespace {

// Returns the first column of the first row; a failed query or no row gives -1, which never equals
// an expected count.
qint64 Contar(const QString& sql) {
    QSqlQuery q(Conexion());
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

// Dos anilladores del grupo 900001 (Ana 123456, Benito 234567) y su coordinadora (345678);
// dos localidades; hojas de cada uno, una del grupo anotada a Ana y otra del grupo sin anillador.
struct Escena {
    // Destroyed in reverse order after ~Escena has run; carpeta is built before the constructor
    // body calls Actualizar on it.
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    GrabadoraMensajes grabadora;

    // Sheet 31 is filed under the group code but has Anillador 123456, sheet 32 has a NULL
    // Anillador, and sheet 31 has no captures; qFatal aborts the whole run.
    Escena() {
        if (!carpeta.Actualizar()) qFatal("no se pudo actualizar la base");
        const bool ok = EjecutarScript(QStringLiteral(
            "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, "
            "NombreGrupo, CodigoEntidad, NombreEntidad) VALUES "
            "(1, 123456, 'Ana', 0, 900001, 'Grupo Norte', 100200, 'Entidad A'),"
            "(2, 234567, 'Benito', 0, 900001, 'Grupo Norte', 100200, 'Entidad A'),"
            "(3, 345678, 'Carla', 1, 900001, 'Grupo Norte', 100200, 'Entidad A');"
            "INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, NombreLocalidad, Municipio) VALUES "
            "(1, 'L0001', (SELECT min(CodigoProvincia) FROM ICAPRO), 'Laguna Chica', 'Villar'),"
            "(2, 'L0002', (SELECT min(CodigoProvincia) FROM ICAPRO), 'Soto Grande', 'Almenar');"
            "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, "
            "CodigoMetodo, HoraDesde, HoraHasta, Anillador, Grupo) VALUES "
            "(11, 123456000001, 123456, 'L0001', '2024-05-02', 'A', 'A', '07:00', '12:00', 123456, 900001),"
            "(12, 123456000002, 123456, 'L0002', '2023-11-20', 'A', 'A', '07:00', '12:00', 123456, 900001),"
            "(21, 234567000001, 234567, 'L0001', '2024-01-15', 'A', 'A', '07:00', '12:00', 234567, 900001),"
            "(31, 900001000001, 900001, 'L0002', '2024-03-03', 'A', 'A', '07:00', '12:00', 123456, 900001),"
            "(32, 900001000002, 900001, 'L0001', '2022-06-30', 'A', 'A', '07:00', '12:00', NULL, 900001);"
            "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, Anilla) VALUES "
            "(11, 1, 'A', 'X1'), (11, 2, 'A', 'X2'), (12, 1, 'A', 'X3'), (21, 1, 'A', 'X4'), (32, 1, 'A', 'X5');"));
        if (!ok) qFatal("no se pudo llenar la escena");
    }
    // Windows are closed first, then deferred deletes are flushed so that windows released with
    // deleteLater are gone before the global state is reset.
    ~Escena() {
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
    // Sets the global user; CoordinadorGrupoActual mirrors the flag as 1 or 0, and group and
    // entity are fixed to those in the scene.
    void Usuario(qint64 codigo, const QString& nombre, bool coordinador) {
        CodigoAnilladorActual = codigo;
        EsCoordinador = coordinador;
        CoordinadorGrupoActual = coordinador ? 1 : 0;
        DatosAnillador = {QString::number(codigo), nombre};
        DatosGrupo = {QStringLiteral("900001"), QStringLiteral("Grupo Norte")};
        DatosEntidad = {QStringLiteral("100200"), QStringLiteral("Entidad A")};
    }
};




}  // namespace

class tst_hojas_campo : public QObject {
    Q_OBJECT
private slots:
    void hojaNuevaGrabada();
    void hojaNuevaNoTomaUnaClaveRecibida_data();
    void hojaNuevaNoTomaUnaClaveRecibida();
    void listaDeHojas_data();
    void listaDeHojas();
};

namespace {

// Los datos de una hoja nueva, con ese número, en la ventana ya en alta.
void TeclearHojaNueva(frm06_HojasCampo* w, const QString& numHoja) {
    // The location is chosen by municipality prefix: "Almenar" is L0002, "Soto Grande", which
    // matches the code label set below.
    auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
    localidad->setCurrentIndex(localidad->findText(QStringLiteral("Almenar"), Qt::MatchStartsWith));
    Control<QDateEdit>(w, "dtpCaptura")->setDate(QDate(2024, 6, 7));
    Control<QComboBox>(w, "cboHabitat")->setCurrentIndex(1);
    Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(1);
    Control<QLabel>(w, "lblCodLocalidad")->setText(QStringLiteral("L0002"));
    Control<QTimeEdit>(w, "dtpHoraInicio")->setTime(QTime(6, 30));
    Control<QTimeEdit>(w, "dtpHoraFin")->setTime(QTime(11, 0));
    // The sheet number is set last, after the other fields are filled.
    w->PonerNumHoja(numHoja);
}

// Una hoja nueva tecleada en la ventana, con ese número, y "Grabar".
void GrabarHojaNueva(frm06_HojasCampo* w, const QString& numHoja) {
    // Nuevo must come first so that the typed fields go into a new record rather than into the
    // current one.
    w->cmdNuevo_Click();
    TeclearHojaNueva(w, numHoja);
    w->cmdGrabar_Click();
}

// Writes the raw bytes; if the open fails, QVERIFY marks the test failed and returns from this
// helper only.
void Escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

}  // namespace

void tst_hojas_campo::hojaNuevaGrabada() {
    Escena e;
    e.Usuario(123456, QStringLiteral("Ana"), false);
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdNuevo_Click();
    // In add mode the key shows -1 until the sheet is saved.
    QCOMPARE(w->TextoIdCabecera(), QStringLiteral("-1"));
    TeclearHojaNueva(w, QStringLiteral("123456000003"));
    w->cmdGrabar_Click();
    QCOMPARE(e.grabadora.Textos(), QStringList());
    // After saving, no row keeps the provisional -1 key, and IdCabecera equals the IdCab column of
    // the new row.
    QCOMPARE(Contar("SELECT count(*) FROM ANICHO WHERE IdCabecera = -1"), 0);
    QCOMPARE(Contar("SELECT count(*) FROM ANICHO WHERE NumHoja = 123456000003 AND IdCabecera = IdCab"), 1);
    QCOMPARE(w->IdCabecera(), Contar("SELECT IdCab FROM ANICHO WHERE NumHoja = 123456000003"));
    QVERIFY(w->HojaNuevaGrabada());
    ListaDetalle* lista = w->ListaHojas();
    // Rows are found by the key right-justified to width 7; for example, key 33 becomes "     33".
    const int fila = lista->BuscarFila(QString::number(w->IdCabecera()).rightJustified(7));
    QVERIFY(fila >= 0);
    // Columns 2, 3 and 4 hold the municipality, the location name and the capture date as
    // dd/MM/yyyy; column 29 holds "P".
    QCOMPARE(lista->Texto(fila, 2), QStringLiteral("Almenar"));
    QCOMPARE(lista->Texto(fila, 3), QStringLiteral("Soto Grande"));
    QCOMPARE(lista->Texto(fila, 4), QStringLiteral("07/06/2024"));
    QCOMPARE(lista->Texto(fila, 29), QStringLiteral("P"));
}

void tst_hojas_campo::listaDeHojas_data() {
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<bool>("coordinador");
    QTest::addColumn<QStringList>("numeros");
    QTest::addColumn<QStringList>("fechas");
    // Ana also sees sheet 31 because its Anillador is 123456, but not sheet 32, whose Anillador is
    // NULL; her dates show the order is by number.
    QTest::newRow("Ana ve las suyas y la del grupo anotada a ella")
        << qint64(123456) << false << QStringList{"123456000001", "123456000002", "900001000001"}
        << QStringList{"02/05/2024", "20/11/2023", "03/03/2024"};
    QTest::newRow("Benito solo la suya") << qint64(234567) << false << QStringList{"234567000001"}
                                         << QStringList{"15/01/2024"};
    // The coordinator sees all five sheets, including the one with no Anillador, ordered by
    // NumHoja.
    QTest::newRow("la coordinadora todas, por número")
        << qint64(345678) << true
        << QStringList{"123456000001", "123456000002", "234567000001", "900001000001", "900001000002"}
        << QStringList{"02/05/2024", "20/11/2023", "15/01/2024", "03/03/2024", "30/06/2022"};
}

void tst_hojas_campo::listaDeHojas() {
    QFETCH(qint64, codigo);
    QFETCH(bool, coordinador);
    QFETCH(QStringList, numeros);
    QFETCH(QStringList, fechas);
    Escena e;
    e.Usuario(codigo, QString(), coordinador);
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdVerListaHojas_Click();
    QVERIFY(w->ListaVisible());
    QCOMPARE(Columna(w->ListaHojas(), 1), numeros);
    QCOMPARE(Columna(w->ListaHojas(), 4), fechas);
    // The global flag records that the list was loaded once, which is what stops a later
    // activation from loading it again.
    QVERIFY(ListaHojasCargada);
    // Otra activación no vuelve a cargar: la fila quitada a mano sigue fuera.
    w->ListaHojas()->QuitarFila(0);
    w->Form_Activate();
    QCOMPARE(w->ListaHojas()->Filas(), numeros.size() - 1);
}

void tst_hojas_campo::hojaNuevaNoTomaUnaClaveRecibida_data() {
    QTest::addColumn<bool>("sembradaAntes");  // la clave recibida sigue al contador ya sembrado
    QTest::newRow("base de otra versión con hojas y contador pequeño") << false;
    QTest::newRow("clave recibida que da el contador sembrado") << true;
}

// La coordinadora arranca esta versión sobre su base con hojas, importa una hoja de Benito cuya
// clave es la que su contador daría a la siguiente hoja y graba una suya: las dos tienen claves
// distintas, no comparten capturas y volver a importar el archivo no borra la suya.
void tst_hojas_campo::hojaNuevaNoTomaUnaClaveRecibida() {
    QFETCH(bool, sembradaAntes);
    Escena e;
    e.Usuario(345678, QStringLiteral("Carla"), true);
    // Reads SQLite's AUTOINCREMENT counter for ANICHO; Contar returns -1 if the table has no entry
    // yet.
    const auto contador = [] { return Contar("SELECT seq FROM sqlite_sequence WHERE name = 'ANICHO'"); };
    const qint64 previo = contador();
    QVERIFY(SembrarContadorHojas(Conexion()));
    // El alta de la hoja recibida toma un número del contador: la clave que daría es la de después.
    const qint64 recibida = (sembradaAntes ? contador() : previo) + 2;
    // For example, if the counter reads 40 when sampled, recibida is 42 and both files below carry
    // key 42.
    QTemporaryDir envio;
    // Files are semicolon-separated with a header line and CRLF endings; the capture shares the
    // sheet's key, so it belongs to the received sheet.
    Escribir(envio.filePath("ANICHO.TXT"), "IdCabecera;NumHoja;CodAnillador;CodLocalidad;FechaCaptura\r\n" +
                                               QByteArray::number(recibida) + ";234567000009;234567;L0001;01/05/2024\r\n");
    Escribir(envio.filePath("ANIAHO.TXT"), "IdCabecera;NumRegistro;TipoRegistro;Anilla\r\n" +
                                               QByteArray::number(recibida) + ";1;A;R1\r\n");
    const QStringList tablas{QStringLiteral("ANICHO"), QStringLiteral("ANIAHO")};
    QVERIFY(ImportarFicheros(envio.path(), tablas).ok);

    frm06_HojasCampo* w = AbrirHojas();
    // Her own sheet is saved after the import, so its key must come past the received key rather
    // than collide with it.
    GrabarHojaNueva(w, QStringLiteral("345678000001"));
    QCOMPARE(e.grabadora.Textos(), QStringList());
    const qint64 propia = w->IdCabecera();
    QVERIFY(propia > 0);
    QVERIFY(propia != recibida);
    // Gives "sheets captures" for a key; "1 0" means one sheet with no captures.
    const auto hojasYCapturas = [&](qint64 clave) {
        return QStringLiteral("%1 %2")
            .arg(Contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera = %1").arg(clave)))
            .arg(Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = %1").arg(clave)));
    };
    QCOMPARE(hojasYCapturas(propia), QStringLiteral("1 0"));
    QCOMPARE(hojasYCapturas(recibida), QStringLiteral("1 1"));

    // A second import of the same files must leave both sheets and their capture counts unchanged.
    QVERIFY(ImportarFicheros(envio.path(), tablas).ok);
    QCOMPARE(hojasYCapturas(propia), QStringLiteral("1 0"));
    QCOMPARE(hojasYCapturas(recibida), QStringLiteral("1 1"));
    // The saved sheet carries the current user's code as CodAnillador.
    QCOMPARE(Contar(QStringLiteral("SELECT CodAnillador FROM ANICHO WHERE IdCabecera = %1").arg(propia)), 345678);
}

QTEST_MAIN(tst_hojas_campo)
#include "tst_hojas_campo.moc"
