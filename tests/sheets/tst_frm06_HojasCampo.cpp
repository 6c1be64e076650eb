// Ventana de hojas de campo sobre la escena común, por los nombres de sus controles: número de la
// hoja nueva, datos que faltan, regla de las redes, alta, búsqueda con la regla de propiedad,
// borrado, modificación, la lista y su carga, la entrega a la ventana de capturas y la lista de
// localidades con las de todo el país.
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm03_Principal.h"
#include "core/hojas.h"
#include "exchange/frm04_ActualizarLocalidades.h"
#include "core/ventanas.h"
#include "fixtures/controles.h"
#include "fixtures/escena.h"
#include "fixtures/fallo_sql.h"
#include "platform/mensajes.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/hojas_campo.h"
#include "sheets/lista_detalle.h"
#include "sheets/prueba_hojas.h"
#include "sheets/lista_carga.h"
#include "robustez/capturas_abiertas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QSignalSpy>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <utility>

using plataforma::Botones;
using plataforma::Icono;

namespace {

using E = EscenaPrueba;
const QString H1 = QString::number(E::kHoja1), H2 = QString::number(E::kHoja2), H3 = QString::number(E::kHoja3),
              H4 = QString::number(E::kHoja4);

enum class Quien { Anillador1, Anillador2, Coordinador };

struct Escena {
    EscenaPrueba base;
    explicit Escena(Quien quien = Quien::Anillador1) {
        ReiniciarEstado();
        if (!base.Lista()) qWarning("escena sin crear");
        switch (quien) {
        case Quien::Anillador1: base.ComoAnillador1(); break;
        case Quien::Anillador2: base.ComoAnillador2(); break;
        case Quien::Coordinador: base.ComoCoordinador(); break;
        }
    }
    ~Escena() {
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
    QStringList Textos() const { return base.grabadora.Textos(); }
};



frm03_Principal* Principal() {
    auto* p = RegistroVentanas::Obtener<frm03_Principal>();
    p->show();
    return p;
}

QString Clave(const QString& id) { return id.rightJustified(7); }


// Elige la fila de la hoja en la lista, como un clic del usuario.
bool PulsarFila(frm06_HojasCampo* w, const QString& id) {
    ListaDetalle* lista = w->ListaHojas();
    const int fila = lista->BuscarFila(Clave(id));
    if (fila < 0) return false;
    lista->SeleccionarFila(fila);
    w->lstCabecerasHoja_Click();
    return true;
}


// Llena una hoja nueva: localidad EJ002 (Daimiel), hábitat, método por su posición, redes.
void LlenarHoja(frm06_HojasCampo* w, int metodo, const QString& redes, const QString& longitud, const QDate& fecha) {
    auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
    localidad->setCurrentIndex(localidad->findText(QStringLiteral("Daimiel"), Qt::MatchStartsWith));
    w->dbcboLocalidad_LostFocus();
    auto* dtp = Control<QDateEdit>(w, "dtpCaptura");
    dtp->setDate(fecha.isValid() ? fecha : dtp->minimumDate());  // el mínimo es "sin fecha"
    Control<QComboBox>(w, "cboHabitat")->setCurrentIndex(1);
    Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(metodo);
    w->cboMetodo_LostFocus();
    Control<QLineEdit>(w, "txtNumRedes")->setText(redes);
    Control<QLineEdit>(w, "txtSuperficieRed")->setText(longitud);
    Control<QTimeEdit>(w, "dtpHoraInicio")->setTime(QTime(6, 30));
    Control<QTimeEdit>(w, "dtpHoraFin")->setTime(QTime(11, 0));
}

constexpr int kRedes = 7;    // "M .-. Redes (japonesas o de niebla)", el octavo método
constexpr int kTrampa = 1;   // "A .-. Trampa accionada por el anillador"

// Centrada en la zona de trabajo de la principal.
bool Centrada(QWidget* ventana) {
    auto* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
    if (!marco || !marco->mdiArea()) return false;
    const QRect zona = marco->mdiArea()->viewport()->rect();
    if ((marco->geometry().center() - zona.center()).manhattanLength() <= 2 && zona.contains(marco->geometry()))
        return true;
    qWarning("%s en %d,%d %dx%d; zona %dx%d", qPrintable(ventana->objectName()), marco->x(), marco->y(), marco->width(),
             marco->height(), zona.width(), zona.height());
    return false;
}

bool Amarillo(QWidget* w) { return w->palette().color(QPalette::Base) == QColor(255, 255, 192); }

}  // namespace

class tst_frm06_HojasCampo : public QObject {
    Q_OBJECT
private slots:
    void numeroDeHojaNueva_data();
    void numeroDeHojaNueva();
    void faltanDatos_data();
    void faltanDatos();
    void reglaDeLasRedes_data();
    void reglaDeLasRedes();
    void hojaNueva_data();
    void hojaNueva();
    void buscar_data();
    void buscar();
    void eliminar_data();
    void eliminar();
    void eliminarHastaLaUltima_data();
    void eliminarHastaLaUltima();
    void modificarComoCoordinador_data();
    void modificarComoCoordinador();
    void hojaVistaPorOtroUsuario_data();
    void hojaVistaPorOtroUsuario();
    void listaDeHojas_data();
    void listaDeHojas();
    void listaUnaVezPorCarga();
    void verCapturasYVuelta_data();
    void verCapturasYVuelta();
    void vueltaDeCapturasALaLista_data();
    void vueltaDeCapturasALaLista();
    void accesoDeLaVentanaGanaAlMenu_data();
    void accesoDeLaVentanaGanaAlMenu();
    void borradaDuranteLaCarga_data();
    void borradaDuranteLaCarga();
    void verCapturasDuranteUnListado_data();
    void verCapturasDuranteUnListado();
    void hojaNuevaConCapturasAbiertas_data();
    void hojaNuevaConCapturasAbiertas();
    void teclado_data();
    void teclado();
    void flechasEIntroEnLaLista_data();
    void flechasEIntroEnLaLista();
    void introEnUnaHojaNueva();
    void fechaYHorasTecleadas_data();
    void fechaYHorasTecleadas();
    void fechaYHorasQueNoExisten_data();
    void fechaYHorasQueNoExisten();
    void verListaDesdeUnaHojaNueva();
    void otrosDatosTapaLoDeDebajo();
    void introNoAbreOtrosDatos();
    void hojaNuevaPintaLosObligatorios_data();
    void hojaNuevaPintaLosObligatorios();
    void hojaNuevaSinLaProvinciaDeOtra_data();
    void hojaNuevaSinLaProvinciaDeOtra();
    void listaDeLocalidadesNacional_data();
    void listaDeLocalidadesNacional();
};

void tst_frm06_HojasCampo::numeroDeHojaNueva_data() {
    QTest::addColumn<int>("quien");
    QTest::addColumn<QString>("antes");  // SQL que prepara las hojas
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QStringList>("cuadros");
    const QString ana = QStringLiteral("INSERT INTO ANICHO (CodAnillador, NumHoja) VALUES (123456, %1)");
    QTest::newRow("primera hoja del código") << int(Quien::Coordinador) << "" << "345678000001" << QStringList();
    QTest::newRow("tras las de la escena") << int(Quien::Anillador1) << "" << "123456000003" << QStringList();
    QTest::newRow("tras la 41") << int(Quien::Anillador1) << ana.arg("123456000041") << "123456000042"
                                << QStringList();
    QTest::newRow("tras la 999") << int(Quien::Anillador1) << ana.arg("123456000999") << "123456001000"
                                 << QStringList();
    QTest::newRow("solo una hoja -1")
        << int(Quien::Anillador2) << QStringLiteral("UPDATE ANICHO SET NumHoja = -1 WHERE NumHoja = 234567000001")
        << "234567000001" << QStringList();
    // Las hojas del grupo llevan su propio bloque: no cuentan para el anillador, ni la suya de otro bloque.
    QTest::newRow("código del grupo aparte")
        << int(Quien::Anillador1)
        << QStringLiteral("INSERT INTO ANICHO (CodAnillador, NumHoja) VALUES (900100, 900100000077);") +
               ana.arg("900100000078")
        << "123456000003" << QStringList();
    QTest::newRow("contador agotado")
        << int(Quien::Anillador1) << ana.arg("123456999999") << ""
        << QStringList{"No quedan números de hoja para el código 123456: ya existe la hoja 123456999999."};
}

void tst_frm06_HojasCampo::numeroDeHojaNueva() {
    QFETCH(int, quien);
    QFETCH(QString, antes);
    QFETCH(QString, numero);
    QFETCH(QStringList, cuadros);
    Escena e{Quien(quien)};
    QVERIFY(antes.isEmpty() || EjecutarScript(antes));
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdNuevo_Click();
    QCOMPARE(w->TextoNumHoja(), numero);
    QCOMPARE(w->TextoIdCabecera(), QStringLiteral("-1"));
    QCOMPARE(e.Textos(), cuadros);
    QVERIFY(!Control(w, "txtNumHoja")->isEnabled());
    QVERIFY(!Control(w, "cmdMostrarDetalle")->isEnabled());
}

void tst_frm06_HojasCampo::faltanDatos_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<QString>("redes");
    QTest::addColumn<QString>("longitud");
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    // Faltan las tres cosas: primero el número de redes.
    QTest::newRow("todo falta") << kRedes << "" << "" << false
                                << "El campo Número de Redes es obligatorio para ese método de captura"
                                << "txtNumRedes";
    QTest::newRow("falta la longitud") << kRedes << "4" << "" << false
                                       << "El campo Longitud Redes es obligatorio para ese método de captura"
                                       << "txtSuperficieRed";
    QTest::newRow("falta la fecha") << kRedes << "4" << "60" << false << "Debe rellenar el campo Fecha de Captura"
                                    << "dtpCaptura";
    QTest::newRow("otro método: solo la fecha")
        << kTrampa << "" << "" << false << "Debe rellenar el campo Fecha de Captura" << "dtpCaptura";
}

