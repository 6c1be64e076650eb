// Capa de plataforma: texto windows-1252, ficheros de perfil, cuadros de mensaje, los textos de
// Qt en español y los errores de la base contados en español.
#include "platform/dialogos_fichero.h"
#include "platform/errores_sql.h"
#include "platform/mensajes.h"
#include "platform/nombres_fichero.h"
#include "platform/perfil_ini.h"
#include "platform/texto1252.h"
#include "platform/traducciones.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTreeView>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QStyle>
#include <QtTest>
#include <cerrno>
#include <memory>

using namespace plataforma;

namespace {

// El fichero de ajustes de partida; sin contenido, no hay fichero.
void EscribirSiHay(const QString& fichero, const QByteArray& contenido) {
    if (contenido.isEmpty()) return;
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

// Fallos de verdad del motor, cada uno sobre su propia base en una carpeta temporal.
enum class FalloMotor { Bloqueada, SoloLectura, Llena, Dañada, NoEsBase, NoSeAbre, Repetida };

// Una conexión de Qt sin espera ante un bloqueo; las opciones se suman a esa.
QSqlDatabase ConexionPrueba(const QString& nombre, const QString& fichero, const QString& opciones = {}) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0") +
                         (opciones.isEmpty() ? QString() : QLatin1Char(';') + opciones));
    db.setDatabaseName(fichero);
    return db;
}

bool Ejecutar(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    return q.exec(sql);
}

// Una base con una tabla de filas anchas (varias páginas).
bool CrearBase(const QString& fichero) {
    bool ok = false;
    {
        QSqlDatabase db = ConexionPrueba(QStringLiteral("crear"), fichero);
        ok = db.open() && Ejecutar(db, QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Dato TEXT)")) &&
             Ejecutar(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<50) "
                                         "INSERT INTO T SELECT i, printf('%.500c', 'x') FROM n"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crear"));
    return ok;
}

// El error que da el motor con ese fallo provocado.
QSqlError ErrorDelMotor(FalloMotor fallo, const QString& carpeta) {
    const QString fichero = carpeta + QStringLiteral("/base.db");
    if (fallo == FalloMotor::NoEsBase) {
        QFile f(fichero);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(QByteArray(4096, 'x'));
    } else if (fallo != FalloMotor::NoSeAbre && !CrearBase(fichero)) {
        return {};
    }
    if (fallo == FalloMotor::Dañada) {
        // Basura sobre la cabecera de la segunda página: el árbol de la tabla ya no se puede leer.
        QFile f(fichero);
        if (!f.open(QIODevice::ReadWrite) || !f.seek(4096)) return {};
        f.write(QByteArray(64, '\xFF'));
    }
    QSqlError error;
    {
        QSqlDatabase otra = ConexionPrueba(QStringLiteral("otra"), fichero);
        QSqlDatabase db = fallo == FalloMotor::SoloLectura
                              ? ConexionPrueba(QStringLiteral("prueba"), fichero, QStringLiteral("QSQLITE_OPEN_READONLY"))
                          : fallo == FalloMotor::NoSeAbre
                              ? ConexionPrueba(QStringLiteral("prueba"), QStringLiteral("file:") + carpeta +
                                                                           QStringLiteral("/no/existe.db?mode=rw"),
                                               QStringLiteral("QSQLITE_OPEN_URI"))
                              : ConexionPrueba(QStringLiteral("prueba"), fichero);
        if (!db.open()) {
            error = db.lastError();
        } else {
            if (fallo == FalloMotor::Bloqueada && (!otra.open() || !Ejecutar(otra, QStringLiteral("BEGIN EXCLUSIVE"))))
                return {};
            // El tope no baja de las páginas que ya hay: una fila de más de una página no cabe.
            if (fallo == FalloMotor::Llena) Ejecutar(db, QStringLiteral("PRAGMA max_page_count = 1"));
            QSqlQuery q(db);
            const QString sql = fallo == FalloMotor::Repetida ? QStringLiteral("INSERT INTO T VALUES (1, 'a')")
                                : fallo == FalloMotor::Dañada ? QStringLiteral("SELECT count(Dato) FROM T")
                                                              : QStringLiteral("INSERT INTO T VALUES (NULL, printf('%.5000c', 'y'))");
            if (!q.exec(sql)) error = q.lastError();
            else if (fallo == FalloMotor::NoEsBase || fallo == FalloMotor::Dañada) q.next(), error = q.lastError();
        }
        db.close();
        otra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prueba"));
    QSqlDatabase::removeDatabase(QStringLiteral("otra"));
    return error;
}

}  // namespace

Q_DECLARE_METATYPE(FalloMotor)
Q_DECLARE_METATYPE(QSqlError)

class tst_plataforma : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void texto1252_data();
    void texto1252();
    void perfilLectura_data();
    void perfilLectura();
    void perfilEscrituraConservaLoDemas();
    void perfilEscrituraDentroDeSuSeccion_data();
    void perfilEscrituraDentroDeSuSeccion();
    void perfilEscrituraConservaCodificacion_data();
    void perfilEscrituraConservaCodificacion();
    void grabadoraContestaDelGuion();
    void cuadroTanAnchoComoSuTitulo_data();
    void cuadroTanAnchoComoSuTitulo();
    void dialogosGrabadosContestanDelGuion();
    void dialogoDeFicherosEnEspanol_data();
    void dialogoDeFicherosEnEspanol();
    void nombresFichero_data();
    void nombresFichero();
    void extensionDelTipoElegido_data();
    void extensionDelTipoElegido();
    void traduccionesQt_data();
    void traduccionesQt();
    void idiomaDeLosControles_data();
    void idiomaDeLosControles();
    void errorDelMotorEnEspanol_data();
    void errorDelMotorEnEspanol();
    void errorPorSuCodigo_data();
    void errorPorSuCodigo();
    void unaReglaParaBaseYFichero_data();
    void unaReglaParaBaseYFichero();
    void origenDelErrorSQL();
};

