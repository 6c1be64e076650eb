// Banco de la ventana de capturas: el listado de todas las anillas de un coordinador sobre
// 200.000 capturas y la lista de una hoja de 500 capturas, cargados por LlenarListView con la
// sentencia de cada modo, frente a SQLite directo recorriendo la misma consulta (cada columna
// leída como texto).
#include "comun/generador.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "sheets/capturas.h"
#include "sheets/lista_carga.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Recorre la consulta con sus valores enteros enlazados. Devuelve las filas.
long recorrerSqlite(sqlite3* db, const ConsultaCapturas& c) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = c.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return -1;
    for (int i = 0; i < c.valores.size(); ++i) sqlite3_bind_int64(st, i + 1, c.valores[i].toLongLong());
    long filas = 0;
    long bytes = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int col = 0; col < columnas; ++col)
            if (sqlite3_column_text(st, col)) bytes += sqlite3_column_bytes(st, col);
        ++filas;
    }
    sqlite3_finalize(st);
    return bytes >= 0 ? filas : -1;
}

struct Medida {
    double directo = 0, lista = 0;
    long filas = 0;
    bool iguales = false;
};

Medida medir(sqlite3* db, ListaDetalle* lista, const ConsultaCapturas& c, int vueltas) {
    std::vector<double> directo, cargada;
    long filasDirecto = 0;
    int filasLista = 0;
    recorrerSqlite(db, c);  // calienta la caché de páginas
    for (int v = 0; v < vueltas; ++v) {
        qint64 t0 = AhoraNs();
        filasDirecto = recorrerSqlite(db, c);
        directo.push_back(SegundosDesde(t0));
        bool cargando = false;
        t0 = AhoraNs();
        filasLista = LlenarListView(lista, Conexion(), c.sql, TitulosListaCapturas(), CamposListaCapturas(),
                                    AnchosListaCapturas(), true, 7, cargando, c.valores);
        cargada.push_back(SegundosDesde(t0));
    }
    return {mediana(directo), mediana(cargada), filasDirecto, filasDirecto == filasLista};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int hojas = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;
    p.hojas = hojas;
    p.capturasPorHoja = 10;
    p.movimientos = 0;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    std::printf("base sintética: %d hojas, %d capturas en %.2f s\n", hojas, hojas * 10, SegundosDesde(t0));
    if (!AbrirConexionSobre(ruta)) return 1;

    // Una hoja más, de 500 capturas, copiando las de las 50 primeras hojas.
    QSqlQuery q(Conexion());
    const qint64 hojaGrande = hojas + 1;
    if (!q.exec(QStringLiteral("INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, Anillador, CodLocalidad, "
                               "FechaCaptura) SELECT %1, NumHoja + 999, CodAnillador, Anillador, CodLocalidad, "
                               "FechaCaptura FROM ANICHO WHERE IdCabecera = 1")
                    .arg(hojaGrande)) ||
        !q.exec(QStringLiteral("INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, "
                               "Anilla, InfoAnilla, HoraCaptura, IdEspecie, CodigoEspecie, CodigoEdad, CodigoSexo, Ala, "
                               "Peso, CodigoEstatus) SELECT %1, (IdCabecera - 1) * 10 + NumRegistro, TipoRegistro, "
                               "CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, HoraCaptura, IdEspecie, CodigoEspecie, "
                               "CodigoEdad, CodigoSexo, Ala, Peso, CodigoEstatus FROM ANIAHO WHERE IdCabecera <= 50")
                    .arg(hojaGrande))) {
        std::fprintf(stderr, "hoja grande: %s\n", qPrintable(q.lastError().text()));
        return 1;
    }

    sqlite3* db = nullptr;
    sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);

    QWidget ventana;  // oculta durante la carga, como la lista antes de mostrarse
    auto* lista = new ListaDetalle(&ventana);
    (new QVBoxLayout(&ventana))->addWidget(lista);
    ventana.resize(1200, 800);

    const ConsultaCapturas todas = SentenciaCapturas(ModoCapturas::TodasAnillas, 0, true, 0);
    const Medida listado = medir(db, lista, todas, 3);
    const ConsultaCapturas deHoja = SentenciaCapturas(ModoCapturas::Hoja, hojaGrande, false, 0);
    const Medida hoja = medir(db, lista, deHoja, 30);
    sqlite3_close(db);
    if (!listado.iguales || !hoja.iguales || hoja.filas != 500) {
        std::fprintf(stderr, "filas distintas (listado %ld, hoja %ld)\n", listado.filas, hoja.filas);
        return 1;
    }
    std::printf("listado de todas las anillas (coordinador): %ld filas x 39 columnas\n", listado.filas);
    std::printf("  SQLite directo: %.3f s, LlenarListView: %.3f s\n", listado.directo, listado.lista);
    std::printf("lista de una hoja: %ld filas\n", hoja.filas);
    std::printf("  SQLite directo: %.2f ms, LlenarListView: %.2f ms\n", hoja.directo * 1000, hoja.lista * 1000);
    const double razonListado = listado.lista / listado.directo;
    const double razonHoja = hoja.lista / hoja.directo;
    std::printf("razón listado: %.2f (objetivo <= 4)\n", razonListado);
    std::printf("razón hoja: %.2f (objetivo <= 4)\n", razonHoja);
    std::printf("memoria pico (VmHWM): %ld kB\n", MemoriaPicoKb());
    return razonListado <= 4.0 && razonHoja <= 4.0 ? 0 : 2;
}
