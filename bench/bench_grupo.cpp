// Banco a la escala de un grupo con mucho trabajo: 50 anilladores de un mismo grupo, 10.000 hojas
// y 200.000 capturas de diez años (o las hojas y capturas por hoja que se den). Mide:
//  - la consulta sin criterios y su balance frente a una sentencia escrita a mano que saca las
//    mismas filas en una pasada (comprobadas iguales), las dos con la caché caliente;
//  - la importación del archivo de la campaña entera en una instalación nueva frente a
//    desempaquetar y una transacción de altas preparadas;
//  - el listado de todas las anillas (coordinador) hasta tener la primera pantalla frente a
//    contar sus filas y leer esa pantalla.
// Con "listado" como tercer argumento solo mide el listado (para la escala de 1.000.000).
#include "comun/directo.h"
#include "comun/generador.h"
#include "comun/vigia.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "exchange/exportacion.h"
#include "exchange/ficheros.h"
#include "exchange/importacion.h"
#include "platform/archivo_zip.h"
#include "platform/mensajes.h"
#include "queries/consultas.h"
#include "sheets/capturas.h"
#include "sheets/lista_carga.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kPantalla = 40;  // filas de la primera pantalla de la lista

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void medirConsulta(const QString& ruta) {
    plataforma::GrabadoraMensajes grabadora;
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    // Una vuelta de cada lado para calentar las dos cachés.
    ConsultaDirecta(db);
    LlenarTablaConsultas(BuscaFiltro({}), false, false);
    LlenarTablaBalance(true);
    std::vector<double> directo, programa;
    bool iguales = true;
    qint64 filas = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        qint64 t0 = AhoraNs();
        if (!ConsultaDirecta(db)) return;
        directo.push_back(SegundosDesde(t0));
        GuardarConsultaDirecta(db);
        t0 = AhoraNs();
        filas = LlenarTablaConsultas(BuscaFiltro({}), false, false);
        LlenarTablaBalance(true);
        programa.push_back(SegundosDesde(t0));
        iguales = iguales && IgualConsultaDirecta(db);
    }
    sqlite3_close(db);
    const double d = mediana(directo), p = mediana(programa);
    std::printf("consulta: %lld filas; sentencia a mano %.3f s, LlenarTablaConsultas + LlenarTablaBalance %.3f s; "
                "mismo resultado: %s\n",
                static_cast<long long>(filas), d, p, iguales ? "sí" : "NO");
    std::printf("razón consulta: %.2f (objetivo <= 1.5)\n", p / d);
}

bool copiar(const QString& de, const QString& a) {
    QFile::remove(a);
    return QFile::copy(de, a);
}

void medirImportacion(const QString& carpeta, const QString& ruta) {
    const QString vacia = QDir(carpeta).filePath(QStringLiteral("vacia.mdb"));
    const QString archivo = EnvioDelGrupo();
    if (archivo.isEmpty()) return;
    QString error;
    CopiarBaseVacia(vacia, QStringLiteral("ANIAHO,ANICHO,ANIMAT"));
    std::vector<double> directo, programa;
    qint64 capturasPrograma = 0, capturasDirecto = 0;
    double bloque = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        if (!copiar(vacia, ruta) || !AbrirConexionSobre(ruta)) return;
        qint64 t0 = AhoraNs();
        VigiaBucle vigia;
        if (!DescomprimirFichero(archivo, &error)) {
            std::fprintf(stderr, "no se desempaqueta: %s\n", qPrintable(error));
            return;
        }
        const ResultadoImportacion ri = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
        bloque = std::max(bloque, vigia.Terminar());
        programa.push_back(SegundosDesde(t0));
        if (!ri.ok) {
            std::fprintf(stderr, "la importación falló: %s %s\n", qPrintable(ri.tabla), qPrintable(ri.detalle));
            return;
        }
        {
            QSqlQuery q(Conexion());
            q.exec(QStringLiteral("SELECT count(*) FROM ANIAHO"));
            q.next();
            capturasPrograma = q.value(0).toLongLong();
        }
        CerrarConexion();
        BorrarFicheros(CarpetaDatos(), QStringLiteral("ANI*.TXT"));

        // Directo: desempaquetar con el mismo libzip y una transacción de altas preparadas.
        if (!copiar(vacia, ruta)) return;
        sqlite3* db = nullptr;
        sqlite3_open(ruta.toUtf8().constData(), &db);
        t0 = AhoraNs();
        QStringList buscados;
        for (const QString& t : kTablasIntercambio) buscados << t + QStringLiteral(".TXT");
        QHash<QString, QString> extraidos;
        plataforma::ExtraerZip(QDir(CarpetaDatos()).filePath(archivo + QStringLiteral(".ZIP")), CarpetaDatos(), buscados,
                               &extraidos, &error);
        ExecDirecto(db, QStringLiteral("BEGIN"));
        long filas = 0;
        for (const QString& t : kTablasIntercambio)
            if (!InsertarFicheroDirecto(db, t, QDir(CarpetaDatos()).filePath(t + QStringLiteral(".TXT")), &filas)) {
                std::fprintf(stderr, "SQLite directo falló en %s: %s\n", qPrintable(t), sqlite3_errmsg(db));
                return;
            }
        ExecDirecto(db, QStringLiteral("COMMIT"));
        directo.push_back(SegundosDesde(t0));
        capturasDirecto = EnteroDirecto(db, QStringLiteral("SELECT count(*) FROM ANIAHO"));
        sqlite3_close(db);
        BorrarFicheros(CarpetaDatos(), QStringLiteral("ANI*.TXT"));
    }
    const double d = mediana(directo), p = mediana(programa);
    std::printf("importación: %lld capturas; desempaquetar + altas preparadas %.3f s, DescomprimirFichero + "
                "ImportarFicheros %.3f s; mismo resultado: %s\n",
                static_cast<long long>(capturasPrograma), d, p,
                capturasPrograma == capturasDirecto && capturasPrograma > 0 ? "sí" : "NO");
    std::printf("razón importación: %.2f (objetivo <= 2)\n", p / d);
    std::printf("bloque más largo del bucle de mensajes (importación): %.0f ms\n", bloque);
}