// Cada dato que falta para con su cuadro "Faltan datos" y no graba nada.
void tst_frm06_HojasCampo::faltanDatos() {
    QFETCH(int, metodo);
    QFETCH(QString, redes);
    QFETCH(QString, longitud);
    QFETCH(bool, fecha);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdNuevo_Click();
    LlenarHoja(w, metodo, redes, longitud, fecha ? QDate(2024, 6, 7) : QDate());
    w->cmdGrabar_Click();
    QCOMPARE(e.Textos(), QStringList{mensaje});
    const plataforma::MensajeMostrado& m = e.base.grabadora.Mensajes().first();
    QCOMPARE(m.titulo, QStringLiteral("Faltan datos"));
    QCOMPARE(m.icono, Icono::Exclamacion);
    QCOMPARE(NumerosHoja().size(), 4);
    QCOMPARE(w->TextoIdCabecera(), QStringLiteral("-1"));
    QVERIFY2(Control(w, foco.toUtf8().constData())->hasFocus(), qPrintable(foco));
}

void tst_frm06_HojasCampo::reglaDeLasRedes_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<bool>("habilitadas");
    QTest::addColumn<QString>("texto");
    QTest::newRow("método de redes") << kRedes << true << "5";
    QTest::newRow("otro método") << kTrampa << false << "";
    QTest::newRow("el primero") << 0 << false << "";
}

// Al salir del método: con el de redes, las dos cajas se habilitan en amarillo; con otro, se vacían
// y se deshabilitan.
void tst_frm06_HojasCampo::reglaDeLasRedes() {
    QFETCH(int, metodo);
    QFETCH(bool, habilitadas);
    QFETCH(QString, texto);
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdNuevo_Click();
    auto* redes = Control<QLineEdit>(w, "txtNumRedes");
    auto* longitud = Control<QLineEdit>(w, "txtSuperficieRed");
    QVERIFY(!redes->isEnabled() && !longitud->isEnabled());
    Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(kRedes);
    w->cboMetodo_LostFocus();
    redes->setText(QStringLiteral("5"));
    longitud->setText(QStringLiteral("5"));
    Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(metodo);
    w->cboMetodo_LostFocus();
    for (QLineEdit* caja : {redes, longitud}) {
        QCOMPARE(caja->isEnabled(), habilitadas);
        QCOMPARE(caja->text(), texto);
        QCOMPARE(Amarillo(caja), habilitadas);
    }
}

void tst_frm06_HojasCampo::hojaNueva_data() {
    QTest::addColumn<int>("metodo");
    QTest::addColumn<QString>("redes");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<bool>("grabada");
    QTest::newRow("con redes") << kRedes << "4" << "" << true;
    QTest::newRow("con trampa, sin redes") << kTrampa << "" << "" << true;
    QTest::newRow("la base rechaza el alta")
        << kTrampa << ""
        << "CREATE TRIGGER rechazo BEFORE INSERT ON ANICHO BEGIN SELECT RAISE(ABORT, 'rechazada'); END" << false;
}

