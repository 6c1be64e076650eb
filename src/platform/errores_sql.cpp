#include "platform/errores_sql.h"

#include "platform/mensajes.h"

#include <sqlite3.h>

namespace plataforma {

int NumeroError(const QSqlError& error) {
    bool ok = false;
    const int numero = error.nativeErrorCode().toInt(&ok);
    return ok ? numero : -1;
}

CausaErrorBase CausaError(int codigo) {
    if (codigo < 0) return CausaErrorBase::Otra;
    // El driver de Qt activa los códigos extendidos: el byte bajo es el primario.
    switch (codigo & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return CausaErrorBase::Bloqueada;
    case SQLITE_READONLY: return CausaErrorBase::SoloLectura;
    case SQLITE_FULL: return CausaErrorBase::Llena;
    case SQLITE_CORRUPT: return CausaErrorBase::Danada;
    case SQLITE_NOTADB: return CausaErrorBase::NoEsBase;
    case SQLITE_CANTOPEN: return CausaErrorBase::NoSeAbre;
    case SQLITE_IOERR: return CausaErrorBase::Disco;
    case SQLITE_NOMEM: return CausaErrorBase::Memoria;
    case SQLITE_PERM:
    case SQLITE_AUTH: return CausaErrorBase::Permisos;
    case SQLITE_INTERRUPT: return CausaErrorBase::Interrumpida;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return CausaErrorBase::Datos;
    default: return CausaErrorBase::Otra;
    }
}

CausaErrorBase CausaError(const QSqlError& error) { return CausaError(NumeroError(error)); }

QString FraseErrorBase(int codigo) {
    switch (CausaError(codigo)) {
    case CausaErrorBase::Bloqueada:
        return QStringLiteral("La base de datos está bloqueada por otro programa; ciérrelo y vuelva a intentarlo.");
    case CausaErrorBase::SoloLectura:
        return QStringLiteral("La base de datos es de solo lectura; compruebe que el fichero de la base y su carpeta "
                              "se pueden escribir y vuelva a intentarlo.");
    case CausaErrorBase::Llena:
        return QStringLiteral("El disco de la base de datos está lleno; libere espacio y vuelva a intentarlo.");
    case CausaErrorBase::Danada:
        return QStringLiteral("La base de datos está dañada; recupere una copia de seguridad del fichero de la base.");
    case CausaErrorBase::NoEsBase:
        return QStringLiteral("El fichero de la base de datos no es una base de datos; recupere una copia de "
                              "seguridad del fichero de la base.");
    case CausaErrorBase::NoSeAbre:
        return QStringLiteral("No se puede abrir el fichero de la base de datos; compruebe que existe y que se puede "
                              "leer y escribir.");
    case CausaErrorBase::Disco:
        return QStringLiteral("El disco falló al leer o escribir la base de datos; compruebe el disco y vuelva a "
                              "intentarlo.");
    case CausaErrorBase::Memoria:
        return QStringLiteral("No queda memoria libre; cierre otros programas y vuelva a intentarlo.");
    case CausaErrorBase::Permisos:
        return QStringLiteral("El sistema no permite esta operación sobre la base de datos; compruebe los permisos "
                              "del fichero de la base.");
    case CausaErrorBase::Interrumpida:
        return QStringLiteral("La operación se interrumpió antes de terminar; vuelva a intentarlo.");
    case CausaErrorBase::Datos:
        return QStringLiteral("La base de datos no admite estos datos; revíselos.");
    case CausaErrorBase::Otra:
        break;
    }
    return QStringLiteral("La base de datos no ha podido hacer la operación.");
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
