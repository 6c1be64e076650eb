#pragma once
// Consultas de anillas: el historial de movimientos del almacén y las anillas puestas o
// remanentes por inscripción y modelo, que muestran los informes del almacén.
//
// Los informes leen de esta ventana (por RegistroVentanas::SiExiste y objectName): la propiedad
// "TipoMovimientoSeleccionado" ("A", "D", "T" o vacío), las opciones optTotalPuestas y
// optRemanenteModelos y los combos cboAño y cboAñoRemanente.
#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frm16_ConsultaAnillas;
}

class frm16_ConsultaAnillas : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString TipoMovimientoSeleccionado READ TipoMovimientoSeleccionado WRITE
                   setTipoMovimientoSeleccionado)
public:
    explicit frm16_ConsultaAnillas(QWidget* padre = nullptr);
    ~frm16_ConsultaAnillas() override;

    QString TipoMovimientoSeleccionado() const { return tipoMovimiento_; }
    void setTipoMovimientoSeleccionado(const QString& tipo) { tipoMovimiento_ = tipo; }

    // Nombre del último informe pedido ("ConsultaAnillas" o "ConsultaAnillasPuestas").
    QString UltimoInforme() const { return ultimoInforme_; }

public slots:
    void optHistorialAlmacen_Click();
    void optTotalPuestas_Click();
    void optRemanenteModelos_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();

private:
    void Form_Load();
    // optTodas no se desactiva nunca.
    void ActivarControles(bool anio, bool tipos, bool anioRemanente);
    bool Totales(const QString& anio, bool puestas);
    void MostrarInforme(const QString& nombre);

    std::unique_ptr<Ui::frm16_ConsultaAnillas> ui;
    QString tipoMovimiento_;
    QString ultimoInforme_;
};
