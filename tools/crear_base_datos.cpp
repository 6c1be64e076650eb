// Construye la base de datos enviada (formato anterior a la actualización) a partir de data/:
// el esquema, las filas semilla de data/semillas y la tabla de errores; deja al lado el
// fichero de ajustes con la actualización pendiente.
#include "platform/perfil_ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Prints the failing step and SQLite's latest error message, then returns false so callers can
// return it directly or chain it after || in a boolean expression.
bool fallo(sqlite3* db, const char* que) {
    std::fprintf(stderr, "crear_base_datos: %s: %s\n", que, sqlite3_errmsg(db));
    return false;
}

QStringList columnasDe(sqlite3* db, const QString& tabla) {
    QStringList columnas;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ("PRAGMA table_info(" + tabla + ")").toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return columnas;
    while (sqlite3_step(st) == SQLITE_ROW)
        columnas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return columnas;
}

// Carga un CSV (UTF-8, ';', cabecera con los nombres de columna) en la tabla, en el orden del fichero.
bool cargarCsv(sqlite3* db, const QString& fichero, const QString& tabla) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "crear_base_datos: no se puede leer %s\n", qPrintable(fichero));
        return false;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    // Fields are split on every ';' with no quoting, so a value containing ';' changes the field
    // count and fails the check below.
    QStringList cabecera = in.readLine().split(QLatin1Char(';'));
    const QStringList columnas = columnasDe(db, tabla);
    // Los contadores toman el valor del identificador público de su fila.
    int origenContador = -1;
    // If the table has an IdLoc column, its check runs last and overrides any IdEsp match; indexOf
    // gives -1 when the header lacks the source column, which disables the copy.
    if (columnas.contains(QLatin1String("IdEsp"))) origenContador = cabecera.indexOf(QLatin1String("IdEspecie"));
    if (columnas.contains(QLatin1String("IdLoc"))) origenContador = cabecera.indexOf(QLatin1String("IdLocalidad"));
    // For a header "IdEspecie;Nombre" and a table with IdEsp, the statement inserts into
    // (IdEspecie,Nombre,IdEsp) with three placeholders.
    QStringList insertadas = cabecera;
    if (origenContador >= 0)
        insertadas << (columnas.contains(QLatin1String("IdEsp")) ? QStringLiteral("IdEsp") : QStringLiteral("IdLoc"));
    QStringList marcas;
    for (int i = 0; i < insertadas.size(); ++i) marcas << QStringLiteral("?");
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, insertadas.join(','), marcas.join(',')).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return fallo(db, sql.constData());
    while (!in.atEnd()) {
        const QString linea = in.readLine();
        if (linea.isEmpty()) continue;
        QStringList campos = linea.split(QLatin1Char(';'));
        // Empty lines were skipped above; any other line must have exactly as many fields as the
        // header, otherwise loading stops.
        if (campos.size() != cabecera.size()) {
            std::fprintf(stderr, "crear_base_datos: %s: línea con %lld campos\n", qPrintable(fichero),
                         static_cast<long long>(campos.size()));
            sqlite3_finalize(st);
            return false;
        }
        // Appends the copied identifier so the row matches the extra last column in the statement.
        if (origenContador >= 0) campos << campos[origenContador];
        for (int i = 0; i < campos.size(); ++i) {
            const QByteArray v = campos[i].toUtf8();
            // Every value is bound as text; SQLITE_TRANSIENT makes SQLite copy the bytes because v
            // is destroyed at the end of each pass.
            sqlite3_bind_text(st, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            fallo(db, qPrintable(fichero));
            sqlite3_finalize(st);
            return false;
        }
        // Reset lets the same prepared statement run for the next row, where all parameters are
        // bound again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: crear_base_datos <carpeta data> <fichero de salida>\n");
        return 2;
    }
    const QDir datos(QString::fromLocal8Bit(argv[1]));
    const QString salida = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(salida).absolutePath());
    // Any earlier output is deleted so the schema is created in an empty file.
    QFile::remove(salida);

    sqlite3* db = nullptr;
    // The comma operator prints the error and then returns 1.
    if (sqlite3_open(salida.toUtf8().constData(), &db) != SQLITE_OK) return fallo(db, "abrir"), 1;
    QFile esquema(datos.filePath(QStringLiteral("esquema_anterior.sql")));
    if (!esquema.open(QIODevice::ReadOnly)) return 1;
    // Everything runs in one transaction; after the first failure ok stays false, later steps are
    // skipped, and closing without COMMIT discards the work.
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && (sqlite3_exec(db, esquema.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK ||
                fallo(db, "esquema"));
    const QDir semillas(datos.filePath(QStringLiteral("semillas")));
    // Files are loaded in name order; the table is the base name up to the first '-', so
    // "TABLA-2.csv" fills TABLA.
    for (const QFileInfo& csv : semillas.entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        if (!ok) break;
        const QString tabla = csv.completeBaseName().section(QLatin1Char('-'), 0, 0);
        ok = cargarCsv(db, csv.filePath(), tabla);
    }
    ok = ok && cargarCsv(db, datos.filePath(QStringLiteral("errores.csv")), QStringLiteral("ERRORES"));
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    // A failed build leaves no partial database behind.
    if (!ok) {
        QFile::remove(salida);
        return 1;
    }
    const QString ini = QFileInfo(salida).absoluteDir().filePath(QStringLiteral("Nidora.INI"));
    // The settings file beside the database is recreated with only the pending update flag.
    QFile::remove(ini);
    plataforma::EscribirPerfilTexto(ini, QStringLiteral("Nidora"), QStringLiteral("Actualización"), QStringLiteral("1"));
    return 0;
}
