// Banco de medida del motor de informes: un listado de 100.000 capturas en 1.000 hojas (un grupo por
// hoja, con sumas y "%p.%P") paginado en el modelo de páginas, frente a recorrer la misma SELECT con
// SQLite directo leyendo el texto de cada columna; y el tiempo de dibujar 1.000 páginas en PDF.
// Después, la impresión de 500 hojas de campo de 20 capturas: paginado y PDF por cada 100 hojas.
#include "comun/generador.h"
#include "core/conexion.h"
#include "platform/informes/informes.h"
#include "queries/impresion_hojas.h"
#include "queries/repHojCam.h"

#include <QApplication>
#include <QHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace informes;

namespace {

// Measures how long the report engine takes to paginate the synthetic base compared with a bare
// SQLite walk of the same rows. main builds the base, opens the program's connection and warms the
// cache. It then runs three laps that time RecorrerSqlite and Paginar over the same kSelect, keeps
// the medians, checks that the row counts agree and times ExportarPdf on the last model. It closes
// that connection before BancoHojasCampo builds and opens its own base. The process exits with 1
// on any failure, 2 when either ratio passes 3, and 0 otherwise.
const char* const kSelect =
    "SELECT h.NumHoja, h.FechaCaptura, h.HoraDesde, a.NumRegistro, a.TipoRegistro, a.CodigoCentro, a.Anilla, "
    "a.IdEspecie, a.CodigoEdad, a.CodigoSexo, a.Ala, a.F8, a.Peso, a.Tarso, a.HoraCaptura "
    "FROM ANICHO h JOIN ANIAHO a ON a.IdCabecera = h.IdCabecera ORDER BY h.NumHoja, a.NumRegistro";

// Una hoja por página, como la impresión de hojas de campo: 100 capturas de 140 twips caben en una.
Diseno DisenoBanco() {
    // Sections per page add up to 300 header + 500 group header + 100 × 140 detail (14.000) + 200
    // group foot + 250 page foot = 15.250 twips.
    Diseno d;
    d.titulo = QStringLiteral("Banco");
    d.margen = 400;
    d.columnasGrupo = {QStringLiteral("NumHoja")};
    d.paginaNuevaPorGrupo = true;
    d.cabeceraPagina.alto = 300;
    d.cabeceraPagina.controles << Etiqueta(QStringLiteral("lblTitulo"), QRect(0, 0, 6000, 300), QStringLiteral("HOJAS"), 10, true)
                               << Linea(QStringLiteral("lin"), 0, 290, 11000);
    d.cabeceraGrupo.alto = 500;
    // The frame is first copied into a Control so fondoGris can be set before it is appended to
    // the group header.
    Control gris = Marco(QStringLiteral("fraHoja"), QRect(0, 20, 11000, 460));
    gris.fondoGris = true;
    d.cabeceraGrupo.controles << gris << Campo(QStringLiteral("NumHoja"), QRect(100, 60, 3000, 200), QStringLiteral("NumHoja"))
                              << Campo(QStringLiteral("FechaCaptura"), QRect(3200, 60, 1500, 200),
                                       QStringLiteral("FechaCaptura"), QStringLiteral("dd/MM/yy"))
                              << Campo(QStringLiteral("HoraDesde"), QRect(4800, 60, 1000, 200), QStringLiteral("HoraDesde"),
                                       QStringLiteral("HH:mm"));
    d.detalle.alto = 140;
    int x = 0;
    // Captures x by reference and advances it by each width, so the columns sit side by side:
    // TipoRegistro starts at 600, Ala at 4900, Peso at 6700, and HoraCaptura ends at 9200. Every
    // cell is as high as d.detalle.alto.
    const auto campo = [&](const char* col, int ancho, const QString& fmt = QString()) {
        Control c = Campo(QString::fromLatin1(col), QRect(x, 0, ancho, 140), QString::fromLatin1(col), fmt);
        c.puntos = 6;
        d.detalle.controles << c;
        x += ancho;
    };
    campo("NumRegistro", 600);
    campo("TipoRegistro", 400);
    campo("CodigoCentro", 700);
    campo("Anilla", 1500);
    campo("IdEspecie", 900);
    campo("CodigoEdad", 400);
    campo("CodigoSexo", 400);
    campo("Ala", 900, QStringLiteral("#.##0,00"));
    campo("F8", 900, QStringLiteral("#.##0,00"));
    campo("Peso", 900, QStringLiteral("#.##0,00"));
    campo("Tarso", 900, QStringLiteral("#.##0,00"));
    campo("HoraCaptura", 700, QStringLiteral("H:mm"));
    d.pieGrupo.alto = 200;
    // One group sum per sheet; main counts the texts of SumaPeso to report the number of groups.
    d.pieGrupo.controles << Suma(QStringLiteral("SumaPeso"), QRect(7900, 0, 900, 200), QStringLiteral("Peso"), Ambito::Grupo,
                                 QStringLiteral("#.##0,00"));
    d.piePagina.alto = 250;
    d.piePagina.controles << Etiqueta(QStringLiteral("lblFecha"), QRect(0, 0, 6000, 250), QStringLiteral("%D"), 8)
                          << Etiqueta(QStringLiteral("lblPagina"), QRect(8000, 0, 3000, 250), QStringLiteral("%p.%P"), 8,
                                      false, Alineacion::Derecha);
    d.pieInforme.alto = 250;
    // Same column summed with Ambito::Informe, in the report foot, once for the whole run.
    d.pieInforme.controles << Suma(QStringLiteral("SumaTotal"), QRect(7900, 0, 900, 250), QStringLiteral("Peso"),
                                   Ambito::Informe, QStringLiteral("#.##0,00"));
    return d;
}

// SQLite directo: la misma SELECT, paso a paso, con el texto de cada columna (con dos valores
// enlazados si la SELECT los pide).
long RecorrerSqlite(const QString& ruta, long* bytes, const char* select = kSelect, qint64 desde = 0,
                    qint64 hasta = 0) {
    // Una conexión por base, abierta una vez: su caché está tan caliente como la del programa.
    static QHash<QString, sqlite3*> abiertas;
    // A reference into the hash entry, so sqlite3_open_v2 stores the handle in the map and later
    // calls with the same path reuse it; these handles are never closed here.
    sqlite3*& db = abiertas[ruta];
    if (!db) sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select, -1, &st, nullptr);
    // Only a SELECT with exactly two parameters gets desde and hasta; kSelect has none, so nothing
    // is bound for it.
    if (sqlite3_bind_parameter_count(st) == 2) {
        sqlite3_bind_int64(st, 1, desde);
        sqlite3_bind_int64(st, 2, hasta);
    }
    long filas = 0, total = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++filas;
        for (int c = 0; c < columnas; ++c) {
            // Asking for the text first makes sqlite3_column_bytes give the length of the
            // converted text (an integer 1234 counts 4 bytes); a NULL adds 0.
            sqlite3_column_text(st, c);
            total += sqlite3_column_bytes(st, c);
        }
    }
    sqlite3_finalize(st);
    *bytes = total;
    return filas;
}

