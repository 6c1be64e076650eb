// Importación de archivos recibidos por la ventana del coordinador: el camino bueno, la línea que
// falla, los archivos hostiles, el usuario que no es coordinador y el modo "Todos".
#include "exchange/frm09_ImportarDatos.h"
#include "exchange/frm10_ExportarDatos.h"
#include "exchange/importacion.h"
#include "fixtures/escena.h"
#include "fixtures/zip_prueba.h"

#include "core/conexion.h"
#include "core/hojas.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "exchange/exportacion.h"
#include "platform/archivo_zip.h"
#include "platform/mensajes.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/lista_detalle.h"

#include <QLayout>
#include <QDir>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>


using plataforma::Icono;

namespace {

constexpr qint64 kRecibida1 = (qint64(7) << 32) + 1;
constexpr qint64 kRecibida2 = (qint64(7) << 32) + 2;
const QString kCorrecto = QStringLiteral("La Base de datos ha sido actualizada correctamente.");

using Entradas = QList<QPair<QByteArray, QByteArray>>;  // nombre tal cual, contenido

// Archivo hecho a mano: nombres tal cual (también con carpetas o "..").
void hacerZip(const QString& ruta, const Entradas& entradas, bool sinComprimir = false) {
    QVERIFY(HacerZipPrueba(ruta, entradas, sinComprimir));
}

void escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Ficheros bajo la carpeta con su contenido: lo que una operación no debe tocar.
QMap<QString, QByteArray> foto(const QString& carpeta) {
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".mdb")) || f.contains(QLatin1String(".mdb-"))) continue;
        r.insert(QDir(carpeta).relativeFilePath(f), LeerBytes(f));
    }
    return r;
}

qint64 valor(const QString& sql) {
    QSqlQuery q(Conexion());
    return EjecutarSentencia(q, sql) && q.next() ? q.value(0).toLongLong() : -99;
}

QString texto(const QString& sql) {
    QSqlQuery q(Conexion());
    return EjecutarSentencia(q, sql) && q.next() ? q.value(0).toString() : QStringLiteral("?");
}

const QByteArray kAnimat =
    "IdAnillador;CodigoAnillador;NombreAnillador;CoordinadorGrupo;CodigoGrupo;NombreGrupo;IdAni\r\n"
    "3;345678;MARTA RUIZ (NUEVA);1;900100;GRUPO ALCARAV\xC1N;77\r\n";
// Dos hojas de 123456 sin Anillador ni Grupo; la del día 1 llega después.
const QByteArray kAnicho =
    "IdCabecera;NumHoja;CodAnillador;CodLocalidad;FechaCaptura;HoraDesde;NumRedes;Anillador;Grupo;IdCab\r\n"
    "30064771073;123456000009;123456;EJ001;02/03/2024;7:05;3;;;5\r\n"
    "\r\n"
    "30064771074;123456000010;123456;EJ002;01/03/2024;08:00;2;;;6\r\n";
// Sexos 0/1/2/F; el IdEspecie del remitente (999) no es el de aquí: manda el código.
const QByteArray kAniaho =
    "IdCabecera;NumRegistro;TipoRegistro;Anilla;IdEspecie;CodigoSexo;Ala;Peso;HoraCaptura;CodigoEspecie\r\n"
    "30064771073;1;A;D.012901;999;0;71,5;16;07:40;10990\r\n"
    "30064771073;2;A;D.012902;999;1;70;;07:50;10990\r\n"
    "30064771073;3;A;D.012903;999;2;69,25;15,5;08:00;10990\r\n"
    "30064771074;1;A;D.012904;999;F;;;09:00;10990\r\n";

struct Importacion {
    EscenaPrueba e;
    QString Datos(const QString& nombre = QString()) const { return e.carpeta.Fichero("Datos/" + nombre); }
    QStringList EnDatos() const { return QDir(Datos()).entryList(QDir::Files, QDir::Name); }

    // Archivo recibido de la carpeta Datos con los ficheros de intercambio dados.
    void Recibido(const QString& nombre, const Entradas& entradas) { hacerZip(Datos(nombre), entradas); }

    // La ventana con la opción dada; "Selección" con el nombre escrito. Pulsa "&Importar".
    QPointer<frm09_ImportarDatos> Importar(const QString& opcion, const QString& nombre = QString()) {
        QPointer<frm09_ImportarDatos> w = RegistroVentanas::Obtener<frm09_ImportarDatos>();
        w->show();
        w->findChild<QRadioButton*>(opcion)->click();
        if (!nombre.isNull()) w->findChild<QLineEdit*>("txtFichero")->setText(nombre);
        w->findChild<QPushButton*>("cmdImportar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }
};

bool abierta(const QPointer<frm09_ImportarDatos>& w) { return w && w->isVisible(); }

}  // namespace

class tst_importacion : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarEstado(); }
    void cleanup() { RegistroVentanas::CerrarTodas(); }
    void archivoRecibido();
    void lineaFallidaDejaLaVentanaTrabajando();
    void archivosHostiles_data();
    void archivosHostiles();
    void otroArchivoTrasUnoQueNoEsZip();
    void archivosConCarpetas_data();
    void archivosConCarpetas();
    void lineasRechazadas_data();
    void lineasRechazadas();
    void idaYVueltaDeValoresVariados();
    void soloElCoordinador();
    void todos_data();
    void todos();
    void capturasDeCuarentaCampos_data();
    void capturasDeCuarentaCampos();
    void rechazosDeLaSeleccion_data();
    void rechazosDeLaSeleccion();
    void idaYVueltaEntreInstalaciones();
    void reenvioDeUnaHoja_data();
    void reenvioDeUnaHoja();
    void numeroDeLasHojasReenviadas_data();
    void numeroDeLasHojasReenviadas();
    void hojaRecibidaSinCapturas_data();
    void hojaRecibidaSinCapturas();
    void todosSaltaLosEnviosPropios_data();
    void todosSaltaLosEnviosPropios();
};

// Las hojas se numeran tras el número más alto de su código, por fecha; los sexos, los vacíos y
// las especies se traducen; el contador es el de aquí; quedan el archivo y nada más.
void tst_importacion::archivoRecibido() {
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    i.Recibido("345678-24031501.ZIP", {{"ANIMAT.TXT", kAnimat}, {"ANICHO.TXT", kAnicho}, {"ANIAHO.TXT", kAniaho}});
    escribir(i.Datos("ANIBRD.TXT"), "resto de antes");
    const qint64 idCabMaximo = valor("SELECT max(IdCab) FROM ANICHO");
    // Un nombre en minúsculas también vale: se busca sin distinguir.
    const QPointer<frm09_ImportarDatos> w = i.Importar("optSeleccion", "345678-24031501");

    QCOMPARE(i.e.grabadora.Textos(), QStringList{kCorrecto});
    QCOMPARE(i.e.grabadora.Mensajes().first().icono, Icono::Informacion);
    QCOMPARE(i.e.grabadora.Mensajes().first().titulo, QStringLiteral("Importación correcta"));
    QVERIFY(!abierta(w));
    QCOMPARE(i.EnDatos(), QStringList{"345678-24031501.ZIP"});
    QCOMPARE(valor(QStringLiteral("SELECT NumHoja FROM ANICHO WHERE IdCabecera = %1").arg(kRecibida2)), 123456000003);
    QCOMPARE(valor(QStringLiteral("SELECT NumHoja FROM ANICHO WHERE IdCabecera = %1").arg(kRecibida1)), 123456000004);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera IN (%1, %2) AND Anillador = 0 AND "
                                  "Grupo = 0 AND IdCab > %3")
                       .arg(kRecibida1)
                       .arg(kRecibida2)
                       .arg(idCabMaximo)),
             2);
    QCOMPARE(texto(QStringLiteral("SELECT FechaCaptura || ' ' || HoraDesde FROM ANICHO WHERE IdCabecera = %1")
                       .arg(kRecibida1)),
             QStringLiteral("2024-03-02 07:05"));
    QCOMPARE(texto(QStringLiteral("SELECT group_concat(CodigoSexo, '') FROM (SELECT CodigoSexo FROM ANIAHO WHERE "
                                  "IdCabecera IN (%1, %2) ORDER BY IdCabecera, NumRegistro)")
                       .arg(kRecibida1)
                       .arg(kRecibida2)),
             QStringLiteral("UMFF"));
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera IN (%1, %2) AND IdEspecie = 372")
                       .arg(kRecibida1)
                       .arg(kRecibida2)),
             4);
    QCOMPARE(texto(QStringLiteral("SELECT typeof(Ala) || ' ' || Ala || ' ' || typeof(Peso) FROM ANIAHO WHERE "
                                  "IdCabecera = %1 AND NumRegistro = 3")
                       .arg(kRecibida1)),
             QStringLiteral("real 69.25 real"));
    // La fila del coordinador, sustituida; su contador, el de aquí.
    QCOMPARE(texto("SELECT NombreAnillador FROM ANIMAT WHERE CodigoAnillador = 345678"),
             QStringLiteral("MARTA RUIZ (NUEVA)"));
    QVERIFY(valor("SELECT IdAni FROM ANIMAT WHERE CodigoAnillador = 345678") != 77);
    // Las hojas guardadas siguen como estaban.
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera = %1 AND NumHoja = 123456000001")
                       .arg(EscenaPrueba::kHoja1)),
             1);
}

