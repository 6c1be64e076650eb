#include "comun/directo.h"

#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// windows-1252 a UTF-8 sin Qt: lo de Latin-1 (los datos sintéticos no usan más).
void anadirUtf8(std::string& destino, const char* t, size_t n) {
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
        if (!st) {
            std::string columnas, marcas;
            for (const std::string& c : campos) {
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
        if (campos.size() == 1 && campos[0].empty()) continue;
        int marca = 0;
        for (size_t i = 0; i < entra.size() && i < campos.size(); ++i) {
            if (!entra[i]) continue;
            ++marca;
            if (campos[i].empty())
                sqlite3_bind_null(st, marca);
            else
                sqlite3_bind_text(st, marca, campos[i].data(), static_cast<int>(campos[i].size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        ++*filas;
    }
    if (st) sqlite3_finalize(st);
    std::fclose(f);
    return ok;
}

