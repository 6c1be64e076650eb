#pragma once
// Contador de las capturas guardadas: anillamientos, recuperaciones y total, de toda la base
// (contados al abrir) y de un año elegido. Ventana no modal.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frm14_ContadorRegistros : public QDialog {
    Q_OBJECT
public:
    frm14_ContadorRegistros();

    // Manejadores (no son slots: moc no admite la eñe en un nombre).
    void cboAño_LostFocus();
    void cmdAceptar_Click();
    void cmdCancelar_Click();

private:
    void Form_Load();
    void ContarAnno();

    QComboBox* cboAño_;
    QLabel *lblAnillamientos_, *lblRecuperaciones_, *lblTotal_;
    QLabel *lblAnillamientosAño_, *lblRecuperacionesAño_, *lblTotalAño_;
    QPushButton *cmdAceptar_, *cmdCancelar_;
};