// Una línea mala a medio fichero: la hoja guardada que iba a sustituir sigue, la anterior queda, la
// de después no llega; la ventana sigue trabajando con "&Importar" desactivado.
void tst_importacion::lineaFallidaDejaLaVentanaTrabajando() {
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    const QByteArray anicho = QByteArray("IdCabecera;NumHoja;CodAnillador;FechaCaptura;NumRedes\r\n") +
                              QByteArray::number(kRecibida1) + ";1;123456;02/03/2024;3\r\n" +
                              QByteArray::number(EscenaPrueba::kHoja1) + ";1;123456;02/03/2024;12x\r\n" +
                              QByteArray::number(kRecibida2) + ";1;123456;03/03/2024;3\r\n";
    i.Recibido("RECIBIDO.zip", {{"ANICHO.TXT", anicho}, {"ANIAHO.TXT", kAniaho}});
    const QPointer<frm09_ImportarDatos> w = i.Importar("optSeleccion", "RECIBIDO");

    QCOMPARE(i.e.grabadora.Textos(),
             QStringList{"Problemas con el archivo ANICHO\rLínea 3: NumRedes no es número entero: 12x."});
    QCOMPARE(i.e.grabadora.Mensajes().first().icono, Icono::Ninguno);
    QVERIFY(abierta(w));
    QVERIFY(!w->findChild<QPushButton*>("cmdImportar")->isEnabled());
    QVERIFY(w->findChild<QWidget*>("frmBarra")->isVisible());
    QVERIFY(!w->findChild<QWidget*>("frmFichero")->isVisible());
    QCOMPARE(w->findChild<QProgressBar*>("Progreso")->maximum(), 3);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera = %1 AND NumHoja = 123456000001 AND "
                                  "NumRedes = 4 AND FechaCaptura = '2024-03-01'")
                       .arg(EscenaPrueba::kHoja1)),
             1);
    // La hoja que entró antes del fallo queda, ya numerada: ninguna se queda con el -1.
    QCOMPARE(valor(QStringLiteral("SELECT NumHoja FROM ANICHO WHERE IdCabecera = %1").arg(kRecibida1)), 123456000003);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera = %1").arg(kRecibida2)), 0);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = %1").arg(kRecibida1)), 0);
    // Los ficheros quedan hasta la próxima importación; Salir cierra.
    QVERIFY(i.EnDatos().contains("ANIAHO.TXT"));
    w->findChild<QPushButton*>("cmdSalir")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!abierta(w));
}

void tst_importacion::archivosHostiles_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("truncado") << "truncado";
    QTest::newRow("byte cambiado") << "cambiado";
    QTest::newRow("nombres repetidos") << "repetidos";
    QTest::newRow("repetidos en carpetas") << "repetidos en carpetas";
    QTest::newRow("bomba") << "bomba";
    QTest::newRow("no es zip") << "basura";
}

// Un archivo dañado o sospechoso se rechaza entero antes de tocar una fila: nada se escribe fuera
// de Datos y en Datos no queda ningún fichero de intercambio ni copia de trabajo; el cuadro nombra
// el archivo del usuario, en español.
void tst_importacion::archivosHostiles() {
    QFETCH(QString, caso);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    const QString zip = i.Datos("HOSTIL.ZIP");
    qint64 limite = plataforma::kLimiteDesempaquetadoZip;
    if (caso == "truncado") {
        hacerZip(zip, {{"ANIMAT.TXT", kAnimat}, {"ANICHO.TXT", kAnicho}});
        QFile f(zip);
        QVERIFY(f.resize(f.size() - 30));
    } else if (caso == "cambiado") {
        hacerZip(zip, {{"ANIMAT.TXT", kAnimat}, {"ANICHO.TXT", kAnicho}}, true);
        QByteArray b = LeerBytes(zip);
        const qsizetype p = b.indexOf("123456000010");
        QVERIFY(p > 0);
        b[p + 3] = '9';
        escribir(zip, b);
    } else if (caso == "repetidos") {
        hacerZip(zip, {{"ANICHO.TXT", kAnicho}, {"anicho.txt", "IdCabecera\r\n1\r\n"}});
    } else if (caso == "repetidos en carpetas") {
        hacerZip(zip, {{"a/ANICHO.TXT", kAnicho}, {"b/anicho.txt", "IdCabecera\r\n1\r\n"}});
    } else if (caso == "bomba") {
        hacerZip(zip, {{"ANICHO.TXT", kAnicho}, {"ANIAHO.TXT", QByteArray(4 << 20, '0')}});
        limite = 1 << 20;
    } else {
        escribir(zip, "PK esto no es un archivo");
    }
    const auto antes = foto(i.e.carpeta.Ruta());
    const qint64 hojas = valor("SELECT count(*) FROM ANICHO");

    if (caso == "bomba") {
        // Con el límite de siempre haría falta un giga; la regla es la misma con uno más bajo.
        QString error;
        QVERIFY(!DescomprimirFichero("HOSTIL", &error, limite));
        QVERIFY(!error.isEmpty());
    } else {
        const QPointer<frm09_ImportarDatos> w = i.Importar("optSeleccion", "HOSTIL");
        QCOMPARE(i.e.grabadora.Mensajes().size(), 1);
        const QString texto = i.e.grabadora.Textos().first();
        QVERIFY2(texto.startsWith("No se ha importado el archivo HOSTIL.") && texto.contains("HOSTIL.ZIP") &&
                     !texto.contains("Temp", Qt::CaseInsensitive),
                 qPrintable(texto));
        if (caso == "basura") QVERIFY2(texto.contains("no es un archivo ZIP"), qPrintable(texto));
        QVERIFY(abierta(w));
    }
    QCOMPARE(foto(i.e.carpeta.Ruta()).keys(), antes.keys());
    QCOMPARE(valor("SELECT count(*) FROM ANICHO"), hojas);
    QCOMPARE(texto("SELECT NombreAnillador FROM ANIMAT WHERE CodigoAnillador = 345678"), QStringLiteral("MARTA RUIZ SANZ"));
}

// Tras rechazar un archivo que no es ZIP la ventana vuelve a la elección, con "&Importar"
// disponible: otro archivo se importa desde ella.
void tst_importacion::otroArchivoTrasUnoQueNoEsZip() {
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    escribir(i.Datos("MALO.ZIP"), "PK esto no es un archivo");
    i.Recibido("BUENO.ZIP", {{"ANICHO.TXT", kAnicho}, {"ANIAHO.TXT", kAniaho}});
    const QPointer<frm09_ImportarDatos> w = i.Importar("optSeleccion", "MALO");
    QCOMPARE(i.e.grabadora.Mensajes().size(), 1);
    QVERIFY(abierta(w));
    auto* importar = w->findChild<QPushButton*>("cmdImportar");
    QVERIFY(importar->isEnabled());
    QVERIFY(w->findChild<QWidget*>("frmFichero")->isVisible());
    QVERIFY(!w->findChild<QWidget*>("frmBarra")->isVisible());

    i.e.grabadora.Limpiar();
    auto* nombre = w->findChild<QLineEdit*>("txtFichero");
    nombre->clear();
    QTest::keyClicks(nombre, "BUENO");
    QTest::mouseClick(importar, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(i.e.grabadora.Textos(), QStringList{kCorrecto});
    QVERIFY(!abierta(w));
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera IN (%1, %2)").arg(kRecibida1).arg(kRecibida2)),
             4);
}

