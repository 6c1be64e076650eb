#pragma once
// Compactación de la base de datos sin riesgo de perderla ni de quitársela a otro programa: el
// fichero de la base nunca se renombra (otro programa puede tenerlo abierto). Primero se escribe
// aparte (".999") una copia de la base, que pasa a ser el respaldo (".bak"); después la base se
// compacta en su sitio con VACUUM, que toma el bloqueo exclusivo de SQLite y escribe con su diario:
// cortado en cualquier punto, el fichero de la base vuelve a abrirse con todas sus filas.
#include "platform/errores_sql.h"

#include <QString>
#include <functional>

enum class PasoCompactacion {
    BorrarCopiaAnterior,  // quitar un ".999" (y su diario) que dejó una compactación cortada
    CopiarRespaldo,       // VACUUM INTO ".999": la base tal como está
    SincronizarCopia,     // ".999" en el disco (VACUUM INTO no lo hace): tras un corte de luz, el respaldo entero
    ColocarRespaldo,      // ".999" -> ".bak", en lugar del respaldo anterior
    Compactar,            // VACUUM en el propio fichero de la base
    Reabrir,              // reabrir la conexión compartida
};

enum class ResultadoCompactacion {
    Correcta,
    BaseOcupada,  // otro programa tiene la base en una transacción: no se ha compactado
    Fallida,
};

// Por qué falló: la causa (de la base, o de un fichero con el número del sistema) y, para un
// fichero, qué no se pudo hacer con él, nombrándolo.
struct FalloCompactacion {
    plataforma::Causa causa;
    QString texto;
};

// Rutas derivadas del fichero de la base: el mismo nombre con ".999" y con ".bak".
QString RutaCopiaCompactada(const QString& rutaBase);
QString RutaRespaldo(const QString& rutaBase);

// Borra la copia ".999" de la base y su diario, si son ficheros (los que deja una compactación
// cortada). false si queda alguno.
bool BorrarCopiaCompactada(const QString& rutaBase);

// Compacta la base de rutaBase. Cierra antes todas las conexiones de Qt SQL (quien llama ya
// descargó las ventanas que las usan) y al final deja abierta la compartida sobre rutaBase y
// vuelve a abrir las propias que estaban abiertas (las que guardan las ventanas que siguen), también
// tras un fallo. Con un fallo, el primero en *fallo.
// antesDePaso permite a las pruebas provocar el fallo de un paso (devolver false lo hace fallar).
ResultadoCompactacion CompactarBaseDatos(const QString& rutaBase, FalloCompactacion* fallo = nullptr,
                                         const std::function<bool(PasoCompactacion)>& antesDePaso = {});
