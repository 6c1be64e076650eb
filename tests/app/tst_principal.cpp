// Ventana principal: atajos, guarda de la exportación, compactación, borrado de ficheros
// exportados, barra de estado, ayuda y cierre.
#include "core/compactacion.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm02_Matricula.h"
#include "app/frm03_Principal.h"
#include "platform/marco.h"
#include "core/ventanas.h"
#include "exchange/ficheros.h"
#include "exchange/frm10_ExportarDatos.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/otro_programa.h"
#include "platform/ajustes_fecha_hora.h"
#include "platform/ayuda.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <optional>

#include "fixtures/ventanas_principales.h"

using plataforma::EscribirMensajeEstado;
using plataforma::GrabadoraMensajes;
using plataforma::Icono;
using plataforma::MensajeEstado;

namespace {

// Runs the query on the named connection without opening it, since the second argument of
// database() is false. It returns the first column of the first row as an integer, or -1 when the
// query fails or returns no rows. A count(*) over an empty table therefore gives 0, not -1.
qint64 Contar(const QString& sql, const QString& conexion = QLatin1String(kNombreConexion)) {
    QSqlQuery q(QSqlDatabase::database(conexion, false));
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

// Un anillamiento repetido: dos capturas de la misma anilla en la misma hoja.
bool CrearDuplicado() {
    // IdCabecera 1 gets a single sheet, and registros 1 and 2 both point at it with the same
    // centre, number and ring. That pair is what the export guard has to detect. The species is
    // taken as min(IdEspecie) from ANIBRD so both rows reference a species that is already loaded.
    // The result is whatever EjecutarScript reports for the whole script.
    return EjecutarScript(QStringLiteral(
        "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, FechaCaptura) VALUES (1, 123456000001, 123456, "
        "'2024-05-01');"
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, IdEspecie) "
        "SELECT 1, 1, 'A', 'ICONA', '12345', 'AB.12345', min(IdEspecie) FROM ANIBRD;"
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, IdEspecie) "
        "SELECT 1, 2, 'A', 'ICONA', '12345', 'AB.12345', min(IdEspecie) FROM ANIBRD;"));
}

// A failed open only logs a warning, and the write that follows is then lost without any error.
// The default content is a single "x", so the file is never empty. Callers that read the file
// back, such as the .bak check in compactacion, pass their own marker bytes.
void CrearFichero(const QString& ruta, const QByteArray& contenido = "x") {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) qWarning("no se pudo crear %s", qPrintable(ruta));
    f.write(contenido);
}

// Lists both files and subdirectories, leaving out "." and "..", sorted by name with QDir's
// default case-sensitive order. Some expected lists are compared without sorting, so they are
// written in this order: upper case comes before lower case.
QStringList Ficheros(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Ventana interior que anota el orden en que se cierra.
QStringList cierres;
// Each instance is registered under the given name. The expected lists in the tests are written
// with those same names, so the objectName recorded on close is expected to equal the name passed
// here.
class VentanaFalsa : public QWidget {
public:
    explicit VentanaFalsa(const QString& nombre, bool niega = false) : niega_(niega) {
        RegistroVentanas::Anotar(nombre, this);
    }

protected:
    // A refusing window ignores the event and returns before recording anything. As a result, the
    // cierres list holds only the windows that really closed, in the order their close events were
    // accepted.
    void closeEvent(QCloseEvent* e) override {
        if (niega_) {
            e->ignore();
            return;
        }
        cierres << objectName();
        QWidget::closeEvent(e);
    }

private:
    // When true, every close request is refused. The tests use this to make the main window's
    // close-all step stop on this window.
    bool niega_;
};

// Expected text of the first box when exporting with a duplicate present. It is compared character
// by character with the recorded message.
const QString kRechazo = QStringLiteral(
    "El proceso de exportación de datos no puede realizarse porque existen registros duplicados en la base de "
    "datos. Por favor, revise la lista de registros duplicados.");
// The line breaks are carriage returns and the spaces around them matter, because the recorded box
// text must match exactly.
const QString kPreguntaCompactar = QStringLiteral(
    "Va a Compactar la base de datos.\r Esto modifica el tamaño de la base de datos, pero no su contenido.\r "
    "¿Desea continuar?");
// The double carriage return and the trailing one are part of the expected text.
const QString kPreguntaBorrar =
    QStringLiteral("Va a eliminar los ficheros comprimidos presentes en la carpeta Datos \r\r¿Desea continuar?\r");

}  // namespace

// Each test slot paired with a slot of the same name ending in _data runs once per row that the
// _data slot adds. The data slots only declare columns and rows.
class tst_principal : public QObject {
    Q_OBJECT
private slots:
    void atajosDelMenu();
    void atajosDesdeCajaDeTexto_data();
    void atajosDesdeCajaDeTexto();
    void guardaDeExportacion_data();
    void guardaDeExportacion();
    void compactacion_data();
    void compactacion();
    void compactacionDesdeMenu_data();
    void compactacionDesdeMenu();
    void compactacionConCarpetaEnMedio_data();
    void compactacionConCarpetaEnMedio();
    void borrarFicheros_data();
    void borrarFicheros();
    void borrarFicherosExportados_data();
    void borrarFicherosExportados();
    void barraDeEstado();
    void ajustesFechaHora_data();
    void ajustesFechaHora();
    void ayuda();
    void actualizarBD();
    void cierreDeLaVentana();
    void hijasCentradasEnElMarco_data();
    void hijasCentradasEnElMarco();
};

