// Arranque: copia única, comprobaciones de la presentación, origen de datos ODBC y temporales.
#include "app/arranque.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm01_Inicio.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/otro_programa.h"
#include "fixtures/zip_prueba.h"
#include "exchange/referencias.h"
#include "platform/archivo_zip.h"
#include "platform/instancia_unica.h"
#include "platform/mensajes.h"
#include "platform/origen_datos.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Mientras vive, unixODBC escribe los orígenes de usuario en un fichero temporal (nunca en
// el ~/.odbc.ini de quien ejecuta las pruebas).
class OdbciniTemporal {
public:
    // Keeps the previous ODBCINI, which is null when it was unset, so the destructor can put back
    // exactly what was there.
    explicit OdbciniTemporal(const QString& fichero = QString()) : anterior_(qgetenv("ODBCINI")) {
        // An empty argument selects odbc.ini inside dir_, which is deleted with the object. A
        // given path, even one in a missing folder, is used as it is.
        fichero_ = fichero.isEmpty() ? dir_.filePath(QStringLiteral("odbc.ini")) : fichero;
        qputenv("ODBCINI", QFile::encodeName(fichero_));
    }
    ~OdbciniTemporal() {
        // qgetenv returns a null array for an unset variable, so an unset ODBCINI is restored as
        // unset and an empty one as empty.
        if (anterior_.isNull()) qunsetenv("ODBCINI");
        else qputenv("ODBCINI", anterior_);
    }
    QString Fichero() const { return fichero_; }
    // A missing file and an empty file both give an empty array; the tests that need to tell them
    // apart use QFile::exists.
    QByteArray Contenido() const {
        QFile f(fichero_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QString fichero_;
    QByteArray anterior_;
};

void escribir(const QString& fichero, const QByteArray& bytes) {
    QFile f(fichero);
    // When QVERIFY fails inside this void helper, only the helper returns; the calling test goes
    // on. WriteOnly truncates an existing file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// La ventana con la que el arranque deja el programa en marcha (cualquiera salvo la presentación).
QWidget* ventanaInicial() {
    // Goes through every top-level widget and returns the first visible one whose objectName is
    // not "frm01_Inicio", or null when there is none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() != QLatin1String("frm01_Inicio")) return w;
    return nullptr;
}

bool quedaPresentacion() {
    // Unlike ventanaInicial, this also counts a hidden presentation window that still exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frm01_Inicio")) return true;
    return false;
}

// Modos en los que la prueba se lanza a sí misma como otro proceso.
constexpr const char* kHijoCandado = "--hijo-candado";  // <carpeta>: una copia del programa
// main checks both modes before it builds QApplication, so a child process runs only its helper.
constexpr const char* kHijoOrigen = "--hijo-origen";    // <ruta de la base> <veces>: arranques que registran

// Espera una línea en la entrada, toma el candado de la carpeta, escribe el resultado y lo tiene hasta
// que se cierre su entrada (o lo maten).
int HijoCandado(const char* carpeta) {
    // The child blocks on a line from the parent before it touches the lock, so the parent can
    // release several children at once.
    char linea[16];
    // Returns 2 when stdin closes before any line arrives.
    if (!std::fgets(linea, sizeof linea, stdin)) return 2;
    plataforma::InstanciaUnica copia(QString::fromLocal8Bit(carpeta));
    // Prints the Resultado as an int; the parent compares it with the enum values cast the same
    // way.
    std::printf("%d\n", static_cast<int>(copia.Adquirir()));
    std::fflush(stdout);
    // Keeps copia, and with it the lock, alive until stdin reaches end of file, which comes from
    // closeWriteChannel or from the process being killed.
    while (std::fgets(linea, sizeof linea, stdin)) {}
    return 0;
}

// Registra el origen de datos sobre esa base tantas veces como se le diga (un arranque cada vez).
int HijoOrigen(const char* rutaBase, int veces) {
    // Each pass stands for one startup registering the source. The child stops at the first
    // failure, prints the reason and returns 1; the parent merges the output channels so it can
    // show that text.
    for (int i = 0; i < veces; ++i) {
        QString motivo;
        if (!plataforma::RegistrarOrigenDatos(QStringLiteral("AccessDSN"), QString::fromLocal8Bit(rutaBase),
                                              QString::fromLatin1(plataforma::kControladorSQLite), &motivo)) {
            std::printf("%s\n", qPrintable(motivo));
            return 1;
        }
    }
    return 0;
}

// Ni el superusuario puede escribir en el fichero o la carpeta mientras vive: la marca inmutable
// (chattr +i) o, sin permiso para ponerla, los permisos (que bastan a quien no es el superusuario).
class SinEscritura {
public:
    explicit SinEscritura(const QString& ruta) : ruta_(QFile::encodeName(ruta)) {
        // A read-only descriptor is enough for the flag ioctls, and it also opens directories.
        const int fd = ::open(ruta_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int marcas = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &marcas) == 0) {
            // Adds the immutable bit to the flags already set, so the other flags are kept.
            marcas |= FS_IMMUTABLE_FL;
            inmutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &marcas) == 0;
        }
        if (fd >= 0) ::close(fd);
        struct stat datos {};
        // The fallback runs only when the flag could not be set and the process is not root,
        // because root ignores mode bits. The 0555 mask clears every write bit, so 0755 becomes
        // 0555, and modo_ keeps the original 07777 bits for the destructor.
        if (!inmutable_ && ::geteuid() != 0 && ::stat(ruta_.constData(), &datos) == 0 &&
            ::chmod(ruta_.constData(), datos.st_mode & 0555) == 0)
            modo_ = datos.st_mode & 07777;
    }
    ~SinEscritura() {
        // At most one mechanism is active: modo_ is set only when the immutable flag failed.
        if (modo_ >= 0) ::chmod(ruta_.constData(), static_cast<mode_t>(modo_));
        if (!inmutable_) return;
        const int fd = ::open(ruta_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int marcas = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &marcas) == 0) {
            marcas &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &marcas);
        }
        if (fd >= 0) ::close(fd);
    }
    SinEscritura(const SinEscritura&) = delete;
    SinEscritura& operator=(const SinEscritura&) = delete;
    // False when neither mechanism worked; every caller then skips its test.
    bool Activa() const { return inmutable_ || modo_ >= 0; }

private:
    QByteArray ruta_;
    bool inmutable_ = false;
    int modo_ = -1;
};

// Lo que dice si un fichero se volvió a escribir: su nodo y su fecha de modificación.
struct Huella {
    // A changed inode shows that the file was replaced by another, and the mtime with nanoseconds
    // shows a rewrite in place.
    ino_t nodo = 0;
    qint64 segundos = 0, nanos = 0;
    bool operator==(const Huella&) const = default;
};
Huella HuellaDe(const QString& ruta) {
    struct stat datos {};
    // A failed stat gives the all-zero value, so two missing files compare equal.
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0) return {};
    return {datos.st_ino, static_cast<qint64>(datos.st_mtim.tv_sec), static_cast<qint64>(datos.st_mtim.tv_nsec)};
}

}  // namespace