void tst_importacion::archivosConCarpetas_data() {
    QTest::addColumn<Entradas>("entradas");
    const QByteArray mac = "\0\5\26\7 recurso de Mac";
    QTest::newRow("comprimido desde una carpeta")
        << Entradas{{"envio/", ""}, {"envio/ANIMAT.TXT", kAnimat}, {"envio/ANICHO.TXT", kAnicho},
                    {"envio/ANIAHO.TXT", kAniaho}};
    QTest::newRow("hecho en un Mac")
        << Entradas{{"envio/ANIMAT.TXT", kAnimat}, {"envio/ANICHO.TXT", kAnicho}, {"envio/ANIAHO.TXT", kAniaho},
                    {"__MACOSX/", ""}, {"__MACOSX/envio/._ANICHO.TXT", mac}, {"__MACOSX/envio/._ANIAHO.TXT", mac}};
    QTest::newRow("carpetas de Windows") << Entradas{{"c:\\envio\\animat.txt", kAnimat},
                                                     {"envio\\AniCho.Txt", kAnicho}, {"ANIAHO.TXT", kAniaho}};
    QTest::newRow("recorrido de carpetas")
        << Entradas{{"../ANIMAT.TXT", kAnimat}, {"../../ANICHO.TXT", kAnicho}, {"/tmp/ANIAHO.TXT", kAniaho},
                    {"../fuera.txt", "x"}};
    QTest::newRow("repetidos que no hacen falta")
        << Entradas{{"ANIMAT.TXT", kAnimat}, {"ANICHO.TXT", kAnicho}, {"ANIAHO.TXT", kAniaho},
                    {"a/LEEME.TXT", "uno"}, {"b/leeme.txt", "otro"}};
}

// Cada entrada se toma por su nombre base y las que no hacen falta se dejan: el envío entra como
// si viniera sin carpetas, y nada se escribe fuera de Datos ni queda en ella.
void tst_importacion::archivosConCarpetas() {
    QFETCH(Entradas, entradas);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    i.Recibido("CARPETAS.ZIP", entradas);
    const auto antes = foto(i.e.carpeta.Ruta());
    i.Importar("optSeleccion", "CARPETAS");

    QCOMPARE(i.e.grabadora.Textos(), QStringList{kCorrecto});
    QCOMPARE(foto(i.e.carpeta.Ruta()), antes);
    QVERIFY(!QFile::exists(i.e.carpeta.Ruta() + "/../ANICHO.TXT"));
    QCOMPARE(texto("SELECT NombreAnillador FROM ANIMAT WHERE CodigoAnillador = 345678"),
             QStringLiteral("MARTA RUIZ (NUEVA)"));
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera IN (%1, %2)")
                       .arg(kRecibida1)
                       .arg(kRecibida2)),
             4);
}

void tst_importacion::lineasRechazadas_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QByteArray>("fichero");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("quedan");  // capturas de la hoja recibida tras el fallo
    const QByteArray hoja = QByteArray::number(kRecibida1);
    const QByteArray cabecera = "IdCabecera;NumRegistro;TipoRegistro;Anilla;CodigoEspecie;Observaciones\r\n";
    const QByteArray buena = hoja + ";1;A;D.012901;10990;bien\r\n";
    const QByteArray larga = hoja + ";2;A;D.012902;10990;" + QByteArray(4 << 20, 'x') + "\r\n";
    QTest::newRow("línea enorme") << "ANIAHO" << cabecera + buena + larga
                                  << "Línea 3: es demasiado larga para un fichero de ANIAHO." << 0;
    QTest::newRow("línea enorme sin fin") << "ANIAHO" << cabecera + buena + larga.chopped(2)
                                          << "Línea 3: es demasiado larga para un fichero de ANIAHO." << 0;
    QTest::newRow("cabecera enorme") << "ANIAHO" << QByteArray(4 << 20, ';') + "\r\n" + buena
                                     << "Línea 1: es demasiado larga para un fichero de ANIAHO." << 0;
    // La hoja anterior llegó entera: se queda.
    QTest::newRow("captura sin hoja") << "ANIAHO" << cabecera + buena + "99;1;A;D.012903;10990;sola\r\n"
                                      << "Línea 3: la hoja 99 no está en el archivo ni guardada." << 1;
    QTest::newRow("NUL en un texto") << "ANIAHO" << cabecera + buena + hoja + ";2;A;D.012902;10990;a" + QByteArray(1, '\0') + "b\r\n"
                                     << "Línea 3: la columna Observaciones tiene un carácter de control." << 0;
    QTest::newRow("retorno de carro suelto")
        << "ANIAHO" << cabecera + buena + hoja + ";2;A;D.012902;10990;a\rb\r\n"
        << "Línea 3: la columna Observaciones tiene un carácter de control." << 0;
    // Una hoja se recibe con todas sus capturas juntas: si no, una a medias no se notaría.
    QTest::newRow("capturas de una hoja separadas")
        << "ANIAHO" << cabecera + buena + QByteArray::number(EscenaPrueba::kHoja1) + ";9;A;D.012903;10990;otra\r\n" + hoja + ";2;A;D.012902;10990;x\r\n"
        << "Línea 4: las capturas de la hoja 30064771073 no vienen juntas." << 1;
    QTest::newRow("tabulador en una hoja")
        << "ANICHO"
        << "IdCabecera;NumHoja;CodAnillador;FechaCaptura;Observaciones\r\n" + QByteArray::number(kRecibida2) +
               ";1;123456;03/03/2024;niebla\tdensa\r\n"
        << "Línea 2: la columna Observaciones tiene un carácter de control." << 0;
    // Un real que no es un número finito, escrito como lo escribiría otro programa.
    for (const char* real : {"inf", "nan", "1e999"})
        QTest::addRow("medida %s", real)
            << "ANIAHO"
            << "IdCabecera;NumRegistro;TipoRegistro;Anilla;CodigoEspecie;Observaciones;Peso\r\n" + buena.chopped(2) +
                   ";12,5\r\n" + hoja + ";2;A;D.012902;10990;mala;" + real + "\r\n"
            << QStringLiteral("Línea 3: Peso no es número: %1.").arg(QLatin1String(real)) << 0;
    // Una hoja sin grabar no tiene clave: la provisional la tomaría la siguiente hoja de aquí.
    for (const char* clave : {"-1", "0", "-5"})
        QTest::addRow("hoja con la clave %s", clave)
            << "ANICHO"
            << "IdCabecera;NumHoja;CodAnillador;FechaCaptura\r\n" + QByteArray::number(kRecibida1) +
                   ";1;123456;02/03/2024\r\n" + clave + ";1;123456;03/03/2024\r\n"
            << QStringLiteral("Línea 3: la clave de hoja %1 no es válida.").arg(QLatin1String(clave)) << 0;
}

// Una línea que un fichero válido no puede traer se rechaza: el cuadro dice la tabla, la línea y
// por qué; esa línea no llega a la base, las anteriores quedan y las capturas de su hoja entran
// todas o ninguna.
void tst_importacion::lineasRechazadas() {
    QFETCH(QString, tabla);
    QFETCH(QByteArray, fichero);
    QFETCH(QString, aviso);
    QFETCH(int, quedan);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    const QByteArray hojaRecibida =
        "IdCabecera;NumHoja;CodAnillador;FechaCaptura\r\n" + QByteArray::number(kRecibida1) + ";1;123456;02/03/2024\r\n";
    Entradas entradas{{tabla.toLatin1() + ".TXT", fichero}};
    if (tabla == "ANIAHO") entradas << qMakePair(QByteArray("ANICHO.TXT"), hojaRecibida);
    i.Recibido("RECHAZO.ZIP", entradas);
    const QPointer<frm09_ImportarDatos> w = i.Importar("optSeleccion", "RECHAZO");

    QCOMPARE(i.e.grabadora.Textos(), QStringList{"Problemas con el archivo " + tabla + "\r" + aviso});
    QVERIFY(abierta(w));
    // La ventana se queda con la barra: el marco de las opciones no crece hasta llenar el sitio
    // que deja la lista de archivos.
    QVERIFY(w->findChild<QWidget*>("frmBarra")->isVisible());
    auto* opciones = w->findChild<QWidget*>("fraOpciones");
    w->layout()->activate();
    QVERIFY2(opciones->height() <= opciones->sizeHint().height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(opciones->height()).arg(opciones->sizeHint().height())));
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera IN (99, %1) AND "
                                  "ifnull(Observaciones, '') <> 'bien'")
                       .arg(kRecibida1)),
             0);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera = %1").arg(kRecibida2)), 0);
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE IdCabecera <= 0"), 0);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = %1").arg(kRecibida1)), quedan);
}

