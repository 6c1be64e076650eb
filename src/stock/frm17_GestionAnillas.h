#pragma once
// Gestión de los tipos de anillas: la lista de pares modelo e inscripción (solo lectura) y el
// alta de pares nuevos.
#include <QDialog>
#include <memory>

class QSqlQueryModel;

namespace Ui {
class frm17_GestionAnillas;
}

class frm17_GestionAnillas : public QDialog {
    Q_OBJECT
public:
    explicit frm17_GestionAnillas(QWidget* padre = nullptr);
    ~frm17_GestionAnillas() override;

public slots:
    void cmdAgregar_Click();
    void cmdSalir_Click();

private:
    void Form_Load();
    void CargarTiposAnillas();

    std::unique_ptr<Ui::frm17_GestionAnillas> ui;
    QSqlQueryModel* Adodc1_ = nullptr;
};
