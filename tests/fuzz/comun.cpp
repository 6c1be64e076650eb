/*
 * Shared machinery for the fuzz targets: one in-memory SQLite connection, built once by
 * PrepararBase from the shipped database, updated and loaded with the sample submission, then
 * snapshotted into two copies. Each ProbarImportacion or ProbarReferencia run restores the
 * snapshot, feeds the input and checks invariants: integrity and foreign keys, writes confined to
 * allowed tables (recorded by an update hook into escritas), stored values in their column's form,
 * and that a rejected file leaves the database exactly as importing only the lines before the bad
 * one would. Every failed check goes through Exigir and aborts. PrepararBase must run before
 * Restaurar, Huella or any check, since they use the connection and copies it creates.
 */
#include "comun.h"
#include "../fixtures/forma_guardada.h"

#include "core/actualizacion.h"
#include "core/conexion.h"
#include "exchange/exportacion.h"
#include "exchange/importacion.h"
#include "exchange/referencias.h"
#include "exchange/valores_intercambio.h"
#include "platform/mensajes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

// Private snapshot used to restore main. It stays null until PrepararBase finishes its copy, and
// that doubles as the "already prepared" flag.
sqlite3* copiaInicial = nullptr;
// Same snapshot in a named shared-cache memory database, attached to the main connection as
// "inicial" for EXCEPT queries. Holding it open keeps that memory database alive.
sqlite3* copiaAdjunta = nullptr;
constexpr const char* kCopiaAdjunta = "file:nidora_fuzz_inicial?mode=memory&cache=shared";
// Tables the update hook saw written since the last Restaurar. Entries stay even if the write is
// later rolled back.
QSet<QString> escritas;

sqlite3* manejador() {
    sqlite3* h = ManejadorSqlite(Conexion());
    Exigir(h != nullptr, QStringLiteral("sin conexión"));
    return h;
}

// Copies the whole origin database over the destination's main in one backup step (-1 means all
// pages). finish is always called to release the backup, and success requires SQLITE_DONE.
bool copiar(sqlite3* origen, sqlite3* destino) {
    sqlite3_backup* b = sqlite3_backup_init(destino, "main", origen, "main");
    if (!b) return false;
    const int r = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    return r == SQLITE_DONE;
}

// Each row becomes one hex string: per column a type digit, the value's bytes and a 0x1f
// separator. Integer 1 encodes as "1", "1", 0x1f but text '1' as "3", "1", 0x1f, so fingerprints
// tell them apart. A failed prepare aborts with SQLite's message.
QStringList filas(sqlite3* h, const QString& sql) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    Exigir(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK,
           sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(h)));
    while (sqlite3_step(st) == SQLITE_ROW) {
        QByteArray fila;
        for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
            // El tipo va en la huella: 1 y '1' no son lo mismo.
            fila += char('0' + sqlite3_column_type(st, i));
            // The blob is read before its length, the order SQLite documents, and numbers come out
            // as their text.
            fila += QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
            fila += '\x1f';
        }
        // Hex keeps any bytes intact inside a QString and gives a byte-wise sort order.
        r << QString::fromLatin1(fila.toHex());
    }
    sqlite3_finalize(st);
    return r;
}

}  // namespace

// Aborting rather than returning is what makes libFuzzer keep the input as a finding.
void Exigir(bool condicion, const QString& que) {
    if (condicion) return;
    std::fprintf(stderr, "Comprobación incumplida: %s\n", qPrintable(que));
    std::abort();
}

void IniciarQt() {
    // argc and argv are static because QCoreApplication keeps references to them for its whole
    // life. The application itself is never deleted.
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication* app = nullptr;
    if (app) return;
    app = new QCoreApplication(argc, argv);
    // Nada puede esperar una respuesta: la grabadora contesta con el botón por defecto.
    static plataforma::GrabadoraMensajes grabadora;
    plataforma::SustituirFinPrograma([](int) {});
}

