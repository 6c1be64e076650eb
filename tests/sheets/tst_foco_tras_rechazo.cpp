// Tras cada cuadro que rechaza una grabación de hojas o de capturas, con el teclado solo y un cuadro
// que se lleva el foco como uno de verdad: lo tecleado después cae en el control que nombra el
// cuadro, ningún otro control cambia y lo que se graba luego es lo tecleado.
#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "fixtures/cuadro_real.h"
#include "fixtures/escena.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "robustez/capturas_abiertas.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/prueba_hojas.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QtTest>

namespace {

using E = EscenaPrueba;

struct Escena {
    EscenaPrueba base;
    Escena() {
        ReiniciarEstado();
        if (!base.Lista()) qWarning("escena sin crear");
        base.ComoAnillador1();
        LlevarseElFoco(base.grabadora);
    }
    ~Escena() {
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReiniciarEstado();
    }
};

// Lo que se ve en cada control de datos de la ventana, por su nombre.
QMap<QString, QString> Valores(QWidget* w) {
    QMap<QString, QString> v;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (auto* caja = qobject_cast<QLineEdit*>(c))
            v.insert(c->objectName(), caja->text());
        else if (auto* lista = qobject_cast<QComboBox*>(c))
            v.insert(c->objectName(), lista->currentText());
        else if (auto* fecha = qobject_cast<QDateTimeEdit*>(c))
            v.insert(c->objectName(), fecha->text());
        else if (auto* marca = qobject_cast<QCheckBox*>(c))
            v.insert(c->objectName(), marca->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (auto* etiqueta = qobject_cast<QLabel*>(c))
            v.insert(c->objectName(), etiqueta->text());
    }
    return v;
}

// El control con el foco, o el que contiene la caja interior que lo tiene.
bool FocoEn(QWidget* control) {
    QWidget* foco = QApplication::focusWidget();
    return foco && (foco == control || control->isAncestorOf(foco));
}

// Pulsa teclas en el control con el foco: "F3", "Intro" o un texto.
void Teclas(const QStringList& teclas) {
    for (const QString& t : teclas) {
        QWidget* foco = QApplication::focusWidget();
        QVERIFY2(foco, qPrintable(t));
        if (t == QLatin1String("F3"))
            QTest::keyClick(foco, Qt::Key_F3);
        else if (t == QLatin1String("Intro"))
            QTest::keyClick(foco, Qt::Key_Return);
        else
            QTest::keyClicks(foco, t);
    }
}

// Hoja nueva con Daimiel, fecha y horas, el método y las redes; el foco en el método.
frm06_HojasCampo* HojaNueva(int metodo, const QString& redes, const QString& longitud, bool fecha) {
    frm06_HojasCampo* w = AbrirHojas();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) return nullptr;
    w->cmdNuevo_Click();
    auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
    localidad->setFocus(Qt::TabFocusReason);
    localidad->setCurrentIndex(localidad->findText(QStringLiteral("Daimiel"), Qt::MatchStartsWith));
    auto* dtp = Control<QDateEdit>(w, "dtpCaptura");
    dtp->setDate(fecha ? QDate(2024, 6, 7) : dtp->minimumDate());  // el mínimo es "sin fecha"
    Control<QTimeEdit>(w, "dtpHoraInicio")->setTime(QTime(6, 30));
    Control<QTimeEdit>(w, "dtpHoraFin")->setTime(QTime(11, 0));
    Control<QComboBox>(w, "cboHabitat")->setFocus(Qt::TabFocusReason);
    Control<QComboBox>(w, "cboHabitat")->setCurrentIndex(1);
    auto* metodos = Control<QComboBox>(w, "cboMetodo");
    metodos->setFocus(Qt::TabFocusReason);
    metodos->setCurrentIndex(metodo);
    plataforma::AplicarReglaSalida(w);
    Control<QLineEdit>(w, "txtNumRedes")->setText(redes);
    Control<QLineEdit>(w, "txtSuperficieRed")->setText(longitud);
    metodos->setFocus(Qt::TabFocusReason);
    return w;
}

// Captura nueva de la hoja 1 con esa anilla; el foco en el sexo, el último elegido.
frm07_DetallesHojasCampo* CapturaNueva(const QString& anilla) {
    frm07_DetallesHojasCampo* v = AbrirCapturas();
    v->activateWindow();
    if (!QTest::qWaitForWindowActive(v)) return nullptr;
    TeclearAnillamiento(v, anilla);
    v->findChild<QComboBox*>(QStringLiteral("cboSexo"))->setFocus(Qt::TabFocusReason);
    return v;
}

