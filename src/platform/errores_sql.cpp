#include "platform/errores_sql.h"

#include "platform/mensajes.h"

namespace plataforma {

int NumeroError(const QSqlError& error) {
    bool ok = false;
    const int numero = error.nativeErrorCode().toInt(&ok);
    return ok ? numero : -1;
}

QString TextoErrorBase(const QSqlError& error) {
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

void MostrarErrorSQL(const QSqlError& error) {
    const QString descripcion = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    MostrarMensaje(QStringLiteral("Error nº: [%1] %2\r%3")
                       .arg(NumeroError(error))
                       .arg(error.driverText().isEmpty() ? QStringLiteral("SQLite") : error.driverText(), descripcion),
                   Botones::Aceptar, Icono::Exclamacion, QStringLiteral("¡ERROR al ejecutar SQL!"));
}

}  // namespace plataforma
