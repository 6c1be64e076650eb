#pragma once
// Actualización de la tabla de localidades desde un archivo de referencia (ventana hija del marco).
#include "exchange/ventana_referencia.h"

class frm04_ActualizarLocalidades : public VentanaReferencia {
    Q_OBJECT
public:
    explicit frm04_ActualizarLocalidades(QWidget* padre = nullptr);
};
