#pragma once
// Informe "Consultas": las capturas de la tabla de trabajo Consultas, cada una en dos líneas, por
// número de hoja y de registro, con el filtro de la consulta en la cabecera.
#include "platform/informes/VentanaInforme.h"

class repHojCamC : public informes::VentanaInforme {
    Q_OBJECT
public:
    repHojCamC();
    static informes::Diseno DisenoPorDefecto();

protected:
    informes::Diseno DisenoInforme() const override { return DisenoPorDefecto(); }
    informes::Consulta ConsultaInforme() const override;
    void PasoPropio() override;
};

// Pie de página de los informes de consultas: fecha larga y, a la derecha, "página . páginas".
void PiePaginaConsultas(informes::Diseno& d);

// El filtro de la consulta en una línea: "Filtro de la Consulta: Especie/s: …; Fecha/s: …".
QString FiltroEnUnaLinea(const QString& texto);

// Muestra el listado, modal, leyendo Consultas en ese momento. nullptr si no se pudo leer.
repHojCamC* MostrarRepHojCamC();
