#pragma once
// Arranque y cierre del programa.
#include <QString>

// Entrada del programa: una sola copia, presentación con sus comprobaciones y ventana inicial.
// true cuando el programa queda en marcha en sus ventanas; false cuando el arranque lo terminó.
bool Main();

// Registra el origen de datos "AccessDSN" sobre el fichero de la base. Si falla muestra el
// cuadro, termina el programa y devuelve false.
bool CrearDSN(const QString& ruta);

// Abre la conexión compartida sobre RutaBaseDatos. Si falla muestra el error de la base,
// termina el programa y devuelve false.
bool AbrirConexion();

// Borra los *.TMP (sin distinguir mayúsculas) de la carpeta del programa; nunca avisa de nada.
void BorrarTemporales();

// Cierra la conexión si está abierta y termina el programa en el acto.
void CerrarAplicacion();

// Nombre del origen de datos de usuario que ven las herramientas de fuera.
inline constexpr const char* kNombreOrigenDatos = "AccessDSN";