// Every action that carries a shortcut must be listed here with that exact shortcut. An unlisted
// name gets an empty sequence from value(), so the comparison fails. Comparing the count
// afterwards also catches a listed shortcut that no action has.
void tst_principal::atajosDelMenu() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    const QHash<QString, QKeySequence> esperados = {
        {"mnuAnillasDuplicadas", QKeySequence("Ctrl+D")}, {"mnuImportarDatos", QKeySequence("Ctrl+M")},
        {"mnuExportarDatos", QKeySequence("Ctrl+X")},     {"mnuUsuario", QKeySequence("Ctrl+U")},
        {"mnuCompactar", QKeySequence("Ctrl+R")},         {"mnuBorrarHojas", QKeySequence("Ctrl+B")},
        {"mnuBorrarFicherosExportados", QKeySequence("Ctrl+F")}};
    int conAtajo = 0;
    for (QAction* a : p->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        ++conAtajo;
        QCOMPARE(a->shortcut(), esperados.value(a->objectName()));
    }
    QCOMPARE(conAtajo, esperados.size());
    // Todas las órdenes tienen ya su ventana.
    for (const char* n : {"mnuUsuario", "mnuCompactar", "mnuBorrarFicherosExportados", "mnuActualizarBD",
                          "mnuAyuda", "mnuSalir", "mnuListadoHojas", "mnuNuevaHoja", "mnuBorrarHojas", "HojasCampo",
                          "mnuExportarDatos", "ExportarDatos", "mnuImprimir", "Imprimir", "mnuConsultarContador",
                          "Contador"})
        QVERIFY2(p->findChild<QAction*>(n)->isEnabled(), n);
    // The import and catalogue-update actions, on the menu and under their short toolbar names,
    // must exist and be enabled as well.
    for (const char* n : {"mnuImportarDatos", "mnuActualizacionLocalidades", "mnuActualizacionEspecies", "Localidades",
                          "Especies"})
        QVERIFY2(p->findChild<QAction*>(n)->isEnabled(), n);
}

// The second column holds the text of the first box the shortcut should raise. Ctrl+U raises no
// box and opens the registration window instead, so its value is empty.
void tst_principal::atajosDesdeCajaDeTexto_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("primerAviso");  // vacío: abre la matrícula
    QTest::newRow("Ctrl+X exporta") << int(Qt::Key_X) << kRechazo;
    QTest::newRow("Ctrl+U cambia de usuario") << int(Qt::Key_U) << QString();
    QTest::newRow("Ctrl+F borra ficheros") << int(Qt::Key_F) << kPreguntaBorrar;
    QTest::newRow("Ctrl+R compacta") << int(Qt::Key_R) << kPreguntaCompactar;
}

// The duplicate is created so that Ctrl+X stops at the rejection box instead of opening the export
// window.
void tst_principal::atajosDesdeCajaDeTexto() {
    QFETCH(int, tecla);
    QFETCH(QString, primerAviso);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    QVERIFY(CrearDuplicado());
    // Answers are handed out in order to the boxes the shortcut raises. The Ctrl+F and Ctrl+R rows
    // queue one extra Cancelar on top of these two.
    e.grabadora.Responder({plataforma::Aceptar, plataforma::Cancelar});
    if (tecla == Qt::Key_F || tecla == Qt::Key_R) e.grabadora.Responder({plataforma::Cancelar});
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    // The export action is enabled explicitly so that Ctrl+X always reaches the export guard.
    p->findChild<QAction*>(QStringLiteral("mnuExportarDatos"))->setEnabled(true);
    // A child window holding a line edit with all of its text selected and focused. If the box
    // took Ctrl+X as its own cut command, the selection would vanish and the comparison with
    // "texto" would fail.
    auto* hija = new QWidget;
    auto* caja = new QLineEdit(hija);
    p->MostrarEnMarco(hija);
    caja->setText(QStringLiteral("texto"));
    caja->selectAll();
    caja->setFocus();
    // Confirms the key click goes to the box and not to the main window directly.
    QCOMPARE(QApplication::focusWidget(), caja);

    // The key event is sent straight to the box, so the shortcut must travel from the focused
    // child up to the main window's actions.
    QTest::keyClick(caja, static_cast<Qt::Key>(tecla), Qt::ControlModifier);
    QCOMPARE(caja->text(), QStringLiteral("texto"));  // la caja no se ha quedado el atajo
    // An empty expected text means the registration window must exist and be on screen. Otherwise
    // at least one box must have been recorded, and the first one must carry the expected text.
    if (primerAviso.isEmpty()) {
        auto* matricula = RegistroVentanas::SiExiste<frm02_Matricula>();
        QVERIFY(matricula && matricula->isVisible());
    } else {
        QVERIFY(!e.grabadora.Mensajes().isEmpty());
        QCOMPARE(e.grabadora.Mensajes().first().texto, primerAviso);
    }
}

// One row has a duplicate and one has none. The rows decide whether the export window is allowed
// to open at all.
void tst_principal::guardaDeExportacion_data() {
    QTest::addColumn<bool>("duplicado");
    QTest::newRow("con un duplicado") << true;
    QTest::newRow("sin duplicados") << false;
}

// With a duplicate, exactly one box is expected. Without one, the export window opens and no box
// at all is expected.
void tst_principal::guardaDeExportacion() {
    QFETCH(bool, duplicado);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    if (duplicado) QVERIFY(CrearDuplicado());
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    // Sin duplicados se abre la ventana de exportación, modal: se cierra en cuanto está a la vista.
    // El cierre espera también con duplicados: si la ventana se abriera, la prueba no se quedaría en ella.
    bool abierta = false;
    // A zero-interval timer fires from inside the event loop of the modal window. That lets it
    // find the window once it is visible and close it, which unblocks the click below.
    QTimer cerrar;
    connect(&cerrar, &QTimer::timeout, [&] {
        auto* w = RegistroVentanas::SiExiste<frm10_ExportarDatos>();
        if (!w || !w->isVisible()) return;
        abierta = true;
        cerrar.stop();
        w->close();
    });
    // The timer is started before the click because, when the window opens, the click does not
    // return until the window is closed.
    cerrar.start(0);
    p->mnuExportarDatos_Click();
    // abierta is set only by the timer, so it stays false when the guard stops the export before
    // any window appears.
    QCOMPARE(abierta, !duplicado);
    if (!duplicado) {
        QVERIFY(e.grabadora.Mensajes().isEmpty());
        return;
    }
    // Textos holding a single element proves that the rejection was the only box shown.
    QCOMPARE(e.grabadora.Textos(), QStringList{kRechazo});
    QCOMPARE(e.grabadora.Mensajes().first().titulo, QStringLiteral("Exportación de datos"));
    QCOMPARE(e.grabadora.Mensajes().first().icono, Icono::Stop);
}

