// Compactación cortada en seco (un proceso hijo muere con SIGKILL antes de cada paso y tras cada
// escritura en un fichero): el fichero de la base sigue ahí, se abre con todas sus filas, y la
// compactación siguiente termina bien y no deja restos.
#include "core/compactacion.h"
#include "core/conexion.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/fallo_sql.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Marker argument that makes main run CompactarEnHijo instead of the tests. Hijo passes it first,
// followed by the base path, the cut kind and N, so main requires exactly five arguments.
const char kHijo[] = "--compactar-y-morir";

// Sistema de ficheros de SQLite que mata el proceso tras la escritura número `limite`: lo que el
// hijo llegó a escribir queda en los ficheros, como tras un corte de verdad.
namespace corte {

// Default VFS found when Instalar runs. Every method of the wrapper forwards to it or to the files
// it opened.
sqlite3_vfs* real = nullptr;
// Copy of the default VFS with only the name, size and xOpen changed. It is static because SQLite
// keeps the registered pointer.
sqlite3_vfs vfs;
// Counts every xWrite on every file opened through the wrapper: the main file, the journal and the
// compacted copy alike.
long long escrituras = 0;
// Write number at which the process kills itself. The counter is already 1 at the first
// comparison, so 0 never matches.
long long limite = 0;  // 0: solo contar

// Wrapper handle. The sqlite3_file header must come first so SQLite's pointer can be cast back.
// The real file's own storage is placed right after the struct, in the same block that SQLite
// allocates with szOsFile.
struct Fichero {
    sqlite3_file base;
    sqlite3_file* real;
};

// Recovers the wrapped file from the pointer SQLite hands to each method.
sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<Fichero*>(f)->real; }

// Each method forwards unchanged to the wrapped file; only Write adds behaviour.
int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // The real write finishes before the kill, so the bytes of write number `limite` do reach the
    // file. The counter also advances when rc reports a failed write.
    const int rc = R(f)->pMethods->xWrite(R(f), b, n, o);
    if (++escrituras == limite) ::kill(::getpid(), SIGKILL);
    return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 t) { return R(f)->pMethods->xTruncate(R(f), t); }
int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* t) { return R(f)->pMethods->xFileSize(R(f), t); }
int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
int CheckReservedLock(sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); }
int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }

// Versión 1: sin memoria compartida ni mapeo, que la base (diario de rollback) no usa.
const sqlite3_io_methods kMetodos = {1,    Close,        Read,       Write,         Truncate,
                                     Sync, FileSize,     Lock,       Unlock,        CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr};

// SQLite passes a block of szOsFile bytes, so `p + 1` is the space reserved for the real file.
// When the real xOpen leaves pMethods null, the wrapper does the same, and SQLite then does not
// call Close on a file that never opened.
int Open(sqlite3_vfs*, const char* nombre, sqlite3_file* f, int flags, int* salida) {
    auto* p = reinterpret_cast<Fichero*>(f);
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    const int rc = real->xOpen(real, nombre, p->real, flags, salida);
    p->base.pMethods = p->real->pMethods ? &kMetodos : nullptr;
    return rc;
}

// Must run before the program opens its connection: registering with makeDflt 1 makes this the
// default VFS for every later open. pNext is cleared because registration links the struct into
// SQLite's list.
void Instalar(long long n) {
    limite = n;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "corte";
    vfs.pNext = nullptr;
    vfs.szOsFile = int(sizeof(Fichero)) + real->szOsFile;
    vfs.xOpen = Open;
    sqlite3_vfs_register(&vfs, 1);
}

}  // namespace corte

// El hijo: el programa con la base abierta compacta y muere en el punto pedido ("paso N",
// "escritura N" o "nada"). Escribe cuántas escrituras hizo.
int CompactarEnHijo(int argc, char** argv) {
    // Arguments come from Hijo: argv[2] is the base, argv[3] is "paso", "escritura" or "nada", and
    // argv[4] is N. Only "escritura" arms the write limit; the other kinds just count writes.
    QCoreApplication app(argc, argv);
    const QString base = QString::fromLocal8Bit(argv[2]);
    const QByteArray clase = argv[3];
    const int n = QByteArray(argv[4]).toInt();
    corte::Instalar(clase == "escritura" ? n : 0);
    if (!AbrirConexionSobre(base)) return 2;
    // For "paso", the callback kills the process when the step's enum value equals N, before that
    // step is acted on. For example, "paso 3" dies on the step whose underlying value is 3.
    const ResultadoCompactacion r = CompactarBaseDatos(base, nullptr, [&](PasoCompactacion paso) {
        if (clase == "paso" && static_cast<int>(paso) == n) ::kill(::getpid(), SIGKILL);
        return true;
    });
    // Reached only when nothing killed the child. The flush is needed because stdout is a pipe to
    // the parent, so the line would otherwise sit in the buffer. Exit code 2 means the open failed
    // and 1 means the compaction was not Correcta.
    std::printf("escrituras %lld\n", corte::escrituras);
    std::fflush(stdout);
    return r == ResultadoCompactacion::Correcta ? 0 : 1;
}

// Result of one child run. muerto is set for a crash exit, which is how QProcess reports SIGKILL.
// escrituras stays -1 when the output has no count line.
struct Salida {
    bool muerto = false;
    int codigo = -1;
    long long escrituras = -1;
    QString texto;
};

