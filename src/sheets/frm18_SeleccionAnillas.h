#pragma once
// Selección de anillas: por anillador o grupo, localidad y año. Su resultado es el criterio
// que la ventana de capturas usa en su siguiente carga (CriterioSeleccionAnillas).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

class frm18_SeleccionAnillas : public QDialog {
    Q_OBJECT
public:
    frm18_SeleccionAnillas();

public slots:
    void cmdMostrar_Click();
    void cmdSalir_Click();

private:
    QCheckBox* optAnillador_;
    QComboBox* cboAnillador_;
    QCheckBox* optLocalidad_;
    QComboBox* cboLocalidad_;
    QCheckBox* optAño_;
    QComboBox* cboAño_;
    QPushButton* cmdMostrar_;
    QPushButton* cmdSalir_;
};