QString HojaGuardada(const QString& columnas) {
    QSqlQuery q(Conexion());
    if (!q.exec(QStringLiteral("SELECT %1 FROM ANICHO WHERE NumHoja = 123456000003").arg(columnas)) || !q.next())
        return QStringLiteral("sin hoja");
    QStringList r;
    for (int i = 0; i < columnas.count(u',') + 1; ++i) r << q.value(i).toString();
    return r.join(u'|');
}

QString CapturaGuardada(const QString& columnas) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, QStringLiteral("SELECT %1 FROM ANIAHO WHERE IdCabecera = ? AND NumRegistro = 4").arg(columnas),
                           {E::kHoja1}) ||
        !q.next())
        return QStringLiteral("sin captura");
    QStringList r;
    for (int i = 0; i < columnas.count(u',') + 1; ++i) r << q.value(i).toString();
    return r.join(u'|');
}

constexpr int kRedes = 7;  // "M .-. Redes (japonesas o de niebla)"

}  // namespace

class tst_foco_tras_rechazo : public QObject {
    Q_OBJECT
private slots:
    void tecladoTrasElCuadro_data();
    void tecladoTrasElCuadro();
};

void tst_foco_tras_rechazo::tecladoTrasElCuadro_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("control");      // el que nombra el cuadro
    QTest::addColumn<QStringList>("teclas");    // tecleado al volver del cuadro (el primero, en el control)
    QTest::addColumn<QString>("columnas");      // lo guardado al final (sin columnas, nada)
    QTest::addColumn<QString>("guardado");

    QTest::newRow("hoja: número de redes")
        << "redes" << "El campo Número de Redes es obligatorio para ese método de captura" << "txtNumRedes"
        << QStringList{"5", "Intro", "60", "F3"} << "NumRedes, LongitudRed, CodLocalidad, CodigoMetodo"
        << "5|60|EJ002|M";
    QTest::newRow("hoja: longitud de las redes")
        << "longitud" << "El campo Longitud Redes es obligatorio para ese método de captura" << "txtSuperficieRed"
        << QStringList{"60", "F3"} << "NumRedes, LongitudRed, CodLocalidad, CodigoMetodo" << "5|60|EJ002|M";
    QTest::newRow("hoja: sin fecha") << "fecha" << "Debe rellenar el campo Fecha de Captura" << "dtpCaptura"
                                     << QStringList{} << "" << "";
    QTest::newRow("hoja: sin hábitat")
        << "habitat" << "El campo CodigoHabitat es obligatorio." << "cboHabitat" << QStringList{"01", "F3"}
        << "CodigoHabitat, CodLocalidad, CodigoMetodo" << "01|EJ002|A";
    QTest::newRow("captura: anillamiento repetido")
        << "repetida"
        << "El anillamiento con número de anilla: D..12400\rya ha sido introducido en la base de datos."
        << "txtNumAnilla" << QStringList{"D12350", "F3"} << "Anilla, CodigoSexo, CodigoEdad" << "D..12350|M|3";
    QTest::newRow("captura: sin transporte")
        << "transporte" << "El campo Transporte es obligatorio" << "cboTransporte" << QStringList{"0", "F3"}
        << "Anilla, CodigoTransporte" << "D..12350|0";
    QTest::newRow("captura: pollo sin nidada")
        << "nidada" << "El campo Tamaño Nidada es obligatorio cuando se trata de un pollo" << "cboTamañoNidada"
        << QStringList{"01", "F3"} << "Anilla, CodigoEdad, TamañoNidada" << "D..12350|1|01";
    QTest::newRow("captura: sin sexo") << "sexo" << "El campo CodigoSexo es obligatorio." << "cboSexo"
                                       << QStringList{"M", "F3"} << "Anilla, CodigoSexo" << "D..12350|M";
    // F3 pulsado en la hora: el cuadro nombra otro control, y allí van las teclas.
    QTest::newRow("captura: anilla fuera del almacén")
        << "almacen"
        << "Esta anilla no está en su almacén o ha sido devuelta/traspasada.\r"
           "Verifique el número o introduzca primero la anilla en el almacén"
        << "txtNumAnilla" << QStringList{"5"} << "" << "";
    QTest::newRow("captura: sin especie") << "especie" << "El campo IdEspecie es obligatorio." << "dbcboEspecie"
                                          << QStringList{"Petirrojo", "Intro", "F3"} << "Anilla, IdEspecie"
                                          << "D..12350|372";
}

