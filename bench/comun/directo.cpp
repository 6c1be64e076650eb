/*
 * Helpers that let the benchmarks load and query a base through the SQLite C API, without Qt, to
 * compare against the program. InsertarFicheroDirecto reads a ';'-separated file whose first line
 * names the columns, prepares one INSERT from it and binds each following line as text.
 * ConsultaDirecta fills Consultas and ICABAL with hand-written SQL. GuardarConsultaDirecta copies
 * both tables to temp tables, so the program can then fill them again and IgualConsultaDirecta can
 * compare the two results.
 */
#include "comun/directo.h"

#include "queries/consultas.h"

#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// windows-1252 a UTF-8 sin Qt: lo de Latin-1 (los datos sintéticos no usan más).
void anadirUtf8(std::string& destino, const char* t, size_t n) {
    // Each byte is taken as Latin-1: below 0x80 it is copied as is, and above that it becomes two
    // UTF-8 bytes, e.g. 0xF1 gives 0xC3 (0xC0 | 3) and 0xB1 (0x80 | 0x31).
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            destino.push_back(static_cast<char>(c));
        } else {
            destino.push_back(static_cast<char>(0xC0 | (c >> 6)));
            destino.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

void partir(char* linea, std::vector<std::string>* campos) {
    campos->clear();
    size_t largo = std::strlen(linea);
    while (largo && (linea[largo - 1] == '\n' || linea[largo - 1] == '\r')) linea[--largo] = 0;
    const char* desde = linea;
    // Splits on every ';' with no quoting; "a;;b" gives three fields with an empty middle one, and
    // an empty line gives a single empty field.
    for (const char* p = linea;; ++p) {
        if (*p == ';' || *p == 0) {
            campos->emplace_back();
            anadirUtf8(campos->back(), desde, p - desde);
            if (*p == 0) break;
            desde = p + 1;
        }
    }
}

}  // namespace

