// Entradas hostiles en cada punto de entrada del programa: archivos recibidos y sus ficheros de
// intercambio, el fichero de ajustes y las cajas de la matrícula. Nada revienta (las pruebas corren
// con los saneadores), el fallo se explica y la base queda igual o cambiada como la cambiaría una
// entrada válida. Las mutaciones son aleatorias con semilla fija: cada ejecución prueba las mismas.
#include "core/actualizacion.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/combos.h"
#include "app/frm02_Matricula.h"
#include "core/ventanas.h"
#include "exchange/exportacion.h"
#include "exchange/importacion.h"
#include "exchange/referencias.h"
#include "exchange/valores_intercambio.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/escena.h"
#include "fixtures/fallo_sql.h"
#include "fixtures/forma_guardada.h"
#include "fixtures/ventanas_principales.h"
#include "robustez/capturas_abiertas.h"
#include "robustez/escena_envio.h"
#include "sheets/prueba_hojas.h"
#include "stock/frm17_GestionAnillas.h"
#include "exchange/frm04_ActualizarLocalidades.h"
#include "exchange/frm09_ImportarDatos.h"
#include "queries/frm12_OpcionesConsulta.h"
#include "platform/mensajes.h"
#include "platform/perfil_ini.h"
#include "platform/teclado.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QtTest>

namespace {

// True only when the file was truncated and every byte written.
bool escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Textos hostiles para un campo o una caja.
QList<QByteArray> valoresComillasYSql() {
    return {"'", "''", "\"", "O'Brien", "'); DROP TABLE ANICHO; --", "1 OR 1=1", "\" OR \"\"=\"",
            "\\", "%_%", "x'; DELETE FROM ANIMAT; SELECT '"};
}
// Values out of every range: one step past each end of the 64-bit integer range, a double
// overflow, impossible dates and times, lone or repeated separators, and very long texts.
QList<QByteArray> valoresEnormes() {
    return {QByteArray(100000, 'A'), QByteArray(30, '9'), "-9223372036854775809", "9223372036854775808",
            "1e309", "99999999999999999999,5", "31/12/99999", "25:61", "-0", ",", "1,2,3", "00/00/0000",
            QByteArray(5000, '7')};
}
// Bytes outside the expected encoding: another encoding's bytes, an embedded NUL (the explicit
// length 3 keeps it), byte-order marks, a four-byte sequence and control characters.
QList<QByteArray> valoresCodificacion() {
    return {QByteArray("P\xC3\x89REZ"), QByteArray("\x81\x8D\x8F\x90\x9D"), QByteArray("a\0b", 3),
            QByteArray("\xFF\xFE"), QByteArray("\xEF\xBB\xBF") + "x", QByteArray("\xF0\x9F\x90\xA6"),
            QByteArray("\t\x01\x1B")};
}

// Una línea de un fichero de intercambio partida en campos (sin su CRLF).
QList<QByteArray> campos(const QByteArray& linea) { return linea.split(';'); }
// Inverse of campos: fields joined with ';' and no trailing separator, so unir(campos(l)) == l.
QByteArray unir(const QList<QByteArray>& c) {
    QByteArray r;
    for (int i = 0; i < c.size(); ++i) r += (i ? ";" : "") + c[i];
    return r;
}

// Classes of damage applied to a received file. Each data row of ficherosRecibidos and referencias
// uses one class.
enum class Mutacion { LineaCortada, FicheroCortado, CampoDeMas, CampoDeMenos, Cabecera, Codificacion, Enormes,
                      ComillasYSql, LineasRaras };

// Aplica una mutación de la clase dada al fichero (windows-1252 con CRLF).
QByteArray mutar(const QByteArray& original, Mutacion m, QRandomGenerator& azar) {
    // Lines are normalised first: the empty piece after the final newline and each trailing CR are
    // dropped, so juntar rebuilds every line with CRLF.
    QList<QByteArray> lineas = original.split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    for (QByteArray& l : lineas)
        if (l.endsWith('\r')) l.chop(1);
    const auto juntar = [&] {
        QByteArray r;
        for (const QByteArray& l : lineas) r += l + "\r\n";
        return r;
    };
    // n picks a data line and never the header. With a header and two data lines, datos is 2 and n
    // is 1 or 2. A header-only file gives n == lineas.size(), which the guards below skip.
    const int datos = qMax(1, int(lineas.size()) - 1);
    const int n = 1 + azar.bounded(datos);  // una línea de datos
    const auto unValor = [&](const QList<QByteArray>& lista) { return lista[azar.bounded(int(lista.size()))]; };
    // Replaces one random field of the given line. A line number past the end changes nothing.
    const auto cambiarCampo = [&](int linea, const QByteArray& valor) {
        if (linea >= lineas.size()) return;
        QList<QByteArray> c = campos(lineas[linea]);
        c[azar.bounded(int(c.size()))] = valor;
        lineas[linea] = unir(c);
    };
    switch (m) {
    case Mutacion::LineaCortada:
        // Cuts the line to a random length from 0 to size-1, so a non-empty line always loses at
        // least its last byte.
        if (n < lineas.size()) lineas[n].truncate(azar.bounded(qMax(1, int(lineas[n].size()))));
        return juntar();
    // Cuts the raw bytes, not the rebuilt lines, so the last line can stop in the middle of a
    // CRLF.
    case Mutacion::FicheroCortado: return original.left(azar.bounded(int(original.size())));
    case Mutacion::CampoDeMas:
        if (n < lineas.size()) {
            QList<QByteArray> c = campos(lineas[n]);
            // The insert position goes up to size, so the extra field, either "X" or empty, can
            // also land at the end of the line.
            c.insert(azar.bounded(int(c.size()) + 1), azar.bounded(2) ? QByteArray("X") : QByteArray());
            lineas[n] = unir(c);
        }
        return juntar();
    case Mutacion::CampoDeMenos:
        if (n < lineas.size()) {
            QList<QByteArray> c = campos(lineas[n]);
            c.removeAt(azar.bounded(int(c.size())));
            lineas[n] = unir(c);
        }
        return juntar();
    // Damages one header column: it drops it, repeats it, renames it, lowercases it, quotes it, or
    // appends text after a ';'. That last one adds a further column when the line is split again.
    case Mutacion::Cabecera: {
        QList<QByteArray> c = campos(lineas[0]);
        const int i = azar.bounded(int(c.size()));
        switch (azar.bounded(6)) {
        case 0: c.removeAt(i); break;
        case 1: c.insert(i, c[i]); break;
        case 2: c[i] = "Columna" + QByteArray::number(i); break;
        case 3: c[i] = c[i].toLower(); break;
        case 4: c[i] = "\"" + c[i] + "\""; break;
        default: c[i] = c[i] + "; DROP TABLE ANIAHO"; break;
        }
        lineas[0] = unir(c);
        return juntar();
    }
    case Mutacion::Codificacion:
        switch (azar.bounded(4)) {
        // Draws 2 and 3 both fall to the default, so half the draws replace a field instead of
        // re-encoding the whole file.
        case 0: return QByteArray("\xEF\xBB\xBF") + original;  // BOM de UTF-8 delante de la cabecera
        case 1: {  // todo en UTF-16
            QByteArray r("\xFF\xFE");
            // Each byte becomes a two-byte unit with a zero high byte after the little-endian
            // marker.
            for (char ch : original) r += QByteArray(1, ch) + QByteArray(1, '\0');
            return r;
        }
        default: cambiarCampo(n, unValor(valoresCodificacion())); return juntar();
        }
    case Mutacion::Enormes: cambiarCampo(n, unValor(valoresEnormes())); return juntar();
    case Mutacion::ComillasYSql: cambiarCampo(n, unValor(valoresComillasYSql())); return juntar();
    // Extra lines: an empty one, a copy of line n (empty when n is past the end), or one made only
    // of separators with as many ';' as the header, so it has the right field count but every
    // field empty. Otherwise the line endings become LF-only or CR-only.
    case Mutacion::LineasRaras:
        switch (azar.bounded(5)) {
        case 0: lineas.insert(n, QByteArray()); return juntar();
        case 1: lineas.insert(n, lineas.value(n)); return juntar();  // línea repetida
        case 2: lineas.insert(n, QByteArray(campos(lineas[0]).size() - 1, ';')); return juntar();
        case 3: {
            QByteArray r = juntar();
            r.replace("\r\n", "\n");
            return r;
        }
        default: {
            QByteArray r = juntar();
            r.replace("\r\n", "\r");
            return r;
        }
        }
    }
    return original;
}

// Tables an import may change; comprobarTrasImportar requires every other table to stay as it was.
const QStringList kTablasRecibidas{QStringLiteral("ANIMAT"), QStringLiteral("ANICHO"), QStringLiteral("ANIAHO")};

// Lo que tiene que cumplir la base tras importar cualquier cosa: íntegra, las demás tablas y el
// esquema sin tocar, ninguna hoja sin número y cada fila nueva en la forma de guardar de su columna.
QString comprobarTrasImportar(const ContenidoBase& antes) {
    // Returns the first problem found, or an empty string when every rule holds. A table missing
    // from ahora reads as empty here and is also caught by the key comparison.
    QSqlDatabase db = Conexion();
    const QString integridad = ProblemasIntegridad(db);
    if (!integridad.isEmpty()) return integridad;
    const ContenidoBase ahora = Contenido(db);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        if (!kTablasRecibidas.contains(it.key()) && ahora.value(it.key()) != it.value())
            return QStringLiteral("cambió ") + it.key();
    if (ahora.keys() != antes.keys()) return QStringLiteral("cambiaron las tablas");
    if (EscenaPrueba::Contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE NumHoja = -1")) != 0)
        return QStringLiteral("hojas sin número");
    for (const QString& tabla : kTablasRecibidas) {
        QList<ColumnaIntercambio> columnas;
        if (!ColumnasIntercambio(db, tabla, &columnas)) return QStringLiteral("catálogo de ") + tabla;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QStringList tipos;
        // Each column gives two result columns, its type and its value. For columns A and B this
        // builds SELECT typeof("A"), "A", typeof("B"), "B", so column 2i is the type and 2i+1 the
        // value.
        for (const auto& c : columnas) tipos << QStringLiteral("typeof(\"%1\"), \"%1\"").arg(c.nombre);
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(tipos.join(QStringLiteral(", ")), tabla)))
            return q.lastError().text();
        while (q.next())
            for (int i = 0; i < columnas.size(); ++i) {
                const QString tipo = q.value(2 * i).toString();
                const QString valor = q.value(2 * i + 1).toString();
                // Each stored value is checked, with its SQLite type, against the class that the
                // exchange catalogue gives its column.
                if (!EnSuForma(columnas[i].clase, tipo, valor))
                    return QStringLiteral("%1.%2 guardado como %3: %4").arg(tabla, columnas[i].nombre, tipo, valor.left(40));
            }
    }
    return QString();
}

