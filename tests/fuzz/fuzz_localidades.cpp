// El fichero de localidades de un archivo de referencia, leído y aplicado a la base.
#include "comun.h"
#include "exchange/referencias.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    fuzz::ProbarReferencia(DefinicionLocalidades(), QByteArray(reinterpret_cast<const char*>(datos), qsizetype(n)));
    return 0;
}