// Registers the result enum with the meta-type system so it can be used as a QTest data column and
// fetched with QFETCH.
Q_DECLARE_METATYPE(ResultadoCompactacion)

void tst_principal::compactacion_data() {
    // Each row combines the leftover to prepare, an optional second program, the step to fail, the
    // expected result and the expected state of the .bak file.
    QTest::addColumn<QString>("preparar");  // "copia": un .999 de antes; "diario": el .999-journal de una
                                            // copia cortada; "carpeta": un .999 que no es nuestro
    QTest::addColumn<QString>("otro");      // otro programa sobre la base: "abierta" sin más, o "escribe"
                                            // con una transacción de escritura abierta
    QTest::addColumn<int>("pasoQueFalla");  // -1 ninguno
    QTest::addColumn<ResultadoCompactacion>("resultado");
    QTest::addColumn<QString>("respaldo");  // el .bak que queda: "nuevo" o "viejo"
    // Short aliases that keep the rows below on one line.
    const auto correcta = ResultadoCompactacion::Correcta, fallida = ResultadoCompactacion::Fallida;
    QTest::newRow("correcta") << "" << "" << -1 << correcta << "nuevo";
    QTest::newRow("quita un .999 de antes") << "copia" << "" << -1 << correcta << "nuevo";
    QTest::newRow("quita el diario de una copia cortada") << "diario" << "" << -1 << correcta << "nuevo";
    QTest::newRow(".999 que no se puede quitar") << "carpeta" << "" << -1 << fallida << "viejo";
    // A failure in any step up to and including ColocarRespaldo leaves the old .bak file. From
    // Compactar onwards, the new copy has already replaced it.
    QTest::newRow("falla la copia") << "" << "" << int(PasoCompactacion::CopiarRespaldo) << fallida << "viejo";
    // La copia nueva va al disco antes de tomar el nombre del respaldo: si no, el anterior sigue.
    QTest::newRow("falla al sincronizar la copia")
        << "" << "" << int(PasoCompactacion::SincronizarCopia) << fallida << "viejo";
    QTest::newRow("falla al colocar el respaldo")
        << "" << "" << int(PasoCompactacion::ColocarRespaldo) << fallida << "viejo";
    // The base is compacted and the new .bak is in place, but the overall result is still reported
    // as Fallida.
    QTest::newRow("falla al compactar") << "" << "" << int(PasoCompactacion::Compactar) << fallida << "nuevo";
    QTest::newRow("falla al reabrir") << "" << "" << int(PasoCompactacion::Reabrir) << fallida << "nuevo";
    // A second program that only has the base open does not block compaction. One holding a write
    // transaction makes the result BaseOcupada.
    QTest::newRow("otro programa con la base abierta") << "" << "abierta" << -1 << correcta << "nuevo";
    QTest::newRow("otro programa escribiendo")
        << "" << "escribe" << -1 << ResultadoCompactacion::BaseOcupada << "nuevo";
}