void tst_plataforma::initTestCase() {
    // Los ajustes que guarda el cuadro de ficheros no van a los del usuario.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_plataforma::texto1252_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Nidora;1") << QByteArray("Nidora;1");
    QTest::newRow("acentos y eñe") << QStringLiteral("Actualización Ñ") << QByteArray("Actualizaci\xF3n \xD1");
    QTest::newRow("euro y comillas") << QStringLiteral("€“”") << QByteArray("\x80\x93\x94");
    QTest::newRow("sin equivalente") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
}

void tst_plataforma::texto1252() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QCOMPARE(AWindows1252(texto), bytes);
    if (!bytes.contains('?')) QCOMPARE(DesdeWindows1252(bytes), texto);
}

void tst_plataforma::perfilLectura_data() {
    QTest::addColumn<QByteArray>("contenido");  // vacío: sin fichero
    QTest::addColumn<int>("esperado");
    QTest::newRow("sin fichero") << QByteArray() << -1;
    QTest::newRow("sin clave") << QByteArray("[Nidora]\r\nOtra=3\r\n") << -1;
    QTest::newRow("otra sección") << QByteArray("[Otra]\r\nActualizaci\xF3n=1\r\n") << -1;
    QTest::newRow("uno") << QByteArray("[Nidora]\r\nActualizaci\xF3n=1\r\n") << 1;
    QTest::newRow("cero") << QByteArray("[Nidora]\r\nActualizaci\xF3n=0\r\n") << 0;
    QTest::newRow("dígitos iniciales") << QByteArray("[Nidora]\r\nActualizaci\xF3n=12abc\r\n") << 12;
    QTest::newRow("sin dígitos") << QByteArray("[Nidora]\r\nActualizaci\xF3n=si\r\n") << 0;
    QTest::newRow("mayúsculas y LF") << QByteArray("[NIDORA]\nACTUALIZACI\xD3N = 2\n") << 2;
    QTest::newRow("UTF-8") << QByteArray("[Nidora]\r\nActualizaci\xC3\xB3n=1\r\n") << 1;
    QTest::newRow("UTF-8 con BOM") << QByteArray("\xEF\xBB\xBF[Nidora]\r\nActualizaci\xC3\xB3n=1\r\n") << 1;
    QTest::newRow("UTF-8, mayúsculas") << QByteArray("[NIDORA]\r\nACTUALIZACI\xC3\x93N=3\r\n") << 3;
}

void tst_plataforma::perfilLectura() {
    QFETCH(QByteArray, contenido);
    QFETCH(int, esperado);
    QTemporaryDir dir;
    const QString fichero = dir.filePath("Nidora.INI");
    EscribirSiHay(fichero, contenido);
    QCOMPARE(LeerPerfilEntero(fichero, "Nidora", QStringLiteral("Actualización"), -1), esperado);
}

