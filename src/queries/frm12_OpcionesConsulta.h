#pragma once
// Ventana de opciones de una consulta: listado o balance, en informe o en fichero. Deja su
// elección en ConsultaCancelada, InformeImpreso, BalanceAnillamientos, BalanceRecuperaciones y
// NombreFichero. Cerrarla con la cruz de la barra de título es cancelarla.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frm12_OpcionesConsulta : public QDialog {
    Q_OBJECT
public:
    explicit frm12_OpcionesConsulta(QWidget* padre = nullptr);

public slots:
    void optImpreso_Click();
    void optSoporte_Click();
    void B_Opciones_Click();
    void cmdCancelar_Click();

protected:
    void reject() override;  // Escape y la cruz de la barra: "&Cancelar"

private:
    QRadioButton* optListado_;
    QRadioButton* optBalance_A_;
    QRadioButton* optBalance_R_;
    QRadioButton* optImpreso_;
    QRadioButton* optSoporte_;
    QLineEdit* Archivo_;
    QLabel* Label4_;
    bool aceptada_ = false;
};
