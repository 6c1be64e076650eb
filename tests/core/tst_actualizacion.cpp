// Fichero de ajustes y actualización del esquema sobre bases del formato anterior.
#include "core/actualizacion.h"
#include "core/conexion.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Exercises the step that reads the pending-upgrade key from Nidora.INI and converts an older
// SQLite schema, along with the upgrade steps, the views they create and the menu command. The
// helpers run queries on the shared Conexion(), build INI bytes and dump the whole database, so a
// run can be checked row for row and byte for byte against its prior state. Each test first opens
// a fresh CarpetaPrueba connection, optionally seeds old-format rows with llenarBaseAnterior, then
// runs the code under test while message, program-end and cursor recorders capture what it shows.
const QByteArray kClaveIni = QByteArray("Actualizaci\xF3n");

// Builds a one-key INI with CRLF line endings, e.g. ini("1") yields the section line, then key
// "=1", then CRLF; tests compare these bytes exactly against the rewritten file.
QByteArray ini(const QByteArray& valor) { return "[Nidora]\r\n" + kClaveIni + "=" + valor + "\r\n"; }

// Returns the first column of the first row, or an invalid QVariant when the statement fails or
// yields no rows, so toInt() then gives 0 and toString() an empty string.
QVariant valor(const QString& sql, const QVariantList& valores = {}) {
    // Each helper builds its query on the connection CarpetaPrueba opened, so every test must open
    // it before calling any helper.
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, sql, valores) || !q.next()) return QVariant();
    return q.value(0);
}

// Flattens each row into one string of fields joined by '|', with SQL NULL shown as "<nulo>"; a
// row (1, NULL) becomes "1|<nulo>".
QStringList columna(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(Conexion());
    QStringList filas;
    // On failure the list holds a single "ERROR: ..." entry, so a QCOMPARE against expected rows
    // fails and prints the SQLite message instead of an empty list.
    if (!EjecutarSentencia(q, sql, valores)) return {QStringLiteral("ERROR: ") + q.lastError().text()};
    while (q.next()) {
        QStringList campos;
        // The column count is taken per row from the record, so the helper works for any SELECT,
        // including SELECT *.
        for (int i = 0; i < q.record().count(); ++i)
            campos << (q.value(i).isNull() ? QStringLiteral("<nulo>") : q.value(i).toString());
        filas << campos.join(QLatin1Char('|'));
    }
    return filas;
}

QStringList columnasDe(const QString& tabla) {
    QStringList nombres;
    for (const QString& fila : columna(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {tabla}))
        nombres << fila;
    return nombres;
}