QString CarpetaTemporal() {
    // En memoria si se puede: cada entrada escribe ficheros y QSaveFile los sincroniza con el disco.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/nidora-fuzz-XXXXXX")
                                                                     : QDir::tempPath() + QStringLiteral("/nidora-fuzz-XXXXXX"));
    Exigir(dir.isValid(), QStringLiteral("sin carpeta temporal"));
    return dir.path();
}

// Truncates any previous content. True only if every byte was written.
bool Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray Semilla(const QString& relativa) {
    // Seeds are found under the folder named by NIDORA_SEMILLAS_FUZZ at build time. A missing seed
    // aborts.
    QFile f(QDir(QStringLiteral(NIDORA_SEMILLAS_FUZZ)).filePath(relativa));
    Exigir(f.open(QIODevice::ReadOnly), QStringLiteral("falta la semilla ") + relativa);
    return f.readAll();
}

// IniciarQt runs on every call, but the database is set up only once. Order matters: open an empty
// named memory database, overwrite it with the shipped file, update it, import the sample, verify,
// snapshot, attach, and install the hook last so setup writes are never recorded.
void PrepararBase() {
    IniciarQt();
    if (copiaInicial) return;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kNombreConexion));
    // URI processing on this connection is also what lets the later ATTACH understand the
    // shared-cache file: name.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(QStringLiteral("file:nidora_fuzz?mode=memory"));
    Exigir(db.open(), QStringLiteral("no se abre la base en memoria"));
    sqlite3* enviada = nullptr;
    Exigir(sqlite3_open_v2(NIDORA_BASE_FUZZ, &enviada, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
               copiar(enviada, manejador()),
           QStringLiteral("no se lee la base enviada " NIDORA_BASE_FUZZ));
    sqlite3_close(enviada);
    QSqlError error;
    Exigir(PrepararConexion(db, &error) && EjecutarPasosActualizacion(db, &error),
           QStringLiteral("actualización: ") + error.text());
    // El envío de muestra, recibido como lo recibe el coordinador.
    const QString carpeta = QDir(CarpetaTemporal()).filePath(QStringLiteral("envio"));
    QDir().mkpath(carpeta);
    for (const QString& t : kTablasIntercambio)
        Exigir(Escribir(QDir(carpeta).filePath(t + QStringLiteral(".TXT")),
                        Semilla(QStringLiteral("fuzz_importar_%1/envio.txt").arg(t.toLower()))),
               QStringLiteral("no se escribe el envío"));
    // The sample submission goes in for every exchange table at once, and it must be accepted.
    const ResultadoImportacion r = ImportarFicheros(carpeta, kTablasIntercambio);
    Exigir(r.ok, QStringLiteral("el envío de muestra no entra: ") + r.tabla + QStringLiteral(" ") + r.detalle);
    ExigirIntegridad();
    // Dos copias: una para restaurar y otra, adjunta a la conexión, para comparar en SQL (la
    // adjunta no puede ser el origen de la restauración: se bloquearían la una a la otra).
    Exigir(sqlite3_open(":memory:", &copiaInicial) == SQLITE_OK && copiar(manejador(), copiaInicial) &&
               sqlite3_open_v2(kCopiaAdjunta, &copiaAdjunta, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                               nullptr) == SQLITE_OK &&
               copiar(manejador(), copiaAdjunta),
           QStringLiteral("no se copia la base"));
    QSqlQuery q(db);
    // The attach uses the same URI as copiaAdjunta, so "inicial" shares that connection's memory
    // database.
    Exigir(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS inicial").arg(QLatin1String(kCopiaAdjunta))),
           q.lastError().text());
    // SQLite calls this for each row inserted, updated or deleted, passing the table name.
    sqlite3_update_hook(
        manejador(), [](void*, int, const char*, const char* tabla, sqlite3_int64) {
            escritas.insert(QString::fromUtf8(tabla));
        },
        nullptr);
}

// Only main is overwritten, so the attached "inicial" keeps the snapshot. escritas is cleared
// after the copy, so only later writes count.
void Restaurar() {
    Exigir(copiar(copiaInicial, manejador()), QStringLiteral("no se restaura la base"));
    escritas.clear();
}

