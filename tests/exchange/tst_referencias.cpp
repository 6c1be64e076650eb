// Actualización de localidades y especies desde un archivo de referencia: filas nuevas con su
// contador, códigos guardados que no cambian, líneas malas, archivo con otro nombre y ruta vacía.
#include "exchange/frm04_ActualizarLocalidades.h"
#include "exchange/frm05_ActualizarEspecies.h"
#include "exchange/referencias.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/zip_prueba.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "platform/archivo_zip.h"
#include "platform/dialogos_fichero.h"
#include "platform/mensajes.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using plataforma::Icono;

namespace {

const QString kExito = QStringLiteral("El Archivo ha sido Importado con Éxito");
const QString kNoImportado = QStringLiteral("El Archivo no ha sido Importado");

// El archivo "carpeta/nombre.zip" con un fichero de texto dentro, con el nombre de entrada dado
// (también con carpetas).
QString archivo(const QString& carpeta, const QString& nombreZip, const QString& nombreTexto, const QByteArray& texto) {
    const QString zip = QDir(carpeta).filePath(nombreZip);
    return HacerZipPrueba(zip, {{nombreTexto.toUtf8(), texto}}) ? zip : QString();
}

QString fila(const QString& sql) {
    QSqlQuery q(Conexion());
    if (!q.exec(sql)) return q.lastError().text();
    QStringList r;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
        r << campos.join(QLatin1Char('|'));
    }
    return r.join(QLatin1Char('/'));
}

// La ventana de la tabla, con la ruta elegida en el cuadro de abrir, y "&Importar".
template <class Ventana>
QPointer<Ventana> importar(const QString& ruta) {
    QPointer<Ventana> w = new Ventana();
    w->show();
    plataforma::DialogosGrabados dialogos;
    dialogos.Responder({ruta});
    w->cmdExaminar_Click();
    w->template findChild<QPushButton*>("cmdImportar")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w;
}

}  // namespace

class tst_referencias : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarEstado(); }
    void lineas_data();
    void lineas();
    void localidades_data();
    void localidades();
    void especies();
    void rutaVaciaYCancelar();
};

void tst_referencias::lineas_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QStringList>("esperado");  // cada línea con sus campos unidos por "|"
    QTest::newRow("cabecera, vacías y NUL fuera")
        << (QByteArray("\r\nA;1\r\n\r\nB;2") + '\0' + ";3\r\nC;\xD1\r\n") << QStringList{"", "A|1", "C|Ñ"};
    QTest::newRow("solo saltos de línea: una línea") << QByteArray("cab\nA;1\n") << QStringList{"cab\nA|1\n"};
}

// La primera línea se conserva siempre; las vacías tras ella y las que llevan NUL, no.
void tst_referencias::lineas() {
    QFETCH(QByteArray, contenido);
    QFETCH(QStringList, esperado);
    QStringList r;
    for (const QStringList& l : LeerFicheroDelimitado(contenido, QStringLiteral(";"))) r << l.join(QLatin1Char('|'));
    QCOMPARE(r, esperado);
}

void tst_referencias::localidades_data() {
    QTest::addColumn<QString>("nombreTexto");  // del fichero dentro de "NUEVAS.zip"
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QString>("nuevas");  // CodigoLocalidad|IdLocalidad = IdLoc|Municipio de las EJ9*
    const QByteArray cabecera = "Codigo;Provincia;Nombre;Municipio;CLat;CLon;GLat;MLat;GLon;MLon\r\n";
    const QByteArray ej901 = "EJ901;28;Dehesa;Alcal\xE1;N;W;40;30;3;20\r\n";
    const QByteArray ej902 = "EJ902;13;Laguna;Daimiel;N;W;39;5;3;40;sobra\r\n";
    // EJ001 ya está: no cambia aunque traiga otros datos; EJ901 dos veces: entra una.
    QTest::newRow("nuevas y guardadas")
        << "NUEVAS.TXT" << (cabecera + ej901 + "EJ001;99;Otro;Otro;S;E;1;1;1;1\r\n\r\n" + ej902 + ej901)
        << QStringList{kExito} << "EJ901|1|Alcalá/EJ902|1|Daimiel";
    QTest::newRow("en una carpeta")
        << "NUEVAS/nuevas.txt" << (cabecera + ej901) << QStringList{kExito} << "EJ901|1|Alcalá";
    QTest::newRow("solo la primera línea") << "nuevas.txt" << QByteArray("EJ903;28;Nada;Nada;N;W;1;1;1;1\r\n")
                                           << QStringList{kExito} << "";
    QTest::newRow("línea de nueve campos")
        << "NUEVAS.TXT" << (cabecera + ej901 + "EJ904;28;Corta;Corta;N;W;1;1;1\r\n" + ej902)
        << QStringList{"La línea 3 tiene 9 campos y hacen falta 10.", kNoImportado} << "EJ901|1|Alcalá";
    // Un archivo de pocos KB con megas de ";": se rechaza sin leer la línea entera.
    const QByteArray enorme(16 << 20, ';');
    QTest::newRow("línea enorme") << "NUEVAS.TXT" << (cabecera + ej901 + enorme + "\r\n" + ej902)
                                  << QStringList{"La línea 3 es demasiado larga para un fichero de ANILOC.", kNoImportado}
                                  << "EJ901|1|Alcalá";
    QTest::newRow("todo en la primera línea")
        << "NUEVAS.TXT" << enorme
        << QStringList{"La línea 1 es demasiado larga para un fichero de ANILOC.", kNoImportado} << "";
    QTest::newRow("otro nombre dentro") << "OTRO.TXT" << (cabecera + ej901)
                                        << QStringList{"No se encuentra el fichero NUEVAS.TXT en el archivo "
                                                       "NUEVAS.zip.",
                                                       kNoImportado}
                                        << "";
}