// An upgraded base is recognised here by the TIPOANILLAS table existing; the upgrade creates it
// and the old format has none.
bool estaActualizada() { return valor(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='TIPOANILLAS'")).toInt() == 1; }

// Todo el contenido de la base: esquema y filas de cada tabla, en orden.
QStringList volcado() {
    // Schema first, sorted by type then name and including each object's CREATE text, so any
    // changed column type, constraint or index shows up.
    QStringList todo = columna(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    // Internal sqlite_ tables are left out of the row dump; their schema lines still appear in the
    // first part.
    for (const QString& tabla :
         columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY name"))) {
        todo << QStringLiteral("== ") + tabla;
        // Table names cannot be bound as parameters, so they are quoted and formatted into the
        // SQL; rows are ordered by rowid so equal contents give equal lists.
        todo << columna(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(tabla));
    }
    return todo;
}

// A file that cannot be opened reads as an empty QByteArray.
QByteArray bytesDe(const QString& fichero) {
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Inserts one capture row with CodigoEdad fixed to '3' and Anilla formed as "E" plus the ring,
// whatever the centre: ring "X1" stores Anilla "EX1", the value the views report.
bool insertarCaptura(int idCabecera, int numRegistro, const QString& tipo, const QString& centro, const QString& anilla,
                     const QString& hora, int idEspecie, const QVariant& sexo) {
    QSqlQuery q(Conexion());
    // Returns false when SQLite rejects the row, which actualizacionCompleta uses to prove the new
    // ICASEX foreign key is enforced.
    return EjecutarSentencia(q,
                             QStringLiteral("INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, "
                                            "NumeroAnilla, Anilla, HoraCaptura, IdEspecie, CodigoEdad, CodigoSexo) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '3', ?)"),
                             {idCabecera, numRegistro, tipo, centro, anilla, QStringLiteral("E") + anilla, hora,
                              idEspecie, sexo});
}

// Inserts one sheet with IdCab equal to IdCabecera and the locality fixed to 'EJ001'; codAnillador
// is a QVariant so NULL and an empty string can be tested separately.
bool insertarHoja(int idCabecera, qint64 numHoja, const QVariant& codAnillador, const QString& fecha) {
    QSqlQuery q(Conexion());
    return EjecutarSentencia(q,
                             QStringLiteral("INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, "
                                            "FechaCaptura, IdCab) VALUES (?, ?, ?, 'EJ001', ?, ?)"),
                             {idCabecera, numHoja, codAnillador, fecha, idCabecera});
}

// Hojas y capturas del formato anterior que recorren los casos de la actualización:
//  hoja 1 de un anillador, hoja 2 de un grupo (código 9...), hoja 3 sin propietario, hoja 4 con
//  el código vacío; anillamientos repetidos (también en otro centro y sin especie conocida),
//  recuperaciones repetidas el mismo día (una a otra hora) y una de otro día.
bool llenarBaseAnterior() {
    // One ANIMAT row holds both the ringer code 123456 and the group code 900001, so each sheet's
    // owner code can be matched to either column; the doubled quote is SQL escaping inside the
    // literal.
    bool ok = EjecutarScript(QStringLiteral(
        "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CodigoGrupo, NombreGrupo, IdAni) "
        "VALUES (1, 123456, 'O''Brien', 900001, 'Grupo Norte', 1);"));
    // Sheet numbers begin with the owner code: 123456000001 for the ringer and 900001000001 for
    // the group, both dated 2020-05-10.
    ok = ok && insertarHoja(1, 123456000001LL, 123456, QStringLiteral("2020-05-10"));
    ok = ok && insertarHoja(2, 900001000001LL, 900001, QStringLiteral("2020-05-10"));
    // Sheet 3 has a NULL owner code and sheet 4 an empty one; after the upgrade both have NULL
    // Anillador and Grupo.
    ok = ok && insertarHoja(3, 123456000002LL, QVariant(), QStringLiteral("2021-06-01"));
    ok = ok && insertarHoja(4, 123456000003LL, QStringLiteral(""), QStringLiteral("2021-06-02"));
    // Anillamientos: X1 dos veces en el centro E y una en F; S1 una sola vez.
    ok = ok && insertarCaptura(1, 1, QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("X1"), QStringLiteral("08:00"), 1, 0);
    // Old sex codes are numbers: 0, 1 and 2 become U, M and F after the upgrade, so (1,1) with 0
    // ends as U and (2,1) with 1 as M.
    ok = ok && insertarCaptura(2, 1, QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("X1"), QStringLiteral("08:30"), 1, 1);
    ok = ok && insertarCaptura(3, 1, QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("X1"), QStringLiteral("09:00"), 2, 2);
    ok = ok && insertarCaptura(1, 2, QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("S1"), QStringLiteral("08:10"), 3, 1);
    // Recuperaciones de R1: dos el 10/05/2020 a las 07:00, otra ese día a otra hora, otra otro día.
    ok = ok && insertarCaptura(1, 3, QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("R1"), QStringLiteral("07:00"), 2, 2);
    // Sheets 1 and 2 share a date, so R1 at 07:00 on both counts as a repeated recovery; (2,3) is
    // the same day at 10:00 and (3,2) is sheet 3's later date.
    ok = ok && insertarCaptura(2, 2, QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("R1"), QStringLiteral("07:00"), 2, 2);
    ok = ok && insertarCaptura(2, 3, QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("R1"), QStringLiteral("10:00"), 2, 0);
    ok = ok && insertarCaptura(3, 2, QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("R1"), QStringLiteral("07:00"), 2, 0);
    // Una especie que no está en ANIBRD (la relación antigua lo impediría con las claves activas).
    ok = ok && EjecutarScript(QStringLiteral("PRAGMA foreign_keys=OFF;"));
    // IdEspecie 99999 has no ANIBRD row, which foreign keys would reject, so checks are switched
    // off around this insert only.
    ok = ok && insertarCaptura(4, 1, QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("X1"), QStringLiteral("11:00"), 99999, 1);
    // Switched back on so the upgrade starts with keys enforced; actualizacionCompleta then checks
    // they are still on afterwards.
    ok = ok && EjecutarScript(QStringLiteral("PRAGMA foreign_keys=ON;"));
    return ok;
}

}  // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies the rows its namesake reads
// with QFETCH.
class PruebaActualizacion : public QObject {
    Q_OBJECT

private slots:
    void ajustesDeArranque_data();
    void ajustesDeArranque();
    void actualizacionCompleta();
    void vistas();
    void codigoEntidadComoTexto();
    void pasoFallidoDejaLaBaseIgual_data();
    void pasoFallidoDejaLaBaseIgual();
    void necesitaActualizar_data();
    void necesitaActualizar();
    void comandoActualizarBD_data();
    void comandoActualizarBD();
};

void PruebaActualizacion::ajustesDeArranque_data() {
    QTest::addColumn<bool>("hayFichero");
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<bool>("baseYaActualizada");
    QTest::addColumn<bool>("seActualiza");
    QTest::addColumn<QByteArray>("contenidoFinal");
    // preparacion is an optional SQL script run on the base before the startup step.
    QTest::addColumn<QString>("preparacion");

    // A foreign section that must survive when the key is rewritten.
    const QByteArray otra = "[Otra]\r\nClave=valor\r\n";
    QTest::newRow("sin fichero") << false << QByteArray() << false << false << QByteArray() << QString();
    // Values 0 and -1 do not trigger the upgrade and leave the file byte for byte as written.
    QTest::newRow("0") << true << ini("0") << false << false << ini("0") << QString();
    QTest::newRow("-1") << true << ini("-1") << false << false << ini("-1") << QString();
    // A non-numeric value is read as 0, so nothing runs and the file is untouched.
    QTest::newRow("no numérico se lee 0") << true << ini("no") << false << false << ini("no") << QString();
    // A value of 1 upgrades and resets the key to 0 while keeping the other section ahead of it.
    QTest::newRow("1, conserva otras secciones") << true << otra + ini("1") << false << true << otra + ini("0")
                                                 << QString();
    QTest::newRow("2") << true << ini("2") << false << true << ini("0") << QString();
    // Guardado por un editor en UTF-8: la marca se lee y se escribe en UTF-8.
    const QByteArray utf8 = "[Nidora]\r\nNota=Mar\xC3\xAD" "a\r\nActualizaci\xC3\xB3n=";
    // The upgrade must find the key in UTF-8 form and write it back the same way; the BOM row
    // checks the leading marker is kept too.
    QTest::newRow("1 en UTF-8") << true << utf8 + "1\r\n" << false << true << utf8 + "0\r\n" << QString();
    QTest::newRow("1 en UTF-8 con BOM") << true << "\xEF\xBB\xBF" + utf8 + "1\r\n" << false << true
                                        << "\xEF\xBB\xBF" + utf8 + "0\r\n" << QString();
    // With the key pending on a base that is already upgraded the steps are skipped, yet the key
    // is still reset to 0.
    QTest::newRow("pendiente sobre base actualizada") << true << ini("1") << true << false << ini("0") << QString();
    // Sin códigos de sexo la base no parece actualizada: los pasos corren, no se salta la marca.
    QTest::newRow("pendiente con ICASEX vacía") << true << ini("1") << false << true << ini("0")
                                                << QStringLiteral("DELETE FROM ICASEX;");
}

void PruebaActualizacion::ajustesDeArranque() {
    QFETCH(bool, hayFichero);
    QFETCH(QByteArray, contenido);
    QFETCH(bool, baseYaActualizada);
    QFETCH(bool, seActualiza);
    QFETCH(QByteArray, contenidoFinal);
    QFETCH(QString, preparacion);

    // A fresh CarpetaPrueba per row keeps each case's database and INI separate.
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    if (!preparacion.isEmpty()) QVERIFY(EjecutarScript(preparacion));
    // The base is upgraded first and then altered, so a second pass would show up by restoring WSW
    // and dropping ZZ.
    if (baseYaActualizada) {
        QVERIFY(carpeta.Actualizar());
        // Huellas que una segunda pasada borraría: una dirección quitada y un tipo de anilla añadido.
        QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM ANIDVI WHERE CodigoDireccion='WSW'; "
                                              "INSERT INTO TIPOANILLAS VALUES ('ZZ', 'ZZ', 0);")));
    }
    // Without hayFichero no INI is written, covering the case where none exists.
    if (hayFichero) carpeta.EscribirIni(contenido);
    const QString fichero = carpeta.Fichero(QStringLiteral("Nidora.INI"));

    // The recorders capture message boxes and program-end requests so the test can check none
    // occurred.
    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QVERIFY(ActualizarBaseDatos());
    QVERIFY(grabadora.Mensajes().isEmpty());
    QCOMPARE(fin.Veces(), 0);
    // The busy cursor must not be left set after the step returns.
    QVERIFY(!plataforma::RelojArenaPuesto());

    // A missing INI must stay missing: the startup step does not create one.
    QCOMPARE(QFile::exists(fichero), hayFichero);
    if (hayFichero) QCOMPARE(bytesDe(fichero), contenidoFinal);
    // Upgraded codes are letters whose lowest is F (F, M, U); old codes are digits whose lowest is
    // 0.
    QCOMPARE(valor(QStringLiteral("SELECT CodigoSexo FROM ICASEX ORDER BY CodigoSexo")).toString(),
             (seActualiza || baseYaActualizada) ? QStringLiteral("F") : QStringLiteral("0"));
    QCOMPARE(estaActualizada(), seActualiza || baseYaActualizada);
    if (baseYaActualizada) {
        // 17 is the 18 standard directions minus the deleted WSW, and 205 is the 204 standard ring
        // types plus ZZ, proving the steps did not run again.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIDVI")).toInt(), 17);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM TIPOANILLAS")).toInt(), 205);
    }
}