void ExigirEscritasSolo(const QStringList& tablas) {
    // Case-insensitive, because the hook reports table names as SQLite holds them, which may
    // differ in case from the caller's list.
    for (const QString& t : escritas)
        Exigir(tablas.contains(t, Qt::CaseInsensitive), QStringLiteral("escribió en otra tabla: ") + t);
}

// Rows are sorted before hashing, so row order and rowid do not affect the result. Each table's
// name is hashed ahead of its rows, in the caller's order.
QByteArray Huella(const QStringList& tablas) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& t : tablas) {
        QStringList f = filas(manejador(), QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        std::sort(f.begin(), f.end());
        h.addData(t.toUtf8());
        for (const QString& fila : f) h.addData(fila.toLatin1());
    }
    return h.result();
}

void ExigirIntegridad() {
    sqlite3* h = manejador();
    const QStringList integridad = filas(h, QStringLiteral("PRAGMA main.integrity_check"));
    // A clean check returns a single "ok" row. filas prefixes a type digit, so the hex is decoded
    // and its first byte skipped before comparing.
    Exigir(integridad.size() == 1 && QByteArray::fromHex(integridad.first().toLatin1()).mid(1).startsWith("ok"),
           QStringLiteral("integrity_check"));
    // foreign_key_check returns no rows when every reference resolves.
    Exigir(filas(h, QStringLiteral("PRAGMA main.foreign_key_check")).isEmpty(), QStringLiteral("foreign_key_check"));
}


namespace {

// Cada valor escrito en la forma de su columna: lo que el códec promete a toda la base.
void exigirFormas(const QStringList& tablas) {
    for (const QString& tabla : tablas) {
        QList<ColumnaIntercambio> columnas;
        Exigir(ColumnasIntercambio(Conexion(), tabla, &columnas), QStringLiteral("catálogo de ") + tabla);
        // Solo las filas nuevas o cambiadas: las de la copia inicial ya se vieron.
        QStringList tipos;
        // Each column contributes its typeof and its value, so column i's pair sits at result
        // positions 2*i and 2*i+1.
        for (const ColumnaIntercambio& c : columnas) tipos << QStringLiteral("typeof(\"%1\"), \"%1\"").arg(c.nombre);
        QSqlQuery q(Conexion());
        q.setForwardOnly(true);
        // EXCEPT against the attached snapshot keeps only rows that are new or differ in any
        // column.
        Exigir(q.exec(QStringLiteral("SELECT %1 FROM (SELECT * FROM main.%2 EXCEPT SELECT * FROM inicial.%2)")
                          .arg(tipos.join(QStringLiteral(", ")), tabla)),
               tabla + QStringLiteral(": ") + q.lastError().text());
        while (q.next())
            for (int i = 0; i < columnas.size(); ++i) {
                const ColumnaIntercambio& c = columnas[i];
                const QString tipo = q.value(2 * i).toString();
                const QString valor = q.value(2 * i + 1).toString();
                const bool bien = EnSuForma(c.clase, tipo, valor);
                // Only the first 40 characters of the value go into the message.
                Exigir(bien, QStringLiteral("%1.%2 guardado como %3: %4").arg(tabla, c.nombre, tipo, valor.left(40)));
            }
    }
}

qint64 contar(const QString& sql) {
    QSqlQuery q(Conexion());
    // Aborts if the query fails or returns no row, and yields the first column of the first row.
    Exigir(q.exec(sql) && q.next(), sql);
    return q.value(0).toLongLong();
}

// Las capturas de una hoja entran todas o ninguna: la línea que falla puede deshacer con ella las
// de su hoja leídas antes. Principio de las líneas de la última hoja antes de `corte`, o -1.
qsizetype inicioUltimaHoja(const QByteArray& fichero, qsizetype corte) {
    QList<QPair<qsizetype, QByteArray>> lineas;
    // Splits the bytes before corte into lines, keeping each line's start offset and dropping a
    // trailing CR. A final line without a newline ends at corte.
    for (qsizetype i = 0; i < corte;) {
        qsizetype fin = fichero.indexOf('\n', i);
        if (fin < 0 || fin >= corte) fin = corte;
        QByteArray texto = fichero.mid(i, fin - i);
        if (texto.endsWith('\r')) texto.chop(1);
        lineas.append({i, texto});
        i = fin + 1;
    }
    // A header and at least one data line are needed.
    if (lineas.size() < 2) return -1;
    const QList<QByteArray> cabecera = lineas.first().second.split(';');
    qsizetype pos = -1;
    // No break, so if the header names IdCabecera twice the later one wins.
    for (qsizetype i = 0; i < cabecera.size(); ++i)
        if (QString::fromLatin1(cabecera[i]).trimmed().compare(QStringLiteral("IdCabecera"), Qt::CaseInsensitive) == 0)
            pos = i;
    if (pos < 0) return -1;
    // Como la importación: el último campo se lleva el resto de la línea.
    const auto hojaDe = [&](const QByteArray& texto) {
        QList<QByteArray> campos = texto.split(';');
        if (pos >= campos.size()) return QVariant();
        const QByteArray campo = pos == cabecera.size() - 1 ? campos.mid(pos).join(';') : campos[pos];
        QVariant hoja;
        // A missing or unreadable id gives a null variant, so such lines group with each other.
        return ValorIntercambio(QString::fromLatin1(campo), ClaseColumna::Entero, &hoja) ? hoja : QVariant();
    };
    qsizetype k = lineas.size() - 1;
    while (k > 0 && lineas[k].second.isEmpty()) --k;
    if (k == 0) return -1;
    const QVariant hoja = hojaDe(lineas[k].second);
    qsizetype inicio = lineas[k].first;
    // Walks back over lines with the same sheet id, skipping blank ones and stopping at the
    // header. With the header, then sheets 1, 2 and 2, and corte after the last line, the result
    // is the start of the first sheet-2 line.
    for (qsizetype j = k - 1; j > 0; --j) {
        if (lineas[j].second.isEmpty()) continue;
        if (hojaDe(lineas[j].second) != hoja) break;
        inicio = lineas[j].first;
    }
    return inicio;
}

}  // namespace

