/*
 * Ring stock helpers on SQLite: the model list, range quantities, lenient number parsing, movement
 * insertion with the next NumMov, and the per-inscription totals stored in TIPOANILLAS.Total. The
 * totals pass through three steps. PrepararInscripciones pairs each inscription with a ring-code
 * prefix. ContarTotales counts banded rings in ANIAHO by prefix and, for the remainder, subtracts
 * ALMACEN movements. CalcularTotales writes the results in batches. Text comparisons uppercase
 * only ASCII letters, so "ñ" and accented letters stay as they are on both sides.
 */
#include "stock/almacen_anillas.h"

#include "core/conexion.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// Mayúsculas solo en ASCII: lo mismo que compara LIKE y la colación NOCASE de SQLite.
QString MayusculasAscii(const QString& texto) {
    // Only a–z change: "2a" becomes "2A", while "ñ" is left as it is.
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// The year is zero-padded to four digits, so 2010 gives "2010-01-01" and 999 gives "0999-01-01",
// keeping text comparison of dates in step with date order.
QString InicioAnio(int anio) { return QStringLiteral("%1-01-01").arg(anio, 4, 10, QLatin1Char('0')); }

void PonerError(QSqlError* destino, const QSqlError& error) {
    // A null destination means the caller does not want the error; the failure is still reported
    // through the return value.
    if (destino) *destino = error;
}

// Recorre la primera columna (texto) de cada fila de la sentencia con valores de texto enlazados.
bool RecorrerTextos(QSqlDatabase db, const QString& sql, const QStringList& valores,
                    const std::function<void(const char*, int)>& fila, QSqlError* error) {
    sqlite3* conexion = ManejadorSqlite(db);
    // With no SQLite handle, a connection error is reported and nothing is prepared.
    if (!conexion) {
        PonerError(error, QSqlError(QStringLiteral("SQLite"), QStringLiteral("La conexión no está abierta"),
                                    QSqlError::ConnectionError));
        return false;
    }
    // Records the connection's latest message and extended code, then returns false, so `return
    // fallo()` both reports and fails.
    const auto fallo = [&] {
        PonerError(error, QSqlError(QStringLiteral("SQLite"), QString::fromUtf8(sqlite3_errmsg(conexion)),
                                    QSqlError::StatementError, QString::number(sqlite3_extended_errcode(conexion))));
        return false;
    };
    sqlite3_stmt* sentencia = nullptr;
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v2(conexion, texto.constData(), int(texto.size()), &sentencia, nullptr) != SQLITE_OK)
        return fallo();
    // Finalizes the statement on every exit after a successful prepare, including a bind failure
    // or a failed step.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(sentencia, sqlite3_finalize);
    for (int i = 0; i < valores.size(); ++i) {
        const QByteArray v = valores[i].toUtf8();
        // Parameters are numbered from 1, so valores[0] fills the first ?. SQLITE_TRANSIENT makes
        // SQLite copy the bytes, which is needed because v is destroyed at the end of each
        // iteration.
        if (sqlite3_bind_text(sentencia, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            return fallo();
    }
    int rc;
    while ((rc = sqlite3_step(sentencia)) == SQLITE_ROW) {
        // A NULL value yields a null pointer and is skipped. The byte count is read after the
        // text, which gives the length of that UTF-8 text.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(sentencia, 0));
        if (t) fila(t, sqlite3_column_bytes(sentencia, 0));
    }
    // The loop stops at the first result other than SQLITE_ROW; SQLITE_DONE is success, and
    // anything else goes through fallo and returns false.
    return rc == SQLITE_DONE || fallo();
}

}  // namespace

const QStringList& ModelosAnilla() {
    // Built once on first call; later calls return the same list.
    static const QStringList modelos = {
        QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("1V"),
        QStringLiteral("2"), QStringLiteral("3"),  QStringLiteral("3M"), QStringLiteral("4"),  QStringLiteral("5"),
        QStringLiteral("6"), QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("A"),
        QStringLiteral("B"), QStringLiteral("C"),  QStringLiteral("D"),  QStringLiteral("E"),  QStringLiteral("F"),
        QStringLiteral("G"), QStringLiteral("K"),  QStringLiteral("L"),  QStringLiteral("P"),  QStringLiteral("T"),
        QStringLiteral("V"), QStringLiteral("Y")};
    return modelos;
}

std::optional<qint64> CantidadRango(qint64 inicial, qint64 final) {
    // CantidadRango(100, 149) gives 50 and equal ends give 1; a final below the initial number
    // gives no value.
    if (final < inicial) return std::nullopt;
    return final - inicial + 1;
}

// Spaces and tabs are removed first. Then an optional sign, digits, and an optional '.' with
// digits are taken, and the rest is ignored: "1 234x" gives 1234 and "-3.5kg" gives -3.5. No
// digits before the point gives 0 ("abc", "+"); ".5" gives 0.5, and "." alone fails to parse and
// gives 0.
double NumeroSerie(const QString& texto) {
    QString t;
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) t.append(c);
    qsizetype fin = 0;
    if (fin < t.size() && (t[fin] == QLatin1Char('+') || t[fin] == QLatin1Char('-'))) ++fin;
    const qsizetype inicioCifras = fin;
    while (fin < t.size() && t[fin] >= QLatin1Char('0') && t[fin] <= QLatin1Char('9')) ++fin;
    if (fin < t.size() && t[fin] == QLatin1Char('.')) {
        ++fin;
        while (fin < t.size() && t[fin] >= QLatin1Char('0') && t[fin] <= QLatin1Char('9')) ++fin;
    }
    if (fin == inicioCifras) return 0;
    bool ok = false;
    const double n = t.left(fin).toDouble(&ok);
    return ok ? n : 0;
}

