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
    // Con un índice en cada lado, "CodAnillador = ? OR Anillador = ?" busca en los dos en lugar de
    // recorrer todas las hojas.
    static const char* const kIndices[] = {
        "CREATE INDEX IF NOT EXISTS ANICHO_Anillador ON ANICHO (Anillador)",
    };
    QSqlQuery q(db);
    for (const char* sql : kIndices)
        if (!q.exec(QString::fromLatin1(sql))) {
            if (error) *error = q.lastError();
            return false;
        }
    return true;
}
