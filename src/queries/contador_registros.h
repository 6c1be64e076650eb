#pragma once
// Cuenta de las capturas guardadas: anillamientos ('A') y recuperaciones ('R'), en total y por el
// año de captura de su hoja.
#include <QSqlError>
#include <QString>

struct CuentaRegistros {
    qint64 anillamientos = 0;
    qint64 recuperaciones = 0;
    qint64 Total() const { return anillamientos + recuperaciones; }
};

// Sentencia del combo de años (columna Year): los años de FechaCaptura de las hojas, de menor a
// mayor, sin el de las hojas sin fecha.
QString ConsultaAnnosCaptura();

// Todas las capturas de la base. false con el error de la base (la cuenta no cambia).
bool ContarRegistros(CuentaRegistros* cuenta, QSqlError* error = nullptr);
// Las capturas cuya hoja es del año (del 1 de enero al 31 de diciembre, ambos dentro).
bool ContarRegistrosAnno(int anno, CuentaRegistros* cuenta, QSqlError* error = nullptr);