std::optional<qint64> SiguienteNumMov(QSqlDatabase db, QSqlError* error) {
    QSqlQuery q(db);
    if (!EjecutarSentencia(q, QStringLiteral("SELECT MAX(NumMov) AS Maximo FROM ALMACEN")) || !q.next()) {
        PonerError(error, q.lastError());
        return std::nullopt;
    }
    // MAX over an empty table is NULL, so the first movement gets 1; with a maximum of 41 the
    // result is 42.
    return q.value(0).isNull() ? 1 : q.value(0).toLongLong() + 1;
}

// m.numMov is set only after the insert succeeds, so a failure leaves m unchanged.
bool InsertarMovimiento(QSqlDatabase db, MovimientoAlmacen& m, QSqlError* error) {
    const std::optional<qint64> numero = SiguienteNumMov(db, error);
    if (!numero) return false;
    QSqlQuery q(db);
    // El texto vacío se enlaza como tal: un QString nulo llegaría como Null.
    const auto texto = [](const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); };
    // The bound values follow the column list in order. The date is stored as yyyy-MM-dd, the same
    // form ContarTotales compares against.
    if (!EjecutarSentencia(q,
                           QStringLiteral("INSERT INTO ALMACEN (NumMov, Modelo, Inscripcion, NumInicial, NumFinal, "
                                          "Cantidad, Fecha, TipoMovimiento) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {*numero, texto(m.modelo), texto(m.inscripcion), texto(m.numInicial), texto(m.numFinal),
                            m.cantidad, m.fecha.toString(QStringLiteral("yyyy-MM-dd")), texto(m.tipoMovimiento)})) {
        PonerError(error, q.lastError());
        return false;
    }
    m.numMov = *numero;
    return true;
}

// Examples: "5" → ".5", "1V" → "1V", "0" → "..", "a" → "a." (found as "A", returned in its own
// case), and an unlisted "X9" → "X9..". The lists do not overlap, so the order of the checks does
// not change the result.
QString PrefijoInscripcion(const QString& i) {
    static const QStringList numericas = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                                          QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
                                          QStringLiteral("5"),  QStringLiteral("6"),  QStringLiteral("7"),
                                          QStringLiteral("8"),  QStringLiteral("9")};
    static const QStringList propias = {QStringLiteral("2A"), QStringLiteral("1V"), QStringLiteral("3M")};
    static const QStringList conPunto = {
        QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("C"),  QStringLiteral("D"),  QStringLiteral("E"),
        QStringLiteral("F"),  QStringLiteral("G"),  QStringLiteral("K"),  QStringLiteral("P"),  QStringLiteral("T"),
        QStringLiteral("V"),  QStringLiteral("Y"),  QStringLiteral("L"),  QStringLiteral("N"),  QStringLiteral("1L"),
        QStringLiteral("2L"), QStringLiteral("3L"), QStringLiteral("1N"), QStringLiteral("2N"), QStringLiteral("3N")};
    // Las inscripciones se comparan sin distinguir mayúsculas, como la base.
    const QString clave = MayusculasAscii(i);
    if (numericas.contains(clave)) return QLatin1Char('.') + i;
    if (propias.contains(clave)) return i;
    if (clave == QLatin1String("0")) return QStringLiteral("..");
    if (conPunto.contains(clave)) return i + QLatin1Char('.');
    return i + QStringLiteral("..");
}