// Runs this same test executable in child mode. Channels are merged so the text also carries the
// child's stderr for failure messages. After 120 s the child is killed and the result reports
// neither death nor a count, so every check on it fails with "no termina".
Salida Hijo(const QString& base, const char* clase, long long n) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kHijo), base, QString::fromLatin1(clase), QString::number(n)});
    Salida s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        s.texto = QStringLiteral("no termina");
        return s;
    }
    s.muerto = p.exitStatus() == QProcess::CrashExit;
    s.codigo = p.exitCode();
    s.texto = QString::fromLocal8Bit(p.readAll());
    for (const QString& linea : s.texto.split(QLatin1Char('\n')))
        if (linea.startsWith(QLatin1String("escrituras "))) s.escrituras = linea.mid(11).toLongLong();
    return s;
}

// True only when the file opened and every byte was written.
bool Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

class PruebaCompactacionCortada : public QObject {
    Q_OBJECT
private slots:
    void corteEnCadaPunto();
};

void PruebaCompactacionCortada::corteEnCadaPunto() {
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    // Filas de más y un hueco que compactar.
    QVERIFY(EjecutarScript(QStringLiteral(
        "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador) VALUES (5, 424242, 'MARCA');"
        "CREATE TABLE Relleno (t TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO Relleno SELECT hex(randomblob(64)) FROM n; DELETE FROM Relleno WHERE rowid % 2 = 0;")));
    // The contents and raw bytes are captured after all connections close, so each run restarts
    // from the same file on disk.
    const QString base = carpeta.RutaBase();
    const ContenidoBase antes = Contenido(Conexion());
    CerrarTodasLasConexiones();
    const QByteArray bytes = LeerBytes(base);
    QVERIFY(!bytes.isEmpty());

    // Removes the journals and the compacted copy left by a killed child, then rewrites the base
    // bytes. The backup is set to the marker "viejo" so a later check can tell whether compaction
    // replaced it.
    auto preparar = [&] {
        QFile::remove(base + QStringLiteral("-journal"));
        QFile::remove(RutaCopiaCompactada(base));
        QFile::remove(RutaCopiaCompactada(base) + QStringLiteral("-journal"));
        return Escribir(base, bytes) && Escribir(RutaRespaldo(base), "viejo");
    };
    QVERIFY(preparar());
    // A run cut nowhere gives the total number of writes, which fixes the range of write points to
    // try.
    const Salida entera = Hijo(base, "nada", 0);
    QVERIFY2(!entera.muerto && entera.codigo == 0 && entera.escrituras > 0, qPrintable(entera.texto));

    // Step points take every integer between the two enum values, so this relies on
    // BorrarCopiaAnterior..Reabrir being contiguous and in order.
    QList<QPair<const char*, long long>> puntos;
    for (int paso = int(PasoCompactacion::BorrarCopiaAnterior); paso <= int(PasoCompactacion::Reabrir); ++paso)
        puntos.append({"paso", paso});
    // Adds the write numbers that PuntosDeFallo picks from the total, with 30 as its second
    // argument.
    for (int n : PuntosDeFallo(int(entera.escrituras), 30)) puntos.append({"escritura", n});

    for (const auto& [clase, n] : puntos) {
        const QString punto = QStringLiteral("%1 %2 de %3: ").arg(QLatin1String(clase)).arg(n).arg(entera.escrituras);
        QVERIFY(preparar());
        const Salida s = Hijo(base, clase, n);
        // A child that finishes never reached the cut point, so the point would test nothing.
        QVERIFY2(s.muerto, qPrintable(punto + QStringLiteral("el hijo no murió: ") + s.texto));

        QVERIFY2(QFileInfo(base).isFile(), qPrintable(punto + QStringLiteral("no queda la base")));
        QSqlError error;
        QVERIFY2(AbrirConexionSobre(base, &error), qPrintable(punto + error.text()));
        QVERIFY2(Contenido(Conexion()) == antes,
                 qPrintable(punto + QStringLiteral("la base no tiene todas sus filas")));
        QCOMPARE(ProblemasIntegridad(Conexion()), QString());
        // El respaldo es el de antes o una copia entera de la base.
        if (LeerBytes(RutaRespaldo(base)) != "viejo") {
            // The handle lives inside the block so it is destroyed before removeDatabase. Removing
            // a connection that still has a live QSqlDatabase makes Qt warn that it is still in
            // use.
            QSqlDatabase bak = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Respaldo"));
            bak.setDatabaseName(RutaRespaldo(base));
            QVERIFY(bak.open());
            QVERIFY2(Contenido(bak) == antes, qPrintable(punto + QStringLiteral("respaldo a medias")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("Respaldo"));

        // La siguiente compactación va bien y se lleva lo que quedó del corte.
        QCOMPARE(CompactarBaseDatos(base), ResultadoCompactacion::Correcta);
        QVERIFY2(Contenido(Conexion()) == antes, qPrintable(punto));
        QVERIFY(!QFileInfo::exists(RutaCopiaCompactada(base)));
        QVERIFY(!QFileInfo::exists(RutaCopiaCompactada(base) + QStringLiteral("-journal")));
        // Releases the base so the next preparar can overwrite its bytes.
        CerrarTodasLasConexiones();
    }
}

int main(int argc, char** argv) {
    // The child is dispatched before QApplication is built; it creates its own QCoreApplication.
    if (argc == 5 && qstrcmp(argv[1], kHijo) == 0) return CompactarEnHijo(argc, argv);
    QApplication app(argc, argv);
    PruebaCompactacionCortada prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_compactacion_cortada.moc"