// Quien no es coordinador se va sin que se cierre, lea o borre nada.
void tst_importacion::soloElCoordinador() {
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoAnillador1();
    i.Recibido("RECIBIDO.ZIP", {{"ANICHO.TXT", kAnicho}});
    escribir(i.Datos("ANIMAT.TXT"), "de antes");
    escribir(i.Datos("Temp.zip"), "de antes");
    QPointer<frm06_HojasCampo> hojas = RegistroVentanas::Obtener<frm06_HojasCampo>();
    const auto antes = foto(i.e.carpeta.Ruta());
    const qint64 filas = valor("SELECT count(*) FROM ANICHO");

    const QPointer<frm09_ImportarDatos> w = i.Importar("optSeleccion", "RECIBIDO");
    QCOMPARE(i.e.grabadora.Textos(),
             QStringList{"No puede importar ficheros, esta opción sólo la puede realizar el coordinador. "});
    QCOMPARE(i.e.grabadora.Mensajes().first().icono, Icono::Ninguno);
    QVERIFY(!abierta(w));
    QVERIFY(hojas);
    QCOMPARE(foto(i.e.carpeta.Ruta()), antes);
    QCOMPARE(valor("SELECT count(*) FROM ANICHO"), filas);
}

void tst_importacion::todos_data() {
    QTest::addColumn<bool>("conArchivos");
    QTest::addColumn<QString>("fallido");  // archivo que falla, detrás de los dos buenos; "" ninguno
    QTest::addColumn<QStringList>("dicho");  // lo que dice el cuadro del fallo
    QTest::newRow("carpeta vacía") << false << QString() << QStringList();
    QTest::newRow("por nombre, sin los vacíos") << true << QString() << QStringList();
    const QString importados = QStringLiteral("Ya se habían importado enteros los archivos: A-PRIMERO.ZIP, b-segundo.zip.");
    QTest::newRow("tras ellos, uno que no es un archivo")
        << true << "c-roto.zip" << QStringList{"No se ha importado el archivo c-roto.", importados};
    QTest::newRow("tras ellos, una línea que falla")
        << true << "c-malo.zip"
        << QStringList{"Problemas con el archivo ANICHO\rLínea 2", "El fallo está en el archivo c-malo;", importados};
    QTest::newRow("el primero falla") << true << "0-roto.zip"
                                      << QStringList{"No se ha importado el archivo 0-roto.",
                                                     "Ningún archivo anterior se había importado."};
}

// "Todos" lee la lista al pulsar, en orden de nombre sin distinguir mayúsculas: el segundo
// archivo sustituye la hoja del primero; un archivo vacío no cuenta. Si uno falla, el cuadro
// dice cuál y qué archivos quedaron importados antes (una importación no se deshace).
void tst_importacion::todos() {
    QFETCH(bool, conArchivos);
    QFETCH(QString, fallido);
    QFETCH(QStringList, dicho);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    const QByteArray cabecera = "IdCabecera;NumHoja;CodAnillador;FechaCaptura;Observaciones\r\n";
    const QByteArray linea = QByteArray::number(kRecibida1) + ";1;234567;02/03/2024;";
    if (conArchivos) {
        i.Recibido("b-segundo.zip", {{"ANICHO.TXT", cabecera + linea + "del segundo\r\n"}});
        i.Recibido("A-PRIMERO.ZIP", {{"ANICHO.TXT", cabecera + linea + "del primero\r\n"}});
        escribir(i.Datos("C-VACIO.ZIP"), QByteArray());
    }
    if (fallido.contains(u"roto")) escribir(i.Datos(fallido), "PK esto no es un archivo");
    else if (!fallido.isEmpty()) i.Recibido(fallido, {{"ANICHO.TXT", cabecera + "x;1;234567;02/03/2024;\r\n"}});
    const QPointer<frm09_ImportarDatos> w = i.Importar("optTodos");
    if (!fallido.isEmpty()) {
        QCOMPARE(i.e.grabadora.Mensajes().size(), 1);
        const QString texto = i.e.grabadora.Textos().first();
        for (const QString& d : dicho) QVERIFY2(texto.contains(d), qPrintable(texto));
        QVERIFY(abierta(w));
        return;
    }
    QCOMPARE(i.e.grabadora.Textos(), QStringList{kCorrecto});
    QVERIFY(!abierta(w));
    QCOMPARE(texto(QStringLiteral("SELECT ifnull(Observaciones, '') || ' ' || NumHoja FROM ANICHO WHERE "
                                  "IdCabecera = %1")
                       .arg(kRecibida1)),
             conArchivos ? QStringLiteral("del segundo 234567000002") : QStringLiteral("?"));
    QCOMPARE(NombreFichero, conArchivos ? QStringLiteral("b-segundo") : QString());
}

void tst_importacion::capturasDeCuarentaCampos_data() {
    QTest::addColumn<int>("idEspecie");
    QTest::addColumn<QString>("mensaje");  // vacío: se importa
    QTest::newRow("especie conocida") << 481 << QString();
    QTest::newRow("especie que falta") << 99999 << "Problemas con el archivo ANIAHO\rLínea 2: especie desconocida: 99999.";
}

// Un fichero de capturas de 40 campos viene de una base sin CodigoEspecie: se toma de ANIBRD por
// el IdEspecie, el duodécimo campo.
void tst_importacion::capturasDeCuarentaCampos() {
    QFETCH(int, idEspecie);
    QFETCH(QString, mensaje);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    QStringList columnas;
    QSqlQuery q(Conexion());
    QVERIFY(q.exec("SELECT name FROM pragma_table_info('ANIAHO') WHERE name <> 'CodigoEspecie' ORDER BY cid"));
    while (q.next()) columnas << q.value(0).toString();
    QCOMPARE(columnas.size(), 40);
    QCOMPARE(columnas.at(11), QStringLiteral("IdEspecie"));
    QStringList campos(40);
    campos[0] = QString::number(EscenaPrueba::kHoja2);
    campos[1] = "7";
    campos[2] = "A";
    campos[11] = QString::number(idEspecie);
    campos[14] = "1";
    const QByteArray aniaho = (columnas.join(';') + "\r\n" + campos.join(';') + "\r\n").toLatin1();
    i.Recibido("CUARENTA.ZIP", {{"ANIAHO.TXT", aniaho}});
    i.Importar("optSeleccion", "CUARENTA");

    QCOMPARE(i.e.grabadora.Textos(), QStringList{mensaje.isEmpty() ? kCorrecto : mensaje});
    QCOMPARE(texto(QStringLiteral("SELECT CodigoEspecie || ' ' || CodigoSexo FROM ANIAHO WHERE IdCabecera = %1 AND "
                                  "NumRegistro = 7")
                       .arg(EscenaPrueba::kHoja2)),
             mensaje.isEmpty() ? QStringLiteral("14640 M") : QStringLiteral("?"));
}

void tst_importacion::rechazosDeLaSeleccion_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("sigueAbierta");
    QTest::newRow("sin nombre") << "" << "Debe de introducir el nombre de un fichero obligatoriamente." << true;
    QTest::newRow("no existe") << "OTRO" << "El archivo no existe. Compruebe que está en el directorio Datos." << false;
    QTest::newRow("vacío es como si faltara") << "VACIO"
                                               << "El archivo no existe. Compruebe que está en el directorio Datos."
                                               << false;
}

// Sin nombre se vuelve a elegir con "&Importar" disponible; sin archivo la ventana se cierra.
void tst_importacion::rechazosDeLaSeleccion() {
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    QFETCH(bool, sigueAbierta);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    escribir(i.Datos("VACIO.ZIP"), QByteArray());
    const QPointer<frm09_ImportarDatos> w = i.Importar("optSeleccion", nombre);
    QCOMPARE(i.e.grabadora.Textos(), QStringList{mensaje});
    QCOMPARE(abierta(w), sigueAbierta);
    if (sigueAbierta) {
        QVERIFY(w->findChild<QPushButton*>("cmdImportar")->isEnabled());
        QVERIFY(w->findChild<QWidget*>("frmFichero")->isVisible());
        QVERIFY(!w->findChild<QWidget*>("frmBarra")->isVisible());
    }
}

namespace {

// Filas de hojas y capturas tal como se guardan (sin los contadores ni el número de hoja, que
// pone cada base), una por línea.
QStringList volcado() {
    QStringList r;
    QSqlQuery q(Conexion());
    const QString hojas = QStringLiteral(
        "SELECT 'H', IdCabecera, CodAnillador, CodLocalidad, FechaCaptura, HoraDesde, HoraHasta, NumRedes, "
        "LongitudRed, Campanna, Observaciones, Anillador, Grupo FROM ANICHO");
    const QString capturas = QStringLiteral(
        "SELECT 'C', IdCabecera, NumRegistro, TipoRegistro, Anilla, IdEspecie, CodigoEspecie, CodigoEdad, CodigoSexo, "
        "typeof(Ala), Ala, typeof(Peso), Peso, Tarso, HoraCaptura, Observaciones FROM ANIAHO");
    for (const QString& sql : {hojas, capturas}) {
        if (!q.exec(sql)) return {q.lastError().text()};
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                campos << (q.value(i).isNull() ? QStringLiteral("<nulo>") : q.value(i).toString());
            r << campos.join(QLatin1Char('|'));
        }
    }
    r.sort();
    return r;
}

