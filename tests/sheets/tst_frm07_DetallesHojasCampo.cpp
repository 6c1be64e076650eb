// Ventana de capturas sobre la escena: carga, modos, abrir filas, búsqueda, Ver lista, teclas,
// devolución de la hoja y los listados de anillas que abre la ventana principal.
#include "core/conexion.h"
#include "core/estado.h"
#include "core/frm03_Principal.h"
#include "core/ventanas.h"
#include "fixtures/escena.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/frm18_SeleccionAnillas.h"
#include "sheets/lista_detalle.h"
#include "platform/teclado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using plataforma::GrabadoraMensajes;

// Hace de ventana de hojas: los controles que la ventana de capturas lee y escribe, y su búsqueda.
class HojasFalsa : public QWidget {
    Q_OBJECT
public:
    HojasFalsa() {
        auto* l = new QVBoxLayout(this);
        lblIdCabecera->setObjectName(QStringLiteral("lblIdCabecera"));
        txtNumHoja->setObjectName(QStringLiteral("txtNumHoja"));
        cmdEliminar->setObjectName(QStringLiteral("cmdEliminar"));
        l->addWidget(lblIdCabecera);
        l->addWidget(txtNumHoja);
        l->addWidget(cmdEliminar);
        RegistroVentanas::Anotar(QStringLiteral("frm06_HojasCampo"), this);
    }
    QLabel* lblIdCabecera = new QLabel;
    QLineEdit* txtNumHoja = new QLineEdit;
    QPushButton* cmdEliminar = new QPushButton;
    int busquedas = 0;
    QString buscado;

public slots:
    void B_Buscar_Click() {
        ++busquedas;
        buscado = lblIdCabecera->text();
    }
};

namespace {

using Ventana = frm07_DetallesHojasCampo;

constexpr qint64 kHoja1 = EscenaPrueba::kHoja1;  // 123456000001, EJ001, 01/03/2024, capturas 1-3
constexpr qint64 kHoja2 = EscenaPrueba::kHoja2;  // 123456000002, EJ002, captura 1
constexpr qint64 kHoja3 = EscenaPrueba::kHoja3;  // 234567000001 del anillador 2, EJ003, capturas 1-2
constexpr qint64 kHoja4 = EscenaPrueba::kHoja4;  // 900100000001 del grupo, EJ001, captura 1
const QString H1 = QString::number(kHoja1), H2 = QString::number(kHoja2), H3 = QString::number(kHoja3),
              H4 = QString::number(kHoja4);

struct Escena {
    EscenaPrueba base;
    Escena() {
        ReiniciarEstado();
        if (!base.Lista()) qWarning("escena sin crear");
        base.ComoAnillador1();
    }
    ~Escena() {
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
};

template <class T = QWidget>
T* Control(QWidget* v, const char* nombre) {
    T* c = v->findChild<T*>(QString::fromUtf8(nombre));
    if (!c) qWarning("falta %s", nombre);
    return c;
}

ListaDetalle* Lista(QWidget* v) { return Control<ListaDetalle>(v, "lstDetallesCabecerasHoja"); }

// Lo que hace Ver Capturas de la ventana de hojas: entrega la hoja, muestra y pide la lista.
Ventana* AbrirHoja(HojasFalsa& hojas, qint64 id, const QString& numHoja) {
    ListadoAnillas = ListadoDuplicadas = false;
    hojas.lblIdCabecera->setText(QString::number(id));
    hojas.txtNumHoja->setText(numHoja);
    Ventana* v = RegistroVentanas::Obtener<Ventana>();
    v->RecibirHoja(id, numHoja);
    v->show();
    v->Form_Activate();
    v->cmdVerListaCapturas_Click();
    return v;
}

QStringList ColumnaLista(ListaDetalle* l, int columna) {
    QStringList t;
    for (int f = 0; f < l->Filas(); ++f) t << l->Texto(f, columna);
    return t;
}

// La anilla canónica guardada de una captura.
QString Anilla(qint64 hoja, int registro) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, "SELECT Anilla FROM ANIAHO WHERE IdCabecera = ? AND NumRegistro = ?", {hoja, registro}) ||
        !q.next())
        return "?";
    return q.value(0).toString();
}

