#pragma once
// Comprobaciones del almacén de anillas: devoluciones y traspasos, movimientos repetidos y
// anillas en existencia. Las consultas pasan por el objeto de mantenimiento del módulo.
#include <QString>
#include <QtGlobal>
#include <optional>

class clsClassMantenimientos;

// El objeto con el que este módulo ejecuta sus consultas (se crea al primer uso).
clsClassMantenimientos& MantenimientoAlmacen();

// Antes de devolver o traspasar un rango: ninguna anilla del rango puesta en un ave (de la serie
// de ese modelo e inscripción) y el rango dentro de un movimiento del modelo. Muestra sus avisos.
bool ComprobarRangoDevolucion(const QString& modelo, const QString& inscripcion, qint32 primero, qint32 ultimo);

// Antes de devolver o traspasar un rango: ninguna anilla del rango salió ya del almacén (una
// devolución o un traspaso anterior del mismo modelo e inscripción la cubre). Si alguna salió,
// avisa nombrando la primera y da false: si no, el remanente la restaría dos veces.
bool ComprobarRangoSinSalida(const QString& modelo, const QString& inscripcion, qint32 primero, qint32 ultimo);

// true si ningún movimiento del mismo modelo, inscripción y tipo cubre ya todo el rango.
bool ComprobarMovimientoAlmacen(const QString& modelo, const QString& inscripcion, qint32 primero, qint32 ultimo,
                                const QString& tipo);

// true si la anilla se recibió y no se devolvió ni traspasó. Sin avisos.
bool ComprobarAnillaEnAlmacen(const QString& modelo, const QString& inscripcion, qint32 numero);
// Lo mismo, distinguiendo la consulta fallida (sin valor; el error ya se mostró) de la anilla ausente.
std::optional<bool> AnillaEnAlmacen(const QString& modelo, const QString& inscripcion, qint32 numero);

// Consultas lanzadas por estas comprobaciones desde el arranque (pruebas y bancos de medida).
quint64 ConsultasAlmacen();
