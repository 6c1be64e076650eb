// Banco de la lista de hojas: un anillador con 20.000 hojas abre la ventana de hojas (carga de la
// lista en la activación) y la ordena por fecha, frente a recorrer con SQLite directo la misma
// consulta leyendo cada columna como texto.
#include "comun/generador.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/hojas_campo.h"
#include "sheets/lista_carga.h"
#include "sheets/lista_detalle.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr qint64 kAnillador = 100001;

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool ejecutar(const QString& ruta, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// La consulta de la lista con sus valores, recorrida leyendo cada columna como texto.
// La conexión es una sola, abierta una vez: su caché está tan caliente como la del programa.
long recorrerSqlite(sqlite3* db) {
    QVariantList valores;
    const QByteArray sql = ConsultaListaHojas(false, kAnillador, &valores).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (int i = 0; i < valores.size(); ++i) sqlite3_bind_int64(st, i + 1, valores[i].toLongLong());
    long filas = 0, bytes = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columnas; ++c)
            if (sqlite3_column_text(st, c)) bytes += sqlite3_column_bytes(st, c);
        ++filas;
    }
    sqlite3_finalize(st);
    return bytes > 0 ? filas : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int hojas = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;
    p.anilladores = 3;
    p.grupos = 1;
    p.hojas = hojas;
    p.capturasPorHoja = 0;
    p.movimientos = 0;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    // Todas las hojas de un mismo anillador, más otras tantas de otro que la lista no debe traer.
    if (!ejecutar(ruta, "UPDATE ANICHO SET CodAnillador = 100001, Anillador = 100001;"
                        "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, "
                        "Anillador) SELECT IdCabecera + 10000000, NumHoja + 7000000, 100008, CodLocalidad, "
                        "FechaCaptura, 100008 FROM ANICHO;"))
        return 1;
    std::printf("base sintética: %d hojas del anillador (y otras tantas ajenas) en %.2f s\n", hojas, SegundosDesde(t0));
    if (!AbrirConexionSobre(ruta)) return 1;

    EsCoordinador = false;
    CodigoAnilladorActual = kAnillador;
    DatosAnillador = {QString::number(kAnillador), QStringLiteral("ANILLADOR 1")};

    sqlite3* db = nullptr;
    sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    recorrerSqlite(db);  // calienta la caché de las dos conexiones
    {
        auto* w = RegistroVentanas::Obtener<frm06_HojasCampo>();
        w->Form_Activate();
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ListaHojasCargada = false;
    }
    std::vector<double> directo, ventana;
    long filasDirecto = 0;
    int filasLista = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        t0 = AhoraNs();
        filasDirecto = recorrerSqlite(db);
        directo.push_back(SegundosDesde(t0));

        t0 = AhoraNs();
        auto* w = RegistroVentanas::Obtener<frm06_HojasCampo>();
        w->Form_Activate();
        w->cmdVerListaHojas_Click();
        ListaOrdenAscendente = false;
        OrdenarPorColumna(w->ListaHojas(), 4);  // "Fecha captura", por la cuenta de días
        ventana.push_back(SegundosDesde(t0));
        filasLista = w->ListaHojas()->Filas();
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ListaHojasCargada = false;
    }
    sqlite3_close(db);
    std::printf("mismo resultado: %s\n", filasLista == filasDirecto ? "sí" : "NO");
    if (filasLista != filasDirecto || filasLista != hojas) {
        std::fprintf(stderr, "filas distintas: lista %d, directo %ld, esperadas %d\n", filasLista, filasDirecto, hojas);
        return 1;
    }
    const double tDirecto = mediana(directo), tVentana = mediana(ventana);
    std::printf("filas: %d de 30 columnas\n", filasLista);
    std::printf("SQLite directo (misma consulta, texto de cada columna): %.3f s\n", tDirecto);
    std::printf("ventana de hojas abierta, lista cargada y ordenada por fecha: %.3f s\n", tVentana);
    std::printf("razón: %.2f (objetivo <= 4)\n", tVentana / tDirecto);
    std::printf("memoria pico: %ld kB\n", MemoriaPicoKb());
    return tVentana / tDirecto <= 4.0 ? 0 : 2;
}
