/*
 * Brings an older SQLite ringing database to the current format and records whether that work is
 * still pending in an INI file next to the application. EjecutarPasosActualizacion turns foreign
 * keys off outside a transaction, runs every step in pasosEnTransaccion inside one transaction,
 * and commits only after a full foreign-key check passes. There are two ways in. At startup,
 * ActualizarBaseDatos acts on the INI mark. From the menu, ComandoActualizarBD judges the format
 * by the first code in ICASEX and writes the mark as pending ("1") before the steps and as done
 * ("0") after them. Any failure goes to ControlErrores, which shows the database error and ends
 * the program.
 */
#include "core/actualizacion.h"

#include "core/conexion.h"
#include "core/duenos_hojas.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/perfil_ini.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The INI file is kept in the application folder, so every database opened by this copy of the
// program shares one pending mark.
QString ficheroConfiguracion() { return RutaAplicacion() + QStringLiteral("/Nidora.INI"); }

// Section and key of the pending mark. Missing reads as -1 and done as 0; any other number means
// the steps still have to run.
const QString kSeccion = QStringLiteral("Nidora");
const QString kClave = QStringLiteral("Actualización");

// ---------------------------------------------------------------------------------------------
// Filas fijas que escribe la actualización.

const std::vector<std::pair<const char*, const char*>> kDirecciones = {
    {"99", "Desconocido o no anotado"}, {"E", "Este"},           {"N", "Norte"},
    {"NE", "Noreste"},                  {"NW", "Noroeste"},      {"S", "Sur"},
    {"SE", "Sureste"},                  {"SW", "Suroeste"},      {"VA", "Variable"},
    {"NNE", "Nor-Nordeste"},            {"NNW", "Nor-Noroeste"}, {"SSE", "Sur-Sudeste"},
    {"SSW", "Sur-Sudoeste"},            {"ENE", "Este-Nordeste"}, {"ESE", "Este-Sudeste"},
    {"W", "Oeste"},                     {"WNW", "Oeste-Noroeste"}, {"WSW", "Oeste-Sudoeste"},
};

// Codes separated by single spaces. Each one becomes a bound parameter of the UPDATE that sets
// Iberica=0 in ANIBRD.
const char* const kEspeciesNoIbericas =
    "12470 12531 12411 20580 16170 10120 10080 10020 08000 02871 02873 02880 06720 06730 15722 15671 "
    "18760 18740 18771 18772 18630 20270 16180 20420 20480 20470 03160 03201 03070 13480 13430 20590 "
    "00221 12590 15232 15233 15231 05911 05912 05913 05341 20290 20260 11120 11062 11063 11061 10201 "
    "10202 10192 10191 10180 10175 10171 10172 10176 10173 13340 11490 11481 11482 11462 20610 00801 "
    "00802 01472 11213 11212 13071 13114 13113 13000 12980 12930 13122 13121 15492 20440 20620 20240 "
    "16740 11380 11393 06140 06830 11130 15090 05160 11862 11861 07351 07352 16330";

// Inscriptions of ring model "0", separated by single spaces. tiposAnilla gives each one a
// TIPOANILLAS row with a zero total.
const char* const kInscripcionesModelo0 =
    "AA AB AC AD AE AF AG AH AJ AK AL AM AN AP AR AS AT AU AV AX AY AZ "
    "BA BB BC BD BE BF BG BH BJ BK BL BM BN BP BR BS BT BU BV BX BZ "
    "CA CB CC CD CE CF CG CH CJ CK CL CM CN CP CR CS CT CU CV CX CY "
    "DA DB DC DD DE DF DG DH DJ DK DL DM DN DP DR DT DV DX DY "
    "EA EC EE EF EH EJ EK EL EM EN EP ER ET EV EX EY "
    "FA FC FE FF FH FJ FK FL FM FN FP FR FT FV FX FY "
    "HA HC HE HF HH HJ HK HL HP HR HT HV HX HY "
    "JC JE "
    "KA KC KE KF KG KH KL KM KN KP KR KT KV KX KY "
    "MA MC ME MF MG MH ML MM MN MP MR MT MV MX MY "
    "PA PC PE PF PG PH";

