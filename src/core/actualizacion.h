#pragma once
// Fichero de ajustes (Nidora.INI) y actualización del esquema de la base de datos.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// Valor de la clave como número entero (sus dígitos iniciales); -1 si falta la clave o el fichero.
double LeerIni(const QString& seccion, const QString& clave);
// Escribe la clave conservando el resto del fichero; un fallo no se comunica.
void EscribirIni(const QString& seccion, const QString& clave, const QString& valor);

// Todos los pasos de la actualización sobre una base del formato anterior, en una sola
// transacción: o se aplican todos o la base queda como estaba. false con el error en *error.
bool EjecutarPasosActualizacion(QSqlDatabase db, QSqlError* error = nullptr);

// Rellena ANICHO.Grupo (códigos que empiezan por 9) o ANICHO.Anillador (los demás) desde
// CodAnillador. Una hoja sin CodAnillador no recibe ninguno de los dos.
bool CompletarGrupoAnillador(QSqlDatabase db, QSqlError* error = nullptr);

// Arranque: ejecuta la actualización si el ajuste la tiene pendiente. true si no hacía falta o
// terminó bien; tras un error muestra el cuadro, termina el programa y devuelve false.
bool ActualizarBaseDatos();

// true mientras ICASEX conserva los códigos numéricos (su primer código en orden no es 'F').
// Con ICASEX vacía (o ilegible) devuelve false: no hay nada que actualizar con certeza.
bool NecesitaActualizar();

// Cuadro "ERROR" con el número y la descripción del error; después termina el programa.
void ControlErrores(const QSqlError& error);

// Orden "Actualizar BD" de la ventana principal. escribirMensajes escribe en el panel
// "Messages" de la barra de estado (texto vacío = limpiarlo).
void ComandoActualizarBD(const std::function<void(const QString&)>& escribirMensajes);