void tst_plataforma::perfilEscrituraConservaLoDemas() {
    QTemporaryDir dir;
    const QString fichero = dir.filePath("Nidora.INI");
    {
        QFile f(fichero);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; comentario\r\n[Otra]\r\nClave=x\r\n[Nidora]\r\nActualizaci\xF3n=1\r\nMas=2\r\n");
    }
    QVERIFY(EscribirPerfilTexto(fichero, "Nidora", QStringLiteral("Actualización"), "0"));
    QVERIFY(EscribirPerfilTexto(fichero, "Nueva", "K", "v"));
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("; comentario\r\n[Otra]\r\nClave=x\r\n[Nidora]\r\nActualizaci\xF3n=0\r\nMas=2\r\n"
                                     "[Nueva]\r\nK=v\r\n"));
}

void tst_plataforma::perfilEscrituraDentroDeSuSeccion_data() {
    QTest::addColumn<QByteArray>("antes");  // vacío: sin fichero
    QTest::addColumn<QByteArray>("despues");
    // Se escribe siempre K=v en la sección [Nidora].
    QTest::newRow("sección vacía entre otras") << QByteArray("[Otra]\r\nClave=x\r\n[Nidora]\r\n[Fin]\r\nZ=1\r\n")
                                               << QByteArray("[Otra]\r\nClave=x\r\n[Nidora]\r\nK=v\r\n[Fin]\r\nZ=1\r\n");
    QTest::newRow("sección vacía al final") << QByteArray("[Otra]\r\nClave=x\r\n[Nidora]\r\n")
                                            << QByteArray("[Otra]\r\nClave=x\r\n[Nidora]\r\nK=v\r\n");
    QTest::newRow("tras la última clave, antes del blanco")
        << QByteArray("[Nidora]\r\nA=1\r\n\r\n[Otra]\r\nK=x\r\n")
        << QByteArray("[Nidora]\r\nA=1\r\nK=v\r\n\r\n[Otra]\r\nK=x\r\n");
    QTest::newRow("clave que ya está, otras mayúsculas") << QByteArray("[NIDORA]\r\nk=1\r\nB=2\r\n")
                                                         << QByteArray("[NIDORA]\r\nK=v\r\nB=2\r\n");
    QTest::newRow("sin fichero") << QByteArray() << QByteArray("[Nidora]\r\nK=v\r\n");
}

// La clave escrita queda en su sección: el fichero lo dice línea a línea y se vuelve a leer.
void tst_plataforma::perfilEscrituraDentroDeSuSeccion() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, despues);
    QTemporaryDir dir;
    const QString fichero = dir.filePath("Nidora.INI");
    EscribirSiHay(fichero, antes);
    QVERIFY(EscribirPerfilTexto(fichero, "Nidora", "K", "v"));
    QCOMPARE(LeerPerfilTexto(fichero, "Nidora", "K"), QStringLiteral("v"));
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), despues);
}

void tst_plataforma::perfilEscrituraConservaCodificacion_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("despues");
    // Se escribe siempre Actualización=0 en [Nidora]; "María" y la clave, en la codificación del fichero.
    QTest::newRow("windows-1252") << QByteArray("[Nidora]\r\nNota=Mar\xED" "a\r\nActualizaci\xF3n=1\r\n")
                                  << QByteArray("[Nidora]\r\nNota=Mar\xED" "a\r\nActualizaci\xF3n=0\r\n");
    QTest::newRow("UTF-8") << QByteArray("[Nidora]\r\nNota=Mar\xC3\xAD" "a\r\nActualizaci\xC3\xB3n=1\r\n")
                           << QByteArray("[Nidora]\r\nNota=Mar\xC3\xAD" "a\r\nActualizaci\xC3\xB3n=0\r\n");
    QTest::newRow("UTF-8 con BOM")
        << QByteArray("\xEF\xBB\xBF[Nidora]\r\nNota=Mar\xC3\xAD" "a\r\nActualizaci\xC3\xB3n=1\r\n")
        << QByteArray("\xEF\xBB\xBF[Nidora]\r\nNota=Mar\xC3\xAD" "a\r\nActualizaci\xC3\xB3n=0\r\n");
    QTest::newRow("UTF-8 sin la clave") << QByteArray("[Nidora]\r\nNota=Mar\xC3\xAD" "a\r\n")
                                        << QByteArray("[Nidora]\r\nNota=Mar\xC3\xAD" "a\r\nActualizaci\xC3\xB3n=0\r\n");
    QTest::newRow("BOM sin más") << QByteArray("\xEF\xBB\xBF")
                                 << QByteArray("\xEF\xBB\xBF[Nidora]\r\nActualizaci\xC3\xB3n=0\r\n");
    // Solo ASCII no dice nada: la clave nueva va en windows-1252, como siempre.
    QTest::newRow("solo ASCII") << QByteArray("[Nidora]\r\nA=1\r\n")
                                << QByteArray("[Nidora]\r\nA=1\r\nActualizaci\xF3n=0\r\n");
    // Casi UTF-8 (una secuencia cortada): windows-1252, y sus bytes quedan como estaban.
    QTest::newRow("UTF-8 roto") << QByteArray("[Nidora]\r\nNota=Mar\xC3\r\nActualizaci\xF3n=1\r\n")
                                << QByteArray("[Nidora]\r\nNota=Mar\xC3\r\nActualizaci\xF3n=0\r\n");
}

