#pragma once
// Ficha del anillador (una fila de ANIMAT) tal como la muestra la ventana de matrícula:
// búsqueda por código, reglas de las cajas y grabación.
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>

struct FichaAnillador {
    QString codigoAnillador;
    QString nombreAnillador;
    QString codigoGrupo;
    QString nombreGrupo;
    QString codigoEntidad;
    QString nombreEntidad;
    int coordinadorGrupo = 0;  // 1 coordinador, 0 no
};

// Un código de anillador, grupo o entidad vale vacío o con sus 6 dígitos.
bool LongitudCodigoValida(const QString& codigo);

// Lectura de la columna CoordinadorGrupo: verdadera si, sin espacios, es un indicador cierto
// o un número distinto de cero.
bool ValorVerdadero(const QVariant& valor);

// Primer dato obligatorio que falta, en el orden en que se comprueban: nombre del control y
// texto del aviso. Control vacío si no falta ninguno.
struct DatoQueFalta {
    QString control;
    QString mensaje;
};
DatoQueFalta PrimerDatoQueFalta(const FichaAnillador& ficha);

enum class ResultadoBusqueda { Encontrado, NoEncontrado, Error };

// Busca el código en ANIMAT por la conexión compartida. Encontrado: *ficha con la fila (una
// columna nula queda como texto vacío).
ResultadoBusqueda BuscarFichaAnillador(const QString& codigo, FichaAnillador* ficha, QSqlError* error = nullptr);

// Graba la ficha: existe = actualiza la fila del código (false si no hay fila con ese código);
// si no, la inserta con la clave provisional -1 y le da en seguida el valor de su contador (IdAni),
// todo o nada.
bool GrabarFichaAnillador(const FichaAnillador& ficha, bool existe, QSqlError* error = nullptr);

// El usuario actual (core/estado.h) pasa a ser el de la ficha. Si con ella cambia el anillador o
// su coordinación, antes de cambiarlos corre el aviso anotado, aún con el usuario anterior puesto.
void PonerUsuarioActual(const FichaAnillador& ficha);
// El aviso de PonerUsuarioActual (uno solo; vacío, ninguno): quien conoce las ventanas cierra las
// que muestran hojas o capturas del usuario anterior.
void AvisarCambioUsuario(std::function<void()> aviso);
