#pragma once
// Informe del historial de movimientos del almacén por modelo, y la función que lo muestra.
#include "platform/informes/VentanaInforme.h"

class ConsultaAnillas : public informes::VentanaInforme {
    Q_OBJECT
public:
    ConsultaAnillas();
    // Tipo de movimiento del historial: "A", "D", "T", o vacío para todos.
    void PonerTipoMovimiento(const QString& tipo) { tipo_ = tipo; }

    static informes::Diseno DisenoPorDefecto();

protected:
    informes::Diseno DisenoInforme() const override { return DisenoPorDefecto(); }
    informes::Consulta ConsultaInforme() const override;

private:
    QString tipo_;
};

// Muestra el historial, modal, leyendo el almacén en ese momento. Con tipo, solo los movimientos de
// ese tipo; si esa lectura falla se muestra el error y ningún informe (nunca el historial entero).
// Devuelve la ventana mostrada, o nullptr.
ConsultaAnillas* MostrarConsultaAnillas(const QString& tipoMovimiento);
