// Banco de la ventana de capturas: el listado de todas las anillas de un coordinador sobre
// 200.000 capturas, abierto por LlenarListView hasta su primera pantalla, frente a SQLite directo
// contando sus filas y leyendo esa pantalla; la lista de una hoja de 500 capturas, cargada entera,
// frente al recorrido de la misma consulta (cada columna leída como texto); y 1.000 capturas grabadas una a una por la ventana (comprobaciones, almacén,
// duplicados, alta y fila de la lista) frente a SQLite directo con las mismas consultas y altas.
#include "comun/generador.h"
#include "core/anillas.h"
#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/mensajes.h"
#include "sheets/capturas.h"
#include "sheets/frm07_DetallesHojasCampo.h"
#include "sheets/lista_carga.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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

constexpr int kPantalla = 40;  // filas de la primera pantalla

// Lo mínimo para abrir una lista que lee sus filas al mostrarlas: contar las filas de la consulta
// (sin su orden) y leer como texto las de la primera pantalla.
long contarYPantalla(sqlite3* db, const ConsultaCapturas& c) {
    const QString sinOrden = c.sql.left(c.sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
    sqlite3_stmt* st = nullptr;
    long filas = -1;
    sqlite3_prepare_v2(db, (QStringLiteral("SELECT count(*) FROM (") + sinOrden + QLatin1Char(')')).toUtf8().constData(),
                       -1, &st, nullptr);
    for (int i = 0; i < c.valores.size(); ++i) sqlite3_bind_int64(st, i + 1, c.valores[i].toLongLong());
    if (sqlite3_step(st) == SQLITE_ROW) filas = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, c.sql.toUtf8().constData(), -1, &st, nullptr);
    for (int i = 0; i < c.valores.size(); ++i) sqlite3_bind_int64(st, i + 1, c.valores[i].toLongLong());
    const int columnas = sqlite3_column_count(st);
    for (int f = 0; f < kPantalla && sqlite3_step(st) == SQLITE_ROW; ++f)
        for (int col = 0; col < columnas; ++col) sqlite3_column_text(st, col);
    sqlite3_finalize(st);
    return filas;
}

struct Medida {
    double directo = 0, lista = 0;
    long filas = 0;
    bool iguales = false;
};

// perezosa: la lista lee sus filas al mostrarlas; se mide hasta tener la primera pantalla, frente a
// contarYPantalla. Si no, frente al recorrido entero.
Medida medir(sqlite3* db, ListaDetalle* lista, const ConsultaCapturas& c, int vueltas, bool perezosa) {
    std::vector<double> directo, cargada;
    long filasDirecto = 0;
    int filasLista = 0;
    const auto lado = [&] { return perezosa ? contarYPantalla(db, c) : recorrerSqlite(db, c); };
    const auto cargar = [&] {
        bool cargando = false;
        const int n = LlenarListView(lista, Conexion(), c.sql, TitulosListaCapturas(), CamposListaCapturas(),
                                     AnchosListaCapturas(), true, 7, cargando, c.valores);
        for (int f = 0; perezosa && f < kPantalla && f < lista->Filas(); ++f)
            for (int col = 0; col < lista->Columnas(); ++col) lista->Texto(f, col);
        return n;
    };
    lado();  // calienta las dos cachés
    cargar();
    for (int v = 0; v < vueltas; ++v) {
        qint64 t0 = AhoraNs();
        filasDirecto = lado();
        directo.push_back(SegundosDesde(t0));
        t0 = AhoraNs();
        filasLista = cargar();
        cargada.push_back(SegundosDesde(t0));
    }
    return {mediana(directo), mediana(cargada), filasDirecto, filasDirecto == filasLista};
}

constexpr int kGrabaciones = 1000;
constexpr int kPrimeraAnilla = 900000;

bool preparar(sqlite3* db, const char* sql, sqlite3_stmt** st) {
    if (sqlite3_prepare_v2(db, sql, -1, st, nullptr) == SQLITE_OK) return true;
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    return false;
}

// Lo mismo que una grabación, en SQLite directo con sentencias preparadas una vez: las dos consultas
// del almacén, la de anillamiento repetido, la búsqueda por clave y el alta de la fila.
struct GrabacionDirecta {
    sqlite3* db = nullptr;
    sqlite3_stmt *recibida = nullptr, *salida = nullptr, *repetida = nullptr, *clave = nullptr, *alta = nullptr;
    qint64 hoja = 0;
    int primera = 0, hechas = 0;
    QByteArray modelo, inscripcion;

