// Banco de medida de las comprobaciones del almacén sobre una base sintética de 200.000 capturas:
// devolución de un rango de 100.000 anillas frente a SQLite directo con la consulta por rango del
// índice de anillas; 10.000 anillas comprobadas en existencia, frente al tiempo de un recorrido
// completo de la tabla de capturas; y los totales de anillas puestas y
// remanentes de todas las inscripciones frente a un recorrido de ANIAHO con sus hojas.
#include "comun/generador.h"
#include "core/almacen.h"
#include "core/anillas.h"
#include "core/conexion.h"
#include "platform/mensajes.h"
#include "stock/almacen_anillas.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Un recorrido completo de ANIAHO: la búsqueda de una anilla sin su índice.
double RecorridoCompleto() {
    QSqlQuery q(Conexion());
    const qint64 t = AhoraNs();
    EjecutarSentencia(q, QStringLiteral("SELECT count(*) FROM ANIAHO NOT INDEXED WHERE Anilla=? AND TipoRegistro='A'"),
                      {QStringLiteral("Z..99999")});
    q.next();
    return SegundosDesde(t);
}

// Un recorrido de los anillamientos con su hoja: lo mínimo que necesitan los totales.
double RecorridoConHojas() {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    const qint64 t = AhoraNs();
    EjecutarSentencia(q, QStringLiteral("SELECT count(*) FROM ANIAHO INNER JOIN ANICHO ON ANICHO.IdCabecera = "
                                        "ANIAHO.IdCabecera WHERE ANIAHO.TipoRegistro = 'A'"));
    q.next();
    return SegundosDesde(t);
}

// Los totales como los pide la ventana de consultas: inscripciones, cuentas y escritura.
double Totales(std::optional<int> anio, ClaseTotal clase, int* inscripciones) {
    const qint64 t = AhoraNs();
    const auto entradas = PrepararInscripciones(Conexion());
    if (!entradas || !CalcularTotales(Conexion(), *entradas, anio, clase)) {
        std::printf("  ERROR en los totales\n");
        return 1e9;
    }
    *inscripciones = int(entradas->size());
    return SegundosDesde(t);
}

