#pragma once
#include <QStringList>
// Ventana de importación: un archivo recibido de la carpeta Datos, o todos, a la base del
// coordinador. Solo un coordinador puede importar.
#include <QDialog>
#include <memory>

namespace Ui {
class frm09_ImportarDatos;
}

class frm09_ImportarDatos : public QDialog {
    Q_OBJECT
public:
    explicit frm09_ImportarDatos(QWidget* padre = nullptr);
    ~frm09_ImportarDatos() override;

public slots:
    void optSeleccion_Click();
    void optTodos_Click();
    void FileControl_DblClick();
    void cmdImportar_Click();
    void cmdSalir_Click();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    void Form_Activate();
    void HabilitarSeleccion(bool habilitar);
    // Se ve la elección del archivo (true) o la barra del trabajo (false).
    void MostrarEleccion(bool eleccion);
    // Desempaqueta e importa un archivo; tras un fallo lo ha dicho y la ventana queda trabajando.
    bool ImportarArchivo(const QString& nombre);
    // Con "Todos", tras un fallo: qué archivos quedaron importados antes del que falló.
    QString InformeTodos() const;
    // Con "Todos": qué envíos propios se saltaron.
    QString AvisoPropios() const;

    std::unique_ptr<Ui::frm09_ImportarDatos> ui;
    bool activando_ = false;
    QStringList importados_;  // los archivos de "Todos" ya importados enteros
    QStringList propios_;     // los envíos del usuario que "Todos" no importa
};
