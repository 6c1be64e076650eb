#pragma once
// Reglas del código de anilla: forma canónica (FormatoAnilla, 8 caracteres), anilla siguiente
// y partición de un código canónico en modelo, inscripción y número.
#include <QList>
#include <QString>
#include <QtGlobal>

// Código canónico de una anilla: la parte hasta la última letra, puntos y las cifras, 8 caracteres
// (A..12345, AB..1234, L.123456, ..123456, 2A123456). Es lo que se guarda en ANIAHO.Anilla.
using FormatoAnilla = QString;

// Código tecleado → código canónico; vacío cuando no puede serlo. Puede mostrar un cuadro
// ("No pueden ser todo letras").
FormatoAnilla FormatearAnilla(const QString& codigo);

// Código tecleado → código tecleado de la anilla siguiente (sin añadir puntos). Puede mostrar
// el mismo cuadro que FormatearAnilla.
QString SiguienteAnilla(const QString& codigo);

// Parte un código canónico. Quien llama pasa modelo e inscripción vacíos, número 0 y error
// falso; si el código no encaja, se muestra el cuadro del número incorrecto y error = true.
void DesglosarAnilla(const QString& codigo, QString& modelo, QString& inscripcion, qint32& numero,
                     bool& error);

// Lo mismo sin cuadro: true y las tres partes cuando el código encaja en la tabla de patrones.
struct PartesAnilla {
    QString modelo;
    QString inscripcion;
    qint32 numero = 0;
};
bool PartirAnilla(const QString& codigo, PartesAnilla& partes);

// Una forma canónica de una serie: lo visible de la serie, puntos de relleno y el número con
// `digitos` cifras (ceros incluidos) hasta 8 caracteres.
struct FormaSerie {
    QString visible;  // "AB", "N", "2N", "" (serie 0/0), "10", "1V", ...
    int digitos = 0;
    qint32 Maximo() const;                  // el número más alto que cabe
    QString Codigo(qint32 numero) const;    // código canónico de ese número (0 ≤ número ≤ Maximo)
};

// Formas canónicas cuyos códigos parte DesglosarAnilla en ese modelo e inscripción (la inversa
// de la tabla de patrones). Vacía si la serie no tiene ninguna.
QList<FormaSerie> FormasSerie(const QString& modelo, const QString& inscripcion);
// Formas canónicas de todas las inscripciones del modelo: para un movimiento sin inscripción.
QList<FormaSerie> FormasModelo(const QString& modelo);
