// Banco de la importación: un archivo de 20.000 hojas y 200.000 capturas (la exportación de una
// base sintética) importado en una base sin hojas, frente a SQLite directo insertando las mismas
// filas de los mismos ficheros en una sola transacción.
#include "comun/directo.h"
#include "comun/generador.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "exchange/exportacion.h"
#include "exchange/importacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool copiar(const QString& de, const QString& a) {
    QFile::remove(a);
    return QFile::copy(de, a);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int hojas = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("Datos"));
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));
    const QString remitente = dir.filePath(QStringLiteral("remitente.mdb"));
    const QString vacia = dir.filePath(QStringLiteral("vacia.mdb"));

    // El remitente: la base sintética entera, que la coordinadora del primer grupo exporta.
    ParametrosGenerador p;
    p.hojas = hojas;
    p.capturasPorHoja = 10;
    p.movimientos = 0;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(remitente, p)) return 1;
    std::printf("base sintética: %d hojas, %d capturas en %.2f s\n", hojas, hojas * p.capturasPorHoja,
                SegundosDesde(t0));
    if (!AbrirConexionSobre(remitente)) return 1;
    const QString archivo = EnvioDelGrupo();
    if (archivo.isEmpty()) return 1;
    QString error;
    // La base que recibe: la misma sin hojas ni capturas.
    CopiarBaseVacia(vacia, QStringLiteral("ANIAHO,ANICHO"));

    std::vector<double> directo, programa;
    long filas[3] = {0, 0, 0};
    bool iguales = true;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        // El programa: desempaquetar, importar los tres ficheros y numerar las hojas.
        qint64 capturas = 0;
        if (!copiar(vacia, ruta) || !AbrirConexionSobre(ruta)) return 1;
        t0 = AhoraNs();
        if (!DescomprimirFichero(archivo, &error)) {
            std::fprintf(stderr, "no se desempaqueta: %s\n", qPrintable(error));
            return 1;
        }
        const ResultadoImportacion ri = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
        if (!ri.ok) {
            std::fprintf(stderr, "la importación falló: %s %s\n", qPrintable(ri.tabla), qPrintable(ri.detalle));
            return 1;
        }
        programa.push_back(SegundosDesde(t0));
        {
            QSqlQuery q(Conexion());
            q.exec(QStringLiteral("SELECT (SELECT count(*) FROM ANICHO WHERE NumHoja > 0), (SELECT count(*) FROM ANIAHO)"));
            q.next();
            if (vuelta == 0)
                std::printf("importadas: %lld hojas numeradas, %lld capturas\n", q.value(0).toLongLong(),
                            q.value(1).toLongLong());
            capturas = q.value(1).toLongLong();
        }
        CerrarConexion();

        // SQLite directo: las mismas filas de los mismos ficheros, en una transacción.
        if (!copiar(vacia, ruta)) return 1;
        sqlite3* db = nullptr;
        sqlite3_open(ruta.toUtf8().constData(), &db);
        t0 = AhoraNs();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kTablasIntercambio.size(); ++i)
            if (!InsertarFicheroDirecto(db, kTablasIntercambio[i],
                                 QDir(CarpetaDatos()).filePath(kTablasIntercambio[i] + QStringLiteral(".TXT")),
                                 &filas[i])) {
                std::fprintf(stderr, "SQLite directo falló en %s: %s\n", qPrintable(kTablasIntercambio[i]),
                             sqlite3_errmsg(db));
                return 1;
            }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        directo.push_back(SegundosDesde(t0));
        iguales = iguales && capturas == filas[2] && capturas > 0;
        sqlite3_close(db);
        BorrarFicheros(CarpetaDatos(), QStringLiteral("ANI*.TXT"));
    }

    const double tDirecto = mediana(directo), tPrograma = mediana(programa);
    std::printf("filas: ANIMAT %ld, ANICHO %ld, ANIAHO %ld; archivo de %lld bytes\n", filas[0], filas[1], filas[2],
                static_cast<long long>(QFileInfo(QDir(CarpetaDatos()).filePath(archivo + QStringLiteral(".ZIP"))).size()));
    std::printf("SQLite directo (las filas de los ficheros, una transacción): %.3f s\n", tDirecto);
    std::printf("DescomprimirFichero e ImportarFicheros (con la numeración):  %.3f s\n", tPrograma);
    std::printf("mismo resultado (capturas importadas): %s\n", iguales ? "sí" : "NO");
    std::printf("razón: %.2f (objetivo <= 3)\n", tPrograma / tDirecto);
    std::printf("memoria pico: %ld kB\n", MemoriaPicoKb());
    return tPrograma / tDirecto <= 3.0 ? 0 : 2;
}
