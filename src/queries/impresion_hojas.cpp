/*
 * Builds, without any window, the SQL and parameters for printing field sheets: the statement
 * behind the sheet combos, the parsing of a combo entry back into a sheet number, the range legend
 * for the filter text, and the flat report query over an inclusive range of sheet numbers. None of
 * these functions runs a query itself. They return text or a Consulta for the caller to execute.
 */
#include "queries/impresion_hojas.h"

#include "core/duenos_hojas.h"

#include <QVariant>

// strftime formats the capture date as day/month/year. A NULL FechaCaptura becomes "()" through
// ifnull. DISTINCT works on the number plus Clave, so one number with two dates gives two rows.
// CondicionHojaConDueno is appended right after WHERE and must be a complete condition.
QString ConsultaHojasImpresion() {
    return QStringLiteral(
        "SELECT DISTINCT ANICHO.NumHoja AS NumHoja, "
        "'(' || ifnull(strftime('%d/%m/%Y', ANICHO.FechaCaptura),'') || ')' AS Clave "
        "FROM ANICHO WHERE ") +
           CondicionHojaConDueno() + QStringLiteral(" ORDER BY ANICHO.NumHoja");
}

std::optional<qint64> NumHojaDeElemento(const QString& elemento) {
    // Trims the text, then keeps everything up to the first space: "125 (x)" gives "125" and
    // returns 125. An empty entry, or "abc", fails toLongLong and gives nullopt.
    const QString numero = elemento.trimmed().section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QString LeyendaRangoHojas(qint64 inicial, qint64 final) {
    // The two bounds are inserted as given and never reordered: LeyendaRangoHojas(3, 7) gives
    // "\rHojas de Campo: de 3 a 7".
    return QStringLiteral("\rHojas de Campo: de %1 a %2").arg(inicial).arg(final);
}

// The two bound parameters are inclusive ends, so (5, 5) reads only sheet 5 and (7, 3) reads
// nothing. The name is the first non-NULL of: the Anillador's name, the CodAnillador's name, then
// the group name of the matching ANIMAT row with the lowest IdAni.
informes::Consulta ConsultaInformeHojas(const QString& conexion, qint64 inicial, qint64 final) {
    // Una fila por captura: el nombre del anillador sale de subconsultas (nunca de una unión con
    // ANIMAT, que repetiría la hoja de un grupo una vez por cada miembro).
    const QString sql = QStringLiteral(
        "SELECT ANICHO.IdCabecera AS IdCabecera, ANICHO.NumHoja AS NumHoja, ANICHO.CodAnillador AS CodAnillador, "
        "coalesce((SELECT M.NombreAnillador FROM ANIMAT M WHERE M.CodigoAnillador = ANICHO.Anillador), "
        "(SELECT M.NombreAnillador FROM ANIMAT M WHERE M.CodigoAnillador = ANICHO.CodAnillador), "
        "(SELECT M.NombreGrupo FROM ANIMAT M WHERE M.CodigoGrupo = ANICHO.CodAnillador "
        "AND M.NombreGrupo IS NOT NULL ORDER BY M.IdAni LIMIT 1)) AS NombreAnillador, "
        "ANILOC.CodigoLocalidad AS CodigoLocalidad, ANILOC.NombreLocalidad AS NombreLocalidad, "
        "ANILOC.Municipio AS Municipio, ICAPRO.NombreProvincia AS NombreProvincia, "
        "ANICHO.FechaCaptura AS FechaCaptura, ANICHO.HoraDesde AS HoraDesde, ANICHO.HoraHasta AS HoraHasta, "
        "ICAHAB.NombreHabitat AS NombreHabitat, ANIMCA.NombreMetodo AS NombreMetodo, "
        "ANICHO.NumRedes AS NumRedes, ANICHO.LongitudRed AS LongitudRed, ANICHO.Campanna AS Campanna, "
        "ANICHO.CodigoEstacion AS CodigoEstacion, "
        "ANIAHO.NumRegistro AS NumRegistro, ANIAHO.TipoRegistro AS TipoRegistro, "
        "ANIAHO.CodigoCentro AS CodigoCentro, ANIAHO.Anilla AS Anilla, ANIBRD.NombreEspecie AS NombreEspecie, "
        "ANIAHO.CodigoEdad AS CodigoEdad, ANIAHO.CodigoSexo AS CodigoSexo, ANIAHO.Ala AS Ala, ANIAHO.F8 AS F8, "
        "ANIAHO.Peso AS Peso, ANIAHO.Tarso AS Tarso, ANIAHO.CodigoPlaca AS CodigoPlaca, "
        "ANIAHO.CodigoGrasa AS CodigoGrasa, ANIAHO.HoraCaptura AS HoraCaptura, "
        "ANIAHO.CodigoEstatus AS CodigoEstatus, ANIAHO.CodigoCondicion AS CodigoCondicion, "
        "ANIAHO.CodigoCircunstancia AS CodigoCircunstancia "
        "FROM ANICHO "
        "INNER JOIN ANILOC ON ANICHO.CodLocalidad = ANILOC.CodigoLocalidad "
        "INNER JOIN ICAPRO ON ANILOC.CodigoProvincia = ICAPRO.CodigoProvincia "
        "INNER JOIN ICAHAB ON ANICHO.CodigoHabitat = ICAHAB.CodigoHabitat "
        "INNER JOIN ANIMCA ON ANICHO.CodigoMetodo = ANIMCA.CodigoMetodo "
        "INNER JOIN ANIAHO ON ANIAHO.IdCabecera = ANICHO.IdCabecera "
        "INNER JOIN ANIBRD ON ANIAHO.IdEspecie = ANIBRD.IdEspecie "
        "WHERE ANICHO.NumHoja >= ? AND ANICHO.NumHoja <= ? "
        "AND EXISTS (SELECT 1 FROM ANIMAT M WHERE M.CodigoAnillador = ANICHO.CodAnillador "
        "OR M.CodigoAnillador = ANICHO.Anillador OR M.CodigoGrupo = ANICHO.CodAnillador) "
        "ORDER BY ANICHO.NumHoja, ANICHO.IdCabecera, ANIAHO.NumRegistro");
    // Los números de hoja van como enteros de 64 bits: doce cifras sin pérdida.
    return {conexion, sql, {QVariant(inicial), QVariant(final)}};
}