class PruebaArranque : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so no global state carries over from one
    // case to the next.
    void init() { ReiniciarEstado(); }
    void segundaCopia_data();
    void segundaCopia();
    void candadoSinDueno_data();
    void candadoSinDueno();
    void dosCopiasALaVez();
    void presentacion();
    void arranqueFallido_data();
    void arranqueFallido();
    void arranqueCompleto();
    void baseSoloLectura_data();
    void baseSoloLectura();
    void indicesEnUnaBaseYaActualizada();
    void borrarTemporales_data();
    void borrarTemporales();
    void restosDeOrdenesCortadas_data();
    void restosDeOrdenesCortadas();
    void envioCortado();
    void origenDatosLegibleDesdeFuera();
    void origenDatosConservaElFichero_data();
    void origenDatosConservaElFichero();
    void origenDatosArranquesALaVez();
    void origenDatosImposible_data();
    void origenDatosImposible();
    void controladorNoInstalado();
    void cerrarAplicacion();
};

void PruebaArranque::segundaCopia_data() {
    QTest::addColumn<QString>("caso");
    // The symlink and TMPDIR rows check that the lock is tied to the folder itself, whatever path
    // or temporary folder the second copy uses.
    QTest::addColumn<bool>("enlace");        // la segunda copia llega a la carpeta por un enlace simbólico
    QTest::addColumn<bool>("otraTemporal");  // y con otra carpeta temporal (TMPDIR)
    QTest::addColumn<QString>("causa");      // vacía: otra copia viva; si no, no se pudo usar el candado
    const QString copia = QStringLiteral("otra copia");
    QTest::newRow("la misma carpeta") << copia << false << false << QString();
    QTest::newRow("por un enlace") << copia << true << false << QString();
    QTest::newRow("con otra carpeta temporal") << copia << false << true << QString();
    QTest::newRow("por un enlace y con otra carpeta temporal") << copia << true << true << QString();
    // Solo una copia viva da "Ya se esta ejecutando"; no poder usar el candado se dice con su causa.
    QTest::newRow("Nidora.lck es una carpeta")
        << QStringLiteral("carpeta") << false << false << QStringLiteral("Hay una carpeta con el nombre del fichero");
    QTest::newRow("la carpeta del programa no existe")
        << QStringLiteral("no existe") << false << false << QStringLiteral("La carpeta del fichero no existe.");
    QTest::newRow("carpeta del programa en la que no se puede escribir")
        << QStringLiteral("sin escritura") << false << false << QStringLiteral("No tiene permiso para escribir");
}

void PruebaArranque::segundaCopia() {
    QFETCH(QString, caso);
    QFETCH(bool, enlace);
    QFETCH(bool, otraTemporal);
    QFETCH(QString, causa);
    CarpetaPrueba carpeta;
    OdbciniTemporal odbc;
    QString programa = carpeta.Ruta();
    // This first copy takes the lock only in the "otra copia" rows; in the others it is
    // constructed but never acquires.
    plataforma::InstanciaUnica primera(carpeta.Ruta());
    if (caso == QLatin1String("otra copia"))
        QCOMPARE(primera.Adquirir(), plataforma::InstanciaUnica::Resultado::Unica);
    // A directory sits where the lock file must be created.
    if (caso == QLatin1String("carpeta")) QVERIFY(QDir(programa).mkdir(QStringLiteral("Nidora.lck")));
    // Points the program at a path inside the test folder that does not exist.
    if (caso == QLatin1String("no existe")) programa = carpeta.Fichero(QStringLiteral("no existe"));
    QTemporaryDir otra;
    const QString carpetaAnterior = qEnvironmentVariable("NIDORA_CARPETA");
    const QByteArray temporalAnterior = qgetenv("TMPDIR");
    if (enlace) {
        // The link lives in a different temporary folder and points at the real one, so both
        // copies reach the same folder by different paths.
        programa = otra.filePath(QStringLiteral("enlace"));
        QVERIFY(QFile::link(carpeta.Ruta(), programa));
    }
    // Main runs with NIDORA_CARPETA set to the chosen path; the scope guard below restores both
    // variables.
    qputenv("NIDORA_CARPETA", QFile::encodeName(programa));
    if (otraTemporal) {
        QVERIFY(QDir().mkpath(otra.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", QFile::encodeName(otra.filePath(QStringLiteral("tmp"))));
    }
    const auto restaurar = qScopeGuard([&] {
        qputenv("NIDORA_CARPETA", QFile::encodeName(carpetaAnterior));
        if (temporalAnterior.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", temporalAnterior);
    });
    std::optional<SinEscritura> sinEscritura;
    if (caso == QLatin1String("sin escritura")) {
        // Makes the program folder read-only after the environment is set, for the rows where the
        // cause is a missing write permission.
        sinEscritura.emplace(programa);
        if (!sinEscritura->Activa()) QSKIP("no se puede quitar la escritura de la carpeta");
    }

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    // The run must fail and end the program exactly once, with a single message box.
    QVERIFY(!Main());
    QCOMPARE(fin.Veces(), 1);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    if (causa.isEmpty()) {
        QCOMPARE(m.texto, QStringLiteral("Ya se esta ejecutando la aplicación en este PC"));
    } else {
        const QString fichero = QDir::toNativeSeparators(QDir(programa).filePath(QStringLiteral("Nidora.lck")));
        QVERIFY2(m.texto.startsWith(QStringLiteral("No se puede usar el fichero ") + fichero + QLatin1Char(',')),
                 qPrintable(m.texto));
        // The cause follows a carriage return inside the message, between the line naming the lock
        // file and the closing line.
        QVERIFY2(m.texto.contains(QLatin1Char('\r') + causa), qPrintable(m.texto));
        QVERIFY(m.texto.endsWith(QStringLiteral("\r  No se puede cargar la aplicación.")));
    }
    QCOMPARE(m.icono, plataforma::Icono::Stop);
    QCOMPARE(m.botones, plataforma::Botones::Aceptar);
    QCOMPARE(m.titulo, plataforma::NombreAplicacion());
    // Nada más ha ocurrido: ni presentación, ni registro, ni conexión.
    QVERIFY(!quedaPresentacion());
    QVERIFY(!QFile::exists(odbc.Fichero()));
    QVERIFY(!ConexionAbierta());
    QVERIFY(NombreBaseDatos.isEmpty());
}

void PruebaArranque::candadoSinDueno_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QByteArray>("contenido");  // lo que quedó en Nidora.lck
    QTest::newRow("vacío (muerto mientras lo escribía)") << QStringLiteral("fichero") << QByteArray();
    // The explicit length of 20 keeps the embedded zero byte, which a plain C string would cut
    // off.
    QTest::newRow("basura") << QStringLiteral("fichero") << QByteArray("\xff\xfe\x00 no es un candado", 20);
    QTest::newRow("de otro PC") << QStringLiteral("fichero") << QByteArray("4242\nNidora\nportatil-campo\n");
    QTest::newRow("de una copia que murió") << QStringLiteral("muerta") << QByteArray();
    QTest::newRow("que no se puede escribir") << QStringLiteral("sin escritura") << QByteArray("4242\n");
}

// Un Nidora.lck sin una copia viva detrás no es otra copia en marcha, contenga lo que contenga.
void PruebaArranque::candadoSinDueno() {
    QFETCH(QString, caso);
    QFETCH(QByteArray, contenido);
    using Resultado = plataforma::InstanciaUnica::Resultado;

    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    const QString fichero = carpeta.Fichero(QStringLiteral("Nidora.lck"));
    // The child takes the lock for real and is then killed with SIGKILL, so it cannot clean up;
    // the lock file stays behind it.
    if (caso == QLatin1String("muerta")) {
        QProcess copia;
        copia.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHijoCandado), carpeta.Ruta()});
        QVERIFY(copia.waitForStarted());
        copia.write("ya\n");
        QVERIFY(copia.waitForReadyRead(60000));
        QCOMPARE(copia.readLine().trimmed(), QByteArray::number(static_cast<int>(Resultado::Unica)));
        plataforma::InstanciaUnica mientrasVive(carpeta.Ruta());
        // While the child is alive, a second acquirer must see OtraCopia, which proves the child
        // really held the lock.
        QCOMPARE(mientrasVive.Adquirir(), Resultado::OtraCopia);
        copia.kill();
        QVERIFY(copia.waitForFinished(60000));
        QVERIFY(QFile::exists(fichero));
    } else {
        // In the other rows a file is written with no process behind it.
        escribir(fichero, contenido);
    }
    std::optional<SinEscritura> sinEscritura;
    if (caso == QLatin1String("sin escritura")) {
        // Even a stale lock file that cannot be written to must not block a new copy.
        sinEscritura.emplace(fichero);
        if (!sinEscritura->Activa()) QSKIP("no se puede quitar la escritura del fichero");
    }

    plataforma::InstanciaUnica copia(carpeta.Ruta());
    // The first acquirer in this process gets the lock, and a second object in the same process is
    // refused while the first one lives.
    QCOMPARE(copia.Adquirir(), Resultado::Unica);
    plataforma::InstanciaUnica segunda(carpeta.Ruta());
    QCOMPARE(segunda.Adquirir(), Resultado::OtraCopia);
}

