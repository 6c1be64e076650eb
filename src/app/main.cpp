/*
 * Starts the Qt application, loads Qt translations, runs Main, and exits with 1 if startup fails.
 */
#include "app/arranque.h"
#include "platform/traducciones.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nidora"));
    plataforma::CargarTraduccionesQt();
    if (!Main()) return 1;
    return app.exec();
}
