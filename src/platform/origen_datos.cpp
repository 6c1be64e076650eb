#include "platform/origen_datos.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <odbcinst.h>

namespace plataforma {

namespace {

QByteArray local(const QString& texto) { return QFile::encodeName(texto); }

bool controladorInstalado(const QString& controlador) {
    QByteArray lista(16384, '\0');
    WORD usados = 0;
    if (!SQLGetInstalledDrivers(lista.data(), static_cast<WORD>(lista.size() - 1), &usados)) return false;
    // Lista de nombres terminados en NUL, acabada en un NUL doble.
    for (const QByteArray& nombre : lista.left(usados).split('\0'))
        if (!nombre.isEmpty() && QString::fromLocal8Bit(nombre).compare(controlador, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString errorInstalador() {
    DWORD codigo = 0;
    char texto[SQL_MAX_MESSAGE_LENGTH] = {};
    WORD largo = 0;
    if (SQLInstallerError(1, &codigo, texto, sizeof texto, &largo) == SQL_NO_DATA) return QString();
    return QString::fromLocal8Bit(texto);
}

// Lee el fichero de usuario tal como quedó en disco: el instalador guarda en memoria lo que
// escribe y contesta con ello aunque no haya podido escribir el fichero.
bool quedoEscrito(const QString& nombre, const QString& rutaBase) {
    QFile f(FicheroOrigenesUsuario());
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool dentro = false;
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        const QString linea = QString::fromLocal8Bit(bruta).trimmed();
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            dentro = linea.mid(1, linea.size() - 2).trimmed().compare(nombre, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int igual = linea.indexOf(QLatin1Char('='));
        if (dentro && igual > 0 && linea.left(igual).trimmed().compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed() == rutaBase;
    }
    return false;
}

}  // namespace

QString FicheroOrigenesUsuario() {
    const QString fichero = qEnvironmentVariable("ODBCINI");
    if (!fichero.isEmpty()) return fichero;
    return QDir::home().filePath(QStringLiteral(".odbc.ini"));
}

bool RegistrarOrigenDatos(const QString& nombre, const QString& rutaBase, const QString& controlador, QString* motivo) {
    auto fallo = [motivo](const QString& texto) {
        if (motivo) *motivo = texto;
        return false;
    };
    if (!controladorInstalado(controlador))
        return fallo(QStringLiteral("El controlador ODBC \"%1\" no está instalado").arg(controlador));
    // SQLConfigDataSource no sirve con este controlador (no trae ConfigDSN): se escribe la
    // entrada directamente en el fichero de usuario.
    SQLSetConfigMode(ODBC_USER_DSN);
    const bool escrito = SQLWriteDSNToIni(local(nombre).constData(), local(controlador).constData()) &&
                         SQLWritePrivateProfileString(local(nombre).constData(), "Database",
                                                      local(rutaBase).constData(), "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    if (!escrito) return fallo(errorInstalador());
    if (!quedoEscrito(nombre, rutaBase))
        return fallo(QStringLiteral("No se pudo escribir %1").arg(FicheroOrigenesUsuario()));
    return true;
}

}  // namespace plataforma
