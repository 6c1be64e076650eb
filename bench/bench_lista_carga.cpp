// Banco de la carga de listas: 50.000 filas de la lista de hojas (30 columnas) por LlenarListView
// en una ventana oculta, frente a recorrer la misma consulta leyendo cada columna como texto con
// SQLite directo. También mide un orden por columna y el desplazamiento por la lista llena.
#include "comun/generador.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "sheets/hojas_campo.h"
#include "sheets/lista_carga.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Compares the time to load the sheet list into a ListaDetalle against a bare SQLite walk that
// reads every column of kConsulta as text. Both run over the same generated base, three laps each,
// and their medians give the ratio. After checking that both sides see the same number of rows, it
// times three column sorts and 200 scroll jumps with repaint on the filled list. The process exits
// with 1 when generation, opening or the row check fails, with 2 when the ratio passes 4, and with
// 0 otherwise.
const char* kConsulta =
    "SELECT ANICHO.IdCabecera, ANICHO.NumHoja, LOC.Municipio, LOC.NombreLocalidad, "
    "strftime('%d/%m/%Y', ANICHO.FechaCaptura) AS FechaCaptura, "
    "CAST(julianday(ANICHO.FechaCaptura) - julianday('1900-01-01') AS INTEGER) AS DifFecha, "
    "ANICHO.CodigoHabitat, ANICHO.CodigoMetodo, ANICHO.NumRedes, ANICHO.LongitudRed, ANICHO.HoraDesde, "
    "ANICHO.HoraHasta, ANICHO.Campanna, ANICHO.CodigoEstacion, ANICHO.MannanaCodigoFuerza, "
    "ANICHO.MannanaCodigoDireccion, ANICHO.MannanaCodigoNubosidad, ANICHO.MannanaCodigoLluvia, "
    "ANICHO.TardeCodigoFuerza, ANICHO.TardeCodigoDireccion, ANICHO.TardeCodigoNubosidad, "
    "ANICHO.TardeCodigoLluvia, ANICHO.Observaciones, ANICHO.Dato1, ANICHO.Dato2, ANICHO.Dato3, ANICHO.Dato4, "
    "ANICHO.Dato5, ANICHO.Dato6, ANICHO.Estado "
    "FROM ANICHO INNER JOIN ANILOC AS LOC ON ANICHO.CodLocalidad = LOC.CodigoLocalidad ORDER BY NumHoja";