// Una instalación de un anillador: base recién actualizada con su contador propio, dos hojas
// hechas como las hace la ventana (clave -1 y luego el contador) y sus capturas; exporta 2024 con
// la ventana y devuelve el archivo (nombre y bytes) y lo que tenía.
struct Envio {
    QString nombre;
    QByteArray bytes;
    QStringList filas;
};

Envio instalacionDeAnillador(qint64 codigo, const QString& observaciones) {
    Envio envio;
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    plataforma::GrabadoraMensajes grabadora;
    if (!carpeta.Actualizar() || !SembrarContadorHojas(Conexion())) return envio;
    const QString c = QString::number(codigo);
    bool ok = EjecutarScript(
        QStringLiteral("INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, "
                       "CodigoGrupo, NombreGrupo, CodigoEntidad, NombreEntidad) VALUES (1, %1, 'ANILLADOR %1', 0, "
                       "900100, 'GRUPO', '012345', 'ENTIDAD')")
            .arg(c));
    for (const QString& fecha : {QStringLiteral("2024-04-02"), QStringLiteral("2024-03-01")}) {
        ok = ok && EjecutarScript(QStringLiteral(
                       "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, HoraDesde, "
                       "HoraHasta, NumRedes, LongitudRed, Observaciones, Anillador, Grupo) VALUES (-1, %1, %2, "
                       "'EJ001', '%3', '07:05', '12:30', 3, 36, '%4', %2, 900100); "
                       "UPDATE ANICHO SET IdCabecera = IdCab WHERE IdCabecera = -1")
                                      .arg(fecha == QLatin1String("2024-03-01") ? c + "000002" : c + "000001", c,
                                           fecha, observaciones));
    }
    ok = ok && EjecutarScript(QStringLiteral(
                   "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
                   "IdEspecie, CodigoEspecie, CodigoEdad, CodigoSexo, Ala, Peso, Tarso, HoraCaptura, CodigoEstatus, "
                   "Revisado) SELECT IdCabecera, 1, 'A', 'ESI', 'D' || (%1 + IdCab % 100), 'D.0' || (%1 + IdCab % 100), "
                   "372, '10990', '3', 'M', 71.5, 16.25, 20.0, '08:05', 'U', 0 FROM ANICHO; "
                   "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
                   "IdEspecie, CodigoEspecie, CodigoEdad, CodigoSexo, Ala, Peso, HoraCaptura, CodigoEstatus, "
                   "Revisado, Observaciones) SELECT IdCabecera, 2, 'R', 'ESI', 'L' || (%1 + IdCab % 100), "
                   "'L.' || (%1 + IdCab % 100), 481, '14640', '4', 'F', 74, 17.85, '09:10', 'U', 0, 'Ñandú, ¿visto?' "
                   "FROM ANICHO WHERE FechaCaptura = '2024-03-01'")
                                  .arg(codigo % 1000 * 100));
    if (!ok) return envio;
    envio.filas = volcado();
    ReiniciarEstado();
    CodigoAnilladorActual = codigo;
    DatosAnillador = {c, QString()};
    DatosGrupo = {QStringLiteral("900100"), QStringLiteral("GRUPO")};
    auto* w = new frm10_ExportarDatos();
    w->findChild<QRadioButton*>("optAño")->click();
    auto* annos = w->findChild<QComboBox*>("cboAño");
    annos->setCurrentIndex(annos->findText("2024"));
    w->findChild<QPushButton*>("cmdExportar")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList archivos = QDir(carpeta.Fichero("Datos")).entryList({"*.ZIP"}, QDir::Files);
    if (archivos.size() != 1) return envio;
    envio.nombre = archivos.first();
    envio.bytes = LeerBytes(carpeta.Fichero("Datos/" + envio.nombre));
    return envio;
}

}  // namespace

