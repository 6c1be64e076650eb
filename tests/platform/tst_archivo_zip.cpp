// Archivos ZIP: creación exclusiva y lectura de archivos hostiles.
#include "platform/archivo_zip.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/zip_prueba.h"

#include <QDirIterator>
#include <QtEndian>
#include <QFile>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>


using namespace plataforma;

namespace {

// Archivo hecho a mano con libzip, con los nombres tal cual (también "../" o "\").
void hacerZip(const QString& ruta, const QList<QPair<QByteArray, QByteArray>>& entradas, bool sinComprimir) {
    // A failing QVERIFY returns only from this helper; the calling test goes on, but QtTest has
    // already recorded the failure.
    QVERIFY(HacerZipPrueba(ruta, entradas, sinComprimir));
}

// Overwrites whatever the path held. It is used both to create source files and to put altered
// archive bytes back in place.
void escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Todo lo que hay bajo la carpeta, con rutas relativas, ordenado.
QStringList contenido(const QString& carpeta) {
    // Relative paths let expectations such as "destino/ANIMAT.TXT" be compared whatever the
    // temporary folder is. Sorting removes any dependence on directory iteration order.
    QStringList r;
    // Lists files only, hidden ones included and in every subfolder; directories themselves never
    // appear in the list.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) r << QDir(carpeta).relativeFilePath(it.next());
    r.sort();
    return r;
}

// The names that extraction asks for. Entries stored in lowercase or inside folders are still
// expected to match them, as the "carpetas" case shows.
const QStringList kBuscados = {"ANIMAT.TXT", "ANICHO.TXT", "ANIAHO.TXT"};
// Contains a raw byte above 0x7F, so content comparisons check exact bytes rather than decoded
// text.
const QByteArray animat = "CodigoAnillador;NombreAnillador\r\n100001;PE\xD1" "A\r\n";
// The forty repeated lines make the data large enough to be cut by "truncado". They also put
// "100001000001" in the stored bytes for "cambiado" to find; ANIMAT's data does not contain that
// text.
const QByteArray anicho = QByteArray("IdCabecera;NumHoja\r\n").append(QByteArray("4294967296;100001000001\r\n").repeated(40));

// El archivo de cada caso, hostil o no; la bomba baja el límite.
void hacerCaso(const QString& caso, const QString& zip, qint64* limite) {
    // Each case name from the _data tables picks an archive. Any name not listed, such as
    // "basura", writes plain text that is not a zip.
    if (caso == "normal") {
        hacerZip(zip, {{"ANIMAT.TXT", animat}, {"ANICHO.TXT", anicho}, {"otro.txt", "x"}}, false);
    } else if (caso == "carpetas") {
        // Holds a directory entry, a lowercase name inside a folder, and a backslash path with a
        // drive letter. In QuitarCarpetas mode these are expected to yield ANIMAT.TXT and
        // ANICHO.TXT by base name.
        hacerZip(zip, {{"envio/", ""}, {"envio/animat.txt", animat}, {"c:\\envio\\AniCho.Txt", anicho}}, false);
    } else if (caso == "recorrido") {
        // Holds names that climb out with "../" or start at the root. The extract rows expect the
        // wanted ones only inside destino, and fuera.txt is not wanted at all.
        hacerZip(zip, {{"../../ANIMAT.TXT", animat}, {"/tmp/ANIAHO.TXT", anicho}, {"../fuera.txt", "x"}}, false);
    } else if (caso == "repetidos") {
        // Two wanted entries whose base names are equal ignoring case. Extraction and in-memory
        // reading are both expected to refuse the archive.
        hacerZip(zip, {{"a/ANIMAT.TXT", animat}, {"b/animat.txt", "otro"}}, false);
    } else if (caso == "repetidos ajenos") {
        // A duplicate base name among entries nobody asks for does not make the archive fail.
        hacerZip(zip, {{"ANIMAT.TXT", animat}, {"a/leeme.txt", "uno"}, {"b/LEEME.TXT", "otro"}}, false);
    } else if (caso == "truncado") {
        hacerZip(zip, {{"ANIMAT.TXT", animat}, {"ANICHO.TXT", anicho}}, false);
        QFile f(zip);
        // Keeping two thirds of the bytes drops the end of the archive, which in the ZIP format
        // holds the central directory.
        QVERIFY(f.resize(f.size() * 2 / 3));
    } else if (caso == "cambiado") {
        // Sin comprimir, un byte de los datos cambiado solo lo delata el CRC.
        hacerZip(zip, {{"ANIMAT.TXT", animat}, {"ANICHO.TXT", anicho}}, true);
        QByteArray b = LeerBytes(zip);
        // The local header comes before the data, so a match cannot be at offset 0.
        const qsizetype p = b.indexOf("100001000001");
        QVERIFY(p > 0);
        // Turns "100001000001" into "100701000001". The length and the header sizes stay the same,
        // so only the CRC check can notice the change.
        b[p + 3] = '7';
        escribir(zip, b);
    } else if (caso == "bomba") {
        // 4 MiB of '0' compresses to under 64 KiB, as checked next. The limit is then lowered to 1
        // MiB so the inflated size exceeds it.
        hacerZip(zip, {{"ANIMAT.TXT", animat}, {"ANIAHO.TXT", QByteArray(4 << 20, '0')}}, false);
        QVERIFY(QFileInfo(zip).size() < 64 * 1024);
        *limite = 1 << 20;
    } else if (caso == "tamaño falso") {
        // La bomba que miente: las dos cabeceras dicen 1000 bytes y los datos son 4 MB.
        hacerZip(zip, {{"ANIAHO.TXT", QByteArray(4 << 20, '0')}}, false);
        QByteArray b = LeerBytes(zip);
        // Overwrites a 4-byte little-endian size field in the first header that carries the given
        // signature.
        const auto ponerTamano = [&](const char* firma, int desplazamiento) {
            const qsizetype p = b.indexOf(firma);
            QVERIFY(p >= 0);
            qToLittleEndian<quint32>(1000, b.data() + p + desplazamiento);
        };
        // In a ZIP local file header, offset 22 is the uncompressed size.
        ponerTamano("PK\x03\x04", 22);
        // In a central directory header, offset 24 is the uncompressed size.
        ponerTamano("PK\x01\x02", 24);
        escribir(zip, b);
        *limite = 1 << 20;
    } else {
        escribir(zip, "esto no es un archivo zip");
    }
}

}  // namespace

