// La caché de páginas a la medida de una transacción grande: crece lo justo, con tope, nunca
// mengua, y al terminar la guarda vuelve a lo que había (en KiB o en páginas).
#include "core/conexion.h"
#include "fixtures/carpeta_prueba.h"

#include <QtTest>

namespace {

qint64 TamanoCache() {
    QSqlQuery q(Conexion());
    return q.exec(QStringLiteral("PRAGMA cache_size")) && q.next() ? q.value(0).toLongLong() : 0;
}

}  // namespace

class tst_cache_transaccion : public QObject {
    Q_OBJECT

    CarpetaPrueba carpeta_;

private slots:
    void initTestCase() { QVERIFY(carpeta_.AbrirConexion()); }

    void guarda_data() {
        QTest::addColumn<qint64>("antes");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("durante");
        const qint64 mb = 1024 * 1024;
        QTest::newRow("fichero grande: el triple") << qint64(-2000) << 50 * mb << qint64(-150 * 1024);
        QTest::newRow("fichero pequeño: como estaba") << qint64(-2000) << qint64(100 * 1024) << qint64(-2000);
        QTest::newRow("fichero enorme: el tope") << qint64(-2000) << 1024 * mb << qint64(-192 * 1024);
        QTest::newRow("caché ya mayor: no mengua") << qint64(-300000) << 50 * mb << qint64(-300000);
        QTest::newRow("caché en páginas") << qint64(500) << 50 * mb << qint64(-150 * 1024);
    }
    void guarda() {
        QFETCH(qint64, antes);
        QFETCH(qint64, bytes);
        QFETCH(qint64, durante);
        QSqlQuery q(Conexion());
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(antes)));
        {
            CacheTransaccion cache(Conexion(), bytes);
            Transaccion t(Conexion());
            QCOMPARE(TamanoCache(), durante);
            QVERIFY(t.Confirmar());
        }
        QCOMPARE(TamanoCache(), antes);
    }
};

QTEST_MAIN(tst_cache_transaccion)
#include "tst_cache_transaccion.moc"