void tst_foco_tras_rechazo::tecladoTrasElCuadro() {
    QFETCH(QString, caso);
    QFETCH(QString, aviso);
    QFETCH(QString, control);
    QFETCH(QStringList, teclas);
    QFETCH(QString, columnas);
    QFETCH(QString, guardado);
    Escena e;
    QWidget* w = nullptr;
    if (caso == QLatin1String("redes"))
        w = HojaNueva(kRedes, QString(), QString(), true);
    else if (caso == QLatin1String("longitud"))
        w = HojaNueva(kRedes, QStringLiteral("5"), QString(), true);
    else if (caso == QLatin1String("fecha"))
        w = HojaNueva(1, QString(), QString(), false);
    else if (caso == QLatin1String("habitat"))
        w = HojaNueva(1, QString(), QString(), true);
    else if (caso == QLatin1String("repetida"))
        w = CapturaNueva(QStringLiteral("D12400"));
    else if (caso == QLatin1String("almacen"))
        w = CapturaNueva(QStringLiteral("D12700"));
    else
        w = CapturaNueva(QStringLiteral("D12350"));
    QVERIFY(w);
    if (caso == QLatin1String("transporte")) Control<QComboBox>(w, "cboTransporte")->setCurrentIndex(-1);
    if (caso == QLatin1String("nidada")) SeleccionarCombo(Control<QComboBox>(w, "cboEdad"), QStringLiteral("1"));
    if (caso == QLatin1String("habitat")) Control<QComboBox>(w, "cboHabitat")->setCurrentIndex(-1);
    if (caso == QLatin1String("sexo")) {
        Control<QComboBox>(w, "cboSexo")->setCurrentIndex(-1);
        Control(w, "txtAla")->setFocus(Qt::TabFocusReason);
    }
    if (caso == QLatin1String("especie")) {
        auto* especie = Control<QComboBox>(w, "dbcboEspecie");
        especie->setFocus(Qt::TabFocusReason);
        especie->clearEditText();
        plataforma::AplicarReglaSalida(w);
        // Como una captura en la que nunca se eligió especie.
        Control<QLabel>(w, "lblIdEspecie")->clear();
        Control<QLabel>(w, "lblCodEspecie")->clear();
    }
    if (caso == QLatin1String("almacen") || caso == QLatin1String("especie"))
        Control(w, "dtpHoraInicio")->setFocus(Qt::TabFocusReason);
    const bool hoja = qobject_cast<frm06_HojasCampo*>(w) != nullptr;
    const qint64 hojasAntes = E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO"));
    const qint64 capturasAntes = E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO"));

    Teclas({QStringLiteral("F3")});
    QCOMPARE(e.base.grabadora.Textos(), QStringList{aviso});
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANICHO")), hojasAntes);
    QCOMPARE(E::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO")), capturasAntes);
    const QMap<QString, QString> antes = Valores(w);

    // El gestor de ventanas devuelve la activación a la ventana al cerrarse el cuadro.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget* nombrado = Control(w, control.toUtf8().constData());
    QVERIFY2(FocoEn(nombrado), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                        : QStringLiteral("sin foco")));
    if (teclas.isEmpty()) {
        QCOMPARE(Valores(w), antes);
        return;
    }
    // La primera tecla cae en el control nombrado (una lista elige el elemento que empieza por ella)
    // y en ningún otro.
    Teclas({teclas.first()});
    QMap<QString, QString> despues = Valores(w);
    const QString nombradoDespues = despues.take(control);
    QVERIFY2(nombradoDespues.startsWith(antes.value(control) + teclas.first()), qPrintable(nombradoDespues));
    QMap<QString, QString> resto = antes;
    resto.remove(control);
    QCOMPARE(despues, resto);
    if (columnas.isEmpty()) return;

    e.base.grabadora.Limpiar();
    Teclas(teclas.mid(1));
    QCOMPARE(e.base.grabadora.Textos(), QStringList());
    QCOMPARE(hoja ? HojaGuardada(columnas) : CapturaGuardada(columnas), guardado);
}

QTEST_MAIN(tst_foco_tras_rechazo)
#include "tst_foco_tras_rechazo.moc"
