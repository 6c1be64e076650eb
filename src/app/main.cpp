#include "app/arranque.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nidora"));
    if (!Main()) return 1;
    return app.exec();
}