// Varias copias que arrancan en el mismo instante: exactamente una sigue.
void PruebaArranque::dosCopiasALaVez() {
    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    std::vector<std::unique_ptr<QProcess>> copias;
    for (int i = 0; i < 4; ++i) {
        copias.push_back(std::make_unique<QProcess>());
        copias.back()->start(QCoreApplication::applicationFilePath(),
                             {QString::fromLatin1(kHijoCandado), carpeta.Ruta()});
        QVERIFY(copias.back()->waitForStarted());
    }
    // Todas esperan la señal: la reciben a la vez.
    for (auto& copia : copias) copia->write("ya\n");
    QList<int> resultados;
    for (auto& copia : copias) {
        QVERIFY(copia->waitForReadyRead(60000));
        resultados << copia->readLine().trimmed().toInt();
    }
    for (auto& copia : copias) {
        // Closing stdin lets each child leave its read loop. Until then every child keeps its
        // lock, so no later child can win after an earlier one exits.
        copia->closeWriteChannel();
        QVERIFY(copia->waitForFinished(60000));
    }
    // Of the four results, exactly one is Unica and three are OtraCopia.
    QCOMPARE(resultados.count(static_cast<int>(plataforma::InstanciaUnica::Resultado::Unica)), 1);
    QCOMPARE(resultados.count(static_cast<int>(plataforma::InstanciaUnica::Resultado::OtraCopia)), 3);
}

void PruebaArranque::presentacion() {
    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    frm01_Inicio inicio;
    auto texto = [&inicio](const char* nombre) {
        auto* etiqueta = inicio.findChild<QLabel*>(QLatin1String(nombre));
        return etiqueta ? etiqueta->text() : QStringLiteral("<no está>");
    };
    // The labels are checked before Form_Load; lblVersion gets its number only during the load.
    QCOMPARE(texto("lblProductName"), QStringLiteral("Orvane - Anilladores"));
    QCOMPARE(texto("Label1"), QStringLiteral("Cargando la aplicación, espere un momento..."));
    QCOMPARE(texto("lblVersion"), QStringLiteral("Versión"));
    QVERIFY(inicio.findChild<QFrame*>(QStringLiteral("Frame1")));
    QVERIFY(inicio.findChild<QWidget*>(QStringLiteral("Picture1")));
    QVERIFY(inicio.findChild<QWidget*>(QStringLiteral("Picture2")));

    // Sin base la carga se para en la primera comprobación, con la ventana ya visible y centrada.
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    // Without a database the load fails after showing exactly one message.
    QVERIFY(!inicio.Form_Load());
    QCOMPARE(grabadora.Mensajes().size(), 1);
    QCOMPARE(texto("lblVersion"), QStringLiteral("Versión 3.0"));
    QVERIFY(inicio.isVisible());
    const QRect pantalla = inicio.screen()->geometry();
    // One pixel of tolerance allows for integer rounding of the two centres.
    QVERIFY(qAbs(inicio.frameGeometry().center().x() - pantalla.center().x()) <= 1);
    QVERIFY(qAbs(inicio.frameGeometry().center().y() - pantalla.center().y()) <= 1);
}