// Directo: cuenta las filas del listado (las capturas con su hoja y su especie) y lee como texto
// las de la primera pantalla.
long listadoDirecto(sqlite3* db, const ConsultaCapturas& c, QStringList* pantalla) {
    const long filas = EnteroDirecto(db, QStringLiteral("SELECT count(*) FROM ANICHO INNER JOIN ANIAHO ON "
                                                        "ANICHO.IdCabecera = ANIAHO.IdCabecera INNER JOIN ANIBRD ON "
                                                        "ANIAHO.IdEspecie = ANIBRD.IdEspecie"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, c.sql.toUtf8().constData(), -1, &st, nullptr);
    pantalla->clear();
    for (int f = 0; f < kPantalla && sqlite3_step(st) == SQLITE_ROW; ++f)
        pantalla->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return filas;
}

void medirListado(const QString& ruta) {
    const ConsultaCapturas c = SentenciaCapturas(ModoCapturas::TodasAnillas, -1, true, 0, QString(), {});
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    ListaDetalle lista;
    lista.resize(800, 600);
    QStringList pantallaDirecta;
    listadoDirecto(db, c, &pantallaDirecta);  // calienta la caché
    std::vector<double> directo, programa;
    long filasDirecto = 0;
    int filasLista = 0;
    QStringList pantallaLista;
    const long antes = MemoriaPicoKb();
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        qint64 t0 = AhoraNs();
        filasDirecto = listadoDirecto(db, c, &pantallaDirecta);
        directo.push_back(SegundosDesde(t0));
        bool cargando = false;
        t0 = AhoraNs();
        filasLista = LlenarListView(&lista, Conexion(), c.sql, TitulosListaCapturas(), CamposListaCapturas(),
                                    AnchosListaCapturas(), true, 7, cargando, c.valores);
        pantallaLista.clear();
        for (int f = 0; f < kPantalla && f < lista.Filas(); ++f)
            pantallaLista << lista.Texto(f, 0).trimmed();
        programa.push_back(SegundosDesde(t0));
    }
    sqlite3_close(db);
    const long abierta = MemoriaPicoKb();
    // Recorrer la lista entera, como quien baja hasta el final: la memoria no crece con las filas.
    const qint64 t0 = AhoraNs();
    qint64 letras = 0;
    for (int f = 0; f < lista.Filas(); ++f) letras += lista.Texto(f, 8).size();
    const double recorrido = SegundosDesde(t0);
    const double d = mediana(directo), p = mediana(programa);
    std::printf("listado de anillas: %ld filas; contar + primera pantalla %.3f s, LlenarListView + primera pantalla "
                "%.3f s; mismo resultado: %s\n",
                filasDirecto, d, p, filasDirecto == filasLista && pantallaDirecta == pantallaLista ? "sí" : "NO");
    std::printf("  memoria pico: antes del listado %ld kB, abierto %ld kB, tras recorrerlo entero (%.2f s, %lld letras) "
                "%ld kB\n",
                antes, abierta, recorrido, static_cast<long long>(letras), MemoriaPicoKb());
    std::printf("razón listado de anillas: %.2f (objetivo <= 2)\n", p / d);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int hojas = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int porHoja = argc > 2 ? std::atoi(argv[2]) : 20;
    const bool soloListado = argc > 3 && std::strcmp(argv[3], "listado") == 0;
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("Consultas"));
    QDir(dir.path()).mkpath(QStringLiteral("Datos"));
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;
    p.anilladores = 50;
    p.grupos = 1;
    p.hojas = hojas;
    p.capturasPorHoja = porHoja;
    p.movimientos = 0;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    std::printf("base sintética: 50 anilladores de un grupo, %d hojas, %d capturas en %.2f s\n", hojas,
                hojas * porHoja, SegundosDesde(t0));
    if (!AbrirConexionSobre(ruta)) return 1;
    EsCoordinador = true;
    medirListado(ruta);
    if (!soloListado) {
        medirConsulta(ruta);
        medirImportacion(dir.path(), ruta);
    }
    std::printf("memoria pico (VmHWM): %ld kB\n", MemoriaPicoKb());
    return 0;
}
