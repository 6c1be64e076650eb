/*
 * Turns a database or file failure into a Causa that keeps its origin, its numeric code and the
 * raw engine or system text, and then into Spanish messages for the user. The code is first sorted
 * into a ClaseCausa: SQLite result codes go through CausaError and errno values through
 * claseFichero, and ClaseDe picks between them by origin. Each class maps to a Frase of what
 * happened and what to do. The wording differs for the database and for a file, except for memory
 * and interruption, which share one wording. FraseCausa, QueHacer and TextoCausa build strings
 * from that Frase, and MostrarErrorSQL shows them in a message box with the code and its origin.
 */
#include "platform/errores_sql.h"

#include "platform/mensajes.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace plataforma {

// Prefers the driver's own text; when Qt left it empty, it falls back to Qt's general error text.
Causa Causa::DeBase(const QSqlError& error) {
    return DeBase(NumeroError(error), error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

Causa Causa::DeBase(int codigo, const QString& textoMotor) { return {Origen::Base, codigo, textoMotor}; }

Causa Causa::DeFichero(int numeroSistema, const QString& textoSistema) {
    QString texto = textoSistema;
    // The strerror description is filled in only when no text was given and the number is
    // positive, so 0 or a negative number keeps an empty text.
    if (texto.isEmpty() && numeroSistema > 0) texto = QString::fromLocal8Bit(std::strerror(numeroSistema));
    return {Origen::Fichero, numeroSistema, texto};
}

int NumeroError(const QSqlError& error) {
    bool ok = false;
    // The native code arrives as a string; an empty or non-numeric one gives -1, which CausaError
    // and TextoCausa treat as having no known code.
    const int numero = error.nativeErrorCode().toInt(&ok);
    return ok ? numero : -1;
}

ClaseCausa CausaError(int codigo) {
    if (codigo < 0) return ClaseCausa::Otra;
    // This is checked before masking because both extended codes share the primary
    // SQLITE_CONSTRAINT byte: 2067 (UNIQUE) & 0xFF is 19, which would otherwise fall into Datos
    // below.
    if (codigo == SQLITE_CONSTRAINT_UNIQUE || codigo == SQLITE_CONSTRAINT_PRIMARYKEY) return ClaseCausa::ClaveRepetida;
    // El driver de Qt activa los códigos extendidos: el byte bajo es el primario.
    switch (codigo & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ClaseCausa::Bloqueada;
    case SQLITE_READONLY: return ClaseCausa::SoloLectura;
    case SQLITE_FULL: return ClaseCausa::Llena;
    case SQLITE_CORRUPT: return ClaseCausa::Danada;
    case SQLITE_NOTADB: return ClaseCausa::NoEsBase;
    case SQLITE_CANTOPEN: return ClaseCausa::NoSeAbre;
    // Any extended I/O code lands here; for instance, SQLITE_IOERR_WRITE (778) masks to 10.
    case SQLITE_IOERR: return ClaseCausa::Disco;
    case SQLITE_NOMEM: return ClaseCausa::Memoria;
    case SQLITE_PERM:
    case SQLITE_AUTH: return ClaseCausa::Permisos;
    case SQLITE_INTERRUPT: return ClaseCausa::Interrumpida;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return ClaseCausa::Datos;
    default: return ClaseCausa::Otra;
    }
}

ClaseCausa CausaError(const QSqlError& error) { return CausaError(NumeroError(error)); }

namespace {

// Maps errno values from a file operation to the same classes. EDQUOT is guarded because not every
// platform defines it, and an exceeded quota counts as a full disk.
ClaseCausa claseFichero(int numero) {
    switch (numero) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return ClaseCausa::Llena;
    case EACCES:
    case EPERM: return ClaseCausa::Permisos;
    case EROFS: return ClaseCausa::SoloLectura;
    case EIO: return ClaseCausa::Disco;
    case ENOENT:
    case ENOTDIR: return ClaseCausa::NoExiste;
    case EISDIR: return ClaseCausa::Carpeta;
    case EFBIG: return ClaseCausa::Grande;
    case ENOMEM: return ClaseCausa::Memoria;
    case EBUSY:
    case ETXTBSY: return ClaseCausa::Bloqueada;
    default: return ClaseCausa::Otra;
    }
}

// Qué pasó y qué hacer (vacío si no hay nada que hacer), sin el punto final.
struct Frase {
    QString que;
    QString hacer;
};

// Wording for database causes; the file-only classes and Otra fall to the generic sentence with no
// advice.
Frase fraseBase(ClaseCausa clase) {
    switch (clase) {
    case ClaseCausa::Bloqueada:
        return {QStringLiteral("La base de datos está bloqueada por otro programa"),
                QStringLiteral("ciérrelo y vuelva a intentarlo")};
    case ClaseCausa::SoloLectura:
        return {QStringLiteral("La base de datos es de solo lectura"),
                QStringLiteral("compruebe que el fichero de la base y su carpeta se pueden escribir y vuelva a "
                               "intentarlo")};
    case ClaseCausa::Llena:
        return {QStringLiteral("El disco de la base de datos está lleno"),
                QStringLiteral("libere espacio y vuelva a intentarlo")};
    case ClaseCausa::Danada:
        return {QStringLiteral("La base de datos está dañada"),
                QStringLiteral("recupere una copia de seguridad del fichero de la base")};
    case ClaseCausa::NoEsBase:
        return {QStringLiteral("El fichero de la base de datos no es una base de datos"),
                QStringLiteral("recupere una copia de seguridad del fichero de la base")};
    case ClaseCausa::NoSeAbre:
        return {QStringLiteral("No se puede abrir el fichero de la base de datos"),
                QStringLiteral("compruebe que existe y que se puede leer y escribir")};
    case ClaseCausa::Disco:
        return {QStringLiteral("El disco falló al leer o escribir la base de datos"),
                QStringLiteral("compruebe el disco y vuelva a intentarlo")};
    case ClaseCausa::Permisos:
        return {QStringLiteral("El sistema no permite esta operación sobre la base de datos"),
                QStringLiteral("compruebe los permisos del fichero de la base")};
    case ClaseCausa::Datos:
        return {QStringLiteral("La base de datos no admite estos datos"), QStringLiteral("revíselos")};
    case ClaseCausa::ClaveRepetida:
        return {QStringLiteral("La base de datos no admite estos datos: ya hay un registro con esa clave"),
                QStringLiteral("revíselos")};
    default: return {QStringLiteral("La base de datos no ha podido hacer la operación"), QString()};
    }
}

// Wording for file causes; any class that claseFichero never yields, such as Danada, falls to the
// generic sentence.
Frase fraseFichero(ClaseCausa clase) {
    switch (clase) {
    case ClaseCausa::Bloqueada:
        return {QStringLiteral("Otro programa está usando el fichero"), QStringLiteral("ciérrelo y vuelva a intentarlo")};
    case ClaseCausa::SoloLectura:
        return {QStringLiteral("El disco es de solo lectura"), QStringLiteral("use un disco en el que se pueda escribir")};
    case ClaseCausa::Llena:
        return {QStringLiteral("El disco está lleno"), QStringLiteral("libere espacio y vuelva a intentarlo")};
    case ClaseCausa::Disco:
        return {QStringLiteral("El disco falló al escribir"), QStringLiteral("compruebe el disco y vuelva a intentarlo")};
    case ClaseCausa::Permisos:
        return {QStringLiteral("No tiene permiso para escribir ese fichero"),
                QStringLiteral("compruebe los permisos del fichero y de su carpeta")};
    case ClaseCausa::NoExiste: return {QStringLiteral("La carpeta del fichero no existe"), QString()};
    case ClaseCausa::Carpeta:
        return {QStringLiteral("Hay una carpeta con el nombre del fichero"), QStringLiteral("quítela y vuelva a intentarlo")};
    case ClaseCausa::Grande: return {QStringLiteral("El fichero es demasiado grande para ese disco"), QString()};
    default: return {QStringLiteral("No se ha podido escribir el fichero"), QString()};
    }
}

Frase frase(const Causa& causa) {
    const ClaseCausa clase = ClaseDe(causa);
    // La memoria y una orden cortada no dependen de dónde.
    if (clase == ClaseCausa::Memoria)
        return {QStringLiteral("No queda memoria libre"), QStringLiteral("cierre otros programas y vuelva a intentarlo")};
    if (clase == ClaseCausa::Interrumpida)
        return {QStringLiteral("La operación se interrumpió antes de terminar"), QStringLiteral("vuelva a intentarlo")};
    return causa.origen == Causa::Origen::Fichero ? fraseFichero(clase) : fraseBase(clase);
}

}  // namespace

// Reads codigo as an errno for file causes and as a SQLite result code for database causes, so the
// same number can map to different classes.
ClaseCausa ClaseDe(const Causa& causa) {
    return causa.origen == Causa::Origen::Fichero ? claseFichero(causa.codigo) : CausaError(causa.codigo);
}

QString FraseCausa(const Causa& causa) {
    const Frase f = frase(causa);
    // Joins with "; " and ends with a period. A full disk on a file gives "El disco está lleno;
    // libere espacio y vuelva a intentarlo.", and a missing folder gives just "La carpeta del
    // fichero no existe."
    return f.hacer.isEmpty() ? f.que + QLatin1Char('.') : f.que + QStringLiteral("; ") + f.hacer + QLatin1Char('.');
}

// Capitalises only the first character, so "libere espacio y vuelva a intentarlo" becomes "Libere
// espacio y vuelva a intentarlo."; empty advice stays empty, with no period.
QString QueHacer(const Causa& causa) {
    const QString hacer = frase(causa).hacer;
    if (hacer.isEmpty()) return hacer;
    return hacer.left(1).toUpper() + hacer.mid(1) + QLatin1Char('.');
}

QString TextoCausa(const Causa& causa) {
    // A database cause with no numeric code (-1) returns only its raw text, without the generic
    // sentence. Otherwise the sentence comes first and any raw text follows after a '\r'.
    if (causa.origen == Causa::Origen::Base && causa.codigo < 0) return causa.texto;
    return causa.texto.isEmpty() ? FraseCausa(causa) : FraseCausa(causa) + QLatin1Char('\r') + causa.texto;
}

QString TextoErrorBase(int codigo, const QString& textoMotor) { return TextoCausa(Causa::DeBase(codigo, textoMotor)); }

QString TextoErrorBase(const QSqlError& error) { return TextoCausa(Causa::DeBase(error)); }

void MostrarErrorSQL(const Causa& causa, const QString& texto) {
    // El origen es quien dio el código; el texto de Qt ("Unable to fetch row") no dice nada al usuario.
    const QString origen = causa.origen == Causa::Origen::Fichero ? QStringLiteral("Sistema") : QStringLiteral("SQLite");
    const QString cuerpo = texto.isEmpty() ? TextoCausa(causa) : texto + QLatin1Char('\r') + TextoCausa(causa);
    // With database code 5 and engine text T, the message reads "Error nº: [5] SQLite", then any
    // caller text, then the locked-database sentence, then T, all separated by '\r'.
    MostrarMensaje(QStringLiteral("Error nº: [%1] %2\r%3").arg(causa.codigo).arg(origen, cuerpo), Botones::Aceptar,
                   Icono::Exclamacion, QStringLiteral("¡ERROR al ejecutar SQL!"));
}

// Convenience overload for a Qt error, which is always treated as a database cause.
void MostrarErrorSQL(const QSqlError& error) { MostrarErrorSQL(Causa::DeBase(error)); }

}  // namespace plataforma
