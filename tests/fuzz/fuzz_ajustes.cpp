// El fichero de ajustes tal como llegue: se lee la marca de actualización y se escribe como lo
// hace el arranque. Lo escrito se vuelve a leer igual y las demás líneas quedan como estaban.
#include "comun.h"
#include "platform/perfil_ini.h"
#include "platform/texto1252.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

QList<QByteArray> lineas(QByteArray b) {
    b.replace("\r\n", "\n");
    QList<QByteArray> r = b.split('\n');
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    using fuzz::Exigir;
    fuzz::IniciarQt();
    const QString ini = QDir(fuzz::CarpetaTemporal()).filePath(QStringLiteral("Nidora.INI"));
    const QByteArray original(reinterpret_cast<const char*>(datos), qsizetype(n));
    Exigir(fuzz::Escribir(ini, original), ini);
    const QString seccion = QStringLiteral("Nidora");
    const QString clave = QStringLiteral("Actualización");

    const QString texto = plataforma::LeerPerfilTexto(ini, seccion, clave);
    const int entero = plataforma::LeerPerfilEntero(ini, seccion, clave, -1);
    Exigir(texto.isNull() ? entero == -1 : entero >= 0, QStringLiteral("entero y texto no casan: ") + texto.left(40));

    Exigir(plataforma::EscribirPerfilTexto(ini, seccion, clave, QStringLiteral("0")), QStringLiteral("no escribe"));
    Exigir(plataforma::LeerPerfilTexto(ini, seccion, clave) == QLatin1String("0") &&
               plataforma::LeerPerfilEntero(ini, seccion, clave, -1) == 0,
           QStringLiteral("no se lee lo escrito"));
    const QByteArray escrito = leer(ini);
    Exigir(plataforma::EscribirPerfilTexto(ini, seccion, clave, QStringLiteral("0")) && leer(ini) == escrito,
           QStringLiteral("escribir lo mismo otra vez cambia el fichero"));

    // El BOM de UTF-8 se queda al principio y no es parte de ninguna línea.
    const QByteArray bom("\xEF\xBB\xBF");
    const bool conBom = original.startsWith(bom);
    Exigir(!conBom || escrito.startsWith(bom), QStringLiteral("se perdió el BOM"));
    // Las demás líneas, iguales y en su orden: la escrita sustituye una, se añade tras otra, o
    // va al final con su sección, en la codificación del fichero (windows-1252 o UTF-8).
    const QList<QByteArray> antes = lineas(original.mid(conBom ? bom.size() : 0)),
                            despues = lineas(escrito.mid(conBom ? bom.size() : 0));
    const QByteArray nueva1252 = plataforma::AWindows1252(clave + QStringLiteral("=0"));
    const QByteArray nuevaUtf8 = (clave + QStringLiteral("=0")).toUtf8();
    const auto esNueva = [&](const QByteArray& l) { return l == nueva1252 || l == nuevaUtf8; };
    bool bien = false;
    if (despues.size() == antes.size()) {
        int distintas = 0;
        for (int i = 0; i < antes.size(); ++i)
            if (antes[i] != despues[i]) distintas += esNueva(despues[i]) ? 1 : 2;
        bien = distintas <= 1;
    } else if (despues.size() == antes.size() + 1) {
        for (int i = 0; i < despues.size() && !bien; ++i) {
            QList<QByteArray> sin = despues;
            if (!esNueva(sin[i])) continue;
            sin.removeAt(i);
            bien = sin == antes;
        }
    } else if (despues.size() == antes.size() + 2) {
        bien = despues.mid(0, antes.size()) == antes && esNueva(despues.last());
    }
    Exigir(bien, QStringLiteral("escribir la marca cambió otras líneas"));
    return 0;
}