// Every row checks that the connection is reopened on the same path, that the data survive, and
// what is left on disk around the base.
void tst_principal::compactacion() {
    QFETCH(QString, preparar);
    QFETCH(QString, otro);
    QFETCH(int, pasoQueFalla);
    QFETCH(ResultadoCompactacion, resultado);
    QFETCH(QString, respaldo);
    const bool correcta = resultado == ResultadoCompactacion::Correcta;
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    // The marker row MARCA is used to check the data afterwards. The scratch table gets 2000 rows
    // of 128 hex characters each, since hex of 64 random bytes is 128 characters. That is about
    // 256000 bytes, and dropping the table leaves free pages, so a real compaction makes the file
    // smaller.
    QVERIFY(EjecutarScript(QStringLiteral(
        "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador) VALUES (5, 424242, 'MARCA');"
        "CREATE TABLE Relleno (t TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO Relleno SELECT hex(randomblob(64)) FROM n; DROP TABLE Relleno;")));
    // The species count taken before compacting. It must be identical afterwards, whatever the
    // row.
    const qint64 especies = Contar(QStringLiteral("SELECT count(*) FROM ANIBRD"));
    const QString base = e.carpeta.RutaBase();
    // The name SQLite gives the rollback journal of the compacted copy. A leftover from an
    // interrupted copy is simulated with it.
    const QString diario = RutaCopiaCompactada(base) + QStringLiteral("-journal");
    // The old .bak holds the marker "viejo", so its content shows whether compaction replaced it.
    CrearFichero(RutaRespaldo(base), "viejo");
    if (preparar == "copia") CrearFichero(RutaCopiaCompactada(base), "resto");
    if (preparar == "diario") CrearFichero(diario, "resto");
    // A directory with a file inside, sitting at the copy's path, cannot be removed as a leftover
    // file. Compaction must fail and leave the directory in place.
    if (preparar == "carpeta") {
        QVERIFY(QDir().mkpath(RutaCopiaCompactada(base)));
        CrearFichero(RutaCopiaCompactada(base) + QStringLiteral("/dentro"));
    }
    // Una conexión propia abierta (la de una rejilla) no impide compactar; la ventana que la guarda
    // la vuelve a tener abierta al terminar, sobre la base.
    QSqlDatabase rejilla = AbrirConexionPropia(QStringLiteral("Rejilla"));
    QVERIFY(rejilla.isOpen());
    // The size before compacting. The rows compare against it to tell whether compaction actually
    // ran.
    const qint64 tamanoAntes = QFileInfo(base).size();
    std::optional<OtroPrograma> ajeno;
    if (!otro.isEmpty()) {
        // The second program must see the committed MARCA row before anything else happens.
        ajeno.emplace(base);
        QCOMPARE(ajeno->Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE NombreAnillador = 'MARCA'")), 1);
        // BEGIN IMMEDIATE takes the write lock and leaves the transaction open for the whole
        // compaction. An empty returned string means the statement succeeded.
        if (otro == "escribe")
            QCOMPARE(ajeno->Ejecutar(QStringLiteral(
                         "BEGIN IMMEDIATE; INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador) "
                         "VALUES (6, 434343, 'AJENO')")),
                     QString());
    }

    FalloCompactacion fallo;
    // The callback lets every step pass except the one whose number equals pasoQueFalla. With -1,
    // no step matches, so all steps pass.
    const ResultadoCompactacion r = CompactarBaseDatos(base, &fallo, [pasoQueFalla](PasoCompactacion paso) {
        return static_cast<int>(paso) != pasoQueFalla;
    });
    QCOMPARE(r, resultado);
    // Every non-correct result must come with a cause that has readable text.
    if (!correcta) QVERIFY(!plataforma::TextoCausa(fallo.causa).isEmpty());
    // In every row, including the failing ones, the main connection ends up open again on the same
    // base path.
    QVERIFY(ConexionAbierta());
    QCOMPARE(RutaBaseConexion(), base);
    // Solo un fallo tras compactar (al reabrir) deja la base compactada.
    if (correcta || pasoQueFalla == int(PasoCompactacion::Reabrir)) QVERIFY(QFileInfo(base).size() < tamanoAntes);
    else QCOMPARE(QFileInfo(base).size(), tamanoAntes);
    if (ajeno) {
        // Lo que escribe el otro programa, antes y después, queda en la base, no en el respaldo.
        if (otro == "escribe") QCOMPARE(ajeno->Ejecutar(QStringLiteral("COMMIT")), QString());
        QCOMPARE(ajeno->Ejecutar(QStringLiteral("INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador) "
                                                "VALUES (7, 454545, 'AJENO')")),
                 QString());
        QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE NombreAnillador = 'AJENO'")),
                 otro == "escribe" ? 2 : 1);
    }
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE NombreAnillador = 'MARCA'")), 1);
    QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIBRD")), especies);
    // The grid connection must still read the marker and have foreign keys switched on, whatever
    // happened to the file underneath it.
    QVERIFY(rejilla.isOpen());
    {
        QSqlQuery q(rejilla);
        QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE NombreAnillador = 'MARCA'")) && q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), 1);
        // Con las claves externas y la colación de toda conexión.
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_keys")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    // The copy path survives only when it was the directory prepared by the row. The journal never
    // survives.
    QCOMPARE(QFileInfo::exists(RutaCopiaCompactada(base)), preparar == "carpeta");
    QVERIFY(!QFileInfo::exists(diario));

    QFile bak(RutaRespaldo(base));
    QVERIFY(bak.open(QIODevice::ReadOnly));
    // The content equals "viejo" exactly when the row expects the old .bak to be kept.
    QCOMPARE(bak.readAll() == "viejo", respaldo == "viejo");
    if (respaldo == "nuevo") {
        // El .bak es la base de antes, entera, sin lo que el otro programa no había confirmado.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Respaldo"));
        db.setDatabaseName(RutaRespaldo(base));
        QVERIFY(db.open());
        QCOMPARE(Contar(QStringLiteral("SELECT count(*) FROM ANIMAT WHERE NombreAnillador IN ('MARCA', 'AJENO')"),
                        QStringLiteral("Respaldo")),
                 1);
        db.close();
    }
    // Removed outside the block, after db has been destroyed, so Qt does not find the connection
    // still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("Respaldo"));
}

// Each row sets the answer to the first box, whether a directory blocks the copy, the expected
// second box, whether the captures window refuses to close, and whether another program holds a
// write lock.
void tst_principal::compactacionDesdeMenu_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("carpeta999");
    QTest::addColumn<QString>("segundoAviso");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("capturasNoSeCierra");
    QTest::addColumn<bool>("otroEscribe");  // otro programa con una transacción de escritura abierta
    QTest::newRow("correcta") << int(plataforma::Si) << false
                              << "El proceso de compactación ha terminado correctamente." << "Compactar BD" << false
                              << false;
    // Answering No leaves only the question box and closes no window.
    QTest::newRow("no") << int(plataforma::No) << false << "" << "" << false << false;
    // The second box is identified by its error title alone, so segundoAviso is left empty.
    QTest::newRow("falla") << int(plataforma::Si) << true << "" << "¡ERROR al ejecutar SQL!" << false << false;
    // Una ventana que no se deja cerrar para la orden con un aviso; no se compacta nada.
    QTest::newRow("una ventana no se cierra")
        << int(plataforma::Si) << false
        << "No se ha podido cerrar la ventana \"frm07_DetallesHojasCampo\". La base de datos no se ha compactado."
        << "Compactar BD" << true << false;
    QTest::newRow("otro programa escribiendo")
        << int(plataforma::Si) << false
        << "Otro programa está usando la base de datos y no se ha podido compactar. Ciérrelo y vuelva a compactar."
        << "Compactar BD" << false << true;
}

// Either the backup or the previous copy is replaced by a directory. %1 and %2 are filled with the
// copy and backup paths.
void tst_principal::compactacionConCarpetaEnMedio_data() {
    QTest::addColumn<QString>("carpeta");  // la extensión del fichero que es una carpeta
    QTest::addColumn<QString>("primera");  // lo que no se pudo hacer; %1 la copia, %2 el respaldo
    QTest::newRow("el respaldo") << ".bak" << "No se puede poner la copia nueva %1 en lugar del respaldo %2.";
    QTest::newRow("la copia de antes") << ".999" << "No se puede borrar %1, que quedó de una compactación anterior.";
}

