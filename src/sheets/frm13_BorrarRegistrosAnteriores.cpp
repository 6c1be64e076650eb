/*
 * Lets the user pick a first and last sheet number from two lists, then deletes every sheet in
 * that range, with its captures, after a yes/no question. Form_Load runs from the constructor: it
 * closes the sheet and capture windows and fills both lists with the user's sheets, or with all
 * sheets for a coordinator. cmdAceptar_Click turns each choice into a number, filling a blank end
 * with the lowest or highest stored sheet. It then hides the window, calls BorrarRangoHojas with a
 * progress callback and reports the result before closing.
 */
#include "sheets/frm13_BorrarRegistrosAnteriores.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "platform/ceder_paso.h"
#include "platform/cursor_espera.h"
#include "platform/marco.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "sheets/hojas_campo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <optional>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

frm13_BorrarRegistrosAnteriores::frm13_BorrarRegistrosAnteriores()
    : VentanaRangoHojas(QStringLiteral("Borrar Registros Anteriores"),
                        QStringLiteral("NOTA: Si dejamos los dos campos en blanco se borrarán                 "
                                       "todas las hojas de campo (del Anillador/Coordinador).")) {
    Form_Load();
}

void frm13_BorrarRegistrosAnteriores::Form_Load() {
    // Ninguna hoja abierta mientras se borran hojas.
    RegistroVentanas::Cerrar(QStringLiteral("frm07_DetallesHojasCampo"));
    RegistroVentanas::Cerrar(QStringLiteral("frm06_HojasCampo"));
    adjustSize();
    CentrarFormulario(this);
    QVariantList valores;
    const QString sql = ConsultaHojasRango(EsCoordinador, CodigoAnilladorActual, &valores);
    LlenarCombos(sql, valores);
    plataforma::QuitarRelojArena();
}

void frm13_BorrarRegistrosAnteriores::cmdAceptar_Click() {
    // Both globals are cleared first, so a failed read or a table with no sheets leaves them
    // unset.
    HojaInicial = {};
    HojaFinal = {};
    // Un extremo en blanco es la hoja más baja (o más alta) del usuario.
    auto extremo = [](QComboBox* combo, bool minimo, std::optional<qint64>* valor, QSqlError* error) {
        // A chosen entry is read by its text up to the first space, which is the sheet number.
        const QString texto = combo->currentText().trimmed();
        if (!texto.isEmpty()) {
            *valor = texto.section(QLatin1Char(' '), 0, 0).toLongLong();
            return true;
        }
        return ExtremoRango(minimo, EsCoordinador, CodigoAnilladorActual, valor, error);
    };
    std::optional<qint64> inicio, fin;
    QSqlError error;
    // The second end is read only when the first succeeded. Either failure shows the database
    // error and closes without deleting.
    if (!extremo(cboIni_, true, &inicio, &error) || !extremo(cboFin_, false, &fin, &error)) {
        MostrarMensaje(plataforma::TextoErrorBase(error), Botones::Aceptar, Icono::Exclamacion);
        Cerrar();
        return;
    }
    if (inicio) HojaInicial = *inicio;
    if (fin) HojaFinal = *fin;
    // Only a reversed range, for example start 40 and end 12, keeps the window open for another
    // choice.
    if (inicio && fin && *inicio > *fin) {
        MostrarMensaje(QStringLiteral("La hoja 'Inicial' debe ser menor que la 'Final'"));
        return;
    }
    hide();
    // With no stored sheets ExtremoRango leaves an end empty. Then nothing is asked or deleted and
    // the window just closes, as it does after a No.
    if (inicio && fin &&
        MostrarMensaje(QStringLiteral("Va a eliminar las hojas de campo seleccionadas.\r                ¿Desea continuar?"),
                       Botones::SiNo, Icono::Stop, QStringLiteral("Borrar Hojas"), plataforma::Si) == plataforma::Si) {
        bool borradas = false;
        {
            // La ventana ya no se ve: el avance va al panel del marco, que no atiende mientras tanto.
            plataforma::CederPaso paso(this, {cmdAceptar_, cmdSalir_});
            plataforma::CursorEspera reloj;
            borradas = BorrarRangoHojas(*inicio, *fin, EsCoordinador, CodigoAnilladorActual, &error,
                                        [](qint64 hechas, qint64 total) {
                                            // Progress is written every hundred sheets and on the
                                            // last one: for 250 sheets, at 100, 200 and 250.
                                            if (hechas % 100 == 0 || hechas == total)
                                                plataforma::EscribirMensajeEstado(
                                                    QStringLiteral("Borrando hojas de campo: %1 de %2")
                                                        .arg(hechas)
                                                        .arg(total));
                                        });
        }
        // Runs after the block, once the pass-through and the wait cursor have gone out of scope.
        plataforma::LimpiarMensajeEstado();
        if (borradas)
            MostrarMensaje(QStringLiteral("Se han borrado todas las hojas seleccionadas."), Botones::Aceptar,
                           Icono::Informacion, QStringLiteral("Borrar hojas"));
        else
            MostrarMensaje(plataforma::TextoErrorBase(error), Botones::Aceptar, Icono::Exclamacion);
    }
    Cerrar();
}
