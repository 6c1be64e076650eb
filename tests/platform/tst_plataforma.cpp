// Capa de plataforma: texto windows-1252, ficheros de perfil, cuadros de mensaje y los textos de
// Qt en español.
#include "platform/dialogos_fichero.h"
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
#include <QStandardPaths>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtTest>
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

}  // namespace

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
    void grabadoraContestaDelGuion();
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

QTEST_MAIN(tst_plataforma)
#include "tst_plataforma.moc"
