#pragma once
// Elección de la primera y la última hoja de campo que se imprimen en el informe de hojas. Ventana
// modal: se cierra en cuanto se muestra el informe.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frm08_ImprimirHojas : public QDialog {
    Q_OBJECT
public:
    frm08_ImprimirHojas();

public slots:
    void cmdAceptar_Click();
    void cmdSalir_Click();

private:
    void Form_Load();
    void Cerrar();

    QLabel* lblNumeroInicial_;
    QComboBox* cboIni_;
    QLabel* lblNumeroFinal_;
    QComboBox* cboFin_;
    QLabel* lblDescripcion_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdSalir_;
};
