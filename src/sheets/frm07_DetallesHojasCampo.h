#pragma once
// Ventana de capturas: las capturas (ANIAHO) de una hoja de campo, o los listados de anillas que
// abre la ventana principal. La disposición, los textos y los nombres de los controles están en
// frm07_DetallesHojasCampo.ui; aquí solo el comportamiento.
//
// La hoja con la que trabaja (HojaActual) es suya: se la da la ventana de hojas con EntregarHoja
// (o la toma de la fila de un listado) y la devuelve al cerrarse con la señal HojaDevuelta. El modo
// se le dice al abrirla (EntregarHoja, AbrirListado); ninguna variable global lo lleva.
#include "core/clsClassMantenimientos.h"
#include "core/ventanas.h"
#include "platform/teclado.h"
#include "sheets/capturas.h"

#include <QSqlDatabase>
#include <QWidget>
#include <memory>

namespace Ui {
class frm07_DetallesHojasCampo;
}
class QComboBox;
class QLineEdit;

class frm07_DetallesHojasCampo : public QWidget, public VentanaActivable {
    Q_OBJECT
public:
    frm07_DetallesHojasCampo();
    ~frm07_DetallesHojasCampo() override;

    // Los controles por su nombre (ui->cmdGrabar, ui->txtNumRegistro...).
    Ui::frm07_DetallesHojasCampo* ui;
    clsClassMantenimientos& Mantenimiento() { return *mantenimiento_; }

    // Modo hoja: las capturas de esa hoja, su número en el título y su cabecera. Con capturaNueva,
    // la primera activación no abre la lista: quien la entrega empieza una captura nueva.
    // Mientras su activación carga una lista no cambia de hoja ni de modo: devuelve false y la
    // ventana sigue con lo que cargaba (las filas a la vista son siempre las de su modo).
    bool EntregarHoja(const HojaActual& hoja, bool capturaNueva = false);
    // La hoja guardada de esa clave, con ese número a la vista.
    void RecibirHoja(qint64 idCabecera, const QString& numHoja);
    // Un listado de anillas (selección con su criterio, duplicados o todas); el criterio sirve a
    // una sola carga, salga como salga.
    void AbrirListado(ModoCapturas modo, const CriterioSeleccion& criterio = {});
    // Tras mostrarla para un listado: su título, sin el panel de otros datos y con la lista delante.
    void MostrarComoListado();
    // Localidad y fecha de la hoja actual, leídas de su fila guardada.
    void ActualizarCabecera();

    ModoCapturas Modo() const { return modo_; }
    const HojaActual& Hoja() const { return hoja_; }
    bool Modificando() const { return abierta_.modificando; }
    // La captura abierta con Modificar tal como estaba (lo que comparan las comprobaciones).
    const CapturaAbierta& Abierta() const { return abierta_; }
    bool CargandoLista = false;

signals:
    // Al cerrarse sobre las capturas de una hoja: la ventana de hojas vuelve a mostrarla.
    void HojaDevuelta(const HojaActual& hoja);

public slots:
    // Elige el modo y carga la lista; la corre la ventana principal al mostrarla y al volver a ella.
    void Form_Activate() override;
    // Alta, grabación y borrado de una captura: los completan sus propias reglas.
    void cmdNuevo_Click();
    void cmdGrabar_Click();
    void cmdEliminar_Click();
    void cmdOtrosDatos_Click();
    void cmdGrabarOtrosDatos_Click();
    void cmdCancelarOtrosDatos_Click();
    // Tras insertar una captura nueva, deja la ventana lista para la siguiente.
    void PrepararSiguienteCaptura();
    // Añade a la lista la fila de la captura grabada (valores leídos de los controles), elegida.
    void AgregarCapturaLista();

    // Reglas de las listas (también cuando el programa las selecciona).
    void cboTipoRegistro_Click();
    void cboEdad_Click();
    void cboInfoAnilla_Click();
    // Reglas al dejar cada control.
    void txtNumAnilla_LostFocus();
    void txtIniciales_LostFocus();
    void txtAla_LostFocus();
    void txtF8_LostFocus();
    void txtPeso_LostFocus();
    void txtTarso_LostFocus();
    void cboPlaca_LostFocus();
    void cboGrasa_LostFocus();
    void cboMusculo_LostFocus();

