// El camino entero: un usuario nuevo se matricula y encuentra cada orden con su ventana; dos
// anilladores trabajan una temporada en sus carpetas y su coordinadora reúne sus envíos.
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm02_Matricula.h"
#include "app/frm03_Principal.h"
#include "core/hojas.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/controles.h"
#include "fixtures/ventanas_principales.h"
#include "core/anillas.h"
#include "core/combos.h"
#include "exchange/frm09_ImportarDatos.h"
#include "exchange/frm10_ExportarDatos.h"
#include "platform/informes/dibujo.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "queries/frm08_ImprimirHojas.h"
#include "queries/frm11_Consultas.h"
#include "queries/frm12_OpcionesConsulta.h"
#include "queries/repHojCam.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/lista_detalle.h"
#include "stock/frm15_AlmacenAnillas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTimeEdit>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using plataforma::GrabadoraMensajes;

namespace {

QString Foco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Tecla a tecla, como el usuario (también letras fuera de ASCII).
void Escribir(const QString& texto) {
    QWidget* destino = QApplication::focusWidget();
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, destino, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

struct Usuario {
    QString codigo, nombre, codigoGrupo, grupo, codigoEntidad, entidad;
    bool coordinador = false;
};

// La matrícula de un usuario nuevo, tecleada caja a caja como en el primer arranque.
bool Matricular(const Usuario& u) {
    InicioAplicacion = true;
    frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
    w->findChild<QLineEdit*>(QStringLiteral("txtCodAnillador"))->setFocus();
    for (const QString& valor : {u.codigo, u.nombre, u.codigoGrupo, u.grupo, u.codigoEntidad, u.entidad}) {
        Escribir(valor);
        Tab();
    }
    if (Foco() != QLatin1String("chkCoordinador")) return false;
    if (u.coordinador) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    return CodigoAnilladorActual == u.codigo.toLongLong() && RegistroVentanas::SiExiste<frm03_Principal>();
}

// Lanza la orden y dice qué ventana abrió: la que se queda a la vista o la que se mostró en un
// bucle modal (se cierra en cuanto aparece para que la orden vuelva).
QString VentanaDeOrden(frm03_Principal* p, const QString& orden, QStringList* cortados = nullptr) {
    QString modal;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !modal.isEmpty()) return;
        modal = QString::fromLatin1(w->metaObject()->className());
        if (cortados) *cortados = TitulosCortados(w);
        w->close();
    });
    vigia.start();
    p->findChild<QAction*>(orden)->trigger();
    vigia.stop();
    if (!modal.isEmpty()) return modal;
    for (const char* nombre :
         {"frm04_ActualizarLocalidades", "frm05_ActualizarEspecies", "frm06_HojasCampo", "frm07_DetallesHojasCampo",
          "frm08_ImprimirHojas", "frm09_ImportarDatos", "frm10_ExportarDatos", "frm11_Consultas",
          "frm13_BorrarRegistrosAnteriores", "frm14_ContadorRegistros", "frm15_AlmacenAnillas", "frm17_GestionAnillas",
          "frm18_SeleccionAnillas"}) {
        QWidget* w = RegistroVentanas::PorNombre(QString::fromLatin1(nombre));
        if (!w || !w->isVisible()) continue;
        if (cortados) *cortados = TitulosCortados(w);
        return QString::fromLatin1(nombre);
    }
    return QString();
}

template <class T = QWidget>
T* Control(QWidget* v, const char* nombre) {
    T* c = v->findChild<T*>(QString::fromUtf8(nombre));
    if (!c) qWarning("falta %s en %s", nombre, v->metaObject()->className());
    return c;
}

// Elige el primer elemento que empieza (o acaba, para los códigos tras ".-.") por el texto.
bool Elegir(QWidget* v, const char* combo, const QString& texto, bool alFinal = false) {
    auto* c = Control<QComboBox>(v, combo);
    for (int i = 0; c && i < c->count(); ++i)
        if (alFinal ? c->itemText(i).endsWith(texto) : c->itemText(i).startsWith(texto)) {
            c->setCurrentIndex(i);
            return true;
        }
    qWarning("sin %s en %s", qPrintable(texto), combo);
    return false;
}