void ProbarImportacion(const QString& tabla, const QByteArray& fichero) {
    PrepararBase();
    Restaurar();
    const QStringList recibidas = kTablasIntercambio;
    const QString carpeta = QDir(CarpetaTemporal()).filePath(QStringLiteral("importar"));
    QDir().mkpath(carpeta);
    const QString ruta = QDir(carpeta).filePath(tabla + QStringLiteral(".TXT"));
    Exigir(Escribir(ruta, fichero), ruta);
    // Only the given table's file is imported, but checks cover every exchange table.
    const ResultadoImportacion r = ImportarFicheros(carpeta, {tabla});
    ExigirIntegridad();
    ExigirEscritasSolo(recibidas);
    // After any import, accepted or not, no sheet may be left with NumHoja -1.
    Exigir(contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE NumHoja = -1")) == 0,
           QStringLiteral("hojas sin número"));
    exigirFormas(recibidas);
    if (r.ok) return;
    // A rejection must name this table and say why.
    Exigir(r.tabla == tabla && !r.detalle.isEmpty(), QStringLiteral("fallo sin explicar: ") + r.detalle);
    // Lo rechazado no cambió nada: la base es la que dejan solo las líneas anteriores a la mala.
    const QByteArray despues = Huella(recibidas);
    static const QRegularExpression numero(QStringLiteral("^línea (\\d+):"));
    const auto m = numero.match(r.detalle);
    // The bad line number comes from a leading "línea N:". Without it the line is 0, which gives
    // an empty prefix.
    const qint64 linea = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    qsizetype corte = 0;
    for (qint64 i = 1; i < linea && corte >= 0; ++i) {
        corte = fichero.indexOf('\n', corte);
        if (corte >= 0) ++corte;
    }
    Exigir(corte >= 0, QStringLiteral("línea fuera del fichero: ") + r.detalle);
    // Restores, rewrites the file with only the prefix and imports again. The prefix must be
    // accepted, and the result is whether it matches the database the rejection left.
    const auto importarHasta = [&](qsizetype hasta) {
        Restaurar();
        Exigir(Escribir(ruta, fichero.left(hasta)), ruta);
        const ResultadoImportacion previo = ImportarFicheros(carpeta, {tabla});
        Exigir(previo.ok, QStringLiteral("las líneas anteriores a la mala no entran: ") + previo.detalle);
        return Huella(recibidas) == despues;
    };
    if (importarHasta(corte)) return;
    // Si no, la línea deshizo su hoja entera, y nada más.
    const qsizetype hoja = tabla == QLatin1String("ANIAHO") ? inicioUltimaHoja(fichero, corte) : -1;
    Exigir(hoja >= 0 && importarHasta(hoja), QStringLiteral("la línea rechazada cambió la base: ") + r.detalle);
}