// Dos anilladores exportan cada uno en su instalación; la coordinadora importa los dos archivos
// en una tercera: todo llega intacto y ninguna hoja de uno sustituye a una del otro.
void tst_importacion::idaYVueltaEntreInstalaciones() {
    const Envio uno = instalacionDeAnillador(111111, QStringLiteral("Día de niebla"));
    const Envio dos = instalacionDeAnillador(222222, QStringLiteral("Sin viento"));
    QVERIFY(!uno.bytes.isEmpty());
    QVERIFY(!dos.bytes.isEmpty());
    QCOMPARE(uno.filas.size(), 5);
    QCOMPARE(dos.filas.size(), 5);

    FinProgramaGrabado fin;
    CarpetaPrueba coordinadora;
    plataforma::GrabadoraMensajes grabadora;
    QVERIFY(coordinadora.Actualizar());
    QVERIFY(SembrarContadorHojas(Conexion()));
    QVERIFY(EjecutarScript("INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, "
                           "CodigoGrupo) VALUES (3, 345678, 'COORDINADORA', 1, 900100)"));
    escribir(coordinadora.Fichero("Datos/" + uno.nombre), uno.bytes);
    escribir(coordinadora.Fichero("Datos/" + dos.nombre), dos.bytes);
    ReiniciarEstado();
    CodigoAnilladorActual = 345678;
    EsCoordinador = true;
    QPointer<frm09_ImportarDatos> w = RegistroVentanas::Obtener<frm09_ImportarDatos>();
    w->show();
    w->findChild<QRadioButton*>("optTodos")->click();
    w->findChild<QPushButton*>("cmdImportar")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(grabadora.Textos(), QStringList{kCorrecto});
    QStringList esperadas = uno.filas + dos.filas;
    esperadas.sort();
    QCOMPARE(volcado(), esperadas);
    // Cada anillador con sus dos números, la hoja más antigua primero.
    QSqlQuery q(Conexion());
    QVERIFY(q.exec("SELECT group_concat(NumHoja, ' ') FROM (SELECT NumHoja FROM ANICHO ORDER BY FechaCaptura, NumHoja)"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(),
             QStringLiteral("111111000001 222222000001 111111000002 222222000002"));
    QCOMPARE(valor("SELECT count(DISTINCT IdCabecera) FROM ANICHO"), 4);
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE IdCabecera < 4294967296"), 0);
}

namespace {

// Campos de las filas de la tabla, por su clave, sin las columnas que pone cada base; cada valor
// con su fila, su clase y todas sus cifras. Un texto vacío y un nulo son el mismo campo vacío del
// fichero.
QStringList filasExactas(const QString& tabla, const QString& donde, const QStringList& sin) {
    QStringList columnas;
    QSqlQuery c(Conexion());
    if (!c.exec("SELECT name FROM pragma_table_info('" + tabla + "') ORDER BY cid")) return {c.lastError().text()};
    while (c.next())
        if (!sin.contains(c.value(0).toString())) columnas << c.value(0).toString();
    QSqlQuery q(Conexion());
    if (!q.exec("SELECT " + columnas.join(", ") + " FROM " + tabla + " WHERE " + donde + " ORDER BY 1, 2"))
        return {q.lastError().text()};
    QStringList r;
    while (q.next()) {
        const QString fila = q.value(0).toString() + "/" + q.value(1).toString() + " ";
        for (int i = 0; i < columnas.size(); ++i) {
            const QVariant v = q.value(i);
            const QString t = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? "<vacío>"
                              : v.typeId() == QMetaType::Double ? "real " + QString::number(v.toDouble(), 'g', 17)
                                                                : QString(v.typeName()) + " " + v.toString();
            r << fila + columnas[i] + "=" + t;
        }
    }
    return r;
}

}  // namespace

// Una coordinadora exporta hojas de su grupo con valores de todas las formas (acentos, €, reales
// con todas sus cifras, nulos y vacíos, números de doce cifras, fechas de fin de año) y las vuelve
// a importar: las filas son las mismas, salvo el número de hoja, que se vuelve a dar, y el
// anillador y el grupo vacíos, que llegan como 0.
void tst_importacion::idaYVueltaDeValoresVariados() {
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    const qint64 base = EscenaPrueba::kBaseIdCabecera + 20;
    QSqlQuery q(Conexion());
    const QString hoja = QStringLiteral(
        "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, NumRedes, LongitudRed, "
        "HoraDesde, HoraHasta, Campanna, CodigoEstacion, Observaciones, Dato1, Dato2, Anillador, Grupo) "
        "VALUES (?, ?, 900100, 'EJ001', ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)");
    const QVariant nulo;
    QVERIFY(EjecutarSentencia(q, hoja, {base + 1, 900100000002LL, "2022-12-31", 12, 999999999999LL, "00:00", "23:59",
                                        QStringLiteral("Campaña € 2022"), "ESI",
                                        QStringLiteral("Cigüeñas “en” la torre – œ… ÀÉÍÓÚ ñ ¿sí?"), "", 345678,
                                        900100}));
    QVERIFY(EjecutarSentencia(q, hoja, {base + 2, 900100000003LL, "2023-01-01", 0, nulo, "07:05", nulo, nulo, nulo,
                                        nulo, nulo, nulo, nulo}));
    QVERIFY(EjecutarSentencia(q, hoja, {base + 3, 900100000004LL, "2023-12-31", 1, 1, "12:00", "12:01", "2023", "",
                                        QStringLiteral("Ñandú, no"), nulo, 123456, 900100}));
    const QString captura = QStringLiteral(
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, IdEspecie, "
        "CodigoEspecie, CodigoEdad, CodigoSexo, Ala, F8, Peso, Tarso, HoraCaptura, Observaciones, Revisado) "
        "VALUES (?, ?, 'A', 'ESI', ?, ?, 372, '10990', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QVERIFY(EjecutarSentencia(q, captura, {base + 1, 1, "123456789012", "D.012990", "3", "F", 22.333333333333332,
                                           0.1 + 0.2, 123456789012.25, 1e-7, "23:59", QStringLiteral("€ 5,5 €"), 1}));
    QVERIFY(EjecutarSentencia(q, captura, {base + 1, 2, "", "D.012991", nulo, "U", 71.5, nulo, -0.5, 20.0, nulo, "",
                                           0}));
    QVERIFY(EjecutarSentencia(q, captura, {base + 2, 1, nulo, "D.012992", "1", "M", 65.0, 999999999999.0, nulo, nulo,
                                           "00:00", QStringLiteral("Año nuevo"), nulo}));
    QVERIFY(EjecutarSentencia(q, captura, {base + 3, 7, "9", "D.012993", "4", "F", 1.0 / 3, 2.0 / 3, 16.2, 19.9,
                                           "12:00", nulo, 0}));
    const QString donde = QStringLiteral("IdCabecera BETWEEN %1 AND %2").arg(base + 1).arg(base + 3);
    const QStringList sinNumeros{"NumHoja", "IdCab"};
    QStringList hojas = filasExactas("ANICHO", donde, sinNumeros);
    // Lo que cambia a propósito: el anillador y el grupo vacíos llegan como 0.
    hojas.replaceInStrings(" Anillador=<vacío>", " Anillador=qlonglong 0")
        .replaceInStrings(" Grupo=<vacío>", " Grupo=qlonglong 0");
    const QStringList capturas = filasExactas("ANIAHO", donde, {});
    const QStringList anilladores = filasExactas("ANIMAT", "1 = 1", {"IdAni"});
    QCOMPARE(hojas.filter(" IdCabecera=").size(), 3);
    QCOMPARE(capturas.filter(" IdCabecera=").size(), 4);

    SeleccionExportacion seleccion;
    seleccion.tipo = "RangoFechas";
    seleccion.fechaInicial = "31/12/2022";
    seleccion.fechaFinal = "31/12/2023";
    const ResultadoExportacion exportado = ExportarTablas(seleccion, kTablasIntercambio);
    QVERIFY2(exportado.ok, qPrintable(exportado.mensaje));
    const QString nombre = ObtenerNombreFicheroEnvio();
    QVERIFY(ComprimirFicheros(nombre, exportado.ficheros));
    BorrarFicheros(i.Datos(), "ANI*.txt");
    QVERIFY(EjecutarSentencia(q, "DELETE FROM ANIAHO WHERE " + donde));
    QVERIFY(EjecutarSentencia(q, "DELETE FROM ANICHO WHERE " + donde));
    QVERIFY(EjecutarSentencia(q, "UPDATE ANIMAT SET NombreAnillador = 'OTRO', CodigoEntidad = NULL"));

    i.Importar("optSeleccion", "900100-" + nombre);
    QCOMPARE(i.e.grabadora.Textos(), QStringList{kCorrecto});
    QCOMPARE(filasExactas("ANICHO", donde, sinNumeros), hojas);
    QCOMPARE(filasExactas("ANIAHO", donde, {}), capturas);
    QCOMPARE(filasExactas("ANIMAT", "1 = 1", {"IdAni"}), anilladores);
    // Los números siguen al más alto del grupo, por fecha.
    QCOMPARE(texto("SELECT group_concat(NumHoja, ' ') FROM (SELECT NumHoja FROM ANICHO WHERE " + donde +
                   " ORDER BY FechaCaptura)"),
             QStringLiteral("900100000002 900100000003 900100000004"));
}

namespace {

// Exporta con la ventana: el año, o las fechas desde-hasta (dd/MM/yyyy) si se dan. Devuelve el
// archivo nuevo de la carpeta de datos.
Envio exportarConLaVentana(const QString& datos, const QString& desde = QString(), const QString& hasta = QString()) {
    const QStringList antes = QDir(datos).entryList({"*.ZIP"}, QDir::Files);
    QPointer<frm10_ExportarDatos> w = new frm10_ExportarDatos();
    if (desde.isEmpty()) {
        w->findChild<QRadioButton*>("optAño")->click();
        auto* annos = w->findChild<QComboBox*>("cboAño");
        annos->setCurrentIndex(annos->findText("2024"));
    } else {
        w->findChild<QRadioButton*>("optFechas")->click();
        auto* uno = w->findChild<QComboBox*>("cboFecha1");
        auto* dos = w->findChild<QComboBox*>("cboFecha2");
        uno->setCurrentIndex(uno->findText(desde));
        dos->setCurrentIndex(dos->findText(hasta));
    }
    w->findChild<QPushButton*>("cmdExportar")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w.data();
    Envio envio;
    for (const QString& f : QDir(datos).entryList({"*.ZIP"}, QDir::Files))
        if (!antes.contains(f)) envio = {f, LeerBytes(QDir(datos).filePath(f)), {}};
    return envio;
}

// Borra la captura desde la ventana de capturas de la hoja, como el anillador: las siguientes se
// renumeran.
bool borrarCapturaConLaVentana(qint64 hoja, const QString& numHoja, qint64 registro,
                               plataforma::GrabadoraMensajes& grabadora) {
    auto* v = RegistroVentanas::Obtener<frm07_DetallesHojasCampo>();
    v->RecibirHoja(hoja, numHoja);
    v->show();
    v->Form_Activate();
    QApplication::setActiveWindow(v);
    v->cmdVerListaCapturas_Click();
    auto* lista = v->findChild<ListaDetalle*>("lstDetallesCabecerasHoja");
    const int fila = lista->BuscarClave(registro);
    if (fila < 0) return false;
    lista->SeleccionarFila(fila);
    v->lstDetallesCabecerasHoja_Click();
    grabadora.Responder({plataforma::Si});
    v->cmdEliminar_Click();
    RegistroVentanas::Cerrar<frm07_DetallesHojasCampo>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

constexpr qint64 kReenvia = 111111;

// El anillador kReenvia en su instalación: hojas A (10/02/2024, una captura), B (01/03/2024,
// anillas D.012901 a D.012903) y C (02/04/2024, una captura); la letra va en Observaciones.
// Envía el año, borra con la ventana la captura `borrar` de B (0: ninguna), cambia su base con
// `cambio` y envía las fechas desde-hasta. Devuelve los dos envíos; en `filas` del segundo, lo que
// tenía al final.
QList<Envio> reenvioDeAnillador(int borrar, const QString& cambio, const QString& desde, const QString& hasta) {
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    plataforma::GrabadoraMensajes grabadora;
    FechaExportacionFijada hoy(QDate(2024, 6, 1));
    if (!carpeta.Actualizar() || !SembrarContadorHojas(Conexion())) return {};
    bool ok = EjecutarScript(QStringLiteral(
        "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, "
        "NombreGrupo, CodigoEntidad, NombreEntidad) VALUES (1, 111111, 'ANILLADOR', 0, 900100, 'GRUPO', '012345', "
        "'ENTIDAD')"));
    const QList<QStringList> hojas = {{"A", "2024-02-10", "1"}, {"B", "2024-03-01", "2"}, {"C", "2024-04-02", "3"}};
    for (const QStringList& h : hojas)
        ok = ok && EjecutarScript(QStringLiteral(
                       "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, HoraDesde, "
                       "Observaciones, Anillador, Grupo) VALUES (-1, 11111100000%3, 111111, 'EJ001', '%2', '07:00', "
                       "'%1', 111111, 900100); UPDATE ANICHO SET IdCabecera = IdCab WHERE IdCabecera = -1")
                                      .arg(h[0], h[1], h[2]));
    const QString captura = QStringLiteral(
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, IdEspecie, "
        "CodigoEspecie, CodigoEdad, CodigoSexo, Ala, HoraCaptura) SELECT IdCabecera, %1, 'A', 'ESI', 'D%2', "
        "'D.0%2', 372, '10990', '3', 'M', 70, '08:0%1' FROM ANICHO WHERE Observaciones = '%3'; ");
    ok = ok && EjecutarScript(captura.arg(1).arg(12800).arg("A") + captura.arg(1).arg(12901).arg("B") +
                              captura.arg(2).arg(12902).arg("B") + captura.arg(3).arg(12903).arg("B") +
                              captura.arg(1).arg(13000).arg("C"));
    if (!ok) return {};
    ReiniciarEstado();
    CodigoAnilladorActual = kReenvia;
    DatosAnillador = {QString::number(kReenvia), QStringLiteral("ANILLADOR")};
    DatosGrupo = {QStringLiteral("900100"), QStringLiteral("GRUPO")};
    const Envio primero = exportarConLaVentana(carpeta.Fichero("Datos"));
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, "SELECT IdCabecera FROM ANICHO WHERE Observaciones = 'B'") || !q.next()) return {};
    const qint64 b = q.value(0).toLongLong();
    q.finish();
    if (borrar > 0 && !borrarCapturaConLaVentana(b, QString::number(111111000002), borrar, grabadora)) return {};
    if (!cambio.isEmpty() && !EjecutarScript(QString(cambio).replace("%B", QString::number(b)))) return {};
    Envio segundo = exportarConLaVentana(carpeta.Fichero("Datos"), desde, hasta);
    segundo.filas = volcado();
    const QStringList esperados{"Los datos han sido preparados correctamente.",
                                "Los datos han sido preparados correctamente."};
    if (grabadora.Textos().filter("preparados") != esperados || primero.bytes.isEmpty() || segundo.bytes.isEmpty())
        qWarning("envíos: %s", qPrintable(grabadora.Textos().join(" / ")));
    return {primero, segundo};
}

