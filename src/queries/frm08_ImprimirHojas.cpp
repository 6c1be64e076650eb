#include "queries/frm08_ImprimirHojas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "queries/impresion_hojas.h"
#include "queries/repHojCam.h"
#include "sheets/hojas_campo.h"

#include <QComboBox>

frm08_ImprimirHojas::frm08_ImprimirHojas()
    : VentanaRangoHojas(QStringLiteral("Imprimir Hojas de campo"),
                        QStringLiteral("NOTA: Si dejamos los dos campos en blanco se imprimirán                 "
                                       "todas las hojas de campo (del Anillador/Coordinador).")) {
    Form_Load();
}

void frm08_ImprimirHojas::Form_Load() {
    plataforma::CursorEspera reloj;
    adjustSize();
    CentrarFormulario(this);
    QSqlError error;
    if (!LlenarCombos(ConsultaHojasImpresion(), {}, &error)) MostrarErrorSQL(error);
}

void frm08_ImprimirHojas::cmdSalir_Click() {
    plataforma::QuitarRelojArena();
    Cerrar();
}

void frm08_ImprimirHojas::cmdAceptar_Click() {
    HojaInicial.reset();
    HojaFinal.reset();
    // Un combo en blanco da el extremo de las hojas del usuario (nada si no tiene ninguna).
    auto extremo = [](QComboBox* combo, bool minimo, std::optional<qint64>* valor) {
        if (combo->currentIndex() >= 0) {
            *valor = NumHojaDeElemento(combo->currentText());
            return true;
        }
        QSqlError error;
        if (ExtremoRango(minimo, false, CodigoAnilladorActual, valor, &error)) return true;
        MostrarErrorSQL(error);
        return false;
    };
    if (!extremo(cboIni_, true, &HojaInicial) || !extremo(cboFin_, false, &HojaFinal)) return;
    if (HojaInicial && HojaFinal && *HojaInicial > *HojaFinal) {
        plataforma::MostrarMensaje(QStringLiteral("La hoja 'Inicial' debe ser menor que la 'Final'"));
        return;
    }
    if (!HojaInicial || !HojaFinal) {
        // Un extremo en blanco y ninguna hoja con el código del usuario: nunca cerrar sin decir
        // nada; la ventana sigue abierta para elegir las hojas en las listas.
        plataforma::MostrarMensaje(QStringLiteral("No hay hojas de campo con su código que imprimir.\n"
                                                  "Elija la hoja inicial y la final en las listas."),
                                   plataforma::Botones::Aceptar, plataforma::Icono::Informacion);
        return;
    }
    hide();
    FiltroConsulta = LeyendaRangoHojas(*HojaInicial, *HojaFinal);
    MostrarHojasCampo();
    Cerrar();
}