void Linea(const char* que, double segundos, double referencia, const char* extra = "") {
    std::printf("%-58s %10.3f ms  %s%s\n", que, segundos * 1e3, segundos < referencia ? "(bajo el recorrido)" : "(POR ENCIMA)",
                extra);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    // Con un argumento, la base se deja en esa ruta para examinarla después.
    const QString ruta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("Nidora_11.mdb"));
    ParametrosGenerador p;  // 20.000 hojas x 10 capturas = 200.000 capturas, 2.000 movimientos
    std::printf("Generando la base sintética...\n");
    const qint64 tGen = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    std::printf("  generada en %.1f s\n", SegundosDesde(tGen));
    if (!AbrirConexionSobre(ruta)) return 1;
    plataforma::GrabadoraMensajes grabadora;  // los avisos se anotan, no se muestran

    {
        QSqlQuery q(Conexion());
        EjecutarSentencia(q, QStringLiteral("SELECT count(*), sum(TipoRegistro='A') FROM ANIAHO"));
        q.next();
        QSqlQuery m(Conexion());
        EjecutarSentencia(m, QStringLiteral("SELECT count(*) FROM ALMACEN"));
        m.next();
        std::printf("  capturas: %lld (anillamientos %lld), movimientos: %lld\n", q.value(0).toLongLong(),
                    q.value(1).toLongLong(), m.value(0).toLongLong());
    }

    RecorridoCompleto();  // calienta la caché de páginas
    double recorrido = 1e9;
    for (int i = 0; i < 3; ++i) recorrido = qMin(recorrido, RecorridoCompleto());
    std::printf("\n%-58s %10.3f ms\n", "Recorrido completo de ANIAHO (referencia)", recorrido * 1e3);

    // Devolución de 100.000 anillas: una serie con anillas puestas (se para en la primera) y un
    // tramo libre (ninguna puesta: se mira todo el rango).
    struct Caso {
        const char* nombre;
        const char* modelo;
        const char* inscripcion;
        qint32 primero, ultimo;
    } casos[] = {
        {"Devolución L 1-100000 (con anillas puestas)", "L", "L", 1, 100000},
        {"Devolución L 800000-899999 (libre)", "L", "L", 800000, 899999},
        {"Devolución 0 1-100000 (con anillas puestas)", "0", "0", 1, 100000},
        {"Devolución A 1-99999 (con anillas puestas)", "A", "A", 1, 99999},
    };
    // Referencia de cada caso: SQLite directo, con la caché tan caliente como la del programa, con
    // la consulta por rango del índice de anillas (la primera puesta de cada forma de la serie) y
    // la del movimiento que cubre el rango; cada una preparada en cada vuelta, como el programa.
    sqlite3* db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK) return 1;
    const auto directa = [&](const Caso& c, QString* puesta) {
        puesta->clear();
        for (const FormaSerie& forma : FormasSerie(QLatin1String(c.modelo), QLatin1String(c.inscripcion))) {
            const qint32 hasta = qMin(c.ultimo, forma.Maximo());
            if (c.primero > hasta) continue;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT Anilla FROM ANIAHO WHERE Anilla>=? AND Anilla<=? AND TipoRegistro='A' "
                                   "ORDER BY Anilla LIMIT 1", -1, &st, nullptr);
            const QByteArray a = forma.Codigo(c.primero).toUtf8(), b = forma.Codigo(hasta).toUtf8();
            sqlite3_bind_text(st, 1, a.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, b.constData(), -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW && puesta->isEmpty())
                *puesta = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM ALMACEN WHERE Modelo=? AND CAST(NumInicial AS INTEGER)<=? "
                               "AND CAST(NumFinal AS INTEGER)>=?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, c.modelo, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, c.primero);
        sqlite3_bind_int(st, 3, c.ultimo);
        sqlite3_step(st);
        sqlite3_finalize(st);
    };
    constexpr int kVueltas = 200;
    double peorDevolucion = 0;
    bool iguales = true;
    for (const Caso& c : casos) {
        QString puesta;
        directa(c, &puesta);  // calienta las dos cachés
        ComprobarRangoDevolucion(QLatin1String(c.modelo), QLatin1String(c.inscripcion), c.primero, c.ultimo);
        qint64 t = AhoraNs();
        for (int v = 0; v < kVueltas; ++v) directa(c, &puesta);
        const double sDirecta = SegundosDesde(t) / kVueltas;
        grabadora.Limpiar();
        const quint64 antes = ConsultasAlmacen();
        t = AhoraNs();
        ComprobarRangoDevolucion(QLatin1String(c.modelo), QLatin1String(c.inscripcion), c.primero, c.ultimo);
        const quint64 consultas = ConsultasAlmacen() - antes;
        const QString avisos = grabadora.Textos().join(QStringLiteral(" | "));
        for (int v = 1; v < kVueltas; ++v)
            ComprobarRangoDevolucion(QLatin1String(c.modelo), QLatin1String(c.inscripcion), c.primero, c.ultimo);
        const double s = SegundosDesde(t) / kVueltas;
        // El mismo resultado: la misma anilla puesta avisada, o ninguna.
        const bool igual = puesta.isEmpty() ? !avisos.contains(QStringLiteral("ya está puesta"))
                                            : avisos.contains(QStringLiteral("La anilla ") + puesta + QStringLiteral(" ya"));
        iguales = iguales && igual;
        const QByteArray extra = QStringLiteral("  [directo %1 ms; %2 consultas; %3]")
                                     .arg(sDirecta * 1e3, 0, 'f', 3)
                                     .arg(consultas)
                                     .arg(avisos.left(120))
                                     .toUtf8();
        Linea(c.nombre, s, recorrido, extra.constData());
        peorDevolucion = qMax(peorDevolucion, s / sDirecta);
    }
    sqlite3_close(db);
    std::printf("devolución: mismo resultado que la consulta por rango: %s\n", iguales ? "sí" : "NO");
    // El peor caso frente a la consulta por rango del índice, que es el límite real.
    std::printf("razón devolución: %.2f (objetivo <= 3)\n", peorDevolucion);

    // Lo que costaría mirar anilla por anilla (una consulta por anilla), para comparar.
    {
        QSqlQuery q(Conexion());
        q.prepare(QStringLiteral("SELECT 1 FROM ANIAHO WHERE Anilla=? AND TipoRegistro='A'"));
        const FormaSerie forma{QStringLiteral("L"), 6};
        const qint64 t = AhoraNs();
        for (qint32 n = 800000; n <= 899999; ++n) {
            q.bindValue(0, forma.Codigo(n));
            q.exec();
            q.next();
        }
        std::printf("%-58s %10.3f ms  (sin cotejar)\n", "  comparación: una consulta por anilla, 100000 anillas",
                    SegundosDesde(t) * 1e3);
    }

    // 10.000 anillas puestas, partidas y comprobadas en existencia como lo hace la grabación.
    {
        QList<PartesAnilla> partes;
        for (int n = 0; n < 10000; ++n) {
            PartesAnilla pa;
            if (PartirAnilla(AnillaSintetica(n * 7), pa)) partes << pa;
        }
        int enAlmacen = 0;
        const quint64 antes = ConsultasAlmacen();
        const qint64 t = AhoraNs();
        for (const PartesAnilla& pa : std::as_const(partes))
            if (ComprobarAnillaEnAlmacen(pa.modelo, pa.inscripcion, pa.numero)) ++enAlmacen;
        const double s = SegundosDesde(t);
        const QByteArray extra = QStringLiteral("  [%1 anillas, %2 en almacén, %3 consultas]")
                                     .arg(partes.size())
                                     .arg(enAlmacen)
                                     .arg(ConsultasAlmacen() - antes)
                                     .toUtf8();
        Linea("Existencias de 10000 anillas (total)", s, recorrido, extra.constData());
        Linea("  una anilla (media)", s / qMax<qsizetype>(1, partes.size()), recorrido);
    }
    // Totales de anillas puestas y remanentes de todas las inscripciones.
    {
        QSqlQuery q(Conexion());
        EjecutarSentencia(q, QStringLiteral("SELECT count(*), count(DISTINCT Inscripcion) FROM TIPOANILLAS"));
        q.next();
        std::printf("\nTotales: %lld tipos de anilla, %lld inscripciones\n", q.value(0).toLongLong(),
                    q.value(1).toLongLong());
        RecorridoConHojas();
        double base = 1e9;
        for (int i = 0; i < 3; ++i) base = qMin(base, RecorridoConHojas());
        std::printf("%-58s %10.3f ms\n", "Recorrido de ANIAHO con sus hojas (referencia)", base * 1e3);
        struct CasoTotal {
            const char* nombre;
            std::optional<int> anio;
            ClaseTotal clase;
        } casosTotal[] = {
            {"Puestas, todos los años", std::nullopt, ClaseTotal::Puestas},
            {"Puestas de un año", 2018, ClaseTotal::Puestas},
            {"Remanente, sin año", std::nullopt, ClaseTotal::Retenidas},
            {"Remanente hasta un año", 2018, ClaseTotal::Retenidas},
        };
        double peor = 0;
        for (const CasoTotal& c : casosTotal) {
            int n = 0;
            double mejor = 1e9;
            for (int i = 0; i < 3; ++i) mejor = qMin(mejor, Totales(c.anio, c.clase, &n));
            peor = qMax(peor, mejor);
            std::printf("%-58s %10.3f ms  [%d inscripciones]\n", c.nombre, mejor * 1e3, n);
        }
        // Lo que costaría una consulta con LIKE por inscripción, para comparar.
        {
            const auto entradas = PrepararInscripciones(Conexion());
            QSqlQuery c(Conexion());
            c.prepare(QStringLiteral("SELECT count(*) FROM ANIAHO INNER JOIN ANICHO ON ANICHO.IdCabecera = "
                                     "ANIAHO.IdCabecera WHERE ANIAHO.TipoRegistro = 'A' AND ANIAHO.Anilla LIKE ?"));
            const qint64 t = AhoraNs();
            for (const EntradaInscripcion& e : *entradas) {
                c.bindValue(0, e.prefijo + QLatin1Char('%'));
                c.exec();
                c.next();
            }
            std::printf("%-58s %10.3f ms  (sin escribir)\n", "  comparación: una consulta LIKE por inscripción",
                        SegundosDesde(t) * 1e3);
        }
        std::printf("totales: la referencia solo recorre las capturas con su hoja (es el coste mínimo, no calcula "
                    "los totales): mismo resultado no aplica\n");
        std::printf("razón totales: %.2f (objetivo <= 3)\n", peor / base);
    }
    std::printf("memoria pico (VmHWM): %ld kB\n", MemoriaPicoKb());
    CerrarTodasLasConexiones();
    return 0;
}