// Una instalación de coordinadora que importa los envíos con la ventana: con "Todos" o uno a uno
// por su nombre, en el orden en que se enviaron.
struct Coordinadora {
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    plataforma::GrabadoraMensajes grabadora;
    bool lista = false;

    Coordinadora() {
        lista = carpeta.Actualizar() && SembrarContadorHojas(Conexion()) &&
                EjecutarScript("INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, "
                               "CodigoGrupo) VALUES (3, 345678, 'COORDINADORA', 1, 900100)");
        ReiniciarEstado();
        CodigoAnilladorActual = 345678;
        EsCoordinador = true;
        CoordinadorGrupoActual = 1;
        DatosAnillador = {QStringLiteral("345678"), QStringLiteral("COORDINADORA")};
        DatosGrupo = {QStringLiteral("900100"), QStringLiteral("GRUPO")};
    }
    void Recibir(const Envio& e) { escribir(carpeta.Fichero("Datos/" + e.nombre), e.bytes); }
    void Importar(const QString& nombre = QString()) {
        QPointer<frm09_ImportarDatos> w = RegistroVentanas::Obtener<frm09_ImportarDatos>();
        w->show();
        w->findChild<QRadioButton*>(nombre.isEmpty() ? "optTodos" : "optSeleccion")->click();
        if (!nombre.isEmpty()) w->findChild<QLineEdit*>("txtFichero")->setText(nombre);
        w->findChild<QPushButton*>("cmdImportar")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Los dos envíos, el segundo después del primero.
    void ImportarAmbos(const QList<Envio>& envios, bool todos) {
        for (const Envio& e : envios) {
            Recibir(e);
            if (!todos) Importar(e.nombre.chopped(4));
        }
        if (todos) Importar();
    }
};

// Cada hoja por su letra con su número de hoja.
QString numerosPorLetra() {
    return texto("SELECT group_concat(Observaciones || ':' || NumHoja, ' ') FROM (SELECT Observaciones, NumHoja "
                 "FROM ANICHO ORDER BY Observaciones)");
}

}  // namespace

void tst_importacion::reenvioDeUnaHoja_data() {
    QTest::addColumn<int>("borrar");
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QString>("anillasDeB");
    QTest::newRow("borra la captura 2, con Todos") << 2 << QString() << true << "D.012901 D.012903";
    QTest::newRow("borra la captura 2, uno a uno") << 2 << QString() << false << "D.012901 D.012903";
    QTest::newRow("borra la última") << 3 << QString() << true << "D.012901 D.012902";
    // Lo que ya funcionaba: una captura añadida o cambiada llega.
    QTest::newRow("borra la 1 y añade otra")
        << 1
        << "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, Anilla, IdEspecie, CodigoEspecie, "
           "CodigoEdad, CodigoSexo) VALUES (%B, 3, 'A', 'ESI', 'D.012904', 372, '10990', '3', 'F')"
        << false << "D.012902 D.012903 D.012904";
    QTest::newRow("añade una")
        << 0
        << "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, Anilla, IdEspecie, CodigoEspecie, "
           "CodigoEdad, CodigoSexo) VALUES (%B, 4, 'A', 'ESI', 'D.012904', 372, '10990', '3', 'F')"
        << true << "D.012901 D.012902 D.012903 D.012904";
    QTest::newRow("cambia una") << 0 << "UPDATE ANIAHO SET Ala = 72.5, Anilla = 'D.012909' WHERE NumRegistro = 2"
                                << false << "D.012901 D.012909 D.012903";
}

// Un anillador envía el año, cambia las capturas de la hoja B y la vuelve a enviar; la
// coordinadora importa los dos envíos: tiene las capturas que él tiene, ni una más, y cada anilla
// una sola vez.
void tst_importacion::reenvioDeUnaHoja() {
    QFETCH(int, borrar);
    QFETCH(QString, cambio);
    QFETCH(bool, todos);
    QFETCH(QString, anillasDeB);
    const QList<Envio> envios = reenvioDeAnillador(borrar, cambio, "01/03/2024", "01/03/2024");
    QCOMPARE(envios.size(), 2);
    QVERIFY(!envios[1].bytes.isEmpty());

    Coordinadora c;
    QVERIFY(c.lista);
    c.ImportarAmbos(envios, todos);
    QCOMPARE(c.grabadora.Textos(), todos ? QStringList{kCorrecto} : (QStringList{kCorrecto, kCorrecto}));
    QCOMPARE(volcado(), envios[1].filas);
    QCOMPARE(texto("SELECT group_concat(Anilla, ' ') FROM (SELECT Anilla FROM ANIAHO INNER JOIN ANICHO ON "
                   "ANICHO.IdCabecera = ANIAHO.IdCabecera WHERE ANICHO.Observaciones = 'B' ORDER BY NumRegistro)"),
             anillasDeB);
    QCOMPARE(valor("SELECT count(*) FROM (SELECT Anilla FROM ANIAHO GROUP BY Anilla HAVING count(*) > 1)"), 0);
}

void tst_importacion::numeroDeLasHojasReenviadas_data() {
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("hasta");  // el segundo envío va del 01/03/2024 a esta fecha
    QTest::addColumn<QString>("numeros");
    const QString nueva = QStringLiteral(
        "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, HoraDesde, Observaciones, "
        "Anillador, Grupo) VALUES (-1, 111111000004, 111111, 'EJ001', '2024-03-%1', '07:00', 'D', 111111, 900100); "
        "UPDATE ANICHO SET IdCabecera = IdCab WHERE IdCabecera = -1; "
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, Anilla, IdEspecie, CodigoEspecie, "
        "CodigoEdad, CodigoSexo) SELECT IdCabecera, 1, 'A', 'ESI', 'D.013100', 372, '10990', '3', 'F' FROM ANICHO "
        "WHERE Observaciones = 'D'");
    QTest::newRow("B otra vez") << QString() << "01/03/2024" << "A:111111000001 B:111111000002 C:111111000003";
    QTest::newRow("B cambiada") << "UPDATE ANICHO SET HoraDesde = '06:00' WHERE Observaciones = 'B'" << "01/03/2024"
                                << "A:111111000001 B:111111000002 C:111111000003";
    QTest::newRow("B y una nueva del mismo día")
        << nueva.arg("01") << "01/03/2024" << "A:111111000001 B:111111000002 C:111111000003 D:111111000004";
    // Lo que ya funcionaba: una hoja nueva sigue a la última de su código.
    QTest::newRow("solo una nueva") << nueva.arg("02") << "02/03/2024"
                                    << "A:111111000001 B:111111000002 C:111111000003 D:111111000004";
}