// Una carpeta donde la compactación pone un fichero: el cuadro dice que es un fallo de fichero,
// cuál y qué hacer, no un fallo de la base.
void tst_principal::compactacionConCarpetaEnMedio() {
    // The box is expected to report a system error, number 21, which names the blocking path. The
    // advice and the system text follow it, separated by carriage returns.
    QFETCH(QString, carpeta);
    QFETCH(QString, primera);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    const QString base = e.carpeta.RutaBase();
    const QString copia = RutaCopiaCompactada(base), respaldo = RutaRespaldo(base);
    // The .bak row blocks the backup path; the .999 row blocks the copy path.
    const QString enMedio = carpeta == ".bak" ? respaldo : copia;
    QVERIFY(QDir().mkpath(enMedio));
    CrearFichero(enMedio + QStringLiteral("/dentro"));
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    e.grabadora.Responder({plataforma::Si});
    p->mnuCompactar_Click();
    const auto& m = e.grabadora.Mensajes();
    // Two boxes are expected: the question, answered Si, and the error.
    QCOMPARE(m.size(), 2);
    QCOMPARE(m.last().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QCOMPARE(m.last().texto, QStringLiteral("Error nº: [21] Sistema\r") + primera.arg(copia, respaldo) +
                                 QStringLiteral("\rHay una carpeta con el nombre del fichero; quítela y vuelva a "
                                                "intentarlo.\rIs a directory"));
    // The directory and its content must be left untouched, and the connection must still be open.
    QVERIFY(QFileInfo(enMedio).isDir());
    QVERIFY(QFileInfo::exists(enMedio + QStringLiteral("/dentro")));
    QVERIFY(ConexionAbierta());
}

// Three windows are placed in the frame before the order runs. Their close order is checked for
// every row that shows a second box.
void tst_principal::compactacionDesdeMenu() {
    QFETCH(int, respuesta);
    QFETCH(bool, carpeta999);
    QFETCH(QString, segundoAviso);
    QFETCH(QString, titulo);
    QFETCH(bool, capturasNoSeCierra);
    QFETCH(bool, otroEscribe);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    const QString base = e.carpeta.RutaBase();
    std::optional<OtroPrograma> ajeno;
    if (otroEscribe) {
        ajeno.emplace(base);
        // The second program deletes all of ANIMAT inside an open write transaction. It is never
        // committed, so ANIMAT keeps its rows and the base stays locked for writing.
        QCOMPARE(ajeno->Ejecutar(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM ANIMAT")), QString());
    }
    if (carpeta999) {
        QVERIFY(QDir().mkpath(RutaCopiaCompactada(base)));
        CrearFichero(RutaCopiaCompactada(base) + QStringLiteral("/dentro"));
    }
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    cierres.clear();
    // Only frm07 refuses to close, and only in the capturasNoSeCierra row.
    for (const char* n : {"frm06_HojasCampo", "frm07_DetallesHojasCampo", "frm04_ActualizarLocalidades"})
        p->MostrarEnMarco(new VentanaFalsa(QString::fromLatin1(n),
                                           capturasNoSeCierra && qstrcmp(n, "frm07_DetallesHojasCampo") == 0));
    // A single answer is queued for the question box.
    e.grabadora.Responder({respuesta});
    p->mnuCompactar_Click();

    const auto& m = e.grabadora.Mensajes();
    QVERIFY(!m.isEmpty());
    QCOMPARE(m.first().texto, kPreguntaCompactar);
    QCOMPARE(m.first().titulo, QStringLiteral("Compactar BD"));
    QCOMPARE(m.first().icono, Icono::Informacion);
    // The No row records one box. Every other row records the question plus one result box.
    QCOMPARE(m.size(), titulo.isEmpty() ? 1 : 2);
    if (!titulo.isEmpty()) {
        QCOMPARE(m.last().titulo, titulo);
        if (!segundoAviso.isEmpty()) QCOMPARE(m.last().texto, segundoAviso);
        if (capturasNoSeCierra || otroEscribe) QCOMPARE(m.last().icono, Icono::Exclamacion);
        // La de capturas se cierra antes que la de hojas.
        QCOMPARE(cierres, capturasNoSeCierra ? QStringList{"frm04_ActualizarLocalidades"}
                                             : (QStringList{"frm04_ActualizarLocalidades", "frm07_DetallesHojasCampo",
                                                            "frm06_HojasCampo"}));
        // The hourglass cursor must not be left on after any of these outcomes.
        QVERIFY(!plataforma::RelojArenaPuesto());
    } else {
        QVERIFY(cierres.isEmpty());
    }
    // A .bak appears only when the answer is Si, nothing blocks the copy and every window closed.
    // The busy-base row meets all three conditions, so it still expects a .bak.
    QCOMPARE(QFileInfo::exists(RutaRespaldo(base)), respuesta == plataforma::Si && !carpeta999 && !capturasNoSeCierra);
    QVERIFY(ConexionAbierta());
    // The species table must still be readable through the reopened connection.
    QVERIFY(Contar(QStringLiteral("SELECT count(*) FROM ANIBRD")) > 0);
}

void tst_principal::borrarFicheros_data() {
    QTest::addColumn<QStringList>("ficheros");
    QTest::addColumn<QStringList>("soloLectura");
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QStringList>("quedan");
    QTest::newRow("extensión en cualquier caja") << QStringList{"a.zip", "B.ZIP", "c.Zip", "d.zip.txt", "zip"}
                                                 << QStringList{} << "*.ZIP" << QStringList{"d.zip.txt", "zip"};
    QTest::newRow("interrogación es un carácter") << QStringList{"ANI01.txt", "ANI1.txt", "ani001.TXT"}
                                                  << QStringList{} << "ANI??.TXT"
                                                  << QStringList{"ANI1.txt", "ani001.TXT"};
    // The pattern can also be a whole name. Only that one name goes, so Temp.zip.bak stays.
    QTest::newRow("nombre exacto") << QStringList{"Temp.zip", "Temp.zip.bak"} << QStringList{} << "temp.ZIP"
                                   << QStringList{"Temp.zip.bak"};
    // A file with only owner read permission must still be there after the call.
    QTest::newRow("solo lectura se queda") << QStringList{"a.txt", "b.txt"} << QStringList{"b.txt"} << "*.txt"
                                           << QStringList{"b.txt"};
    QTest::newRow("nada que borrar") << QStringList{"a.csv"} << QStringList{} << "*.zip" << QStringList{"a.csv"};
}

void tst_principal::borrarFicheros() {
    QFETCH(QStringList, ficheros);
    QFETCH(QStringList, soloLectura);
    QFETCH(QString, patron);
    QFETCH(QStringList, quedan);
    QTemporaryDir dir;
    for (const QString& f : ficheros) CrearFichero(dir.filePath(f));
    for (const QString& f : soloLectura) QFile::setPermissions(dir.filePath(f), QFile::ReadOwner);
    // The directory matches *.ZIP in the first row and must survive every row.
    QDir(dir.path()).mkdir(QStringLiteral("sub.zip"));  // una carpeta nunca se borra
    // The call must leave the process working directory exactly as it found it.
    const QString trabajo = QDir::currentPath();
    BorrarFicheros(dir.path(), patron);
    QCOMPARE(QDir::currentPath(), trabajo);
    // The expected list is sorted because the directory listing is sorted the same way.
    QStringList esperado = quedan;
    esperado << "sub.zip";
    esperado.sort();
    QCOMPARE(Ficheros(dir.path()), esperado);
    // A folder that does not exist must be accepted without any box or failure.
    BorrarFicheros(dir.filePath(QStringLiteral("no_existe")), patron);  // sin queja
}

// The base folder also gets two .bak files of different case and a .999 file. The rows check which
// of them the order removes.
void tst_principal::borrarFicherosExportados_data() {
    QTest::addColumn<QStringList>("enDatos");
    QTest::addColumn<bool>("sinBase");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("quedanEnDatos");
    QTest::addColumn<QStringList>("quedanEnCarpeta");
    const QStringList datos = {"123456-24050101.zip", "B.ZIP", "ANI1.txt", "ANICHO.Txt", "notas.csv"};
    // With the base present, the zip and txt files go from Datos and both .bak files go from the
    // base folder. notas.csv and otro.999 stay.
    QTest::newRow("archivos, textos y respaldos")
        << datos << false << int(plataforma::Aceptar) << QStringList{"notas.csv"}
        << QStringList{"Consultas", "Datos", "Nidora_11.mdb", "otro.999"};
    QTest::newRow("Datos vacía") << QStringList{} << false << int(plataforma::Aceptar) << QStringList{}
                                 << QStringList{"Consultas", "Datos", "Nidora_11.mdb", "otro.999"};
    // With the base file missing, the .bak files are kept, and only Datos is cleaned.
    QTest::newRow("sin base se guarda el .bak")
        << datos << true << int(plataforma::Aceptar) << QStringList{"notas.csv"}
        << QStringList{"Consultas", "Datos", "Nidora_11.bak", "otro.999", "viejo.BAK"};
    // Cancelling leaves everything in both folders.
    QTest::newRow("cancelar") << datos << false << int(plataforma::Cancelar) << datos
                              << QStringList{"Consultas", "Datos", "Nidora_11.bak", "Nidora_11.mdb", "otro.999",
                                             "viejo.BAK"};
}

void tst_principal::borrarFicherosExportados() {
    QFETCH(QStringList, enDatos);
    QFETCH(bool, sinBase);
    QFETCH(int, respuesta);
    QFETCH(QStringList, quedanEnDatos);
    QFETCH(QStringList, quedanEnCarpeta);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    for (const QString& f : enDatos) CrearFichero(e.carpeta.Fichero("Datos/" + f));
    for (const char* f : {"Nidora_11.bak", "viejo.BAK", "otro.999"}) CrearFichero(e.carpeta.Fichero(f));
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    // The connection is closed first, so the base file can be deleted before the order runs.
    if (sinBase) {
        CerrarConexion();
        QVERIFY(QFile::remove(e.carpeta.RutaBase()));
    }
    // One answer is queued for the confirmation box. Accepting it leads to a second, informational
    // box.
    e.grabadora.Responder({respuesta});
    p->mnuBorrarFicherosExportados_Click();

    const auto& m = e.grabadora.Mensajes();
    QCOMPARE(m.first().texto, kPreguntaBorrar);
    QCOMPARE(m.first().titulo, QStringLiteral("Eliminar ficheros"));
    QCOMPARE(m.first().icono, Icono::Exclamacion);
    if (respuesta == plataforma::Aceptar) {
        QCOMPARE(m.size(), 2);
        QCOMPARE(m.last().texto, QStringLiteral("Se han borrado los ficheros."));
        QCOMPARE(m.last().titulo, QStringLiteral("Borrado de ficheros exportados"));
        QCOMPARE(m.last().icono, Icono::Informacion);
    } else {
        QCOMPARE(m.size(), 1);
    }
    QStringList esperadoDatos = quedanEnDatos;
    esperadoDatos.sort();
    QCOMPARE(Ficheros(e.carpeta.Fichero("Datos")), esperadoDatos);
    // The base-folder listing is not sorted here; the expected lists are written in the listing's
    // case-sensitive name order.
    QStringList carpeta = Ficheros(e.carpeta.Ruta());
    // A lock file, if present, is removed from the listing before comparing.
    carpeta.removeAll(QStringLiteral("nidora.lock"));  // lo que dejen otras piezas no cuenta
    QCOMPARE(carpeta, quedanEnCarpeta);
}

// The first message is written before any main window exists. The Messages panel must be empty
// once the window appears.
void tst_principal::barraDeEstado() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    QCOMPARE(MensajeEstado(), QString());  // sin ventana principal no hay panel
    EscribirMensajeEstado(QStringLiteral("nadie lo ve"));
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    QVERIFY(p->findChild<QStatusBar*>(QStringLiteral("staStatusBar")));
    QCOMPARE(p->TextoPanel(QStringLiteral("Messages")), QString());

    EscribirMensajeEstado(QStringLiteral("Cargando pantalla de hojas de campo........"));
    QCOMPARE(MensajeEstado(), QStringLiteral("Cargando pantalla de hojas de campo........"));
    // Un botón de la barra de herramientas limpia el panel al terminar, aunque no haga nada.
    p->tlbBarraHerramientas_ButtonClick(QStringLiteral("Desconocido"));
    QCOMPARE(MensajeEstado(), QString());

    // The Date panel shows today with a two-digit day and month and a four-digit year, separated
    // by slashes.
    QCOMPARE(p->TextoPanel(QStringLiteral("Date")), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The Time panel shows hours and minutes only, two digits each.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(p->TextoPanel(QStringLiteral("Time"))).hasMatch());
    QCOMPARE(p->TextoPanel(QStringLiteral("panMayus")), QStringLiteral("MAYÚS"));
    QCOMPARE(p->TextoPanel(QStringLiteral("panNum")), QStringLiteral("NÚM"));
    QCOMPARE(p->findChild<QLabel*>(QStringLiteral("Messages"))->toolTip(),
             QStringLiteral("Muestra los mensajes de sucesos del programa."));
    for (const char* n : {"Date", "Time"})
        QCOMPARE(p->findChild<QLabel*>(n)->toolTip(), QStringLiteral("Haga click aquí para cambiar la fecha o la hora."));

    // Un click en "Messages" no hace nada (ni cuadros ni cambios).
    EscribirMensajeEstado(QStringLiteral("algo"));
    QTest::mouseClick(p->findChild<QLabel*>(QStringLiteral("Messages")), Qt::LeftButton);
    QCOMPARE(MensajeEstado(), QStringLiteral("algo"));
    QVERIFY(e.grabadora.Mensajes().isEmpty());

    // Barra de herramientas: claves y consejos en su orden.
    QStringList claves, consejos;
    // Only toolbar actions that carry data are counted, so separators and other plain actions are
    // skipped.
    for (QAction* a : p->findChild<QToolBar*>(QStringLiteral("tlbBarraHerramientas"))->actions())
        if (a->data().isValid()) {
            claves << a->data().toString();
            consejos << a->toolTip();
        }
    QCOMPARE(claves, (QStringList{"Localidades", "Especies", "HojasCampo", "Imprimir", "ExportarDatos", "Anillas",
                                  "Almacen", "Contador"}));
    // Positions 4 and 6 correspond to ExportarDatos and Almacen in the list of keys above.
    QCOMPARE(consejos.at(4), QStringLiteral("Exportar datos"));
    QCOMPARE(consejos.at(6), QStringLiteral("Almacén de anillas"));
}

// A leading "-" in a program name means the script is created without execute permission. That
// program must not be chosen.
void tst_principal::ajustesFechaHora_data() {
    QTest::addColumn<QStringList>("programas");
    QTest::addColumn<QString>("elegido");
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("ninguno") << QStringList{} << "" << QStringList{};
    QTest::newRow("gnome antes que kde") << QStringList{"kcmshell5", "gnome-control-center"}
                                         << "gnome-control-center" << QStringList{"datetime"};
    // When only kcmshell5 is present, it is chosen, with "clock" as its argument.
    QTest::newRow("kde") << QStringList{"kcmshell5"} << "kcmshell5" << QStringList{"clock"};
    QTest::newRow("no ejecutable") << QStringList{"-gnome-control-center"} << "" << QStringList{};
}

// Fake programs are created in a temporary folder. Each one records its launch by creating the
// file "lanzado".
void tst_principal::ajustesFechaHora() {
    QFETCH(QStringList, programas);
    QFETCH(QString, elegido);
    QFETCH(QStringList, argumentos);
    QTemporaryDir dir;
    for (QString prog : programas) {
        const bool ejecutable = !prog.startsWith('-');
        if (!ejecutable) prog.remove(0, 1);
        // Solo órdenes internas del intérprete: el PATH de la prueba no tiene nada más.
        CrearFichero(dir.filePath(prog), "#!/bin/sh\n: > '" + dir.filePath(QStringLiteral("lanzado")).toUtf8() + "'\n");
        if (ejecutable)
            QFile::setPermissions(dir.filePath(prog), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The search is given the temporary folder. Its result must name the expected program and
    // arguments, or be empty when nothing usable is present.
    const plataforma::OrdenExterna orden = plataforma::BuscarAjustesFechaHora(dir.path());
    QCOMPARE(QFileInfo(orden.programa).fileName(), elegido);
    QCOMPARE(orden.argumentos, argumentos);
    if (elegido.isEmpty()) return;

    // Un click en "Date" la arranca aparte, sin esperarla.
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    // PATH is narrowed only around the click and restored right after. The launch happens
    // detached, so QTRY_VERIFY waits for the marker file.
    const QByteArray pathAnterior = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8());
    QTest::mouseClick(p->findChild<QLabel*>(QStringLiteral("Date")), Qt::LeftButton);
    qputenv("PATH", pathAnterior);
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("lanzado"))));
    // Launching the date settings must not raise any box.
    QVERIFY(e.grabadora.Mensajes().isEmpty());
}

