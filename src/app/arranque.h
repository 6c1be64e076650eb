#pragma once
// Arranque y cierre del programa.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Entrada del programa: una sola copia, presentación con sus comprobaciones y ventana inicial.
// true cuando el programa queda en marcha en sus ventanas; false cuando el arranque lo terminó.
bool Main();

// El cuadro cuando no se puede usar el fichero de la copia única (carpeta sin permiso de escritura,
// disco lleno, una carpeta con su nombre): el fichero y la causa.
QString TextoFalloCandado(const QString& fichero, int numeroSistema);

// Registra el origen de datos "AccessDSN" sobre el fichero de la base. Si falla muestra el
// cuadro con el fichero y la causa, termina el programa y devuelve false.
bool CrearDSN(const QString& ruta);

// Abre la conexión compartida sobre RutaBaseDatos y comprueba que es una base con sus tablas
// (ComprobarBaseDatos). Si no, muestra por qué (TextoBaseInservible), termina el programa y
// devuelve false.
bool AbrirConexion();

// La base abierta tiene todas sus tablas y se puede leer la primera fila de cada una: descubre el
// fichero vacío, el que no es una base y el dañado al principio, sin recorrer las tablas (rápido con
// cualquier número de capturas). false con el error del motor en *error (sin él si faltan tablas).
bool ComprobarBaseDatos(QSqlDatabase db, QSqlError* error);

// El cuadro del arranque cuando la base no sirve: nombra el fichero y, si está dañada o vacía, el
// respaldo de la compactación cuando lo hay.
QString TextoBaseInservible(const QString& rutaBase, const QSqlError& error);

// Si en la base abierta no se podrá guardar nada (el fichero o su disco de solo lectura, o su carpeta
// sin escritura, donde va el diario de cada cambio), lo dice en un cuadro que nombra el fichero o la
// carpeta; el arranque sigue.
void AvisarBaseSoloLectura();

// Borra los *.TMP (sin distinguir mayúsculas) de la carpeta del programa y los restos de las
// órdenes cortadas: la copia ".999" de la compactación y su diario, las carpetas temporales de la
// actualización de localidades y especies, y los ficheros de intercambio de una exportación en
// Datos. Nunca avisa de nada.
void BorrarTemporales();

// Cierra la conexión si está abierta y termina el programa en el acto.
void CerrarAplicacion();

// Nombre del origen de datos de usuario que ven las herramientas de fuera.
inline constexpr const char* kNombreOrigenDatos = "AccessDSN";