void PruebaActualizacion::actualizacionCompleta() {
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    QVERIFY(llenarBaseAnterior());
    QSqlError error;
    // Calls the steps directly with an error out-parameter; QVERIFY2 prints its text if they fail.
    QVERIFY2(EjecutarPasosActualizacion(Conexion(), &error), qPrintable(error.text()));
    // The steps must leave foreign keys enforced on the connection.
    QCOMPARE(valor(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);

    // Sexos: solo letras, y cada captura con la letra de su número.
    QCOMPARE(columna(QStringLiteral("SELECT CodigoSexo, NombreSexo FROM ICASEX ORDER BY rowid")),
             QStringList({"U|Desconocido o no anotado", "M|Macho", "F|Hembra"}));
    // Every capture maps 0→U, 1→M, 2→F and is stored as text; (4,1) is the unknown-species row,
    // still converted.
    QCOMPARE(columna(QStringLiteral("SELECT IdCabecera, NumRegistro, CodigoSexo, typeof(CodigoSexo) FROM ANIAHO "
                                    "ORDER BY IdCabecera, NumRegistro")),
             QStringList({"1|1|U|text", "1|2|M|text", "1|3|F|text", "2|1|M|text", "2|2|F|text", "2|3|U|text",
                          "3|1|F|text", "3|2|U|text", "4|1|M|text"}));

    // Especies: código copiado de ANIBRD (con sus ceros); la especie desconocida queda vacía.
    QCOMPARE(columna(QStringLiteral("SELECT DISTINCT IdEspecie, CodigoEspecie FROM ANIAHO ORDER BY IdEspecie")),
             QStringList({"1|00020", "2|00030", "3|00040", "99999|<nulo>"}));
    // 93 species are marked non-Iberian; the listed codes show one Iberian and two non-Iberian.
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ANIBRD WHERE Iberica=0")).toInt(), 93);
    QCOMPARE(columna(QStringLiteral("SELECT CodigoEspecie, Iberica FROM ANIBRD WHERE CodigoEspecie IN "
                                    "('00221', '16330', '00020') ORDER BY CodigoEspecie")),
             QStringList({"00020|1", "00221|0", "16330|0"}));

    // Grupo o anillador según el primer dígito; sin código, ninguno de los dos.
    QCOMPARE(columna(QStringLiteral("SELECT IdCabecera, NumHoja, Anillador, Grupo FROM ANICHO ORDER BY IdCabecera")),
             QStringList({"1|123456000001|123456|<nulo>", "2|900001000001|<nulo>|900001", "3|123456000002|<nulo>|<nulo>",
                          "4|123456000003|<nulo>|<nulo>"}));
    // A sheet number above 32-bit range is bound as qint64 and must match exactly.
    QCOMPARE(valor(QStringLiteral("SELECT NumHoja FROM ANICHO WHERE NumHoja=?"), {900001000001LL}).toLongLong(),
             900001000001LL);

    // ANIAHO: mismas columnas en el mismo orden y CodigoEspecie al final; claves nuevas en vigor.
    const QStringList captura = columnasDe(QStringLiteral("ANIAHO"));
    // 41 columns: existing ones keep their positions (IdEspecie at 11, CodigoSexo at 14) and
    // CodigoEspecie is appended last.
    QCOMPARE(captura.size(), 41);
    QCOMPARE(captura.at(11), QStringLiteral("IdEspecie"));
    QCOMPARE(captura.at(14), QStringLiteral("CodigoSexo"));
    QCOMPARE(captura.last(), QStringLiteral("CodigoEspecie"));
    // The sex column is declared TEXT(1) after the table rebuild.
    QCOMPARE(valor(QStringLiteral("SELECT type FROM pragma_table_info('ANIAHO') WHERE name='CodigoSexo'")).toString(),
             QStringLiteral("TEXT(1)"));
    // ANIAHO has exactly these two foreign keys, to ANIBRD by species code and to ICASEX by sex
    // code.
    QCOMPARE(columna(QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('ANIAHO') "
                                    "ORDER BY \"table\"")),
             QStringList({"ANIBRD|CodigoEspecie|CodigoEspecie", "ICASEX|CodigoSexo|CodigoSexo"}));
    const QString sqlCaptura = valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='ANIAHO'")).toString();
    QVERIFY(sqlCaptura.contains(QStringLiteral("CONSTRAINT ICASEXIANIAHO")));
    QVERIFY(sqlCaptura.contains(QStringLiteral("CONSTRAINT ANIBRDANIAHO FOREIGN KEY (CodigoEspecie)")));
    QVERIFY(columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='ANIAHO'"))
                .contains(QStringLiteral("ANIAHO_Anilla")));
    // '0' is not an ICASEX code, so the key rejects it; the failed insert leaves no row, letting
    // the same (1,9) key be reused with 'F'.
    QVERIFY(!insertarCaptura(1, 9, QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("Z9"), QStringLiteral("08:00"), 1,
                             QStringLiteral("0")));
    QVERIFY(insertarCaptura(1, 9, QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("Z9"), QStringLiteral("08:00"), 1,
                            QStringLiteral("F")));

    // Tablas fijas.
    const QStringList direcciones = columna(QStringLiteral("SELECT CodigoDireccion FROM ANIDVI ORDER BY rowid"));
    // All 18 directions, in rowid order, as the upgrade inserts them.
    QCOMPARE(direcciones, QStringList({"99", "E", "N", "NE", "NW", "S", "SE", "SW", "VA", "NNE", "NNW", "SSE", "SSW",
                                       "ENE", "ESE", "W", "WNW", "WSW"}));
    // MOVIMIENTOS holds three movement types, which ALMACEN.TipoMovimiento must reference.
    QCOMPARE(columna(QStringLiteral("SELECT * FROM MOVIMIENTOS ORDER BY rowid")),
             QStringList({"A|Anillas recibidas", "D|Devolución", "T|Traspaso a otro grupo"}));
    QCOMPARE(columnasDe(QStringLiteral("ALMACEN")),
             QStringList({"NumMov", "Modelo", "Inscripcion", "NumInicial", "NumFinal", "Cantidad", "Fecha",
                          "TipoMovimiento"}));
    QVERIFY(valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='ALMACEN'"))
                .toString()
                .contains(QStringLiteral("CONSTRAINT MOVIMIENTOSALMACEN FOREIGN KEY (TipoMovimiento)")));
    // 'X' is not in MOVIMIENTOS, so the foreign key makes this exec fail; the same row with 'A' is
    // then accepted.
    QVERIFY(!QSqlQuery(Conexion()).exec(QStringLiteral("INSERT INTO ALMACEN VALUES (1, '0', 'AA', '1', '10', 10, '2024-01-01', 'X')")));
    QVERIFY(EjecutarScript(QStringLiteral("INSERT INTO ALMACEN VALUES (1, '0', 'AA', '1', '10', 10, '2024-01-01', 'A');")));

    const QStringList tipos = columna(QStringLiteral("SELECT Modelo, Inscripcion, Total FROM TIPOANILLAS ORDER BY rowid"));
    // 204 types: the first 168 have Modelo '0' (indices 0 to 167, ending at PH), followed by 36
    // others; mid(198) is the last 6.
    QCOMPARE(tipos.size(), 204);
    QCOMPARE(tipos.mid(0, 3), QStringList({"0|0|0", "0|AA|0", "0|AB|0"}));
    QCOMPARE(tipos.at(167), QStringLiteral("0|PH|0"));
    QCOMPARE(tipos.mid(168, 5), QStringList({"10|10|0", "11|11|0", "1V|1V|0", "2|2|0", "2|2A|0"}));
    QCOMPARE(tipos.mid(190, 8), QStringList({"L|1L|0", "L|1N|0", "L|2L|0", "L|2N|0", "L|3L|0", "L|3N|0", "L|L|0", "L|N|0"}));
    QCOMPARE(tipos.mid(198), QStringList({"M|M|0", "P|P|0", "R|R|0", "T|T|0", "V|V|0", "Y|Y|0"}));
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM TIPOANILLAS WHERE Modelo='0'")).toInt(), 168);
}

