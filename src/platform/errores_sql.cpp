#include "platform/errores_sql.h"

#include "platform/mensajes.h"

#include <sqlite3.h>

namespace plataforma {

int NumeroError(const QSqlError& error) {
    bool ok = false;
    const int numero = error.nativeErrorCode().toInt(&ok);
    return ok ? numero : -1;
}

QString FraseErrorBase(int codigo) {
    // El driver de Qt activa los códigos extendidos: el byte bajo es el primario.
    switch (codigo & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de datos está bloqueada por otro programa; ciérrelo y vuelva a intentarlo.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos es de solo lectura; compruebe que el fichero de la base y su carpeta "
                              "se pueden escribir y vuelva a intentarlo.");
    case SQLITE_FULL:
        return QStringLiteral("El disco de la base de datos está lleno; libere espacio y vuelva a intentarlo.");
    case SQLITE_CORRUPT:
        return QStringLiteral("La base de datos está dañada; recupere una copia de seguridad del fichero de la base.");
    case SQLITE_NOTADB:
        return QStringLiteral("El fichero de la base de datos no es una base de datos; recupere una copia de "
                              "seguridad del fichero de la base.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir el fichero de la base de datos; compruebe que existe y que se puede "
                              "leer y escribir.");
    case SQLITE_IOERR:
        return QStringLiteral("El disco falló al leer o escribir la base de datos; compruebe el disco y vuelva a "
                              "intentarlo.");
    case SQLITE_NOMEM:
        return QStringLiteral("No queda memoria libre; cierre otros programas y vuelva a intentarlo.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("El sistema no permite esta operación sobre la base de datos; compruebe los permisos "
                              "del fichero de la base.");
    case SQLITE_INTERRUPT:
        return QStringLiteral("La operación se interrumpió antes de terminar; vuelva a intentarlo.");
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return QStringLiteral("La base de datos no admite estos datos; revíselos.");
    default:
        return QStringLiteral("La base de datos no ha podido hacer la operación.");
    }
}

QString TextoErrorBase(int codigo, const QString& textoMotor) {
    if (codigo < 0) return textoMotor;
    return textoMotor.isEmpty() ? FraseErrorBase(codigo) : FraseErrorBase(codigo) + QLatin1Char('\r') + textoMotor;
}

QString TextoErrorBase(const QSqlError& error) {
    return TextoErrorBase(NumeroError(error), error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

void MostrarErrorSQL(const QSqlError& error) {
    MostrarMensaje(QStringLiteral("Error nº: [%1] %2\r%3")
                       .arg(NumeroError(error))
                       .arg(error.driverText().isEmpty() ? QStringLiteral("SQLite") : error.driverText(),
                            TextoErrorBase(error)),
                   Botones::Aceptar, Icono::Exclamacion, QStringLiteral("¡ERROR al ejecutar SQL!"));
}

}  // namespace plataforma
