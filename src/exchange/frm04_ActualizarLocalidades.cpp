/*
 * Builds the localities reference window from DefinicionLocalidades, passing the parent on.
 */
#include "exchange/frm04_ActualizarLocalidades.h"

frm04_ActualizarLocalidades::frm04_ActualizarLocalidades(QWidget* padre) : VentanaReferencia(DefinicionLocalidades(), padre) {}
