#pragma once
// Informe "Balance": pollos, volanderos y total por especie de ICABAL, en orden de IdEspecie, con
// las sumas al pie, el título del tipo de balance y el filtro de la consulta.
#include "platform/informes/VentanaInforme.h"

class repHojCamB : public informes::VentanaInforme {
    Q_OBJECT
public:
    repHojCamB();
    static informes::Diseno DisenoPorDefecto();

protected:
    informes::Diseno DisenoInforme() const override { return DisenoPorDefecto(); }
    informes::Consulta ConsultaInforme() const override;
    void PasoPropio() override;
};

// Muestra el balance, modal, leyendo ICABAL en ese momento. nullptr si no se pudo leer.
repHojCamB* MostrarRepHojCamB();
