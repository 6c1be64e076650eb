// Arranque: copia única, comprobaciones de la presentación, origen de datos ODBC y temporales.
#include "app/arranque.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm01_Inicio.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/otro_programa.h"
#include "fixtures/zip_prueba.h"
#include "exchange/referencias.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {

// Mientras vive, unixODBC escribe los orígenes de usuario en un fichero temporal (nunca en
// el ~/.odbc.ini de quien ejecuta las pruebas).
class OdbciniTemporal {
public:
    explicit OdbciniTemporal(const QString& fichero = QString()) : anterior_(qgetenv("ODBCINI")) {
        fichero_ = fichero.isEmpty() ? dir_.filePath(QStringLiteral("odbc.ini")) : fichero;
        qputenv("ODBCINI", QFile::encodeName(fichero_));
    }
    ~OdbciniTemporal() {
        if (anterior_.isNull()) qunsetenv("ODBCINI");
        else qputenv("ODBCINI", anterior_);
    }
    QString Fichero() const { return fichero_; }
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
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// La ventana con la que el arranque deja el programa en marcha (cualquiera salvo la presentación).
QWidget* ventanaInicial() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() != QLatin1String("frm01_Inicio")) return w;
    return nullptr;
}

bool quedaPresentacion() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frm01_Inicio")) return true;
    return false;
}

}  // namespace

class PruebaArranque : public QObject {
    Q_OBJECT

private slots:
    void init() { ReiniciarEstado(); }
    void segundaCopia_data();
    void segundaCopia();
    void presentacion();
    void arranqueFallido_data();
    void arranqueFallido();
    void arranqueCompleto();
    void indicesEnUnaBaseYaActualizada();
    void borrarTemporales_data();
    void borrarTemporales();
    void restosDeOrdenesCortadas_data();
    void restosDeOrdenesCortadas();
    void origenDatosLegibleDesdeFuera();
    void controladorNoInstalado();
    void cerrarAplicacion();
};

void PruebaArranque::segundaCopia_data() {
    QTest::addColumn<bool>("enlace");        // la segunda copia llega a la carpeta por un enlace simbólico
    QTest::addColumn<bool>("otraTemporal");  // y con otra carpeta temporal (TMPDIR)
    QTest::newRow("la misma carpeta") << false << false;
    QTest::newRow("por un enlace") << true << false;
    QTest::newRow("con otra carpeta temporal") << false << true;
    QTest::newRow("por un enlace y con otra carpeta temporal") << true << true;
}