// QTEST_MAIN runs each private slot in turn; a slot with a _data partner runs once per row,
// reading that row's values with QFETCH.
class tst_archivo_zip : public QObject {
    Q_OBJECT
private slots:
    void crear_data();
    void crear();
    void extraer_data();
    void extraer();
    void leerEnMemoria_data();
    void leerEnMemoria();
    void tamanoDeclaradoMenor_data();
    void tamanoDeclaradoMenor();
    void fallosDelSistema_data();
    void fallosDelSistema();
};

// A leading "-" names a source path that is never written. yaExiste places an earlier file at the
// target path to check that it is not overwritten.
void tst_archivo_zip::crear_data() {
    QTest::addColumn<QStringList>("ficheros");  // "-" delante: no existe
    QTest::addColumn<bool>("yaExiste");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("dos ficheros") << QStringList{"ANIMAT.txt", "ANIAHO.txt"} << false << true;
    QTest::newRow("fichero vacío también va") << QStringList{"ANICHO.txt"} << false << true;
    QTest::newRow("sin ficheros no es éxito") << QStringList{} << false << false;
    QTest::newRow("no sobrescribe") << QStringList{"ANIMAT.txt"} << true << false;
    QTest::newRow("fichero que falta") << QStringList{"ANIMAT.txt", "-ANICHO.txt"} << false << false;
}

