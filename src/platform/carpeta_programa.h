#pragma once
// La carpeta del programa: la base, Nidora.INI, Datos y Consultas cuelgan de ella.
#include <QString>

namespace plataforma {

// Sin barra final: la del ejecutable, o NIDORA_CARPETA cuando está puesta.
QString RutaAplicacion();

}  // namespace plataforma