// The manual is searched in the test folder. Before it is copied there, Help must open nothing and
// say nothing.
void tst_principal::ayuda() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    p->mnuAyuda_Click();  // sin manual: nada a la vista
    QVERIFY(!plataforma::VentanaAyudaAbierta());
    QVERIFY(e.grabadora.Mensajes().isEmpty());

    // The help pages are copied from the project data into an "ayuda" folder. After that, Help
    // opens a visible window showing the manual's title.
    const QDir origen(QStringLiteral(NIDORA_CARPETA_DATOS "/ayuda"));
    QVERIFY(QDir(e.carpeta.Ruta()).mkdir(QStringLiteral("ayuda")));
    for (const QString& f : origen.entryList(QDir::Files))
        QVERIFY(QFile::copy(origen.filePath(f), e.carpeta.Fichero("ayuda/" + f)));
    p->mnuAyuda_Click();
    plataforma::VentanaAyuda* ayuda = plataforma::VentanaAyudaAbierta();
    QVERIFY(ayuda && ayuda->isVisible());
    QVERIFY(ayuda->Navegador()->toPlainText().contains(QStringLiteral("Nidora: manual de uso")));
    // Los enlaces del índice llevan a páginas que existen; ninguna página habla de partes que el
    // programa aún no tendría, ni escribe un botón con la marca de su tecla de acceso ("&Cancelar").
    for (const QString& f : origen.entryList({"*.html"}, QDir::Files)) {
        QFile pagina(origen.filePath(f));
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(pagina.readAll());
        // Runs of whitespace are collapsed to single spaces, so a phrase split across lines in the
        // HTML is still found.
        const QString texto = QString(html).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        for (const char* viejo : {"todavía no incluye", "aún no incluye", "esta versión todavía"})
            QVERIFY2(!texto.contains(QString::fromUtf8(viejo), Qt::CaseInsensitive), qPrintable(f + ": " + viejo));
        // Looks for a bold button label written with a leading escaped ampersand, as in
        // "<b>&amp;Cancelar".
        QVERIFY2(!QRegularExpression(QStringLiteral("<b>&amp;\\w")).match(html).hasMatch(), qPrintable(f));
        // The capture stops at "#", so "pagina.html#parte" checks "pagina.html". A link made only
        // of "#parte" yields no match and is not checked.
        auto it = QRegularExpression(QStringLiteral("href=\"([^\"#:]+)")).globalMatch(html);
        while (it.hasNext()) {
            const QString destino = it.next().captured(1);
            QVERIFY2(origen.exists(destino), qPrintable(f + " -> " + destino));
        }
    }
}