// Modelo e inscripción de cada tipo de anilla, en el orden en que se insertan.
std::vector<std::pair<QString, QString>> tiposAnilla() {
    // The resulting pairs go into TIPOANILLAS, whose primary key is (Modelo, Inscripcion), so no
    // pair may appear twice or the insert fails.
    std::vector<std::pair<QString, QString>> tipos;
    // Model "0" first gets the plain inscription "0", followed by every lettered one from the
    // list.
    tipos.emplace_back(QStringLiteral("0"), QStringLiteral("0"));
    for (const QString& i : QString::fromLatin1(kInscripcionesModelo0).split(QLatin1Char(' ')))
        tipos.emplace_back(QStringLiteral("0"), i);
    for (const char* m : {"10", "11", "1V"}) tipos.emplace_back(QString::fromLatin1(m), QString::fromLatin1(m));
    tipos.emplace_back(QStringLiteral("2"), QStringLiteral("2"));
    // Model "2" is the only model besides "0" and "L" with a second inscription.
    tipos.emplace_back(QStringLiteral("2"), QStringLiteral("2A"));
    for (const char* m : {"3", "3M", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F", "G", "J", "K"})
        tipos.emplace_back(QString::fromLatin1(m), QString::fromLatin1(m));
    // Model "L" takes eight inscriptions, none of them equal to a model name in the other loops.
    for (const char* i : {"1L", "1N", "2L", "2N", "3L", "3N", "L", "N"})
        tipos.emplace_back(QStringLiteral("L"), QString::fromLatin1(i));
    for (const char* m : {"M", "P", "R", "T", "V", "Y"})
        tipos.emplace_back(QString::fromLatin1(m), QString::fromLatin1(m));
    return tipos;
}

// Columnas de ANIAHO en el formato anterior, en su orden; la reconstrucción las copia tal cual.
const char* const kColumnasCapturaAnterior =
    "IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, "
    "AnillaSustituida, HoraCaptura, PrecisionFecha, CodigoProyecto, IdEspecie, CodigoEdad, TamañoNidada, "
    "CodigoSexo, CodigoManipulacion, CodigoTransporte, CodigoCircunstancia, CodigoCondicion, Ala, F8, "
    "Peso, Tarso, CodigoPlaca, CodigoGrasa, CodigoMusculo, CodigoEstado, CodigoEstatus, CodigoMuda, "
    "CodigoReclamo, IniAnillador, Parentesco, Observaciones, Dato1, Dato2, Dato3, Dato4, Dato5, Dato6, "
    "Revisado";

// ANIAHO en el formato nuevo: CodigoSexo texto de un carácter con su clave ICASEXIANIAHO, sin la
// relación antigua por IdEspecie, y CodigoEspecie al final con la clave ANIBRDANIAHO.
const char* const kCapturaNueva = R"(CREATE TABLE ANIAHO_nueva (
  IdCabecera INTEGER NOT NULL,
  NumRegistro INTEGER NOT NULL,
  TipoRegistro TEXT COLLATE NOCASE,
  CodigoCentro TEXT COLLATE NOCASE,
  NumeroAnilla TEXT COLLATE NOCASE,
  Anilla TEXT COLLATE NOCASE,
  InfoAnilla TEXT COLLATE NOCASE,
  AnillaSustituida TEXT COLLATE NOCASE,
  HoraCaptura TEXT,
  PrecisionFecha TEXT COLLATE NOCASE,
  CodigoProyecto TEXT COLLATE NOCASE,
  IdEspecie INTEGER,
  CodigoEdad TEXT COLLATE NOCASE,
  TamañoNidada TEXT COLLATE NOCASE,
  CodigoSexo TEXT(1) COLLATE NOCASE,
  CodigoManipulacion TEXT COLLATE NOCASE,
  CodigoTransporte TEXT COLLATE NOCASE,
  CodigoCircunstancia TEXT COLLATE NOCASE,
  CodigoCondicion TEXT COLLATE NOCASE,
  Ala REAL,
  F8 REAL,
  Peso REAL,
  Tarso REAL,
  CodigoPlaca TEXT COLLATE NOCASE,
  CodigoGrasa TEXT COLLATE NOCASE,
  CodigoMusculo TEXT COLLATE NOCASE,
  CodigoEstado TEXT COLLATE NOCASE,
  CodigoEstatus TEXT COLLATE NOCASE,
  CodigoMuda TEXT COLLATE NOCASE,
  CodigoReclamo TEXT COLLATE NOCASE,
  IniAnillador TEXT COLLATE NOCASE,
  Parentesco TEXT COLLATE NOCASE,
  Observaciones TEXT COLLATE NOCASE,
  Dato1 TEXT COLLATE NOCASE,
  Dato2 TEXT COLLATE NOCASE,
  Dato3 TEXT COLLATE NOCASE,
  Dato4 TEXT COLLATE NOCASE,
  Dato5 TEXT COLLATE NOCASE,
  Dato6 TEXT COLLATE NOCASE,
  Revisado INTEGER DEFAULT 0,
  CodigoEspecie TEXT(5) COLLATE NOCASE,
  PRIMARY KEY (IdCabecera, NumRegistro),
  CONSTRAINT ICASEXIANIAHO FOREIGN KEY (CodigoSexo) REFERENCES ICASEX (CodigoSexo),
  CONSTRAINT ANIBRDANIAHO FOREIGN KEY (CodigoEspecie) REFERENCES ANIBRD (CodigoEspecie)
))";

// Groups ringing rows (TipoRegistro 'A') by centre, ring and number and keeps only groups with
// more than one row. For example, two 'A' rows with the same centre, ring and number give
// TotAnillas 2.
const char* const kVistaAnillamientos =
    "CREATE VIEW Anillamientos_Dup AS SELECT ANIAHO.CodigoCentro AS CodigoCentro, ANIAHO.Anilla AS Anilla, "
    "ANIAHO.NumeroAnilla AS NumeroAnilla, ANIAHO.TipoRegistro AS TipoRegistro, Count(*) AS TotAnillas "
    "FROM ANICHO INNER JOIN ANIAHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera WHERE ANIAHO.TipoRegistro='A' "
    "GROUP BY ANIAHO.CodigoCentro, ANIAHO.Anilla, ANIAHO.NumeroAnilla, ANIAHO.TipoRegistro "
    "HAVING Count(*)>1";