void tst_plataforma::perfilEscrituraConservaCodificacion() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, despues);
    QTemporaryDir dir;
    const QString fichero = dir.filePath("Nidora.INI");
    EscribirSiHay(fichero, antes);
    QVERIFY(EscribirPerfilTexto(fichero, "Nidora", QStringLiteral("Actualización"), "0"));
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), despues);
    QCOMPARE(LeerPerfilEntero(fichero, "Nidora", QStringLiteral("Actualización"), -1), 0);
}

void tst_plataforma::grabadoraContestaDelGuion() {
    GrabadoraMensajes grabadora;
    grabadora.Responder({No});
    QCOMPARE(MostrarMensaje("¿Seguro?", Botones::SiNo, Icono::Pregunta, "Pregunta"), int(No));
    QCOMPARE(MostrarMensaje("Hecho"), int(Aceptar));
    QCOMPARE(grabadora.Mensajes().size(), 2);
    QCOMPARE(grabadora.Mensajes()[1].titulo, NombreAplicacion());
}

void tst_plataforma::dialogosGrabadosContestanDelGuion() {
    DialogosGrabados fuera;
    {
        DialogosGrabados dentro;  // la más reciente es la que contesta
        dentro.Responder({"/tmp/a.htm"});
        QCOMPARE(PedirFicheroGuardar(nullptr, "Exportar", "/tmp", "Páginas web (*.htm)"), QStringLiteral("/tmp/a.htm"));
        QCOMPARE(PedirFicheroAbrir(nullptr, "Abrir", "/datos", "*.zip"), QString());  // guion agotado: cancela
        QCOMPARE(dentro.Peticiones().size(), 2);
        QVERIFY(dentro.Peticiones()[0].guardar);
        QCOMPARE(dentro.Peticiones()[0].filtro, QStringLiteral("Páginas web (*.htm)"));
        QVERIFY(!dentro.Peticiones()[1].guardar);
        QCOMPARE(dentro.Peticiones()[1].carpeta, QStringLiteral("/datos"));
    }
    fuera.Responder({"/tmp/b.zip"});
    QCOMPARE(PedirFicheroAbrir(nullptr, "Abrir", "", ""), QStringLiteral("/tmp/b.zip"));
    QCOMPARE(fuera.Peticiones().size(), 1);
    // El tipo elegido al guardar: el del guion y, agotado, el primero del filtro.
    fuera.Responder({"/tmp/c", "/tmp/d"});
    fuera.ElegirTipos({"PDF (*.pdf)"});
    QString tipo;
    QCOMPARE(PedirFicheroGuardar(nullptr, "Exportar", "/tmp", "Web (*.htm);;PDF (*.pdf)", &tipo), QStringLiteral("/tmp/c"));
    QCOMPARE(tipo, QStringLiteral("PDF (*.pdf)"));
    tipo.clear();
    QCOMPARE(PedirFicheroGuardar(nullptr, "Exportar", "/tmp", "Web (*.htm);;PDF (*.pdf)", &tipo), QStringLiteral("/tmp/d"));
    QCOMPARE(tipo, QStringLiteral("Web (*.htm)"));
    QCOMPARE(fuera.Peticiones().last().tipoElegido, tipo);
}