// Una hoja nueva grabada: su fila con la clave definitiva, su fila en la lista y ninguna -1; si la
// base no la acepta, el error, nada escrito y la hoja sigue a la vista.
void tst_frm06_HojasCampo::hojaNueva() {
    QFETCH(int, metodo);
    QFETCH(QString, redes);
    QFETCH(QString, antes);
    QFETCH(bool, grabada);
    Escena e;
    QVERIFY(antes.isEmpty() || EjecutarScript(antes));
    frm06_HojasCampo* w = AbrirHojas();
    const int filasAntes = w->ListaHojas()->Filas();
    w->cmdNuevo_Click();
    LlenarHoja(w, metodo, redes, redes.isEmpty() ? QString() : QStringLiteral("60"), QDate(2024, 6, 7));
    Control<QLineEdit>(w, "txtCampaña")->setText(QStringLiteral("Verano"));
    w->cmdGrabar_Click();
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera = -1")), 0);
    if (!grabada) {
        QCOMPARE(e.base.grabadora.Mensajes().size(), 1);
        QVERIFY(e.Textos().first().contains(QStringLiteral("rechazada")));
        QCOMPARE(NumerosHoja().size(), 4);
        QCOMPARE(w->TextoIdCabecera(), QStringLiteral("-1"));
        QCOMPARE(w->TextoNumHoja(), QStringLiteral("123456000003"));
        QCOMPARE(w->ListaHojas()->Filas(), filasAntes);
        QVERIFY(!w->HojaNuevaGrabada());
        return;
    }
    QCOMPARE(e.Textos(), QStringList());
    QSqlQuery q(Conexion());
    QVERIFY(q.exec(QStringLiteral(
        "SELECT IdCabecera, IdCab, CodAnillador, Anillador, Grupo, CodLocalidad, FechaCaptura, CodigoMetodo, "
        "NumRedes, LongitudRed, HoraDesde, HoraHasta, Campanna FROM ANICHO WHERE NumHoja = 123456000003")));
    QVERIFY(q.next());
    const qint64 id = q.value(0).toLongLong();
    QCOMPARE(id, q.value(1).toLongLong());
    QCOMPARE(w->IdCabecera(), id);
    QCOMPARE(q.value(2).toLongLong(), E::kAnillador1);
    QCOMPARE(q.value(3).toLongLong(), E::kAnillador1);
    QCOMPARE(q.value(4).toLongLong(), E::kGrupo);
    QCOMPARE(q.value(5).toString(), QStringLiteral("EJ002"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("2024-06-07"));
    QCOMPARE(q.value(7).toString(), metodo == kRedes ? QStringLiteral("M") : QStringLiteral("A"));
    QCOMPARE(q.value(8).isNull(), redes.isEmpty());  // una caja vacía de número es Null
    if (!redes.isEmpty()) QCOMPARE(q.value(8).toLongLong(), 4);
    QCOMPARE(q.value(9).isNull(), redes.isEmpty());
    QCOMPARE(q.value(10).toString(), QStringLiteral("06:30"));
    QCOMPARE(q.value(11).toString(), QStringLiteral("11:00"));
    QCOMPARE(q.value(12).toString(), QStringLiteral("Verano"));
    QVERIFY(!q.next());
    QVERIFY(w->HojaNuevaGrabada());
    // La hoja sigue a la vista; sus capturas se alcanzan desde su fila de la lista.
    QCOMPARE(w->TextoNumHoja(), QStringLiteral("123456000003"));
    QVERIFY(Control(w, "cmdNuevo")->isEnabled());
    QVERIFY(!Control(w, "cmdMostrarDetalle")->isEnabled());
    ListaDetalle* lista = w->ListaHojas();
    QCOMPARE(lista->Filas(), filasAntes + 1);
    const int fila = lista->BuscarFila(Clave(QString::number(id)));
    QVERIFY(fila >= 0);
    QStringList celdas;
    for (int c : {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 29}) celdas << lista->Texto(fila, c);
    QCOMPARE(celdas, (QStringList{"123456000003", "Daimiel", "Tablas de Daimiel", "07/06/2024", "02",
                                  metodo == kRedes ? "M" : "A", redes, "06:30", "11:00", "Verano", "P"}));
}

void tst_frm06_HojasCampo::buscar_data() {
    QTest::addColumn<int>("quien");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("permitida");
    QTest::addColumn<QStringList>("cuadros");
    QTest::addColumn<QString>("localidad");  // lblCodLocalidad tras buscar ("" si no se ve)
    const QStringList ajena{"No tiene permisos para consultar Hojas que no sean suyas",
                            "No tiene permisos para eliminar Hojas que no sean suyas"};
    const QString delGrupoAAna = QStringLiteral("UPDATE ANICHO SET Anillador = 123456 WHERE NumHoja = 900100000001");
    QTest::newRow("la suya") << int(Quien::Anillador1) << "" << "123456000002" << true << QStringList() << "EJ002";
    QTest::newRow("de otro anillador") << int(Quien::Anillador2) << "" << "123456000001" << false << ajena << "";
    QTest::newRow("del grupo anotada a él")
        << int(Quien::Anillador1) << delGrupoAAna << "900100000001" << true << QStringList() << "EJ001";
    QTest::newRow("del grupo anotada a otro")
        << int(Quien::Anillador2) << delGrupoAAna << "900100000001" << false << ajena << "";
    QTest::newRow("la coordinadora, cualquiera")
        << int(Quien::Coordinador) << "" << "234567000001" << true << QStringList() << "EJ003";
    // Sin hoja hallada nada queda permitido: Eliminar no pregunta.
    QTest::newRow("número que no existe") << int(Quien::Anillador1) << "" << "123456000099" << false
                                          << QStringList{" No se ha encontrado el Nº de hoja"} << "";
}

// Buscar por número: la hoja propia (o de su grupo anotada a él) se ve; la ajena se niega y deja
// la ventana vacía, y Eliminar la niega también; un número que no existe se avisa.
void tst_frm06_HojasCampo::buscar() {
    QFETCH(int, quien);
    QFETCH(QString, antes);
    QFETCH(QString, numero);
    QFETCH(bool, permitida);
    QFETCH(QStringList, cuadros);
    QFETCH(QString, localidad);
    Escena e{Quien(quien)};
    QVERIFY(antes.isEmpty() || EjecutarScript(antes));
    frm06_HojasCampo* w = AbrirHojas();
    w->PonerNumHoja(numero);
    w->PonerIdCabecera(QString());
    w->B_Buscar_Click();
    QCOMPARE(w->HojaPermitida(), permitida);
    if (!permitida) w->cmdEliminar_Click();
    for (const auto& m : e.base.grabadora.Mensajes()) {
        const bool noHallada = m.texto.startsWith(QStringLiteral(" No se ha encontrado"));
        QCOMPARE(m.titulo, noHallada ? QStringLiteral("Buscar hoja") : QStringLiteral("Buscar Hoja"));
        QCOMPARE(m.icono, noHallada ? Icono::Informacion : Icono::Stop);
    }
    QCOMPARE(e.Textos(), cuadros);
    QCOMPARE(Control<QLabel>(w, "lblCodLocalidad")->text(), localidad);
    QCOMPARE(NumerosHoja().size(), 4);
    if (!localidad.isEmpty()) {
        // Encontrada: la hoja se ve entera y el número ya no se teclea.
        QCOMPARE(w->TextoNumHoja(), numero);
        QVERIFY(w->TextoLocalidad().endsWith(QStringLiteral(" .-. ") + localidad));
        QVERIFY(!Control(w, "txtNumHoja")->isEnabled());
        QVERIFY(Control(w, "cmdEliminar")->isEnabled());
    } else {
        QCOMPARE(w->TextoLocalidad(), QString());
        QVERIFY(Control(w, "txtNumHoja")->isEnabled());
        QVERIFY(!Control(w, "cmdEliminar")->isEnabled());
    }
}

void tst_frm06_HojasCampo::eliminar_data() {
    QTest::addColumn<QList<int>>("respuestas");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<bool>("borrada");
    QTest::addColumn<int>("cuadros");
    QTest::newRow("por defecto, No") << QList<int>() << "" << false << 1;
    QTest::newRow("Sí") << QList<int>{plataforma::Si} << "" << true << 1;
    // La hoja no se puede borrar: sus capturas tampoco se van (las dos o ninguna).
    QTest::newRow("la base rechaza la hoja")
        << QList<int>{plataforma::Si}
        << "CREATE TRIGGER rechazo BEFORE DELETE ON ANICHO BEGIN SELECT RAISE(ABORT, 'rechazada'); END" << false << 2;
}

void tst_frm06_HojasCampo::eliminar() {
    QFETCH(QList<int>, respuestas);
    QFETCH(QString, antes);
    QFETCH(bool, borrada);
    QFETCH(int, cuadros);
    Escena e;
    QVERIFY(antes.isEmpty() || EjecutarScript(antes));
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdVerListaHojas_Click();
    QVERIFY(PulsarFila(w, H1));
    e.base.grabadora.Responder(respuestas);
    w->cmdEliminar_Click();
    const auto& m = e.base.grabadora.Mensajes();
    QCOMPARE(m.size(), cuadros);
    QCOMPARE(m.at(0).texto, QStringLiteral("Número de hoja: 123456000001\rEliminará la hoja seleccionada y todas "
                                           "sus capturas.\r¿Desea continuar?"));
    QCOMPARE(m.at(0).titulo, QStringLiteral("¡ELIMINAR REGISTRO!"));
    QCOMPARE(m.at(0).icono, Icono::Stop);
    QCOMPARE(m.at(0).botones, Botones::SiNo);
    if (respuestas.isEmpty()) QCOMPARE(m.at(0).respuesta, int(plataforma::No));
    const qint64 capturas = E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja1});
    QCOMPARE(capturas, borrada ? 0 : 3);
    QCOMPARE(NumerosHoja().contains(QStringLiteral("123456000001")), !borrada);
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO")), borrada ? 4 : 7);
    QCOMPARE(w->ListaHojas()->BuscarFila(Clave(H1)) >= 0, !borrada);
    if (borrada) {
        // Tras borrar se vuelve a la lista.
        QVERIFY(w->ListaVisible());
        QCOMPARE(Columna(w->ListaHojas(), 1), QStringList{"123456000002"});
        // Eliminar otra vez sin fila elegida: no hay hoja a la vista, nada que preguntar.
        w->ListaHojas()->selectionModel()->clearSelection();
        w->cmdEliminar_Click();
        QCOMPARE(e.base.grabadora.Mensajes().size(), cuadros);
        QCOMPARE(NumerosHoja().size(), 3);
    }
}

void tst_frm06_HojasCampo::hojaVistaPorOtroUsuario_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<bool>("coordinadora");
    for (const char* orden : {"Ver Capturas", "Grabar", "Eliminar"}) {
        QTest::addRow("%s, otro anillador", orden) << orden << false;
        QTest::addRow("%s, la coordinadora", orden) << orden << true;
    }
}

// ANA deja a la vista su hoja 1 (elegida en la lista, abierta con Modificar o con Ver Hoja) y el
// usuario pasa a ser otro sin cerrar la ventana: quien no coordina no la abre ni la cambia; la
// coordinadora sí.
void tst_frm06_HojasCampo::hojaVistaPorOtroUsuario() {
    QFETCH(QString, orden);
    QFETCH(bool, coordinadora);
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdVerListaHojas_Click();
    QVERIFY(PulsarFila(w, H1));
    if (orden == "Grabar") {
        w->cmdModificar_Click();
        QVERIFY(Control(w, "cmdGrabar")->isEnabled());
        Control<QLineEdit>(w, "txtCampaña")->setText(QStringLiteral("Otoño"));
    } else if (orden == "Eliminar") {
        w->cmdVerHoja_Click();
        QVERIFY(Control(w, "cmdEliminar")->isEnabled());
    }
    QVERIFY(e.Textos().isEmpty());
    if (coordinadora) e.base.ComoCoordinador();
    else e.base.ComoAnillador2();
    const ContenidoBase antes = Contenido(Conexion());
    e.base.grabadora.Responder({plataforma::Si});
    if (orden == "Ver Capturas") w->cmdMostrarDetalle_Click();
    if (orden == "Grabar") w->cmdGrabar_Click();
    if (orden == "Eliminar") w->cmdEliminar_Click();

    auto* capturas = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
    if (!coordinadora) {
        const QString accion = orden == "Ver Capturas" ? "consultar" : orden == "Grabar" ? "modificar" : "eliminar";
        QCOMPARE(e.Textos(), QStringList{QStringLiteral("No tiene permisos para %1 Hojas que no sean suyas").arg(accion)});
        QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Buscar Hoja"));
        QCOMPARE(e.base.grabadora.Mensajes().first().icono, Icono::Stop);
        QVERIFY(Contenido(Conexion()) == antes);
        QVERIFY(!capturas);
        QVERIFY(w->isVisible());
        return;
    }
    if (orden == "Ver Capturas") {
        QVERIFY(capturas);
        QCOMPARE(capturas->Hoja().idCabecera, E::kHoja1);
        QVERIFY(Contenido(Conexion()) == antes);
    } else {
        QVERIFY(Contenido(Conexion()) != antes);
        QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera = ?"), {E::kHoja1}),
                 orden == "Grabar" ? 1 : 0);
    }
}

void tst_frm06_HojasCampo::eliminarHastaLaUltima_data() {
    QTest::addColumn<int>("quien");
    QTest::addColumn<QStringList>("hojas");  // las hojas de la lista, borradas una tras otra
    QTest::newRow("su única hoja") << int(Quien::Anillador2) << QStringList{H3};
    QTest::newRow("sus dos hojas") << int(Quien::Anillador1) << QStringList{H1, H2};
}