// Texto de la matrícula tal como puede llegar pegado.
QList<QString> textosPegados(QRandomGenerator& azar) {
    // The fixed texts cover length, quotes, line breaks, NUL, other scripts, combining marks,
    // full-width digits, padding and separators. The twelve random ones below depend only on the
    // seed.
    QList<QString> r{QString(40000, QLatin1Char('x')),
                     QStringLiteral("'); DROP TABLE ANIMAT; --"),
                     QStringLiteral("O'Brien \"el\" ñandú"),
                     QStringLiteral("línea 1\r\nlínea 2\ttab"),
                     QString(QChar(0)) + QStringLiteral("nulo"),
                     QStringLiteral("🐦 ανθρώπος עברית"),
                     QStringLiteral("a̐éö̲"),
                     QStringLiteral("１２３４５６"),
                     QStringLiteral("12345678901234567890"),
                     QStringLiteral("  123 456  "),
                     QStringLiteral("PÉREZ; JUAN | X"),
                     QString()};
    // Y unos cuantos al azar: cualquier carácter del plano básico y fuera de él.
    for (int i = 0; i < 12; ++i) {
        QString t;
        const int largo = azar.bounded(1, 200);
        for (int j = 0; j < largo; ++j) {
            // The upper bound is exclusive, so the basic-plane draw stays below the surrogate
            // range and every drawn value is a valid code point. Code 0 and the other control
            // characters can be drawn.
            const char32_t c = azar.bounded(4) == 0 ? char32_t(azar.bounded(0x10000, 0x10FFFF))
                                                   : char32_t(azar.bounded(0, 0xD7FF));
            t += QString::fromUcs4(&c, 1);
        }
        r << t;
    }
    return r;
}

// Cómo llega un texto a una caja: pegado con Ctrl+V o tecleado por un método de entrada, que lo
// entrega entero sin pasar por las teclas.
enum class Llegada { Pegado, Tecleado };

// Both routes replace the whole box: selectAll before the paste, or del() on the selection before
// the input-method commit, which inserts the text as one event without key presses.
void Entrar(QLineEdit* caja, const QString& texto, Llegada llegada) {
    caja->setFocus(Qt::TabFocusReason);
    caja->selectAll();
    if (llegada == Llegada::Pegado) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    caja->del();
    QInputMethodEvent metodo;
    metodo.setCommitString(texto);
    QApplication::sendEvent(caja, &metodo);
}

