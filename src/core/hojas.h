#pragma once
// Numeración de las hojas de campo: el código del dueño seguido de un contador de seis cifras.
// La usan la ventana de hojas (hoja nueva) y la importación (hojas recibidas sin número).
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Número de hoja sin asignar (hojas recibidas antes de numerarlas).
inline constexpr qint64 kHojaSinNumero = -1;
// Contador más alto de un código.
inline constexpr qint64 kContadorMaximoHoja = 999999;
// Código más alto que puede numerar sus hojas: doce cifras de prefijo más seis de contador caben en 64 bits.
inline constexpr qint64 kCodigoMaximoHoja = 999999999999;

// El prefijo seguido del contador en seis cifras con ceros a la izquierda: ("123456", 1) da
// "123456000001". "" si el contador no está entre 1 y 999999.
QString FormatoNumHoja(const QString& prefijo, qint64 contador);

// Siguiente número de hoja del código, como texto. Cuenta las hojas de ANICHO cuyo número cae en
// el bloque del prefijo (prefijo seguido de 000001 a 999999), sea cual sea su CodAnillador: una
// hoja de grupo guardada después con el código de un miembro sigue ocupando su número. Un número
// de otro bloque, o el -1 de una hoja sin numerar, no se tiene en cuenta. Devuelve "" cuando no puede dar número: prefijo que no es de dígitos (o de más de 12),
// error de la base (se muestra su cuadro) o bloque lleno (se avisa con un cuadro: repetir un
// número mezclaría dos hojas).
QString ObtenerSiguienteNumHoja(qint64 codigo, const QString& prefijo);  // el código no limita la cuenta

// Tramo de claves de cada instalación: las hojas de una base toman IdCabecera desde
// base * kTramoInstalacion + 1, con una base al azar de 31 bits.
inline constexpr qint64 kTramoInstalacion = qint64(1) << 32;

// Si el contador de hojas (IdCab) de la base no tiene aún base propia, haya o no hojas, lo lleva a
// una base al azar de 31 bits (no nula) por kTramoInstalacion, para que las claves de hojas de
// instalaciones distintas no choquen en la base de un coordinador. Las claves guardadas no cambian.
// Ya sembrado no toca nada. false si la base falla.
bool SembrarContadorHojas(QSqlDatabase db);

// Antes del alta de una hoja: si la clave que daría el contador ya la lleva una hoja guardada (una
// recibida de otra instalación), lleva el contador más allá de ella y de las que la siguen sin
// hueco. Dentro de la transacción del alta. false si la base falla, con su error en *error.
bool SaltarClavesGuardadas(QSqlDatabase db, QSqlError* error = nullptr);