// Borrada la última hoja de la lista no queda nada que borrar: Eliminar se apaga y, si llega
// igual, no pregunta nada ni da error.
void tst_frm06_HojasCampo::eliminarHastaLaUltima() {
    QFETCH(int, quien);
    QFETCH(QStringList, hojas);
    Escena e(static_cast<Quien>(quien));
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdVerListaHojas_Click();
    QCOMPARE(w->ListaHojas()->Filas(), hojas.size());
    for (int i = 0; i < hojas.size(); ++i) {
        QVERIFY(PulsarFila(w, hojas.at(i)));
        e.base.grabadora.Responder({plataforma::Si});
        w->cmdEliminar_Click();
        QCOMPARE(e.Textos().size(), i + 1);
        QVERIFY(w->ListaVisible());
        QCOMPARE(w->ListaHojas()->Filas(), hojas.size() - i - 1);
        QCOMPARE(Control(w, "cmdEliminar")->isEnabled(), i + 1 < hojas.size());
    }
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE IdCabecera IN (%1)").arg(hojas.join(u','))),
             0);
    const qint64 quedan = E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO"));
    w->cmdEliminar_Click();
    QCOMPARE(e.Textos().size(), hojas.size());
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO")), quedan);
}

void tst_frm06_HojasCampo::modificarComoCoordinador_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QVariant>("codAnillador");
    QTest::addColumn<QVariant>("anillador");
    QTest::addColumn<QString>("columna");  // pulsada antes en la lista; vacío: ninguna
    QTest::newRow("hoja de un anillador") << H1 << "" << QVariant(E::kAnillador1) << QVariant(E::kAnillador1) << "";
    // Con el mismo paraje que la hoja del grupo: vuelve a su sitio, no tras ella.
    QTest::newRow("lista por paraje") << H1 << "" << QVariant(E::kAnillador1) << QVariant(E::kAnillador1)
                                      << "Paraje";
    QTest::newRow("lista por paraje, descendente")
        << H1 << "" << QVariant(E::kAnillador1) << QVariant(E::kAnillador1) << "Paraje x2";
    // El Anillador que se ve pasa a las dos columnas.
    QTest::newRow("hoja del grupo anotada a la coordinadora")
        << H4 << "" << QVariant(E::kCoordinador) << QVariant(E::kCoordinador) << "";
    // Hojas de grupo de antes de la actualización y recibidas: conservan su dueño.
    QTest::newRow("hoja del grupo sin Anillador")
        << H4 << QStringLiteral("UPDATE ANICHO SET Anillador = NULL WHERE NumHoja = 900100000001")
        << QVariant(E::kGrupo) << QVariant() << "";
    QTest::newRow("hoja recibida con Anillador 0")
        << H4 << QStringLiteral("UPDATE ANICHO SET Anillador = 0 WHERE NumHoja = 900100000001")
        << QVariant(E::kGrupo) << QVariant(qint64(0)) << "";
}

// Modificar desde la lista, grabar: la fila cambia, la de la lista se sustituye y la lista vuelve.
void tst_frm06_HojasCampo::modificarComoCoordinador() {
    QFETCH(QString, id);
    QFETCH(QString, antes);
    QFETCH(QVariant, codAnillador);
    QFETCH(QVariant, anillador);
    QFETCH(QString, columna);
    Escena e(Quien::Coordinador);
    QVERIFY(antes.isEmpty() || EjecutarScript(antes));
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdVerListaHojas_Click();
    const int filas = w->ListaHojas()->Filas();
    if (!columna.isEmpty()) {
        const int c = TitulosListaHojas().indexOf(columna.section(" x", 0, 0));
        QVERIFY(c >= 0);
        for (int i = columna.endsWith(" x2") ? 2 : 1; i > 0; --i) emit w->ListaHojas()->ColumnaPulsada(c);
    }
    const QStringList ordenAntes = Columna(w->ListaHojas(), 0);
    QVERIFY(PulsarFila(w, id));
    w->cmdModificar_Click();
    QVERIFY(w->HojaPermitida());
    QVERIFY(!w->ListaVisible());
    QVERIFY(Control(w, "cmdGrabar")->isEnabled());
    QVERIFY(!Control(w, "cmdNuevo")->isEnabled());
    QVERIFY(w->VolverALista());
    Control<QLineEdit>(w, "txtCampaña")->setText(QStringLiteral("Otoño"));
    w->cmdGrabar_Click();
    QCOMPARE(e.Textos(), QStringList());
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, "SELECT Campanna, CodAnillador, Anillador FROM ANICHO WHERE IdCabecera = ?",
                              {id.toLongLong()}));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Otoño"));
    QCOMPARE(q.value(1).toLongLong(), codAnillador.toLongLong());
    QCOMPARE(q.value(2).isNull(), anillador.isNull());
    if (!anillador.isNull()) QCOMPARE(q.value(2).toLongLong(), anillador.toLongLong());
    QVERIFY(w->ListaVisible());
    QVERIFY(!w->VolverALista());
    ListaDetalle* lista = w->ListaHojas();
    QCOMPARE(lista->Filas(), filas);
    QCOMPARE(Columna(lista, 0), ordenAntes);
    const int fila = lista->BuscarFila(Clave(id));
    QVERIFY(fila >= 0);
    QCOMPARE(lista->Texto(fila, 12), QStringLiteral("Otoño"));
    QCOMPARE(lista->Texto(fila, 29), QStringLiteral("P"));
    // El número que da el bloque del dueño de antes no es el de ninguna hoja guardada.
    QVERIFY(EjecutarSentencia(q, "SELECT NumHoja / 1000000 FROM ANICHO WHERE IdCabecera = ?", {id.toLongLong()}));
    QVERIFY(q.next());
    const qint64 bloque = q.value(0).toLongLong();
    const QString siguiente = ObtenerSiguienteNumHoja(bloque, QString::number(bloque));
    QVERIFY(!siguiente.isEmpty());
    QVERIFY2(!NumerosHoja().contains(siguiente), qPrintable(siguiente));
}

void tst_frm06_HojasCampo::listaDeHojas_data() {
    QTest::addColumn<int>("quien");
    QTest::addColumn<QStringList>("numeros");
    QTest::addColumn<QStringList>("primera");  // municipio, paraje y fecha de la primera fila
    const QStringList soto{"Alcalá de Henares", "Soto del río Henares", "01/03/2024"};
    QTest::newRow("Ana: las suyas") << int(Quien::Anillador1) << QStringList{"123456000001", "123456000002"}
                                    << soto;
    QTest::newRow("Luis: la suya") << int(Quien::Anillador2) << QStringList{"234567000001"}
                                   << QStringList{"Almonte", "Marisma de El Rocío", "02/04/2024"};
    QTest::newRow("la coordinadora: todas, por número")
        << int(Quien::Coordinador) << QStringList{"123456000001", "123456000002", "234567000001", "900100000001"}
        << soto;
}

void tst_frm06_HojasCampo::listaDeHojas() {
    QFETCH(int, quien);
    QFETCH(QStringList, numeros);
    QFETCH(QStringList, primera);
    Escena e{Quien(quien)};
    frm03_Principal* p = Principal();
    p->mnuListadoHojas_Click();
    auto* w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(w);
    QVERIFY(w->ListaVisible());
    QVERIFY(ListaHojasCargada);
    ListaDetalle* lista = w->ListaHojas();
    QCOMPARE(Columna(lista, 1), numeros);
    QCOMPARE((QStringList{lista->Texto(0, 2), lista->Texto(0, 3), lista->Texto(0, 4)}), primera);
    QCOMPARE(lista->Titulo(1), QStringLiteral("Nº Hoja"));
    QCOMPARE(lista->Titulo(4), QStringLiteral("Fecha captura"));
}

