/*
 * Finds the first known desktop date-and-time tool that exists in a search path and starts it
 * without waiting. BuscarAjustesFechaHora goes through candidatas() in order and returns the full
 * path and arguments of the first one found, or an empty OrdenExterna if none is found.
 * AbrirAjustesFechaHora treats an empty program path as "nothing to start" and returns false.
 */
#include "platform/ajustes_fecha_hora.h"

#include <QProcess>
#include <QStandardPaths>

namespace plataforma {

namespace {
struct Candidata {
    const char* programa;
    QStringList argumentos;
};

// En orden de preferencia: los escritorios más comunes primero.
const QList<Candidata>& candidatas() {
    // Function-local static, so it is built once on first use and every search shares the same
    // list.
    static const QList<Candidata> lista = {
        {"gnome-control-center", {QStringLiteral("datetime")}},
        {"cinnamon-settings", {QStringLiteral("calendar")}},
        {"budgie-control-center", {QStringLiteral("datetime")}},
        {"unity-control-center", {QStringLiteral("datetime")}},
        {"systemsettings", {QStringLiteral("kcm_clock")}},
        {"kcmshell6", {QStringLiteral("kcm_clock")}},
        {"kcmshell5", {QStringLiteral("clock")}},
        {"mate-time-admin", {}},
        {"time-admin", {}},
        {"lxqt-admin-time", {}},
        {"xfce4-datetime-settings", {}},
    };
    return lista;
}
}  // namespace

OrdenExterna BuscarAjustesFechaHora(const QString& path) {
    const QString camino = path.isEmpty() ? qEnvironmentVariable("PATH") : path;
    // Empty pieces are dropped, so "/usr/bin::/bin" gives two folders.
    const QStringList carpetas = camino.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const Candidata& c : candidatas()) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(c.programa), carpetas);
        // The first match wins and later candidates are not checked, so list order decides which
        // tool opens when several are installed.
        if (!ruta.isEmpty()) return {ruta, c.argumentos};
    }
    return {};
}

bool AbrirAjustesFechaHora() {
    const OrdenExterna orden = BuscarAjustesFechaHora();
    if (orden.programa.isEmpty()) return false;
    return QProcess::startDetached(orden.programa, orden.argumentos);
}

}  // namespace plataforma
