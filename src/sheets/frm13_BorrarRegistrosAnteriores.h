#pragma once
// Borrado de las hojas de campo (y sus capturas) cuyos números caen en un rango elegido de dos
// listas de hojas del usuario. Ventana modal.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frm13_BorrarRegistrosAnteriores : public QDialog {
    Q_OBJECT
public:
    frm13_BorrarRegistrosAnteriores();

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