// La lista se carga una vez por carga de la ventana: volver a ella (otra hija, la vuelta de las
// capturas) no la recarga; cerrarla y abrirla de nuevo, sí.
void tst_frm06_HojasCampo::listaUnaVezPorCarga() {
    Escena e;
    frm03_Principal* p = Principal();
    p->mnuListadoHojas_Click();
    QPointer<frm06_HojasCampo> w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(w);
    QCOMPARE(w->ListaHojas()->Filas(), 2);
    w->ListaHojas()->QuitarFila(0);
    auto* otra = new QWidget;
    RegistroVentanas::Anotar(QStringLiteral("otraHija"), otra);
    p->MostrarEnMarco(otra);
    p->AreaMdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    p->mnuListadoHojas_Click();
    QCOMPARE(w->ListaHojas()->Filas(), 1);
    QVERIFY(RegistroVentanas::Cerrar<frm06_HojasCampo>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    p->mnuListadoHojas_Click();
    w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(w);
    QCOMPARE(w->ListaHojas()->Filas(), 2);
}

void tst_frm06_HojasCampo::verCapturasYVuelta_data() {
    QTest::addColumn<bool>("hojaNueva");
    QTest::addColumn<bool>("listaCapturas");
    QTest::newRow("hoja guardada: la lista de capturas") << false << true;
    QTest::newRow("tras una hoja nueva") << true << false;
}

// Ver Capturas entrega la hoja de la fila a la ventana de capturas y se oculta; al cerrarse
// aquella, la hoja vuelve a verse, encontrada.
void tst_frm06_HojasCampo::verCapturasYVuelta() {
    QFETCH(bool, hojaNueva);
    QFETCH(bool, listaCapturas);
    Escena e;
    frm03_Principal* p = Principal();
    p->resize(1600, 1200);  // sitio de sobra: la ventana de capturas no tiene que encogerse
    p->mnuListadoHojas_Click();
    auto* w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(w);
    QVERIFY(Centrada(w));
    if (hojaNueva) {
        // Una hoja nueva grabada: Ver Capturas empieza una captura, sea cual sea la hoja que entrega.
        w->cmdNuevo_Click();
        LlenarHoja(w, kTrampa, QString(), QString(), QDate(2024, 6, 7));
        w->cmdGrabar_Click();
        QVERIFY(w->HojaNuevaGrabada());
        w->cmdVerListaHojas_Click();
    }
    QVERIFY(PulsarFila(w, H2));
    w->lstCabecerasHoja_DblClick();
    QVERIFY(!w->ListaVisible());
    QVERIFY(Control(w, "cmdMostrarDetalle")->isEnabled());
    w->cmdMostrarDetalle_Click();
    QVERIFY(!w->HojaNuevaGrabada());
    auto* capturas = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
    QVERIFY(capturas);
    QVERIFY(capturas->isVisible());
    QVERIFY(!w->isVisible());
    QVERIFY(Centrada(capturas));
    QCOMPARE(Control<QLabel>(capturas, "lblIdCabecera")->text(), H2);
    QCOMPARE(Control<QLabel>(capturas, "lblTxtNumHoja")->text(), QStringLiteral("123456000002"));
    QCOMPARE(capturas->windowTitle(), QStringLiteral("Detalle Hoja de Campo nº 123456000002"));
    if (listaCapturas) {
        QVERIFY(!Control<ListaDetalle>(capturas, "lstDetallesCabecerasHoja")->isHidden());
        QCOMPARE(Control<ListaDetalle>(capturas, "lstDetallesCabecerasHoja")->Filas(), 1);
    }
    // La vuelta.
    w->PonerNumHoja(QString());
    w->PonerIdCabecera(QString());
    capturas->cmdSalir_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>());
    QVERIFY(w->isVisible());
    QCOMPARE(w->TextoNumHoja(), QStringLiteral("123456000002"));
    QCOMPARE(w->TextoIdCabecera(), H2);
    QVERIFY(w->HojaPermitida());
    QCOMPARE(Control<QLabel>(w, "lblCodLocalidad")->text(), QStringLiteral("EJ002"));
    QVERIFY(!w->ListaVisible());
    QCOMPARE(e.Textos(), QStringList());
}

void tst_frm06_HojasCampo::vueltaDeCapturasALaLista_data() {
    QTest::addColumn<bool>("esc");
    QTest::newRow("teclear y tabulador") << false;
    QTest::newRow("Esc") << true;
}

// Ver Capturas desde la lista y Salir de las capturas, con el teclado: vuelve la lista con el foco
// en ella y en la fila de la hoja; lo tecleado no llega a la hoja tapada y Esc oculta la lista.
void tst_frm06_HojasCampo::vueltaDeCapturasALaLista() {
    QFETCH(bool, esc);
    Escena e;
    frm03_Principal* p = Principal();
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    p->mnuListadoHojas_Click();
    auto* w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(w);
    w->cmdVerListaHojas_Click();
    QVERIFY(PulsarFila(w, H2));
    ListaDetalle* lista = w->ListaHojas();
    lista->setFocus();  // el clic en la fila
    QTest::keyClick(lista, Qt::Key_F6);
    auto* capturas = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
    QVERIFY(capturas);
    QVERIFY(!w->isVisible());
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco && capturas->isAncestorOf(foco));
    QTest::keyClick(foco, Qt::Key_F7);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>());
    QVERIFY(w->isVisible());
    QVERIFY(w->ListaVisible());
    QCOMPARE(lista->ClaveFila(lista->FilaSeleccionada()), E::kHoja2);
    if (esc) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->ListaVisible());
    } else {
        auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
        const QString antes = localidad->currentText();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sueca"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(localidad->currentText(), antes);
    }
    QCOMPARE(e.Textos(), QStringList());
}

void tst_frm06_HojasCampo::accesoDeLaVentanaGanaAlMenu_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("boton");
    // Cada letra de acceso que una ventana del marco comparte con el menú.
    QTest::newRow("hojas, Alt+N") << "hojas" << "N" << "cmdNuevo";
    QTest::newRow("hojas, Alt+H") << "hojas" << "H" << "cmdVerHoja";
    QTest::newRow("hojas, Alt+S") << "hojas" << "S" << "cmdSalir";
    QTest::newRow("capturas, Alt+N") << "capturas" << "N" << "cmdNuevo";
    QTest::newRow("capturas, Alt+S") << "capturas" << "S" << "cmdSalir";
    // La de capturas abierta encima comparte las letras: la pulsación en la de hojas es de la de hojas.
    QTest::newRow("hojas bajo capturas, Alt+N") << "hojas bajo capturas" << "N" << "cmdNuevo";
    QTest::newRow("hojas bajo capturas, Alt+S") << "hojas bajo capturas" << "S" << "cmdSalir";
    QTest::newRow("localidades, Alt+I") << "localidades" << "I" << "cmdImportar";
    QTest::newRow("localidades, Alt+S") << "localidades" << "S" << "cmdSalir";
}

// Alt+letra en la ventana activa pulsa su botón, no la orden del menú del marco con la misma letra
// (Alt+S es "&Salir (F7)" de la ventana, no el fin del programa) ni el de otra ventana abierta.
void tst_frm06_HojasCampo::accesoDeLaVentanaGanaAlMenu() {
    QFETCH(QString, ventana);
    QFETCH(QString, letra);
    QFETCH(QString, boton);
    Escena e;
    FinProgramaGrabado fin;
    frm03_Principal* p = Principal();
    QApplication::setActiveWindow(p);
    QVERIFY(QTest::qWaitForWindowActive(p));
    QWidget* v = nullptr;
    QWidget* otra = nullptr;  // otra ventana abierta con botones de las mismas letras
    if (ventana == "localidades") {
        p->mnuActualizacionLocalidades_Click();
        v = RegistroVentanas::SiExiste<frm04_ActualizarLocalidades>();
        QVERIFY(v);
        Control<QLineEdit>(v, "txtRuta")->setText(QStringLiteral("no_existe.zip"));
        Control(v, "cmdImportar")->setEnabled(true);
        Control(v, "txtRuta")->setFocus();
    } else {
        p->mnuListadoHojas_Click();
        auto* w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
        QVERIFY(w);
        QVERIFY(PulsarFila(w, H2));
        v = w;
        if (ventana != "hojas") {
            w->cmdMostrarDetalle_Click();
            otra = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
            QVERIFY(otra);
            std::swap(v, otra);
        }
        if (ventana == "hojas bajo capturas") {
            // Con la de capturas abierta, el usuario vuelve a la de hojas desde el menú.
            std::swap(v, otra);
            p->mnuListadoHojas_Click();
            QCOMPARE(p->AreaMdi()->activeSubWindow(), v->parentWidget());
            QVERIFY(v->isVisible() && otra->isVisible());
        }
    }
    const int tecla = Qt::Key_A + (letra.at(0).unicode() - 'A');
    // La letra la tienen el menú y un botón a la vista de la ventana.
    bool enMenu = false;
    for (QAction* a : p->menuBar()->actions())
        enMenu = enMenu || QKeySequence::mnemonic(a->text()) == QKeySequence(Qt::ALT | Qt::Key(tecla));
    QVERIFY(enMenu);
    auto* b = Control<QAbstractButton>(v, boton.toUtf8().constData());
    QVERIFY(b->isVisibleTo(v) && b->isEnabled());
    QCOMPARE(QKeySequence::mnemonic(b->text()), QKeySequence(Qt::ALT | Qt::Key(tecla)));
    QSignalSpy pulsado(b, &QAbstractButton::clicked);
    QSignalSpy menu(p->menuBar(), &QMenuBar::triggered);
    std::unique_ptr<QSignalSpy> pulsadoOtra;
    if (otra) pulsadoOtra = std::make_unique<QSignalSpy>(Control<QAbstractButton>(otra, boton.toUtf8().constData()),
                                                         &QAbstractButton::clicked);
    QWidget* foco = v->focusWidget() ? v->focusWidget() : v;
    QTest::keyClick(foco, Qt::Key(tecla), Qt::AltModifier);
    QCOMPARE(pulsado.count(), 1);
    if (pulsadoOtra) QCOMPARE(pulsadoOtra->count(), 0);
    QCOMPARE(menu.count(), 0);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(fin.Veces(), 0);
}

void tst_frm06_HojasCampo::borradaDuranteLaCarga_data() {
    QTest::addColumn<int>("cesion");  // la cesión de paso en que la ventana desaparece
    QTest::newRow("antes de la carga") << 1;
    QTest::newRow("tras la primera fila") << 2;
    QTest::newRow("tras la tercera fila") << 4;
}

