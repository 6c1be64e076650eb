// Líneas con límite: dónde acaba cada línea según su final y qué pasa justo en el límite.
#include "platform/lineas_fichero.h"

#include <QBuffer>
#include <QtTest>

using plataforma::LectorLineas;

class tst_lineas_fichero : public QObject {
    Q_OBJECT
private slots:
    void lineas_data();
    void lineas();
};

void tst_lineas_fichero::lineas_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("soloCrLf");
    QTest::addColumn<QStringList>("esperado");  // cada línea; "<larga>" donde se para
    // Límite de 4 bytes por línea, sin contar su final.
    QTest::newRow("LF: CR y LF del final fuera") << QByteArray("ab\r\ncd\n\nef") << false
                                                  << QStringList{"ab", "cd", "", "ef"};
    QTest::newRow("LF: justo en el límite") << QByteArray("abcd\r\nx") << false << QStringList{"abcd", "x"};
    QTest::newRow("LF: uno de más") << QByteArray("abcde\nx") << false << QStringList{"<larga>"};
    QTest::newRow("LF: uno de más sin final") << QByteArray("ab\nabcde") << false << QStringList{"ab", "<larga>"};
    QTest::newRow("CR LF: un LF suelto es de la línea") << QByteArray("a\nb\r\nc") << true
                                                         << QStringList{"a\nb", "c"};
    QTest::newRow("CR LF: justo en el límite") << QByteArray("a\ncd\r\n\r\n") << true << QStringList{"a\ncd", ""};
    QTest::newRow("CR LF: LF sueltos más allá del límite") << QByteArray("a\nb\nc\r\n") << true
                                                           << QStringList{"<larga>"};
    QTest::newRow("CR LF: enorme sin final") << QByteArray(1 << 20, ';') << true << QStringList{"<larga>"};
}

void tst_lineas_fichero::lineas() {
    QFETCH(QByteArray, texto);
    QFETCH(bool, soloCrLf);
    QFETCH(QStringList, esperado);
    QBuffer b(&texto);
    QVERIFY(b.open(QIODevice::ReadOnly));
    LectorLineas lector(&b, 4, soloCrLf ? LectorLineas::Separacion::CRLF : LectorLineas::Separacion::LF);
    QStringList leidas;
    QByteArray linea;
    for (qint64 antes = 0;; antes = b.pos()) {
        const LectorLineas::Lectura r = lector.Siguiente(&linea);
        if (r == LectorLineas::Fin) break;
        if (r == LectorLineas::Larga) {
            leidas << "<larga>";
            // De la línea larga no se lee más que el límite con su final.
            QVERIFY(b.pos() - antes <= 4 + 2);
            break;
        }
        leidas << QString::fromLatin1(linea);
    }
    QCOMPARE(leidas, esperado);
}

QTEST_MAIN(tst_lineas_fichero)
#include "tst_lineas_fichero.moc"
