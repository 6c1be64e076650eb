#pragma once
// Ventana de criterios de las consultas: especies, fechas, localización, anillador o grupo con
// centro y anilla, y códigos. Los criterios viven solo en sus controles; "Generar Consulta" los
// lee, llena las tablas de trabajo y saca el listado o el balance.
#include "queries/consultas.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class frm11_Consultas;
}
class QComboBox;
class QLabel;

class frm11_Consultas : public QDialog {
    Q_OBJECT
public:
    frm11_Consultas();
    ~frm11_Consultas() override;

    void LimpiarLabel();
    void SeleccionarNivelLocalizacion(int nivel);
    void LimpiarLocalizacion();

    // Lo que dicen ahora los controles (los selectores de fecha se leen en este momento).
    CriteriosConsulta Criterios() const;
    // El filtro de los criterios; deja la leyenda en FiltroConsulta.
    FiltroSql BuscaFiltro();
    void GenerarConsulta();

public slots:
    void B_SeleccionarEspecie_Click();
    void B_BorrarLinea_Click();
    void B_BorrarTodo_Click();
    void B_SeleccionarAnillamiento_Click();
    void B_BorrarSeleccion_Click();
    void B_SeleccionarLocalizacion_Click();
    void B_BorrarLocalizacion_Click();
    void B_SeleccionarCentro_Click();
    void B_BorrarCentro_Click();
    void B_SeleccionarCodigosR_Click();
    void B_BorrarCodigosR_Click();
    void BorrarTodo_Click();
    void B_GenerarConsulta_Click();
    void B_Salir_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    bool CargarCombos();
    bool CargarListas();
    QLabel* Etiqueta(const QString& nombre, int elemento) const;
    void HabilitarBotones(bool si);

    std::unique_ptr<Ui::frm11_Consultas> ui;
    bool BorrarSinPreguntar = false;
};