// Recoveries ('R') are also grouped by capture date and time, so the same ring recovered on two
// different days is not counted as a duplicate.
const char* const kVistaRecuperaciones =
    "CREATE VIEW Recuperaciones_Dup AS SELECT ANIAHO.CodigoCentro AS CodigoCentro, ANIAHO.Anilla AS Anilla, "
    "ANIAHO.NumeroAnilla AS NumeroAnilla, ANIAHO.TipoRegistro AS TipoRegistro, "
    "ANICHO.FechaCaptura AS FechaCaptura, ANIAHO.HoraCaptura AS HoraCaptura, Count(*) AS TotAnillas "
    "FROM ANICHO INNER JOIN ANIAHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera WHERE ANIAHO.TipoRegistro='R' "
    "GROUP BY ANIAHO.CodigoCentro, ANIAHO.Anilla, ANIAHO.NumeroAnilla, ANIAHO.TipoRegistro, "
    "ANICHO.FechaCaptura, ANIAHO.HoraCaptura "
    "HAVING Count(*)>1";

// El centro (y la hora en las recuperaciones) no se compara al volver a las capturas: una
// anilla repetida en otro centro también sale.
const char* const kVistaDuplicados =
    "CREATE VIEW Datos_Duplicados AS "
    "SELECT DISTINCT ANIAHO.*, ANIBRD.NombreEspecie AS NombreEspecie, ANICHO.NumHoja AS NumHoja, "
    "ANICHO.FechaCaptura AS FechaCaptura, "
    "CAST(julianday(ANICHO.FechaCaptura) - julianday('1900-01-01') AS INTEGER) AS DifFecha "
    "FROM ANICHO, ANIBRD, ANIAHO, Anillamientos_Dup "
    "WHERE ANIAHO.Anilla = Anillamientos_Dup.Anilla AND ANIAHO.TipoRegistro = Anillamientos_Dup.TipoRegistro "
    "AND ANIAHO.NumeroAnilla = Anillamientos_Dup.NumeroAnilla AND ANIAHO.IdEspecie = ANIBRD.IdEspecie "
    "AND ANIAHO.IdCabecera = ANICHO.IdCabecera "
    "UNION "
    "SELECT DISTINCT ANIAHO.*, ANIBRD.NombreEspecie, ANICHO.NumHoja, ANICHO.FechaCaptura, "
    "CAST(julianday(ANICHO.FechaCaptura) - julianday('1900-01-01') AS INTEGER) "
    "FROM ANICHO, ANIBRD, ANIAHO, Recuperaciones_Dup "
    "WHERE ANIAHO.Anilla = Recuperaciones_Dup.Anilla AND ANIAHO.TipoRegistro = Recuperaciones_Dup.TipoRegistro "
    "AND ANIAHO.NumeroAnilla = Recuperaciones_Dup.NumeroAnilla "
    "AND ANICHO.FechaCaptura = Recuperaciones_Dup.FechaCaptura AND ANIAHO.IdEspecie = ANIBRD.IdEspecie "
    "AND ANIAHO.IdCabecera = ANICHO.IdCabecera";

// La unión por la derecha de ANIMAT se escribe como unión por la izquierda desde ANICHO: las
// mismas filas, y la entienden también los clientes ODBC con un SQLite anterior a 3.39.
const char* const kVistaExcel =
    "CREATE VIEW Datos_Excel AS SELECT ANIMAT.CodigoGrupo AS CodigoGrupo, ANIMAT.NombreGrupo AS NombreGrupo, "
    "ANIAHO.Anilla AS Anilla, ANIAHO.InfoAnilla AS InfoAnilla, ANIAHO.AnillaSustituida AS AnillaSustituida, "
    "ANIBRD.NombreEspecie AS NombreEspecie, ANIBRD.CodigoEspecie AS CodigoEspecie, "
    "ANICHO.FechaCaptura AS FechaCaptura, ANIAHO.HoraCaptura AS HoraCaptura, ANIAHO.CodigoEdad AS CodigoEdad, "
    "ANIAHO.CodigoSexo AS CodigoSexo, ANIAHO.CodigoEstatus AS CodigoModoStatus, "
    "ANILOC.NombreLocalidad AS NombreLocalidad, ANILOC.Municipio AS MUNICIPIO, "
    "ANILOC.CodigoLocalidad AS CodigoLocalidad, ANILOC.CodigoProvincia AS CodigoPROVINCIA, "
    "ANICHO.Observaciones AS Observaciones, ANICHO.CodigoHabitat AS CodigoHabitat, "
    "ANICHO.CodigoMetodo AS CodigoMetodo, ANICHO.NumRedes AS NumRedes, ANICHO.LongitudRed AS LongitudRed, "
    "ANICHO.HoraDesde AS HoraDesde, ANICHO.HoraHasta AS HoraHasta, ANICHO.Campanna AS Campanna, "
    "ANICHO.CodigoEstacion AS CodigoEstacion, ANICHO.MannanaCodigoFuerza AS MannanaCodigoFuerza, "
    "ANICHO.MannanaCodigoDireccion AS MannanaCodigoDireccion, "
    "ANICHO.MannanaCodigoNubosidad AS MannanaCodigoNubosidad, ANICHO.MannanaCodigoLluvia AS MannanaCodigoLluvia, "
    "ANICHO.TardeCodigoFuerza AS TardeCodigoFuerza, ANICHO.TardeCodigoDireccion AS TardeCodigoDireccion, "
    "ANICHO.TardeCodigoNubosidad AS TardeCodigoNubosidad, ANICHO.TardeCodigoLluvia AS TardeCodigoLluvia, "
    "ANICHO.Dato1 AS Dato1, ANICHO.Dato2 AS Dato2, ANICHO.Dato3 AS Dato3, ANICHO.Dato4 AS Dato4, "
    "ANICHO.Dato5 AS Dato5, ANICHO.Dato6 AS Dato6, ANIAHO.Parentesco AS Parentesco, "
    "ANIAHO.TipoRegistro AS TipoRegistro, ANIAHO.CodigoCentro AS CodigoCentro, "
    "ANIAHO.CodigoCondicion AS CodigoCondicion, ANIAHO.CodigoCircunstancia AS CodigoCircunstancia, "
    "ANIAHO.CodigoReclamo AS CodigoReclamo, ANIAHO.Ala AS Ala, ANIAHO.F8 AS F8, ANIAHO.Peso AS Peso, "
    "ANIAHO.Tarso AS Tarso, ANIAHO.CodigoPlaca AS CodigoPlaca, ANIAHO.CodigoGrasa AS CodigoGrasa, "
    "ANIAHO.CodigoMusculo AS CodigoMusculo, ANIAHO.PrecisionFecha AS CodigoPrecision, "
    "ANIAHO.CodigoEstado AS CodigoEstado, ANIAHO.TamañoNidada AS CodigoTamañoNidada, "
    "ANIAHO.CodigoMuda AS CodigoMuda, ANIAHO.CodigoManipulacion AS Manipulacion, "
    "ANIAHO.CodigoTransporte AS Transporte, ANIAHO.IniAnillador AS IniAnillador "
    "FROM ANICHO LEFT JOIN ANILOC ON ANICHO.CodLocalidad = ANILOC.CodigoLocalidad "
    "LEFT JOIN ANIMAT ON ANIMAT.CodigoAnillador = ANICHO.CodAnillador "
    "INNER JOIN ANIAHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera "
    "INNER JOIN ANIBRD ON ANIBRD.IdEspecie = ANIAHO.IdEspecie";