// Una hoja nueva de la primera anilladora de la escena, completa salvo los textos libres.
void LlenarHojaNueva(frm06_HojasCampo* w) {
    // The LostFocus handlers are called directly because setting values from code does not move
    // the focus, so the form would otherwise not run what it does on leaving those controls.
    w->cmdNuevo_Click();
    auto* localidad = Control<QComboBox>(w, "dbcboLocalidad");
    localidad->setCurrentIndex(localidad->findText(QStringLiteral("Daimiel"), Qt::MatchStartsWith));
    w->dbcboLocalidad_LostFocus();
    Control<QDateEdit>(w, "dtpCaptura")->setDate(QDate(2024, 6, 7));
    Control<QComboBox>(w, "cboHabitat")->setCurrentIndex(1);
    Control<QComboBox>(w, "cboMetodo")->setCurrentIndex(1);
    w->cboMetodo_LostFocus();
    Control<QTimeEdit>(w, "dtpHoraInicio")->setTime(QTime(6, 30));
    Control<QTimeEdit>(w, "dtpHoraFin")->setTime(QTime(11, 0));
}

}  // namespace

// Needed so the enums can be data columns read back with QFETCH.
Q_DECLARE_METATYPE(Mutacion)
Q_DECLARE_METATYPE(Llegada)

class PruebaEntradasHostiles : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and every data row, so no row inherits global
    // state from the one before.
    void init() { ReiniciarEstado(); }
    void ficherosRecibidos_data();
    void ficherosRecibidos();
    void archivoRecibido();
    void ficherosHallados_data();
    void ficherosHallados();
    void referencias_data();
    void referencias();
    void ficheroDeAjustes_data();
    void ficheroDeAjustes();
    void matricula_data();
    void matricula();
    void capturas_data();
    void capturas();
    void controlEnTextoLibre_data();
    void controlEnTextoLibre();
    void controlEnNombreDeFichero_data();
    void controlEnNombreDeFichero();
};

void PruebaEntradasHostiles::ficherosRecibidos_data() {
    QTest::addColumn<Mutacion>("mutacion");
    QTest::newRow("línea cortada") << Mutacion::LineaCortada;
    QTest::newRow("fichero cortado") << Mutacion::FicheroCortado;
    QTest::newRow("campo de más") << Mutacion::CampoDeMas;
    QTest::newRow("campo de menos") << Mutacion::CampoDeMenos;
    QTest::newRow("cabecera cambiada") << Mutacion::Cabecera;
    QTest::newRow("otra codificación") << Mutacion::Codificacion;
    QTest::newRow("valores enormes") << Mutacion::Enormes;
    QTest::newRow("comillas y SQL") << Mutacion::ComillasYSql;
    QTest::newRow("líneas raras") << Mutacion::LineasRaras;
}

// Cada fichero del envío, mutado (uno cada vez, los demás intactos), e importado.
void PruebaEntradasHostiles::ficherosRecibidos() {
    // The seed depends on the mutation, so each row always draws the same sequence. The generator
    // is shared across tables and rounds, so each round gets a different mutation.
    QFETCH(Mutacion, mutacion);
    EscenaEnvio e;
    QVERIFY(e.lista);
    CopiaBase copia;
    const ContenidoBase antes = Contenido(Conexion());
    QRandomGenerator azar(20261214u + static_cast<quint32>(mutacion));
    for (const QString& tabla : kTablasIntercambio)
        for (int vez = 0; vez < 8; ++vez) {
            // Each import starts from the saved copy, so the check compares against the same
            // starting contents.
            QVERIFY(copia.Restaurar());
            const QByteArray mutado = mutar(e.ficheros[tabla], mutacion, azar);
            for (const QString& t : kTablasIntercambio)
                QVERIFY(escribir(EscenaEnvio::Datos(t + QStringLiteral(".TXT")), t == tabla ? mutado : e.ficheros[t]));
            // Only one file is damaged; the others are the intact ones from the scene.
            const ResultadoImportacion r = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
            const QString caso = QStringLiteral("%1, vez %2: ").arg(tabla).arg(vez);
            // Un fallo dice qué fichero (el cuadro de la ventana lo nombra) y por qué.
            if (!r.ok)
                QVERIFY2(kTablasIntercambio.contains(r.tabla) && !r.detalle.isEmpty(),
                         qPrintable(caso + r.tabla + QStringLiteral(" / ") + r.detalle));
            const QString problema = comprobarTrasImportar(antes);
            QVERIFY2(problema.isEmpty(), qPrintable(caso + problema + QStringLiteral(" / ") + r.detalle));
        }
}

