/*
 * Manages the program's Qt SQL connections to SQLite and prepares each newly opened one with the
 * Spanish collation, the shared busy wait and foreign keys. The shared connection is opened by
 * AbrirConexionSobre, which records the file path; named own connections opened later reuse that
 * path. CerrarConexionesSinQuitarlas and ReabrirConexiones work as a pair: the first closes the
 * connections and returns the names, the second reopens the same registered objects. Transaccion,
 * CacheTransaccion and the binding helpers work on any open connection, reaching the raw sqlite3
 * handle through ManejadorSqlite when Qt's API is not enough.
 */
#include "core/conexion.h"

#include <QCollator>
#include <QSqlDriver>
#include <QUrl>
#include <QVariant>
#include <sqlite3.h>
#include <algorithm>

QSqlDatabase Conexion() { return QSqlDatabase::database(QLatin1String(kNombreConexion), false); }

bool ConexionAbierta() {
    return QSqlDatabase::contains(QLatin1String(kNombreConexion)) && Conexion().isOpen();
}

namespace {

// SQLite collation callback: the texts arrive as UTF-8 bytes with explicit lengths and no
// terminator, so they are decoded with n1 and n2. The sign of the collator's result becomes the
// sort order.
int compararEspanol(void* colador, int n1, const void* t1, int n2, const void* t2) {
    const QString a = QString::fromUtf8(static_cast<const char*>(t1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(t2), n2);
    return static_cast<QCollator*>(colador)->compare(a, b);
}

QCollator& coladorEspanol() {
    // Function-local static so the collator lives for the whole program; its address is handed to
    // SQLite as the collation's user data and must outlive every connection that uses it.
    static QCollator colador = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return colador;
}

// Shared busy wait in milliseconds, starting at 5000. PrepararConexion applies it to each
// connection opened later.
int& esperaBloqueo() {
    static int ms = 5000;
    return ms;
}

}  // namespace

sqlite3* ManejadorSqlite(const QSqlDatabase& db) {
    if (!db.isValid() || !db.isOpen() || !db.driver()) return nullptr;
    const QVariant mango = db.driver()->handle();
    // Qt's SQLite driver exposes its handle as a QVariant whose type name is "sqlite3*". Any other
    // driver or an empty handle gives nullptr.
    if (!mango.isValid() || qstrcmp(mango.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(mango.data());
}

bool EnlazarValores(sqlite3_stmt* s, const QVariantList& valores) {
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        // SQLite parameter indexes start at 1, so the first value binds to the first '?'.
        const int n = i + 1;
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(s, n);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
                // Bool and every listed integer type widen to a 64-bit integer; true binds as 1.
                rc = sqlite3_bind_int64(s, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s, n, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because b is
                // destroyed at the end of this case.
                rc = sqlite3_bind_blob(s, n, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
                break;
            }
            // Any other type, dates included, binds as its toString() text in UTF-8.
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(s, n, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        // Stops at the first rejected value; values bound before it stay on the statement.
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

void PonerEsperaBloqueo(int milisegundos) {
    esperaBloqueo() = milisegundos;
    // Also updates the shared connection if it is open; own connections already open keep their
    // old wait.
    if (sqlite3* h = ManejadorSqlite(Conexion())) sqlite3_busy_timeout(h, milisegundos);
}

bool PrepararConexion(QSqlDatabase& db, QSqlError* error) {
    // The collation and the busy wait are set only when a raw handle is available. The checks
    // below still run without one.
    if (sqlite3* h = ManejadorSqlite(db)) {
        sqlite3_create_collation(h, "ESPANOL", SQLITE_UTF8, &coladorEspanol(), compararEspanol);
        sqlite3_busy_timeout(h, esperaBloqueo());
    }
    QSqlQuery q(db);
    // SQLite abre el fichero sin leerlo: leer el esquema descubre el que no es una base.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) ||
        !q.exec(QStringLiteral("PRAGMA foreign_keys=ON"))) {
        if (error) *error = q.lastError();
        return false;
    }
    return true;
}

namespace {
QString& rutaBaseAbierta() {
    static QString ruta;
    return ruta;
}

// Sin crear: el fichero de la base tiene que existir ya con sus tablas.
void apuntarSinCrear(QSqlDatabase& db, const QString& rutaBase) {
    // With URI mode and "?mode=rw", SQLite opens the file for reading and writing but fails if it
    // does not exist, instead of creating an empty database. QUrl::FullyEncoded escapes spaces and
    // '#' in the path.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(QUrl::fromLocalFile(rutaBase).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
}
}  // namespace

QString RutaBaseConexion() { return rutaBaseAbierta(); }

bool AbrirConexionSobre(const QString& rutaBase, QSqlError* error) {
    CerrarConexion();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kNombreConexion));
    apuntarSinCrear(db, rutaBase);
    // The path is recorded before opening, so RutaBaseConexion and AbrirConexionPropia use it even
    // when the open fails.
    rutaBaseAbierta() = rutaBase;
    if (!db.open()) {
        if (error) *error = db.lastError();
        return false;
    }
    return PrepararConexion(db, error);
}

void CerrarConexion() {
    if (!QSqlDatabase::contains(QLatin1String(kNombreConexion))) return;
    {
        QSqlDatabase db = Conexion();
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kNombreConexion));
}

QSqlDatabase AbrirConexionPropia(const QString& nombre) {
    if (QSqlDatabase::contains(nombre)) {
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        // An open connection with this name is reused as is. A closed one is removed and
        // registered again on the current path.
        if (db.isOpen()) return db;
        QSqlDatabase::removeDatabase(nombre);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    apuntarSinCrear(db, rutaBaseAbierta());
    // The result may be closed if the open fails; callers must check isOpen().
    if (db.open()) PrepararConexion(db);
    return db;
}

void CerrarTodasLasConexiones() {
    for (const QString& nombre : QSqlDatabase::connectionNames()) {
        {
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
}

QStringList CerrarConexionesSinQuitarlas() {
    QStringList propias;
    for (const QString& nombre : QSqlDatabase::connectionNames()) {
        // The shared connection is skipped here and removed by CerrarConexion below. Own
        // connections are only closed, so the handles the windows keep stay registered.
        if (nombre == QLatin1String(kNombreConexion)) continue;
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (!db.isOpen()) continue;
        db.close();
        propias << nombre;
    }
    CerrarConexion();
    return propias;
}

bool ReabrirConexiones(const QStringList& nombres, QSqlError* error) {
    bool todas = true;
    for (const QString& nombre : nombres) {
        // Names no longer registered and connections already open are skipped.
        if (!QSqlDatabase::contains(nombre)) continue;
        // Es el mismo objeto que guardan las ventanas: al abrirlo vuelve a servirles a ellas.
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        QSqlError propio;
        if (db.isOpen()) continue;
        if (!db.open()) propio = db.lastError();
        else if (!PrepararConexion(db, &propio)) db.close();
        // Only the first failure is reported in *error, but the loop still tries every remaining
        // name.
        if (propio.type() != QSqlError::NoError && todas) {
            todas = false;
            if (error) *error = propio;
        }
    }
    return todas;
}

bool EjecutarSentencia(QSqlQuery& consulta, const QString& sql, const QVariantList& valores) {
    if (!consulta.prepare(sql)) return false;
    // Values bind positionally, one per '?', in list order.
    for (const QVariant& v : valores) consulta.addBindValue(v);
    return consulta.exec();
}

// BEGIN y COMMIT van como sentencias: el commit() de Qt pierde el código de SQLite del fallo.
Transaccion::Transaccion(QSqlDatabase db) : db_(std::move(db)) {
    // Dentro de otra transacción no se abre ninguna: lo hecho va con la de fuera.
    if (sqlite3* h = ManejadorSqlite(db_); h && !sqlite3_get_autocommit(h)) return;
    QSqlQuery q(db_);
    // Checking autocommit first means a nested Transaccion leaves iniciada_ false with an empty
    // error_. Confirmar then returns false and the destructor does nothing.
    iniciada_ = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!iniciada_) error_ = q.lastError();
}

Transaccion::~Transaccion() {
    // Nothing is undone for a transaction that never started or was already committed. After a
    // failed COMMIT the transaction stays unfinished, so the rollback below applies.
    if (!iniciada_ || terminada_) return;
    // Un COMMIT fallido por el disco ya pudo deshacerla: entonces no queda nada que deshacer.
    if (sqlite3* h = ManejadorSqlite(db_); h && sqlite3_get_autocommit(h)) return;
    QSqlQuery q(db_);
    q.exec(QStringLiteral("ROLLBACK"));
}

bool Transaccion::Confirmar() {
    // Returns false without running anything when the transaction was not started here or is
    // already committed.
    if (!iniciada_ || terminada_) return false;
    QSqlQuery q(db_);
    terminada_ = q.exec(QStringLiteral("COMMIT"));
    if (!terminada_) error_ = q.lastError();
    return terminada_;
}

CacheTransaccion::CacheTransaccion(QSqlDatabase db, qint64 bytes) : db_(std::move(db)) {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("PRAGMA cache_size")) || !q.next()) return;
    // Example: the SQLite default of -2000 means 2000 KiB; 2000 would mean 2000 pages, which is
    // 8000 KiB with 4096-byte pages.
    const qint64 antes = q.value(0).toLongLong();
    // Positivo: páginas; negativo: KiB.
    qint64 pagina = 4096;
    if (antes > 0 && q.exec(QStringLiteral("PRAGMA page_size")) && q.next()) pagina = q.value(0).toLongLong();
    const qint64 antesKib = antes < 0 ? -antes : antes * pagina / 1024;
    // El triple de los datos (filas e índices), como mucho 192 MiB.
    const qint64 kib = std::min<qint64>(bytes / 1024 * 3, 192 * 1024);
    // The cache is never shrunk. If nothing is changed, anterior_ stays invalid and the destructor
    // leaves the setting alone.
    if (kib <= antesKib) return;
    anterior_ = antes;
    q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
}

CacheTransaccion::~CacheTransaccion() {
    // The earlier value is restored only if this object raised the cache and the connection is
    // still open.
    if (!anterior_.isValid() || !db_.isOpen()) return;
    QSqlQuery q(db_);
    q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(anterior_.toLongLong()));
}
