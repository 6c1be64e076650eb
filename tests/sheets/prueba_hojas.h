#pragma once
// Ayudas de las pruebas de la ventana de hojas: sus controles por nombre, abrirla con su lista,
// columnas de una lista y los números de hoja guardados.
#include "core/conexion.h"
#include "core/ventanas.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/lista_detalle.h"

#include <QSqlQuery>
#include <QtTest>

template <class T = QWidget>
T* Control(QWidget* w, const char* nombre) {
    T* c = w->findChild<T*>(QString::fromUtf8(nombre));
    if (!c) qFatal("falta el control %s", nombre);
    return c;
}

// La ventana de hojas a la vista, con su lista cargada (sin ventana principal).
inline frm06_HojasCampo* AbrirHojas() {
    auto* w = RegistroVentanas::Obtener<frm06_HojasCampo>();
    w->show();
    w->Form_Activate();
    return w;
}

// Los textos de una columna de la lista, sin blancos a los lados.
inline QStringList Columna(const ListaDetalle* lista, int c) {
    QStringList r;
    for (int f = 0; f < lista->Filas(); ++f) r << lista->Texto(f, c).trimmed();
    return r;
}

// Los NumHoja de ANICHO, de menor a mayor.
inline QStringList NumerosHoja() {
    QSqlQuery q(Conexion());
    q.exec(QStringLiteral("SELECT NumHoja FROM ANICHO ORDER BY NumHoja"));
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
}
