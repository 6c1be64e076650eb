// Un archivo recibido, por la capa ZIP: listar, extraer (en los dos modos de nombres) y leer en
// memoria. Lo rechazado no deja ningún fichero; lo aceptado cabe en el límite y las dos lecturas
// dan los mismos bytes.
#include "comun.h"
#include "platform/archivo_zip.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstddef>
#include <cstdint>

namespace {
// Pequeño: un archivo que se infla más allá tiene que rechazarse, no llenar la memoria.
constexpr qint64 kLimite = 256 * 1024;
const QStringList kBuscados{QStringLiteral("ANIMAT.TXT"), QStringLiteral("ANICHO.TXT"), QStringLiteral("ANIAHO.TXT")};
}  // namespace

// The input bytes become recibido.zip in a temporary folder. The archive is listed once, then
// extracted in each naming mode into a freshly emptied folder, and each wanted name is then read
// in memory. Every promise along the way is checked with Exigir.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    using fuzz::Exigir;
    fuzz::IniciarQt();
    const QDir dir(fuzz::CarpetaTemporal());
    const QString zip = dir.filePath(QStringLiteral("recibido.zip"));
    Exigir(fuzz::Escribir(zip, QByteArray(reinterpret_cast<const char*>(datos), qsizetype(n))), zip);
    QStringList nombres;
    // The listing result is kept for later: an accepted extraction must also be listable, and
    // every extracted key must be among the listed names, ignoring case.
    const bool listado = plataforma::ListarZip(zip, &nombres);

    const QString salida = dir.filePath(QStringLiteral("salida"));
    for (const auto modo : {plataforma::NombresEntrada::SoloNombreBase, plataforma::NombresEntrada::QuitarCarpetas}) {
        // Emptying and recreating the folder for each mode keeps files left by the first pass from
        // being counted against the second.
        QDir(salida).removeRecursively();
        QDir().mkpath(salida);
        QHash<QString, QString> extraidos;
        QString error;
        const bool ok = plataforma::ExtraerZip(zip, salida, kBuscados, &extraidos, &error, kLimite, modo);
        // Lists what is really on disk, hidden files included, so stray or partial output is seen
        // even when the returned map leaves it out.
        const QStringList dejados = QDir(salida).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // A rejection must leave the folder empty, return an empty map and give a non-empty
        // reason.
        if (!ok) {
            Exigir(dejados.isEmpty() && extraidos.isEmpty() && !error.isEmpty(),
                   QStringLiteral("rechazado pero deja ficheros o no explica: ") + error);
            continue;
        }
        Exigir(listado, QStringLiteral("se extrae lo que no se puede listar"));
        // Equal counts, together with each key being found on disk below, mean that no file exists
        // which the map does not report.
        Exigir(dejados.size() == extraidos.size(), QStringLiteral("ficheros de más en la carpeta"));
        qint64 total = 0;
        for (auto it = extraidos.cbegin(); it != extraidos.cend(); ++it) {
            // Only the three names in kBuscados may be extracted; any other entry of the fuzzed
            // archive that shows up in the map fails here.
            Exigir(kBuscados.contains(it.key()) && nombres.contains(it.key(), Qt::CaseInsensitive) &&
                       dejados.contains(it.key()),
                   QStringLiteral("extraído sin pedirlo o sin listarlo: ") + it.key());
            QFile f(it.value());
            Exigir(f.open(QIODevice::ReadOnly), it.value());
            const QByteArray contenido = f.readAll();
            // The total is summed from the bytes actually read back, not from header sizes, so an
            // archive that understates its sizes still trips the limit check.
            total += contenido.size();
            // The in-memory comparison is made only during the SoloNombreBase pass.
            if (modo != plataforma::NombresEntrada::SoloNombreBase) continue;
            QByteArray enMemoria;
            Exigir(plataforma::LeerEntradaZip(zip, it.key(), &enMemoria, nullptr, kLimite) && enMemoria == contenido,
                   QStringLiteral("la lectura en memoria no da lo extraído: ") + it.key());
        }
        Exigir(total <= kLimite, QStringLiteral("se extrajo más que el límite"));
    }
    // Each wanted name is also read in memory on its own: a success must fit within the limit, and
    // a refusal must leave the buffer empty.
    for (const QString& b : kBuscados) {
        QByteArray enMemoria;
        if (plataforma::LeerEntradaZip(zip, b, &enMemoria, nullptr, kLimite))
            Exigir(enMemoria.size() <= kLimite, QStringLiteral("se leyó más que el límite"));
        else
            Exigir(enMemoria.isEmpty(), QStringLiteral("lectura rechazada con datos"));
    }
    return 0;
}
