#include "app/arranque.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm01_Inicio.h"
#include "app/frm02_Matricula.h"
#include "core/ventanas.h"
#include "platform/instancia_unica.h"
#include "platform/mensajes.h"
#include "platform/nombres_fichero.h"
#include "platform/origen_datos.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

// La matrícula, sin modo: al aceptarla abre la ventana principal; cancelarla termina.
void AbrirVentanaInicial() {
    frm02_Matricula* matricula = RegistroVentanas::Obtener<frm02_Matricula>();
    matricula->show();
    matricula->raise();
    matricula->activateWindow();
}

}  // namespace

bool Main() {
    // La marca de copia única dura lo que el programa; una nueva llamada (pruebas) la renueva.
    static std::unique_ptr<plataforma::InstanciaUnica> instancia;
    instancia.reset();
    instancia = std::make_unique<plataforma::InstanciaUnica>(RutaAplicacion());
    if (!instancia->Adquirir()) {
        plataforma::MostrarMensaje(QStringLiteral("Ya se esta ejecutando la aplicación en este PC"),
                                   plataforma::Botones::Aceptar, plataforma::Icono::Stop);
        plataforma::TerminarPrograma();
        return false;
    }

    bool cargada;
    {
        frm01_Inicio inicio;
        cargada = inicio.Form_Load();
    }
    if (!cargada) return false;

    InicioAplicacion = true;
    AbrirVentanaInicial();
    return true;
}

bool CrearDSN(const QString& ruta) {
    if (plataforma::RegistrarOrigenDatos(QString::fromLatin1(kNombreOrigenDatos), ruta)) return true;
    plataforma::MostrarMensaje(QStringLiteral("Fallo en la creación del DSN, no se puede cargar la aplicación"),
                               plataforma::Botones::Aceptar, plataforma::Icono::Stop, QStringLiteral("Fallo al cargar"));
    plataforma::TerminarPrograma();
    return false;
}

bool AbrirConexion() {
    CadenaConexion.clear();
    QSqlError error;
    if (AbrirConexionSobre(RutaBaseDatos, &error)) return true;
    const QString texto = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    plataforma::MostrarMensaje(texto, plataforma::Botones::Aceptar, plataforma::Icono::Stop);
    CerrarConexion();
    plataforma::TerminarPrograma();
    return false;
}

void BorrarTemporales() {
    // Entran x.TMP, x.tmp y x.Tmp; cualquier error se ignora.
    const QDir carpeta(RutaAplicacion());
    for (const QString& fichero : plataforma::BuscarFicheros(carpeta.path(), QStringLiteral("*.TMP")))
        QFile::remove(carpeta.filePath(fichero));
}

void CerrarAplicacion() {
    if (ConexionAbierta()) CerrarConexion();
    plataforma::TerminarPrograma();
}