// La ventana se borra mientras su activación cede el paso (se abre "Borrar hojas", llega un
// Salir): la activación no vuelve a tocarla y el programa sigue.
void tst_frm06_HojasCampo::borradaDuranteLaCarga() {
    QFETCH(int, cesion);
    Escena e(Quien::Coordinador);
    const int intervalo = std::exchange(IntervaloCesionLista(), 0);  // cede tras cada fila
    QPointer<frm06_HojasCampo> w = RegistroVentanas::Obtener<frm06_HojasCampo>();
    w->show();
    int cesiones = 0;
    QTimer reloj;
    reloj.setInterval(0);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (++cesiones == cesion) delete w.data();
    });
    reloj.start();
    w->Form_Activate();
    reloj.stop();
    IntervaloCesionLista() = intervalo;
    QVERIFY(!w);
    QVERIFY(!RegistroVentanas::SiExiste<frm06_HojasCampo>());
    // El programa sigue: la ventana se vuelve a abrir con su lista.
    frm06_HojasCampo* otra = AbrirHojas();
    QCOMPARE(otra->ListaHojas()->Filas(), 4);
    QCOMPARE(e.Textos(), QStringList());
}

void tst_frm06_HojasCampo::verCapturasDuranteUnListado_data() {
    QTest::addColumn<QString>("listado");
    QTest::addColumn<int>("cesion");  // la cesión de paso del listado en que se pulsa Ver Capturas
    QTest::addColumn<QStringList>("hojas");  // las hojas de las filas del listado
    QTest::newRow("todas, antes de la carga") << "todas" << 1 << QStringList{H1, H1, H1, H2};
    QTest::newRow("todas, durante la carga") << "todas" << 4 << QStringList{H1, H1, H1, H2};
    QTest::newRow("duplicados, antes de la carga") << "duplicados" << 1 << QStringList{H1, H3};
    QTest::newRow("duplicados, durante la carga") << "duplicados" << 2 << QStringList{H1, H3};
}

// Ver Capturas de otra hoja mientras la ventana de capturas carga un listado: la ventana sigue
// con el listado (título, filas y modo), la ventana de hojas sigue a la vista, y borrar la fila
// elegida borra esa captura y ninguna otra.
void tst_frm06_HojasCampo::verCapturasDuranteUnListado() {
    QFETCH(QString, listado);
    QFETCH(int, cesion);
    QFETCH(QStringList, hojas);
    Escena e;
    // La primera captura de la hoja 1, repetida en la hoja 3 (de otro anillador).
    QVERIFY(listado != "duplicados" ||
            EjecutarScript(QStringLiteral(
                "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
                "InfoAnilla, IdEspecie, CodigoEspecie, HoraCaptura) SELECT %1, 3, TipoRegistro, CodigoCentro, "
                "NumeroAnilla, Anilla, InfoAnilla, IdEspecie, CodigoEspecie, '12:00' FROM ANIAHO WHERE "
                "IdCabecera = %2 AND NumRegistro = 1").arg(H3, H1)));
    frm03_Principal* p = Principal();
    p->mnuListadoHojas_Click();
    QPointer<frm06_HojasCampo> w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(w);
    QVERIFY(PulsarFila(w, H2));
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja1}), 3);
    const qint64 antesH2 = E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja2});
    const qint64 antesH3 = E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja3});
    const int intervalo = std::exchange(IntervaloCesionLista(), 0);  // cede tras cada fila
    int cesiones = 0;
    bool cargaba = false;
    QTimer reloj;
    reloj.setInterval(0);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (++cesiones != cesion) return;
        reloj.stop();
        auto* capturas = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
        cargaba = capturas && capturas->CargandoLista && EsListado(capturas->Modo());
        if (w) w->cmdMostrarDetalle_Click();
    });
    reloj.start();
    if (listado == "todas")
        p->mnuListadoAnillasTodas_Click();
    else
        p->mnuAnillasDuplicadas_Click();
    reloj.stop();
    IntervaloCesionLista() = intervalo;
    QVERIFY(cargaba);
    auto* v = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
    QVERIFY(v);
    QVERIFY(EsListado(v->Modo()));
    QCOMPARE(v->windowTitle(), listado == "todas" ? QStringLiteral("Listado de anillas")
                                                  : QStringLiteral("Listado de anillas duplicadas"));
    ListaDetalle* lista = Control<ListaDetalle>(v, "lstDetallesCabecerasHoja");
    QStringList vistas = Columna(lista, 38);
    vistas.sort();
    QCOMPARE(vistas, hojas);
    QVERIFY(w && w->isVisible());
    // La primera captura de la hoja 1, elegida en el listado y borrada.
    int fila = -1;
    for (int f = 0; f < lista->Filas() && fila < 0; ++f)
        if (lista->Texto(f, 38) == H1 && lista->ClaveFila(f) == 1) fila = f;
    QVERIFY(fila >= 0);
    lista->SeleccionarFila(fila);
    v->lstDetallesCabecerasHoja_Click();
    e.base.grabadora.Responder({plataforma::Si});
    v->cmdEliminar_Click();
    QCOMPARE(e.Textos().size(), 1);
    QVERIFY(e.Textos().first().startsWith(QStringLiteral("Número de captura:  1\r")));
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja1}), 2);
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ? AND NumeroAnilla = 'D12345'"),
                       {E::kHoja1}),
             0);
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja2}), antesH2);
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja3}), antesH3);
}

void tst_frm06_HojasCampo::hojaNuevaConCapturasAbiertas_data() {
    QTest::addColumn<bool>("grabarHoja");  // la hoja nueva se graba antes de grabar la captura
    QTest::newRow("hoja nueva sin grabar") << false;
    QTest::newRow("hoja nueva grabada") << true;
}

// Con las capturas de una hoja abiertas, "Nueva hoja de campo" (y su grabación): la ventana de
// capturas sigue en su hoja, con lo tecleado, y la captura se guarda en ella y nunca con la clave -1.
void tst_frm06_HojasCampo::hojaNuevaConCapturasAbiertas() {
    QFETCH(bool, grabarHoja);
    Escena e;
    frm03_Principal* p = Principal();
    p->mnuListadoHojas_Click();
    auto* w = RegistroVentanas::SiExiste<frm06_HojasCampo>();
    QVERIFY(w);
    QVERIFY(PulsarFila(w, H2));
    w->cmdMostrarDetalle_Click();
    QPointer<frm07_DetallesHojasCampo> v = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
    QVERIFY(v);
    p->mnuNuevaHoja_Click();
    QCOMPARE(w->TextoIdCabecera(), QStringLiteral("-1"));
    // Nuevo en la ventana de capturas mientras la de hojas tiene la clave provisional.
    QApplication::setActiveWindow(v);
    TeclearAnillamiento(v, QStringLiteral("D12350"));
    if (grabarHoja) {
        LlenarHoja(w, kTrampa, QString(), QString(), QDate(2024, 6, 7));
        w->cmdGrabar_Click();
        QVERIFY(w->IdCabecera() > 0);
    }
    QVERIFY(v);
    QCOMPARE(Control<QLineEdit>(v, "txtNumAnilla")->text(), QStringLiteral("D12350"));
    QCOMPARE(v->windowTitle(), QStringLiteral("Detalle Hoja de Campo nº 123456000002"));
    QCOMPARE(Control<QLabel>(v, "lblTxtNumHoja")->text(), QStringLiteral("123456000002"));
    v->cmdGrabar_Click();
    QCOMPARE(e.Textos(), QStringList());
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera NOT IN (SELECT IdCabecera FROM ANICHO)")),
             0);
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE IdCabecera = ?"), {E::kHoja2}), 2);
    ListaDetalle* lista = Control<ListaDetalle>(v, "lstDetallesCabecerasHoja");
    QCOMPARE(Columna(lista, 37), (QStringList{"123456000002", "123456000002"}));
}

void tst_frm06_HojasCampo::teclado_data() {
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<bool>("lista");
    QTest::newRow("F5: la hoja") << "F5" << false;
    QTest::newRow("F5 dos veces: la lista otra vez") << "F5 F5" << true;
    QTest::newRow("F5 tres veces") << "F5 F5 F5" << false;
    QTest::newRow("Intro en la lista: la hoja") << "Intro" << false;
    QTest::newRow("Intro y F5: la lista") << "Intro F5" << true;
    QTest::newRow("Esc oculta la lista") << "Esc" << false;
}