bool InsertarFicheroDirecto(sqlite3* db, const QString& tabla, const QString& ruta, long* filas) {
    FILE* f = std::fopen(QFile::encodeName(ruta).constData(), "rb");
    if (!f) return false;
    std::vector<char> bufer(1 << 20);
    std::vector<std::string> campos;
    std::vector<bool> entra;
    sqlite3_stmt* st = nullptr;
    *filas = 0;
    bool ok = true;
    while (ok && std::fgets(bufer.data(), static_cast<int>(bufer.size()), f)) {
        partir(bufer.data(), &campos);
        // The first line is the header: it builds the column list and the placeholders, then goes
        // on to the data lines.
        if (!st) {
            std::string columnas, marcas;
            for (const std::string& c : campos) {
                // Columns with these names are left out of the INSERT and marked false in entra,
                // so their values in the file are skipped.
                const bool contador = c == "IdAni" || c == "IdLoc" || c == "IdEsp" || c == "IdCab";
                entra.push_back(!contador);
                if (contador) continue;
                columnas += (columnas.empty() ? "" : ", ") + c;
                marcas += marcas.empty() ? "?" : ", ?";
            }
            const std::string sql =
                "INSERT OR REPLACE INTO " + tabla.toStdString() + " (" + columnas + ") VALUES (" + marcas + ")";
            ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
            continue;
        }
        // Blank lines are skipped and not counted.
        if (campos.size() == 1 && campos[0].empty()) continue;
        int marca = 0;
        // Placeholders are numbered only over the columns that enter; an empty field binds NULL.
        // Fields missing at the end of a short line stay unbound, and so are NULL after
        // clear_bindings.
        for (size_t i = 0; i < entra.size() && i < campos.size(); ++i) {
            if (!entra[i]) continue;
            ++marca;
            if (campos[i].empty())
                sqlite3_bind_null(st, marca);
            else
                sqlite3_bind_text(st, marca, campos[i].data(), static_cast<int>(campos[i].size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        // Reset and clear so the next line neither reuses this step's state nor inherits its
        // values.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        ++*filas;
    }
    if (st) sqlite3_finalize(st);
    std::fclose(f);
    // False when the file cannot be opened, the INSERT cannot be prepared or a step fails; a
    // header-only file gives true with 0 rows.
    return ok;
}


bool ExecDirecto(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    // On failure it prints SQLite's message to stderr and frees it.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "SQLite: %s\n", error);
    sqlite3_free(error);
    return false;
}

// Returns column 0 of the first row, or -1 when the SQL does not prepare or yields no row.
qint64 EnteroDirecto(sqlite3* db, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    qint64 r = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        r = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return r;
}

// La consulta escrita a mano: las columnas de Consultas de cada captura cuya hoja es de un
// código de anillador o de grupo conocido, buscado en la lista de esos códigos; y el balance.
bool ConsultaDirecta(sqlite3* db) {
    const QString programa = SentenciaLlenadoConsultas();
    // Takes the program's column list up to " FROM ANICHO", so both sides fill Consultas with the
    // same columns.
    const QString columnas = programa.left(programa.indexOf(QStringLiteral(" FROM ANICHO")));
    return ExecDirecto(db, QStringLiteral("DELETE FROM Consultas")) &&
           ExecDirecto(db, columnas + QStringLiteral(
                                   " FROM ANICHO JOIN ANIAHO ON ANIAHO.IdCabecera = ANICHO.IdCabecera"
                                   " JOIN ANILOC ON ANILOC.CodigoLocalidad = ANICHO.CodLocalidad"
                                   " JOIN ANIBRD ON ANIBRD.IdEspecie = ANIAHO.IdEspecie"
                                   " JOIN ICAPRO ON ICAPRO.CodigoProvincia = ANILOC.CodigoProvincia"
                                   " WHERE ANICHO.CodAnillador IN (SELECT CodigoAnillador FROM ANIMAT UNION "
                                   "SELECT CodigoGrupo FROM ANIMAT)")) &&
           ExecDirecto(db, QStringLiteral("DELETE FROM ICABAL")) &&
           ExecDirecto(db, QStringLiteral("INSERT INTO ICABAL (IdEspecie, NumPollos, NumVolanderos) SELECT IdEspecie, "
                                   "SUM(ifnull(CodigoEdad = '1', 0)), SUM(ifnull(CodigoEdad <> '1', 0)) FROM Consultas "
                                   "WHERE TipoRegistro = 'A' GROUP BY IdEspecie"));
}

// Guarda Consultas e ICABAL del lado directo para compararlas después con las del programa.
bool GuardarConsultaDirecta(sqlite3* db) {
    // Dropping first lets the copy be taken again on a later call.
    return ExecDirecto(db, QStringLiteral("DROP TABLE IF EXISTS temp.ConsultasDirecto; DROP TABLE IF EXISTS temp.BalanceDirecto;"
                                   "CREATE TEMP TABLE ConsultasDirecto AS SELECT * FROM Consultas;"
                                   "CREATE TEMP TABLE BalanceDirecto AS SELECT * FROM ICABAL"));
}

bool IgualConsultaDirecta(sqlite3* db) {
    const auto diferencias = [&](const char* a, const char* b) {
        // Row-count difference plus the rows each table has that the other lacks (EXCEPT, by
        // distinct rows); it is 0 when both tables have the same number of rows and neither has a
        // row the other lacks, while a failed query gives -1, which also fails the comparison.
        return EnteroDirecto(db, QStringLiteral("SELECT (SELECT count(*) FROM %1) - (SELECT count(*) FROM %2) + "
                                         "(SELECT count(*) FROM (SELECT * FROM %1 EXCEPT SELECT * FROM %2)) + "
                                         "(SELECT count(*) FROM (SELECT * FROM %2 EXCEPT SELECT * FROM %1))")
                              .arg(QLatin1String(a), QLatin1String(b)));
    };
    return diferencias("main.Consultas", "temp.ConsultasDirecto") == 0 &&
           diferencias("main.ICABAL", "temp.BalanceDirecto") == 0;
}

