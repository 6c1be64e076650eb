/*
 * Builds synthetic benchmark databases by copying the shipped base and filling it through raw
 * sqlite3 prepared statements: Sqlite owns the handle, and Sentencia binds, steps and resets one
 * statement that is reused for every row. GenerarBaseSintetica reads code lists from the reference
 * tables, then inserts ringers, localities, sheets and captures in a single transaction. When
 * asked to, it runs the update steps through a separate Qt connection named "generador" and fills
 * ALMACEN in a second transaction. One seeded QRandomGenerator drives every random choice. The
 * remaining functions time runs and prepare exports and empty bases over the shared connection.
 */
#include "comun/generador.h"

#include "core/actualizacion.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "exchange/exportacion.h"
#include "exchange/ficheros.h"
#include "exchange/valores_intercambio.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariant>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

// Tres series: A (modelo A, 5 cifras), L (modelo L, 6 cifras) y 0 (sin letras, 6 cifras).
constexpr int kSeries = 3;

// Series 0 gives "A.." plus five digits, series 1 gives "L." plus six, and any other value gives
// ".." plus six; for example, serie 1 with numero 42 gives "L.000042".
QString anillaDeSerie(int serie, int numero) {
    switch (serie) {
    case 0: return QStringLiteral("A..%1").arg(numero, 5, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("L.%1").arg(numero, 6, 10, QLatin1Char('0'));
    default: return QStringLiteral("..%1").arg(numero, 6, 10, QLatin1Char('0'));
    }
}

// Owns the handle and closes it on destruction; a null handle makes the close a no-op, which lets
// the function null it after closing by hand.
struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() { sqlite3_close(db); }
    bool exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
        std::fprintf(stderr, "generador: %s: %s\n", sql, error);
        sqlite3_free(error);
        return false;
    }
};

struct Sentencia {
    sqlite3_stmt* st = nullptr;
    // A prepare error is only reported to stderr, so callers learn of a failure through paso.
    Sentencia(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "generador: %s: %s\n", sql, sqlite3_errmsg(db));
    }
    ~Sentencia() { sqlite3_finalize(st); }
    void texto(int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when this method
        // returns.
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    void entero(int i, qint64 v) { sqlite3_bind_int64(st, i, v); }
    void real(int i, double v) { sqlite3_bind_double(st, i, v); }
    void nulo(int i) { sqlite3_bind_null(st, i); }
    // Counts as success only on SQLITE_DONE, since the inserts return no rows. The reset lets the
    // same statement run again, but the bindings survive it, so each row must rebind every
    // parameter.
    bool paso() {
        const bool ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) std::fprintf(stderr, "generador: %s\n", sqlite3_errmsg(sqlite3_db_handle(st)));
        sqlite3_reset(st);
        return ok;
    }
};

// Returns the first column of every row as text, in whatever order SQLite yields them; prepare
// errors are not checked, and no rows gives an empty list.
QStringList codigos(sqlite3* db, const char* sql) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

}  // namespace

// n mod 3 picks the series and n / 3 + 1 the number: n = 0 gives "A..00001", and n = 7 gives serie
// 1, numero 3, "L.000003".
QString AnillaSintetica(int n) { return anillaDeSerie(n % kSeries, n / kSeries + 1); }