void tst_plataforma::extensionDelTipoElegido_data() {
    QTest::addColumn<int>("tipo");        // posición del tipo que elige el usuario en la lista
    QTest::addColumn<QString>("nombre");  // el tecleado
    QTest::addColumn<QString>("elegido");
    QTest::newRow("el primero, sin extensión") << 0 << "informe" << "informe.htm";
    QTest::newRow("PDF elegido, sin extensión") << 1 << "informe" << "informe.pdf";
    QTest::newRow("PDF elegido, con la suya") << 1 << "informe.pdf" << "informe.pdf";
    QTest::newRow("PDF elegido, otra extensión") << 1 << "informe.htm" << "informe.htm";
    QTest::newRow("todos los ficheros") << 2 << "informe" << "informe";
}

// El cuadro de guardar mira si ya existe el fichero que se va a escribir: el nombre tecleado sin
// extensión con la del tipo que el usuario deja elegido.
void tst_plataforma::extensionDelTipoElegido() {
    QFETCH(int, tipo);
    QFETCH(QString, nombre);
    QFETCH(QString, elegido);
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    std::unique_ptr<QFileDialog> cuadro(CrearDialogoFichero(
        nullptr, true, QStringLiteral("Exportar"), carpeta.path(),
        QStringLiteral("HojaCampo(*.htm);;PDF(*.pdf);;Todos los ficheros (*)")));
    auto* tipos = cuadro->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(tipos);
    // Como el usuario: con las flechas sobre la lista de tipos.
    for (int i = 0; i < tipo; ++i) QTest::keyClick(tipos, Qt::Key_Down);
    QCOMPARE(tipos->currentIndex(), tipo);
    cuadro->selectFile(nombre);
    QCOMPARE(QFileInfo(cuadro->selectedFiles().value(0)).fileName(), elegido);
}

void tst_plataforma::dialogoDeFicherosEnEspanol_data() {
    QTest::addColumn<bool>("guardar");
    QTest::newRow("abrir") << false;
    QTest::newRow("guardar") << true;
}

