#pragma once
// La herramienta del escritorio para cambiar la fecha y la hora.
#include <QString>
#include <QStringList>

namespace plataforma {

struct OrdenExterna {
    QString programa;  // ruta completa; vacía si no hay ninguna
    QStringList argumentos;
};

// La primera herramienta conocida que esté en el PATH dado (vacío: el del proceso).
OrdenExterna BuscarAjustesFechaHora(const QString& path = QString());

// La arranca aparte, sin esperarla. false (y nada a la vista) si no hay ninguna o no arranca.
bool AbrirAjustesFechaHora();

}  // namespace plataforma
