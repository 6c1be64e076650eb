#pragma once
// Compactación de la base de datos sin riesgo de perderla: la copia compactada se escribe
// aparte (".999") y solo sustituye al original cuando está completa; si algo falla después de
// apartar el original (".bak"), el original vuelve a su sitio y se reabre.
#include <QSqlError>
#include <QString>
#include <functional>

enum class PasoCompactacion {
    BorrarCopiaAnterior,  // quitar un ".999" que dejó una compactación fallida
    Compactar,            // VACUUM INTO ".999"
    BorrarRespaldo,       // quitar el ".bak" de la compactación anterior
    ApartarOriginal,      // ".mdb" -> ".bak"
    ColocarCopia,         // ".999" -> ".mdb"
    Reabrir,              // reabrir la conexión compartida
};

// Rutas derivadas del fichero de la base: el mismo nombre con ".999" y con ".bak".
QString RutaCopiaCompactada(const QString& rutaBase);
QString RutaRespaldo(const QString& rutaBase);

// Compacta la base de rutaBase. Cierra antes todas las conexiones de Qt SQL (quien llama ya
// descargó las ventanas que las usan) y al final deja abierta la compartida sobre rutaBase y
// vuelve a abrir las propias que estaban abiertas (las que guardan las ventanas que siguen), también
// tras un fallo cuando se puede. false con el primer error en *error.
// antesDePaso permite a las pruebas provocar el fallo de un paso (devolver false lo hace fallar).
bool CompactarBaseDatos(const QString& rutaBase, QSqlError* error = nullptr,
                        const std::function<bool(PasoCompactacion)>& antesDePaso = {});