// El archivo del envío con bytes cambiados, cortado o con basura: se rechaza sin dejar ficheros
// que importar, o se desempaqueta entero y su importación cumple lo de siempre.
void PruebaEntradasHostiles::archivoRecibido() {
    // Sixty damaged archives; vez % 4 picks the kind.
    EscenaEnvio e;
    QVERIFY(e.lista);
    const QString zip = EscenaEnvio::Datos(e.archivo + QStringLiteral(".ZIP"));
    const QByteArray original = LeerBytes(zip);
    QVERIFY(!original.isEmpty());
    CopiaBase copia;
    const ContenidoBase antes = Contenido(Conexion());
    const QStringList programa = QDir(RutaAplicacion()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QRandomGenerator azar(1214u);
    int rechazados = 0;
    for (int vez = 0; vez < 60; ++vez) {
        QByteArray m = original;
        switch (vez % 4) {
        case 0:  // unos bytes cambiados
            // Flips from 1 to 3 bytes (vez % 3 + 1); for example, vez 4 flips 2. XOR with 1..255
            // always changes the byte.
            for (int k = 0; k <= vez % 3; ++k) {
                const int p = azar.bounded(int(m.size()));
                m[p] = char(m[p] ^ (1 + azar.bounded(255)));
            }
            break;
        case 1: m.truncate(azar.bounded(int(m.size()))); break;
        // Inserts a run of 1 to 64 copies of one random byte at a random position; the default
        // case removes 1 to 32 bytes.
        case 2: m.insert(azar.bounded(int(m.size())), QByteArray(1 + azar.bounded(64), char(azar.bounded(256)))); break;
        default: m.remove(azar.bounded(int(m.size())), 1 + azar.bounded(32)); break;
        }
        QVERIFY(copia.Restaurar());
        // The exchange files are removed first, so any file found afterwards came from this
        // unpack.
        EscenaEnvio::BorrarFicherosIntercambio();
        QVERIFY(escribir(zip, m));
        QString error;
        const bool abierto = DescomprimirFichero(e.archivo, &error);
        const QString caso = QStringLiteral("vez %1: ").arg(vez);
        // Unpacking, whether it succeeds or not, must neither add nor remove anything in the
        // application folder.
        QCOMPARE(QDir(RutaAplicacion()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), programa);
        // A rejected archive must explain why, leave no exchange file and leave the database
        // untouched.
        if (!abierto) {
            ++rechazados;
            QVERIFY2(!error.isEmpty(), qPrintable(caso));
            for (const QString& f : FicherosIntercambio())
                QVERIFY2(!QFile::exists(EscenaEnvio::Datos(f)), qPrintable(caso + f));
            QCOMPARE(Contenido(Conexion()), antes);
            continue;
        }
        const ResultadoImportacion r = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
        QVERIFY2(r.ok || !r.detalle.isEmpty(), qPrintable(caso));
        const QString problema = comprobarTrasImportar(antes);
        QVERIFY2(problema.isEmpty(), qPrintable(caso + problema));
    }
    // At least one of the 60 variants must be refused, or the damage is going undetected.
    QVERIFY(rechazados > 0);
}

void PruebaEntradasHostiles::ficherosHallados_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QByteArray>("fichero");
    // Hallados por el fuzzing (tests/fuzz), reducidos a lo que los hace fallar.
    QTest::newRow("hoja de un anillador que no está en ANIMAT")
        << QStringLiteral("ANICHO")
        << QByteArray("IdCabecera;NumHoja;CodAnillador;FechaCaptura\r\n21474836499;1;123457;01/03/2024\r\n");
    // Tras una hoja buena, una cuyo código no da número de hoja: se explica y la buena queda numerada.
    for (const char* codigo : {"-5", "1234567890123"})
        QTest::addRow("hoja con el código %s", codigo)
            << QStringLiteral("ANICHO")
            << QByteArray("IdCabecera;NumHoja;CodAnillador;FechaCaptura\r\n21474836499;1;123456;01/03/2024\r\n"
                          "21474836498;1;") + codigo + ";02/03/2024\r\n";
}

// Un fichero recibido concreto, solo, sobre la escena del envío: cumple lo de siempre.
void PruebaEntradasHostiles::ficherosHallados() {
    QFETCH(QString, tabla);
    QFETCH(QByteArray, fichero);
    EscenaEnvio e;
    QVERIFY(e.lista);
    const ContenidoBase antes = Contenido(Conexion());
    // Only the file under test is left, and only its table is imported.
    EscenaEnvio::BorrarFicherosIntercambio();
    QVERIFY(escribir(EscenaEnvio::Datos(tabla + QStringLiteral(".TXT")), fichero));
    const ResultadoImportacion r = ImportarFicheros(CarpetaDatos(), {tabla});
    if (!r.ok) QVERIFY2(r.tabla == tabla && !r.detalle.isEmpty(), qPrintable(r.detalle));
    const QString problema = comprobarTrasImportar(antes);
    QVERIFY2(problema.isEmpty(), qPrintable(problema + QStringLiteral(" / ") + r.detalle));
}

void PruebaEntradasHostiles::referencias_data() {
    QTest::addColumn<Mutacion>("mutacion");
    QTest::addColumn<bool>("especies");
    // Every mutation class except Cabecera, each run once for localities and once for species.
    const QList<QPair<const char*, Mutacion>> clases{
        {"línea cortada", Mutacion::LineaCortada}, {"fichero cortado", Mutacion::FicheroCortado},
        {"campo de más", Mutacion::CampoDeMas},     {"campo de menos", Mutacion::CampoDeMenos},
        {"otra codificación", Mutacion::Codificacion}, {"valores enormes", Mutacion::Enormes},
        {"comillas y SQL", Mutacion::ComillasYSql}, {"líneas raras", Mutacion::LineasRaras}};
    for (const auto& [nombre, m] : clases) {
        QTest::addRow("localidades, %s", nombre) << m << false;
        QTest::addRow("especies, %s", nombre) << m << true;
    }
}

// El fichero de un archivo de localidades o de especies, mutado: o se explica el fallo, o entran
// filas nuevas con su clave definitiva; las guardadas no se tocan y nada más cambia.
void PruebaEntradasHostiles::referencias() {
    QFETCH(Mutacion, mutacion);
    QFETCH(bool, especies);
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    const DefinicionReferencia& d = especies ? DefinicionEspecies() : DefinicionLocalidades();
    const QByteArray original =
        especies ? QByteArray("Codigo;Nombre;Nombre2;Iberica\r\n99901;Ave nueva;Avis nova;1\r\n"
                              "99902;Ave rara;Avis rara;0\r\n99903;Ave \xF1" "and\xFA;Avis;1\r\n")
                 : QByteArray("Codigo;Provincia;Nombre;Municipio;CLat;CLon;GLat;MLat;GLon;MLon\r\n"
                              "EJ901;28;Dehesa;Alcal\xE1;N;W;40;30;3;20\r\nEJ902;13;Laguna;Daimiel;N;W;39;5;3;40\r\n"
                              "EJ903;21;Marisma;Almonte;N;W;37;8;6;30\r\n");
    // Counts rows whose key is not their counter; IS NOT also treats two NULLs as equal. The count
    // must stay the same, so every new row ends up with key equal to counter.
    const QString claveDistinta =
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT %3").arg(d.tabla, d.clave, d.contador);
    const qint64 distintas = EscenaPrueba::Contar(claveDistinta);
    CopiaBase copia;
    const ContenidoBase antes = Contenido(Conexion());
    QRandomGenerator azar(4242u + static_cast<quint32>(mutacion));
    for (int vez = 0; vez < 8; ++vez) {
        QVERIFY(copia.Restaurar());
        QByteArray mutado = mutar(original, mutacion, azar);
        // The reference is read from the mutated bytes in memory, not from a file.
        QBuffer texto(&mutado);
        QVERIFY(texto.open(QIODevice::ReadOnly));
        FalloReferencia fallo;
        const bool ok = ActualizarReferencia(d, &texto, {}, &fallo);
        const QString caso = QStringLiteral("vez %1: ").arg(vez);
        if (!ok) QVERIFY2(!fallo.descripcion.isEmpty(), qPrintable(caso));
        QCOMPARE(ProblemasIntegridad(Conexion()), QString());
        const ContenidoBase ahora = Contenido(Conexion());
        // For the reference table every earlier row must still be there, and extra rows may
        // appear. Every other table must match exactly.
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            if (it.key() != d.tabla) {
                QVERIFY2(ahora.value(it.key()) == it.value(), qPrintable(caso + QStringLiteral("cambió ") + it.key()));
                continue;
            }
            for (const QString& fila : it.value())
                QVERIFY2(ahora.value(it.key()).contains(fila), qPrintable(caso + QStringLiteral("tocada ") + fila.left(60)));
        }
        // Ninguna fila nueva se queda con la clave provisional ni con otra que la de su contador.
        QCOMPARE(EscenaPrueba::Contar(claveDistinta), distintas);
    }
}