// El cuadro de ficheros, con el programa en español y el equipo en otro idioma (las pruebas corren
// con el C): la fecha y el tamaño en español, y ninguna columna más estrecha que su título o sus
// textos ("Última modificación", el tipo de un ZIP).
void tst_plataforma::dialogoDeFicherosEnEspanol() {
    QFETCH(bool, guardar);
    QVERIFY(CargarTraduccionesQt());
    // Sin los anchos que el cuadro guardó la vez anterior: los de partida son los que se prueban.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    QVERIFY(QDir(carpeta.path()).mkdir(QStringLiteral("datos")));
    QFile zip(carpeta.filePath(QStringLiteral("envio.zip")));
    QVERIFY(zip.open(QIODevice::WriteOnly));
    zip.write(QByteArray(1536, 'x'));
    QVERIFY(zip.flush());  // la escritura pendiente cambiaría la fecha al cerrar
    QVERIFY(zip.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    zip.close();

    const std::unique_ptr<QFileDialog> cuadro(
        CrearDialogoFichero(nullptr, guardar, "Elegir", carpeta.path(), "Archivos ZIP (*.zip);;Todos (*)"));
    cuadro->show();
    QVERIFY(QTest::qWaitForWindowExposed(cuadro.get()));
    auto* arbol = cuadro->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(arbol);
    QVERIFY(arbol->isVisible());  // la vista de detalle
    // La carpeta se lee en otro hilo: se espera a su fila.
    auto fila = [arbol](const QString& nombre) {
        const QModelIndex raiz = arbol->rootIndex();
        for (int f = 0; f < arbol->model()->rowCount(raiz); ++f)
            if (arbol->model()->index(f, 0, raiz).data().toString() == nombre) return f;
        return -1;
    };
    QTRY_VERIFY(fila(QStringLiteral("envio.zip")) >= 0);
    const QModelIndex raiz = arbol->rootIndex();
    const int f = fila(QStringLiteral("envio.zip"));
    QAbstractItemModel* modelo = arbol->model();
    QCOMPARE(modelo->index(f, 3, raiz).data().toString(), QStringLiteral("05/03/2024 14:07"));
    QCOMPARE(modelo->index(f, 1, raiz).data().toString(), QStringLiteral("1,50 KiB"));
    QCOMPARE(modelo->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Última modificación"));
    QTRY_VERIFY(fila(QStringLiteral("datos")) >= 0);
    QCOMPARE(modelo->index(fila(QStringLiteral("datos")), 1, raiz).data().toString(), QString());
    QCOMPARE(modelo->index(fila(QStringLiteral("datos")), 2, raiz).data().toString(), QStringLiteral("Carpeta"));

    QHeaderView* cabecera = arbol->header();
    for (int c = 0; c < cabecera->count(); ++c) {
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(cabecera->sectionSize(c) >= cabecera->sectionSizeHint(c), qPrintable(titulo));
        QVERIFY2(cabecera->sectionSize(c) >= static_cast<QAbstractItemView*>(arbol)->sizeHintForColumn(c), qPrintable(titulo));
    }
}

void tst_plataforma::nombresFichero_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("patron");
    QTest::addColumn<bool>("casa");
    QTest::newRow("extensión en otra caja") << "envio.zip" << "*.ZIP" << true;
    QTest::newRow("mayúsculas mezcladas") << "Viejo.Tmp" << "*.TMP" << true;
    QTest::newRow("otra extensión") << "envio.zip.bak" << "*.ZIP" << false;
    QTest::newRow("interrogación") << "ANIAHO.txt" << "ANI???.TXT" << true;
    QTest::newRow("interrogación corta") << "ANIMA.txt" << "ANI???.TXT" << false;
    QTest::newRow("asterisco vacío") << "ANI.txt" << "ANI*.txt" << true;
    QTest::newRow("varios asteriscos") << "a-b-c.d" << "*-*-*.?" << true;
}

void tst_plataforma::nombresFichero() {
    QFETCH(QString, nombre);
    QFETCH(QString, patron);
    QFETCH(bool, casa);
    QCOMPARE(CoincideNombreFichero(nombre, patron), casa);
}

// Los diálogos estándar (ficheros, impresión, botones) hablan español como el resto del programa.
void tst_plataforma::traduccionesQt_data() {
    QTest::addColumn<QString>("contexto");
    QTest::addColumn<QString>("ingles");
    QTest::addColumn<QString>("espanol");
    QTest::newRow("carpeta del diálogo de ficheros") << "QFileDialog" << "Look in:" << "Ver en:";
    QTest::newRow("nombre del fichero") << "QFileDialog" << "File &name:" << "&Nombre de fichero:";
    QTest::newRow("guardar") << "QFileDialog" << "&Save" << "&Guardar";
    QTest::newRow("botón estándar") << "QPlatformTheme" << "Cancel" << "Cancelar";
    QTest::newRow("diálogo de impresión") << "QPrintDialog" << "Print" << "Imprimir";
}

void tst_plataforma::traduccionesQt() {
    QFETCH(QString, contexto);
    QFETCH(QString, ingles);
    QFETCH(QString, espanol);
    QVERIFY(CargarTraduccionesQt());
    QVERIFY(CargarTraduccionesQt());  // otra llamada no instala otra copia
    QCOMPARE(QCoreApplication::translate(contexto.toLatin1().constData(), ingles.toLatin1().constData()), espanol);
}

// El calendario de las fechas y los demás controles de Qt siguen el idioma del programa, no el del
// equipo (las pruebas corren con el idioma C).
void tst_plataforma::idiomaDeLosControles_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QVERIFY(CargarTraduccionesQt());
    const QLocale idioma = QCalendarWidget().locale();
    QTest::newRow("mes del calendario") << idioma.standaloneMonthName(12) << "diciembre";
    QTest::newRow("día de la semana") << idioma.dayName(1, QLocale::ShortFormat) << "lun";
    QTest::newRow("número de hoja sin puntos") << idioma.toString(Q_INT64_C(100101000001)) << "100101000001";
    QTest::newRow("decimal") << idioma.toString(65.5) << "65,5";
}

void tst_plataforma::idiomaDeLosControles() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(texto, esperado);
}

// Un fallo de verdad del motor, leído por el driver de Qt: la frase de su causa, qué hacer, y
// después el texto del motor.
void tst_plataforma::errorDelMotorEnEspanol_data() {
    QTest::addColumn<FalloMotor>("fallo");
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QString>("motor");
    QTest::newRow("bloqueada por otra conexión")
        << FalloMotor::Bloqueada << "La base de datos está bloqueada por otro programa; ciérrelo y vuelva a intentarlo."
        << "database is locked";
    QTest::newRow("solo lectura") << FalloMotor::SoloLectura << "La base de datos es de solo lectura"
                                  << "attempt to write a readonly database";
    QTest::newRow("llena") << FalloMotor::Llena << "El disco de la base de datos está lleno" << "database or disk is full";
    QTest::newRow("dañada") << FalloMotor::Dañada << "La base de datos está dañada" << "malformed";
    QTest::newRow("no es una base") << FalloMotor::NoEsBase
                                    << "El fichero de la base de datos no es una base de datos"
                                    << "file is not a database";
    QTest::newRow("no se puede abrir") << FalloMotor::NoSeAbre << "No se puede abrir el fichero de la base de datos"
                                       << "unable to open database file";
    QTest::newRow("clave repetida") << FalloMotor::Repetida << "La base de datos no admite estos datos"
                                    << "UNIQUE constraint failed";
}

