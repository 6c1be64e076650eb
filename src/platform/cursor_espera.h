#pragma once
// El reloj de arena del programa: un estado (puesto o no), no una pila.
namespace plataforma {

void PonerRelojArena();
void QuitarRelojArena();
bool RelojArenaPuesto();

// Pone el reloj al crearse y lo quita al salir del ámbito.
class CursorEspera {
public:
    CursorEspera() { PonerRelojArena(); }
    ~CursorEspera() { QuitarRelojArena(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace plataforma
