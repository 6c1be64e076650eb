#pragma once
// Ventana de exportación: elige las hojas que se envían (año, campaña, fechas o números de hoja),
// les da un número de envío, escribe los ficheros de intercambio y los empaqueta en Datos.
#include <QDialog>
#include <memory>

struct SeleccionExportacion;

namespace Ui {
class frm10_ExportarDatos;
}

class frm10_ExportarDatos : public QDialog {
    Q_OBJECT
public:
    explicit frm10_ExportarDatos(QWidget* padre = nullptr);
    ~frm10_ExportarDatos() override;

public slots:
    void optAnno_Click();
    void optCampanna_Click();
    void optFechas_Click();
    void optSeleccion_Click();
    void cmdExportar_Click();
    void cmdSalir_Click();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    void Form_Activate();
    void DeshabilitarCombos();
    // Vuelve a la elección (o pasa al trabajo): se ve uno de los dos marcos.
    void MostrarEleccion(bool eleccion);
    void Rechazar(const QString& texto);
    void Exportar(const SeleccionExportacion& seleccion);

    std::unique_ptr<Ui::frm10_ExportarDatos> ui;
    bool activando_ = false;
};
