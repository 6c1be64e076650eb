// Arranque: copia única, comprobaciones de la presentación, origen de datos ODBC y temporales.
#include "app/arranque.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm01_Inicio.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/instancia_unica.h"
#include "platform/mensajes.h"
#include "platform/origen_datos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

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
    void segundaCopia();
    void presentacion();
    void arranqueFallido_data();
    void arranqueFallido();
    void arranqueCompleto();
    void borrarTemporales_data();
    void borrarTemporales();
    void origenDatosLegibleDesdeFuera();
    void controladorNoInstalado();
    void cerrarAplicacion();
};

void PruebaArranque::segundaCopia() {
    CarpetaPrueba carpeta;
    OdbciniTemporal odbc;
    plataforma::InstanciaUnica primera(carpeta.Ruta());
    QVERIFY(primera.Adquirir());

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
    QTest::addColumn<QString>("texto");  // vacío: el texto de error de la base, sea cual sea
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("registrado");

    QTest::newRow("falta la base") << QStringLiteral("sin base")
                                   << QStringLiteral("El fichero de base de datos NIDORA.MDB no existe.\r"
                                                     "  No se puede cargar la aplicación.")
                                   << QStringLiteral("Error") << false;
    QTest::newRow("registro imposible") << QStringLiteral("odbc imposible")
                                        << QStringLiteral("Fallo en la creación del DSN, no se puede cargar la aplicación")
                                        << QStringLiteral("Fallo al cargar") << false;
    QTest::newRow("fichero que no es una base") << QStringLiteral("basura") << QString()
                                                << plataforma::NombreAplicacion() << true;
    QTest::newRow("la base es una carpeta") << QStringLiteral("carpeta") << QString()
                                            << plataforma::NombreAplicacion() << true;
}

void PruebaArranque::arranqueFallido() {
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    QFETCH(QString, titulo);
    QFETCH(bool, registrado);

    CarpetaPrueba carpeta(caso == QLatin1String("sin base") || caso == QLatin1String("carpeta")
                              ? CarpetaPrueba::Base::Ninguna
                              : CarpetaPrueba::Base::Enviada);
    QTemporaryDir otra;
    OdbciniTemporal odbc(caso == QLatin1String("odbc imposible") ? otra.filePath(QStringLiteral("no/existe/odbc.ini"))
                                                                 : QString());
    if (caso == QLatin1String("basura")) {
        QFile::remove(carpeta.RutaBase());
        escribir(carpeta.RutaBase(), QByteArray(4096, 'x'));
    }
    if (caso == QLatin1String("carpeta")) QVERIFY(QDir().mkpath(carpeta.RutaBase()));
    escribir(carpeta.Fichero(QStringLiteral("resto.TMP")), "x");

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QVERIFY(!Main());
    QCOMPARE(fin.Veces(), 1);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    if (texto.isEmpty()) QVERIFY(!m.texto.isEmpty());
    else QCOMPARE(m.texto, texto);
    QCOMPARE(m.icono, plataforma::Icono::Stop);
    QCOMPARE(m.titulo, titulo);
    QVERIFY(!m.texto.contains(QLatin1Char('\n')));
    if (caso == QLatin1String("sin base")) QCOMPARE(m.texto.count(QChar(13)), 1);

    QCOMPARE(odbc.Contenido().contains("[AccessDSN]"), registrado);
    QVERIFY(!ConexionAbierta());
    QVERIFY(!quedaPresentacion());
    QVERIFY(!ventanaInicial());
    // Se paró antes de borrar temporales.
    QVERIFY(QFile::exists(carpeta.Fichero(QStringLiteral("resto.TMP"))));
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