void tst_plataforma::errorDelMotorEnEspanol() {
    QFETCH(FalloMotor, fallo);
    QFETCH(QString, frase);
    QFETCH(QString, motor);
    QTemporaryDir carpeta;
    const QSqlError error = ErrorDelMotor(fallo, carpeta.path());
    QVERIFY2(error.type() != QSqlError::NoError, "el fallo no se provocó");
    const QString texto = TextoErrorBase(error);
    const QStringList lineas = texto.split(QLatin1Char('\r'));
    QCOMPARE(lineas.size(), 2);
    QVERIFY2(lineas[0].startsWith(frase), qPrintable(texto));
    QVERIFY2(lineas[1].contains(motor), qPrintable(texto));

    // El cuadro de error de SQL dice lo mismo, con su título y su número.
    GrabadoraMensajes grabadora;
    MostrarErrorSQL(error);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    QCOMPARE(grabadora.Mensajes().first().titulo, QStringLiteral("¡ERROR al ejecutar SQL!"));
    QVERIFY2(grabadora.Mensajes().first().texto.startsWith(QStringLiteral("Error nº: [%1]").arg(NumeroError(error))),
             qPrintable(grabadora.Mensajes().first().texto));
    QVERIFY2(grabadora.Mensajes().first().texto.endsWith(texto), qPrintable(grabadora.Mensajes().first().texto));
}

// Los códigos extendidos cuentan por su código primario; un error que no viene del motor (sin
// código) se dice tal cual.
void tst_plataforma::errorPorSuCodigo_data() {
    QTest::addColumn<QSqlError>("error");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("escritura en disco (IOERR_WRITE)")
        << QSqlError(QString(), QStringLiteral("disk I/O error"), QSqlError::StatementError, QStringLiteral("778"))
        << "El disco falló al leer o escribir la base de datos; compruebe el disco y vuelva a intentarlo.\r"
           "disk I/O error";
    QTest::newRow("bloqueo de una instantánea (BUSY_SNAPSHOT)")
        << QSqlError(QString(), QStringLiteral("database is locked"), QSqlError::StatementError, QStringLiteral("517"))
        << "La base de datos está bloqueada por otro programa; ciérrelo y vuelva a intentarlo.\rdatabase is locked";
    QTest::newRow("sin texto del motor")
        << QSqlError(QString(), QString(), QSqlError::StatementError, QStringLiteral("13"))
        << "El disco de la base de datos está lleno; libere espacio y vuelva a intentarlo.";
    QTest::newRow("otro código") << QSqlError(QString(), QStringLiteral("no such table: X"),
                                              QSqlError::StatementError, QStringLiteral("1"))
                                 << "La base de datos no ha podido hacer la operación.\rno such table: X";
    QTest::newRow("sin código") << QSqlError(QStringLiteral("clase"), QStringLiteral("La clave no es válida."),
                                             QSqlError::StatementError)
                                << "La clave no es válida.";
}

void tst_plataforma::errorPorSuCodigo() {
    QFETCH(QSqlError, error);
    QFETCH(QString, esperado);
    QCOMPARE(TextoErrorBase(error), esperado);
}

void tst_plataforma::cuadroTanAnchoComoSuTitulo_data() {
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("icono");
    QTest::newRow("devolución") << "Devolución - Traspaso anillas" << "La anilla A..12345 ya está puesta"
                                << int(Icono::Ninguno);
    QTest::newRow("borrado") << "Borrado de ficheros exportados" << "¿Desea continuar?" << int(Icono::Pregunta);
    QTest::newRow("actualización") << "Actualización de la base de datos" << "Hecho." << int(Icono::Informacion);
    QTest::newRow("título corto") << "Nidora" << "Debe introducir un nombre de fichero" << int(Icono::Ninguno);
}