// Teclea en la caja con el foco puesto en ella y la deja: corre su regla de salida.
void Teclear(QWidget* v, const char* caja, const QString& texto) {
    auto* c = Control<QLineEdit>(v, caja);
    c->setFocus(Qt::TabFocusReason);
    c->clear();
    QTest::keyClicks(c, texto);
    plataforma::AplicarReglaSalida(v);
}

void Pulsar(QWidget* v, const char* boton) {
    auto* b = Control<QAbstractButton>(v, boton);
    const QPoint punto = qobject_cast<QRadioButton*>(b) ? QPoint(6, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, {}, punto);
}

QVariant Valor(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(Conexion());
    return EjecutarSentencia(q, sql, valores) && q.next() ? q.value(0) : QVariant();
}

// Una instalación del programa: su carpeta con la base del primer arranque y el usuario matriculado.
struct Instalacion {
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    GrabadoraMensajes grabadora;
    BorrarVentanasPrincipales borrar;
    frm03_Principal* principal = nullptr;

    explicit Instalacion(const Usuario& u) {
        ReiniciarEstado();
        if (!carpeta.Actualizar() || !SembrarContadorHojas(Conexion()) || !Matricular(u)) return;
        principal = RegistroVentanas::SiExiste<frm03_Principal>();
        principal->show();
        grabadora.Limpiar();
    }
    ~Instalacion() {
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
    QString Datos(const QString& nombre = QString()) const { return carpeta.Fichero("Datos/" + nombre); }
};

// Un movimiento del almacén dado de alta en su ventana.
void Movimiento(frm15_AlmacenAnillas* w, const QString& primera, const QString& inicial, const QString& final,
                const QString& tipo, const QDate& fecha) {
    PartesAnilla partes;
    QVERIFY(PartirAnilla(FormatearAnilla(primera), partes));
    QMetaObject::invokeMethod(w, "cmdNuevo_Click");
    QVERIFY(Elegir(w, "cboModelo", partes.modelo));
    QMetaObject::invokeMethod(w, "cboModelo_LostFocus");
    if (!partes.inscripcion.isEmpty()) QVERIFY(Elegir(w, "cboInscripcion", partes.inscripcion));
    Control<QLineEdit>(w, "txtNumInicial")->setText(inicial);
    Control<QLineEdit>(w, "txtNumFinal")->setText(final);
    Control<QLineEdit>(w, "txtCantidad")->setText(QString::number(final.toInt() - inicial.toInt() + 1));
    QVERIFY(Elegir(w, "cboTipoMov", tipo));
    Control<QDateEdit>(w, "dtFecha")->setDate(fecha);
    QMetaObject::invokeMethod(w, "cmdAceptar_Click");
}

// Una captura tecleada en la ventana de capturas con la captura nueva ya preparada.
struct Captura {
    QString tipo, anilla, especie, edad, sexo, ala, peso, hora;
};

void Teclear(frm07_DetallesHojasCampo* v, const Captura& c) {
    QVERIFY(Elegir(v, "cboTipoRegistro", c.tipo));
    QMetaObject::invokeMethod(v, "cboTipoRegistro_Click");
    if (!c.anilla.isEmpty()) Teclear(v, "txtNumAnilla", c.anilla);
    auto* especie = Control<QComboBox>(v, "dbcboEspecie");
    especie->setFocus(Qt::TabFocusReason);
    QVERIFY(Elegir(v, "dbcboEspecie", c.especie, true));
    plataforma::AplicarReglaSalida(v);
    QVERIFY(Elegir(v, "cboEdad", c.edad));
    QVERIFY(Elegir(v, "cboSexo", c.sexo));
    if (!c.ala.isEmpty()) Teclear(v, "txtAla", c.ala);
    if (!c.peso.isEmpty()) Teclear(v, "txtPeso", c.peso);
    if (!c.hora.isEmpty()) Control<QTimeEdit>(v, "dtpHoraInicio")->setTime(QTime::fromString(c.hora, "HH:mm"));
}

// Contesta la ventana de opciones de la consulta en cuanto aparece: la consulta y el fichero.
void ContestarOpciones(const char* consulta, const QString& fichero) {
    QTimer::singleShot(0, [consulta, fichero] {
        auto* d = qobject_cast<frm12_OpcionesConsulta*>(QApplication::activeModalWidget());
        if (!d) return;
        Pulsar(d, consulta);
        Pulsar(d, "optSoporte");
        Control<QLineEdit>(d, "Archivo")->setText(fichero);
        Pulsar(d, "B_Opciones");
        if (d->isVisible()) d->done(0);
    });
}

// Balance de anillamientos a fichero con el anillador o el grupo elegido; devuelve sus bytes.
QByteArray Balance(Instalacion& i, const QString& anillador, const QString& fichero) {
    QPointer<frm11_Consultas> w = new frm11_Consultas;
    if (!anillador.isEmpty() && !Elegir(w, "cboAnillador", anillador)) return {};
    ContestarOpciones("optBalance_A", fichero);
    Pulsar(w, "B_GenerarConsulta");
    delete w.data();
    return LeerBytes(i.carpeta.Fichero("Consultas/" + fichero + ".txt"));
}

// Imprime las hojas de ese rango y devuelve el informe (su PDF queda escrito en la ruta).
repHojCam* ImprimirPdf(const QString& inicial, const QString& final, const QString& pdf) {
    auto* v = RegistroVentanas::Obtener<frm08_ImprimirHojas>();
    v->show();
    if (!Elegir(v, "cboIni", inicial + ' ') || !Elegir(v, "cboFin", final + ' ')) return nullptr;
    Pulsar(v, "cmdAceptar");
    repHojCam* informe = RegistroVentanas::SiExiste<repHojCam>();
    if (informe && !informes::ExportarPdf(informe->Modelo(), pdf)) return nullptr;
    return informe;
}

struct Envio {
    QString nombre;
    QByteArray bytes;
};

struct Anillador {
    Usuario usuario;
    QString localidad;  // código de la localidad de su hoja
    QDate fecha;
    int primera;        // su serie D: recibe primera..primera+99 y devuelve las diez últimas
    QString ala, peso;  // tecleados en su primer anillamiento
};

const QString kNoEnAlmacen = QStringLiteral(
    "Esta anilla no está en su almacén o ha sido devuelta/traspasada.\rVerifique el número o introduzca primero la "
    "anilla en el almacén");
const QString kImportado = QStringLiteral("La Base de datos ha sido actualizada correctamente.");

QAction* Orden(Instalacion& i, const char* nombre) { return i.principal->findChild<QAction*>(QString::fromLatin1(nombre)); }

// La temporada de un anillador en su carpeta: almacén, hoja, capturas, consulta, impresión y envío.
void Temporada(const Anillador& a, Envio* envio) {
    Instalacion i(a.usuario);
    QVERIFY(i.principal);
    const QString serie = QStringLiteral("D%1").arg(a.primera);
    const QString devuelta = QStringLiteral("D%1").arg(a.primera + 95);

    // Recibe cien anillas y devuelve las diez últimas.
    // (Su orden la abre en un bucle modal: aquí se muestra sin él.)
    auto* almacen = RegistroVentanas::Obtener<frm15_AlmacenAnillas>();
    almacen->show();
    Movimiento(almacen, serie, QString::number(a.primera), QString::number(a.primera + 99), "A", a.fecha.addDays(-30));
    Movimiento(almacen, serie, QString::number(a.primera + 90), QString::number(a.primera + 99), "D", a.fecha.addDays(-1));
    QCOMPARE(i.grabadora.Textos(), QStringList());
    QCOMPARE(Valor("SELECT group_concat(TipoMovimiento || NumInicial || '-' || NumFinal || '/' || Cantidad, ' ') "
                   "FROM (SELECT * FROM ALMACEN ORDER BY NumMov)")
                 .toString(),
             QStringLiteral("A%1-%2/100 D%3-%2/10").arg(a.primera).arg(a.primera + 99).arg(a.primera + 90));
    RegistroVentanas::Cerrar<frm15_AlmacenAnillas>();

    // Su primera hoja.
    Orden(i, "mnuNuevaHoja")->trigger();
    auto* hojas = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(hojas);
    QVERIFY(Elegir(hojas, "dbcboLocalidad", a.localidad, true));
    hojas->dbcboLocalidad_LostFocus();
    Control<QDateEdit>(hojas, "dtpCaptura")->setDate(a.fecha);
    Control<QComboBox>(hojas, "cboHabitat")->setCurrentIndex(1);
    Control<QComboBox>(hojas, "cboMetodo")->setCurrentIndex(1);  // trampa: sin redes
    hojas->cboMetodo_LostFocus();
    Control<QTimeEdit>(hojas, "dtpHoraInicio")->setTime(QTime(7, 0));
    Control<QTimeEdit>(hojas, "dtpHoraFin")->setTime(QTime(12, 0));
    const QString numHoja = a.usuario.codigo + QStringLiteral("000001");
    QCOMPARE(hojas->TextoNumHoja(), numHoja);
    hojas->cmdGrabar_Click();
    QCOMPARE(i.grabadora.Textos(), QStringList());
    const qint64 id = hojas->IdCabecera();
    QVERIFY(id > kTramoInstalacion);

    // Sus capturas, desde su fila de la lista.
    if (!hojas->ListaVisible()) hojas->cmdVerListaHojas_Click();
    ListaDetalle* lista = hojas->ListaHojas();
    const int fila = lista->BuscarFila(QString::number(id).rightJustified(7));
    QVERIFY(fila >= 0);
    lista->SeleccionarFila(fila);
    hojas->lstCabecerasHoja_Click();
    hojas->cmdMostrarDetalle_Click();
    auto* v = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
    QVERIFY(v && v->isVisible());
    QApplication::setActiveWindow(v);
    v->cmdNuevo_Click();
    QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("1"));
    Teclear(v, Captura{"A", serie, "10990", "3", "M", a.ala, a.peso, ""});
    Pulsar(v, "cmdGrabar");
    QCOMPARE(i.grabadora.Textos(), QStringList());
    // La siguiente anilla de la serie viene propuesta, con la especie y la edad.
    QCOMPARE(Control<QLineEdit>(v, "txtNumAnilla")->text(), QStringLiteral("D%1").arg(a.primera + 1));
    QVERIFY(Elegir(v, "cboSexo", "F"));
    Pulsar(v, "cmdGrabar");
    QCOMPARE(i.grabadora.Textos(), QStringList());
    Teclear(v, Captura{"R", "L654321", "11870", "4", "U", "", "", "09:10"});
    Pulsar(v, "cmdGrabar");
    QCOMPARE(i.grabadora.Textos(), QStringList());
    // Una anilla devuelta y una ya puesta no se graban.
    Teclear(v, Captura{"A", devuelta, "10990", "3", "M", "", "", ""});
    Pulsar(v, "cmdGrabar");
    QCOMPARE(i.grabadora.Textos(), QStringList{kNoEnAlmacen});
    i.grabadora.Limpiar();
    Teclear(v, "txtNumAnilla", serie);
    Pulsar(v, "cmdGrabar");
    QCOMPARE(i.grabadora.Textos(), QStringList{QStringLiteral("El anillamiento con número de anilla: %1\rya ha sido "
                                                             "introducido en la base de datos.")
                                                  .arg(FormatearAnilla(serie))});
    i.grabadora.Limpiar();
    QCOMPARE(Valor("SELECT group_concat(NumRegistro || TipoRegistro || Anilla || CodigoSexo, ' ') FROM "
                   "(SELECT * FROM ANIAHO WHERE IdCabecera = ? ORDER BY NumRegistro)",
                   {id})
                 .toString(),
             QStringLiteral("1A%1M 2A%2F 3RL.654321U")
                 .arg(FormatearAnilla(serie), FormatearAnilla(QStringLiteral("D%1").arg(a.primera + 1))));
    // Cerrar las capturas devuelve la hoja a su ventana.
    QVERIFY(RegistroVentanas::Cerrar<frm07_DetallesHojasCampo>());
    QVERIFY(RegistroVentanas::Cerrar<frm06_HojasCampo>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Su balance de anillamientos, a fichero; su hoja impresa en PDF.
    const QByteArray balance = Balance(i, QString(), QStringLiteral("balance"));
    QVERIFY2(balance.contains("Petirrojo europeo;0;2;2\r\n"), qPrintable(i.grabadora.Textos().join('/') + balance));
    repHojCam* informe = ImprimirPdf(numHoja, numHoja, i.carpeta.Fichero("hoja.pdf"));
    QVERIFY(informe);
    QCOMPARE(informe->Modelo().TextosControl("NumRegistro"), (QStringList{"1", "2", "3"}));
    QVERIFY(LeerBytes(i.carpeta.Fichero("hoja.pdf")).startsWith("%PDF"));
    RegistroVentanas::Cerrar<repHojCam>();
    RegistroVentanas::Cerrar<frm08_ImprimirHojas>();
    i.grabadora.Limpiar();  // el aviso de las capturas seleccionadas

    // El envío del año a su coordinadora.
    QPointer<frm10_ExportarDatos> exportar = new frm10_ExportarDatos();
    Pulsar(exportar, "optAño");
    QVERIFY(Elegir(exportar, "cboAño", QString::number(a.fecha.year())));
    Pulsar(exportar, "cmdExportar");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete exportar.data();
    QCOMPARE(i.grabadora.Textos(), QStringList{QStringLiteral("Los datos han sido preparados correctamente.")});
    const QStringList archivos = QDir(i.Datos()).entryList({"*.ZIP"}, QDir::Files);
    QCOMPARE(archivos.size(), 1);
    *envio = {archivos.first(), LeerBytes(i.Datos(archivos.first()))};
}

}  // namespace