    void cmdVerListaCapturas_Click();
    void cmdVerCaptura_Click();
    void cmdModificar_Click();
    void B_Buscar_Click();
    void cmdSalir_Click();
    void optIbericas_Click();
    void optTodas_Click();
    void dbcboEspecie_LostFocus();
    void lstDetallesCabecerasHoja_Click();
    void lstDetallesCabecerasHoja_DblClick();
    void MostrarListaCapturas();
    void LimpiarCaptura();
    void HabilitarEdicionCaptura();
    // Quita la fila de esa captura; el número queda rellenado a 7 con blancos. Con idCabecera,
    // la fila de esa hoja (en un listado varias hojas tienen el mismo número).
    void QuitarCapturaLista(QString& numRegistro, qint64 idCabecera = 0);

    // Colores de las etiquetas de condición y circunstancia según el tipo de registro.
    void ColorearEtiquetasRecuperacion(bool recuperacion);
    // Pinta el conjunto de campos obligatorios de una captura nueva o en edición.
    void PintarObligatorios();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void DefinirCampos();
    // Los controles de datos de la captura y "Mantener dato", que la clase no gobierna: en una
    // captura vista sin editar nada cambia.
    void DatosEditables(bool editables);
    void PrepararNuevaCaptura();
    // Vacía el texto de la especie y sus dos etiquetas ocultas: lo que no se ve no se graba.
    void VaciarEspecie();
    // Condición y circunstancia: activas y obligatorias en una recuperación.
    void ActivarCondicionCircunstancia(bool recuperacion);
    // La medida de una caja al dejarla; con texto, la muda pasa a "examinada".
    void MedidaAlSalir(QLineEdit* caja, int decimales);
    void MudaSiSinMuda(QComboBox* lista, int posicionSinDato);
    // Pasos de la grabación; false detiene la grabación sin escribir nada.
    bool ComprobarAnillaYAlmacen(const QString& tipo, const QString& centro, const QString& anilla,
                                 const QString& codigoEspecie, const CapturaAbierta& antes);
    bool ComprobarCodigos();
    bool ComprobarDuplicados(const QString& tipo, const QString& centro, const QString& anilla,
                             const QString& fecha, const QString& hora, const CapturaAbierta& antes);
    // Las filas de la hoja posteriores a la captura borrada bajan su número en uno.
    void RenumerarFilasLista(qint64 idCabecera, qint64 numBorrado);
    // La hoja a la vista en las etiquetas y el título; la clave de la captura para buscarla.
    void MostrarHoja();
    QVariantList ClaveCaptura() const;
    // Los valores de los controles, con la clave de la hoja actual (no la del texto de su etiqueta).
    void LeerControles();
    // La hoja actual existe guardada; si no, un cuadro y false: ninguna captura sin hoja.
    bool HojaGrabada();
    qint64 IdHojaDeFila(int fila) const;
    QString TituloModo() const;
    QString HoraCaptura() const;
    void CargarListas();
    void CargarEspecies(bool habituales);
    // Carga la lista con la sentencia del modo; devuelve lo que da LlenarListView.
    int CargarLista(const ConsultaCapturas& consulta);
    // En un listado, la hoja de la fila seleccionada pasa a la ventana (2 de la navegación).
    void TomarHojaDeFila();
    // Ver captura (de solo lectura) y Modificar (en edición): la captura de la fila seleccionada.
    void AbrirCapturaDeFila(bool edicion);
    // Corre el botón visible de los dos (Ver lista o Ver captura).
    void EjecutarBotonVisible();
    bool IntroEnVentana(QWidget* foco);
    void Cerrar();
    void DevolverHoja();
    bool ListaVisible() const;
    QString TextoFilaSeleccionada(int columna) const;
    // Que una orden que deshabilita los datos u oculta la lista no deje el foco fuera de la ventana.
    plataforma::GuardaFoco GuardarFoco();

    std::unique_ptr<clsClassMantenimientos> mantenimiento_;
    QSqlDatabase especies_;  // conexión propia de la lista de especies
    ModoCapturas modo_ = ModoCapturas::Hoja;
    HojaActual hoja_;
    CriterioSeleccion criterio_;  // la selección, hasta su primera carga
    bool nuevaAlEntrar_ = false;  // la primera activación deja la captura nueva de quien entregó la hoja
    CapturaAbierta abierta_;      // la captura abierta con Modificar, tal como estaba
    bool activando_ = false;
    bool cerrando_ = false;
    bool colocada_ = false;  // ya se ajustó a su marco
    QString numeroAnillaAbierto_;  // NumeroAnilla de la captura abierta con Modificar
    // Texto de la especie de la captura buscada: la lista filtrada puede no tenerlo, y sigue siendo
    // su especie mientras el usuario no elija otra.
    QString especieLeida_;
};