// ---------------------------------------------------------------------------------------------

// Ejecuta una sentencia y la cierra enseguida: una sentencia abierta impediría borrar tablas
// o confirmar la transacción.
bool ejecutar(QSqlDatabase& db, const QString& sql, QSqlError* error, const QVariantList& valores = {}) {
    // The statement is run and finished in every case. The error is copied only when the call
    // fails and the caller passed somewhere to store it.
    QSqlQuery q(db);
    const bool ok = EjecutarSentencia(q, sql, valores);
    if (!ok && error) *error = q.lastError();
    q.finish();
    return ok;
}

// Literals are decoded as UTF-8, so column names such as TamañoNidada reach SQLite intact.
bool ejecutar(QSqlDatabase& db, const char* sql, QSqlError* error, const QVariantList& valores = {}) {
    return ejecutar(db, QString::fromUtf8(sql), error, valores);
}

// Inserta cada fila con la misma sentencia preparada.
bool insertarFilas(QSqlDatabase& db, const QString& sql, const std::vector<QVariantList>& filas, QSqlError* error) {
    // The statement is prepared once and values are bound by position for each row. It stops at
    // the first row that fails; rows inserted before it are left as they are. An empty list
    // inserts nothing and returns true.
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (error) *error = q.lastError();
        return false;
    }
    for (const QVariantList& fila : filas) {
        for (int i = 0; i < fila.size(); ++i) q.bindValue(i, fila[i]);
        if (!q.exec()) {
            if (error) *error = q.lastError();
            return false;
        }
    }
    q.finish();
    return true;
}

// Índices propios de una tabla (los automáticos de las claves se rehacen solos).
bool indicesDe(QSqlDatabase& db, const QString& tabla, QStringList* sentencias, QSqlError* error) {
    // In SQLite the automatic key indexes have NULL sql, so this filter keeps only indexes that
    // were created explicitly. Ordering by name makes the rebuild repeat them in a fixed order.
    // Results are appended to sentencias, which is not cleared first.
    QSqlQuery q(db);
    if (!EjecutarSentencia(q,
                           QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? "
                                          "AND sql IS NOT NULL ORDER BY name"),
                           {tabla})) {
        if (error) *error = q.lastError();
        return false;
    }
    while (q.next()) sentencias->append(q.value(0).toString());
    q.finish();
    return true;
}

// Shapes a check failure like a driver-reported statement error, so ControlErrores reports it the
// same way as any other failure.
QSqlError errorClaveExterna(const QString& detalle) {
    // 787: SQLITE_CONSTRAINT_FOREIGNKEY.
    return QSqlError(QStringLiteral("SQLite"), QStringLiteral("FOREIGN KEY constraint failed: ") + detalle,
                     QSqlError::StatementError, QStringLiteral("787"));
}

// Comprueba todas las claves externas antes de confirmar (se desactivan durante los pasos).
bool comprobarClavesExternas(QSqlDatabase& db, QSqlError* error) {
    // foreign_key_check returns one row per violation: child table, rowid, parent table and key
    // index. Only the first violation is reported. Example detail: "ANIAHO (fila 12) -> ICASEX".
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
        if (error) *error = q.lastError();
        return false;
    }
    // Any row at all means at least one violation, so the commit must not happen.
    if (q.next()) {
        const QString detalle = QStringLiteral("%1 (fila %2) -> %3")
                                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        q.finish();
        if (error) *error = errorClaveExterna(detalle);
        return false;
    }
    q.finish();
    return true;
}

