#pragma once
// Carga de las listas de hojas, capturas y almacén desde una consulta, y el orden por columna
// que comparten la lista de hojas y la de capturas.
#include "sheets/lista_detalle.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Llena la lista con la consulta (valores enlazados): columnas con sus títulos y anchos en twips
// (0 = oculta), una fila por registro con el campo 0 como texto de la fila (rellenado con
// RellenoClave; su valor numérico, la clave de la fila en Qt::UserRole) y los demás recortados
// (Null: vacío).
// "cargando" es el indicador de la ventana: se pone al empezar; si la ventana lo borra mientras
// se carga, la carga para tras la fila en curso. Entre tanto la rutina cede el paso a los mensajes
// de la aplicación a intervalos de tiempo (IntervaloCesionLista), no tras cada fila.
// Devuelve las filas añadidas; 0 si se paró; -1 si falló (indicador borrado; si la consulta no
// llegó a abrirse, la lista queda como estaba). Al terminar selecciona la primera fila y, si la
// lista está visible, le da el foco.
int LlenarListView(ListaDetalle* lista, QSqlDatabase db, const QString& sentencia, const QStringList& titulos,
                   const QStringList& campos, const QList<int>& anchos, bool rellenar, int anchoRelleno,
                   bool& cargando, const QVariantList& valores = {});

// La clave precedida de los blancos que la llevan al ancho; más larga o igual, tal cual.
QString RellenoClave(const QString& clave, bool rellenar, int ancho);

// Pulsación en la cabecera de la lista de hojas o de capturas: ordena por esa columna (por la
// cuenta de días oculta que sigue a una columna cuyo título lleva "Fecha"), ascendente y
// descendente por turnos según ListaOrdenAscendente, compartido por las dos listas.
void OrdenarPorColumna(ListaDetalle* lista, int columna);
// Conecta la cabecera de la lista con OrdenarPorColumna.
void ActivarOrdenPorColumna(ListaDetalle* lista);

// Milisegundos entre dos cesiones de paso durante la carga (30). Con 0 se cede tras cada fila.
int& IntervaloCesionLista();
