#include "app/arranque.h"

#include "core/compactacion.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm01_Inicio.h"
#include "app/frm02_Matricula.h"
#include "core/ventanas.h"
#include "exchange/exportacion.h"
#include "exchange/referencias.h"
#include "platform/errores_fichero.h"
#include "platform/errores_sql.h"
#include "platform/instancia_unica.h"
#include "platform/mensajes.h"
#include "platform/nombres_fichero.h"
#include "platform/origen_datos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <cerrno>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Las tablas que trae toda base, antes y después de la actualización.
const char* const kTablasBase[] = {
    "ANIMAT", "ICACNT", "ICAPRO", "ANILOC", "ANIBRD", "ANIDVI", "ANIESTADO", "ANIFVE", "ANIGRA",
    "ANILLU", "ANIMCA", "ANIMUS", "ANINUB", "ANIPLACA", "ANIRECLAMO", "ICAAGE", "ICACIR", "ICACON",
    "ICAFRO", "ICAHAB", "ICAINFORNG", "ICAMANIP", "ICAMUDA", "ICAPRECISION", "ICASTA", "ICATAM", "ICATRANS",
    "ICASEX", "ANICHO", "ANIAHO", "Consultas", "ICABAL", "ERRORES"};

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
    const plataforma::InstanciaUnica::Resultado copia = instancia->Adquirir();
    if (copia != plataforma::InstanciaUnica::Resultado::Unica) {
        plataforma::MostrarMensaje(copia == plataforma::InstanciaUnica::Resultado::OtraCopia
                                       ? QStringLiteral("Ya se esta ejecutando la aplicación en este PC")
                                       : TextoFalloCandado(instancia->Fichero(), instancia->NumeroSistema()),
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

QString TextoFalloCandado(const QString& fichero, int numeroSistema) {
    return QStringLiteral("No se puede usar el fichero %1, con el que el programa impide que se abran dos copias "
                          "a la vez sobre la misma base de datos.\r%2\r  No se puede cargar la aplicación.")
        .arg(QDir::toNativeSeparators(fichero), plataforma::TextoCausa(plataforma::Causa::DeFichero(numeroSistema)));
}

bool CrearDSN(const QString& ruta) {
    QString motivo;
    if (plataforma::RegistrarOrigenDatos(QString::fromLatin1(kNombreOrigenDatos), ruta,
                                         QString::fromLatin1(plataforma::kControladorSQLite), &motivo))
        return true;
    plataforma::MostrarMensaje(QStringLiteral("Fallo en la creación del DSN, no se puede cargar la aplicación\r") + motivo,
                               plataforma::Botones::Aceptar, plataforma::Icono::Stop, QStringLiteral("Fallo al cargar"));
    plataforma::TerminarPrograma();
    return false;
}

bool ComprobarBaseDatos(QSqlDatabase db, QSqlError* error) {
    QSqlQuery q(db);
    QSet<QString> hay;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        *error = q.lastError();
        return false;
    }
    while (q.next()) hay.insert(q.value(0).toString().toUpper());
    for (const char* tabla : kTablasBase)
        if (!hay.contains(QString::fromLatin1(tabla).toUpper())) return false;
    // La raíz y la primera hoja de cada tabla: lo que una copia cortada o estropeada suele perder.
    for (const char* tabla : kTablasBase) {
        if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(QLatin1String(tabla)))) {
            *error = q.lastError();
            return false;
        }
    }
    return true;
}

QString TextoBaseInservible(const QString& rutaBase, const QSqlError& error) {
    const QString fichero = QDir::toNativeSeparators(rutaBase);
    const plataforma::ClaseCausa causa = plataforma::CausaError(error);
    const bool danada = error.type() == QSqlError::NoError || causa == plataforma::ClaseCausa::Danada ||
                        causa == plataforma::ClaseCausa::NoEsBase;
    if (!danada)
        return QStringLiteral("No se puede abrir el fichero de base de datos %1.\r%2\r  No se puede cargar la "
                              "aplicación.")
            .arg(fichero, plataforma::TextoErrorBase(error));
    QString texto = QStringLiteral("El fichero de base de datos %1 está vacío o dañado: no tiene las tablas del "
                                   "programa o no se pueden leer.")
                        .arg(fichero);
    if (error.type() != QSqlError::NoError) texto += QStringLiteral(" (%1)").arg(plataforma::TextoErrorBase(error));
    const QFileInfo info(rutaBase);
    const QString respaldo = info.completeBaseName() + QStringLiteral(".bak");
    if (QFileInfo(info.dir().filePath(respaldo)).isFile())
        texto += QStringLiteral("\rEn la misma carpeta está %1, la copia de la base que guardó la última "
                                "compactación: para volver a ella, cierre el programa y cópiela con el nombre %2.")
                     .arg(respaldo, info.fileName());
    return texto + QStringLiteral("\r  No se puede cargar la aplicación.");
}