// Una base anterior con el código de entidad numérico perdió sus ceros: ANIMAT se reconstruye con
// la columna de texto (mismas columnas, en su orden) y cada código numérico vuelve a sus seis cifras.
bool entidadComoTexto(QSqlDatabase& db, QSqlError* error) {
    QStringList columnas;
    QString tipoEntidad;
    QString creacion;
    QVariant secuencia;
    {
        QSqlQuery q(db);
        // Columns are read in cid order so that the destination and source lists of the copy line
        // up one to one.
        if (!q.exec(QStringLiteral("SELECT name, type FROM pragma_table_info('ANIMAT') ORDER BY cid"))) {
            if (error) *error = q.lastError();
            return false;
        }
        while (q.next()) {
            columnas << q.value(0).toString();
            // The comparison ignores case because SQLite treats column names that way, so
            // "codigoentidad" also matches.
            if (columnas.last().compare(QLatin1String("CodigoEntidad"), Qt::CaseInsensitive) == 0)
                tipoEntidad = q.value(1).toString().toUpper();
        }
        // Nothing is rebuilt when the column is missing or its declared type already gives text
        // affinity. For example "VARCHAR(6)" contains CHAR and is skipped, while "INTEGER" goes on
        // to the rebuild.
        if (tipoEntidad.isEmpty() || tipoEntidad.contains(QLatin1String("TEXT")) ||
            tipoEntidad.contains(QLatin1String("CHAR")) || tipoEntidad.contains(QLatin1String("CLOB")))
            return true;
        // The original CREATE statement is reused so that every other column and constraint of
        // ANIMAT is kept unchanged.
        if (!q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name='ANIMAT'")) || !q.next()) {
            if (error) *error = q.lastError();
            return false;
        }
        creacion = q.value(0).toString();
        // sqlite_sequence exists only if some table uses AUTOINCREMENT, so a failed read just
        // leaves secuencia invalid.
        if (q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='ANIMAT'")) && q.next())
            secuencia = q.value(0);
        q.finish();
    }
    static const QRegularExpression tabla(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+\"?ANIMAT\"?"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The optional length is matched as well, so "CodigoEntidad NUMERIC(6)" becomes "CodigoEntidad
    // TEXT COLLATE NOCASE" with no leftover "(6)".
    static const QRegularExpression columna(QStringLiteral("\\bCodigoEntidad\\s+[A-Za-z]+(\\s*\\(\\s*\\d+\\s*\\))?"),
                                            QRegularExpression::CaseInsensitiveOption);
    creacion.replace(tabla, QStringLiteral("CREATE TABLE ANIMAT_nueva"));
    creacion.replace(columna, QStringLiteral("CodigoEntidad TEXT COLLATE NOCASE"));
    QStringList destino, origen;
    for (const QString& c : columnas) {
        // Every name is double-quoted with inner quotes doubled, so any column name stays valid in
        // the INSERT.
        const QString nombre = QLatin1Char('"') + QString(c).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        destino << nombre;
        // Numeric values are padded to six digits, for example 1234 becomes '001234'. Values
        // already stored as text are copied unchanged.
        origen << (c.compare(QLatin1String("CodigoEntidad"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN printf('%06d', %1) "
                                        "ELSE %1 END").arg(nombre)
                       : nombre);
    }
    // Index definitions are captured before the DROP, because dropping ANIMAT also drops its
    // indexes.
    QStringList indices;
    if (!indicesDe(db, QStringLiteral("ANIMAT"), &indices, error)) return false;
    if (!ejecutar(db, creacion, error)) return false;
    if (!ejecutar(db,
                  QStringLiteral("INSERT INTO ANIMAT_nueva (%1) SELECT %2 FROM ANIMAT")
                      .arg(destino.join(QStringLiteral(", ")), origen.join(QStringLiteral(", "))),
                  error))
        return false;
    if (!ejecutar(db, "DROP TABLE ANIMAT", error)) return false;
    if (!ejecutar(db, "ALTER TABLE ANIMAT_nueva RENAME TO ANIMAT", error)) return false;
    for (const QString& indice : indices)
        if (!ejecutar(db, indice, error)) return false;
    // El contador sigue donde estaba: un IdAni nunca se reutiliza.
    if (!secuencia.isValid()) return true;
    // Dropping ANIMAT removes its sequence row, and the copy may set a lower counter or none at
    // all when the table is empty. Inserting a missing row and then taking max keeps the old
    // value: with an old counter of 500 and a highest IdAni of 480, the counter ends at 500.
    return ejecutar(db,
                    "INSERT INTO sqlite_sequence (name, seq) SELECT 'ANIMAT', 0 "
                    "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'ANIMAT')",
                    error) &&
           ejecutar(db, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'ANIMAT'", error, {secuencia});
}

// Runs the steps in a fixed order and returns false at the first failure. The steps after it do
// not run, and the caller does not commit.
bool pasosEnTransaccion(QSqlDatabase& db, QSqlError* error) {
    // Dirección del viento: la tabla se crea de nuevo con sus 18 filas.
    if (!ejecutar(db, "DROP TABLE ANIDVI", error)) return false;
    if (!ejecutar(db,
                  "CREATE TABLE ANIDVI (CodigoDireccion VARCHAR(3) COLLATE NOCASE PRIMARY KEY, "
                  "NombreDireccion VARCHAR(50) COLLATE NOCASE)",
                  error))
        return false;
    std::vector<QVariantList> filas;
    for (const auto& [codigo, nombre] : kDirecciones) filas.push_back({QString::fromUtf8(codigo), QString::fromUtf8(nombre)});
    if (!insertarFilas(db, QStringLiteral("INSERT INTO ANIDVI (CodigoDireccion, NombreDireccion) VALUES (?, ?)"),
                       filas, error))
        return false;

    // Sexos: primero los códigos nuevos, que conviven con los antiguos hasta mover las capturas.
    filas = {{QStringLiteral("U"), QStringLiteral("Desconocido o no anotado")},
             {QStringLiteral("M"), QStringLiteral("Macho")},
             {QStringLiteral("F"), QStringLiteral("Hembra")}};
    if (!insertarFilas(db, QStringLiteral("INSERT INTO ICASEX (CodigoSexo, NombreSexo) VALUES (?, ?)"), filas, error))
        return false;

    // ANIAHO se reconstruye una sola vez con el sexo como texto, sin la relación por IdEspecie
    // y con CodigoEspecie al final; SQLite no cambia tipos ni restricciones de una tabla existente.
    QStringList indices;
    // The existing index definitions are reapplied by name to the rebuilt table. This works
    // because the old columns keep their names.
    if (!indicesDe(db, QStringLiteral("ANIAHO"), &indices, error)) return false;
    if (!ejecutar(db, kCapturaNueva, error)) return false;
    // La copia ya escribe cada fila en su forma final: el sexo con su letra ('0' U, '1' M, '2' F)
    // y el código de la especie cuando existe en ANIBRD. Es el mismo efecto que actualizar después
    // las filas copiadas, pero cada fila se escribe una sola vez.
    const QString columnas = QString::fromUtf8(kColumnasCapturaAnterior);
    // Only the single CodigoSexo entry in the source list is replaced. CAST AS TEXT lets a stored
    // integer 2 match '2' and become 'F'; any other value, such as 'X', passes through through
    // ELSE.
    QString origen = columnas;
    origen.replace(QStringLiteral("CodigoSexo,"),
                   QStringLiteral("CASE CAST(CodigoSexo AS TEXT) WHEN ? THEN ? WHEN ? THEN ? WHEN ? THEN ? "
                                  "ELSE CodigoSexo END,"));
    // The six bound values fill the CASE placeholders in order of appearance, as the pairs 0→U,
    // 1→M and 2→F. The subquery yields NULL when IdEspecie has no ANIBRD row.
    if (!ejecutar(db,
                  QStringLiteral("INSERT INTO ANIAHO_nueva (%1, CodigoEspecie) SELECT %2, "
                                 "(SELECT ANIBRD.CodigoEspecie FROM ANIBRD WHERE ANIBRD.IdEspecie = ANIAHO.IdEspecie) "
                                 "FROM ANIAHO")
                      .arg(columnas, origen),
                  error,
                  {QStringLiteral("0"), QStringLiteral("U"), QStringLiteral("1"), QStringLiteral("M"),
                   QStringLiteral("2"), QStringLiteral("F")}))
        return false;
    // The old table is dropped before the rename, because ANIAHO_nueva cannot take a name that is
    // still in use.
    if (!ejecutar(db, "DROP TABLE ANIAHO", error)) return false;
    if (!ejecutar(db, "ALTER TABLE ANIAHO_nueva RENAME TO ANIAHO", error)) return false;
    // Índices después de llenar la tabla: construirlos de una vez es más rápido que fila a fila.
    for (const QString& indice : indices)
        if (!ejecutar(db, indice, error)) return false;
    // IF NOT EXISTS keeps this step from failing if an index with this name is already there.
    if (!ejecutar(db, "CREATE INDEX IF NOT EXISTS ANIAHO_CodigoEspecie ON ANIAHO (CodigoEspecie)", error))
        return false;
    // Los códigos antiguos ya no los usa ninguna captura.
    if (!ejecutar(db, "DELETE FROM ICASEX WHERE CodigoSexo IN (?, ?, ?)", error,
                  {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}))
        return false;

    // Especies no habituales.
    const QStringList codigos = QString::fromLatin1(kEspeciesNoIbericas).split(QLatin1Char(' '));
    // One placeholder per code, so the IN list becomes "?,?,…" with exactly as many markers as
    // values.
    QStringList marcas;
    QVariantList valores;
    for (const QString& c : codigos) {
        marcas << QStringLiteral("?");
        valores << c;
    }
    // Codes missing from ANIBRD simply match no row.
    if (!ejecutar(db, QStringLiteral("UPDATE ANIBRD SET Iberica=0 WHERE CodigoEspecie IN (%1)").arg(marcas.join(',')),
                  error, valores))
        return false;

    // Anillador y grupo de cada hoja.
    if (!ejecutar(db, "ALTER TABLE ANICHO ADD COLUMN Anillador INT", error)) return false;
    // ADD COLUMN fails if the column already exists; this is one reason a database that is already
    // updated must not run these steps again.
    if (!ejecutar(db, "ALTER TABLE ANICHO ADD COLUMN Grupo INT", error)) return false;
    // Fills the two new columns from CodAnillador before any later step reads them.
    if (!CompletarGrupoAnillador(db, error)) return false;

    // Almacén de anillas.
    if (!ejecutar(db,
                  "CREATE TABLE MOVIMIENTOS (IdMov VARCHAR(1) COLLATE NOCASE PRIMARY KEY, "
                  "Descripcion VARCHAR(25) COLLATE NOCASE)",
                  error))
        return false;
    // These three movement types are the only parent rows ALMACEN.TipoMovimiento can refer to.
    filas = {{QStringLiteral("A"), QStringLiteral("Anillas recibidas")},
             {QStringLiteral("D"), QStringLiteral("Devolución")},
             {QStringLiteral("T"), QStringLiteral("Traspaso a otro grupo")}};
    if (!insertarFilas(db, QStringLiteral("INSERT INTO MOVIMIENTOS (IdMov, Descripcion) VALUES (?, ?)"), filas, error))
        return false;
    // The key to MOVIMIENTOS is checked only by foreign_key_check at the end while foreign keys
    // are off.
    if (!ejecutar(db,
                  "CREATE TABLE ALMACEN (NumMov INTEGER PRIMARY KEY, Modelo VARCHAR(2) COLLATE NOCASE, "
                  "Inscripcion VARCHAR(2) COLLATE NOCASE, NumInicial VARCHAR(6) COLLATE NOCASE, "
                  "NumFinal VARCHAR(6) COLLATE NOCASE, Cantidad INTEGER, Fecha TEXT, "
                  "TipoMovimiento VARCHAR(1) COLLATE NOCASE, "
                  "CONSTRAINT MOVIMIENTOSALMACEN FOREIGN KEY (TipoMovimiento) REFERENCES MOVIMIENTOS (IdMov))",
                  error))
        return false;
    // Las comprobaciones de existencias buscan por modelo, inscripción y tipo de movimiento.
    if (!ejecutar(db, "CREATE INDEX ALMACEN_Anillas ON ALMACEN (Modelo, Inscripcion, TipoMovimiento)", error))
        return false;
    // Separate index so that lookups by movement type alone do not scan the table.
    if (!ejecutar(db, "CREATE INDEX ALMACEN_TipoMovimiento ON ALMACEN (TipoMovimiento)", error)) return false;
    if (!ejecutar(db,
                  "CREATE TABLE TIPOANILLAS (Modelo VARCHAR(2) COLLATE NOCASE, Inscripcion VARCHAR(2) COLLATE NOCASE, "
                  "Total INTEGER, PRIMARY KEY (Modelo, Inscripcion))",
                  error))
        return false;
    // Every model and inscription pair starts with Total 0.
    filas.clear();
    for (const auto& [modelo, inscripcion] : tiposAnilla()) filas.push_back({modelo, inscripcion, 0});
    if (!insertarFilas(db, QStringLiteral("INSERT INTO TIPOANILLAS (Modelo, Inscripcion, Total) VALUES (?, ?, ?)"),
                       filas, error))
        return false;

    // Does nothing when CodigoEntidad is already text, so it is harmless on a database that needs
    // no entity change.
    if (!entidadComoTexto(db, error)) return false;
    if (!CrearIndicesConsultas(db, error)) return false;

    // Las dos vistas de agrupación antes de la que las lee.
    for (const char* vista : {kVistaAnillamientos, kVistaRecuperaciones, kVistaDuplicados, kVistaExcel})
        if (!ejecutar(db, vista, error)) return false;

    // Foreign keys were off for every step, so this single check covers the rows written by all of
    // them.
    return comprobarClavesExternas(db, error);
}

// La base está en el formato nuevo: tiene lo que solo añade la actualización (que va entera en una
// transacción, así que basta con que esté todo). ICASEX no cuenta: vacía o ilegible no dice nada.
bool baseActualizada(QSqlDatabase db) {
    // One SELECT returns a single boolean: all three new tables, CodigoEspecie in ANIAHO, and both
    // new ANICHO columns. A failed query counts as not updated.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT (SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('MOVIMIENTOS', 'ALMACEN', "
            "'TIPOANILLAS')) = 3 "
            "AND EXISTS (SELECT 1 FROM pragma_table_info('ANIAHO') WHERE name='CodigoEspecie') "
            "AND (SELECT count(*) FROM pragma_table_info('ANICHO') WHERE name IN ('Anillador', 'Grupo')) = 2")) ||
        !q.next())
        return false;
    return q.value(0).toBool();
}

// Primer código de ICASEX en orden; nada si la tabla está vacía o no se puede leer.
std::optional<QString> primerCodigoSexo() {
    // Codes sort before letters, so an old table whose codes begin with 0 yields "0", while a new
    // table with F, M and U yields "F".
    QSqlQuery q(Conexion());
    if (!q.exec(QStringLiteral("SELECT CodigoSexo FROM ICASEX ORDER BY CodigoSexo")) || !q.next()) return std::nullopt;
    return q.value(0).toString();
}

}  // namespace

