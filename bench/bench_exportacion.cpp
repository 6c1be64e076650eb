// Banco de la exportación: 20.000 hojas y 200.000 capturas escritas en los tres ficheros de
// intercambio y empaquetadas, frente a SQLite directo recorriendo las mismas tres consultas y
// escribiendo los mismos bytes, sin archivo.
#include "comun/generador.h"
#include "comun/vigia.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "exchange/exportacion.h"
#include "exchange/valores_intercambio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Sorts a copy of the samples and takes the element at size/2. With the three rounds this is the
// middle time; with an even count it would be the upper of the two middle ones. It needs at least
// one sample.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// UTF-8 a windows-1252 sin Qt: lo de Latin-1 pasa tal cual; el resto de la tabla, '?' (los datos
// sintéticos no lo usan).
void anadir1252(std::string& destino, const unsigned char* t, int n) {
    // Walks the UTF-8 bytes by hand. ASCII is copied as it is. A two-byte sequence is decoded to
    // its code point, which is kept as one byte only in the range 0xA0–0xFF. For example, C3 A9
    // gives ((0x03<<6)|0x29) = 0xE9. Anything else becomes a single '?'.
    for (int i = 0; i < n;) {
        const unsigned char c = t[i];
        if (c < 0x80) {
            destino.push_back(static_cast<char>(c));
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
            const unsigned cp = ((c & 0x1F) << 6) | (t[i + 1] & 0x3F);
            // Two-byte code points below 0xA0 (U+0080–U+009F) also become '?', even though the
            // sequence itself is valid.
            destino.push_back(cp >= 0xA0 && cp <= 0xFF ? static_cast<char>(cp) : '?');
            i += 2;
        } else {
            // Three- and four-byte sequences and stray bytes produce one '?' each. The
            // continuation bytes after them are then skipped, so a single character never yields
            // several '?'.
            destino.push_back('?');
            ++i;
            while (i < n && (t[i] & 0xC0) == 0x80) ++i;
        }
    }
}

// Escribe el fichero de una consulta como lo haría el programa, con SQLite y stdio.
bool escribirDirecto(sqlite3* db, const QString& sql, const QList<ColumnaIntercambio>& columnas,
                     const QString& ruta, qint64 hojaFinal, long* filas) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) return false;
    // The export query is bound with two parameters, 0 and hojaFinal, as the sheet range. The
    // condition in valores from main is not used here.
    sqlite3_bind_int64(st, 1, 0);
    sqlite3_bind_int64(st, 2, hojaFinal);
    FILE* f = std::fopen(QFile::encodeName(ruta).constData(), "wb");
    std::string linea;
    *filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        linea.clear();
        // The header is written together with the first row. A query that returns no rows
        // therefore leaves an empty file with no header.
        if (*filas == 0) {
            for (int i = 0; i < columnas.size(); ++i) {
                if (i) linea.push_back(';');
                const QByteArray n = columnas[i].nombre.toUtf8();
                anadir1252(linea, reinterpret_cast<const unsigned char*>(n.constData()), n.size());
            }
            linea += "\r\n";
        }
        for (int i = 0; i < columnas.size(); ++i) {
            if (i) linea.push_back(';');
            // El coordinador envía sus hojas con el código del grupo.
            if (columnas[i].nombre == QLatin1String("CodAnillador")) {
                linea += "900001";
                continue;
            }
            const int tipo = sqlite3_column_type(st, i);
            // A NULL leaves the field empty between its two ';' separators.
            if (tipo == SQLITE_NULL) continue;
            char bufer[64];
            if (tipo == SQLITE_INTEGER) {
                linea += std::to_string(sqlite3_column_int64(st, i));
            } else if (tipo == SQLITE_FLOAT) {
                // Reals are printed with up to 15 significant digits, and the point is then turned
                // into a decimal comma. For example, 3.5 is written as "3,5".
                std::snprintf(bufer, sizeof bufer, "%.15g", sqlite3_column_double(st, i));
                for (char* p = bufer; *p; ++p)
                    if (*p == '.') *p = ',';
                linea += bufer;
            } else {
                const unsigned char* t = sqlite3_column_text(st, i);
                const int n = sqlite3_column_bytes(st, i);
                // Date columns of exactly 10 characters are reordered by position. Characters 8–9,
                // then 5–6, then 0–3 are joined with '/', so a year-month-day text becomes
                // day/month/year. Other lengths go through the 1252 conversion unchanged.
                if (columnas[i].clase == ClaseColumna::Fecha && n == 10) {
                    const char* c = reinterpret_cast<const char*>(t);
                    linea.append(c + 8, 2).append("/").append(c + 5, 2).append("/").append(c, 4);
                } else {
                    anadir1252(linea, t, n);
                }
            }
        }
        linea += "\r\n";
        // Each row is written as soon as it is built, so only one line is held in memory at a
        // time.
        std::fwrite(linea.data(), 1, linea.size(), f);
        ++*filas;
    }
    sqlite3_finalize(st);
    // The result reflects only the prepare step and the closing of the file.
    return std::fclose(f) == 0;
}