    bool Abrir(const QString& ruta, qint64 h, const PartesAnilla& serie, int desde) {
        hoja = h;
        primera = desde;
        modelo = serie.modelo.toUtf8();
        inscripcion = serie.inscripcion.toUtf8();
        sqlite3_open(ruta.toUtf8().constData(), &db);
        const char* almacen = "SELECT * FROM ALMACEN WHERE Modelo=? AND Inscripcion=? AND CAST(NumInicial AS INTEGER)<=? "
                              "AND CAST(NumFinal AS INTEGER)>=? ";
        const bool ok =
            preparar(db, (QByteArray(almacen) + "AND TipoMovimiento='A'").constData(), &recibida) &&
            preparar(db, (QByteArray(almacen) + "AND (TipoMovimiento='D' OR TipoMovimiento='T')").constData(), &salida) &&
            preparar(db, "SELECT 1 FROM ANIAHO WHERE CodigoCentro=? AND Anilla=? AND TipoRegistro='A' LIMIT 1",
                     &repetida) &&
            preparar(db, "SELECT * FROM ANIAHO WHERE IdCabecera=? AND NumRegistro=?", &clave) &&
            preparar(db,
                     "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, InfoAnilla, "
                     "AnillaSustituida, IdEspecie, CodigoEdad, TamañoNidada, CodigoSexo, CodigoManipulacion, "
                     "CodigoTransporte, CodigoCircunstancia, CodigoCondicion, Ala, F8, Peso, Tarso, CodigoPlaca, "
                     "CodigoGrasa, CodigoMusculo, HoraCaptura, PrecisionFecha, CodigoEstado, CodigoEstatus, CodigoMuda, "
                     "CodigoReclamo, IniAnillador, Parentesco, Observaciones, Dato1, Dato2, Dato3, Anilla, Dato4, Dato5, "
                     "Dato6, CodigoEspecie) VALUES (?, ?, 'A', 'ESI', ?, '2', '', 372, '3', '', 'M', 'N', '0', NULL, "
                     "NULL, NULL, NULL, NULL, NULL, '9', '9', '9', '00:00', '0', 'B', 'U', '0', 'N', '', '', '', '', "
                     "'', '', ?, '', '', '', '10990')",
                     &alta);
        // La ventana trabaja sobre la conexión caliente del programa: esta se calienta igual.
        sqlite3_exec(db, "SELECT count(*), max(Anilla), max(IdCabecera) FROM ANIAHO; SELECT count(*) FROM ALMACEN",
                     nullptr, nullptr, nullptr);
        return ok;
    }
    ~GrabacionDirecta() {
        for (sqlite3_stmt* st : {recibida, salida, repetida, clave, alta}) sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // n grabaciones más; sus segundos, o -1 si una falla.
    double Tanda(int n) {
        const qint64 t0 = AhoraNs();
        for (int k = 0; k < n; ++k, ++hechas) {
            const int i = hechas;
            const int numero = primera + i;
            for (sqlite3_stmt* st : {recibida, salida}) {
                sqlite3_bind_text(st, 1, modelo.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 2, inscripcion.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_int(st, 3, numero);
                sqlite3_bind_int(st, 4, numero);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            const QByteArray tecleada = ("V" + QString::number(numero)).toUtf8();
            const QByteArray anilla = FormatearAnilla(QString::fromUtf8(tecleada)).toUtf8();
            sqlite3_bind_text(repetida, 1, "ESI", -1, SQLITE_STATIC);
            sqlite3_bind_text(repetida, 2, anilla.constData(), -1, SQLITE_STATIC);
            sqlite3_step(repetida);
            sqlite3_reset(repetida);
            sqlite3_bind_int64(clave, 1, hoja);
            sqlite3_bind_int(clave, 2, i + 1);
            sqlite3_step(clave);
            sqlite3_reset(clave);
            sqlite3_bind_int64(alta, 1, hoja);
            sqlite3_bind_int(alta, 2, i + 1);
            sqlite3_bind_text(alta, 3, tecleada.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(alta, 4, anilla.constData(), -1, SQLITE_STATIC);
            if (sqlite3_step(alta) != SQLITE_DONE) {
                std::fprintf(stderr, "alta directa: %s\n", sqlite3_errmsg(db));
                return -1;
            }
            sqlite3_reset(alta);
        }
        return SegundosDesde(t0);
    }
};

// Las grabaciones por la ventana: una captura nueva y después cada una con Grabar, que deja
// propuesta la anilla siguiente con la misma especie, edad y sexo.
struct GrabacionVentana {
    plataforma::GrabadoraMensajes grabadora;  // un cuadro sería una grabación rechazada
    frm07_DetallesHojasCampo ventana;

    void Abrir(qint64 hoja, int primera) {
        ventana.RecibirHoja(hoja, QStringLiteral("999000001"));
        ventana.Form_Activate();
        ventana.cmdNuevo_Click();
        auto combo = [&](const char* nombre) { return ventana.findChild<QComboBox*>(QString::fromLatin1(nombre)); };
        ventana.findChild<QLineEdit*>(QStringLiteral("txtNumAnilla"))->setText(QStringLiteral("V%1").arg(primera));
        ventana.txtNumAnilla_LostFocus();
        QComboBox* especie = combo("dbcboEspecie");
        especie->setCurrentIndex(especie->findText(QStringLiteral("10990"), Qt::MatchEndsWith));
        ventana.dbcboEspecie_LostFocus();
        SeleccionarCombo(combo("cboEdad"), QStringLiteral("3"));
        SeleccionarCombo(combo("cboSexo"), QStringLiteral("M"));
    }
    double Tanda(int n) {
        const qint64 t0 = AhoraNs();
        for (int i = 0; i < n; ++i) ventana.cmdGrabar_Click();
        const double segundos = SegundosDesde(t0);
        if (!grabadora.Mensajes().isEmpty()) {
            std::fprintf(stderr, "grabación rechazada: %s\n", qPrintable(grabadora.Mensajes().first().texto));
            return -1;
        }
        return segundos;
    }
    int Filas() { return ventana.findChild<ListaDetalle*>(QStringLiteral("lstDetallesCabecerasHoja"))->Filas(); }
};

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
    const Medida listado = medir(db, lista, todas, 3, true);
    const ConsultaCapturas deHoja = SentenciaCapturas(ModoCapturas::Hoja, hojaGrande, false, 0);
    const Medida hoja = medir(db, lista, deHoja, 30, false);
    sqlite3_close(db);

    // Grabación: una hoja vacía para la ventana y otra para SQLite directo, y su serie en el almacén.
    PartesAnilla serie;
    if (!PartirAnilla(FormatearAnilla(QStringLiteral("V%1").arg(kPrimeraAnilla)), serie)) return 1;
    const qint64 hojaVentana = hojas + 2, hojaDirecta = hojas + 3;
    for (qint64 h : {hojaVentana, hojaDirecta})
        if (!q.exec(QStringLiteral("INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, Anillador, CodLocalidad, "
                                   "FechaCaptura) SELECT %1, NumHoja + %1, CodAnillador, Anillador, CodLocalidad, "
                                   "FechaCaptura FROM ANICHO WHERE IdCabecera = 1")
                        .arg(h)))
            return 1;
    if (!EjecutarSentencia(q,
                           QStringLiteral("INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, "
                                          "Cantidad, Fecha, TipoMovimiento) VALUES ((SELECT ifnull(max(NumMov), 0) + 1 "
                                          "FROM ALMACEN), ?, ?, ?, ?, ?, '2024-01-01', 'A')"),
                           {serie.modelo, serie.inscripcion, QString::number(kPrimeraAnilla),
                            QString::number(kPrimeraAnilla + 2 * kGrabaciones - 1), 2 * kGrabaciones})) {
        std::fprintf(stderr, "almacén: %s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    // Graba el dueño de las hojas, como en el programa: la ventana no cambia hojas ajenas.
    if (!q.exec(QStringLiteral("SELECT CodAnillador FROM ANICHO WHERE IdCabecera = 1")) || !q.next()) return 1;
    CodigoAnilladorActual = q.value(0).toLongLong();
    q.finish();
    DatosAnillador = {QString::number(CodigoAnilladorActual), QStringLiteral("Banco")};
    // Las dos grabaciones por tandas alternas: la escritura en disco de cada alta, que es casi todo su
    // tiempo, varía con la carga de la máquina y así le toca igual a los dos lados.
    double grabacion = 0, directa = 0;
    {
        GrabacionVentana ventana;
        ventana.Abrir(hojaVentana, kPrimeraAnilla);
        GrabacionDirecta directo;
        if (!directo.Abrir(ruta, hojaDirecta, serie, kPrimeraAnilla + kGrabaciones)) return 1;
        constexpr int kTanda = 50;
        for (int hechas = 0; hechas < kGrabaciones && grabacion >= 0 && directa >= 0; hechas += kTanda) {
            const double v = ventana.Tanda(kTanda);
            const double d = directo.Tanda(kTanda);
            grabacion = v < 0 ? -1 : grabacion + v;
            directa = d < 0 ? -1 : directa + d;
        }
        if (ventana.Filas() != kGrabaciones) grabacion = -1;
    }
    if (grabacion < 0 || directa <= 0) {
        std::fprintf(stderr, "grabación fallida\n");
        return 1;
    }

    std::printf("mismo resultado: listado %s, hoja %s\n", listado.iguales ? "sí" : "NO", hoja.iguales ? "sí" : "NO");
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
    const double razonGrabacion = grabacion / directa;
    std::printf("grabación de %d capturas sobre %d: SQLite directo %.3f s, ventana %.3f s (%.2f ms por captura)\n",
                kGrabaciones, hojas * 10 + 500, directa, grabacion, grabacion * 1000 / kGrabaciones);
    std::printf("razón listado: %.2f (objetivo <= 4)\n", razonListado);
    std::printf("razón hoja: %.2f (objetivo <= 4)\n", razonHoja);
    std::printf("razón grabación: %.2f (objetivo <= 3)\n", razonGrabacion);
    std::printf("memoria pico (VmHWM): %ld kB\n", MemoriaPicoKb());
    return razonListado <= 4.0 && razonHoja <= 4.0 && razonGrabacion <= 3.0 ? 0 : 2;
}