// Returns -1 when the key is missing, because that default is passed to the profile read.
double LeerIni(const QString& seccion, const QString& clave) {
    return plataforma::LeerPerfilEntero(ficheroConfiguracion(), seccion, clave, -1);
}

void EscribirIni(const QString& seccion, const QString& clave, const QString& valor) {
    plataforma::EscribirPerfilTexto(ficheroConfiguracion(), seccion, clave, valor);
}

// The code is read as text so that numeric codes can be tested by their first character. For
// example 912 sets Grupo and 345 sets Anillador. A NULL code makes both conditions NULL, and an
// empty one fails the second, so neither column is written.
bool CompletarGrupoAnillador(QSqlDatabase db, QSqlError* error) {
    // Los códigos de grupo empiezan por 9; una hoja sin código no recibe ni grupo ni anillador.
    const char* const codigo = "CAST(CodAnillador AS TEXT)";
    if (!ejecutar(db, QStringLiteral("UPDATE ANICHO SET Grupo = CodAnillador WHERE substr(%1, 1, 1) = '9'").arg(codigo),
                  error))
        return false;
    return ejecutar(db,
                    QStringLiteral("UPDATE ANICHO SET Anillador = CodAnillador "
                                   "WHERE %1 <> '' AND substr(%1, 1, 1) <> '9'")
                        .arg(codigo),
                    error);
}