// El cuadro se ve con el título entero: su texto en negrita (como lo pinta la barra del sistema)
// y sitio para el icono y tres botones de la barra.
void tst_plataforma::cuadroTanAnchoComoSuTitulo() {
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(int, icono);
    const auto cuadro = CrearCuadroMensaje(texto, Botones::Aceptar, Icono(icono), titulo, 0);
    cuadro->show();
    QVERIFY(QTest::qWaitForWindowExposed(cuadro.get()));
    QFont negrita = cuadro->font();
    negrita.setBold(true);
    const int barra = cuadro->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, cuadro.get());
    const int hace = QFontMetrics(negrita).horizontalAdvance(titulo) + 4 * barra;
    QVERIFY2(cuadro->width() >= hace, qPrintable(QStringLiteral("%1 < %2").arg(cuadro->width()).arg(hace)));
    QCOMPARE(cuadro->windowTitle(), titulo);
    cuadro->close();
}

Q_DECLARE_METATYPE(plataforma::Causa)
Q_DECLARE_METATYPE(plataforma::ClaseCausa)

// Un fallo es una causa, de la base o de un fichero: una sola clasificación y una sola frase. Un
// número del sistema nunca pasa por los códigos de SQLite (ENOSPC, 28, no es un código de SQLite).
void tst_plataforma::unaReglaParaBaseYFichero_data() {
    QTest::addColumn<Causa>("causa");
    QTest::addColumn<ClaseCausa>("clase");
    QTest::addColumn<QString>("texto");
    QTest::newRow("disco lleno") << Causa::DeFichero(ENOSPC) << ClaseCausa::Llena
                                 << "El disco está lleno; libere espacio y vuelva a intentarlo.\rNo space left on device";
    QTest::newRow("una carpeta en medio")
        << Causa::DeFichero(EISDIR) << ClaseCausa::Carpeta
        << "Hay una carpeta con el nombre del fichero; quítela y vuelva a intentarlo.\rIs a directory";
    QTest::newRow("sin permiso") << Causa::DeFichero(EACCES) << ClaseCausa::Permisos
                                 << "No tiene permiso para escribir ese fichero; compruebe los permisos del fichero y "
                                    "de su carpeta.\rPermission denied";
    QTest::newRow("la base llena") << Causa::DeBase(13, QStringLiteral("database or disk is full")) << ClaseCausa::Llena
                                   << "El disco de la base de datos está lleno; libere espacio y vuelva a "
                                      "intentarlo.\rdatabase or disk is full";
    QTest::newRow("clave repetida (extendido)")
        << Causa::DeBase(1555, QStringLiteral("UNIQUE constraint failed: T.k")) << ClaseCausa::ClaveRepetida
        << "La base de datos no admite estos datos: ya hay un registro con esa clave; revíselos.\r"
           "UNIQUE constraint failed: T.k";
    QTest::newRow("restricción de otra clase") << Causa::DeBase(787, QStringLiteral("FOREIGN KEY constraint failed"))
                                               << ClaseCausa::Datos
                                               << "La base de datos no admite estos datos; revíselos.\r"
                                                  "FOREIGN KEY constraint failed";
}

void tst_plataforma::unaReglaParaBaseYFichero() {
    QFETCH(Causa, causa);
    QFETCH(ClaseCausa, clase);
    QFETCH(QString, texto);
    QCOMPARE(ClaseDe(causa), clase);
    QCOMPARE(TextoCausa(causa), texto);
}

// El origen del cuadro "¡ERROR al ejecutar SQL!" es el motor, no el texto de Qt en inglés.
void tst_plataforma::origenDelErrorSQL() {
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("origen"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Falla al leer la fila: Qt lo cuenta como "Unable to fetch row" (o su traducción).
        QVERIFY(!q.exec(QStringLiteral("SELECT abs(-9223372036854775807 - 1)")));
        error = q.lastError();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("origen"));
    QVERIFY(!error.driverText().isEmpty());
    GrabadoraMensajes grabadora;
    MostrarErrorSQL(error);
    const QString texto = grabadora.Mensajes().value(0).texto;
    QVERIFY2(texto.startsWith(QStringLiteral("Error nº: [%1] SQLite\r").arg(NumeroError(error))), qPrintable(texto));
    QVERIFY2(!texto.contains(error.driverText()), qPrintable(texto));
}

QTEST_MAIN(tst_plataforma)
#include "tst_plataforma.moc"
