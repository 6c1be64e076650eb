#pragma once
// Ventana de hojas de campo: alta, búsqueda, consulta, modificación y borrado de la cabecera de
// una hoja (una fila de ANICHO), su lista de hojas y el paso a la ventana de capturas.
//
// La hoja a la vista la guarda la ventana (su clave, no el texto de lblIdCabecera, que solo la
// muestra). Ver Capturas entrega a la ventana de capturas una HojaActual con EntregarHoja; al
// cerrarse, aquella la devuelve con su señal HojaDevuelta, conectada a VolverDeCapturas.
#include "core/clsClassMantenimientos.h"
#include "core/ventanas.h"
#include "sheets/capturas.h"

#include <QDate>
#include <QWidget>

#include <memory>
#include <optional>

class ListaDetalle;
class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class frm06_HojasCampo;
}

class frm06_HojasCampo : public QWidget, public VentanaActivable {
    Q_OBJECT
public:
    frm06_HojasCampo();
    ~frm06_HojasCampo() override;

    // La clave de la hoja a la vista (-1 antes de grabar una hoja nueva, 0 sin hoja) y el texto
    // con que la muestra lblIdCabecera.
    qint64 IdCabecera() const { return claveHoja_.value_or(0); }
    QString TextoIdCabecera() const;
    // Pone la clave (vacío: ninguna), como la deja la lista o la vuelta de las capturas.
    void PonerIdCabecera(const QString& id);
    // txtNumHoja: el número de la hoja.
    QString TextoNumHoja() const;
    void PonerNumHoja(const QString& numHoja);
    // Texto del combo de localidades ("Municipio   Paraje .-. código").
    QString TextoLocalidad() const;
    // Fecha de captura de dtpCaptura (nula si el selector no tiene fecha).
    QDate FechaCaptura() const;
    bool ListaVisible() const;
    // La vuelta desde las capturas: muestra la ventana y busca la hoja devuelta.
    void VolverDeCapturas(const HojaActual& hoja);
    // Muestra la ventana (dentro del marco si lo hay) y la repinta.
    void Mostrar();

    // Estado de la ventana.
    bool HojaPermitida() const { return hojaPermitida_; }
    // Se acaba de grabar una hoja nueva: Ver Capturas empieza una captura nueva.
    bool HojaNuevaGrabada() const { return hojaNuevaGrabada_; }
    // La hoja en edición se abrió con Modificar: tras grabar, vuelve la lista.
    bool VolverALista() const { return volverListaHojas_; }
    bool CargandoLista() const { return cargandoLista_; }
    ListaDetalle* ListaHojas() const;
    clsClassMantenimientos& Mantenimiento() { return m_; }

public slots:
    // Carga la lista una vez por carga de la ventana; la corre la ventana principal al mostrarla
    // y al volver a ella.
    void Form_Activate() override;
    void cmdNuevo_Click();
    void cmdGrabar_Click();
    void cmdVerListaHojas_Click();
    void cmdVerHoja_Click();
    void cmdMostrarDetalle_Click();
    void cmdSalir_Click();
    void B_Buscar_Click();
    void cmdEliminar_Click();
    void cmdModificar_Click();
    void cmdOtrosDatos_Click();
    void cmdGrabarOtrosDatos_Click();
    void cmdCancelarOtrosDatos_Click();
    void lstCabecerasHoja_Click();
    void lstCabecerasHoja_DblClick();
    void cboMetodo_LostFocus();
    void dbcboLocalidad_LostFocus();
    // Añade la fila de la hoja a la vista; quita la fila de la hoja de esa clave.
    void AgregarHojaLista();
    void QuitarHojaLista(qint64 idCabecera);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void DefinirCampos();
    void CargarCombos();
    void MostrarDatosUsuario();
    void PrepararNuevaHoja();
    void HabilitarEdicionHoja();
    void LimpiarHoja();
    void ColoresObligatorios(bool conFecha);
    bool MetodoDeRedes() const;
    void OcultarLista();
    bool IntroEnVentana(QWidget* foco);
    void CerrarVentana();
    // Pone la clave de la hoja a la vista y la muestra en lblIdCabecera; QuitarClave la vacía.
    void MostrarClave(qint64 id);
    void QuitarClave();
    // La clave de la fila elegida de la lista (ninguna sin fila elegida).
    void TomarClaveDeFila();
    // Los valores de los controles, con la clave de la hoja a la vista.
    void LeerControles();
    // La hoja a la vista, si ya está grabada, es del usuario actual o este coordina; si no, el cuadro
    // de la ventana con la acción ("consultar", "modificar", "eliminar") y false.
    bool HojaDelUsuarioActual(const QString& accion);

    std::unique_ptr<Ui::frm06_HojasCampo> ui;
    clsClassMantenimientos m_;
    bool hojaPermitida_ = false;
    bool cargandoLista_ = false;
    bool cargaEnCurso_ = false;
    bool activando_ = false;
    std::optional<qint64> claveHoja_;  // sin valor: ninguna hoja a la vista
    bool busquedaRechazada_ = false;   // la última búsqueda halló una hoja ajena
    bool hojaNuevaGrabada_ = false;
    bool volverListaHojas_ = false;
    // Dueño guardado de la hoja buscada: un Anillador vacío o 0 no debe sustituirlo al grabar.
    QString codAnilladorLeido_, anilladorLeido_;
};