void PruebaArranque::arranqueFallido_data() {
    QTest::addColumn<QString>("caso");
    // Each row either gives the exact text or gives fragments that must all appear; "{base}" in a
    // fragment is replaced with the native database path.
    QTest::addColumn<QString>("texto");  // vacío: se mira por trozos
    QTest::addColumn<QStringList>("trozos");  // lo que dice el cuadro; {base}: la ruta de la base
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("registrado");

    const QString danada = QStringLiteral("El fichero de base de datos {base} está vacío o dañado");
    const QString respaldo = QStringLiteral("En la misma carpeta está Nidora_11.bak");
    const QString fin = QStringLiteral("\r  No se puede cargar la aplicación.");
    const QString noAbre = QStringLiteral("No se puede abrir el fichero de base de datos {base}.\r");
    QTest::newRow("falta la base") << QStringLiteral("sin base")
                                   << QStringLiteral("El fichero de base de datos NIDORA.MDB no existe.\r"
                                                     "  No se puede cargar la aplicación.")
                                   << QStringList() << QStringLiteral("Error") << false;
    // ODBCINI points into a missing folder, so the message names the lock file next to it, and
    // nothing gets registered.
    QTest::newRow("registro imposible")
        << QStringLiteral("odbc imposible") << QString()
        << QStringList{QStringLiteral("Fallo en la creación del DSN, no se puede cargar la aplicación\r"),
                       QStringLiteral("odbc.ini.lck.\rLa carpeta del fichero no existe.\r")}
        << QStringLiteral("Fallo al cargar") << false;
    QTest::newRow("fichero que no es una base")
        << QStringLiteral("basura") << QString() << QStringList{danada, QStringLiteral("file is not a database"), fin}
        << plataforma::NombreAplicacion() << true;
    QTest::newRow("la base es una carpeta") << QStringLiteral("carpeta") << QString() << QStringList{noAbre, fin}
                                            << plataforma::NombreAplicacion() << true;
    // Lo que deja una copia cortada por un disco lleno.
    QTest::newRow("base de cero bytes") << QStringLiteral("vacia") << QString() << QStringList{danada, fin}
                                        << plataforma::NombreAplicacion() << true;
    QTest::newRow("base de cero bytes con respaldo")
        << QStringLiteral("vacia con respaldo") << QString() << QStringList{danada, respaldo, fin}
        << plataforma::NombreAplicacion() << true;
    QTest::newRow("base cortada por la mitad")
        << QStringLiteral("cortada") << QString()
        << QStringList{danada, QStringLiteral("database disk image is malformed"), fin}
        << plataforma::NombreAplicacion() << true;
    // Un sector dañado: la lista de tablas se lee, la raíz de una tabla de códigos no.
    QTest::newRow("raíz de una tabla dañada")
        << QStringLiteral("raiz") << QString()
        << QStringList{danada, QStringLiteral("database disk image is malformed"), fin}
        << plataforma::NombreAplicacion() << true;
    QTest::newRow("base sin sus tablas") << QStringLiteral("sin tablas") << QString() << QStringList{danada, fin}
                                         << plataforma::NombreAplicacion() << true;
    QTest::newRow("base bloqueada por otro programa")
        << QStringLiteral("bloqueada") << QString()
        << QStringList{noAbre, QStringLiteral("La base de datos está bloqueada por otro programa"),
                       QStringLiteral("database is locked"), fin}
        << plataforma::NombreAplicacion() << true;
}