void PruebaActualizacion::vistas() {
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    QVERIFY(llenarBaseAnterior());
    // Here the upgrade runs through the fixture, as at startup, so the views are created.
    QVERIFY(carpeta.Actualizar());

    QCOMPARE(columnasDe(QStringLiteral("Anillamientos_Dup")),
             QStringList({"CodigoCentro", "Anilla", "NumeroAnilla", "TipoRegistro", "TotAnillas"}));
    QCOMPARE(columnasDe(QStringLiteral("Recuperaciones_Dup")),
             QStringList({"CodigoCentro", "Anilla", "NumeroAnilla", "TipoRegistro", "FechaCaptura", "HoraCaptura",
                          "TotAnillas"}));
    // Datos_Duplicados is every ANIAHO column followed by four added ones.
    QCOMPARE(columnasDe(QStringLiteral("Datos_Duplicados")),
             columnasDe(QStringLiteral("ANIAHO")) + QStringList({"NombreEspecie", "NumHoja", "FechaCaptura", "DifFecha"}));
    const QStringList excel = {
        "CodigoGrupo", "NombreGrupo", "Anilla", "InfoAnilla", "AnillaSustituida", "NombreEspecie", "CodigoEspecie",
        "FechaCaptura", "HoraCaptura", "CodigoEdad", "CodigoSexo", "CodigoModoStatus", "NombreLocalidad", "MUNICIPIO",
        "CodigoLocalidad", "CodigoPROVINCIA", "Observaciones", "CodigoHabitat", "CodigoMetodo", "NumRedes",
        "LongitudRed", "HoraDesde", "HoraHasta", "Campanna", "CodigoEstacion", "MannanaCodigoFuerza",
        "MannanaCodigoDireccion", "MannanaCodigoNubosidad", "MannanaCodigoLluvia", "TardeCodigoFuerza",
        "TardeCodigoDireccion", "TardeCodigoNubosidad", "TardeCodigoLluvia", "Dato1", "Dato2", "Dato3", "Dato4",
        "Dato5", "Dato6", "Parentesco", "TipoRegistro", "CodigoCentro", "CodigoCondicion", "CodigoCircunstancia",
        "CodigoReclamo", "Ala", "F8", "Peso", "Tarso", "CodigoPlaca", "CodigoGrasa", "CodigoMusculo",
        "CodigoPrecision", "CodigoEstado", "CodigoTamañoNidada", "CodigoMuda", "Manipulacion", "Transporte",
        "IniAnillador"};
    // Guards the literal list itself so a dropped name is noticed before comparing.
    QCOMPARE(excel.size(), 59);
    QCOMPARE(columnasDe(QStringLiteral("Datos_Excel")), excel);

    // Anillamientos repetidos: X1 cuenta dos veces en el centro E (la captura sin especie
    // también cuenta para el grupo). Al volver a las capturas no se mira el centro (sale la de F)
    // y sin fila en ANIBRD no hay fila. Recuperaciones: el par del mismo día y hora, más la del
    // mismo día a otra hora; la de otro día no.
    QCOMPARE(columna(QStringLiteral("SELECT CodigoCentro, Anilla, TotAnillas FROM Anillamientos_Dup")),
             QStringList({"E|EX1|3"}));
    // (1,3) and (2,2) share date and hour, giving 2; (2,3) differs in hour and (3,2) in date.
    QCOMPARE(columna(QStringLiteral("SELECT Anilla, FechaCaptura, HoraCaptura, TotAnillas FROM Recuperaciones_Dup")),
             QStringList({"ER1|2020-05-10|07:00|2"}));
    // Rows are matched back by ring without the centre, so (3,1) in F appears; (4,1) has no ANIBRD
    // row and drops out; of the recoveries only (3,2), on another date, is absent.
    QCOMPARE(columna(QStringLiteral("SELECT IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NombreEspecie, NumHoja "
                                    "FROM Datos_Duplicados ORDER BY IdCabecera, NumRegistro")),
             QStringList({"1|1|A|E|Colimbo chico|123456000001", "1|3|R|E|Colimbo ártico|123456000001",
                          "2|1|A|E|Colimbo chico|900001000001", "2|2|R|E|Colimbo ártico|900001000001",
                          "2|3|R|E|Colimbo ártico|900001000001", "3|1|A|F|Colimbo ártico|123456000002"}));
    // DifFecha counts days from 1900-01-01 to the capture date: 43959 for 2020-05-10.
    const int dias = QDate(1900, 1, 1).daysTo(QDate(2020, 5, 10));
    QCOMPARE(valor(QStringLiteral("SELECT DifFecha FROM Datos_Duplicados WHERE IdCabecera=1 AND NumRegistro=1")).toInt(),
             dias);
    QCOMPARE(dias, 43959);

    // Datos_Excel: toda captura con especie conocida, también la de una hoja sin propietario en ANIMAT.
    QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Datos_Excel")).toInt(), 8);
    // The 2021-06-01 sheet has no owner code, so the group is NULL; its two captures come from the
    // shipped locality data, ordered 07:00 (R1, sex 0→U) before 09:00 (X1, sex 2→F).
    QCOMPARE(columna(QStringLiteral("SELECT CodigoGrupo, NombreGrupo, Anilla, CodigoEspecie, CodigoSexo, "
                                    "NombreLocalidad, CodigoPROVINCIA FROM Datos_Excel WHERE FechaCaptura='2021-06-01' "
                                    "ORDER BY HoraCaptura")),
             QStringList({"<nulo>|<nulo>|ER1|00030|U|Soto del río Henares|28",
                          "<nulo>|<nulo>|EX1|00030|F|Soto del río Henares|28"}));
    // On 2020-05-10 only sheet 2 belongs to the group; sheet 1's captures have a NULL group.
    QCOMPARE(columna(QStringLiteral("SELECT DISTINCT CodigoGrupo, NombreGrupo FROM Datos_Excel WHERE "
                                    "FechaCaptura='2020-05-10' AND CodigoGrupo IS NOT NULL")),
             QStringList({"900001|Grupo Norte"}));
}