bool GenerarBaseSintetica(const QString& ruta, const ParametrosGenerador& p) {
    // QFile::copy will not overwrite an existing file, so any earlier file at this path is removed
    // first.
    QFile::remove(ruta);
    if (!QFile::copy(QStringLiteral(NIDORA_BASE_ENVIADA), ruta)) {
        std::fprintf(stderr, "generador: no se puede copiar la base enviada a %s\n", qPrintable(ruta));
        return false;
    }
    // Makes the copy readable and writable by its owner, even if the source file is read-only.
    QFile(ruta).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QRandomGenerator azar(p.semilla);
    Sqlite s;
    if (sqlite3_open(ruta.toUtf8().constData(), &s.db) != SQLITE_OK) return false;
    // Every generated insert runs in one transaction with foreign key checks off.
    if (!s.exec("PRAGMA foreign_keys=OFF; BEGIN")) return false;

    const QStringList habitats = codigos(s.db, "SELECT CodigoHabitat FROM ICAHAB");
    const QStringList metodos = codigos(s.db, "SELECT CodigoMetodo FROM ANIMCA");
    const QStringList edades = codigos(s.db, "SELECT CodigoEdad FROM ICAAGE");
    const QStringList estatus = codigos(s.db, "SELECT CodigoEstatus FROM ICASTA");
    const QStringList especies = codigos(s.db, "SELECT IdEspecie FROM ANIBRD WHERE Iberica=1");
    const QStringList provincias = codigos(s.db, "SELECT CodigoProvincia FROM ICAPRO");

    // Grupos (códigos 9xxxxx) y anilladores; el primero de cada grupo es su coordinador.
    std::vector<qint64> anilladores, grupoDe;
    {
        Sentencia ins(s.db, "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, "
                            "CodigoGrupo, NombreGrupo, CodigoEntidad, NombreEntidad, IdAni) VALUES (?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < p.anilladores; ++i) {
            // Ringer i gets code 100001 + 7i and group 900001 + (i mod grupos); with grupos = 3, i
            // = 4 gives code 100029 in group 900002. With grupos = 0, every ringer goes to 900001.
            const qint64 codigo = 100001 + i * 7;
            const qint64 grupo = 900001 + (p.grupos > 0 ? i % p.grupos : 0);
            anilladores.push_back(codigo);
            grupoDe.push_back(grupo);
            ins.entero(1, i + 1);
            ins.entero(2, codigo);
            ins.texto(3, QStringLiteral("ANILLADOR %1").arg(i + 1));
            // The first grupos ringers are each the first member of their group, so they are
            // marked as its coordinator.
            ins.entero(4, p.grupos > 0 && i < p.grupos ? 1 : 0);
            ins.entero(5, grupo);
            ins.texto(6, QStringLiteral("GRUPO %1").arg(grupo));
            ins.texto(7, QStringLiteral("050001"));
            ins.texto(8, QStringLiteral("ENTIDAD AVALADORA"));
            ins.entero(9, i + 1);
            if (!ins.paso()) return false;
        }
    }
    // Localidades sintéticas además de las de ejemplo.
    QStringList localidades = codigos(s.db, "SELECT CodigoLocalidad FROM ANILOC");
    {
        Sentencia ins(s.db, "INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, NombreLocalidad, "
                            "Municipio, CuadranteLatitud, CuadranteLongitud, GradosLatitud, MinutosLatitud, "
                            "GradosLongitud, MinutosLongitud, IdLoc) VALUES (?,?,?,?,?,'N','W',?,?,?,?,?)");
        // New IdLocalidad and IdLoc values continue after the count of sample localities; codes
        // run S0001, S0002 and so on.
        const int base = localidades.size();
        for (int i = 0; i < p.localidades; ++i) {
            const QString codigo = QStringLiteral("S%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            localidades << codigo;
            ins.entero(1, base + i + 1);
            ins.texto(2, codigo);
            ins.texto(3, provincias[azar.bounded(provincias.size())]);
            ins.texto(4, QStringLiteral("Paraje sintético %1").arg(i + 1));
            ins.texto(5, QStringLiteral("Municipio %1").arg(i % 97 + 1));
            ins.texto(6, QString::number(36 + azar.bounded(8)));
            ins.texto(7, QString::number(azar.bounded(60)));
            ins.texto(8, QString::number(azar.bounded(9)));
            ins.texto(9, QString::number(azar.bounded(60)));
            ins.entero(10, base + i + 1);
            if (!ins.paso()) return false;
        }
    }

    // Hojas y capturas.
    Sentencia hoja(s.db,
                   "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, "
                   "CodigoMetodo, NumRedes, LongitudRed, HoraDesde, HoraHasta, Campanna, CodigoEstacion, "
                   "MannanaCodigoFuerza, MannanaCodigoDireccion, MannanaCodigoNubosidad, MannanaCodigoLluvia, "
                   "TardeCodigoFuerza, TardeCodigoDireccion, TardeCodigoNubosidad, TardeCodigoLluvia, Observaciones, "
                   "IdCab) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,'2','N','1','0','3','NE','2','0',?,?)");
    Sentencia captura(s.db,
                      "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
                      "InfoAnilla, HoraCaptura, PrecisionFecha, IdEspecie, CodigoEdad, CodigoSexo, CodigoCircunstancia, "
                      "CodigoCondicion, Ala, F8, Peso, Tarso, CodigoPlaca, CodigoGrasa, CodigoMusculo, CodigoEstado, "
                      "CodigoEstatus, CodigoMuda, CodigoReclamo, IniAnillador, CodigoManipulacion, CodigoTransporte) "
                      "VALUES (?,?,?,'ESI',?,?,?,?,'0',?,?,?,?,?,?,?,?,?,'9','9','9','B',?,'0','N',?,'N','0')");
    // Holds one sheet counter per ringer, plus 8 slots for groups, indexed by group code mod 8.
    // NumHoja is the owner code times 1000000 plus the counter, so ringer 100008's second sheet is
    // 100008000002.
    std::vector<qint64> contadorHojas(anilladores.size() + 8, 0);
    int puestas = 0;
    const QDate inicio(2015, 1, 1);
    for (int h = 0; h < p.hojas; ++h) {
        const int a = azar.bounded(static_cast<int>(anilladores.size()));
        // One sheet in ten belongs to the ringer's group instead of the ringer.
        const bool deGrupo = azar.bounded(10) == 0;
        const qint64 dueno = deGrupo ? grupoDe[a] : anilladores[a];
        const qint64 numHoja = dueno * 1000000 + (++contadorHojas[deGrupo ? anilladores.size() + (grupoDe[a] % 8) : a]);
        // Dates spread over 4000 days from 2015-01-01.
        const QDate fecha = inicio.addDays(azar.bounded(4000));
        const QString metodo = metodos[azar.bounded(metodos.size())];
        hoja.entero(1, h + 1);
        hoja.entero(2, numHoja);
        hoja.entero(3, dueno);
        hoja.texto(4, localidades[azar.bounded(localidades.size())]);
        hoja.texto(5, fecha.toString(Qt::ISODate));
        hoja.texto(6, habitats[azar.bounded(habitats.size())]);
        hoja.texto(7, metodo);
        // Only method "M" gets a net count and a net length, which is a multiple of 12. Other
        // methods bind NULL explicitly, because the previous sheet's values would otherwise remain
        // bound.
        if (metodo == QLatin1String("M")) {
            hoja.entero(8, 1 + azar.bounded(10));
            hoja.entero(9, 12 * (1 + azar.bounded(10)));
        } else {
            hoja.nulo(8);
            hoja.nulo(9);
        }
        hoja.texto(10, QStringLiteral("%1:00").arg(6 + azar.bounded(4), 2, 10, QLatin1Char('0')));
        hoja.texto(11, QStringLiteral("%1:30").arg(11 + azar.bounded(4), 2, 10, QLatin1Char('0')));
        hoja.texto(12, QStringLiteral("Campaña %1").arg(fecha.year()));
        hoja.texto(13, QStringLiteral("Estación %1").arg(a % 5 + 1));
        // Every seventh sheet carries an observation with ';' and an apostrophe, which
        // QuitarSeparadoresDeTextos later rewrites before export.
        hoja.texto(14, h % 7 == 0 ? QStringLiteral("Jornada con viento; O'Brien ayuda") : QString());
        hoja.entero(15, h + 1);
        if (!hoja.paso()) return false;
        for (int c = 0; c < p.capturasPorHoja; ++c) {
            // A recapture happens only after more than 100 rings are placed, with one chance in
            // ten. It reuses a random earlier ring index; otherwise puestas advances to a new
            // ring.
            const bool recuperacion = puestas > 100 && azar.bounded(10) == 0;
            const QString anilla = recuperacion ? AnillaSintetica(azar.bounded(puestas)) : AnillaSintetica(puestas++);
            captura.entero(1, h + 1);
            captura.entero(2, c + 1);
            captura.texto(3, recuperacion ? QStringLiteral("R") : QStringLiteral("A"));
            // NumeroAnilla is the ring with its dots removed, so "L.000003" becomes "L000003".
            captura.texto(4, QString(anilla).remove(QLatin1Char('.')));
            captura.texto(5, anilla);
            captura.texto(6, recuperacion ? QStringLiteral("4") : QStringLiteral("2"));
            captura.texto(7, QStringLiteral("%1:%2").arg(7 + c % 8, 2, 10, QLatin1Char('0')).arg(azar.bounded(60), 2, 10, QLatin1Char('0')));
            captura.entero(8, especies[azar.bounded(especies.size())].toLongLong());
            captura.texto(9, edades[azar.bounded(edades.size())]);
            captura.entero(10, azar.bounded(3));  // sexo del formato anterior: 0, 1, 2
            captura.texto(11, recuperacion ? QStringLiteral("20") : QString());
            captura.texto(12, recuperacion ? QStringLiteral("8") : QString());
            captura.real(13, 50 + azar.bounded(400) / 10.0);
            captura.real(14, 40 + azar.bounded(300) / 10.0);
            captura.real(15, 5 + azar.bounded(300) / 10.0);
            captura.real(16, 15 + azar.bounded(100) / 10.0);
            captura.texto(17, estatus[azar.bounded(estatus.size())]);
            captura.texto(18, QStringLiteral("AN%1").arg(a + 1));
            if (!captura.paso()) return false;
        }
    }
    if (!s.exec("COMMIT")) return false;
    // Closes the handle before the Qt connection opens the same file; nulling it afterwards keeps
    // the destructor from closing it again.
    sqlite3_close(s.db);
    s.db = nullptr;
    // Without actualizada, the base keeps the pre-update format and has no ALMACEN rows.
    if (!p.actualizada) return true;

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("generador"));
        db.setDatabaseName(ruta);
        QSqlError error;
        const bool ok = db.open() && EjecutarPasosActualizacion(db, &error);
        if (!ok) std::fprintf(stderr, "generador: actualización: %s\n", qPrintable(error.text()));
        db.close();
        if (!ok) {
            // The QSqlDatabase copy is released before removeDatabase, so no live handle still
            // refers to the named connection.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("generador"));
            return false;
        }
    }
    // Runs after db has left scope, so the connection is no longer in use when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("generador"));

    // Almacén: rangos recibidos de 1000 anillas que cubren lo puesto, y devoluciones más allá.
    if (sqlite3_open(ruta.toUtf8().constData(), &s.db) != SQLITE_OK || !s.exec("BEGIN")) return false;
    Sentencia mov(s.db, "INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, Cantidad, Fecha, "
                        "TipoMovimiento) VALUES (?,?,?,?,?,?,?,?)");
    // porSerie is the number of rings placed per series, rounded up by one; recibidos is how many
    // 1000-ring ranges cover them; extra adds ranges to approach p.movimientos. With puestas =
    // 3000 and movimientos = 2000: porSerie 1001, recibidos 2, extra 664, giving 666 ranges per
    // series.
    const int porSerie = puestas / kSeries + 1;
    const int tamano = 1000;
    const int recibidos = porSerie / tamano + 1;
    const int extra = qMax(0, p.movimientos / kSeries - recibidos);
    int numMov = 0;
    const char* modelos[kSeries] = {"A", "L", "0"};
    const int cifras[kSeries] = {5, 6, 6};
    for (int serie = 0; serie < kSeries; ++serie) {
        const int maximo = cifras[serie] == 5 ? 99999 : 999999;
        for (int r = 0; r < recibidos + extra; ++r) {
            const int primero = r * tamano + 1;
            const int ultimo = qMin(maximo, primero + tamano - 1);
            // Series A has five digits, so it stops after 100 ranges, once primero passes 99999.
            if (primero > maximo) break;
            // Only ranges beyond the received ones can be returns, and only at odd r; each range
            // is dated r days after 2015-01-01.
            const bool devolucion = r >= recibidos && r % 2 == 1;
            mov.entero(1, ++numMov);
            mov.texto(2, QLatin1String(modelos[serie]));
            mov.texto(3, QLatin1String(modelos[serie]));
            mov.texto(4, QStringLiteral("%1").arg(primero, cifras[serie], 10, QLatin1Char('0')));
            mov.texto(5, QStringLiteral("%1").arg(ultimo, cifras[serie], 10, QLatin1Char('0')));
            mov.entero(6, ultimo - primero + 1);
            mov.texto(7, inicio.addDays(r).toString(Qt::ISODate));
            mov.texto(8, devolucion ? QStringLiteral("D") : QStringLiteral("A"));
            if (!mov.paso()) return false;
        }
    }
    // The handle left open here is closed by the Sqlite destructor.
    return s.exec("COMMIT");
}