// Con el teclado solo: cada tecla llega a la ventana (el foco nunca se queda fuera de ella al
// ocultarse la lista) y F5 cambia entre la lista y la hoja.
void tst_frm06_HojasCampo::teclado() {
    QFETCH(QString, teclas);
    QFETCH(bool, lista);
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdVerListaHojas_Click();
    QVERIFY(PulsarFila(w, H1));
    w->ListaHojas()->setFocus();  // el clic en la fila
    QVERIFY(w->ListaHojas()->hasFocus());
    const QHash<QString, Qt::Key> nombres{
        {"F5", Qt::Key_F5}, {"Intro", Qt::Key_Return}, {"Esc", Qt::Key_Escape}};
    for (const QString& t : teclas.split(u' ')) {
        QWidget* foco = QApplication::focusWidget();
        QVERIFY2(foco && (foco == w || w->isAncestorOf(foco)), qPrintable(t));
        QTest::keyClick(foco, nombres.value(t));
    }
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco && (foco == w || w->isAncestorOf(foco)));
    QCOMPARE(w->ListaVisible(), lista);
    if (!lista && teclas != QLatin1String("Esc")) QCOMPARE(w->TextoNumHoja(), QStringLiteral("123456000001"));
    QCOMPARE(e.Textos(), QStringList());
}

void tst_frm06_HojasCampo::flechasEIntroEnLaLista_data() {
    QTest::addColumn<int>("desde");  // fila elegida con el ratón
    QTest::addColumn<Qt::Key>("flecha");
    QTest::addColumn<int>("abierta");
    QTest::newRow("abajo desde la primera") << 0 << Qt::Key_Down << 1;
    QTest::newRow("abajo desde la segunda") << 1 << Qt::Key_Down << 2;
    QTest::newRow("arriba desde la tercera") << 2 << Qt::Key_Up << 1;
}

// La flecha mueve la fila elegida de la lista, y Intro abre la hoja de esa fila.
void tst_frm06_HojasCampo::flechasEIntroEnLaLista() {
    QFETCH(int, desde);
    QFETCH(Qt::Key, flecha);
    QFETCH(int, abierta);
    Escena e(Quien::Coordinador);
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdVerListaHojas_Click();
    ListaDetalle* lista = w->ListaHojas();
    QVERIFY(lista->Filas() > 2);
    QVERIFY(PulsarFila(w, QString::number(lista->ClaveFila(desde))));
    lista->setFocus();
    QTest::keyClick(lista, flecha);
    QCOMPARE(lista->FilaSeleccionada(), abierta);
    const QString clave = QString::number(lista->ClaveFila(abierta));
    const QString numero = lista->Texto(abierta, 1).trimmed();
    QTest::keyClick(lista, Qt::Key_Return);
    QVERIFY(!w->ListaVisible());
    QCOMPARE(w->TextoIdCabecera(), clave);
    QCOMPARE(w->TextoNumHoja(), numero);
    QCOMPARE(e.Textos(), QStringList());
}

