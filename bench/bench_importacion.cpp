// Banco de la importación: un archivo de 20.000 hojas y 200.000 capturas (la exportación de una
// base sintética) importado en una base sin hojas, frente a SQLite directo insertando las mismas
// filas de los mismos ficheros en una sola transacción.
#include "comun/directo.h"
#include "comun/generador.h"
#include "comun/vigia.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "exchange/exportacion.h"
#include "exchange/importacion.h"
#include "exchange/referencias.h"
#include "platform/archivo_zip.h"
#include "sheets/hojas_campo.h"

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

// Sorts a copy and returns the element at size/2, which is the middle of the three rounds. It
// needs a non-empty vector.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The old file is removed first because QFile::copy does not overwrite an existing destination.
bool copiar(const QString& de, const QString& a) {
    QFile::remove(a);
    return QFile::copy(de, a);
}

// Las otras dos órdenes largas, solo para ver su bloque más largo (sin razón): el borrado por
// rango de todas las hojas importadas (y, para comparar, las dos sentencias de un golpe en SQLite
// directo) y la actualización de localidades con un fichero de una localidad por captura.
bool medirBorradoYLocalidades(const QString& ruta, const QString& vacia, const QString& archivo, int hojas) {
    // Builds a fully imported base from the empty one. Its copy, importada.mdb, lets the direct
    // delete start from exactly the same data as BorrarRangoHojas.
    if (!copiar(vacia, ruta) || !AbrirConexionSobre(ruta)) return false;
    QString error;
    // The short-circuit skips the import when unpacking fails.
    if (!DescomprimirFichero(archivo, &error) || !ImportarFicheros(CarpetaDatos(), kTablasIntercambio).ok) return false;
    BorrarFicheros(CarpetaDatos(), QStringLiteral("ANI*.TXT"));
    // The connection is closed before the file is copied, so the copy sees the finished database.
    CerrarConexion();
    const QString importada = QFileInfo(ruta).dir().filePath(QStringLiteral("importada.mdb"));
    if (!copiar(ruta, importada)) return false;

    if (!AbrirConexionSobre(ruta)) return false;
    qint64 t0 = AhoraNs();
    VigiaBucle vigia;
    QSqlError fallo;
    // Uses the same 0–999999999999 range as the direct statements below.
    const bool borradas = BorrarRangoHojas(0, 999999999999LL, true, 0, &fallo);
    const double bloque = vigia.Terminar();
    const double tPrograma = SegundosDesde(t0);
    qint64 quedan = -1;
    {
        QSqlQuery q(Conexion());
        // The two counts are added, so 0 means both tables are empty. quedan stays -1 if the query
        // gives no row.
        q.exec(QStringLiteral("SELECT (SELECT count(*) FROM ANICHO) + (SELECT count(*) FROM ANIAHO)"));
        if (q.next()) quedan = q.value(0).toLongLong();
    }
    CerrarConexion();
    // The count is taken and the connection closed before the result is checked, so a failed
    // delete still leaves the connection shut.
    if (!borradas) {
        std::fprintf(stderr, "el borrado falló: %s\n", qPrintable(fallo.text()));
        return false;
    }
    // Restores the imported state so the direct path deletes the same rows.
    if (!copiar(importada, ruta)) return false;
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    t0 = AhoraNs();
    // Captures are deleted first, through a subquery on ANICHO. The sheets must still exist at
    // that point, so swapping the two DELETEs would leave the captures behind.
    ExecDirecto(db, QStringLiteral("BEGIN; DELETE FROM ANIAHO WHERE IdCabecera IN (SELECT IdCabecera FROM ANICHO WHERE "
                                   "NumHoja BETWEEN 0 AND 999999999999); DELETE FROM ANICHO WHERE NumHoja BETWEEN 0 "
                                   "AND 999999999999; COMMIT"));
    const double tDirecto = SegundosDesde(t0);
    sqlite3_close(db);
    // Prints "queda nada" when quedan is 0 and "queda algo, NO" otherwise.
    std::printf("borrado por rango de %d hojas y sus capturas: BorrarRangoHojas %.3f s, las dos sentencias en SQLite "
                "directo %.3f s; queda%s nada\n",
                hojas, tPrograma, tDirecto, quedan == 0 ? "" : " algo, NO");
    std::printf("bloque más largo del bucle de mensajes (borrado): %.0f ms\n", bloque);

    // Localidades: un fichero de tantas líneas como capturas, empaquetado como lo recibe el usuario.
    const int lineas = hojas * 10;
    const QString texto = QDir(CarpetaDatos()).filePath(QStringLiteral("LOCALIDADES.TXT"));
    {
        QFile f(texto);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write("CodigoLocalidad;CodigoProvincia;NombreLocalidad;Municipio;CuadranteLatitud;CuadranteLongitud;"
                "GradosLatitud;MinutosLatitud;GradosLongitud;MinutosLongitud\r\n");
        // Each line has a six-digit zero-padded code and a municipality taken from i % 500. For
        // example, i = 1042 gives "B001042" and "Municipio 42", so only 500 municipality names
        // repeat across all the lines.
        for (int i = 0; i < lineas; ++i)
            f.write(QStringLiteral("B%1;28;Paraje %1;Municipio %2;N;W;40;29;3;22\r\n").arg(i, 6, 10, QLatin1Char('0')).arg(i % 500).toLatin1());
    }
    const QString zip = QDir(CarpetaDatos()).filePath(QStringLiteral("LOCALIDADES.zip"));
    QFile::remove(zip);
    // The text is zipped and then removed, so the update can only read it from the archive.
    if (!plataforma::CrearZip(zip, {texto}, &error)) return false;
    QFile::remove(texto);
    if (!AbrirConexionSobre(ruta)) return false;
    t0 = AhoraNs();
    FicheroReferencia fichero;
    FalloReferencia falloRef;
    VigiaBucle vigiaRef;
    // The reference update runs only if the archive opens. Either failure fills falloRef.
    const bool bien = fichero.Abrir(zip, &falloRef) &&
                      ActualizarReferencia(DefinicionLocalidades(), fichero.Texto(), {}, &falloRef);
    const double bloqueRef = vigiaRef.Terminar();
    const double tRef = SegundosDesde(t0);
    CerrarConexion();
    if (!bien) {
        std::fprintf(stderr, "la actualización de localidades falló: %s\n", qPrintable(falloRef.descripcion));
        return false;
    }
    std::printf("actualización de localidades con %d líneas nuevas: %.3f s\n", lineas, tRef);
    std::printf("bloque más largo del bucle de mensajes (localidades): %.0f ms\n", bloqueRef);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Takes the number of sheets from the first argument, 20,000 by default. The locality test
    // later uses ten times this value.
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
    // The sender's archive is built once and reused by every round. An empty name means it could
    // not be built.
    const QString archivo = EnvioDelGrupo();
    if (archivo.isEmpty()) return 1;
    QString error;
    // La base que recibe: la misma sin hojas ni capturas.
    CopiarBaseVacia(vacia, QStringLiteral("ANIAHO,ANICHO"));

    std::vector<double> directo, programa;
    long filas[3] = {0, 0, 0};
    bool iguales = true;
    double bloque = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        // El programa: desempaquetar, importar los tres ficheros y numerar las hojas.
        qint64 capturas = 0;
        // Every round starts from a fresh copy of the empty base, so the rounds do not add to each
        // other.
        if (!copiar(vacia, ruta) || !AbrirConexionSobre(ruta)) return 1;
        t0 = AhoraNs();
        // The watch covers unpacking and import, the same span that is timed.
        VigiaBucle vigia;
        if (!DescomprimirFichero(archivo, &error)) {
            std::fprintf(stderr, "no se desempaqueta: %s\n", qPrintable(error));
            return 1;
        }
        const ResultadoImportacion ri = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
        if (!ri.ok) {
            std::fprintf(stderr, "la importación falló: %s %s\n", qPrintable(ri.tabla), qPrintable(ri.detalle));
            return 1;
        }
        bloque = std::max(bloque, vigia.Terminar());
        programa.push_back(SegundosDesde(t0));
        {
            QSqlQuery q(Conexion());
            // NumHoja > 0 counts the sheets that received a number during the import.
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
        // Compares the program's capture count with filas[2], the row count from the third table
        // loaded directly. A count of zero never counts as equal.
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
    std::printf("bloque más largo del bucle de mensajes: %.0f ms\n", bloque);
    // The delete and locality measurements run after the timed rounds and reuse the same archive.
    // Their failure ends with exit code 1.
    if (!medirBorradoYLocalidades(ruta, vacia, archivo, hojas)) return 1;
    std::printf("memoria pico: %ld kB\n", MemoriaPicoKb());
    // Exit code 0 when the import takes at most three times the direct time, 2 when it is slower,
    // and 1 on any earlier failure.
    return tPrograma / tDirecto <= 3.0 ? 0 : 2;
}