// Uses the steady clock, so differences are not affected by changes to the wall clock.
qint64 AhoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double SegundosDesde(qint64 inicioNs) { return (AhoraNs() - inicioNs) / 1e9; }

// Returns the process's peak resident set size as getrusage reports it.
long MemoriaPicoKb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// For each table, only text columns are rewritten, and only in rows that contain ';', CR or LF.
// Errors from the query are ignored.
void QuitarSeparadoresDeTextos(const QStringList& tablas) {
    QSqlQuery q(Conexion());
    for (const QString& t : tablas) {
        QList<ColumnaIntercambio> columnas;
        ColumnasIntercambio(Conexion(), t, &columnas);
        for (const ColumnaIntercambio& c : columnas)
            if (c.clase == ClaseColumna::Texto)
                q.exec(QStringLiteral("UPDATE %1 SET %2 = replace(replace(replace(%2, ';', ','), char(13), ' '), "
                                      "char(10), ' ') WHERE instr(%2, ';') OR instr(%2, char(13)) OR instr(%2, char(10))")
                           .arg(t, c.nombre));
    }
}

// Sets the global state so the current user acts as coordinator of group 900001, then removes
// separators from all exchange tables before exporting.
QString EnvioDelGrupo() {
    EsCoordinador = true;
    CoordinadorGrupoActual = 1;
    DatosGrupo = {QStringLiteral("900001"), QStringLiteral("GRUPO 900001")};
    DatosAnillador = DatosGrupo;
    QuitarSeparadoresDeTextos(kTablasIntercambio);
    SeleccionExportacion s;
    s.tipo = QStringLiteral("RangoHojas");
    s.hojaInicial = 0;
    // Covers every generated NumHoja, since the largest owner code times 1000000 plus a small
    // counter stays below 999999999999.
    s.hojaFinal = 999999999999;
    const ResultadoExportacion r = ExportarTablas(s, kTablasIntercambio);
    QString error;
    if (!r.ok || !ComprimirFicheros(QStringLiteral("26121401"), r.ficheros, &error)) {
        std::fprintf(stderr, "la exportación falló: %s %s\n", qPrintable(r.mensaje), qPrintable(error));
        return QString();
    }
    // After compressing, only the packed send remains; the loose ANI*.TXT files are deleted.
    BorrarFicheros(CarpetaDatos(), QStringLiteral("ANI*.TXT"));
    return QStringLiteral("900001-26121401");
}

void CopiarBaseVacia(const QString& vacia, const QString& tablasBorradas) {
    {
        QSqlQuery q(Conexion());
        // VACUUM INTO writes a compacted copy of the open database to the given path; its result
        // is not checked.
        q.exec(QStringLiteral("VACUUM INTO '%1'").arg(vacia));
    }
    // The shared connection is closed, and the copy is then emptied through its own raw handle.
    CerrarConexion();
    sqlite3* db = nullptr;
    sqlite3_open(vacia.toUtf8().constData(), &db);
    QString sql;
    // Deletes all rows from each listed table and finishes with VACUUM to shrink the file; errors
    // from sqlite3_exec are ignored.
    for (const QString& t : tablasBorradas.split(u',')) sql += QStringLiteral("DELETE FROM %1; ").arg(t);
    sqlite3_exec(db, (sql + QStringLiteral("VACUUM")).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