// La primera captura de la hoja 1 repetida en la hoja 3, del anillador 2.
bool CrearDuplicado() {
    return EjecutarScript(QStringLiteral(
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, "
        "IdEspecie, CodigoEspecie, HoraCaptura) SELECT %1, 3, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
        "InfoAnilla, IdEspecie, CodigoEspecie, '12:00' FROM ANIAHO WHERE IdCabecera = %2 AND NumRegistro = 1")
                             .arg(kHoja3)
                             .arg(kHoja1));
}

bool Vivo(const QPointer<Ventana>& v) { return v && RegistroVentanas::SiExiste<Ventana>(); }

frm03_Principal* Principal() {
    auto* p = RegistroVentanas::Obtener<frm03_Principal>();
    p->show();
    return p;
}

}  // namespace

class TstFrm07 : public QObject {
    Q_OBJECT

private slots:
    void primerElementoDeCadaLista_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("primero");
        QTest::newRow("centro") << "cboCentro" << "ABT .-. Albania - Tirana";
        QTest::newRow("circunstancia") << "cboCircunstancia" << "00 .-. Encontrada (sin mención del ave)";
        QTest::newRow("condición") << "cboCondicion" << "0 .-. Condición completamente desconocida";
        QTest::newRow("edad") << "cboEdad" << "0 .-. Edad desconocida o no anotada";
        QTest::newRow("sexo") << "cboSexo" << "U .-. Desconocido o no anotado";
        QTest::newRow("reclamo") << "cboReclamo" << "- .-. No aplicable (sin captura)";
        QTest::newRow("modo") << "cboModo" << "- .-. Pollo (no aplicable)";
        QTest::newRow("muda") << "cboMuda" << "0 .-. No examinada o no anotada";
        QTest::newRow("músculo") << "cboMusculo" << "0 .-. Esternón marcado, músculo hundido";
        QTest::newRow("grasa") << "cboGrasa" << "0 .-. Sin grasa visible";
        QTest::newRow("placa") << "cboPlaca" << "0 .-. Sin placa incubatriz";
        QTest::newRow("estado") << "cboEstado" << "B .-. Bueno: ave sana, suelta sin problemas";
        QTest::newRow("info anilla") << "cboInfoAnilla" << "0 .-. Sin anilla metálica";
        QTest::newRow("precisión") << "cboPrecision" << "0 .-. Fecha exacta al día";
        QTest::newRow("manipulación") << "cboManipulacion" << "H .-. Criada a mano";
        QTest::newRow("transporte") << "cboTransporte" << "0 .-. No desplazada (salvo traslado corto a estación)";
        QTest::newRow("tamaño nidada") << "cboTamañoNidada" << "-- .-. No es un pollo";
        QTest::newRow("tipo de registro") << "cboTipoRegistro" << "A .-. Anillamiento";
    }
    void primerElementoDeCadaLista() {
        QFETCH(QString, combo);
        QFETCH(QString, primero);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        auto* c = Control<QComboBox>(v, combo.toUtf8().constData());
        QVERIFY(c);
        QVERIFY(c->count() > 0);
        QCOMPARE(c->itemText(0), primero);
    }

    void listaDeEspecies() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        QSqlQuery q(Conexion());
        QVERIFY(q.exec("SELECT count(*), sum(Iberica = 1) FROM ANIBRD") && q.next());
        const int todas = q.value(0).toInt(), habituales = q.value(1).toInt();
        QVERIFY(habituales < todas);
        auto* especie = Control<QComboBox>(v, "dbcboEspecie");
        QVERIFY(Control<QRadioButton>(v, "optIbericas")->isChecked());
        QCOMPARE(especie->count(), habituales);
        QVERIFY(especie->findText("Colimbo chico .-. 00020") >= 0);
        QVERIFY(Control<QLabel>(v, "lblIdEspecie")->isHidden());
        QVERIFY(Control<QLabel>(v, "lblCodEspecie")->isHidden());

        // Elegir y salir de la lista copia la especie en las dos etiquetas ocultas.
        especie->setEnabled(true);
        especie->setCurrentIndex(especie->findText("Colimbo chico .-. 00020"));
        v->dbcboEspecie_LostFocus();
        QCOMPARE(Control<QLabel>(v, "lblIdEspecie")->text(), QStringLiteral("1"));
        QCOMPARE(Control<QLabel>(v, "lblCodEspecie")->text(), QStringLiteral("00020"));
        // Cambiar de filtro vacía el texto y deja las etiquetas.
        QTest::mouseClick(Control<QRadioButton>(v, "optTodas"), Qt::LeftButton);
        v->optTodas_Click();
        QCOMPARE(especie->count(), todas);
        QCOMPARE(especie->currentText(), QString());
        QCOMPARE(Control<QLabel>(v, "lblCodEspecie")->text(), QStringLiteral("00020"));
    }

    // Longitudes de las cajas, el número de registro solo con dígitos e Intro en la hora.
    void cajasDeTexto() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        const QList<std::pair<const char*, int>> longitudes{
            {"txtNumRegistro", 7}, {"txtNumAnilla", 8}, {"AnillaSustituida", 8}, {"txtAla", 5},
            {"txtPeso", 7},        {"txtIniciales", 25}, {"txtParentesco", 3},   {"TxtObservaciones", 250},
            {"txtDato6", 5}};
        for (const auto& [nombre, longitud] : longitudes)
            QVERIFY2(plataforma::LongitudMaxima(Control<QLineEdit>(v, nombre)) == longitud, nombre);
        auto* numero = Control<QLineEdit>(v, "txtNumRegistro");
        numero->clear();
        QTest::keyClicks(numero, "1a2-3");
        QCOMPARE(numero->text(), QStringLiteral("123"));

        Lista(v)->hide();
        auto* hora = Control(v, "dtpHoraInicio");
        hora->setEnabled(true);
        Control(v, "cboPrecision")->setEnabled(true);
        hora->setFocus();
        QTest::keyClick(hora, Qt::Key_Return);
        QCOMPARE(v->focusWidget(), Control(v, "cboPrecision"));
    }

    // Una hoja recién creada (su Eliminar deshabilitado) abre con el juego obligatorio en amarillo.
    void colorObligatorio_data() {
        QTest::addColumn<bool>("hojaNueva");
        QTest::newRow("hoja recién grabada") << true;
        QTest::newRow("hoja existente") << false;
    }
    void colorObligatorio() {
        QFETCH(bool, hojaNueva);
        Escena e;
        HojasFalsa hojas;
        hojas.cmdEliminar->setEnabled(!hojaNueva);
        Ventana* v = RegistroVentanas::Obtener<Ventana>();
        for (const char* nombre : {"txtNumRegistro", "cboTipoRegistro", "cboCentro", "txtNumAnilla", "dbcboEspecie",
                                   "cboEdad", "cboSexo", "cboModo", "cboManipulacion", "cboTransporte"}) {
            QWidget* c = Control(v, nombre);
            const bool amarillo = c->palette().color(QPalette::Base) == QColor(255, 255, 192);
            QVERIFY2(amarillo == hojaNueva, nombre);
        }
        QVERIFY(!Control(v, "cboCondicion")->isEnabled());
        QVERIFY(Control(v, "PicOtrosDatos")->isHidden());
        QVERIFY(Control(v, "ckMantenerDato")->isHidden());
    }

    // La cabecera sigue a la hoja: se lee de la fila guardada en cada entrega, aunque la
    // ventana se cargara para otra.
    void cabeceraEnCadaEntrega() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        QCOMPARE(Control<QLabel>(v, "lbltxtLocalidad")->text(), QStringLiteral("Soto del río Henares   Alcalá de Henares.-.EJ001"));
        QCOMPARE(Control<QLabel>(v, "lblTxtFecha")->text(), QStringLiteral("01/03/2024"));
        QCOMPARE(Control<QLabel>(v, "lblCodigoAnillador")->text(), QStringLiteral("123456"));
        QCOMPARE(Control<QLabel>(v, "lblNombreGrupo")->text(), EscenaPrueba::kNombreGrupo);
        v->hide();
        // Segunda entrega escribiendo solo las etiquetas de la hoja, como hace la ventana de hojas.
        Control<QLabel>(v, "lblIdCabecera")->setText(H3);
        Control<QLabel>(v, "lblTxtNumHoja")->setText("234567000001");
        v->show();
        v->Form_Activate();
        QCOMPARE(Control<QLabel>(v, "lbltxtLocalidad")->text(), QStringLiteral("Marisma de El Rocío   Almonte.-.EJ003"));
        QCOMPARE(Control<QLabel>(v, "lblTxtFecha")->text(), QStringLiteral("02/04/2024"));
        QCOMPARE(ColumnaLista(Lista(v), 38), (QStringList{H3, H3}));
    }

    void listaDeUnaHoja() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        ListaDetalle* l = Lista(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("Detalle Hoja de Campo nº 123456000001"));
        QVERIFY(!l->isHidden());
        QCOMPARE(l->Columnas(), 39);
        QCOMPARE(ColumnaLista(l, 0), (QStringList{"      1", "      2", "      3"}));
        QCOMPARE(l->Texto(0, 3), QStringLiteral("01/03/2024"));
        QCOMPARE(l->Texto(0, 14), QStringLiteral("71,5"));
        QCOMPARE(l->Texto(0, 38), H1);
        QCOMPARE(l->Titulo(5), QStringLiteral("Nº Anilla"));
        QVERIFY(Control(v, "cmdVerListaCapturas")->isHidden());
        QVERIFY(!Control(v, "cmdVerCaptura")->isHidden());
        QVERIFY(Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdGrabar")->isEnabled());
        QVERIFY(Control(v, "cmdNuevo")->isEnabled());
    }

    void hojaSinCapturas() {
        Escena e;
        HojasFalsa hojas;
        QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM ANIAHO WHERE IdCabecera = %1").arg(kHoja2)));
        Ventana* v = AbrirHoja(hojas, kHoja2, "123456000002");
        QCOMPARE(Lista(v)->Filas(), 0);
        QVERIFY(!Control(v, "cmdEliminar")->isEnabled());
        QVERIFY(!Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdVerCaptura")->isHidden());
        // F12 y Ver captura no hacen nada con la lista vacía.
        QTest::keyClick(Lista(v), Qt::Key_F12);
        v->cmdVerCaptura_Click();
        QVERIFY(!Lista(v)->isHidden());
    }

    // Ver captura en una hoja: la captura de la fila, de solo lectura; F5 vuelve a la lista con
    // su fila seleccionada.
    void verCapturaYVerLista() {
        Escena e;
        HojasFalsa hojas;
        GrabadoraMensajes& grabadora = e.base.grabadora;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        ListaDetalle* l = Lista(v);
        l->SeleccionarFila(2);
        QTest::keyClick(l, Qt::Key_F5);
        QVERIFY(l->isHidden());
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("3"));
        QCOMPARE(Control<QComboBox>(v, "cboTipoRegistro")->currentText(), QStringLiteral("R .-. Recuperación"));
        QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), Anilla(kHoja1, 3));
        QCOMPARE(Control<QComboBox>(v, "dbcboEspecie")->currentText(), QStringLiteral("Mirlo común .-. 11870"));
        QCOMPARE(Control<QComboBox>(v, "cboEdad")->currentText().left(1), QStringLiteral("4"));
        QVERIFY(!Control(v, "cboCentro")->isEnabled());
        QVERIFY(!Control(v, "txtNumAnilla")->isEnabled());
        QVERIFY(Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdGrabar")->isEnabled());
        QVERIFY(!Control(v, "cmdVerListaCapturas")->isHidden());
        QVERIFY(grabadora.Mensajes().isEmpty());

        QTest::keyClick(Control(v, "cmdSalir"), Qt::Key_F5);
        QVERIFY(!l->isHidden());
        QCOMPARE(l->FilaSeleccionada(), 2);
        QCOMPARE(Control<QLineEdit>(v, "txtNumRegistro")->text(), QStringLiteral("3"));
    }

    void modificarAbreParaEditar() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        Lista(v)->SeleccionarFila(0);
        QTest::keyClick(Lista(v), Qt::Key_F12);
        QVERIFY(ModificandoCaptura);
        QCOMPARE(AnillaAnterior, Anilla(kHoja1, 1));
        QCOMPARE(CentroAnterior, QStringLiteral("ESI"));
        QCOMPARE(HoraAnterior, QStringLiteral("07:40"));
        QCOMPARE(FechaAnterior, QStringLiteral("2024-03-01"));
        QVERIFY(Control(v, "cboCentro")->isEnabled());
        QVERIFY(!Control(v, "txtNumRegistro")->isEnabled());
        QVERIFY(Control(v, "cmdGrabar")->isEnabled());
        QVERIFY(!Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdNuevo")->isEnabled());
        QCOMPARE(Control<QLineEdit>(v, "txtAla")->text(), QStringLiteral("71,5"));
        QCOMPARE(Control(v, "cboSexo")->palette().color(QPalette::Base), QColor(255, 255, 192));
        // Ver lista deja de modificar.
        v->cmdVerListaCapturas_Click();
        QVERIFY(!ModificandoCaptura);
    }

    void buscar_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("encontrada");
        QTest::newRow("existe") << "2" << true;
        QTest::newRow("con blancos delante") << "      2" << true;
        QTest::newRow("no existe") << "9" << false;
    }
    void buscar() {
        QFETCH(QString, numero);
        QFETCH(bool, encontrada);
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja1, "123456000001");
        Lista(v)->hide();
        Control<QLineEdit>(v, "txtNumRegistro")->setText(numero);
        QTest::keyClick(Control(v, "txtNumRegistro"), Qt::Key_F8);
        if (encontrada) {
            QVERIFY(e.base.grabadora.Mensajes().isEmpty());
            QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), Anilla(kHoja1, 2));
            QVERIFY(!Control(v, "B_Buscar")->isEnabled());
        } else {
            QCOMPARE(e.base.grabadora.Textos(), QStringList{" No se ha encontrado el Nº de detalle"});
            QCOMPARE(e.base.grabadora.Mensajes().first().titulo, QStringLiteral("Buscar detalle"));
            QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), QString());
        }
    }

    // Cerrar sobre una hoja la devuelve a la ventana de hojas; salir de un listado no.
    void devolucionDeLaHoja() {
        Escena e;
        HojasFalsa hojas;
        hojas.hide();
        Ventana* v = AbrirHoja(hojas, kHoja3, "234567000001");
        hojas.lblIdCabecera->setText("otra");
        hojas.txtNumHoja->clear();
        QTest::keyClick(Control(v, "cmdSalir"), Qt::Key_F7);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!RegistroVentanas::SiExiste<Ventana>());
        QCOMPARE(hojas.busquedas, 1);
        QCOMPARE(hojas.buscado, H3);
        QCOMPARE(hojas.txtNumHoja->text(), QStringLiteral("234567000001"));
        QVERIFY(hojas.isVisible());
    }

    // Abrir un listado con las capturas de una hoja a la vista devuelve antes esa hoja.
    void listadoSobreUnaHojaLaDevuelve() {
        Escena e;
        HojasFalsa hojas;
        frm03_Principal* p = Principal();
        Ventana* v = AbrirHoja(hojas, kHoja2, "123456000002");
        QVERIFY(v);
        hojas.lblIdCabecera->clear();
        p->mnuListadoAnillasTodas_Click();
        QCOMPARE(hojas.busquedas, 1);
        QCOMPARE(hojas.buscado, H2);
        Ventana* listado = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(listado);
        QCOMPARE(listado->Modo(), ModoCapturas::TodasAnillas);
    }

    void salirDeUnListadoNoDevuelveHoja() {
        Escena e;
        HojasFalsa hojas;
        e.base.ComoCoordinador();
        frm03_Principal* p = Principal();
        p->mnuListadoAnillasTodas_Click();
        QPointer<Ventana> v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        // Abrir una fila toma su hoja; Salir vuelve a la lista y un segundo Salir cierra.
        ListaDetalle* l = Lista(v);
        l->SeleccionarFila(l->BuscarFila(H3, 38));
        v->lstDetallesCabecerasHoja_DblClick();
        QCOMPARE(v->windowTitle(), QStringLiteral("Detalle Hoja de Campo nº 234567000001"));
        v->cmdSalir_Click();
        QCOMPARE(v->windowTitle(), QStringLiteral("Listado de anillas"));
        QVERIFY(!l->isHidden());
        QVERIFY(!Control(v, "cmdVerCaptura")->isHidden());
        v->cmdSalir_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Vivo(v));
        QCOMPARE(hojas.busquedas, 0);
        QVERIFY(!ListadoAnillas);
        QVERIFY(!ListadoDuplicadas);
    }

    // Los listados de la ventana principal: filas, título y botones de cada uno.
    void listados_data() {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<bool>("coordinador");
        QTest::addColumn<bool>("duplicado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("hojas");
        QTest::newRow("todas, anillador") << "todas" << false << false << "Listado de anillas"
                                          << QStringList{H1, H1, H1, H2};
        QTest::newRow("todas, coordinador") << "todas" << true << false << "Listado de anillas"
                                            << QStringList{H1, H1, H1, H2, H3, H3, H4};
        QTest::newRow("duplicados, ninguno") << "duplicados" << false << false << "Listado de anillas duplicadas"
                                             << QStringList();
        // Un anillador ve también el duplicado que está en la hoja de otro.
        QTest::newRow("duplicados, uno") << "duplicados" << false << true << "Listado de anillas duplicadas"
                                         << QStringList{H1, H3};
    }
    void listados() {
        QFETCH(QString, orden);
        QFETCH(bool, coordinador);
        QFETCH(bool, duplicado);
        QFETCH(QString, titulo);
        QFETCH(QStringList, hojas);
        Escena e;
        if (coordinador) e.base.ComoCoordinador();
        if (duplicado) QVERIFY(CrearDuplicado());
        frm03_Principal* p = Principal();
        QAction* accion = p->findChild<QAction*>(orden == "todas" ? "mnuListadoAnillasTodas" : "mnuAnillasDuplicadas");
        QVERIFY(accion && accion->isEnabled());
        accion->trigger();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), titulo);
        QVERIFY(ListadoAnillas);
        ListaDetalle* l = Lista(v);
        QVERIFY(!l->isHidden());
        QStringList vistas = ColumnaLista(l, 38);
        vistas.sort();
        hojas.sort();
        QCOMPARE(vistas, hojas);
        QVERIFY(Control(v, "PicOtrosDatos")->isHidden());
        QCOMPARE(p->TextoPanel("Messages"), QString());
        // Todas: Ver lista corre antes de que lleguen las filas, y Eliminar y Modificar esperan a
        // un click en la lista. Duplicados: sin filas no hay nada que ver ni eliminar.
        const bool todas = orden == "todas";
        const bool vacia = hojas.isEmpty();
        QCOMPARE(Control(v, "cmdVerCaptura")->isEnabled(), !vacia);
        QCOMPARE(Control(v, "cmdEliminar")->isEnabled(), !todas && !vacia);
        QVERIFY(!Control(v, "cmdModificar")->isEnabled());
        QVERIFY(!Control(v, "cmdGrabar")->isEnabled());
        QCOMPARE(Control(v, "cmdNuevo")->isEnabled(), todas);
        if (vacia) return;
        Lista(v)->SeleccionarFila(0);
        v->lstDetallesCabecerasHoja_Click();
        QVERIFY(Control(v, "cmdEliminar")->isEnabled());
        QVERIFY(Control(v, "cmdModificar")->isEnabled());
    }

    // En un listado, abrir una fila tras otra muestra cada vez la captura de su propia hoja, con
    // la localidad y la fecha de esa hoja; un anillador abre también duplicados de otros.
    void abrirFilasDeUnListado() {
        Escena e;
        QVERIFY(CrearDuplicado());
        frm03_Principal* p = Principal();
        p->mnuAnillasDuplicadas_Click();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        ListaDetalle* l = Lista(v);
        for (const auto& [hoja, localidad, anilla] :
             {std::tuple{H3, "Marisma de El Rocío   Almonte.-.EJ003", Anilla(kHoja1, 1)},
              std::tuple{H1, "Soto del río Henares   Alcalá de Henares.-.EJ001", Anilla(kHoja1, 1)}}) {
            l->show();
            l->SeleccionarFila(l->BuscarFila(hoja, 38));
            QTest::keyClick(l, Qt::Key_Return);
            QVERIFY(l->isHidden());
            QCOMPARE(Control<QLabel>(v, "lblIdCabecera")->text(), hoja);
            QCOMPARE(Control<QLabel>(v, "lbltxtLocalidad")->text(), QString::fromUtf8(localidad));
            QCOMPARE(Control<QLabel>(v, "lblTxtAnilla")->text(), anilla);
        }
        QVERIFY(e.base.grabadora.Mensajes().isEmpty());
    }

    // La selección de anillas: el criterio sirve una carga y una selección vacía lista todas.
    void seleccionDeAnillas_data() {
        QTest::addColumn<QString>("casilla");
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QStringList>("hojas");
        QTest::newRow("localidad EJ001") << "optLocalidad" << "Alcalá de Henares,   Soto del río Henares .-. EJ001"
                                         << QStringList{H1, H1, H1, H4};
        // Un grupo elige las hojas guardadas con el código del grupo.
        QTest::newRow("grupo") << "optAnillador" << "900100 .-. GRUPO ALCARAVÁN (G)" << QStringList{H4};
        QTest::newRow("anillador 2") << "optAnillador" << "234567 .-. LUIS GÓMEZ ROCA (A)" << QStringList{H3, H3};
        // Una casilla marcada sin elemento elegido no cuenta: todas.
        QTest::newRow("año sin elegir") << "optAño" << "" << QStringList{H1, H1, H1, H2, H3, H3, H4};
        QTest::newRow("nada marcado") << "" << "" << QStringList{H1, H1, H1, H2, H3, H3, H4};
    }
    void seleccionDeAnillas() {
        QFETCH(QString, casilla);
        QFETCH(QString, elemento);
        QFETCH(QStringList, hojas);
        Escena e;
        e.base.ComoCoordinador();
        frm03_Principal* p = Principal();
        QTimer::singleShot(0, [casilla, elemento] {
            auto* d = RegistroVentanas::SiExiste<frm18_SeleccionAnillas>();
            if (!d) return;
            QCOMPARE(d->windowTitle(), QStringLiteral("Selección de anillas"));
            QCOMPARE(d->findChild<QComboBox*>("cboAño")->itemText(0), QStringLiteral("2024"));
            auto* anillador = d->findChild<QComboBox*>("cboAnillador");
            QCOMPARE(anillador->count(), 4);
            QCOMPARE(anillador->itemText(0), QStringLiteral("123456 .-. ANA PÉREZ GIL (A)"));
            if (!casilla.isEmpty()) {
                d->findChild<QCheckBox*>(casilla)->setChecked(true);
                for (QComboBox* c : d->findChildren<QComboBox*>())
                    if (c->findText(elemento) >= 0 && !elemento.isEmpty()) c->setCurrentIndex(c->findText(elemento));
            }
            QTest::mouseClick(d->findChild<QPushButton*>("cmdMostrar"), Qt::LeftButton);
        });
        p->mnuListadoAnillasSeleccion_Click();
        Ventana* v = RegistroVentanas::SiExiste<Ventana>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("Listado de anillas"));
        QStringList vistas = ColumnaLista(Lista(v), 38);
        vistas.sort();
        hojas.sort();
        QCOMPARE(vistas, hojas);
        QVERIFY(CriterioSeleccionAnillas.isEmpty());
        // Otra activación (volver a la ventana) lista todas.
        v->Form_Activate();
        QCOMPARE(Lista(v)->Filas(), 7);
    }

    // Un criterio que falla se consume igual y no se adueña de la hoja que se abre después.
    void criterioFallidoNoTomaLaHoja() {
        Escena e;
        HojasFalsa hojas;
        frm03_Principal* p = Principal();
        CriterioSeleccionAnillas = "(columna_que_no_existe=?)";
        ValoresSeleccionAnillas = {1};
        p->mnuListadoAnillasTodas_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!RegistroVentanas::SiExiste<Ventana>());
        QVERIFY(CriterioSeleccionAnillas.isEmpty());
        QVERIFY(!ListadoAnillas);
        Ventana* v = AbrirHoja(hojas, kHoja3, "234567000001");
        QCOMPARE(v->Modo(), ModoCapturas::Hoja);
        QCOMPARE(ColumnaLista(Lista(v), 38), (QStringList{H3, H3}));
        // Aunque sobrara un criterio, una hoja entregada muestra sus capturas.
        CriterioSeleccionAnillas = "(1=?)";
        ValoresSeleccionAnillas = {1};
        v->Form_Activate();
        QCOMPARE(ColumnaLista(Lista(v), 38), (QStringList{H3, H3}));
    }

    // Un código de especie vacío se graba como NULL: un texto vacío rompería la clave externa.
    void especieVaciaComoNull() {
        Escena e;
        HojasFalsa hojas;
        Ventana* v = AbrirHoja(hojas, kHoja2, "123456000002");
        clsClassMantenimientos& m = v->Mantenimiento();
        QCOMPARE(m.Elementos(), 39);
        for (int i = 0; i < 39; ++i) m.ValorCampo(i, QString());
        m.ValorCampo(0, H2);
        m.ValorCampo(1, "2");
        m.ValorCampo(2, "A");
        m.ValorCampo(7, "1");
        QVERIFY(m.InsertarRegistro());
        QSqlQuery q(Conexion());
        QVERIFY(q.exec(QStringLiteral("SELECT CodigoEspecie IS NULL FROM ANIAHO WHERE IdCabecera = %1 AND NumRegistro = 2").arg(kHoja2)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(e.base.grabadora.Mensajes().isEmpty());
    }
};

QTEST_MAIN(TstFrm07)
#include "tst_frm07_DetallesHojasCampo.moc"