// La hoja que llega otra vez conserva el número que le dio la primera importación (las hojas
// impresas siguen valiendo); una hoja nueva sigue a la última de su código.
void tst_importacion::numeroDeLasHojasReenviadas() {
    QFETCH(QString, cambio);
    QFETCH(QString, hasta);
    QFETCH(QString, numeros);
    const QString desde = hasta == "02/03/2024" ? hasta : QStringLiteral("01/03/2024");
    const QList<Envio> envios = reenvioDeAnillador(0, cambio, desde, hasta);
    QCOMPARE(envios.size(), 2);
    QVERIFY(!envios[1].bytes.isEmpty());

    Coordinadora c;
    QVERIFY(c.lista);
    c.Recibir(envios[0]);
    c.Importar(envios[0].nombre.chopped(4));
    QCOMPARE(numerosPorLetra(), QStringLiteral("A:111111000001 B:111111000002 C:111111000003"));
    c.Recibir(envios[1]);
    c.Importar(envios[1].nombre.chopped(4));
    QCOMPARE(c.grabadora.Textos(), (QStringList{kCorrecto, kCorrecto}));
    QCOMPARE(numerosPorLetra(), numeros);
    QCOMPARE(volcado(), envios[1].filas);
}

void tst_importacion::hojaRecibidaSinCapturas_data() {
    QTest::addColumn<Entradas>("entradas");
    QTest::addColumn<QString>("mensaje");   // "" si entra
    QTest::addColumn<QString>("capturas");  // de kHoja1 y de kHoja2 tras importar
    const QByteArray hojas = "IdCabecera;NumHoja;CodAnillador;CodLocalidad;FechaCaptura\r\n" +
                             QByteArray::number(EscenaPrueba::kHoja1) + ";1;123456;EJ001;01/03/2024\r\n" +
                             QByteArray::number(EscenaPrueba::kHoja2) + ";2;123456;EJ002;15/03/2024\r\n";
    const QByteArray cabecera = "IdCabecera;NumRegistro;TipoRegistro;Anilla;CodigoEspecie\r\n";
    const QByteArray deLaHoja2 = QByteArray::number(EscenaPrueba::kHoja2) + ";1;A;D.012347;15910\r\n" +
                                 QByteArray::number(EscenaPrueba::kHoja2) + ";2;A;D.012348;15910\r\n";
    QTest::newRow("sin fichero de capturas") << Entradas{{"ANICHO.TXT", hojas}} << QString() << "0 0";
    QTest::newRow("fichero de capturas sin las de una hoja")
        << Entradas{{"ANICHO.TXT", hojas}, {"ANIAHO.TXT", cabecera + deLaHoja2}} << QString() << "0 2";
    // Lo que ya funcionaba: capturas de una hoja que no viene se suman por su clave; un fichero de
    // capturas que falla no dice qué capturas tienen las hojas que no llegó a leer.
    QTest::newRow("capturas sin su hoja") << Entradas{{"ANIAHO.TXT", cabecera + deLaHoja2}} << QString() << "3 2";
    QTest::newRow("fichero de capturas que falla")
        << Entradas{{"ANICHO.TXT", hojas},
                    {"ANIAHO.TXT", cabecera + QByteArray::number(EscenaPrueba::kHoja2) + ";x;A;D.012347;15910\r\n"}}
        << "Problemas con el archivo ANIAHO\rLínea 2: NumRegistro no es número entero: x." << "3 1";
}

// Un envío lleva todas las capturas de cada hoja que lleva: las guardadas de una hoja recibida
// que el archivo no trae ya no están en su origen y se borran.
void tst_importacion::hojaRecibidaSinCapturas() {
    QFETCH(Entradas, entradas);
    QFETCH(QString, mensaje);
    QFETCH(QString, capturas);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    i.Recibido("RECIBIDO.ZIP", entradas);
    i.Importar("optSeleccion", "RECIBIDO");
    QCOMPARE(i.e.grabadora.Textos(), QStringList{mensaje.isEmpty() ? kCorrecto : mensaje});
    QCOMPARE(QStringLiteral("%1 %2")
                 .arg(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = %1").arg(EscenaPrueba::kHoja1)))
                 .arg(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = %1").arg(EscenaPrueba::kHoja2))),
             capturas);
}

void tst_importacion::todosSaltaLosEnviosPropios_data() {
    QTest::addColumn<QString>("elegido");        // "" para "Todos"
    QTest::addColumn<QStringList>("copias");     // otros nombres del envío propio
    QTest::addColumn<bool>("deOtroGrupo");       // también hay un envío del grupo 900200
    QTest::addColumn<QString>("aviso");          // lo que el cuadro final añade
    QTest::newRow("el envío del año") << QString() << QStringList() << false
                                      << "No se han importado los archivos enviados desde esta base: 900100-24060101.ZIP.";
    QTest::newRow("otro de otro día, en minúsculas")
        << QString() << QStringList{"900100-23120502.zip"} << false
        << "No se han importado los archivos enviados desde esta base: 900100-23120502.zip, 900100-24060101.ZIP.";
    QTest::newRow("con uno de otro grupo")
        << QString() << QStringList() << true
        << "No se han importado los archivos enviados desde esta base: 900100-24060101.ZIP.";
    // Lo que ya funcionaba: un archivo elegido por su nombre se importa, sea de quien sea.
    QTest::newRow("elegido por su nombre") << "900100-24060101" << QStringList() << false << QString();
}

// La coordinadora exporta el año con la ventana y luego importa con "Todos": su propio envío no
// cambia nada (cada hoja con su dueño, su número y sus capturas) y el cuadro final lo nombra; los
// demás archivos entran.
void tst_importacion::todosSaltaLosEnviosPropios() {
    QFETCH(QString, elegido);
    QFETCH(QStringList, copias);
    QFETCH(bool, deOtroGrupo);
    QFETCH(QString, aviso);
    Importacion i;
    QVERIFY(i.e.Lista());
    i.e.ComoCoordinador();
    FechaExportacionFijada hoy(QDate(2024, 6, 1));
    const Envio propio = exportarConLaVentana(i.Datos());
    QCOMPARE(propio.nombre, QStringLiteral("900100-24060101.ZIP"));
    for (const QString& copia : copias) escribir(i.Datos(copia), propio.bytes);
    if (deOtroGrupo)
        i.Recibido("900200-24053001.ZIP",
                   {{"ANICHO.TXT", "IdCabecera;NumHoja;CodAnillador;CodLocalidad;FechaCaptura\r\n" +
                                       QByteArray::number(kRecibida1) + ";900200000001;900200;EJ001;02/03/2024\r\n"},
                    {"ANIAHO.TXT", "IdCabecera;NumRegistro;TipoRegistro;Anilla;CodigoEspecie\r\n" +
                                       QByteArray::number(kRecibida1) + ";1;A;D.012950;10990\r\n"}});
    const QString duenos = QStringLiteral("SELECT group_concat(IdCabecera || ':' || CodAnillador || ':' || NumHoja, ' ') "
                                          "FROM (SELECT * FROM ANICHO WHERE IdCabecera <> %1 ORDER BY IdCabecera)")
                               .arg(kRecibida1);
    const QString antes = texto(duenos);
    const QStringList filas = volcado();
    i.e.grabadora.Limpiar();

    if (elegido.isEmpty()) i.Importar("optTodos");
    else i.Importar("optSeleccion", elegido);
    if (!elegido.isEmpty()) {
        QCOMPARE(i.e.grabadora.Textos(), QStringList{kCorrecto});
        // Como siempre: el archivo del grupo da sus hojas al grupo.
        QCOMPARE(valor(QStringLiteral("SELECT CodAnillador FROM ANICHO WHERE IdCabecera = %1").arg(EscenaPrueba::kHoja1)),
                 EscenaPrueba::kGrupo);
        return;
    }
    QCOMPARE(texto(duenos), antes);
    QStringList otras = volcado();
    otras.erase(std::remove_if(otras.begin(), otras.end(),
                               [](const QString& f) { return f.contains(QString::number(kRecibida1)); }),
                otras.end());
    QCOMPARE(otras, filas);
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = %1").arg(kRecibida1)),
             deOtroGrupo ? 1 : 0);
    QCOMPARE(i.e.grabadora.Textos(), QStringList{kCorrecto + "\r" + aviso});
}

QTEST_MAIN(tst_importacion)
#include "tst_importacion.moc"
