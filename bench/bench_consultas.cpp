// Banco de las consultas: la tabla de trabajo y el balance de todas las capturas de una base de
// 200.000 capturas sin criterios, frente a una sentencia escrita a mano que saca las mismas filas
// en una pasada (comprobadas iguales) y su GROUP BY, las dos con la caché caliente. Mide también la
// escritura del fichero de listado de esas filas.
#include "comun/directo.h"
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

    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK) return 1;
    // Una vuelta de cada lado para calentar las dos cachés.
    ConsultaDirecta(db);
    LlenarTablaConsultas(BuscaFiltro({}), false, false);
    LlenarTablaBalance(true);
    std::vector<double> directo, programa;
    qint64 filas = 0, especies = 0;
    bool iguales = true;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        t0 = AhoraNs();
        if (!ConsultaDirecta(db)) return 1;
        directo.push_back(SegundosDesde(t0));
        GuardarConsultaDirecta(db);

        t0 = AhoraNs();
        filas = LlenarTablaConsultas(BuscaFiltro({}), false, false);
        especies = LlenarTablaBalance(true);
        programa.push_back(SegundosDesde(t0));
        iguales = iguales && IgualConsultaDirecta(db);
    }
    sqlite3_close(db);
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
    std::printf("sentencia a mano en una pasada y GROUP BY: %.3f s\n", tDirecto);
    std::printf("LlenarTablaConsultas + LlenarTablaBalance:   %.3f s\n", tPrograma);
    std::printf("mismo resultado: %s\n", iguales ? "sí" : "NO");
    std::printf("razón: %.2f (objetivo <= 3)\n", tPrograma / tDirecto);
    std::printf("fichero de listado: %.3f s (%lld bytes)\n", tFichero,
                static_cast<long long>(QFileInfo(RutaFicheroConsulta(NombreFichero)).size()));
    std::printf("memoria pico (VmHWM): %ld kB\n", MemoriaPicoKb());
    return tPrograma / tDirecto <= 3.0 ? 0 : 2;
}
