#pragma once
// Ventana principal: el marco MDI con los menús, la barra de herramientas y la barra de estado
// desde los que se abre todo lo demás, y las órdenes de mantenimiento. Es el marco de las demás
// ventanas (platform/marco.h) mientras existe.
#include "platform/marco.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QToolBar;

class frm03_Principal : public QMainWindow, public plataforma::Marco {
    Q_OBJECT
public:
    frm03_Principal();
    ~frm03_Principal() override;

    // Se muestra la primera vez con el tamaño de trabajo; después basta show().
    void MostrarPrimeraVez();

    QMdiArea* AreaMdi() const { return mdi_; }
    QMdiSubWindow* MostrarEnMarco(QWidget* ventana) override;
    // Muestra una ventana modal; un QDialog no vuelve hasta que se cierra.
    static void MostrarModal(QWidget* ventana);

    void EscribirMensaje(const QString& texto) override;
    // También por objectName ("panMayus", "panNum").
    QString TextoPanel(const QString& clave) const override;
    QRect AreaTrabajo() const override;
    void EsperaEnMarco(bool espera) override;
    // Veces que ha corrido la carga de la ventana: una en toda la ejecución.
    int CargasRealizadas() const { return cargas_; }

public slots:
    void mnuActualizacionLocalidades_Click();
    void mnuActualizacionEspecies_Click();
    void mnuListadoHojas_Click();
    void mnuNuevaHoja_Click();
    void mnuListadoAnillasTodas_Click();
    void mnuListadoAnillasSeleccion_Click();
    void mnuAnillasDuplicadas_Click();
    void mnuAlmacenAnillas_Click();
    void mnuAnillasGestionModelos_Click();
    void mnuImprimir_Click();
    void mnuImportarDatos_Click();
    void mnuExportarDatos_Click();
    void mnuConsultarInformes_Click();
    void mnuConsultarContador_Click();
    void mnuUsuario_Click();
    void mnuCompactar_Click();
    void mnuBorrarHojas_Click();
    void mnuBorrarFicherosExportados_Click();
    void mnuActualizarBD_Click();
    void mnuAyuda_Click();
    void mnuSalir_Click();
    void tlbBarraHerramientas_ButtonClick(const QString& clave);
    void staStatusBar_PanelClick(const QString& clave);

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearMenus();
    void CrearBarraHerramientas();
    void CrearBarraEstado();
    void Cargar();
    void ActualizarPanelesHora();
    QAction* Orden(const QString& nombre) const { return acciones_.value(nombre); }
    // Los pasos de apertura de una ventana, en su orden: texto, reloj, mostrar, quitar reloj, limpiar.
    void AbrirVentana(const QString& texto, bool reloj, bool limpiar, const std::function<void()>& mostrar);
    bool ExportacionPermitida();

    // Cambio de hija activa del marco: corre la activación de la nueva (no la de la misma otra vez).
    void HijaActivada(QMdiSubWindow* marco);

    QMdiArea* mdi_ = nullptr;
    QPointer<QWidget> hijaActiva_;  // la última hija cuya activación corrió
    bool mostrandoEnMarco_ = false;
    QToolBar* tlbBarraHerramientas_ = nullptr;
    QPushButton* pbVersion_ = nullptr;
    QHash<QString, QAction*> acciones_;
    QHash<QString, QLabel*> paneles_;
    int cargas_ = 0;
};