std::optional<QList<EntradaInscripcion>> PrepararInscripciones(QSqlDatabase db, QSqlError* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!EjecutarSentencia(q, QStringLiteral("SELECT DISTINCT Inscripcion FROM TIPOANILLAS"))) {
        PonerError(error, q.lastError());
        return std::nullopt;
    }
    QList<EntradaInscripcion> entradas;
    // One entry per distinct inscription, each paired with its prefix.
    while (q.next()) {
        const QString i = q.value(0).toString();
        entradas.append({i, PrefijoInscripcion(i)});
    }
    // next() also returns false on a read error, so the query error is checked after the loop to
    // tell failure apart from the end of the rows.
    if (q.lastError().isValid()) {
        PonerError(error, q.lastError());
        return std::nullopt;
    }
    return entradas;
}

std::optional<int> AnioElegido(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("TODOS"), Qt::CaseInsensitive) == 0) return std::nullopt;
    return t.toInt();
}

std::optional<QList<qint64>> ContarTotales(QSqlDatabase db, const QList<EntradaInscripcion>& inscripciones,
                                           std::optional<int> anio, ClaseTotal clase, QSqlError* error) {
    // Every total starts at 0, and an empty list returns at once without querying.
    QList<qint64> totales(inscripciones.size(), 0);
    if (inscripciones.isEmpty()) return totales;

    // Prefijo (bytes UTF-8 en mayúsculas ASCII) → entradas que lo usan; varias pueden compartirlo.
    std::unordered_map<std::string, QList<int>> porPrefijo;
    size_t largo = 0;
    for (int n = 0; n < inscripciones.size(); ++n) {
        const QByteArray p = MayusculasAscii(inscripciones[n].prefijo).toUtf8();
        porPrefijo[p.toStdString()].append(n);
        // largo is the longest prefix in bytes; with the prefixes ".5" and "X9.." it is 4.
        largo = std::max(largo, size_t(p.size()));
    }

    // Un recorrido de los anillamientos con su hoja, paso a paso con SQLite (sin un QVariant por
    // fila): se cuentan los comienzos de código, tan largos como el prefijo más largo, y cada
    // comienzo cuenta después para los prefijos con que empieza (comparación literal, sin LIKE).
    QString sql = QStringLiteral(
        "SELECT ANIAHO.Anilla FROM ANIAHO INNER JOIN ANICHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera "
        "WHERE ANIAHO.TipoRegistro = 'A' AND ANIAHO.Anilla IS NOT NULL");
    QStringList valores;
    // For the year 2010, placed rings count only from '2010-01-01' up to, but not including,
    // '2011-01-01'. The remainder keeps only the upper bound, so it counts everything banded up to
    // the end of that year.
    if (anio) {
        // El año entero o hasta el 31 de diciembre: las fechas se guardan 'YYYY-MM-DD'.
        if (clase == ClaseTotal::Puestas) {
            sql += QStringLiteral(" AND ANICHO.FechaCaptura >= ?");
            valores << InicioAnio(*anio);
        }
        sql += QStringLiteral(" AND ANICHO.FechaCaptura < ?");
        valores << InicioAnio(*anio + 1);
    }
    std::unordered_map<std::string, qint64> comienzos;
    if (!RecorrerTextos(db, sql, valores, [&](const char* texto, int bytes) {
            // Each ring is cut to largo bytes and uppercased in ASCII, so rings with the same
            // start are counted once together; shorter rings keep their full length.
            std::string clave(texto, std::min(size_t(bytes), largo));
            for (char& c : clave)
                if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            ++comienzos[clave];
        }, error))
        return std::nullopt;
    // Every leading part of each start, of length 1 up to its size, is looked up. With largo 4,
    // the ring ".512" is stored as ".512", and the part ".5" adds its count to the entries of
    // inscription "5". One start can match several prefixes.
    for (const auto& [comienzo, cuenta] : comienzos)
        for (size_t n = 1; n <= comienzo.size(); ++n) {
            const auto it = porPrefijo.find(comienzo.substr(0, n));
            if (it == porPrefijo.end()) continue;
            for (int e : it->second) totales[e] += cuenta;
        }
    if (clase == ClaseTotal::Puestas) return totales;

    // Remanente: recibidas − puestas − devueltas − traspasadas, de cualquier modelo.
    QHash<QString, QList<int>> porInscripcion;
    for (int n = 0; n < inscripciones.size(); ++n)
        porInscripcion[MayusculasAscii(inscripciones[n].inscripcion)].append(n);
    QString sqlAlmacen = QStringLiteral(
        "SELECT Inscripcion, TipoMovimiento, SUM(Cantidad) AS Suma FROM ALMACEN WHERE Inscripcion IS NOT NULL");
    QVariantList valoresAlmacen;
    // Only an upper bound applies: all stock movements up to the end of the chosen year.
    if (anio) {
        sqlAlmacen += QStringLiteral(" AND Fecha < ?");
        valoresAlmacen << InicioAnio(*anio + 1);
    }
    sqlAlmacen += QStringLiteral(" GROUP BY Inscripcion, TipoMovimiento");
    QList<qint64> recibidas(inscripciones.size(), 0), salidas(inscripciones.size(), 0);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!EjecutarSentencia(q, sqlAlmacen, valoresAlmacen)) {
        PonerError(error, q.lastError());
        return std::nullopt;
    }
    while (q.next()) {
        const auto it = porInscripcion.constFind(MayusculasAscii(q.value(0).toString()));
        // Inscriptions not in the list, and movement types other than A, D and T, add nothing.
        if (it == porInscripcion.constEnd()) continue;
        const QString tipo = MayusculasAscii(q.value(1).toString());
        const qint64 suma = q.value(2).toLongLong();
        for (int e : *it) {
            if (tipo == QLatin1String("A"))
                recibidas[e] += suma;
            else if (tipo == QLatin1String("D") || tipo == QLatin1String("T"))
                salidas[e] += suma;
        }
    }
    if (q.lastError().isValid()) {
        PonerError(error, q.lastError());
        return std::nullopt;
    }
    // With 500 received, 120 placed and 30 returned or transferred, the total is 350; the result
    // can be negative.
    for (int n = 0; n < totales.size(); ++n) totales[n] = recibidas[n] - totales[n] - salidas[n];
    return totales;
}

