#pragma once
// La ventana de capturas sobre la primera hoja de la escena común (capturas 1 a 3), para las
// pruebas de robustez: abrirla, teclear un anillamiento válido y cerrarla.
#include "core/combos.h"
#include "core/ventanas.h"
#include "fixtures/escena.h"
#include "platform/teclado.h"
#include "sheets/frm07_DetallesHojasCampo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// Abierta y activa, con su lista a la vista.
inline frm07_DetallesHojasCampo* AbrirCapturas() {
    auto* v = RegistroVentanas::Obtener<frm07_DetallesHojasCampo>();
    v->RecibirHoja(EscenaPrueba::kHoja1, QStringLiteral("123456000001"));
    v->show();
    v->Form_Activate();
    QApplication::setActiveWindow(v);
    v->cmdVerListaCapturas_Click();
    return v;
}

inline void CerrarCapturas() {
    RegistroVentanas::Cerrar<frm07_DetallesHojasCampo>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Captura nueva: anillamiento de esa anilla, petirrojo (10990), edad 3, macho; sin grabar.
inline void TeclearAnillamiento(frm07_DetallesHojasCampo* v, const QString& anilla) {
    v->cmdNuevo_Click();
    auto* caja = v->findChild<QLineEdit*>(QStringLiteral("txtNumAnilla"));
    caja->setFocus(Qt::TabFocusReason);
    caja->clear();
    QTest::keyClicks(caja, anilla);
    plataforma::AplicarReglaSalida(v);
    auto* especie = v->findChild<QComboBox*>(QStringLiteral("dbcboEspecie"));
    especie->setFocus(Qt::TabFocusReason);
    especie->setCurrentIndex(especie->findText(QStringLiteral(".-. 10990"), Qt::MatchEndsWith));
    plataforma::AplicarReglaSalida(v);
    SeleccionarCombo(v->findChild<QComboBox*>(QStringLiteral("cboEdad")), QStringLiteral("3"));
    SeleccionarCombo(v->findChild<QComboBox*>(QStringLiteral("cboSexo")), QStringLiteral("M"));
}