class tst_temporada : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarEstado(); }
    void cadaOrdenAbreSuVentana_data();
    void cadaOrdenAbreSuVentana();
    void temporadaDeUnGrupo();
};

void tst_temporada::cadaOrdenAbreSuVentana_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QString>("ventana");
    const QList<QPair<const char*, const char*>> ordenes = {
        {"mnuActualizacionLocalidades", "frm04_ActualizarLocalidades"},
        {"mnuActualizacionEspecies", "frm05_ActualizarEspecies"},
        {"mnuListadoHojas", "frm06_HojasCampo"},
        {"mnuNuevaHoja", "frm06_HojasCampo"},
        {"mnuListadoAnillasTodas", "frm07_DetallesHojasCampo"},
        {"mnuListadoAnillasSeleccion", "frm18_SeleccionAnillas"},
        {"mnuAnillasDuplicadas", "frm07_DetallesHojasCampo"},
        {"mnuAlmacenAnillas", "frm15_AlmacenAnillas"},
        {"mnuAnillasGestionModelos", "frm17_GestionAnillas"},
        {"mnuImprimir", "frm08_ImprimirHojas"},
        {"mnuImportarDatos", "frm09_ImportarDatos"},
        {"mnuExportarDatos", "frm10_ExportarDatos"},
        {"mnuConsultarInformes", "frm11_Consultas"},
        {"mnuConsultarContador", "frm14_ContadorRegistros"},
        {"mnuBorrarHojas", "frm13_BorrarRegistrosAnteriores"},
    };
    for (const auto& [orden, ventana] : ordenes)
        QTest::newRow(orden) << QString::fromLatin1(orden) << QString::fromLatin1(ventana);
}

