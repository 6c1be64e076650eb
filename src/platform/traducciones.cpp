#include "platform/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace plataforma {

bool CargarTraduccionesQt() {
    static QPointer<QTranslator> traductor;  // se va con la aplicación
    if (traductor) return true;
    // Meses y días del calendario de las fechas y tipos del diálogo de ficheros, también en español.
    // Sin separador de miles: los números de hoja y los códigos se leen tal cual.
    QLocale espanol(QLocale::Spanish, QLocale::Spain);
    espanol.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(espanol);
    auto* t = new QTranslator(QCoreApplication::instance());
    // El programa habla siempre español, sea cual sea el idioma del equipo.
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    traductor = t;
    return true;
}

}  // namespace plataforma
