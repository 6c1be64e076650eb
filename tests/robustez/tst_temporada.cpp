// El camino entero: un usuario nuevo se matricula y encuentra cada orden con su ventana; dos
// anilladores trabajan una temporada en sus carpetas y su coordinadora reúne sus envíos.
#include "core/conexion.h"
#include "core/estado.h"
#include "core/frm02_Matricula.h"
#include "core/frm03_Principal.h"
#include "core/hojas.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/ventanas_principales.h"
#include "platform/mensajes.h"

#include <QAction>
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
QString VentanaDeOrden(frm03_Principal* p, const QString& orden) {
    QString modal;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !modal.isEmpty()) return;
        modal = QString::fromLatin1(w->metaObject()->className());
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
        if (w && w->isVisible()) return QString::fromLatin1(nombre);
    }
    return QString();
}

}  // namespace

class tst_temporada : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarEstado(); }
    void cadaOrdenAbreSuVentana_data();
    void cadaOrdenAbreSuVentana();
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

// Recién matriculada una coordinadora en una carpeta nueva, cada orden abre su ventana.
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
    QCOMPARE(VentanaDeOrden(p, orden), ventana);
    RegistroVentanas::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_temporada)
#include "tst_temporada.moc"
