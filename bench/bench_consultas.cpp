// Banco de las consultas: la tabla de trabajo y el balance de todas las capturas de una base de
// 200.000 capturas sin criterios, frente a SQLite directo con el mismo INSERT … SELECT y el mismo
// GROUP BY. Mide también la escritura del fichero de listado de esas filas.
#include "comun/generador.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/mensajes.h"
#include "queries/consultas.h"
#include "queries/ficheros_consulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "SQLite: %s\n", error);
    sqlite3_free(error);
    return false;
}

// Las mismas sentencias que el programa, sin Qt.
bool llenarDirecto(const QString& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK) return false;
    bool ok = exec(db, "DELETE FROM Consultas") &&
              exec(db, (SentenciaLlenadoConsultas() + QStringLiteral(" ")).toUtf8().constData()) &&
              exec(db, "DELETE FROM ICABAL");
    if (ok) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, SentenciaLlenadoBalance().toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_bind_text(st, 1, "A", 1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int hojas = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("Consultas"));
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;
    p.hojas = hojas;
    p.capturasPorHoja = 10;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    std::printf("base sintética: %d hojas, %d capturas en %.2f s\n", hojas, hojas * p.capturasPorHoja,
                SegundosDesde(t0));
    if (!AbrirConexionSobre(ruta)) return 1;
    plataforma::GrabadoraMensajes grabadora;  // los avisos de los llenados no se muestran

    std::vector<double> directo, programa;
    qint64 filas = 0, especies = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        t0 = AhoraNs();
        if (!llenarDirecto(ruta)) return 1;
        directo.push_back(SegundosDesde(t0));

        t0 = AhoraNs();
        filas = LlenarTablaConsultas(BuscaFiltro({}), false, false);
        especies = LlenarTablaBalance(true);
        programa.push_back(SegundosDesde(t0));
    }
    if (filas == 0 || especies == 0) {
        std::fprintf(stderr, "el llenado no dio filas: %lld, %lld\n", static_cast<long long>(filas),
                     static_cast<long long>(especies));
        return 1;
    }

    NombreFichero = QStringLiteral("banco");
    t0 = AhoraNs();
    if (!ExportarConsulta()) return 1;
    const double tFichero = SegundosDesde(t0);

    const double tDirecto = mediana(directo), tPrograma = mediana(programa);
    std::printf("filas de Consultas: %lld, especies del balance: %lld\n", static_cast<long long>(filas),
                static_cast<long long>(especies));
    std::printf("SQLite directo (INSERT … SELECT y GROUP BY): %.3f s\n", tDirecto);
    std::printf("LlenarTablaConsultas + LlenarTablaBalance:   %.3f s\n", tPrograma);
    std::printf("razón: %.2f (objetivo <= 3)\n", tPrograma / tDirecto);
    std::printf("fichero de listado: %.3f s (%lld bytes)\n", tFichero,
                static_cast<long long>(QFileInfo(RutaFicheroConsulta(NombreFichero)).size()));
    std::printf("memoria pico (VmHWM): %ld kB\n", MemoriaPicoKb());
    return tPrograma / tDirecto <= 3.0 ? 0 : 2;
}