// The shipped base already declares CodigoEntidad TEXT; the script below recreates the old integer
// column.
void PruebaActualizacion::codigoEntidadComoTexto() {
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    // La base enviada ya lo guarda como texto, con sus ceros.
    QCOMPARE(valor(QStringLiteral("SELECT type FROM pragma_table_info('ANIMAT') WHERE name='CodigoEntidad'")).toString(),
             QStringLiteral("TEXT"));
    // Una base anterior que lo guardaba como número: los ceros perdidos vuelven al actualizar.
    QVERIFY(EjecutarScript(QStringLiteral(
        "DROP TABLE ANIMAT;"
        "CREATE TABLE ANIMAT (IdAnillador INTEGER, CodigoAnillador INTEGER NOT NULL, NombreAnillador TEXT COLLATE NOCASE, "
        "CoordinadorGrupo INTEGER DEFAULT 0, CodigoGrupo INTEGER, NombreGrupo TEXT COLLATE NOCASE, CodigoEntidad INTEGER, "
        "NombreEntidad TEXT COLLATE NOCASE, IdAni INTEGER PRIMARY KEY AUTOINCREMENT, UltimoEnvio INTEGER DEFAULT 0, "
        "Email TEXT COLLATE NOCASE);"
        "CREATE UNIQUE INDEX ANIMAT_CodigoAnillador ON ANIMAT (CodigoAnillador);"
        "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CodigoEntidad, IdAni, UltimoEnvio) "
        "VALUES (1, 123456, 'ANA', 12345, 1, 3), (2, 222222, 'LUIS', 654321, 2, 0), (3, 333333, 'EVA', NULL, 9, 0);"
        "DELETE FROM ANIMAT WHERE IdAni = 9;")));
    // The rebuilt table must keep the same columns in the same order.
    const QStringList columnasAntes = columnasDe(QStringLiteral("ANIMAT"));
    QVERIFY(carpeta.Actualizar());
    QCOMPARE(columnasDe(QStringLiteral("ANIMAT")), columnasAntes);
    QCOMPARE(valor(QStringLiteral("SELECT type FROM pragma_table_info('ANIMAT') WHERE name='CodigoEntidad'")).toString(),
             QStringLiteral("TEXT"));
    // Numeric codes come back as text, with leading zeros restored: 12345 becomes "012345" while
    // 654321 stays as is; UltimoEnvio is kept.
    QCOMPARE(columna(QStringLiteral("SELECT IdAni, CodigoAnillador, CodigoEntidad, typeof(CodigoEntidad), UltimoEnvio "
                                    "FROM ANIMAT ORDER BY IdAni")),
             (QStringList{"1|123456|012345|text|3", "2|222222|654321|text|0"}));
    // Sus índices siguen, y la actualización añade el del código de grupo que buscan los dueños de las hojas.
    QCOMPARE(columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='ANIMAT' "
                                    "AND sql IS NOT NULL ORDER BY name")),
             (QStringList{"ANIMAT_CodigoAnillador", "ANIMAT_CodigoGrupo"}));
    // El contador no vuelve atrás: el siguiente anillador no reutiliza el 9 borrado.
    QVERIFY(EjecutarScript(QStringLiteral("INSERT INTO ANIMAT (CodigoAnillador) VALUES (444444);")));
    // The AUTOINCREMENT counter survives the rebuild at 9, the deleted IdAni, so the next row gets
    // 10.
    QCOMPARE(valor(QStringLiteral("SELECT IdAni FROM ANIMAT WHERE CodigoAnillador = 444444")).toInt(), 10);
}