bool EjecutarPasosActualizacion(QSqlDatabase db, QSqlError* error) {
    // If the setting cannot be read, it is assumed to be on, so foreign keys end up switched back
    // on.
    bool clavesActivas = true;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA foreign_keys")) && q.next()) clavesActivas = q.value(0).toInt() != 0;
    }
    // Fuera de la transacción: dentro, SQLite no cambia este ajuste.
    ejecutar(db, "PRAGMA foreign_keys=OFF", nullptr);
    bool ok = false;
    {
        // The transaction object lives inside this block, so it is finished before foreign keys
        // are turned back on.
        Transaccion transaccion(db);
        if (!transaccion.Iniciada()) {
            if (error) *error = transaccion.Error();
        } else if (pasosEnTransaccion(db, error)) {
            ok = transaccion.Confirmar();
            if (!ok && error) *error = transaccion.Error();
        }
    }
    // Restored only if foreign keys were on before, so a connection that had them off keeps them
    // off.
    if (clavesActivas) ejecutar(db, "PRAGMA foreign_keys=ON", nullptr);
    return ok;
}

// The hourglass is removed first so that the message is not shown under a waiting cursor. The
// driver's own text is preferred over Qt's general text. The program is then ended.
void ControlErrores(const QSqlError& error) {
    plataforma::QuitarRelojArena();
    const QString descripcion = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    plataforma::MostrarMensaje(QStringLiteral("Error %1: %2").arg(NumeroError(error)).arg(descripcion),
                               plataforma::Botones::Aceptar, plataforma::Icono::Ninguno, QStringLiteral("ERROR"));
    plataforma::TerminarPrograma();
}

