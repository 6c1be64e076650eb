#pragma once
// Motor de informes, parte 4: la ventana de informe que comparten todos los informes del programa.
// Resumen de la interfaz en platform/informes/informes.h.
#include "platform/informes/paginas.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace informes {

// Un formato de exportación añadido por la ventana (el PDF viene de serie).
struct FormatoExportacion {
    QString clave;        // "HojaCampo"
    QString descripcion;  // "HojaCampo(*.htm)": es también el filtro del cuadro de guardar
    QString filtro;       // "*.HTM"
    QString plantilla;    // con kMarcaTitulo y kMarcaCuerpo
};

class VistaPagina;

// Cada informe es una subclase con el nombre del informe (una instancia por clase, por
// RegistroVentanas::Obtener<T>()) que da su diseño, su consulta y, si lo tiene, su paso de arranque.
class VentanaInforme : public QWidget {
    Q_OBJECT
public:
    explicit VentanaInforme(const QString& titulo);
    ~VentanaInforme() override;

    // Arranca (DataReport_Initialize), lee los datos y pagina, y se muestra (modal o no). Si la
    // consulta falla, el error se muestra, la ventana queda oculta y devuelve false. Cada llamada
    // lee los datos de nuevo.
    bool Mostrar(bool modal);

    const ModeloPaginas& Modelo() const { return modelo_; }
    const Diseno& DisenoActual() const { return diseno_; }
    const QList<FormatoExportacion>& Formatos() const { return formatos_; }

    // Navegación (0 = primera página) y zoom (1.0 = 100 %; 0 = la página entera en la ventana).
    int PaginaActual() const { return pagina_; }
    void IrAPagina(int pagina);
    double Zoom() const { return zoom_; }
    void PonerZoom(double zoom);

    // La orden "Exportar": pide el fichero (plataforma::PedirFicheroGuardar) y lo escribe.
    bool Exportar();
    // Escribe según la extensión: ".pdf" en PDF; si no, en el formato cuyo filtro casa (sin
    // mayúsculas). Un nombre sin la extensión de ningún tipo se escribe en el tipo elegido
    // ("PDF(*.pdf)" o la descripción de un formato; vacío, el primer formato añadido) y recibe su
    // extensión.
    bool ExportarA(const QString& ruta, const QString& tipoElegido = QString());
    // La orden "Imprimir": el cuadro de la impresora y las páginas.
    void ImprimirInforme();

    // Trabajo en curso (exportar, imprimir, paginar): el cierre espera a que llegue a 0.
    int OperacionesPendientes() const { return pendientes_; }

    // Los cuatro procedimientos de toda ventana de informe.
    void DataReport_Initialize();
    void DataReport_QueryClose();
    void DataReport_ProcessingTimeout() {}

protected:
    // El diseño tal como se dibujó (se rehace en cada arranque: los pasos de arranque cambian textos).
    virtual Diseno DisenoInforme() const = 0;
    // La SELECT que lee el informe en esta muestra.
    virtual Consulta ConsultaInforme() const = 0;
    // Paso propio del arranque, tras los comunes: textos de etiquetas y demás.
    virtual void PasoPropio() {}
    // false: la ventana conserva la posición que le dé el sistema (sin los 1000 twips).
    virtual bool PosicionPropia() const { return true; }

    Diseno& diseno() { return diseno_; }
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void AgregarFormatoHTML();
    void ActualizarControles();

    Diseno diseno_;
    ModeloPaginas modelo_;
    QList<FormatoExportacion> formatos_;
    int pagina_ = 0;
    double zoom_ = 1.0;
    int pendientes_ = 0;

    QPushButton *cmdPrimera_, *cmdAnterior_, *cmdSiguiente_, *cmdUltima_, *cmdImprimir_, *cmdExportar_, *cmdCerrar_;
    QLineEdit* txtPagina_;
    QLabel* lblPaginas_;
    QComboBox* cboZoom_;
    QScrollArea* marco_;
    VistaPagina* vista_;
};

}  // namespace informes
