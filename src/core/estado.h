#pragma once
// Estado que comparten las ventanas durante toda la ejecución. Valores de arranque: textos
// vacíos, indicadores en falso, números a 0. Los valores de trabajo de una sola operación
// (sentencia, conjunto de resultados, contadores) son variables locales de esa operación.
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

using ParTextos = std::array<QString, 2>;  // [0] código, [1] nombre

inline QString NombreBaseDatos;    // "Nidora_11"
inline QString VersionAplicacion;  // "Versión 3.0"
inline QString RutaBaseDatos;      // fichero de la base en la carpeta del programa
inline QString CadenaConexion;     // siempre vacío: la conexión se reabre con su texto de origen
// El fichero de la base en la carpeta del programa, con el nombre de siempre antes del arranque.
QString FicheroBaseDatos();

inline bool InicioAplicacion = false;  // la matrícula la abrió el arranque: cancelarla termina
inline bool ListaHojasCargada = false;
// Indicador de carga de la lista del almacén: la ventana nunca lo borra (la carga llega al final).
inline bool CargandoListaAlmacen = false;

// Usuario actual.
inline bool EsCoordinador = false;
inline int CoordinadorGrupoActual = 0;      // 1 coordinador, 0 no
inline qint64 CodigoAnilladorActual = 0;    // código hallado en ANIMAT, 0 si no está
inline ParTextos DatosAnillador;
inline ParTextos DatosGrupo;
inline ParTextos DatosEntidad;

// Resultado de la ventana de selección de anillas; la ventana principal lo toma (y lo vacía) al
// abrir el listado. El modo de la ventana de capturas se le da al abrirla, no va en el estado.
inline QString CriterioSeleccionAnillas;    // condiciones con '?'; vacío = sin selección
inline QVariantList ValoresSeleccionAnillas; // los valores enlazados del criterio, en orden

// Orden de la última pulsación en una cabecera de columna (compartido por las dos listas).
inline bool ListaOrdenAscendente = false;

// Consultas e impresión.
// Extremos de un rango de números de hoja; sin valor (nullopt) cuando no hay hoja.
inline std::optional<qint64> HojaInicial, HojaFinal;
inline QString FiltroConsulta;
inline bool BalanceAnillamientos = false;
inline bool BalanceRecuperaciones = false;
inline QString NombreFichero;
inline qint64 NumeroEnvioActual = 0;  // número de la exportación en curso
inline bool ConsultaCancelada = false;  // la ventana de opciones se cerró sin aceptar
inline bool InformeImpreso = false;     // la consulta sale en un informe (no en un fichero)
inline QString Mensaje;
inline int Respuesta = 0;

// Vuelve a los valores de arranque (las pruebas lo usan entre casos).
void ReiniciarEstado();
