#pragma once
// Quién es dueño de una hoja: alguna fila de ANIMAT la tiene por código de anillador
// (ANICHO.CodAnillador = CodigoAnillador) o de grupo (= CodigoGrupo). Las sentencias que solo
// preguntan si la hoja tiene dueño lo hacen con dos búsquedas por índice por hoja, en lugar de
// unir la hoja con cada miembro de su grupo y quitar después las filas repetidas.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Condición sobre la hoja 'hoja' (nombre o alias de ANICHO en la sentencia): tiene dueño.
QString CondicionHojaConDueno(const QString& hoja = QStringLiteral("ANICHO"));

// Condición con un valor enlazado (el código del grupo): alguna de las filas de ANIMAT dueñas
// de la hoja es de ese grupo. Es la condición "ANIMAT.CodigoGrupo = ?" de la unión por dueño.
QString CondicionHojaDeGrupo(const QString& hoja = QStringLiteral("ANICHO"));

// Los índices de ANIMAT por código de anillador y de grupo que piden esas búsquedas, y el de ANILOC
// en el orden de la lista de localidades de la hoja (ConsultaComboLocalidades); no hace nada si ya
// existen.
bool CrearIndicesConsultas(QSqlDatabase db, QSqlError* error = nullptr);