// Intro pasa de la localidad a la fecha, a las horas, al hábitat y al método, como el tabulador,
// y del método de redes a sus cajas.
void tst_frm06_HojasCampo::introEnUnaHojaNueva() {
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdNuevo_Click();
    QVERIFY(Control(w, "dbcboLocalidad")->hasFocus());
    for (const char* siguiente : {"dtpCaptura", "dtpHoraInicio", "dtpHoraFin", "cboHabitat", "cboMetodo"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(Control(w, siguiente)->hasFocus(), siguiente);
    }
    // Elegido el método de redes, Intro lleva a sus cajas, que ya están habilitadas.
    Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(kRedes);
    for (const char* siguiente : {"txtNumRedes", "txtSuperficieRed"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(Control(w, siguiente)->hasFocus(), siguiente);
    }
    // Con el tabulador, igual.
    Control(w, "cboMetodo")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(Control(w, "txtNumRedes")->hasFocus());
    QCOMPARE(e.Textos(), QStringList());
}

void tst_frm06_HojasCampo::fechaYHorasTecleadas_data() {
    QTest::addColumn<QString>("llegada");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("guardadas");
    const char* fechas[][2] = {{"05/05/2026", "2026-05-05"}, {"12/04/2026", "2026-04-12"}, {"5/5/2026", "2026-05-05"},
                               {"05052026", "2026-05-05"},   {"5/5/26", "2026-05-05"}};
    const char* horas[][2] = {{"08:30", "08:30"}, {"0830", "08:30"}, {"8:30", "08:30"}};
    int n = 0;
    for (const char* llegada : {"Intro", "tabulador", "clic"})
        for (const auto& f : fechas) {
            const auto& inicio = horas[n % 3];
            const auto& fin = horas[(n + 1) % 3];
            ++n;
            QTest::addRow("%s, %s", llegada, f[0])
                << llegada << f[0] << inicio[0] << fin[0]
                << QStringLiteral("%1 %2 %3").arg(QLatin1String(f[1]), QLatin1String(inicio[1]), QLatin1String(fin[1]));
        }
}

// La fecha y las horas tecleadas enteras, llegue el foco como llegue (Intro desde el control
// anterior, tabulador o un clic en el día o en los minutos), son las que Grabar guarda, también
// pulsado con su tecla de acceso sin dejar la caja.
void tst_frm06_HojasCampo::fechaYHorasTecleadas() {
    QFETCH(QString, llegada);
    QFETCH(QString, fecha);
    QFETCH(QString, inicio);
    QFETCH(QString, fin);
    QFETCH(QString, guardadas);
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdNuevo_Click();
    LlenarHoja(w, kTrampa, QString(), QString(), QDate(2023, 11, 28));
    auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
    const QList<QAbstractSpinBox*> cajas{Control<QAbstractSpinBox>(w, "dtpCaptura"),
                                         Control<QAbstractSpinBox>(w, "dtpHoraInicio"),
                                         Control<QAbstractSpinBox>(w, "dtpHoraFin")};
    const QStringList tecleado{fecha, inicio, fin};
    localidad->setFocus();
    for (int i = 0; i < cajas.size(); ++i) {
        if (llegada == QLatin1String("clic")) {
            // En el día de la fecha; en los minutos de las horas.
            auto* linea = cajas[i]->findChild<QLineEdit*>();
            const int x = i == 0 ? 4 : linea->width() - 4;
            QTest::mouseClick(linea, Qt::LeftButton, {}, QPoint(x, linea->height() / 2));
        } else {
            QTest::keyClick(QApplication::focusWidget(), llegada == QLatin1String("Intro") ? Qt::Key_Return : Qt::Key_Tab);
        }
        QVERIFY2(cajas[i]->hasFocus(), qPrintable(cajas[i]->objectName()));
        QTest::keyClicks(cajas[i], tecleado[i]);
    }
    QTest::keyClick(cajas.last(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(e.Textos(), QStringList());
    QSqlQuery q(Conexion());
    QVERIFY(q.exec(QStringLiteral("SELECT FechaCaptura || ' ' || HoraDesde || ' ' || HoraHasta FROM ANICHO "
                                  "WHERE NumHoja = 123456000003")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), guardadas);
}

void tst_frm06_HojasCampo::fechaYHorasQueNoExisten_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("orden");
    const char* casos[][3] = {
        {"dtpCaptura", "31/04/2026", "La fecha 31/04/2026 no existe: abril tiene 30 días."},
        {"dtpCaptura", "29/02/2025", "La fecha 29/02/2025 no existe: 2025 no es bisiesto."},
        {"dtpCaptura", "00/05/2026", "La fecha 00/05/2026 no existe: no hay día 0."},
        {"dtpCaptura", "31112026", "La fecha 31/11/2026 no existe: noviembre tiene 30 días."},
        {"dtpHoraInicio", "2400", "La hora 24:00 no existe: las horas van de 00 a 23."},
        {"dtpHoraInicio", "2360", "La hora 23:60 no existe: los minutos van de 00 a 59."},
        {"dtpHoraFin", "24:00", "La hora 24:00 no existe: las horas van de 00 a 23."},
    };
    for (const auto& c : casos)
        for (const char* orden : {"Alt+G", "clic en Grabar", "F3", "tabulador", "Intro"})
            QTest::addRow("%s, %s, %s", c[0], c[1], orden) << c[0] << c[1] << QString::fromUtf8(c[2]) << orden;
}

// Una fecha u hora tecleada que no existe no se guarda como otra: el cuadro dice por qué, el foco
// queda en su caja con lo tecleado y la hoja no se graba.
void tst_frm06_HojasCampo::fechaYHorasQueNoExisten() {
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(QString, motivo);
    QFETCH(QString, orden);
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdNuevo_Click();
    LlenarHoja(w, kTrampa, QString(), QString(), QDate(2023, 11, 28));
    const QStringList antes = NumerosHoja();
    auto* c = Control<QDateTimeEdit>(w, caja.toUtf8().constData());
    const QDateTime valor = c->dateTime();
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(c, tecleado);
    const QString vista = c->text();
    if (orden == "Alt+G")
        QTest::keyClick(c, Qt::Key_G, Qt::AltModifier);
    else if (orden == "clic en Grabar")
        QTest::mouseClick(Control<QPushButton>(w, "cmdGrabar"), Qt::LeftButton);
    else if (orden == "F3")
        QTest::keyClick(c, Qt::Key_F3);
    else
        QTest::keyClick(c, orden == "Intro" ? Qt::Key_Return : Qt::Key_Tab);
    QCOMPARE(e.Textos(), QStringList{motivo});
    QVERIFY(c->hasFocus());
    QCOMPARE(c->text(), vista);
    QVERIFY(motivo.contains(vista));
    QCOMPARE(c->dateTime(), valor);
    QCOMPARE(NumerosHoja(), antes);
}

// F5 desde una hoja nueva sin grabar (sin fila en la lista): el foco pasa a la lista, y las
// flechas no cambian la localidad que la lista tapa.
void tst_frm06_HojasCampo::verListaDesdeUnaHojaNueva() {
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdNuevo_Click();
    auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
    QVERIFY(localidad->hasFocus());
    const int antes = localidad->currentIndex();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(w->ListaVisible());
    QVERIFY(w->ListaHojas()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(localidad->currentIndex(), antes);
    QCOMPARE(e.Textos(), QStringList());
}

// El panel de otros datos tapa de verdad la hoja: en la ventana se ve como él solo.
void tst_frm06_HojasCampo::otrosDatosTapaLoDeDebajo() {
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdNuevo_Click();
    QTest::mouseClick(Control<QPushButton>(w, "cmdOtrosDatos"), Qt::LeftButton);
    QWidget* panel = Control(w, "PicOtrosDatos");
    QVERIFY(!panel->isHidden());
    QCoreApplication::processEvents();
    const QImage solo = panel->grab().toImage();
    const QImage enVentana =
        w->grab(QRect(panel->mapTo(w, QPoint(0, 0)), panel->size())).toImage().convertToFormat(solo.format());
    QCOMPARE(enVentana, solo);
}

// Intro en el último campo pasa a "Otros Datos >>", y otro Intro sigue adelante sin abrir el
// panel.
void tst_frm06_HojasCampo::introNoAbreOtrosDatos() {
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->cmdNuevo_Click();
    auto* boton = Control<QPushButton>(w, "cmdOtrosDatos");
    Control(w, "cboTardePrecipitacion")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(boton->hasFocus());
    QTest::keyClick(boton, Qt::Key_Return);
    QVERIFY(Control(w, "PicOtrosDatos")->isHidden());
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco && foco != boton && w->isAncestorOf(foco));
    QCOMPARE(e.Textos(), QStringList());
}

void tst_frm06_HojasCampo::hojaNuevaPintaLosObligatorios_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("metodo");  // -1: sin elegir
    for (const char* nombre : {"txtNumHoja", "lblProvincia", "dbcboLocalidad", "dtpCaptura", "cboHabitat", "cboMetodo"})
        QTest::newRow(nombre) << nombre << -1;
    QTest::newRow("txtNumRedes con el método de redes") << "txtNumRedes" << kRedes;
    QTest::newRow("txtSuperficieRed con el método de redes") << "txtSuperficieRed" << kRedes;
}

// Una hoja nueva pinta de amarillo cada control obligatorio, tal como se ve en la pantalla (las
// listas también, aunque no sean editables).
void tst_frm06_HojasCampo::hojaNuevaPintaLosObligatorios() {
    QFETCH(QString, control);
    QFETCH(int, metodo);
    Escena e;
    frm06_HojasCampo* w = AbrirHojas();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->cmdNuevo_Click();
    if (metodo >= 0) {
        Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(metodo);
        w->cboMetodo_LostFocus();
    }
    QWidget* c = Control(w, control.toUtf8().constData());
    QString cuenta;
    QVERIFY2(SeVeDeColor(c, QColor(255, 255, 192), &cuenta), qPrintable(cuenta));
}

void tst_frm06_HojasCampo::hojaNuevaSinLaProvinciaDeOtra_data() {
    QTest::addColumn<bool>("borrarla");
    QTest::newRow("tras ver una hoja") << false;
    QTest::newRow("tras borrar una hoja") << true;
}

// Una hoja nueva no enseña la provincia de la hoja vista antes, y la de su localidad se lee como
// la de cualquier hoja, no apagada.
void tst_frm06_HojasCampo::hojaNuevaSinLaProvinciaDeOtra() {
    QFETCH(bool, borrarla);
    Escena e(Quien::Anillador1);
    frm06_HojasCampo* w = AbrirHojas();
    w->cmdVerListaHojas_Click();
    QVERIFY(PulsarFila(w, H1));
    w->cmdVerHoja_Click();
    auto* provincia = Control<QLabel>(w, "lblProvincia");
    QVERIFY(!provincia->text().isEmpty());
    if (borrarla) {
        e.base.grabadora.Responder({plataforma::Si});
        w->cmdEliminar_Click();
    }
    w->cmdNuevo_Click();
    QCOMPARE(provincia->text(), QString());
    LlenarHoja(w, 1, QString(), QString(), QDate(2024, 6, 7));
    QVERIFY(!provincia->text().isEmpty());
    QVERIFY(provincia->isEnabled());
}

void tst_frm06_HojasCampo::listaDeLocalidadesNacional_data() {
    QTest::addColumn<QString>("municipio");  // el de la localidad buscada
    QTest::addColumn<QString>("tecleado");
    // La lista va por municipio: la buscada queda la primera o la última.
    QTest::newRow("la primera") << "Abadía"
                                << "abad";
    QTest::newRow("la última") << "Zarza"
                               << "zar";
}

// Tras una actualización con las localidades de todo el país (400.000), la lista de la hoja busca lo
// tecleado, la localidad elegida pone su código y su provincia al dejar la lista, y la hoja grabada
// con ella la enseña al buscarla en la ventana abierta de nuevo. La ventana no se mide por la
// localidad de nombre más largo (medir cada fila la dejaba parada segundos al abrirse).
void tst_frm06_HojasCampo::listaDeLocalidadesNacional() {
    QFETCH(QString, municipio);
    QFETCH(QString, tecleado);
    Escena e;
    auto cerrar = [] {
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ListaHojasCargada = false;
    };
    const int anchoMinimo = AbrirHojas()->minimumSizeHint().width();
    cerrar();
    const QString paraje = QStringLiteral("Laguna") + QStringLiteral(" de la Dehesa del Monte").repeated(6);
    {
        QSqlQuery q(Conexion());
        QVERIFY(EjecutarSentencia(
            q,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
                           "INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, NombreLocalidad, "
                           "Municipio) SELECT 1000 + i, printf('G%06d', i), '13', 'Paraje ' || i, "
                           "'Municipio ' || (i % 97) FROM n")));
        QVERIFY(EjecutarSentencia(q,
                                  QStringLiteral("INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, "
                                                 "NombreLocalidad, Municipio) VALUES (999, 'BUSCADA', '21', ?, ?)"),
                                  {paraje, municipio}));
    }
    const QString texto = municipio + QStringLiteral("   ") + paraje + QStringLiteral(" .-. BUSCADA");
    frm06_HojasCampo* w = AbrirHojas();
    QCOMPARE(w->minimumSizeHint().width(), anchoMinimo);
    w->cmdNuevo_Click();
    auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
    QCOMPARE(localidad->count(), 400010);
    QVERIFY(localidad->hasFocus());
    QTest::keyClicks(localidad, tecleado);
    QCOMPARE(localidad->currentText(), texto);
    // Desplegada, la lista está en la elegida y se recorre con su barra.
    localidad->showPopup();
    QVERIFY(localidad->view()->isVisible());
    QVERIFY(localidad->view()->verticalScrollBar()->isVisible());
    QCOMPARE(localidad->view()->currentIndex().data().toString(), texto);
    localidad->hidePopup();
    QTest::keyClick(localidad, Qt::Key_Tab);
    QCOMPARE(Control<QLabel>(w, "lblCodLocalidad")->text(), QStringLiteral("BUSCADA"));
    QCOMPARE(Control<QLabel>(w, "lblProvincia")->text(), QStringLiteral("HUELVA"));

    Control<QDateEdit>(w, "dtpCaptura")->setDate(QDate(2024, 6, 7));
    Control<QComboBox>(w, "cboHabitat")->setCurrentIndex(1);
    Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(kTrampa);
    Control<QTimeEdit>(w, "dtpHoraInicio")->setTime(QTime(6, 30));
    Control<QTimeEdit>(w, "dtpHoraFin")->setTime(QTime(11, 0));
    const QString numero = w->TextoNumHoja();
    w->cmdGrabar_Click();
    QCOMPARE(e.Textos(), QStringList());
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE NumHoja = ? AND CodLocalidad = 'BUSCADA'"),
                       {numero.toLongLong()}),
             1);

    cerrar();
    w = AbrirHojas();
    w->PonerNumHoja(numero);
    w->PonerIdCabecera(QString());
    w->B_Buscar_Click();
    QCOMPARE(w->TextoLocalidad(), texto);
    QCOMPARE(Control<QLabel>(w, "lblCodLocalidad")->text(), QStringLiteral("BUSCADA"));
    QCOMPARE(Control<QLabel>(w, "lblProvincia")->text(), QStringLiteral("HUELVA"));
    // La ventana se cierra con la lista desplegada.
    Control<QComboBox>(w, "dbcboLocalidad")->showPopup();
    cerrar();
}

QTEST_MAIN(tst_frm06_HojasCampo)
#include "tst_frm06_HojasCampo.moc"