// Entra cada código que falta, con la clave de su contador; los guardados no cambian. Un fallo lo
// dice, deja lo anterior y la ventana abierta con su ruta; nada se escribe junto al archivo.
void tst_referencias::localidades() {
    QFETCH(QString, nombreTexto);
    QFETCH(QByteArray, texto);
    QFETCH(QStringList, mensajes);
    QFETCH(QString, nuevas);
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    plataforma::GrabadoraMensajes grabadora;
    QTemporaryDir fuera;
    const QString zip = archivo(fuera.path(), "NUEVAS.zip", nombreTexto, texto);
    QVERIFY(!zip.isEmpty());
    const QString ej001 = fila("SELECT * FROM ANILOC WHERE CodigoLocalidad = 'EJ001'");

    const QPointer<frm04_ActualizarLocalidades> w = importar<frm04_ActualizarLocalidades>(zip);
    QCOMPARE(grabadora.Textos(), mensajes);
    const bool exito = mensajes.first() == kExito;
    QCOMPARE(grabadora.Mensajes().first().icono, exito ? Icono::Informacion : Icono::Ninguno);
    QCOMPARE(grabadora.Mensajes().last().titulo, QStringLiteral("Importación de Datos"));
    QCOMPARE(grabadora.Mensajes().last().icono, Icono::Informacion);
    QCOMPARE(fila("SELECT CodigoLocalidad, IdLocalidad = IdLoc, Municipio FROM ANILOC WHERE CodigoLocalidad LIKE "
                  "'EJ9%' ORDER BY CodigoLocalidad"),
             nuevas);
    QCOMPARE(fila("SELECT count(*) FROM ANILOC WHERE IdLocalidad = -1"), QStringLiteral("0"));
    QCOMPARE(fila("SELECT * FROM ANILOC WHERE CodigoLocalidad = 'EJ001'"), ej001);
    QCOMPARE(QDir(fuera.path()).entryList(QDir::Files), QStringList{"NUEVAS.zip"});
    QCOMPARE(w && w->isVisible(), !exito);
    if (!exito) {
        QCOMPARE(w->findChild<QLineEdit*>("txtRuta")->text(), zip);
        QVERIFY(!w->findChild<QWidget*>("SSPanel1")->isVisible());
        delete w;
    }
}

// La ventana gemela: otra tabla, otras columnas, el mismo camino.
void tst_referencias::especies() {
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    plataforma::GrabadoraMensajes grabadora;
    QTemporaryDir fuera;
    const QString zip = archivo(fuera.path(), "ESPECIES.ZIP", "ESPECIES.TXT",
                                "Codigo;Nombre;Cientifico;Iberica\r\n99990;Ave nueva;Avis nova;0\r\n"
                                "00020;Otro nombre;Otro;0\r\n");
    const QPointer<frm05_ActualizarEspecies> w = importar<frm05_ActualizarEspecies>(zip);
    QCOMPARE(grabadora.Textos(), QStringList{kExito});
    QCOMPARE(w ? w->windowTitle() : QStringLiteral("Actualizar especies"), QStringLiteral("Actualizar especies"));
    QCOMPARE(fila("SELECT NombreEspecie, NombreEspecie2, Iberica, IdEspecie = IdEsp FROM ANIBRD WHERE "
                  "CodigoEspecie IN ('99990', '00020') ORDER BY CodigoEspecie"),
             QStringLiteral("Colimbo chico|Gavia stellata|1|1/Ave nueva|Avis nova|0|1"));
}

// Sin ruta, "&Importar" lo pide; cancelar el cuadro no dice nada y deja la ruta como estaba.
void tst_referencias::rutaVaciaYCancelar() {
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    plataforma::GrabadoraMensajes grabadora;
    for (QWidget* w : {static_cast<QWidget*>(new frm04_ActualizarLocalidades()),
                       static_cast<QWidget*>(new frm05_ActualizarEspecies())}) {
        grabadora.Limpiar();
        auto* importarBoton = w->findChild<QPushButton*>("cmdImportar");
        QVERIFY(!importarBoton->isEnabled());
        auto* ruta = w->findChild<QLineEdit*>("txtRuta");
        ruta->setText("/algo/anterior.zip");
        {
            plataforma::DialogosGrabados dialogos;
            dialogos.Responder({QString()});
            w->findChild<QPushButton*>("cmdExaminar")->click();
            QCOMPARE(dialogos.Peticiones().size(), 1);
        }
        QCOMPARE(ruta->text(), QStringLiteral("/algo/anterior.zip"));
        QVERIFY(grabadora.Mensajes().isEmpty());
        ruta->clear();
        QMetaObject::invokeMethod(w, "cmdImportar_Click");
        QCOMPARE(grabadora.Textos(), QStringList{"Debe seleccionar un archivo de Datos"});
        QCOMPARE(grabadora.Mensajes().first().titulo, QStringLiteral("Ningún Archivo Seleccionado"));
        QCOMPARE(grabadora.Mensajes().first().icono, Icono::Informacion);
        delete w;
    }
}

QTEST_MAIN(tst_referencias)
#include "tst_referencias.moc"
