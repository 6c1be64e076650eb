#pragma once
// Registro del origen de datos ODBC de usuario que apunta a la base de datos, para que las
// herramientas de fuera (hojas de cálculo, R, Python) lean las tablas y la vista Datos_Excel.
#include <QString>

namespace plataforma {

// Controlador ODBC de SQLite 3 (libsqliteodbc), tal como figura en odbcinst.ini.
inline constexpr const char* kControladorSQLite = "SQLite3";

// Registra (o vuelve a registrar) el origen de datos de usuario 'nombre' sobre el fichero 'rutaBase'
// con el controlador dado, en el fichero de usuario de unixODBC (ODBCINI o ~/.odbc.ini). El fichero
// es del usuario: si la entrada ya es esa no se toca; si no, se cambian solo sus líneas Driver y
// Database, en una copia junto a él que se pone en su lugar de una vez, con un candado
// (<fichero>.lck) que respetan los demás arranques. false con el motivo en *motivo.
bool RegistrarOrigenDatos(const QString& nombre, const QString& rutaBase,
                          const QString& controlador = QString::fromLatin1(kControladorSQLite),
                          QString* motivo = nullptr);

// Fichero de usuario de unixODBC donde se registran los orígenes de datos.
QString FicheroOrigenesUsuario();

}  // namespace plataforma