bool CalcularTotales(QSqlDatabase db, const QList<EntradaInscripcion>& inscripciones, std::optional<int> anio,
                     ClaseTotal clase, QSqlError* error) {
    const std::optional<QList<qint64>> totales = ContarTotales(db, inscripciones, anio, clase, error);
    if (!totales) return false;
    // Una sentencia por tanda de inscripciones (no una por inscripción): cada tanda es todo o nada.
    constexpr int kTanda = 250;
    for (int desde = 0; desde < inscripciones.size(); desde += kTanda) {
        const int hasta = qMin<int>(inscripciones.size(), desde + kTanda);
        QStringList filas;
        QVariantList valores;
        for (int n = desde; n < hasta; ++n) {
            filas << QStringLiteral("(?, ?)");
            valores << inscripciones[n].inscripcion << (*totales)[n];
        }
        QSqlQuery q(db);
        // The CTE t holds the (inscription, total) pairs. The subquery takes the total matching
        // each row, and the IN clause limits the update to listed inscriptions, so other rows keep
        // their Total.
        if (!EjecutarSentencia(q,
                               QStringLiteral("WITH t(i, total) AS (VALUES %1) UPDATE TIPOANILLAS SET Total = "
                                              "(SELECT t.total FROM t WHERE TIPOANILLAS.Inscripcion = t.i) "
                                              "WHERE Inscripcion IN (SELECT i FROM t)")
                                   .arg(filas.join(QStringLiteral(", "))),
                               valores)) {
            PonerError(error, q.lastError());
            return false;
        }
    }
    return true;
}

bool TipoAnillaValido(const QString& modelo, const QString& inscripcion) {
    // Sizes are counted in UTF-16 units, and both texts must be non-empty.
    return !modelo.isEmpty() && !inscripcion.isEmpty() && modelo.size() <= kMaxLetrasModelo &&
           inscripcion.size() <= kMaxLetrasInscripcion;
}

bool InsertarTipoAnilla(QSqlDatabase db, const QString& modelo, const QString& inscripcion, QSqlError* error) {
    QSqlQuery q(db);
    // A new type starts with Total 0 until CalcularTotales writes its count.
    if (!EjecutarSentencia(q, QStringLiteral("INSERT INTO TIPOANILLAS (Modelo, Inscripcion, Total) VALUES (?, ?, 0)"),
                           {modelo, inscripcion})) {
        PonerError(error, q.lastError());
        return false;
    }
    return true;
}
