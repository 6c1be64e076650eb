#include "platform/lineas_fichero.h"

namespace plataforma {

LectorLineas::Lectura LectorLineas::Siguiente(QByteArray* linea) {
    linea->clear();
    if (dispositivo_->atEnd()) return Fin;
    // Por trozos hasta el final de la línea: con CR LF un LF suelto no la acaba. Nunca se piden
    // más bytes de los que caben en una línea admitida con su final; el búfer se reserva una vez.
    if (bufer_.size() < limite_ + 3) bufer_.resize(limite_ + 3);
    for (;;) {
        const qint64 n = dispositivo_->readLine(bufer_.data(), limite_ + 3 - linea->size());
        if (n <= 0) break;
        linea->append(bufer_.constData(), n);
        if (linea->endsWith('\n') && (separacion_ == Separacion::LF || linea->endsWith("\r\n"))) break;
        if (dispositivo_->atEnd()) break;
        if (linea->size() > limite_ + 1) return Larga;
    }
    if (separacion_ == Separacion::LF) {
        while (linea->endsWith('\n') || linea->endsWith('\r')) linea->chop(1);
    } else if (linea->endsWith("\r\n")) {
        linea->chop(2);
    }
    if (linea->size() > limite_) return Larga;
    return Linea;
}

}  // namespace plataforma