void tst_archivo_zip::crear() {
    QFETCH(QStringList, ficheros);
    QFETCH(bool, yaExiste);
    QFETCH(bool, esperado);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("origen");
    QStringList rutas;
    QHash<QString, QByteArray> datos;
    // The name is taken by value so the "-" prefix can be stripped from the copy.
    for (QString f : ficheros) {
        const bool falta = f.startsWith('-');
        if (falta) f.remove(0, 1);
        const QString ruta = dir.filePath("origen/" + f);
        if (!falta) {
            // Keys are upper-case to match the kBuscados names used as keys by ExtraerZip. The
            // empty ANICHO.txt checks that an empty file is stored; the other files repeat their
            // text 50 times.
            datos[f.toUpper()] = f == "ANICHO.txt" ? QByteArray() : ("contenido de " + f).toUtf8().repeated(50);
            escribir(ruta, datos[f.toUpper()]);
        }
        rutas << ruta;
    }
    const QString zip = dir.filePath("999001-26121401.ZIP");
    if (yaExiste) escribir(zip, "anterior");

    QString error;
    QCOMPARE(CrearZip(zip, rutas, &error), esperado);
    if (!esperado) {
        QVERIFY(!error.isEmpty());
        // On failure, no new .ZIP may appear. When one already existed, it stays and its bytes are
        // unchanged.
        QCOMPARE(contenido(dir.path()).filter(".ZIP"), yaExiste ? QStringList{"999001-26121401.ZIP"} : QStringList{});
        if (yaExiste) QCOMPARE(LeerBytes(zip), QByteArray("anterior"));
        return;
    }
    // Guardados por nombre base, y se leen iguales.
    QStringList nombres;
    QVERIFY(ListarZip(zip, &nombres, &error));
    // The listing must match the input order and hold only base names, without the "origen/"
    // folder. The only row with a missing file expects failure, so no "-" reaches this point.
    QCOMPARE(nombres, ficheros);
    QDir(dir.path()).mkdir("destino");
    QHash<QString, QString> extraidos;
    // Mixed-case stored names such as "ANIMAT.txt" are found by the upper-case kBuscados.
    QVERIFY2(ExtraerZip(zip, dir.filePath("destino"), kBuscados, &extraidos, &error), qPrintable(error));
    QCOMPARE(extraidos.size(), ficheros.size());
    for (auto it = extraidos.cbegin(); it != extraidos.cend(); ++it) QCOMPARE(LeerBytes(it.value()), datos[it.key()]);
}

void tst_archivo_zip::extraer_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QStringList>("quedan");  // ficheros bajo la carpeta de prueba tras extraer en "destino"
    QTest::addColumn<bool>("estricto");       // solo nombres base: una carpeta o ".." rechaza el archivo
    const QStringList ninguno;
    QTest::newRow("normal") << "normal" << true << QStringList{"destino/ANICHO.TXT", "destino/ANIMAT.TXT"} << false;
    QTest::newRow("carpetas y minúsculas") << "carpetas" << true << QStringList{"destino/ANICHO.TXT", "destino/ANIMAT.TXT"} << false;
    QTest::newRow("recorrido de carpetas") << "recorrido" << true << QStringList{"destino/ANIAHO.TXT", "destino/ANIMAT.TXT"} << false;
    // One ambiguous wanted name rejects the whole archive, and nothing is left in destino.
    QTest::newRow("nombre base repetido") << "repetidos" << false << ninguno << false;
    QTest::newRow("repetidos que no se buscan") << "repetidos ajenos" << true << QStringList{"destino/ANIMAT.TXT"}
                                                << false;
    QTest::newRow("truncado") << "truncado" << false << ninguno << false;
    QTest::newRow("byte cambiado") << "cambiado" << false << ninguno << false;
    QTest::newRow("bomba") << "bomba" << false << ninguno << false;
    QTest::newRow("no es zip") << "basura" << false << ninguno << false;
    QTest::newRow("estricto normal") << "normal" << true << QStringList{"destino/ANICHO.TXT", "destino/ANIMAT.TXT"} << true;
    // Strict mode accepts the same normal archive but refuses any case whose entries carry folders
    // or "..".
    QTest::newRow("estricto con carpetas") << "carpetas" << false << ninguno << true;
    QTest::newRow("estricto con recorrido") << "recorrido" << false << ninguno << true;
}

