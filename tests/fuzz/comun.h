#pragma once
// Lo que comparten los objetivos de fuzzing: Qt sin ventanas, la base en memoria y las
// comprobaciones que siempre deben cumplirse. Una comprobación que falla aborta el proceso y
// libFuzzer guarda la entrada como hallazgo.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct DefinicionReferencia;

namespace fuzz {

// Qt una vez por proceso; los cuadros de mensaje se anotan y nunca se muestran.
void IniciarQt();

// Carpeta temporal del proceso (se borra al salir).
QString CarpetaTemporal();
bool Escribir(const QString& ruta, const QByteArray& bytes);
// Un fichero de tests/fuzz/semillas.
QByteArray Semilla(const QString& relativa);

// La conexión compartida sobre una base en memoria: la enviada, actualizada y con el envío de
// muestra ya importado (anilladores, hojas y capturas que una línea puede sustituir).
void PrepararBase();
// La base vuelve a como la dejó PrepararBase.
void Restaurar();

// Huella del contenido de las tablas dadas (filas ordenadas: no depende del rowid).
QByteArray Huella(const QStringList& tablas);
// Ninguna fila de otras tablas se escribió desde Restaurar (ni siquiera deshecha luego).
void ExigirEscritasSolo(const QStringList& tablas);

// integrity_check y foreign_key_check limpios.
void ExigirIntegridad();
// Aborta con el texto si no se cumple.
void Exigir(bool condicion, const QString& que);

// Un fichero de intercambio de la tabla importado como lo importa la ventana; comprueba la base.
void ProbarImportacion(const QString& tabla, const QByteArray& fichero);
// Un fichero de referencia (localidades o especies) leído y aplicado; comprueba la base.
void ProbarReferencia(const DefinicionReferencia& d, const QByteArray& fichero);

}  // namespace fuzz
