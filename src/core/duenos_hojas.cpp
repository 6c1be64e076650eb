#include "core/duenos_hojas.h"

#include <QSqlQuery>

QString CondicionHojaConDueno(const QString& hoja) {
    return QStringLiteral("(EXISTS (SELECT 1 FROM ANIMAT WHERE ANIMAT.CodigoAnillador = %1.CodAnillador) OR "
                          "EXISTS (SELECT 1 FROM ANIMAT WHERE ANIMAT.CodigoGrupo = %1.CodAnillador))")
        .arg(hoja);
}

QString CondicionHojaDeGrupo(const QString& hoja) {
    return QStringLiteral("EXISTS (SELECT 1 FROM ANIMAT WHERE (ANIMAT.CodigoAnillador = %1.CodAnillador OR "
                          "ANIMAT.CodigoGrupo = %1.CodAnillador) AND ANIMAT.CodigoGrupo = ?)")
        .arg(hoja);
}

bool CrearIndicesConsultas(QSqlDatabase db, QSqlError* error) {
    // Las dos búsquedas del dueño de cada hoja. Una base enviada ya los trae con estos nombres.
    // La lista de localidades de la hoja sale en el orden del último, sin ordenar ni leer la tabla
    // (cientos de miles de filas tras una actualización de localidades).
    static const char* const kIndices[] = {
        "CREATE INDEX IF NOT EXISTS ANIMAT_CodigoAnillador ON ANIMAT (CodigoAnillador)",
        "CREATE INDEX IF NOT EXISTS ANIMAT_CodigoGrupo ON ANIMAT (CodigoGrupo)",
        "CREATE INDEX IF NOT EXISTS ANILOC_Lista ON ANILOC (Municipio, NombreLocalidad, CodigoLocalidad, "
        "IdLocalidad)",
    };
    QSqlQuery q(db);
    for (const char* sql : kIndices)
        if (!q.exec(QString::fromLatin1(sql))) {
            if (error) *error = q.lastError();
            return false;
        }
    return true;
}
