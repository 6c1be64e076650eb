#pragma once
// Líneas de un fichero de texto leídas una a una, nunca más allá de un límite: la línea de un
// fichero hostil puede ocupar un giga, y leerla entera antes de rechazarla también.
#include <QByteArray>
#include <QIODevice>

namespace plataforma {

class LectorLineas {
public:
    enum Lectura { Linea, Fin, Larga };
    enum class Separacion {
        LF,    // la línea acaba en LF; los CR y LF del final se quitan
        CRLF,  // solo el par CR LF acaba la línea; un LF suelto es parte de ella
    };
    LectorLineas(QIODevice* dispositivo, qint64 limite, Separacion separacion)
        : dispositivo_(dispositivo), limite_(limite), separacion_(separacion) {}

    // La siguiente línea, sin su final. La última puede no llevarlo. Larga: pasa de `limite`
    // bytes (sin el final); lo leído de ella no pasa mucho de ahí.
    Lectura Siguiente(QByteArray* linea);

private:
    QIODevice* dispositivo_;
    qint64 limite_;
    Separacion separacion_;
    QByteArray bufer_;
};

}  // namespace plataforma
