// Un código de anilla tecleado: su forma canónica es fija y, si se parte en serie y número, el
// código de ese número en cada forma de la serie se parte otra vez en lo mismo.
#include "comun.h"
#include "core/anillas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    using fuzz::Exigir;
    fuzz::IniciarQt();
    const QString tecleado = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(n));
    SiguienteAnilla(tecleado);
    const FormatoAnilla canonico = FormatearAnilla(tecleado);
    if (canonico.isEmpty()) return 0;
    Exigir(FormatearAnilla(canonico) == canonico, QStringLiteral("la forma canónica cambia: ") + canonico);
    PartesAnilla partes;
    if (!PartirAnilla(canonico, partes)) return 0;
    for (const FormaSerie& forma : FormasSerie(partes.modelo, partes.inscripcion)) {
        if (partes.numero > forma.Maximo()) continue;
        const QString codigo = forma.Codigo(partes.numero);
        PartesAnilla otra;
        Exigir(PartirAnilla(codigo, otra) && otra.modelo == partes.modelo && otra.inscripcion == partes.inscripcion &&
                   otra.numero == partes.numero,
               QStringLiteral("%1 -> %2/%3/%4 -> %5 no vuelve").arg(canonico, partes.modelo, partes.inscripcion)
                   .arg(partes.numero).arg(codigo));
    }
    return 0;
}