// Empty or unreadable ICASEX gives false. Otherwise the answer is true whenever the first code is
// not "F"; for example codes 0, 1, 2 give "0", which means the update is needed.
bool NecesitaActualizar() {
    const std::optional<QString> primero = primerCodigoSexo();
    return primero && *primero != QLatin1String("F");
}

// Startup path: the pending mark alone decides whether the steps run.
bool ActualizarBaseDatos() {
    const double valor = LeerIni(kSeccion, kClave);
    // Missing (-1) or done (0) means nothing to do. A value such as 1 carries on.
    if (valor == -1 || valor == 0) return true;
    // Pendiente sobre una base ya actualizada (un arranque anterior no pudo borrar la marca):
    // repetir los pasos fallaría; basta con anotar que ya está hecha. Cualquier otra base corre
    // los pasos, y si fallan, el cuadro de error deja la marca pendiente.
    if (baseActualizada(Conexion())) {
        EscribirIni(kSeccion, kClave, QStringLiteral("0"));
        return true;
    }
    // The waiting cursor stays on until the function returns, including while the error is shown.
    plataforma::CursorEspera reloj;
    QSqlError error;
    if (!EjecutarPasosActualizacion(Conexion(), &error)) {
        // The mark is left pending, so the next startup tries again.
        ControlErrores(error);
        return false;
    }
    EscribirIni(kSeccion, kClave, QStringLiteral("0"));
    return true;
}

// Menu path: chooses one of three outcomes from ICASEX and clears the status message with an empty
// string on every path.
void ComandoActualizarBD(const std::function<void(const QString&)>& escribirMensajes) {
    const QString titulo = QStringLiteral("Actualización de la base de datos");
    if (escribirMensajes) escribirMensajes(QStringLiteral("Actualizando la base de datos........"));
    // An empty or unreadable ICASEX leaves the database untouched, because its format cannot be
    // told.
    if (!primerCodigoSexo()) {
        // Sin códigos de sexo no se sabe en qué formato está la base: no se toca nada.
        plataforma::MostrarMensaje(
            QStringLiteral("La tabla de sexos (ICASEX) está vacía: no se puede saber si la base de datos "
                           "está actualizada. No se ha modificado nada."),
            plataforma::Botones::Aceptar, plataforma::Icono::Exclamacion, titulo);
    } else if (NecesitaActualizar()) {
        // La marca pendiente primero: si la actualización no termina, el próximo arranque la repite.
        EscribirIni(kSeccion, kClave, QStringLiteral("1"));
        QSqlError error;
        bool ok;
        {
            // The cursor is scoped to this block so that it is gone before any message box
            // appears.
            plataforma::CursorEspera reloj;
            ok = EjecutarPasosActualizacion(Conexion(), &error);
        }
        if (!ok) {
            ControlErrores(error);
            if (escribirMensajes) escribirMensajes(QString());
            return;
        }
        EscribirIni(kSeccion, kClave, QStringLiteral("0"));
        plataforma::MostrarMensaje(QStringLiteral("La base de datos ya ha sido actualizada"),
                                   plataforma::Botones::Aceptar, plataforma::Icono::Informacion, titulo);
    } else {
        // On a database that is already updated, only the query indexes are recreated, and their
        // result is ignored.
        CrearIndicesConsultas(Conexion());
        plataforma::MostrarMensaje(QStringLiteral("La base de datos ya está actualizada"),
                                   plataforma::Botones::Aceptar, plataforma::Icono::Informacion, titulo);
    }
    // Clears the message written at the start, just as the failure path does before it returns.
    if (escribirMensajes) escribirMensajes(QString());
}
