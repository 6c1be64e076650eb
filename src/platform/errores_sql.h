#pragma once
// Los fallos tal como los ve el usuario. Un fallo es una causa: de la base (el código de resultado
// de SQLite) o de un fichero (el número del sistema). Una sola regla la clasifica y una sola
// función la dice en español, qué pasó y qué hacer, con el texto del motor o del sistema detrás;
// los cuadros de cada ventana ponen esa frase tras su propio texto.
#include <QSqlError>
#include <QString>

namespace plataforma {

// Lo que pasó, sea en la base o en un fichero. Quien decide por la causa (la base ocupada, dañada,
// un dato que no cabe) mira aquí, y la frase sale de lo mismo.
enum class ClaseCausa { Bloqueada, SoloLectura, Llena, Danada, NoEsBase, NoSeAbre, Disco, Memoria, Permisos,
                        Interrumpida, Datos, ClaveRepetida, Carpeta, NoExiste, Grande, Otra };

struct Causa {
    enum class Origen { Base, Fichero };
    Origen origen = Origen::Base;
    int codigo = -1;  // código extendido de SQLite, o errno; -1 (o 0 en un fichero): sin código
    QString texto;    // el del motor o el del sistema

    static Causa DeBase(const QSqlError& error);
    static Causa DeBase(int codigo, const QString& textoMotor);
    // Sin texto, el del sistema para ese número.
    static Causa DeFichero(int numeroSistema, const QString& textoSistema = QString());
};

ClaseCausa ClaseDe(const Causa& causa);
// La frase: qué pasó y qué hacer ("…; libere espacio y vuelva a intentarlo.").
QString FraseCausa(const Causa& causa);
// Solo qué hacer, con mayúscula inicial, para el cuadro que ya dice qué pasó; vacío si no hay nada que hacer.
QString QueHacer(const Causa& causa);
// La frase y, en otra línea, el texto del motor o del sistema. Una causa de la base sin código (un
// error que no viene del motor) da solo su texto.
QString TextoCausa(const Causa& causa);

// Número de error que el programa muestra: el código nativo de SQLite tal cual, o -1 sin él.
int NumeroError(const QSqlError& error);
// La clase de un código de resultado de SQLite (el extendido vale); sin código (-1), Otra.
ClaseCausa CausaError(int codigo);
ClaseCausa CausaError(const QSqlError& error);
// TextoCausa de un error de la base.
QString TextoErrorBase(int codigo, const QString& textoMotor);
QString TextoErrorBase(const QSqlError& error);

// El cuadro "¡ERROR al ejecutar SQL!": número y origen (SQLite, o el sistema para un fichero), el
// texto propio de quien llama si lo da, y TextoCausa.
void MostrarErrorSQL(const Causa& causa, const QString& texto = QString());
void MostrarErrorSQL(const QSqlError& error);

}  // namespace plataforma