// An up-to-date base gives exactly one box, and the status message is left empty.
void tst_principal::actualizarBD() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    p->mnuActualizarBD_Click();
    QCOMPARE(e.grabadora.Textos(), QStringList{QStringLiteral("La base de datos ya está actualizada")});
    QCOMPARE(MensajeEstado(), QString());
}

// The refusing window is shown first. cierres is cleared after it is shown and before frm06 is
// shown.
void tst_principal::cierreDeLaVentana() {
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    auto* terca = new VentanaFalsa(QStringLiteral("frm11_Terca"), true);
    QMdiSubWindow* marco = p->MostrarEnMarco(terca);
    cierres.clear();
    p->MostrarEnMarco(new VentanaFalsa(QStringLiteral("frm06_HojasCampo")));

    // Una ventana interior que no se deja cerrar detiene el cierre: el programa sigue.
    p->close();
    // The refused close must not run the end-of-program step, and the connection stays open.
    QCOMPARE(e.fin.Veces(), 0);
    QVERIFY(ConexionAbierta());

    // Deleting the subwindow also destroys the refusing window inside it, so the next close goes
    // through.
    delete marco;
    p->close();
    // Across both attempts, frm06 is recorded only once. The end step then runs exactly once and
    // the connection is closed.
    QCOMPARE(cierres, QStringList{"frm06_HojasCampo"});  // sus pasos de cierre corrieron antes
    QCOMPARE(e.fin.Veces(), 1);
    QVERIFY(!ConexionAbierta());
}

