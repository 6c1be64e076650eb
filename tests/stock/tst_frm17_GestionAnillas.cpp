// Ventana de tipos de anillas: alta de pares modelo e inscripción, rechazos antes de escribir y
// la tabla de solo lectura; el par nuevo llega al combo de inscripciones del almacén.
#include "core/conexion.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/mensajes.h"
#include "stock/frm15_AlmacenAnillas.h"
#include "stock/frm17_GestionAnillas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace plataforma;

namespace {
// Returns the first column of the first row as an int, or -1 when the query fails or returns no
// rows. A broken query therefore shows up as a count mismatch.
int Filas(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, sql, valores) || !q.next()) return -1;
    return q.value(0).toInt();
}
}  // namespace

class tst_frm17_GestionAnillas : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { RegistroVentanas::CerrarTodas(); }
    void agregar_data();
    void agregar();
    void tablaDeSoloLectura();
};

// "0 AA" is expected to exist already after the update, so adding it is a duplicate. "aa" is
// rejected as well, so the duplicate check does not depend on letter case. A three-letter
// inscription is rejected, and so is a missing model (null) or a missing inscription. Every
// rejection shows the same message.
void tst_frm17_GestionAnillas::agregar_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("inscripcion");
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("par nuevo") << "0" << "ZZ" << true;
    QTest::newRow("par nuevo de una letra") << "K" << "Q" << true;
    QTest::newRow("par repetido") << "0" << "AA" << false;
    QTest::newRow("repetido en minúsculas") << "0" << "aa" << false;
    QTest::newRow("inscripción de tres") << "0" << "ABC" << false;
    QTest::newRow("sin modelo") << QString() << "ZZ" << false;
    QTest::newRow("sin inscripción") << "0" << "" << false;
}

void tst_frm17_GestionAnillas::agregar() {
    QFETCH(QString, modelo);
    QFETCH(QString, inscripcion);
    QFETCH(bool, aceptado);
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    GrabadoraMensajes grabadora;
    QPointer<frm17_GestionAnillas> w = new frm17_GestionAnillas;
    w->show();
    auto* tabla = w->findChild<QTableView*>("TablaTipoAnillas");
    auto* cboModelo = w->findChild<QComboBox*>("Modelo");
    auto* txtInscripcion = w->findChild<QLineEdit*>("Inscripcion");
    QVERIFY(tabla && cboModelo && txtInscripcion);
    QCOMPARE(cboModelo->count(), 27);
    const int antes = Filas("SELECT count(*) FROM TIPOANILLAS");
    QCOMPARE(tabla->model()->rowCount(), antes);

    // A null modelo leaves the combo with no selection (-1), which stands for a user who never
    // chose a model.
    cboModelo->setCurrentIndex(modelo.isNull() ? -1 : cboModelo->findText(modelo));
    txtInscripcion->setText(inscripcion);
    QMetaObject::invokeMethod(w, "cmdAgregar_Click");
    // A null QString would bind as SQL NULL, and "Modelo = NULL" never matches, so the missing
    // model is bound as an empty string. The second inscription comparison uses COLLATE BINARY. An
    // accepted pair must therefore be stored in exactly the case typed, with Total set to 0.
    const int nuevos = Filas("SELECT count(*) FROM TIPOANILLAS WHERE Modelo = ? AND Inscripcion = ? AND Total = 0 "
                             "AND Inscripcion = ? COLLATE BINARY",
                             {modelo.isNull() ? QString("") : modelo, inscripcion, inscripcion});
    if (aceptado) {
        QVERIFY(grabadora.Mensajes().isEmpty());
        QCOMPARE(nuevos, 1);
        QCOMPARE(tabla->model()->rowCount(), antes + 1);
        // match starts at row 0 and, without MatchWrap, searches down to the last row, so it
        // covers the whole inscription column of the refreshed table.
        QVERIFY(!tabla->model()->match(tabla->model()->index(0, 1), Qt::DisplayRole, inscripcion, 1,
                                       Qt::MatchExactly).isEmpty());
        // After a successful add, both inputs are cleared, ready for the next pair.
        QCOMPARE(cboModelo->currentIndex(), -1);
        QCOMPARE(txtInscripcion->text(), QString());

        // El almacén lo ofrece para ese modelo al dejar el combo.
        QPointer<frm15_AlmacenAnillas> almacen = new frm15_AlmacenAnillas;
        almacen->show();
        auto* cbo = almacen->findChild<QComboBox*>("cboModelo");
        cbo->setCurrentIndex(cbo->findText(modelo));
        QMetaObject::invokeMethod(almacen, "cboModelo_LostFocus");
        QVERIFY(almacen->findChild<QComboBox*>("cboInscripcion")->findText(inscripcion) >= 0);
        // Deletes the window explicitly, because cleanup only closes registered windows and this
        // one was created with new.
        delete almacen.data();
    } else {
        QCOMPARE(grabadora.Textos(),
                 QStringList{QStringLiteral("Es posible que esos valores ya estén incluidos en la base de datos")});
        // A rejection must leave both the table in the database and the view's row count
        // unchanged.
        QCOMPARE(Filas("SELECT count(*) FROM TIPOANILLAS"), antes);
        QCOMPARE(tabla->model()->rowCount(), antes);
        // Lo tecleado se queda.
        QCOMPARE(cboModelo->currentText(), modelo.isNull() ? QString() : modelo);
        QCOMPARE(txtInscripcion->text(), inscripcion);
    }
    delete w.data();
}

// Editing is blocked twice over: the view has no edit triggers, and the model's flags do not mark
// cells editable. Either one alone would still leave a way to edit.
void tst_frm17_GestionAnillas::tablaDeSoloLectura() {
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    QPointer<frm17_GestionAnillas> w = new frm17_GestionAnillas;
    w->show();
    auto* tabla = w->findChild<QTableView*>("TablaTipoAnillas");
    QCOMPARE(tabla->model()->columnCount(), 2);
    QCOMPARE(tabla->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("MODELO"));
    QCOMPARE(tabla->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("INSCRIPCIÓN"));
    QCOMPARE(tabla->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(tabla->model()->flags(tabla->model()->index(0, 1)) & Qt::ItemIsEditable));
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestión de los tipos de anillas"));
    delete w.data();
}

QTEST_MAIN(tst_frm17_GestionAnillas)
#include "tst_frm17_GestionAnillas.moc"
