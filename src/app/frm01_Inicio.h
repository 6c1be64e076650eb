#pragma once
// Ventana de presentación: se ve mientras el arranque hace sus comprobaciones.
#include <QWidget>

class QFrame;
class QLabel;

class frm01_Inicio : public QWidget {
    Q_OBJECT

public:
    frm01_Inicio();

    // La carga de la ventana: se muestra y corre las comprobaciones del arranque en su orden.
    // false cuando una de ellas ha terminado el programa.
    bool Form_Load();

private:
    QFrame* Frame1;
    QLabel* Picture1;
    QLabel* Picture2;
    QLabel* lblProductName;
    QLabel* Label1;
    QLabel* lblVersion;
};