// A file that cannot be opened reads as an empty array. The comparison in main also requires the
// files to be non-empty, so a missing file never counts as equal.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Takes the number of sheets from the first argument, 20,000 by default. Text that is not a
    // number gives 0.
    const int hojas = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    // Sends the program's files to the temporary folder. Datos receives the program's output and
    // directo receives the hand-written copies.
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("Datos"));
    QDir(dir.path()).mkpath(QStringLiteral("directo"));
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;
    p.hojas = hojas;
    p.capturasPorHoja = 10;
    p.movimientos = 0;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    std::printf("base sintética: %d hojas, %d capturas en %.2f s\n", hojas, hojas * p.capturasPorHoja,
                SegundosDesde(t0));
    if (!AbrirConexionSobre(ruta)) return 1;

    // La coordinadora del primer grupo envía todas las hojas.
    EsCoordinador = true;
    CoordinadorGrupoActual = 1;
    // The group code 900001 must match the literal in escribirDirecto and the "900001-" prefix of
    // the archive name read below.
    DatosGrupo = {QStringLiteral("900001"), QStringLiteral("GRUPO 900001")};
    DatosAnillador = DatosGrupo;
    SeleccionExportacion s;
    s.tipo = QStringLiteral("RangoHojas");
    s.hojaInicial = 0;
    // The range 0–999999999999 covers every sheet in the synthetic base.
    s.hojaFinal = 999999999999;
    QVariantList valores;
    const QString condicion = CondicionSeleccion(s, &valores);

    QuitarSeparadoresDeTextos(kTablasIntercambio);
    QList<QList<ColumnaIntercambio>> columnas;
    // columnas[i] is filled in the same order as kTablasIntercambio, so each direct pass uses the
    // columns of its own table.
    for (const QString& t : kTablasIntercambio) {
        columnas.append(QList<ColumnaIntercambio>());
        ColumnasIntercambio(Conexion(), t, &columnas.last());
    }
    sqlite3* db = nullptr;
    // The direct path uses its own read-only connection, separate from the program's Conexion().
    sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);

    std::vector<double> directo, programa;
    long filas[3] = {0, 0, 0};
    // Una vuelta del programa y una directa sin medir: las dos cachés igual de calientes.
    ExportarTablas(s, kTablasIntercambio);
    for (int i = 0; i < kTablasIntercambio.size(); ++i)
        escribirDirecto(db, ConsultaExportacion(kTablasIntercambio[i], condicion, false), columnas[i],
                        dir.filePath(QStringLiteral("directo/") + kTablasIntercambio[i] + QStringLiteral(".txt")),
                        s.hojaFinal, &filas[i]);
    qint64 bytesArchivo = 0;
    double bloque = 0;
    // Three timed rounds per side. The reported figure is the median, not the mean.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        t0 = AhoraNs();
        for (int i = 0; i < kTablasIntercambio.size(); ++i) {
            const QString t = kTablasIntercambio[i];
            if (!escribirDirecto(db, ConsultaExportacion(t, condicion, false), columnas[i],
                                 dir.filePath(QStringLiteral("directo/") + t + QStringLiteral(".txt")), s.hojaFinal,
                                 &filas[i]))
                return 1;
        }
        directo.push_back(SegundosDesde(t0));

        // Each round gets its own archive name ending in 1, 2 or 3, so no round overwrites the
        // archive of an earlier one.
        const QString nombre = QStringLiteral("2612140%1").arg(vuelta + 1);
        t0 = AhoraNs();
        VigiaBucle vigia;
        const ResultadoExportacion r = ExportarTablas(s, kTablasIntercambio);
        QString error;
        // Because of the short-circuit, compression runs only when the export succeeded. Both
        // messages are printed on failure.
        if (!r.ok || !ComprimirFicheros(nombre, r.ficheros, &error)) {
            std::fprintf(stderr, "la exportación falló: %s %s\n", qPrintable(r.mensaje), qPrintable(error));
            return 1;
        }
        // Keeps the longest event-loop block seen over all three rounds.
        bloque = std::max(bloque, vigia.Terminar());
        programa.push_back(SegundosDesde(t0));
        // Only the archive size from the last round is reported.
        bytesArchivo = QFileInfo(dir.filePath(QStringLiteral("Datos/900001-") + nombre + QStringLiteral(".ZIP"))).size();
    }
    // Como desde la ventana, que además cuenta las filas de cada tabla para la barra.
    double bloqueVentana = 0;
    {
        AvisosExportacion avisos;
        // Empty callbacks are enough to take the path where the rows of each table are counted for
        // the progress bar.
        avisos.maximo = [](qint64) {};
        avisos.posicion = [](qint64) {};
        VigiaBucle vigia;
        const ResultadoExportacion r = ExportarTablas(s, kTablasIntercambio, avisos);
        // Uses yet another name, so this archive does not overwrite the timed ones.
        if (!r.ok || !ComprimirFicheros(QStringLiteral("26121409"), r.ficheros)) return 1;
        bloqueVentana = vigia.Terminar();
    }
    qint64 bytesTexto = 0;
    bool iguales = true;
    // Compares the Datos files, which were last written by the window-style export, with the last
    // direct files.
    for (const QString& t : kTablasIntercambio) {
        const QByteArray a = leer(dir.filePath(QStringLiteral("Datos/") + t + QStringLiteral(".txt")));
        const QByteArray b = leer(dir.filePath(QStringLiteral("directo/") + t + QStringLiteral(".txt")));
        bytesTexto += a.size();
        if (a != b) std::fprintf(stderr, "aviso: %s no sale igual por las dos vías\n", qPrintable(t));
        iguales = iguales && a == b && !a.isEmpty();
    }
    std::printf("mismo resultado: %s\n", iguales ? "sí" : "NO");
    sqlite3_close(db);

    const double tDirecto = mediana(directo), tPrograma = mediana(programa);
    std::printf("filas: ANIMAT %ld, ANICHO %ld, ANIAHO %ld; %lld bytes de texto, archivo de %lld bytes\n", filas[0],
                filas[1], filas[2], static_cast<long long>(bytesTexto), static_cast<long long>(bytesArchivo));
    std::printf("SQLite directo (tres consultas y sus bytes, sin archivo): %.3f s\n", tDirecto);
    std::printf("ExportarTablas y ComprimirFicheros:                    %.3f s\n", tPrograma);
    std::printf("razón: %.2f (objetivo <= 3)\n", tPrograma / tDirecto);
    std::printf("bloque más largo del bucle de mensajes: %.0f ms (con la cuenta de filas de la ventana: %.0f ms)\n",
                bloque, bloqueVentana);
    std::printf("memoria pico: %ld kB\n", MemoriaPicoKb());
    // Exit code 0 when the program takes at most three times the direct time, 2 when it is slower,
    // and 1 on any earlier failure.
    return tPrograma / tDirecto <= 3.0 ? 0 : 2;
}