void PruebaActualizacion::pasoFallidoDejaLaBaseIgual_data() {
    QTest::addColumn<QString>("preparacion");
    QTest::addColumn<QString>("textoError");

    // An existing MOVIMIENTOS table makes the step creating it fail.
    QTest::newRow("una tabla del almacén ya existe")
        << QStringLiteral("CREATE TABLE MOVIMIENTOS (IdMov TEXT);")
        << QStringLiteral("Error 1: table MOVIMIENTOS already exists");
    // La comprobación final de claves externas: un sexo sin fila en ICASEX.
    QTest::newRow("captura con un sexo inexistente")
        << QStringLiteral("PRAGMA foreign_keys=OFF; INSERT INTO ANIAHO (IdCabecera, NumRegistro, CodigoSexo) "
                          "VALUES (1, 50, 7); PRAGMA foreign_keys=ON;")
        << QStringLiteral("Error 787: FOREIGN KEY constraint failed: ANIAHO (fila ");
    // Una tabla de sexos ilegible no se toma por base actualizada: se avisa y la marca sigue.
    QTest::newRow("ICASEX ilegible")
        << QStringLiteral("PRAGMA foreign_keys=OFF; ALTER TABLE ICASEX RENAME TO ICASEX_FUERA; PRAGMA foreign_keys=ON;")
        << QStringLiteral("Error 1: no such table: ICASEX");
}

