#pragma once
// Informe de anillas puestas o remanentes por modelo (lee TIPOANILLAS.Total recién calculado), y
// la función que lo muestra.
#include "platform/informes/VentanaInforme.h"

// Qué opción de la ventana de consultas de anillas pidió el informe.
enum class OpcionAnillasPuestas { Ninguna, Puestas, Remanente };

class ConsultaAnillasPuestas : public informes::VentanaInforme {
    Q_OBJECT
public:
    ConsultaAnillasPuestas();
    // La opción elegida y el texto del combo de año de esa opción ("2010", "TODOS" o vacío).
    void PonerOpcion(OpcionAnillasPuestas opcion, const QString& anyo) {
        opcion_ = opcion;
        anyo_ = anyo;
    }

    static informes::Diseno DisenoPorDefecto();

protected:
    informes::Diseno DisenoInforme() const override { return DisenoPorDefecto(); }
    informes::Consulta ConsultaInforme() const override;
    void PasoPropio() override;

private:
    OpcionAnillasPuestas opcion_ = OpcionAnillasPuestas::Ninguna;
    QString anyo_;
};

// Muestra el informe, modal, con los títulos de la opción y el año. nullptr si no se pudo leer.
ConsultaAnillasPuestas* MostrarConsultaAnillasPuestas(OpcionAnillasPuestas opcion, const QString& anyo);