void PruebaEntradasHostiles::ficheroDeAjustes_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<bool>("seActualiza");
    // Key used in most rows. Its non-ASCII byte is written raw, as in the single-byte encoding of
    // the file.
    const QByteArray clave("Actualizaci\xF3n");
    QTest::newRow("vacío") << QByteArray() << false;
    QTest::newRow("solo la sección") << QByteArray("[Nidora]") << false;
    // Un editor que guarda en UTF-8: la marca se lee igual.
    QTest::newRow("clave en UTF-8") << QByteArray("[Nidora]\r\nActualizaci\xC3\xB3n=1\r\n") << true;
    QTest::newRow("clave fuera de sección") << clave + "=1\r\n" << false;
    QTest::newRow("en otra sección") << "[Otra]\r\n" + clave + "=1\r\n" << false;
    QTest::newRow("sección sin cerrar") << "[Nidora\r\n" + clave + "=1\r\n" << false;
    QTest::newRow("número enorme") << "[Nidora]\r\n" + clave + "=" + QByteArray(400, '9') + "\r\n" << true;
    QTest::newRow("negativo") << "[Nidora]\r\n" + clave + "=-7\r\n" << false;
    QTest::newRow("con blancos y texto") << "[Nidora]\r\n  " + clave + "  =  3 años\r\n" << true;
    QTest::newRow("sin valor") << "[Nidora]\r\n" + clave + "=\r\n" << false;
    QTest::newRow("solo CR") << "[Nidora]\r" + clave + "=1\r" << false;
    QTest::newRow("solo LF") << "[Nidora]\n" + clave + "=1\n" << true;
    QTest::newRow("nulo en medio") << "[Nidora]\r\n" + clave + "=1" + QByteArray(1, '\0') + "x\r\n" << true;
    QTest::newRow("dos veces: vale la primera") << "[Nidora]\r\n" + clave + "=0\r\n" + clave + "=1\r\n" << false;
    QTest::newRow("mayúsculas") << QByteArray("[NIDORA]\r\nACTUALIZACI\xD3N=1\r\n") << true;
    QTest::newRow("línea enorme antes") << QByteArray(1 << 20, 'z') + "\r\n[Nidora]\r\n" + clave + "=1\r\n" << true;
    // Basura alrededor de la clave: no cambia lo que se lee.
    QRandomGenerator azar(77u);
    // Eight rows of garbage around the key. Rows with even i expect the key to read 1, so an
    // update happens; odd rows expect 0.
    for (int i = 0; i < 8; ++i) {
        QByteArray basura;
        for (int j = 0, n = azar.bounded(1, 300); j < n; ++j) {
            char c = char(azar.bounded(256));
            // Garbage never contains a line break or '[', so it cannot end its line or open a
            // section.
            if (c == '\n' || c == '\r' || c == '[') c = 'q';
            basura += c;
        }
        const bool uno = i % 2 == 0;
        // A copy with '=' replaced, so the garbage line before the key inside [Nidora] cannot be
        // read as a key=value line. The garbage lines outside the section, and the one after the
        // key, keep their '='.
        const QByteArray sinIgual = QByteArray(basura).replace('=', '-');
        QTest::addRow("basura %d", i) << "[Otra]\r\n" + basura + "\r\n[Nidora]\r\n" + sinIgual +
                                             "\r\n" + clave + "=" + (uno ? "1" : "0") + "\r\n" + basura + "\r\n"
                                      << uno;
    }
}

// Writes the row's settings file and runs the database update, which must not show a message or
// end the program. The row's flag tells whether the update must happen.
void PruebaEntradasHostiles::ficheroDeAjustes() {
    QFETCH(QByteArray, contenido);
    QFETCH(bool, seActualiza);
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    carpeta.EscribirIni(contenido);
    const ContenidoBase antes = Contenido(Conexion());
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QVERIFY(ActualizarBaseDatos());
    QVERIFY(grabadora.Mensajes().isEmpty());
    QCOMPARE(fin.Veces(), 0);
    QCOMPARE(ProblemasIntegridad(Conexion()), QString());
    const QString ini = carpeta.Fichero(QStringLiteral("Nidora.INI"));
    // With no update, both the database and the settings file must match byte for byte.
    if (!seActualiza) {
        QCOMPARE(Contenido(Conexion()), antes);
        QCOMPARE(LeerBytes(ini), contenido);
        return;
    }
    QVERIFY(Contenido(Conexion()) != antes);
    // La marca queda a 0 y el resto del fichero, línea a línea, igual.
    QCOMPARE(LeerIni(QStringLiteral("Nidora"), QString::fromLatin1("Actualizaci\xF3n")), 0.0);
    // The line split treats CRLF and LF alike and drops the empty piece after a final newline.
    const auto lineas = [](QByteArray b) {
        b.replace("\r\n", "\n");
        QList<QByteArray> r = b.split('\n');
        if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
        return r;
    };
    const QList<QByteArray> antesLineas = lineas(contenido), despuesLineas = lineas(LeerBytes(ini));
    QCOMPARE(despuesLineas.size(), antesLineas.size());
    // ASCII-only lowering still finds the key: "ACTUALIZACI\xD3N" becomes "actualizaci\xD3n", so
    // its line is the one allowed to differ.
    for (int i = 0; i < antesLineas.size(); ++i)
        if (!antesLineas[i].toLower().contains("actualizaci"))
            QCOMPARE(despuesLineas[i], antesLineas[i]);
}

