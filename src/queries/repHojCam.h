#pragma once
// Informe de hojas de campo: una hoja por página, apaisado, con su cabecera, una línea por captura,
// la "Terminología" y el rango en el filtro. Lee HojaInicial y HojaFinal al mostrarse.
#include "platform/informes/VentanaInforme.h"

class repHojCam : public informes::VentanaInforme {
    Q_OBJECT
public:
    repHojCam();

    static informes::Diseno DisenoPorDefecto();

protected:
    informes::Diseno DisenoInforme() const override { return DisenoPorDefecto(); }
    informes::Consulta ConsultaInforme() const override;
    void PasoPropio() override;
    bool PosicionPropia() const override { return false; }
};

// Muestra (sin modal) las hojas del rango HojaInicial-HojaFinal, leídas en este momento; si el
// informe ya estaba abierto pasa a enseñar el rango nuevo. nullptr si la lectura falla.
repHojCam* MostrarHojasCampo();
