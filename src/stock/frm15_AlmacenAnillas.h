#pragma once
// Almacén de anillas: la lista de movimientos (recibidas, devueltas, traspasadas), su filtro,
// el alta de un movimiento tras las comprobaciones de existencias, la baja y las consultas.
#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;

namespace Ui {
class frm15_AlmacenAnillas;
}

class frm15_AlmacenAnillas : public QDialog {
    Q_OBJECT
public:
    explicit frm15_AlmacenAnillas(QWidget* padre = nullptr);
    ~frm15_AlmacenAnillas() override;

public slots:
    void Form_Activate();
    void B_Buscar_Click();
    void cmdBorrar_Click();
    void Modelo_LostFocus();
    void cboModelo_LostFocus();
    void cmdNuevo_Click();
    void cmdCancelar_Click();
    void cmdAceptar_Click();
    void txtNumInicial_LostFocus();
    void txtNumFinal_LostFocus();
    void cmdEliminar_Click();
    void cmdConsultas_Click();
    void cmdSalir_Click();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    bool FiltrarMovimientos();
    void AgregarMovimientoLista(qint64 numMov);
    void QuitarMovimientoLista(const QString& numero);
    void ModoLista();
    // Cantidad al dejar una caja de número; estricto: también se rechaza final == inicial.
    void CalcularCantidad(bool estricto);
    void CargarInscripciones(QComboBox* modelo, QComboBox* inscripciones, bool conVacio);
    int Cargar(const QString& sentencia, const QVariantList& valores);

    std::unique_ptr<Ui::frm15_AlmacenAnillas> ui;
    bool activando_ = false;
    bool activada_ = false;
};