void PruebaEntradasHostiles::matricula_data() {
    QTest::addColumn<QString>("caja");
    for (const char* c : {"txtCodAnillador", "txtAnillador", "txtCodGrupo", "txtGrupo", "txtCodEntidad", "txtEntidad"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// Cada texto pegado en la caja, con las demás bien rellenas, y Aceptar: o un cuadro que explica por
// qué y ANIMAT igual, o la fila guardada con lo que muestran las cajas.
void PruebaEntradasHostiles::matricula() {
    // Each box gets its own seed, so its random texts are the same on every run.
    QFETCH(QString, caja);
    QRandomGenerator azar(qHash(caja));
    const QStringList nombres{"txtCodAnillador", "txtAnillador", "txtCodGrupo", "txtGrupo", "txtCodEntidad", "txtEntidad"};
    const QStringList validos{"777001", "EVA", "900003", "GRUPO", "123123", "ENTIDAD"};
    int guardadas = 0;
    for (const QString& texto : textosPegados(azar)) {
        // A fresh state, scene and window for each text, so a text that was refused or saved
        // earlier does not affect the next.
        ReiniciarEstado();
        EscenaVentanas e;
        QVERIFY(e.carpeta.AbrirConexion());
        InicioAplicacion = true;
        frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
        QVERIFY(w);
        const ContenidoBase antes = Contenido(Conexion());
        for (int i = 0; i < nombres.size(); ++i) {
            QLineEdit* c = w->findChild<QLineEdit*>(nombres[i]);
            QVERIFY(c);
            c->setFocus();
            c->selectAll();
            QApplication::clipboard()->setText(nombres[i] == caja ? texto : validos[i]);
            QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
            // Tab after each paste moves the focus on, so each box's leave-handling runs before
            // the save.
            QTest::keyClick(c, Qt::Key_Tab);
        }
        QStringList vistos;
        for (const QString& n : nombres) vistos << w->findChild<QLineEdit*>(n)->text();
        const QString caso = QStringLiteral("%1 con «%2»: ").arg(caja, texto.left(30));
        // Las cajas de código solo guardan hasta seis cifras.
        for (int i : {0, 2, 4})
            QVERIFY2(vistos[i].size() <= 6 && QRegularExpression(QStringLiteral("^[0-9]*$")).match(vistos[i]).hasMatch(),
                     qPrintable(caso + vistos[i]));
        const int cuadros = e.grabadora.Mensajes().size();
        w->findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
        QCOMPARE(ProblemasIntegridad(Conexion()), QString());
        const ContenidoBase despues = Contenido(Conexion());
        if (despues == antes) {
            // An unchanged database must come with a message, either one raised by Aceptar or one
            // already shown while the boxes were filled.
            QVERIFY2(e.grabadora.Mensajes().size() > cuadros || cuadros > 0, qPrintable(caso + QStringLiteral("ni cuadro ni fila")));
            continue;
        }
        // Guardada, solo con el aviso de lo que el filtro de un nombre quitó al pegarlo.
        const QStringList avisosDelFiltro{QString::fromUtf8(plataforma::kAvisoProhibidos),
                                          QString::fromUtf8(plataforma::kAvisoControl)};
        for (const QString& t : e.grabadora.Textos())
            QVERIFY2(avisosDelFiltro.contains(t), qPrintable(caso + t));
        QSqlQuery q(Conexion());
        QVERIFY(EjecutarSentencia(q, QStringLiteral("SELECT CodigoAnillador, NombreAnillador, CodigoGrupo, NombreGrupo, "
                                                    "CodigoEntidad, NombreEntidad FROM ANIMAT WHERE CodigoAnillador = ?"),
                                  {vistos[0].toLongLong()}));
        QVERIFY2(q.next(), qPrintable(caso));
        for (int i = 0; i < nombres.size(); ++i)
            QVERIFY2(q.value(i).toString() == vistos[i].trimmed(),
                     qPrintable(caso + nombres[i] + QStringLiteral(": ") + q.value(i).toString().left(40)));
        // Exactly one new ANIMAT row, so no other row was overwritten or duplicated.
        QCOMPARE(EscenaPrueba::Contar(QStringLiteral("SELECT count(*) FROM ANIMAT")),
                 qint64(antes.value(QStringLiteral("ANIMAT")).size() + 1));
        ++guardadas;
    }
    // Los textos llegan también al alta (no todo acaba en un cuadro).
    QVERIFY(guardadas > 0);
}

void PruebaEntradasHostiles::capturas_data() {
    QTest::addColumn<QString>("caja");
    for (const char* c : {"txtNumAnilla", "AnillaSustituida", "txtParentesco", "txtAla", "txtPeso", "txtTarso",
                          "txtIniciales", "TxtObservaciones"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// Un anillamiento válido con cada texto pegado en una caja, y Grabar: o un cuadro y ANIAHO igual, o
// una captura más cuyas columnas guardan lo que muestran las cajas (las medidas como número).
void PruebaEntradasHostiles::capturas() {
    // One ringing per text, saved to the first sheet of the scene. The ring numbers go up from
    // D12350 so every text gets a ring of its own.
    QFETCH(QString, caja);
    QRandomGenerator azar(qHash(caja));
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    escena.ComoAnillador1();
    const QStringList deTexto{"AnillaSustituida", "txtParentesco", "txtIniciales", "TxtObservaciones"};
    int anilla = 12350, guardadas = 0;
    for (const QString& texto : textosPegados(azar)) {
        escena.grabadora.Limpiar();
        frm07_DetallesHojasCampo* v = AbrirCapturas();
        TeclearAnillamiento(v, QStringLiteral("D%1").arg(anilla++));
        const auto pegar = [v](const QString& nombre, const QString& t) {
            auto* c = v->findChild<QLineEdit*>(nombre);
            c->setFocus(Qt::TabFocusReason);
            c->selectAll();
            QApplication::clipboard()->setText(t);
            QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
            plataforma::AplicarReglaSalida(v);
        };
        auto* destino = v->findChild<QLineEdit*>(caja);
        QVERIFY(destino);
        // A disabled box is left as it is; the check then covers what it shows.
        if (destino->isEnabled()) pegar(caja, texto);
        const QString visto = destino->text();
        const qint64 antes = EscenaPrueba::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO"));
        const int cuadros = escena.grabadora.Mensajes().size();
        v->findChild<QPushButton*>(QStringLiteral("cmdGrabar"))->click();
        const QString caso = QStringLiteral("%1 con «%2»: ").arg(caja, texto.left(30));
        QCOMPARE(ProblemasIntegridad(Conexion()), QString());
        const qint64 despues = EscenaPrueba::Contar(QStringLiteral("SELECT count(*) FROM ANIAHO"));
        if (despues == antes) {
            QVERIFY2(escena.grabadora.Mensajes().size() > cuadros || cuadros > 0,
                     qPrintable(caso + QStringLiteral("ni cuadro ni captura")));
        } else {
            QCOMPARE(despues, antes + 1);
            QSqlQuery q(Conexion());
            QVERIFY(EjecutarSentencia(q, QStringLiteral("SELECT typeof(Ala), typeof(Peso), typeof(Tarso), AnillaSustituida, "
                                                        "Parentesco, IniAnillador, Observaciones FROM ANIAHO WHERE "
                                                        "IdCabecera = ? ORDER BY NumRegistro DESC LIMIT 1"),
                                      {EscenaPrueba::kHoja1}));
            QVERIFY(q.next());
            // The three measure columns must hold a number or nothing, never the pasted text.
            for (int i = 0; i < 3; ++i)
                QVERIFY2(q.value(i).toString() == QLatin1String("real") || q.value(i).toString() == QLatin1String("null"),
                         qPrintable(caso + q.value(i).toString()));
            if (deTexto.contains(caja)) {
                // The deTexto order must match the SELECT: AnillaSustituida is result 3,
                // Parentesco 4, IniAnillador 5 and Observaciones 6.
                const int columna = 3 + int(deTexto.indexOf(caja));
                const QString guardado = q.value(columna).toString();
                QVERIFY2(guardado == visto || guardado == visto.trimmed(),
                         qPrintable(caso + guardado.left(40) + QStringLiteral(" / ") + visto.left(40)));
            }
            ++guardadas;
        }
        CerrarCapturas();
    }
    // Los textos llegan también a grabarse (no todo acaba en un cuadro); en la anilla, ninguno es una anilla.
    QVERIFY(caja == QLatin1String("txtNumAnilla") ? guardadas == 0 : guardadas > 0);
}

void PruebaEntradasHostiles::controlEnTextoLibre_data() {
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("columna");  // donde se guarda
    QTest::addColumn<Llegada>("llegada");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado");
    const QList<std::pair<const char*, QStringList>> cajas{
        {"hoja", {"TxtObservaciones=Observaciones", "txtCampaña=Campanna", "txtCodigoEstacion=CodigoEstacion",
                  "txtDato1=Dato1", "txtDato2=Dato2", "txtDato3=Dato3", "txtDato4=Dato4", "txtDato5=Dato5",
                  "txtDato6=Dato6"}},
        {"captura", {"TxtObservaciones=Observaciones", "txtIniciales=IniAnillador", "txtParentesco=Parentesco",
                     "txtDato1=Dato1", "txtDato2=Dato2", "txtDato3=Dato3", "txtDato4=Dato4", "txtDato5=Dato5",
                     "txtDato6=Dato6"}},
        {"matrícula", {"txtAnillador=NombreAnillador", "txtGrupo=NombreGrupo", "txtEntidad=NombreEntidad"}},
        {"almacén", {"Inscripcion=Inscripcion"}}};
    // Cada caja con un salto de línea pegado (cabe en las más cortas); la primera de cada ventana,
    // con cada carácter de control o invisible, pegado y tecleado. Lo quitado entre dos palabras
    // deja un espacio; lo invisible, nada.
    const QList<std::tuple<const char*, Llegada, QString, QString>> entradas{
        {"LF pegado", Llegada::Pegado, QStringLiteral("a\nb"), QStringLiteral("a b")},
        {"CR LF pegado", Llegada::Pegado, QStringLiteral("Anilla vieja; muy gastada\r\nsegunda linea|fin"),
         QString()},
        {"TAB pegado", Llegada::Pegado, QStringLiteral("ala\trota"), QStringLiteral("ala rota")},
        {"ESC pegado", Llegada::Pegado, QStringLiteral("ala\x1B rota"), QStringLiteral("ala rota")},
        {"otros de control pegados", Llegada::Pegado, QStringLiteral("a\x01" "b\x7F\u0085c\u2028d"),
         QStringLiteral("a b c d")},
        {"invisibles pegados", Llegada::Pegado, QStringLiteral("\uFEFFa\u200Bb\u200E"), QStringLiteral("ab")},
        {"LF tecleado", Llegada::Tecleado, QStringLiteral("ala\nrota"), QStringLiteral("ala rota")},
        {"TAB y ESC tecleados", Llegada::Tecleado, QStringLiteral("a\tb\x1B"), QStringLiteral("a b")},
        {"invisible tecleado", Llegada::Tecleado, QStringLiteral("a\u200Bb"), QStringLiteral("ab")}};
    for (const auto& [ventana, lista] : cajas) {
        for (int i = 0; i < lista.size(); ++i) {
            // Each entry is "box=column", split at the first '='.
            const QString caja = lista[i].section(u'=', 0, 0), columna = lista[i].section(u'=', 1);
            // Only the first box of each window gets every entry; the others get just the first
            // one, the pasted LF.
            for (int j = 0; j < (i == 0 ? int(entradas.size()) : 1); ++j) {
                // A copy of the entry, so the changes below do not alter the list.
                auto [nombre, llegada, texto, guardado] = entradas[j];
                // An entry with a null expected value takes the saved form of its CR LF text.
                if (guardado.isNull()) guardado = QStringLiteral("Anilla vieja muy gastada segunda lineafin");
                // La inscripción de una anilla tiene dos letras: el salto, tras una.
                if (QString::fromUtf8(ventana) == u"almacén" && j == 0) texto = QStringLiteral("A\n"), guardado = "A";
                // Only expected values of at most two characters fit the ring inscription. That
                // leaves the LF row rewritten above and the two invisible-character rows, whose
                // "ab" fits; "a b" and longer are skipped.
                if (QString::fromUtf8(ventana) == u"almacén" && guardado.size() > 2) continue;
                QTest::addRow("%s %s, %s", ventana, qPrintable(caja), nombre)
                    << QString::fromUtf8(ventana) << caja << columna << llegada << texto << guardado;
            }
        }
    }
}

// Ningún valor guardado desde una caja de texto libre lleva un carácter de control: partiría las
// líneas del listado de la consulta y haría que la exportación se negara.
void PruebaEntradasHostiles::controlEnTextoLibre() {
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, columna);
    QFETCH(Llegada, llegada);
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    escena.ComoAnillador1();
    // Each branch fills its window, saves, and leaves the query that reads back the stored column.
    QString sql;
    QVariantList valores;
    if (ventana == u"hoja") {
        frm06_HojasCampo* w = AbrirHojas();
        LlenarHojaNueva(w);
        Entrar(Control<QLineEdit>(w, qPrintable(caja)), texto, llegada);
        plataforma::AplicarReglaSalida(w);
        w->cmdGrabar_Click();
        sql = QStringLiteral("SELECT %1 FROM ANICHO WHERE NumHoja = 123456000003").arg(columna);
    } else if (ventana == u"captura") {
        frm07_DetallesHojasCampo* v = AbrirCapturas();
        TeclearAnillamiento(v, QStringLiteral("D12399"));
        Entrar(Control<QLineEdit>(v, qPrintable(caja)), texto, llegada);
        plataforma::AplicarReglaSalida(v);
        v->findChild<QPushButton*>(QStringLiteral("cmdGrabar"))->click();
        sql = QStringLiteral("SELECT %1 FROM ANIAHO WHERE IdCabecera = %2 ORDER BY NumRegistro DESC LIMIT 1")
                  .arg(columna)
                  .arg(EscenaPrueba::kHoja1);
    } else if (ventana == u"matrícula") {
        InicioAplicacion = true;
        frm02_Matricula* w = MostrarActiva<frm02_Matricula>();
        QVERIFY(w);
        const QStringList nombres{"txtCodAnillador", "txtAnillador", "txtCodGrupo", "txtGrupo", "txtCodEntidad", "txtEntidad"};
        const QStringList validos{"777001", "EVA", "900003", "GRUPO", "123123", "ENTIDAD"};
        for (int i = 0; i < nombres.size(); ++i) {
            auto* c = Control<QLineEdit>(w, qPrintable(nombres[i]));
            Entrar(c, nombres[i] == caja ? texto : validos[i], nombres[i] == caja ? llegada : Llegada::Pegado);
            QTest::keyClick(c, Qt::Key_Tab);
        }
        w->findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
        sql = QStringLiteral("SELECT %1 FROM ANIMAT WHERE CodigoAnillador = 777001").arg(columna);
    } else {
        // QPointer because the window could delete itself on saving; delete on a null QPointer
        // does nothing.
        QPointer<frm17_GestionAnillas> w = new frm17_GestionAnillas;
        w->show();
        auto* modelo = Control<QComboBox>(w, "Modelo");
        modelo->setCurrentIndex(modelo->findText(QStringLiteral("A")));
        Entrar(Control<QLineEdit>(w, qPrintable(caja)), texto, llegada);
        w->findChild<QPushButton*>(QStringLiteral("cmdAgregar"))->click();
        sql = QStringLiteral("SELECT Inscripcion FROM TIPOANILLAS WHERE Modelo = 'A' ORDER BY rowid DESC LIMIT 1");
        delete w;
    }
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, sql));
    // When no row was saved, the failure message lists what the recorded messages said.
    QVERIFY2(q.next(), qPrintable(escena.grabadora.Textos().join(QLatin1Char('|'))));
    // Las iniciales y los nombres de la matrícula se guardan en mayúsculas.
    QVERIFY2(q.value(0).toString().compare(guardado, Qt::CaseInsensitive) == 0,
             qPrintable(q.value(0).toString().toUtf8().toPercentEncoding(" ;|")));
    // Lo quitado se dice en un cuadro, nunca a escondidas.
    const QStringList textos = escena.grabadora.Textos();
    QVERIFY2(textos.contains(QString::fromUtf8(plataforma::kAvisoControl)) ||
                 textos.contains(QString::fromUtf8(plataforma::kAvisoProhibidos)),
             qPrintable(textos.join(QLatin1Char('|'))));
    // Closing the windows and running the deferred deletes leaves no window from this row alive
    // for the next.
    RegistroVentanas::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PruebaEntradasHostiles::controlEnNombreDeFichero_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<Llegada>("llegada");
    QTest::addColumn<QString>("texto");
    // The file name expected after the control and invisible characters are removed.
    QTest::addColumn<QString>("nombre");  // el nombre del fichero que queda
    QTest::newRow("consulta: LF pegado") << "Archivo" << Llegada::Pegado << "lista\n1" << "lista 1";
    QTest::newRow("consulta: CR LF pegado al final") << "Archivo" << Llegada::Pegado << "lista\r\n" << "lista";
    QTest::newRow("consulta: invisible pegado") << "Archivo" << Llegada::Pegado << "lista\u200B1" << "lista1";
    QTest::newRow("consulta: LF tecleado") << "Archivo" << Llegada::Tecleado << "lista\n1" << "lista 1";
    QTest::newRow("importación: LF pegado") << "txtFichero" << Llegada::Pegado << "100001-24060701\n"
                                            << "100001-24060701";
    QTest::newRow("importación: tabulador y BOM pegados") << "txtFichero" << Llegada::Pegado
                                                          << "\uFEFFenvio\t2" << "ENVIO 2";
    QTest::newRow("localidades: LF pegado") << "txtRuta" << Llegada::Pegado << "/datos/NUEVAS.zip\n"
                                            << "/datos/NUEVAS.zip";
}

// Lo que se teclea o pega en una caja cuyo texto es el nombre de un fichero no lleva un carácter
// de control ni uno invisible: se quita, con el mismo cuadro que en las demás cajas.
void PruebaEntradasHostiles::controlEnNombreDeFichero() {
    // Each branch types into one window's file-name box and reads back what the box or the query
    // options keep.
    QFETCH(QString, caja);
    QFETCH(Llegada, llegada);
    QFETCH(QString, texto);
    QFETCH(QString, nombre);
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.Actualizar());
    plataforma::GrabadoraMensajes grabadora;
    QString queda;
    if (caja == u"Archivo") {
        frm12_OpcionesConsulta w;
        w.show();
        Control<QRadioButton>(&w, "optSoporte")->click();
        Entrar(Control<QLineEdit>(&w, "Archivo"), texto, llegada);
        w.B_Opciones_Click();
        // The query options leave the name in the global NombreFichero, not in the box.
        queda = NombreFichero;
    } else if (caja == u"txtFichero") {
        QPointer<frm09_ImportarDatos> w = new frm09_ImportarDatos;
        w->show();
        w->activateWindow();
        // The import window is active before the text goes in.
        QVERIFY(QTest::qWaitForWindowActive(w));
        Entrar(Control<QLineEdit>(w, "txtFichero"), texto, llegada);
        plataforma::AplicarReglaSalida(w);
        queda = Control<QLineEdit>(w, "txtFichero")->text();
        delete w;
    } else {
        frm04_ActualizarLocalidades w;
        w.show();
        Entrar(Control<QLineEdit>(&w, "txtRuta"), texto, llegada);
        queda = Control<QLineEdit>(&w, "txtRuta")->text();
    }
    QCOMPARE(queda, nombre);
    // Exactly one message, the control-character warning, and no other.
    QCOMPARE(grabadora.Textos(), QStringList{QString::fromUtf8(plataforma::kAvisoControl)});
}

QTEST_MAIN(PruebaEntradasHostiles)
#include "tst_entradas_hostiles.moc"
