/*
 * Holds the run-wide shared state declared in the header. Provides the path of the database file
 * in the program folder, and a reset that puts every shared variable back to its start-up value.
 */
#include "core/estado.h"

#include "platform/carpeta_programa.h"

#include <QDir>

QString FicheroBaseDatos() {
    // Before start-up fills NombreBaseDatos, the default name is used. The ".mdb" extension is
    // added in both cases.
    const QString nombre = NombreBaseDatos.isEmpty() ? QStringLiteral("Nidora_11") : NombreBaseDatos;
    return QDir(plataforma::RutaAplicacion()).filePath(nombre + QStringLiteral(".mdb"));
}

// Must clear every variable declared in the header. A variable left out here carries its value
// from one test case into the next.
void ReiniciarEstado() {
    NombreBaseDatos.clear();
    VersionAplicacion.clear();
    RutaBaseDatos.clear();
    CadenaConexion.clear();
    InicioAplicacion = ListaHojasCargada = CargandoListaAlmacen = false;
    EsCoordinador = false;
    CoordinadorGrupoActual = 0;
    CodigoAnilladorActual = 0;
    DatosAnillador = DatosGrupo = DatosEntidad = ParTextos{};
    CriterioSeleccionAnillas.clear();
    ValoresSeleccionAnillas.clear();
    ListaOrdenAscendente = false;
    HojaInicial.reset();
    HojaFinal.reset();
    FiltroConsulta.clear();
    BalanceAnillamientos = BalanceRecuperaciones = false;
    NombreFichero.clear();
    NumeroEnvioActual = 0;
    ConsultaCancelada = InformeImpreso = false;
    Mensaje.clear();
    Respuesta = 0;
}
