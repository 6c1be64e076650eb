/*
 * Builds the species reference window from DefinicionEspecies, passing the parent on.
 */
#include "exchange/frm05_ActualizarEspecies.h"

frm05_ActualizarEspecies::frm05_ActualizarEspecies(QWidget* padre) : VentanaReferencia(DefinicionEspecies(), padre) {}
