// Un fichero ANIMAT recibido, por el códec de columnas hasta la base, como en la importación.
#include "comun.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    fuzz::ProbarImportacion(QStringLiteral("ANIMAT"), QByteArray(reinterpret_cast<const char*>(datos), qsizetype(n)));
    return 0;
}