bool AbrirConexion() {
    CadenaConexion.clear();
    QSqlError error;
    if (AbrirConexionSobre(RutaBaseDatos, &error) && ComprobarBaseDatos(Conexion(), &error)) return true;
    plataforma::MostrarMensaje(TextoBaseInservible(RutaBaseDatos, error), plataforma::Botones::Aceptar,
                               plataforma::Icono::Stop);
    CerrarConexion();
    plataforma::TerminarPrograma();
    return false;
}

void AvisarBaseSoloLectura() {
    // SQLite abre de solo lectura, sin decir nada, el fichero en el que no puede escribir.
    sqlite3* h = ManejadorSqlite(Conexion());
    if (!h) return;
    if (sqlite3_db_readonly(h, "main") != 1) {
        // El fichero se escribe, pero cada cambio crea antes su diario junto a él: sin poder crear
        // ficheros en la carpeta, el motor solo lo dice al primer cambio, y sin nombrar nada.
        const QString carpeta = QFileInfo(RutaBaseDatos).absolutePath();
        if (::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) == 0) return;
        const int numero = errno;
        plataforma::MostrarMensaje(
            QStringLiteral("No se puede escribir en la carpeta %1, donde está la base de datos: la base no puede "
                           "crear en ella el fichero %2, con el que guarda cada cambio. Se puede consultar, pero "
                           "no se podrá guardar ningún cambio. Para trabajar con ella, cierre el programa, haga "
                           "que la carpeta se pueda escribir y vuelva a abrirlo.\r%3")
                .arg(QDir::toNativeSeparators(carpeta), QFileInfo(RutaBaseDatos).fileName() + QStringLiteral("-journal"),
                     plataforma::TextoCausa(plataforma::Causa::DeFichero(numero))),
            plataforma::Botones::Aceptar, plataforma::Icono::Exclamacion);
        return;
    }
    plataforma::MostrarMensaje(
        QStringLiteral("El fichero de base de datos %1 es de solo lectura: se puede consultar, pero no se podrá "
                       "guardar ningún cambio. Para trabajar con él, cierre el programa, quite al fichero la marca "
                       "de solo lectura (o cópielo a un disco en el que se pueda escribir) y vuelva a abrirlo.")
            .arg(QDir::toNativeSeparators(RutaBaseDatos)),
        plataforma::Botones::Aceptar, plataforma::Icono::Exclamacion);
}

void BorrarTemporales() {
    // Entran x.TMP, x.tmp y x.Tmp; cualquier error se ignora.
    const QDir carpeta(RutaAplicacion());
    for (const QString& fichero : plataforma::BuscarFicheros(carpeta.path(), QStringLiteral("*.TMP")))
        QFile::remove(carpeta.filePath(fichero));
    // Lo que deja a medias una orden cortada (el programa muerto, el disco lleno): con una sola copia
    // en marcha por carpeta, ninguna orden lo está usando al arrancar.
    BorrarCopiaCompactada(FicheroBaseDatos());
    BorrarCarpetasReferencia();
    // Los ficheros de intercambio con el nombre exacto que les da la exportación (un "animat.TXT"
    // no es suyo).
    const QDir datos(CarpetaDatos());
    for (const QString& tabla : kTablasIntercambio) {
        const QString fichero = datos.filePath(tabla + QStringLiteral(".txt"));
        if (QFileInfo(fichero).isFile()) QFile::remove(fichero);
    }
    BorrarEnviosParciales();
}

void CerrarAplicacion() {
    if (ConexionAbierta()) CerrarConexion();
    plataforma::TerminarPrograma();
}
