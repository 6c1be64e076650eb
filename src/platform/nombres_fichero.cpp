/*
 * Matches file names against '*' and '?' patterns without regard to case, by case-folding both
 * strings and running a greedy matcher that backtracks only to the last star. BuscarFicheros lists
 * the regular files of a folder, hidden and system ones included, sorted by name, and keeps those
 * that match.
 */
#include "platform/nombres_fichero.h"

#include <QDir>

namespace plataforma {

namespace {

// Casado con vuelta atrás sobre el último '*': lineal en la práctica y sin recursión.
bool casar(const QString& nombre, const QString& patron) {
    qsizetype n = 0, p = 0, estrella = -1, desde = 0;
    while (n < nombre.size()) {
        if (p < patron.size() && (patron[p] == QLatin1Char('?') || patron[p] == nombre[n])) {
            ++n;
            ++p;
        } else if (p < patron.size() && patron[p] == QLatin1Char('*')) {
            estrella = p++;
            desde = n;
        } else if (estrella >= 0) {
            // On a mismatch the last star takes one more character and the pattern resumes after
            // it: "a*c" on "abc" first tries an empty star, fails at 'b', then lets the star take
            // "b" and matches.
            p = estrella + 1;
            n = ++desde;
        } else {
            return false;
        }
    }
    while (p < patron.size() && patron[p] == QLatin1Char('*')) ++p;
    return p == patron.size();
}

}  // namespace

bool CoincideNombreFichero(const QString& nombre, const QString& patron) {
    return casar(nombre.toCaseFolded(), patron.toCaseFolded());
}

QStringList BuscarFicheros(const QString& carpeta, const QString& patron) {
    QStringList encontrados;
    const QDir dir(carpeta);
    if (carpeta.isEmpty() || !dir.exists()) return encontrados;
    const QStringList todos =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& nombre : todos)
        if (CoincideNombreFichero(nombre, patron)) encontrados << nombre;
    return encontrados;
}

}  // namespace plataforma
