#pragma once
// Actualización de la tabla de especies desde un archivo de referencia (ventana hija del marco).
#include "exchange/ventana_referencia.h"

class frm05_ActualizarEspecies : public VentanaReferencia {
    Q_OBJECT
public:
    explicit frm05_ActualizarEspecies(QWidget* padre = nullptr);
};