void PruebaActualizacion::pasoFallidoDejaLaBaseIgual() {
    QFETCH(QString, preparacion);
    QFETCH(QString, textoError);

    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    QVERIFY(llenarBaseAnterior());
    QVERIFY(EjecutarScript(preparacion));
    // The key is pending so ActualizarBaseDatos attempts the steps.
    carpeta.EscribirIni(ini("1"));
    // Both the logical dump and the raw file bytes are captured to prove the failure leaves the
    // base unchanged.
    const QStringList antes = volcado();
    const QByteArray bytesAntes = bytesDe(carpeta.RutaBase());

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    // A failing step returns false, asks to end the program once and shows one ERROR message with
    // only an OK button and no icon.
    QVERIFY(!ActualizarBaseDatos());
    QCOMPARE(fin.Veces(), 1);
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    QVERIFY2(m.texto.startsWith(textoError), qPrintable(m.texto));
    QCOMPARE(m.titulo, QStringLiteral("ERROR"));
    QCOMPARE(m.icono, plataforma::Icono::Ninguno);
    QCOMPARE(m.botones, plataforma::Botones::Aceptar);
    QVERIFY(!plataforma::RelojArenaPuesto());

    // After the failure, rows, schema and file bytes equal the snapshot, the key stays at 1 and
    // foreign keys are still on.
    QCOMPARE(volcado(), antes);
    QCOMPARE(bytesDe(carpeta.RutaBase()), bytesAntes);
    QCOMPARE(bytesDe(carpeta.Fichero(QStringLiteral("Nidora.INI"))), ini("1"));
    QCOMPARE(valor(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
}

void PruebaActualizacion::necesitaActualizar_data() {
    QTest::addColumn<bool>("actualizar");
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<bool>("necesita");

    // An unaltered old-format base needs the upgrade and an upgraded one does not.
    QTest::newRow("formato anterior") << false << QString() << true;
    QTest::newRow("actualizada") << true << QString() << false;
    // After the upgrade, an added code '5' or 'A' makes it needed again, while 'X' does not.
    QTest::newRow("actualizada con un código de cifra") << true << QStringLiteral("INSERT INTO ICASEX VALUES ('5', 'x');") << true;
    QTest::newRow("actualizada con una letra antes de F") << true << QStringLiteral("INSERT INTO ICASEX VALUES ('A', 'x');") << true;
    QTest::newRow("actualizada con una letra después de F") << true << QStringLiteral("INSERT INTO ICASEX VALUES ('X', 'x');") << false;
    // An empty ICASEX is not reported as needing the upgrade.
    QTest::newRow("ICASEX vacía") << false << QStringLiteral("DELETE FROM ICASEX;") << false;
}

void PruebaActualizacion::necesitaActualizar() {
    QFETCH(bool, actualizar);
    QFETCH(QString, cambio);
    QFETCH(bool, necesita);

    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    if (actualizar) QVERIFY(carpeta.Actualizar());
    if (!cambio.isEmpty()) QVERIFY(EjecutarScript(cambio));
    QCOMPARE(NecesitaActualizar(), necesita);
}

void PruebaActualizacion::comandoActualizarBD_data() {
    QTest::addColumn<bool>("actualizar");
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QByteArray>("ajuste");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("terminaPrograma");
    QTest::addColumn<bool>("actualizadaAlFinal");
    QTest::addColumn<QByteArray>("ajusteFinal");

    const QString tituloComando = QStringLiteral("Actualización de la base de datos");
    // La orden anota la marca pendiente antes de empezar: el fichero se crea si falta.
    QTest::newRow("formato anterior, sin fichero de ajustes")
        << false << QString() << QByteArray() << QStringLiteral("La base de datos ya ha sido actualizada")
        << tituloComando << false << true << ini("0");
    QTest::newRow("formato anterior con la marca pendiente")
        << false << QString() << ini("1") << QStringLiteral("La base de datos ya ha sido actualizada") << tituloComando
        << false << true << ini("0");
    // On an upgraded base it only reports that nothing is needed; the key stays 0.
    QTest::newRow("ya actualizada") << true << QString() << ini("0") << QStringLiteral("La base de datos ya está actualizada")
                                    << tituloComando << false << true << ini("0");
    // With ICASEX empty it reports the empty table, does not upgrade and ends nothing.
    QTest::newRow("ICASEX vacía") << false << QStringLiteral("DELETE FROM ICASEX;") << ini("0")
                                  << QStringLiteral("La tabla de sexos (ICASEX) está vacía") << tituloComando << false
                                  << false << ini("0");
    // Un código antes de F en una base ya actualizada: se intenta de nuevo, el primer paso ya hecho
    // (los sexos nuevos) lo para y la base no cambia; la marca queda pendiente.
    QTest::newRow("actualizada con un código antes de F")
        << true << QStringLiteral("INSERT INTO ICASEX VALUES ('A', 'x');") << ini("0")
        << QStringLiteral("Error 1555: UNIQUE constraint failed: ICASEX.CodigoSexo") << QStringLiteral("ERROR") << true << true << ini("1");
}

void PruebaActualizacion::comandoActualizarBD() {
    QFETCH(bool, actualizar);
    QFETCH(QString, cambio);
    QFETCH(QByteArray, ajuste);
    QFETCH(QString, texto);
    QFETCH(QString, titulo);
    QFETCH(bool, terminaPrograma);
    QFETCH(bool, actualizadaAlFinal);
    QFETCH(QByteArray, ajusteFinal);

    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    if (actualizar) QVERIFY(carpeta.Actualizar());
    if (!cambio.isEmpty()) QVERIFY(EjecutarScript(cambio));
    if (!ajuste.isNull()) carpeta.EscribirIni(ajuste);
    const QStringList antes = volcado();

    plataforma::GrabadoraMensajes grabadora;
    FinProgramaGrabado fin;
    QStringList panel;
    // The command reports progress through the callback; the panel collects each text shown.
    ComandoActualizarBD([&panel](const QString& t) { panel << t; });

    // It shows one progress line and then clears it with an empty string.
    QCOMPARE(panel, QStringList({QStringLiteral("Actualizando la base de datos........"), QString()}));
    QCOMPARE(grabadora.Mensajes().size(), 1);
    const plataforma::MensajeMostrado& m = grabadora.Mensajes().first();
    QVERIFY2(m.texto.startsWith(texto), qPrintable(m.texto));
    QCOMPARE(m.titulo, titulo);
    QCOMPARE(fin.Veces(), terminaPrograma ? 1 : 0);
    QVERIFY(!plataforma::RelojArenaPuesto());
    QCOMPARE(estaActualizada(), actualizadaAlFinal);
    // Ignoring the added 'A', the lowest code must be F after the run.
    if (actualizadaAlFinal) QCOMPARE(valor(QStringLiteral("SELECT min(CodigoSexo) FROM ICASEX WHERE CodigoSexo<>'A'")).toString(),
                                     QStringLiteral("F"));
    // Sin actualización que hacer (o si falla), la base queda exactamente igual.
    if (actualizar || !actualizadaAlFinal) QCOMPARE(volcado(), antes);
    const QString fichero = carpeta.Fichero(QStringLiteral("Nidora.INI"));
    // The INI must exist exactly when an ending key is expected, with those exact bytes.
    QCOMPARE(QFile::exists(fichero), !ajusteFinal.isNull());
    if (!ajusteFinal.isNull()) QCOMPARE(bytesDe(fichero), ajusteFinal);
}

QTEST_MAIN(PruebaActualizacion)
#include "tst_actualizacion.moc"