void tst_archivo_zip::extraer() {
    QFETCH(QString, caso);
    QFETCH(bool, esperado);
    QFETCH(QStringList, quedan);
    QFETCH(bool, estricto);
    QTemporaryDir dir;
    // The source lives in its own folder, so once it is removed from the listing only what
    // extraction wrote remains. This catches files written beside destino as well as inside it.
    const QString zip = dir.filePath("fuente/RECIBIDO.ZIP");
    QDir(dir.path()).mkpath("fuente");
    QDir(dir.path()).mkpath("destino");
    // The default limit applies unless hacerCaso lowers it for the bomb cases.
    qint64 limite = kLimiteDesempaquetadoZip;
    hacerCaso(caso, zip, &limite);
    QHash<QString, QString> extraidos;
    QString error;
    const bool ok = ExtraerZip(zip, dir.filePath("destino"), kBuscados, &extraidos, &error, limite,
                               estricto ? NombresEntrada::SoloNombreBase : NombresEntrada::QuitarCarpetas);
    QCOMPARE(ok, esperado);
    // The error text is empty exactly when the call succeeds.
    QCOMPARE(error.isEmpty(), esperado);
    // El motivo, en español y con el nombre del archivo.
    if (!ok) QVERIFY2(error.contains("RECIBIDO.ZIP"), qPrintable(error));
    // The exact message is checked only for the non-zip case; the other failures need only name
    // the archive.
    if (caso == "basura") QCOMPARE(error, QStringLiteral("No se puede abrir el archivo RECIBIDO.ZIP: no es un archivo ZIP."));
    QStringList todo = contenido(dir.path());
    todo.removeAll("fuente/RECIBIDO.ZIP");
    QCOMPARE(todo, quedan);
    if (ok) {
        QCOMPARE(LeerBytes(extraidos.value("ANIMAT.TXT")), animat);
        // The returned path uses the wanted upper-case name inside destino, even when the entry
        // was stored as "envio/animat.txt".
        QCOMPARE(extraidos.value("ANIMAT.TXT"), dir.filePath("destino/ANIMAT.TXT"));
    } else {
        QVERIFY(extraidos.isEmpty());
    }
}

void tst_archivo_zip::leerEnMemoria_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("buscado");
    QTest::addColumn<QByteArray>("esperado");  // vacío: falla
    QTest::newRow("sin distinguir mayúsculas") << "normal" << "animat.txt" << animat;
    QTest::newRow("no está") << "normal" << "ANIAHO.TXT" << QByteArray();
    QTest::newRow("con carpetas, por su nombre base") << "carpetas" << "ANIMAT.TXT" << animat;
    QTest::newRow("recorrido, por su nombre base") << "recorrido" << "ANIMAT.TXT" << animat;
    QTest::newRow("repetido") << "repetidos" << "ANIMAT.TXT" << QByteArray();
    QTest::newRow("repetidos que no se buscan") << "repetidos ajenos" << "ANIMAT.TXT" << animat;
    QTest::newRow("truncado") << "truncado" << "ANICHO.TXT" << QByteArray();
    QTest::newRow("byte cambiado") << "cambiado" << "ANICHO.TXT" << QByteArray();
    QTest::newRow("bomba") << "bomba" << "ANIAHO.TXT" << QByteArray();
}

// El fichero de un archivo de referencia se lee en memoria: nada se escribe junto al archivo.
void tst_archivo_zip::leerEnMemoria() {
    QFETCH(QString, caso);
    QFETCH(QString, buscado);
    QFETCH(QByteArray, esperado);
    QTemporaryDir dir;
    const QString zip = dir.filePath("RECIBIDO.ZIP");
    qint64 limite = kLimiteDesempaquetadoZip;
    hacerCaso(caso, zip, &limite);
    // The buffer starts non-empty, so the test shows that a failure clears it and a success
    // replaces its content rather than appending to it.
    QByteArray datos = "resto";
    QString error;
    QCOMPARE(LeerEntradaZip(zip, buscado, &datos, &error, limite), !esperado.isEmpty());
    QCOMPARE(datos, esperado);
    QCOMPARE(error.isEmpty(), !esperado.isEmpty());
    // Nothing besides the archive may appear in the folder, whether the read succeeds or fails.
    QCOMPARE(contenido(dir.path()), QStringList{"RECIBIDO.ZIP"});
}

void tst_archivo_zip::tamanoDeclaradoMenor_data() {
    QTest::addColumn<bool>("enMemoria");
    QTest::newRow("extraer") << false;
    QTest::newRow("leer en memoria") << true;
}

// Las cabeceras no bastan: la lectura cuenta lo que sale y para en el límite, no al final.
void tst_archivo_zip::tamanoDeclaradoMenor() {
    QFETCH(bool, enMemoria);
    QTemporaryDir dir;
    const QString zip = dir.filePath("RECIBIDO.ZIP");
    qint64 limite = kLimiteDesempaquetadoZip;
    hacerCaso("tamaño falso", zip, &limite);
    QString error;
    if (enMemoria) {
        QByteArray datos;
        // The headers claim 1000 bytes but the data inflates to 4 MiB. The read must stop at the 1
        // MiB limit and hand back nothing.
        QVERIFY(!LeerEntradaZip(zip, "ANIAHO.TXT", &datos, &error, limite));
        QVERIFY(datos.isEmpty());
    } else {
        QHash<QString, QString> extraidos;
        // Extraction goes into the folder that holds the archive, so any partial file would show
        // in the listing below.
        QVERIFY(!ExtraerZip(zip, dir.path(), kBuscados, &extraidos, &error, limite));
    }
    QVERIFY2(error.contains("demasiado grande"), qPrintable(error));
    QCOMPARE(contenido(dir.path()), QStringList{"RECIBIDO.ZIP"});
}