// Recién matriculada una coordinadora en una carpeta nueva, cada orden abre su ventana, y los
// títulos de sus listas se leen enteros.
void tst_temporada::cadaOrdenAbreSuVentana() {
    QFETCH(QString, orden);
    QFETCH(QString, ventana);
    EscenaVentanas e;
    QVERIFY(e.carpeta.Actualizar());
    QVERIFY(SembrarContadorHojas(Conexion()));
    QVERIFY(Matricular({"345678", "marta ruiz", "900100", "grupo alcaraván", "012345", "sociedad", true}));
    auto* p = RegistroVentanas::SiExiste<frm03_Principal>();
    p->show();
    QVERIFY(p->findChild<QAction*>(orden)->isEnabled());
    QStringList cortados;
    QCOMPARE(VentanaDeOrden(p, orden, &cortados), ventana);
    QCOMPARE(cortados.join(QStringLiteral(" | ")), QString());
    RegistroVentanas::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Dos anilladores trabajan su temporada y envían; la coordinadora importa ambos envíos, hace el
// balance del grupo e imprime una hoja recibida. Lo tecleado al principio llega intacto al final.
void tst_temporada::temporadaDeUnGrupo() {
    const QList<Anillador> anilladores = {
        {{"123456", "ana pérez", "900100", "grupo alcaraván", "012345", "sociedad"}, "EJ001", QDate(2024, 5, 4), 12300,
         "71,5", "16,25"},
        {{"234567", "luis gómez", "900100", "grupo alcaraván", "012345", "sociedad"}, "EJ002", QDate(2024, 5, 11),
         45600, "69", "15,5"},
    };
    QList<Envio> envios;
    for (const Anillador& a : anilladores) {
        Envio envio;
        Temporada(a, &envio);
        if (QTest::currentTestFailed()) return;
        envios << envio;
    }

    Instalacion c({"345678", "marta ruiz", "900100", "grupo alcaraván", "012345", "sociedad", true});
    QVERIFY(c.principal);
    for (const Envio& e : envios) {
        QFile f(c.Datos(e.nombre));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(e.bytes);
    }
    QPointer<frm09_ImportarDatos> importar = RegistroVentanas::Obtener<frm09_ImportarDatos>();
    importar->show();
    Pulsar(importar, "optTodos");
    Pulsar(importar, "cmdImportar");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(c.grabadora.Textos(), QStringList{kImportado});
    c.grabadora.Limpiar();
    RegistroVentanas::Cerrar<frm09_ImportarDatos>();

    // Cada hoja con su dueño, su localidad y su fecha; cada captura con lo tecleado.
    for (const Anillador& a : anilladores) {
        const QString numHoja = a.usuario.codigo + QStringLiteral("000001");
        QSqlQuery q(Conexion());
        QVERIFY(EjecutarSentencia(q, "SELECT CodAnillador, CodLocalidad, FechaCaptura, HoraDesde, IdCabecera FROM ANICHO "
                                     "WHERE NumHoja = ?",
                                  {numHoja.toLongLong()}));
        QVERIFY2(q.next(), qPrintable(numHoja));
        QCOMPARE(q.value(0).toString(), a.usuario.codigo);
        QCOMPARE(q.value(1).toString(), a.localidad);
        QCOMPARE(q.value(2).toString(), a.fecha.toString(Qt::ISODate));
        QCOMPARE(q.value(3).toString(), QStringLiteral("07:00"));
        const qint64 id = q.value(4).toLongLong();
        QVERIFY(EjecutarSentencia(q, "SELECT NumRegistro, TipoRegistro, Anilla, CodigoEspecie, CodigoEdad, CodigoSexo, "
                                     "Ala, Peso, HoraCaptura FROM ANIAHO WHERE IdCabecera = ? ORDER BY NumRegistro",
                                  {id}));
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), FormatearAnilla(QStringLiteral("D%1").arg(a.primera)));
        QCOMPARE(q.value(3).toString(), QStringLiteral("10990"));
        QCOMPARE(q.value(6).typeId(), QMetaType::Double);
        QCOMPARE(q.value(6).toDouble(), QString(a.ala).replace(',', '.').toDouble());
        QCOMPARE(q.value(7).toDouble(), QString(a.peso).replace(',', '.').toDouble());
        QVERIFY(q.next());
        QCOMPARE(q.value(5).toString(), QStringLiteral("F"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("R"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("L.654321"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("09:10"));
        QVERIFY(!q.next());
    }
    QCOMPARE(Valor("SELECT count(*) FROM ANICHO").toLongLong(), 2);
    QCOMPARE(Valor("SELECT count(DISTINCT IdCabecera) FROM ANIAHO").toLongLong(), 2);
    QCOMPARE(Valor("PRAGMA integrity_check").toString(), QStringLiteral("ok"));

    // El balance del grupo suma los dos envíos; la hoja recibida se imprime con el nombre de su anillador.
    const QByteArray balance = Balance(c, QStringLiteral("900100 .-. GRUPO ALCARAVÁN (G)"), QStringLiteral("grupo"));
    QVERIFY2(balance.contains("Petirrojo europeo;0;4;4\r\n"), balance.constData());
    c.grabadora.Limpiar();
    repHojCam* informe = ImprimirPdf("234567000001", "234567000001", c.carpeta.Fichero("recibida.pdf"));
    QVERIFY(informe);
    QCOMPARE(informe->Modelo().TextosControl("NombreAnillador"), QStringList{"LUIS GÓMEZ"});
    QCOMPARE(informe->Modelo().TextosControl("Anilla").first(), FormatearAnilla(QStringLiteral("D45600")));
    QVERIFY(LeerBytes(c.carpeta.Fichero("recibida.pdf")).startsWith("%PDF"));
    QCOMPARE(c.grabadora.Textos(), QStringList());
}

QTEST_MAIN(tst_temporada)
#include "tst_temporada.moc"