void PruebaArranque::segundaCopia() {
    QFETCH(bool, enlace);
    QFETCH(bool, otraTemporal);
    CarpetaPrueba carpeta;
    OdbciniTemporal odbc;
    plataforma::InstanciaUnica primera(carpeta.Ruta());
    QVERIFY(primera.Adquirir());
    QTemporaryDir otra;
    const QString carpetaAnterior = qEnvironmentVariable("NIDORA_CARPETA");
    const QByteArray temporalAnterior = qgetenv("TMPDIR");
    if (enlace) {
        QVERIFY(QFile::link(carpeta.Ruta(), otra.filePath(QStringLiteral("enlace"))));
        qputenv("NIDORA_CARPETA", QFile::encodeName(otra.filePath(QStringLiteral("enlace"))));
    }
    if (otraTemporal) {
        QVERIFY(QDir().mkpath(otra.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", QFile::encodeName(otra.filePath(QStringLiteral("tmp"))));
    }
    const auto restaurar = qScopeGuard([&] {
        qputenv("NIDORA_CARPETA", QFile::encodeName(carpetaAnterior));
        if (temporalAnterior.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", temporalAnterior);
    });

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QVERIFY(!Main());
    QCOMPARE(fin.Veces(), 1);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    QCOMPARE(m.texto, QStringLiteral("Ya se esta ejecutando la aplicación en este PC"));
    QCOMPARE(m.icono, plataforma::Icono::Stop);
    QCOMPARE(m.botones, plataforma::Botones::Aceptar);
    QCOMPARE(m.titulo, plataforma::NombreAplicacion());
    // Nada más ha ocurrido: ni presentación, ni registro, ni conexión.
    QVERIFY(!quedaPresentacion());
    QVERIFY(!QFile::exists(odbc.Fichero()));
    QVERIFY(!ConexionAbierta());
    QVERIFY(NombreBaseDatos.isEmpty());
}

void PruebaArranque::presentacion() {
    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    frm01_Inicio inicio;
    auto texto = [&inicio](const char* nombre) {
        auto* etiqueta = inicio.findChild<QLabel*>(QLatin1String(nombre));
        return etiqueta ? etiqueta->text() : QStringLiteral("<no está>");
    };
    QCOMPARE(texto("lblProductName"), QStringLiteral("Orvane - Anilladores"));
    QCOMPARE(texto("Label1"), QStringLiteral("Cargando la aplicación, espere un momento..."));
    QCOMPARE(texto("lblVersion"), QStringLiteral("Versión"));
    QVERIFY(inicio.findChild<QFrame*>(QStringLiteral("Frame1")));
    QVERIFY(inicio.findChild<QWidget*>(QStringLiteral("Picture1")));
    QVERIFY(inicio.findChild<QWidget*>(QStringLiteral("Picture2")));

    // Sin base la carga se para en la primera comprobación, con la ventana ya visible y centrada.
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QVERIFY(!inicio.Form_Load());
    QCOMPARE(grabadora.Mensajes().size(), 1);
    QCOMPARE(texto("lblVersion"), QStringLiteral("Versión 3.0"));
    QVERIFY(inicio.isVisible());
    const QRect pantalla = inicio.screen()->geometry();
    QVERIFY(qAbs(inicio.frameGeometry().center().x() - pantalla.center().x()) <= 1);
    QVERIFY(qAbs(inicio.frameGeometry().center().y() - pantalla.center().y()) <= 1);
}

void PruebaArranque::arranqueFallido_data() {
    QTest::addColumn<QString>("caso");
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
    QTest::newRow("registro imposible") << QStringLiteral("odbc imposible")
                                        << QStringLiteral("Fallo en la creación del DSN, no se puede cargar la aplicación")
                                        << QStringList() << QStringLiteral("Fallo al cargar") << false;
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

    CarpetaPrueba carpeta(caso == QLatin1String("sin base") || caso == QLatin1String("carpeta")
                              ? CarpetaPrueba::Base::Ninguna
                              : CarpetaPrueba::Base::Enviada);
    QTemporaryDir otra;
    OdbciniTemporal odbc(caso == QLatin1String("odbc imposible") ? otra.filePath(QStringLiteral("no/existe/odbc.ini"))
                                                                 : QString());
    const QByteArray enviada = LeerBytes(carpeta.RutaBase());
    if (caso == QLatin1String("basura")) escribir(carpeta.RutaBase(), QByteArray(4096, 'x'));
    if (caso.startsWith(QLatin1String("vacia"))) escribir(carpeta.RutaBase(), QByteArray());
    if (caso == QLatin1String("vacia con respaldo"))
        escribir(carpeta.Fichero(QStringLiteral("Nidora_11.bak")), enviada);
    if (caso == QLatin1String("cortada")) escribir(carpeta.RutaBase(), enviada.left(enviada.size() / 2));
    if (caso == QLatin1String("sin tablas")) {
        QFile::remove(carpeta.RutaBase());
        OtroPrograma creador(carpeta.RutaBase(), true);
        QCOMPARE(creador.Ejecutar(QStringLiteral("CREATE TABLE Otra (x)")), QString());
    }
    if (caso == QLatin1String("carpeta")) QVERIFY(QDir().mkpath(carpeta.RutaBase()));
    std::optional<OtroPrograma> ajeno;
    if (caso == QLatin1String("bloqueada")) {
        ajeno.emplace(carpeta.RutaBase());
        QCOMPARE(ajeno->Ejecutar(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    }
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
        QVERIFY2(m.texto.startsWith(trozos.first().left(20)), qPrintable(m.texto));
        QVERIFY(m.texto.endsWith(trozos.last()));
    }
    if (!trozos.contains(QStringLiteral("En la misma carpeta está Nidora_11.bak")))
        QVERIFY(!m.texto.contains(QStringLiteral(".bak")));
    QCOMPARE(m.icono, plataforma::Icono::Stop);
    QCOMPARE(m.titulo, titulo);
    QVERIFY(!m.texto.contains(QLatin1Char('\n')));
    if (caso == QLatin1String("sin base")) QCOMPARE(m.texto.count(QChar(13)), 1);

    QCOMPARE(odbc.Contenido().contains("[AccessDSN]"), registrado);
    QVERIFY(!ConexionAbierta());
    QVERIFY(!quedaPresentacion());
    QVERIFY(!ventanaInicial());
    // Se paró antes de borrar temporales, y sin tocar el fichero de la base.
    QVERIFY(QFile::exists(carpeta.Fichero(QStringLiteral("resto.TMP"))));
    if (caso.startsWith(QLatin1String("vacia"))) QCOMPARE(QFileInfo(carpeta.RutaBase()).size(), 0);
}

void PruebaArranque::arranqueCompleto() {
    // Antes que la carpeta: al cerrarla se cierra la ventana inicial, y cerrarla durante el
    // arranque termina el programa.
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    OdbciniTemporal odbc;
    carpeta.EscribirIni("[Nidora]\r\nActualizaci\xF3n=1\r\n");
    escribir(carpeta.Fichero(QStringLiteral("viejo.tmp")), "x");

    QVERIFY(Main());
    QCOMPARE(fin.Veces(), 0);
    QVERIFY2(grabadora.Mensajes().isEmpty(), qPrintable(grabadora.Textos().join(QLatin1Char('/'))));

    QCOMPARE(VersionAplicacion, QStringLiteral("Versión 3.0"));
    QCOMPARE(NombreBaseDatos, QStringLiteral("Nidora_11"));
    QCOMPARE(RutaBaseDatos, carpeta.RutaBase());
    QVERIFY(InicioAplicacion);
    QVERIFY(ConexionAbierta());
    QVERIFY(!QFile::exists(carpeta.Fichero(QStringLiteral("viejo.tmp"))));
    // La actualización pendiente corrió y quedó anotada.
    QSqlQuery q(Conexion());
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM TIPOANILLAS")) && q.next());
    QCOMPARE(q.value(0).toInt(), 204);
    // El contador de hojas de esta instalación, con su base propia.
    QVERIFY(q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'ANICHO'")) && q.next());
    QCOMPARE(q.value(0).toLongLong() % (qint64(1) << 32), 0);
    QVERIFY(q.value(0).toLongLong() >= (qint64(1) << 32));
    QFile ini(carpeta.Fichero(QStringLiteral("Nidora.INI")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), QByteArray("[Nidora]\r\nActualizaci\xF3n=0\r\n"));
    QVERIFY(odbc.Contenido().contains("Database=" + QFile::encodeName(carpeta.RutaBase())));

    QVERIFY(!quedaPresentacion());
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
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), quedan);
    QVERIFY(dir.exists(QStringLiteral("sub.TMP")));
}

void PruebaArranque::restosDeOrdenesCortadas_data() {
    QTest::addColumn<QStringList>("ficheros");  // en la carpeta del programa ("Datos/..." en Datos)
    QTest::addColumn<bool>("referencia");       // una actualización de localidades a medias
    QTest::addColumn<QStringList>("quedan");
    // La base, su diario (el de una escritura cortada, que SQLite necesita) y el respaldo se quedan.
    const QStringList base{"Nidora_11.bak", "Nidora_11.mdb", "Nidora_11.mdb-journal"};
    QTest::newRow("copia de una compactación cortada y su diario")
        << base + QStringList{"Nidora_11.999", "Nidora_11.999-journal"} << false << base;
    QTest::newRow("ficheros de una exportación cortada")
        << base + QStringList{"Datos/ANIMAT.txt", "Datos/ANICHO.txt", "Datos/ANIAHO.txt", "Datos/123456-24050101.ZIP",
                              "Datos/notas.txt"}
        << false << base + QStringList{"Datos/123456-24050101.ZIP", "Datos/notas.txt"};
    QTest::newRow("carpeta de una actualización de localidades") << base << true << base;
}

// Lo que deja una orden cuando el programa muere a medias se borra al arrancar otra vez.
void PruebaArranque::restosDeOrdenesCortadas() {
    QFETCH(QStringList, ficheros);
    QFETCH(bool, referencia);
    QFETCH(QStringList, quedan);

    CarpetaPrueba carpeta(CarpetaPrueba::Base::Ninguna);
    for (const QString& nombre : ficheros) escribir(carpeta.Fichero(nombre), "cortado");
    std::optional<FicheroReferencia> abierto;
    if (referencia) {
        // Abierto y sin cerrar, como lo deja el programa que muere mientras lo lee.
        const QString zip = carpeta.Fichero(QStringLiteral("Datos/LOCALIDADES.ZIP"));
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
    if (referencia) QCOMPARE(todo().size(), ficheros.size() + 1);

    plataforma::GrabadoraMensajes grabadora;
    BorrarTemporales();
    QVERIFY(grabadora.Mensajes().isEmpty());
    quedan.sort();
    QCOMPARE(todo(), quedan);
    QCOMPARE(QDir(carpeta.Ruta()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"Consultas", "Datos"}));
}

void PruebaArranque::origenDatosLegibleDesdeFuera() {
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql"));
    if (isql.isEmpty()) QSKIP("isql (unixodbc) no está instalado");

    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    QVERIFY(EjecutarScript(QStringLiteral("INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, FechaCaptura, IdCab) "
                                          "VALUES (1, 900001000001, 900001, '2020-05-10', 1); "
                                          "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, Anilla, IdEspecie, "
                                          "CodigoSexo) VALUES (1, 1, 'A', 'EX1', 1, 'M');")));
    CerrarConexion();
    OdbciniTemporal odbc;

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QVERIFY(CrearDSN(carpeta.RutaBase()));
    QVERIFY(grabadora.Mensajes().isEmpty());
    const QByteArray registro = odbc.Contenido();
    QVERIFY(registro.contains("[AccessDSN]"));
    QVERIFY(registro.contains("Driver=SQLite3"));
    // Registrar otra vez (cada arranque lo hace) deja una sola entrada con la ruta actual.
    QVERIFY(CrearDSN(carpeta.RutaBase()));
    QCOMPARE(odbc.Contenido().count("[AccessDSN]"), 1);

    QProcess cliente;
    cliente.start(isql, {QStringLiteral("AccessDSN"), QStringLiteral("-b"), QStringLiteral("-d|")});
    QVERIFY(cliente.waitForStarted());
    cliente.write("SELECT count(*) FROM TIPOANILLAS\n"
                  "SELECT Anilla, CodigoEspecie, CodigoSexo, FechaCaptura FROM Datos_Excel\n");
    cliente.closeWriteChannel();
    QVERIFY(cliente.waitForFinished(30000));
    const QByteArray salida = cliente.readAllStandardOutput();
    QVERIFY2(cliente.exitCode() == 0, cliente.readAllStandardError().constData());
    QVERIFY2(salida.contains("204"), salida.constData());
    QVERIFY2(salida.contains("EX1|00020|M|2020-05-10"), (salida + cliente.readAllStandardError()).constData());
}

void PruebaArranque::controladorNoInstalado() {
    OdbciniTemporal odbc;
    QString motivo;
    QVERIFY(!plataforma::RegistrarOrigenDatos(QStringLiteral("AccessDSN"), QStringLiteral("/tmp/x.mdb"),
                                              QStringLiteral("Controlador que no existe"), &motivo));
    QVERIFY2(motivo.contains(QStringLiteral("Controlador que no existe")), qPrintable(motivo));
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

QTEST_MAIN(PruebaArranque)
#include "tst_arranque.moc"