// Generates main for this test class. The slot definitions that follow are still members declared
// in the class above.
QTEST_MAIN(tst_principal)
void tst_principal::hijasCentradasEnElMarco_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QString>("ventana");
    QTest::newRow("actualizar localidades") << "mnuActualizacionLocalidades" << "frm04_ActualizarLocalidades";
    QTest::newRow("actualizar especies") << "mnuActualizacionEspecies" << "frm05_ActualizarEspecies";
    QTest::newRow("hojas de campo") << "mnuListadoHojas" << "frm06_HojasCampo";
}

// Cada ventana hija que abre el menú aparece centrada en la zona de trabajo del marco.
void tst_principal::hijasCentradasEnElMarco() {
    QFETCH(QString, orden);
    QFETCH(QString, ventana);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    frm03_Principal* p = MostrarActiva<frm03_Principal>();
    // A fixed size gives the work area enough room for the child window to be centred.
    p->resize(1024, 768);
    QAction* accion = p->findChild<QAction*>(orden);
    QVERIFY(accion);
    accion->trigger();
    // The window is looked up by name after the action runs, and its parent must be a frame
    // subwindow belonging to the area.
    QWidget* w = RegistroVentanas::PorNombre(ventana);
    QVERIFY(w);
    auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(marco && marco->mdiArea());
    // The rectangle is taken in the viewport's own coordinates, the same space the subwindow
    // geometry is expressed in.
    const QRect zona = marco->mdiArea()->viewport()->rect();
    // Halving odd widths and heights can move each centre by a pixel on each axis, hence the
    // tolerance of 2. The message prints the position and size if the check fails.
    QVERIFY2((marco->geometry().center() - zona.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("en %1,%2 %3x%4; zona %5x%6")
                            .arg(marco->x()).arg(marco->y()).arg(marco->width()).arg(marco->height())
                            .arg(zona.width()).arg(zona.height())));
}

#include "tst_principal.moc"