// Takes a copy and sorts it; with the three laps used here it returns index 1, e.g. {0,9; 0,5;
// 0,7} gives 0,7.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Impresión de hojas de campo: 500 hojas de 20 capturas con el diseño y la SELECT del informe de
// hojas, paginadas (frente a SQLite directo con la misma SELECT) y dibujadas en PDF.
bool BancoHojasCampo(const QTemporaryDir& dir, double* razon) {
    // A second base file in the same temporary directory, so the 1.000-sheet base of main stays as
    // it was.
    const QString ruta = dir.filePath(QStringLiteral("hojas.mdb"));
    ParametrosGenerador p;
    p.hojas = 500;
    p.capturasPorHoja = 20;
    if (!GenerarBaseSintetica(ruta, p) || !AbrirConexionSobre(ruta)) return false;
    const Consulta consulta =
        ConsultaInformeHojas(QString::fromLatin1(kNombreConexion), 0, std::numeric_limits<qint64>::max());
    const QByteArray select = consulta.sql.toUtf8();
    const Diseno diseno = repHojCam::DisenoPorDefecto();
    long bytes = 0;
    // Warm-up walk, not timed.
    RecorrerSqlite(ruta, &bytes, select.constData(), 0, std::numeric_limits<qint64>::max());
    std::vector<double> directo, paginado;
    ModeloPaginas modelo;
    long filas = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        qint64 t = AhoraNs();
        filas = RecorrerSqlite(ruta, &bytes, select.constData(), 0, std::numeric_limits<qint64>::max());
        directo.push_back(SegundosDesde(t));
        // A fresh model each lap; the last lap's model is the one counted and drawn.
        modelo = ModeloPaginas();
        t = AhoraNs();
        QSqlError error;
        if (!Paginar(diseno, consulta, modelo, &error)) {
            std::fprintf(stderr, "paginar hojas: %s\n", qPrintable(error.text()));
            return false;
        }
        paginado.push_back(SegundosDesde(t));
    }
    // There is one NumHoja text per group header, so this is the number of sheets paginated.
    const int hojas = int(modelo.TextosControl(QStringLiteral("NumHoja")).size());
    std::printf("hojas de campo: mismo resultado: %s\n",
                modelo.TextosControl(QStringLiteral("NumRegistro")).size() == filas ? "sí" : "NO");
    const QString pdf = dir.filePath(QStringLiteral("hojas.pdf"));
    const qint64 tPdf = AhoraNs();
    // No PDF is drawn when nothing was paginated, which also keeps hojas from being zero in the
    // per-100 division below.
    if (hojas == 0 || !ExportarPdf(modelo, pdf)) return false;
    const double sPdf = SegundosDesde(tPdf);
    const double tPaginado = Mediana(paginado);
    *razon = tPaginado / Mediana(directo);
    std::printf("hojas de campo: %d hojas x %d capturas en %d páginas; paginado %.3f s, PDF %.2f s: "
                "%.3f s por 100 hojas hasta el PDF\n",
                hojas, p.capturasPorHoja, modelo.Paginas(), tPaginado, sPdf, (tPaginado + sPdf) * 100 / hojas);
    std::printf("razón hojas de campo: %.2f (objetivo <= 3)\n", *razon);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // el dibujo de letras necesita la parte gráfica
    QTemporaryDir dir;
    // Set before the base is generated and the connection opened.
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));
    ParametrosGenerador p;
    p.hojas = 1000;
    p.capturasPorHoja = 100;  // 100.000 capturas en 1.000 hojas
    const qint64 tGen = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    std::printf("base sintética: %d hojas x %d capturas en %.1f s\n", p.hojas, p.capturasPorHoja, SegundosDesde(tGen));
    if (!AbrirConexionSobre(ruta)) return 1;

    const Diseno diseno = DisenoBanco();
    // Same connection name and SQL that RecorrerSqlite walks, so the two row counts are
    // comparable; the third member is left empty.
    const Consulta consulta{QString::fromLatin1(kNombreConexion), QString::fromLatin1(kSelect), {}};
    long bytes = 0;
    RecorrerSqlite(ruta, &bytes);  // calienta la caché de páginas
    std::vector<double> directo, paginado;
    long filas = 0;
    ModeloPaginas modelo;
    // Each lap times the direct walk and then the pagination; medians of three keep one slow lap
    // from deciding the ratio.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        qint64 t = AhoraNs();
        filas = RecorrerSqlite(ruta, &bytes);
        directo.push_back(SegundosDesde(t));
        modelo = ModeloPaginas();  // se libera fuera de la medida
        t = AhoraNs();
        QSqlError error;
        if (!Paginar(diseno, consulta, modelo, &error)) {
            std::fprintf(stderr, "paginar: %s\n", qPrintable(error.text()));
            return 1;
        }
        paginado.push_back(SegundosDesde(t));
    }
    // One NumRegistro text per detail row; a mismatch with the SQLite row count ends the run with
    // 1.
    const int detalles = int(modelo.TextosControl(QStringLiteral("NumRegistro")).size());
    std::printf("mismo resultado: %s\n", detalles == filas ? "sí" : "NO");
    if (detalles != filas) {
        std::fprintf(stderr, "filas distintas: informe %d, directo %ld\n", detalles, filas);
        return 1;
    }
    long elementos = 0;
    // Drawn elements summed over all pages, for the report line only.
    for (int i = 0; i < modelo.Paginas(); ++i) elementos += modelo.pagina(i).elementos.size();

    const QString pdf = dir.filePath(QStringLiteral("banco.pdf"));
    const qint64 tPdf = AhoraNs();
    if (!ExportarPdf(modelo, pdf)) return 1;
    const double sPdf = SegundosDesde(tPdf);

    const double tDirecto = Mediana(directo), tPaginado = Mediana(paginado);
    std::printf("filas: %ld en %d grupos, %d páginas, %ld elementos (%ld bytes de texto leídos)\n", filas,
                int(modelo.TextosControl(QStringLiteral("SumaPeso")).size()), modelo.Paginas(), elementos, bytes);
    std::printf("SQLite directo (texto de cada columna): %.3f s\n", tDirecto);
    std::printf("paginado en el modelo de páginas:       %.3f s\n", tPaginado);
    std::printf("razón: %.2f (objetivo <= 3)\n", tPaginado / tDirecto);
    std::printf("PDF de %d páginas: %.2f s (%.1f ms por página, %lld kB)\n", modelo.Paginas(), sPdf,
                sPdf * 1000 / qMax(1, modelo.Paginas()), QFileInfo(pdf).size() / 1024);
    // Closes the first base's connection before BancoHojasCampo opens its own base.
    CerrarTodasLasConexiones();
    double razonHojas = 0;
    if (!BancoHojasCampo(dir, &razonHojas)) return 1;
    std::printf("memoria pico: %ld kB\n", MemoriaPicoKb());
    CerrarTodasLasConexiones();
    return tPaginado / tDirecto <= 3.0 && razonHojas <= 3.0 ? 0 : 2;
}