// One width per column of kConsulta, 30 in all; the two zeros fall on IdCabecera and DifFecha.
const QList<int> kAnchos{0,    1300, 3500, 3500, 1300, 0,    800,  800,  1000, 1000,
                         1000, 1000, 1000, 1200, 1200, 1200, 1200, 1200, 1200, 1200,
                         1200, 1200, 3000, 500,  500,  500,  500,  500,  500,  1200};

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Recorre la consulta leyendo cada columna como texto, sin Qt. Devuelve las filas.
// La conexión es una sola, abierta una vez: su caché está tan caliente como la del programa.
long recorrerSqlite(sqlite3* db, long* bytes) {
    sqlite3_stmt* st = nullptr;
    // Prepared anew on each call, so every lap pays for preparing the statement, as the list load
    // does.
    sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
    long filas = 0;
    *bytes = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columnas; ++c) {
            // A NULL column returns a null pointer and adds no bytes; numbers are still converted
            // to text, and that cost is part of the timing.
            const unsigned char* t = sqlite3_column_text(st, c);
            if (t)
                *bytes += sqlite3_column_bytes(st, c);
        }
        ++filas;
    }
    sqlite3_finalize(st);
    return filas;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument, when given, replaces 50.000 as the number of sheets generated.
    const int filas = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;
    p.hojas = filas;
    // Only sheet headers and what they join to are generated: no captures and no movements.
    p.capturasPorHoja = 0;
    p.movimientos = 0;
    p.actualizada = false;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p))
        return 1;
    std::printf("base sintética: %d hojas en %.2f s\n", filas, SegundosDesde(t0));
    if (!AbrirConexionSobre(ruta))
        return 1;

    long bytes = 0;
    sqlite3* db = nullptr;
    // A second, read-only connection to the same file, kept apart from the program's Conexion().
    sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    recorrerSqlite(db, &bytes); // calienta la caché de páginas
    std::vector<double> directo, lista, ordenes;
    long filasDirecto = 0;
    int filasLista = 0;

    QWidget ventana; // oculta durante la carga
    auto* lstCabecerasHoja = new ListaDetalle(&ventana);
    lstCabecerasHoja->setObjectName(QStringLiteral("lstCabecerasHoja"));
    (new QVBoxLayout(&ventana))->addWidget(lstCabecerasHoja);
    // Sized while still hidden, so the load runs on a window of known size that is never shown.
    ventana.resize(1200, 800);

    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        t0 = AhoraNs();
        filasDirecto = recorrerSqlite(db, &bytes);
        directo.push_back(SegundosDesde(t0));

        // Passed by reference and reset to false on each lap.
        bool cargando = false;
        t0 = AhoraNs();
        filasLista = LlenarListView(lstCabecerasHoja, Conexion(), QString::fromUtf8(kConsulta), TitulosListaHojas(),
                                    CamposListaHojas(), kAnchos, true, 7, cargando);
        lista.push_back(SegundosDesde(t0));
    }
    sqlite3_close(db);
    std::printf("mismo resultado: %s\n", filasLista == filasDirecto ? "sí" : "NO");
    if (filasLista != filasDirecto) {
        std::fprintf(stderr, "filas distintas: lista %d, directo %ld\n", filasLista, filasDirecto);
        return 1;
    }

    ListaOrdenAscendente = false;
    for (int columna : {2, 4, 1}) { // Municipio, Fecha captura (por DifFecha), Nº Hoja
        t0 = AhoraNs();
        OrdenarPorColumna(lstCabecerasHoja, columna);
        ordenes.push_back(SegundosDesde(t0));
    }

    // Desplazamiento por la lista llena: 200 saltos con repintado.
    ventana.show();
    // Lets the window lay itself out and paint once after show, before the timer starts.
    QCoreApplication::processEvents();
    QScrollBar* barra = lstCabecerasHoja->verticalScrollBar();
    t0 = AhoraNs();
    for (int i = 0; i < 200; ++i) {
        // Integer steps of maximum × i / 200: i = 100 lands halfway, and the last jump (i = 199)
        // stops just short of the end.
        barra->setValue(barra->maximum() * i / 200);
        // repaint draws at once instead of queueing a paint, so each jump's time includes drawing
        // the rows.
        lstCabecerasHoja->viewport()->repaint();
    }
    const double desplazamiento = SegundosDesde(t0) / 200;

    const double tDirecto = mediana(directo), tLista = mediana(lista);
    std::printf("filas: %d x %lld columnas (%ld bytes de texto)\n", filasLista,
                static_cast<long long>(CamposListaHojas().size()), bytes);
    std::printf("SQLite directo (texto de cada columna): %.3f s\n", tDirecto);
    std::printf("LlenarListView en ventana oculta:      %.3f s\n", tLista);
    std::printf("razón: %.2f (objetivo <= 4)\n", tLista / tDirecto);
    std::printf("orden por Municipio: %.3f s, por Fecha captura: %.3f s, por Nº Hoja: %.3f s\n", ordenes[0],
                ordenes[1], ordenes[2]);
    std::printf("desplazamiento con repintado: %.2f ms por salto\n", desplazamiento * 1000);
    std::printf("memoria pico: %ld kB\n", MemoriaPicoKb());
    // Exit code 2 when the load takes more than four times the direct walk.
    return tLista / tDirecto <= 4.0 ? 0 : 2;
}