void ProbarReferencia(const DefinicionReferencia& d, const QByteArray& fichero) {
    PrepararBase();
    Restaurar();
    // Counted once per table on its first run, right after Restaurar, so it is the snapshot's
    // count. It counts rows whose key differs from their counter column.
    static QHash<QString, qint64> distintasAntes;
    const QString distintasSql =
        QStringLiteral("SELECT count(*) FROM main.%1 WHERE %2 IS NOT %3").arg(d.tabla, d.clave, d.contador);
    if (!distintasAntes.contains(d.tabla)) distintasAntes.insert(d.tabla, contar(distintasSql));
    QByteArray bytes = fichero;
    QBuffer texto(&bytes);
    texto.open(QIODevice::ReadOnly);
    qint64 ultima = 0;
    FalloReferencia fallo;
    // The progress callback records the last line index reported, which later marks where the
    // accepted lines end.
    const bool ok = ActualizarReferencia(d, &texto, [&](qint64 i, qint64) { ultima = i; }, &fallo);
    ExigirIntegridad();
    ExigirEscritasSolo({d.tabla});
    // Las filas guardadas no se tocan y ninguna nueva se queda sin su clave definitiva.
    Exigir(contar(QStringLiteral("SELECT count(*) FROM (SELECT * FROM inicial.%1 EXCEPT SELECT * FROM main.%1)")
                      .arg(d.tabla)) == 0,
           QStringLiteral("cambió una fila guardada"));
    Exigir(contar(distintasSql) == distintasAntes.value(d.tabla), QStringLiteral("fila sin su clave definitiva"));
    exigirFormas({d.tabla});
    if (ok) return;
    Exigir(!fallo.descripcion.isEmpty(), QStringLiteral("fallo sin explicar"));
    // Lo rechazado no cambió nada: la base es la que dejan solo las líneas anteriores.
    const QByteArray despues = Huella({d.tabla});
    // Restores before replaying only the accepted lines.
    Restaurar();
    // Los bytes hasta la línea mala: la cabecera y las líneas que pasaron antes de ella.
    QBuffer corte(&bytes);
    corte.open(QIODevice::ReadOnly);
    LineasReferencia lineas(&corte);
    // Reads the same bytes through LineasReferencia, calling Siguiente once per accepted line. The
    // buffer position reached then is the cut, and an empty prefix is used when no line was
    // reported.
    for (qint64 i = 0; i < ultima; ++i) lineas.Siguiente(nullptr);
    QByteArray previo = bytes.left(ultima > 0 ? corte.pos() : 0);
    QBuffer textoPrevio(&previo);
    textoPrevio.open(QIODevice::ReadOnly);
    FalloReferencia otro;
    // The replay passes no progress callback and must be accepted.
    Exigir(ActualizarReferencia(d, &textoPrevio, {}, &otro),
           QStringLiteral("las líneas anteriores a la mala no entran: ") + otro.descripcion);
    Exigir(Huella({d.tabla}) == despues, QStringLiteral("la línea rechazada cambió la base: ") + fallo.descripcion);
}

}  // namespace fuzz