void tst_archivo_zip::fallosDelSistema_data() {
    QTest::addColumn<QString>("orden");  // "crear" o "extraer"
    QTest::addColumn<QString>("fallo");  // "tamaño": el sistema no deja pasar de 64 KB; "carpeta": una con el nombre del fichero
    QTest::addColumn<QString>("esperado");
    // The expected text is the Spanish cause, then a carriage return, then the system's own
    // message.
    const QString grande = QStringLiteral("El fichero es demasiado grande para ese disco.\rFile too large");
    QTest::newRow("empaquetar, el sistema no deja escribir más")
        << "crear" << "tamaño" << "No se pudo escribir el archivo 999001-26121401.ZIP: " + grande;
    QTest::newRow("desempaquetar, el sistema no deja escribir más")
        << "extraer" << "tamaño" << "No se puede desempaquetar ANIAHO.TXT del archivo ENVIO.ZIP: " + grande;
    QTest::newRow("desempaquetar, una carpeta con el nombre del fichero")
        << "extraer" << "carpeta"
        << "No se puede escribir ANIAHO.TXT: Hay una carpeta con el nombre del fichero; quítela y vuelva a "
           "intentarlo.\rIs a directory";
}

// Un fallo del sistema al escribir (el disco lleno, un límite, una carpeta en medio) se dice por
// su causa en español, no como "no se puede escribir", y no deja nada a medias.
void tst_archivo_zip::fallosDelSistema() {
    QFETCH(QString, orden);
    QFETCH(QString, fallo);
    QFETCH(QString, esperado);
    QTemporaryDir dir;
    QByteArray datos(1 << 20, '\0');
    // 1 MiB of random bytes barely compresses. Both the new zip and the extracted file therefore
    // pass the 64 KiB size limit.
    for (char& c : datos) c = char(QRandomGenerator::global()->generate());
    const QString origen = dir.filePath("ANIAHO.TXT");
    escribir(origen, datos);
    const QString envio = dir.filePath("ENVIO.ZIP");
    // The archive is built before the size limit is lowered.
    hacerZip(envio, {{"ANIAHO.TXT", datos}}, false);
    QDir(dir.path()).mkdir("destino");
    // The "carpeta" case puts a directory at the exact path the extracted file needs.
    if (fallo == "carpeta") QDir(dir.path()).mkdir("destino/ANIAHO.TXT");

    QString error;
    bool ok = false;
    {
        // Como un disco sin sitio, pero solo para este proceso y mientras dura la orden.
        const auto antes = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite{};
        getrlimit(RLIMIT_FSIZE, &limite);
        // The soft limit becomes 64 KiB while the hard maximum is kept, so the original limit can
        // be set back.
        const rlimit corto{64 << 10, limite.rlim_max};
        if (fallo == "tamaño") QCOMPARE(setrlimit(RLIMIT_FSIZE, &corto), 0);
        QHash<QString, QString> extraidos;
        ok = orden == "crear" ? CrearZip(dir.filePath("999001-26121401.ZIP"), {origen}, &error)
                              : ExtraerZip(envio, dir.filePath("destino"), kBuscados, &extraidos, &error);
        // The original limit and signal handler are restored before the checks below.
        setrlimit(RLIMIT_FSIZE, &limite);
        std::signal(SIGXFSZ, antes);
    }
    QVERIFY(!ok);
    QCOMPARE(error, esperado);
    // Only the source file and the archive may remain: no partial zip and no extracted file. The
    // directory placed in the "carpeta" case is not listed, because the listing shows files only.
    QCOMPARE(contenido(dir.path()), (QStringList{"ANIAHO.TXT", "ENVIO.ZIP"}));
}

// Builds the application object and runs the slots, since the dialog test in this suite needs
// widgets.
QTEST_MAIN(tst_archivo_zip)
#include "tst_archivo_zip.moc"