void PruebaArranque::arranqueFallido() {
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    QFETCH(QStringList, trozos);
    QFETCH(QString, titulo);
    QFETCH(bool, registrado);

    // Only these two rows start without the shipped database; every other row starts from a copy
    // of it and then damages it.
    CarpetaPrueba carpeta(caso == QLatin1String("sin base") || caso == QLatin1String("carpeta")
                              ? CarpetaPrueba::Base::Ninguna
                              : CarpetaPrueba::Base::Enviada);
    QTemporaryDir otra;
    OdbciniTemporal odbc(caso == QLatin1String("odbc imposible") ? otra.filePath(QStringLiteral("no/existe/odbc.ini"))
                                                                 : QString());
    // The intact bytes are read before any damage, to write the backup and the half-length file
    // from them.
    const QByteArray enviada = LeerBytes(carpeta.RutaBase());
    if (caso == QLatin1String("basura")) escribir(carpeta.RutaBase(), QByteArray(4096, 'x'));
    // startsWith covers both zero-byte rows.
    if (caso.startsWith(QLatin1String("vacia"))) escribir(carpeta.RutaBase(), QByteArray());
    if (caso == QLatin1String("vacia con respaldo"))
        escribir(carpeta.Fichero(QStringLiteral("Nidora_11.bak")), enviada);
    if (caso == QLatin1String("cortada")) escribir(carpeta.RutaBase(), enviada.left(enviada.size() / 2));
    if (caso == QLatin1String("sin tablas")) {
        QFile::remove(carpeta.RutaBase());
        // Builds a fresh database from another program that holds only the table Otra.
        OtroPrograma creador(carpeta.RutaBase(), true);
        QCOMPARE(creador.Ejecutar(QStringLiteral("CREATE TABLE Otra (x)")), QString());
    }
    if (caso == QLatin1String("raiz")) {
        qint64 pagina, raiz;
        {
            OtroPrograma lector(carpeta.RutaBase());
            pagina = lector.Contar(QStringLiteral("PRAGMA page_size"));
            raiz = lector.Contar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'ICAMUDA'"));
        }
        // Page 1 holds the schema, so a root page above 1 is a table's own page.
        QVERIFY(pagina > 0 && raiz > 1);
        QFile f(carpeta.RutaBase());
        // SQLite numbers pages from 1, so with 4096-byte pages a root at page 5 starts at byte
        // 16384.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((raiz - 1) * pagina));
        // Fills the whole root page of that table with one repeated byte, while the schema list
        // stays readable.
        QCOMPARE(f.write(QByteArray(pagina, '\x5a')), pagina);
    }
    // A directory sits at the database path.
    if (caso == QLatin1String("carpeta")) QVERIFY(QDir().mkpath(carpeta.RutaBase()));
    std::optional<OtroPrograma> ajeno;
    if (caso == QLatin1String("bloqueada")) {
        // The optional keeps this exclusive transaction open while Main runs and releases it only
        // at the end of the test.
        ajeno.emplace(carpeta.RutaBase());
        QCOMPARE(ajeno->Ejecutar(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    }
    // A temporary file that must survive, which proves the startup stopped before its cleanup of
    // temporary files.
    escribir(carpeta.Fichero(QStringLiteral("resto.TMP")), "x");

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QVERIFY(!Main());
    QCOMPARE(fin.Veces(), 1);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    if (!texto.isEmpty()) QCOMPARE(m.texto, texto);
    for (QString trozo : trozos) {
        trozo.replace(QLatin1String("{base}"), QDir::toNativeSeparators(carpeta.RutaBase()));
        QVERIFY2(m.texto.contains(trozo), qPrintable(m.texto + QStringLiteral(" <- ") + trozo));
    }
    if (!trozos.isEmpty()) {
        // Only the first 20 characters are compared; in every row they come before any "{base}"
        // placeholder.
        QVERIFY2(m.texto.startsWith(trozos.first().left(20)), qPrintable(m.texto));
        // El texto del sistema va al final de la causa de un fichero; el de la base, antes del cierre.
        if (trozos.last().startsWith(QLatin1String("\r  No se puede cargar"))) QVERIFY(m.texto.endsWith(trozos.last()));
    }
    // The backup is mentioned only in the row that actually has one.
    if (!trozos.contains(QStringLiteral("En la misma carpeta está Nidora_11.bak")))
        QVERIFY(!m.texto.contains(QStringLiteral(".bak")));
    QCOMPARE(m.icono, plataforma::Icono::Stop);
    QCOMPARE(m.titulo, titulo);
    // Message lines are separated by carriage returns only.
    QVERIFY(!m.texto.contains(QLatin1Char('\n')));
    // The missing-database message has exactly one line break.
    if (caso == QLatin1String("sin base")) QCOMPARE(m.texto.count(QChar(13)), 1);

    // Per the data rows, the ODBC entry exists only for the errors found while opening the
    // database; it is absent for a missing file and for a failed registration.
    QCOMPARE(odbc.Contenido().contains("[AccessDSN]"), registrado);
    QVERIFY(!ConexionAbierta());
    QVERIFY(!quedaPresentacion());
    QVERIFY(!ventanaInicial());
    // Se paró antes de borrar temporales, y sin tocar el fichero de la base.
    QVERIFY(QFile::exists(carpeta.Fichero(QStringLiteral("resto.TMP"))));
    // A zero-byte database is left as it was and is not replaced from the backup.
    if (caso.startsWith(QLatin1String("vacia"))) QCOMPARE(QFileInfo(carpeta.RutaBase()).size(), 0);
}

void PruebaArranque::arranqueCompleto() {
    // Antes que la carpeta: al cerrarla se cierra la ventana inicial, y cerrarla durante el
    // arranque termina el programa.
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    OdbciniTemporal odbc;
    // The byte \xF3 writes the accented key name in a single-byte encoding, and the flag 1 marks
    // an update as pending.
    carpeta.EscribirIni("[Nidora]\r\nActualizaci\xF3n=1\r\n");
    // Lower-case extension: cleanup matches the suffix without regard to case.
    escribir(carpeta.Fichero(QStringLiteral("viejo.tmp")), "x");

    // A full startup returns true and never ends the program.
    QVERIFY(Main());
    QCOMPARE(fin.Veces(), 0);
    QVERIFY2(grabadora.Mensajes().isEmpty(), qPrintable(grabadora.Textos().join(QLatin1Char('/'))));
    // La copia única dura lo que el programa, no lo que Main: con la matrícula abierta, otra se niega.
    plataforma::InstanciaUnica segunda(carpeta.Ruta());
    QCOMPARE(segunda.Adquirir(), plataforma::InstanciaUnica::Resultado::OtraCopia);

    QCOMPARE(VersionAplicacion, QStringLiteral("Versión 3.0"));
    QCOMPARE(NombreBaseDatos, QStringLiteral("Nidora_11"));
    QCOMPARE(RutaBaseDatos, carpeta.RutaBase());
    QVERIFY(InicioAplicacion);
    QVERIFY(ConexionAbierta());
    QVERIFY(!QFile::exists(carpeta.Fichero(QStringLiteral("viejo.tmp"))));
    // La actualización pendiente corrió y quedó anotada.
    QSqlQuery q(Conexion());
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM TIPOANILLAS")) && q.next());
    // 204 rows are expected after the pending update has run.
    QCOMPARE(q.value(0).toInt(), 204);
    // El contador de hojas de esta instalación, con su base propia.
    QVERIFY(q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'ANICHO'")) && q.next());
    // The counter must be a non-zero multiple of 2^32. For example, 4294967296 passes both checks,
    // while 0 passes this one but fails the next.
    QCOMPARE(q.value(0).toLongLong() % (qint64(1) << 32), 0);
    QVERIFY(q.value(0).toLongLong() >= (qint64(1) << 32));
    QFile ini(carpeta.Fichero(QStringLiteral("Nidora.INI")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The flag is written back as 0, byte for byte, keeping CRLF and the same encoding.
    QCOMPARE(ini.readAll(), QByteArray("[Nidora]\r\nActualizaci\xF3n=0\r\n"));
    QVERIFY(odbc.Contenido().contains("Database=" + QFile::encodeName(carpeta.RutaBase())));

    QVERIFY(!quedaPresentacion());
    QVERIFY(ventanaInicial());
}

void PruebaArranque::baseSoloLectura_data() {
    QTest::addColumn<bool>("carpeta");  // sin escritura la carpeta (con el candado de un arranque anterior), no el fichero
    QTest::addColumn<QString>("inicio");
    QTest::newRow("el fichero") << false << QStringLiteral("El fichero de base de datos %1 es de solo lectura");
    // SQLite abre el fichero para escribir, pero el primer cambio no puede crear su diario al lado.
    QTest::newRow("la carpeta") << true << QStringLiteral("No se puede escribir en la carpeta %1");
}

// Una base en la que no se podrá guardar nada se dice una vez al arrancar, con el fichero o la
// carpeta; el arranque sigue.
void PruebaArranque::baseSoloLectura() {
    QFETCH(bool, carpeta);
    QFETCH(QString, inicio);
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    CarpetaPrueba programa;
    OdbciniTemporal odbc;
    // The database is brought up to date and closed so that Main opens it itself. The INI has no
    // pending update, and an empty lock file stands in for the one left by an earlier run.
    QVERIFY(programa.Actualizar());
    CerrarConexion();
    programa.EscribirIni("[Nidora]\r\nActualizaci\xF3n=0\r\n");
    escribir(programa.Fichero(QStringLiteral("Nidora.lck")), QByteArray());
    // Takes away write access from the whole program folder or from the database file alone,
    // depending on the row.
    SinEscritura sinEscritura(carpeta ? programa.Ruta() : programa.RutaBase());
    if (!sinEscritura.Activa()) QSKIP("no se puede quitar la escritura");

    QVERIFY(Main());
    QCOMPARE(fin.Veces(), 0);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    // In the folder row the message names the database's absolute folder, not the file.
    const QString nombrado = carpeta ? QFileInfo(programa.RutaBase()).absolutePath() : programa.RutaBase();
    QVERIFY2(m.texto.startsWith(inicio.arg(QDir::toNativeSeparators(nombrado))), qPrintable(m.texto));
    QVERIFY2(m.texto.contains(QStringLiteral("no se podrá guardar ningún cambio")), qPrintable(m.texto));
    // A warning, not a stop: the connection stays open and a window is shown.
    QCOMPARE(m.icono, plataforma::Icono::Exclamacion);
    QVERIFY(ConexionAbierta());
    QVERIFY(ventanaInicial());
}

// Una base actualizada por una versión de antes del índice de la lista de localidades lo recibe al
// arrancar, sin actualización pendiente.
void PruebaArranque::indicesEnUnaBaseYaActualizada() {
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    OdbciniTemporal odbc;
    QVERIFY(carpeta.AbrirConexion());
    QVERIFY(carpeta.Actualizar());
    // Drops the index so that the startup has to create it again, with no pending update in the
    // INI.
    QVERIFY(EjecutarScript(QStringLiteral("DROP INDEX ANILOC_Lista;")));
    CerrarConexion();
    carpeta.EscribirIni("[Nidora]\r\nActualizaci\xF3n=0\r\n");

    QVERIFY(Main());
    QVERIFY2(grabadora.Mensajes().isEmpty(), qPrintable(grabadora.Textos().join(QLatin1Char('/'))));
    QSqlQuery q(Conexion());
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ANILOC_Lista'")) &&
            q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void PruebaArranque::borrarTemporales_data() {
    QTest::addColumn<QStringList>("ficheros");
    QTest::addColumn<QStringList>("quedan");

    // Only names whose final extension is tmp in any case are removed; "d.TMP.bak", a bare "TMP"
    // and "fTMP" stay.
    QTest::newRow("mayúsculas y minúsculas")
        << QStringList({"a.TMP", "b.tmp", "c.Tmp", "d.TMP.bak", "e.txt", "TMP", "fTMP"})
        << QStringList({"TMP", "d.TMP.bak", "e.txt", "fTMP"});
    QTest::newRow("ninguno") << QStringList({"e.txt"}) << QStringList({"e.txt"});
    QTest::newRow("carpeta vacía") << QStringList() << QStringList();
}

void PruebaArranque::borrarTemporales() {
    QFETCH(QStringList, ficheros);
    QFETCH(QStringList, quedan);

    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    QDir dir(carpeta.Ruta());
    for (const QString& nombre : ficheros) escribir(dir.filePath(nombre), "x");
    // Un .TMP que es una carpeta no es un fichero temporal: se queda.
    QVERIFY(dir.mkpath(QStringLiteral("sub.TMP")));

    plataforma::GrabadoraMensajes grabadora;
    BorrarTemporales();
    QVERIFY(grabadora.Mensajes().isEmpty());
    // QDir::Name sorts case-sensitively here, so "TMP" comes before "d.TMP.bak".
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), quedan);
    QVERIFY(dir.exists(QStringLiteral("sub.TMP")));
}

void PruebaArranque::restosDeOrdenesCortadas_data() {
    QTest::addColumn<QStringList>("ficheros");  // en la carpeta del programa ("Datos/..." en Datos)
    QTest::addColumn<bool>("referencia");       // una actualización de localidades a medias
    QTest::addColumn<QStringList>("quedan");
    // La base, su diario (el de una escritura cortada, que SQLite necesita) y el respaldo se quedan.
    const QStringList base{"Nidora_11.bak", "Nidora_11.mdb", "Nidora_11.mdb-journal"};
    // The copy made by an interrupted compaction and its journal are removed.
    QTest::newRow("copia de una compactación cortada y su diario")
        << base + QStringList{"Nidora_11.999", "Nidora_11.999-journal"} << false << base;
    // The exported text files go, while the archive and the user's own notes in Datos stay.
    QTest::newRow("ficheros de una exportación cortada")
        << base + QStringList{"Datos/ANIMAT.txt", "Datos/ANICHO.txt", "Datos/ANIAHO.txt", "Datos/123456-24050101.ZIP",
                              "Datos/notas.txt"}
        << false << base + QStringList{"Datos/123456-24050101.ZIP", "Datos/notas.txt"};
    QTest::newRow("carpeta de una actualización de localidades") << base << true << base;
    // Lo que solo se parece a lo del programa es del usuario: se queda entero.
    const QStringList delUsuario{"ReferenciaTemporal-mis fotos/ave.jpg", "referenciatemporal-2024/notas.txt",
                                 "ReferenciaTemporal-abcdefg/a.TXT", "ReferenciaTemporal-abc123/a.TXT",
                                 "ReferenciaTemporal-Abcdef/a.TXT", "ReferenciaTemporal-Abcdef/sub/b.TXT", "Datos/animat.TXT", "Datos/ANICHO.txt.bak",
                                 "Nidora_11.999.bak", "nidora_11.999"};
    QTest::newRow("nombres que solo se parecen") << base + delUsuario << false << base + delUsuario;
    // This row expects the folder and the file inside it to be removed.
    QTest::newRow("carpeta temporal con su nombre exacto")
        << base + QStringList{"ReferenciaTemporal-aBcDeF/ESPECIES.TXT"} << false << base;
}

// Lo que deja una orden cuando el programa muere a medias se borra al arrancar otra vez.
void PruebaArranque::restosDeOrdenesCortadas() {
    QFETCH(QStringList, ficheros);
    QFETCH(bool, referencia);
    QFETCH(QStringList, quedan);

    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    for (const QString& nombre : ficheros) {
        // Creates any subfolder a name needs before writing the file into it.
        QVERIFY(QDir().mkpath(QFileInfo(carpeta.Fichero(nombre)).path()));
        escribir(carpeta.Fichero(nombre), "cortado");
    }
    std::optional<FicheroReferencia> abierto;
    if (referencia) {
        // Abierto y sin cerrar, como lo deja el programa que muere mientras lo lee.
        const QString zip = carpeta.Fichero(QStringLiteral("Datos/LOCALIDADES.ZIP"));
        // The archive is opened and then deleted while still open; the open reader leaves one
        // extra file, which the check below counts.
        QVERIFY(HacerZipPrueba(zip, {{"LOCALIDADES.TXT", QByteArray(4096, 'x')}}));
        abierto.emplace();
        FalloReferencia fallo;
        QVERIFY2(abierto->Abrir(zip, &fallo), qPrintable(fallo.descripcion));
        QFile::remove(zip);
    }
    auto todo = [&] {
        QStringList r;
        QDirIterator it(carpeta.Ruta(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) r << QDir(carpeta.Ruta()).relativeFilePath(it.next());
        r.sort();
        return r;
    };
    // While the reference is open, there is exactly one file beyond those written.
    if (referencia) QCOMPARE(todo().size(), ficheros.size() + 1);

    plataforma::GrabadoraMensajes grabadora;
    BorrarTemporales();
    QVERIFY(grabadora.Mensajes().isEmpty());
    quedan.sort();
    QCOMPARE(todo(), quedan);
    // Sin carpetas vacías de lo borrado; las del usuario siguen.
    QStringList carpetas{"Consultas", "Datos"};
    for (const QString& fichero : quedan)
        if (fichero.contains(QLatin1Char('/')) && !fichero.startsWith(QLatin1String("Datos/")))
            carpetas << fichero.section(QLatin1Char('/'), 0, 0);
    carpetas.removeDuplicates();
    carpetas.sort();
    QStringList hay = QDir(carpeta.Ruta()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    hay.sort();
    QCOMPARE(hay, carpetas);
}

void PruebaArranque::origenDatosLegibleDesdeFuera() {
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql"));
    if (isql.isEmpty()) QSKIP("isql (unixodbc) no está instalado");

    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    // A single sheet and record, so that the Datos_Excel row read through ODBC can be checked.
    QVERIFY(EjecutarScript(QStringLiteral("INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, FechaCaptura, IdCab) "
                                          "VALUES (1, 900001000001, 900001, '2020-05-10', 1); "
                                          "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, Anilla, IdEspecie, "
                                          "CodigoSexo) VALUES (1, 1, 'A', 'EX1', 1, 'M');")));
    CerrarConexion();
    OdbciniTemporal odbc;

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    // Registered with the connection closed and ODBCINI pointing at a temporary file.
    QVERIFY(CrearDSN(carpeta.RutaBase()));
    QVERIFY(grabadora.Mensajes().isEmpty());
    const QByteArray registro = odbc.Contenido();
    QVERIFY(registro.contains("[AccessDSN]"));
    QVERIFY(registro.contains("Driver=SQLite3"));
    // Registrar otra vez (cada arranque lo hace) deja una sola entrada con la ruta actual.
    QVERIFY(CrearDSN(carpeta.RutaBase()));
    QCOMPARE(odbc.Contenido().count("[AccessDSN]"), 1);

    QProcess cliente;
    // -b runs isql in batch mode reading stdin, and -d| separates the columns with '|'.
    cliente.start(isql, {QStringLiteral("AccessDSN"), QStringLiteral("-b"), QStringLiteral("-d|")});
    QVERIFY(cliente.waitForStarted());
    cliente.write("SELECT count(*) FROM TIPOANILLAS\n"
                  "SELECT Anilla, CodigoEspecie, CodigoSexo, FechaCaptura FROM Datos_Excel\n");
    cliente.closeWriteChannel();
    QVERIFY(cliente.waitForFinished(30000));
    const QByteArray salida = cliente.readAllStandardOutput();
    QVERIFY2(cliente.exitCode() == 0, cliente.readAllStandardError().constData());
    QVERIFY2(salida.contains("204"), salida.constData());
    // The expected row is Anilla, CodigoEspecie, CodigoSexo and FechaCaptura joined by '|'.
    QVERIFY2(salida.contains("EX1|00020|M|2020-05-10"), (salida + cliente.readAllStandardError()).constData());
}

void PruebaArranque::origenDatosConservaElFichero_data() {
    QTest::addColumn<QByteArray>("antes");    // vacío: no hay fichero
    QTest::addColumn<QByteArray>("despues");  // vacío: el fichero no se toca

    const QByteArray entrada = "[AccessDSN]\nDriver=SQLite3\nDatabase=/datos/Nidora_11.mdb\n";
    QTest::newRow("sin fichero") << QByteArray() << entrada;
    const QByteArray otros = "; mis or\xc3\xadgenes\n[Ventas]\nDriver = PostgreSQL\nServername = srv\n\n"
                             "# copia de casa\n[Notas]\nDriver=SQLite3\nDatabase=/home/u/notas.db\n";
    // A new entry is added after a blank line, and the comments and other sources are kept.
    QTest::newRow("otros dos orígenes, con comentarios") << otros << otros + "\n" + entrada;
    // Already correct despite the spaces around '=' and the extra key, so the file must not be
    // written.
    QTest::newRow("la entrada ya está") << QByteArray("[Ventas]\nDriver=PostgreSQL\n\n[AccessDSN]\nDriver = SQLite3\n"
                                                      "Database = /datos/Nidora_11.mdb\nTimeout=2000\n")
                                        << QByteArray();
    // Only the Database value changes; CRLF line ends and the neighbouring sections stay.
    QTest::newRow("otra ruta, en medio, con CRLF")
        << QByteArray("[Ventas]\r\nDriver=PostgreSQL\r\n\r\n[AccessDSN]\r\nDriver=SQLite3\r\nDatabase=/viejo/Nidora_11.mdb"
                      "\r\nTimeout=2000\r\n\r\n[Notas]\r\nDriver=SQLite3\r\n")
        << QByteArray("[Ventas]\r\nDriver=PostgreSQL\r\n\r\n[AccessDSN]\r\nDriver=SQLite3\r\nDatabase=/datos/Nidora_11.mdb"
                      "\r\nTimeout=2000\r\n\r\n[Notas]\r\nDriver=SQLite3\r\n");
    // The section name is matched regardless of case; the expected output has Database added and
    // Driver set to SQLite3 while UID is kept.
    QTest::newRow("otro controlador, sin Database")
        << QByteArray("[accessdsn]\nDriver=Microsoft Access Driver (*.mdb)\nUID=admin\n[Notas]\nDriver=SQLite3\n")
        << QByteArray("[accessdsn]\nDatabase=/datos/Nidora_11.mdb\nDriver=SQLite3\nUID=admin\n[Notas]\nDriver=SQLite3\n");
    // The repeated section is dropped and the first one gets the new path, even though the input
    // has no final newline.
    QTest::newRow("entrada repetida, sin salto al final")
        << QByteArray("[AccessDSN]\nDriver=SQLite3\nDatabase=/viejo\n[Otra]\nx=1\n[AccessDSN]\nDriver=SQLite3\nDatabase=/otro")
        << QByteArray("[AccessDSN]\nDriver=SQLite3\nDatabase=/datos/Nidora_11.mdb\n[Otra]\nx=1\n");
}

// El fichero de orígenes es del usuario: la entrada se pone sin tocar nada más, y si ya está no se escribe.
void PruebaArranque::origenDatosConservaElFichero() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, despues);

    OdbciniTemporal odbc;
    if (!antes.isEmpty()) {
        escribir(odbc.Fichero(), antes);
        // Sets both timestamps far in the past, so a rewrite within the same second would still
        // change the mtime.
        const struct timespec hace[2] = {{1000000000, 0}, {1000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(odbc.Fichero()).constData(), hace, 0), 0);
    }
    const Huella huella = HuellaDe(odbc.Fichero());
    QString motivo;
    QVERIFY2(plataforma::RegistrarOrigenDatos(QStringLiteral("AccessDSN"), QStringLiteral("/datos/Nidora_11.mdb"),
                                              QString::fromLatin1(plataforma::kControladorSQLite), &motivo),
             qPrintable(motivo));
    if (despues.isEmpty()) {
        QCOMPARE(odbc.Contenido(), antes);
        // The same bytes and the same inode and mtime show that the file was not rewritten.
        QVERIFY(HuellaDe(odbc.Fichero()) == huella);
    } else {
        QCOMPARE(odbc.Contenido(), despues);
    }
    // Ninguna copia a medias junto a él.
    QCOMPARE(QFileInfo(odbc.Fichero()).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"odbc.ini", "odbc.ini.lck"}));
}

// Dos instalaciones que arrancan a la vez, una y otra vez, con otros dos orígenes en el fichero.
void PruebaArranque::origenDatosArranquesALaVez() {
    OdbciniTemporal odbc;
    const QByteArray otros = "[Ventas]\nDriver=PostgreSQL\nServername=srv\n\n[Notas]\nDriver=SQLite3\n"
                             "Database=/home/u/notas.db\n";
    escribir(odbc.Fichero(), otros);
    // Cada arranque encuentra la ruta de la otra instalación: todos escriben.
    const QStringList bases{QStringLiteral("/uno/Nidora_11.mdb"), QStringLiteral("/dos/Nidora_11.mdb")};
    std::vector<std::unique_ptr<QProcess>> arranques;
    // Six processes alternate between the two paths and register 40 times each, so every
    // registration finds the other path in place and rewrites the entry.
    for (int i = 0; i < 6; ++i) {
        arranques.push_back(std::make_unique<QProcess>());
        arranques.back()->setProcessChannelMode(QProcess::MergedChannels);
        arranques.back()->start(QCoreApplication::applicationFilePath(),
                                {QString::fromLatin1(kHijoOrigen), bases[i % 2], QStringLiteral("40")});
    }
    for (auto& arranque : arranques) {
        QVERIFY(arranque->waitForFinished(120000));
        QVERIFY2(arranque->exitStatus() == QProcess::NormalExit && arranque->exitCode() == 0,
                 arranque->readAll().constData());
    }
    const QByteArray queda = odbc.Contenido();
    // The file must end with the two other sources intact and exactly one entry for either path.
    QVERIFY2(queda == otros + "\n[AccessDSN]\nDriver=SQLite3\nDatabase=/uno/Nidora_11.mdb\n" ||
                 queda == otros + "\n[AccessDSN]\nDriver=SQLite3\nDatabase=/dos/Nidora_11.mdb\n",
             queda.constData());
}

void PruebaArranque::origenDatosImposible_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("fichero");  // el que nombra el cuadro
    QTest::addColumn<QString>("causa");
    QTest::newRow("el fichero es una carpeta")
        << QStringLiteral("carpeta") << QStringLiteral("odbc.ini") << QStringLiteral("Hay una carpeta con el nombre");
    QTest::newRow("carpeta en la que no se puede escribir")
        << QStringLiteral("sin escritura") << QStringLiteral("odbc.ini") << QStringLiteral("No tiene permiso");
    // Without an existing lock file, the first file that cannot be created is the lock, so the
    // message names it.
    QTest::newRow("carpeta en la que no se puede escribir, sin candado")
        << QStringLiteral("sin escritura ni candado") << QStringLiteral("odbc.ini.lck")
        << QStringLiteral("No tiene permiso");
}

// Un registro que no se puede escribir se dice con el fichero y la causa, y el fichero queda como estaba.
void PruebaArranque::origenDatosImposible() {
    QFETCH(QString, caso);
    QFETCH(QString, fichero);
    QFETCH(QString, causa);

    OdbciniTemporal odbc;
    const QDir dir = QFileInfo(odbc.Fichero()).dir();
    const QByteArray antes = "[Ventas]\nDriver=PostgreSQL\n\n[AccessDSN]\nDriver=SQLite3\nDatabase=/viejo\n";
    if (caso == QLatin1String("carpeta")) QVERIFY(dir.mkdir(QStringLiteral("odbc.ini")));
    else escribir(odbc.Fichero(), antes);
    // With the lock file already present, the failure moves on to odbc.ini itself.
    if (caso == QLatin1String("sin escritura")) escribir(dir.filePath(QStringLiteral("odbc.ini.lck")), "");
    std::optional<SinEscritura> sinEscritura;
    if (caso.startsWith(QLatin1String("sin escritura"))) {
        sinEscritura.emplace(dir.path());
        if (!sinEscritura->Activa()) QSKIP("no se puede quitar la escritura de la carpeta");
    }

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    // A failed registration ends the program once and shows one box titled "Fallo al cargar".
    QVERIFY(!CrearDSN(QStringLiteral("/datos/Nidora_11.mdb")));
    QCOMPARE(fin.Veces(), 1);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    QVERIFY2(m.texto.startsWith(QStringLiteral("Fallo en la creación del DSN, no se puede cargar la aplicación\r")),
             qPrintable(m.texto));
    // The path of the named file is followed directly by a full stop.
    QVERIFY2(m.texto.contains(QDir::toNativeSeparators(dir.filePath(fichero)) + QLatin1Char('.')), qPrintable(m.texto));
    QVERIFY2(m.texto.contains(causa), qPrintable(m.texto));
    QCOMPARE(m.titulo, QStringLiteral("Fallo al cargar"));
    // The contents must be unchanged, except in the row where odbc.ini is a folder.
    if (caso != QLatin1String("carpeta")) QCOMPARE(odbc.Contenido(), antes);
}

void PruebaArranque::controladorNoInstalado() {
    OdbciniTemporal odbc;
    QString motivo;
    QVERIFY(!plataforma::RegistrarOrigenDatos(QStringLiteral("AccessDSN"), QStringLiteral("/tmp/x.mdb"),
                                              QStringLiteral("Controlador que no existe"), &motivo));
    QVERIFY2(motivo.contains(QStringLiteral("Controlador que no existe")), qPrintable(motivo));
    // An unknown driver is rejected before anything is written.
    QVERIFY(!QFile::exists(odbc.Fichero()));
}

void PruebaArranque::cerrarAplicacion() {
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    FinProgramaGrabado fin;
    CerrarAplicacion();
    QVERIFY(!ConexionAbierta());
    QCOMPARE(fin.Veces(), 1);
    // Con la conexión ya cerrada (una compactación fallida) solo termina.
    CerrarAplicacion();
    QCOMPARE(fin.Veces(), 2);
}

// Una exportación que muere mientras empaqueta (el sistema mata al hijo en cuanto el archivo pasa
// de un tamaño): nunca queda un archivo a medias con el nombre del envío, y el arranque siguiente
// quita lo que quedó, sin tocar el envío completo ni los ficheros del usuario.
void PruebaArranque::envioCortado() {
    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    const QDir datos(carpeta.Fichero(QStringLiteral("Datos")));
    // 4 MiB of random bytes barely compress, so the archive must grow past the 1 MiB limit.
    QByteArray grande(4 << 20, '\0');
    for (char& c : grande) c = char(QRandomGenerator::global()->generate());
    escribir(datos.filePath(QStringLiteral("ANIAHO.txt")), grande);
    // Names that look like the program's partial files but belong to the user.
    const QStringList ajenos{"123456-24050101.ZIP", "123456-24050102.ZIP.parcial.txt", "fotos.ZIP.parcial"};
    for (const QString& nombre : ajenos) escribir(datos.filePath(nombre), "del usuario");
    const QString envio = datos.filePath(QStringLiteral("123456-24050103.ZIP"));

    const pid_t hijo = fork();
    if (hijo == 0) {
        // With the default action, SIGXFSZ kills the child when it writes past the size limit.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limite{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limite);
        plataforma::CrearZip(envio, {datos.filePath(QStringLiteral("ANIAHO.txt"))});
        // _exit skips the destructors and atexit handlers copied from the parent.
        _exit(0);
    }
    QVERIFY(hijo > 0);
    int estado = 0;
    QCOMPARE(waitpid(hijo, &estado, 0), hijo);
    // The child must have died from the size signal, not exited normally.
    QVERIFY2(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGXFSZ, "el empaquetado no se cortó");
    QVERIFY(!QFileInfo::exists(envio));
    // More files than the user's ones plus ANIAHO.txt show that the cut left something behind.
    QVERIFY(datos.entryList(QDir::Files).size() > ajenos.size() + 1);

    plataforma::GrabadoraMensajes grabadora;
    BorrarTemporales();
    QStringList quedan = ajenos;
    quedan.sort();
    // Only the user's files remain: the partial files and ANIAHO.txt are gone.
    QCOMPARE(datos.entryList(QDir::Files, QDir::Name), quedan);
}

int main(int argc, char** argv) {
    // Child modes are recognised by argument count and flag before QApplication is created.
    if (argc == 3 && qstrcmp(argv[1], kHijoCandado) == 0) return HijoCandado(argv[2]);
    if (argc == 4 && qstrcmp(argv[1], kHijoOrigen) == 0) return HijoOrigen(argv[2], std::atoi(argv[3]));
    QApplication app(argc, argv);
    PruebaArranque prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_arranque.moc"
