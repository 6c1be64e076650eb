#pragma once
// Ventana de hojas de campo: alta, búsqueda, consulta, modificación y borrado de la cabecera de
// una hoja (una fila de ANICHO), su lista de hojas y el paso a la ventana de capturas.
//
// La ventana de capturas la busca con RegistroVentanas::SiExiste<frm06_HojasCampo>() (nunca la
// vuelve a abrir si está cerrada) y usa los accesos de la sección "Para la ventana de capturas".
#include "core/clsClassMantenimientos.h"
#include "core/ventanas.h"

#include <QDate>
#include <QWidget>

#include <memory>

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

    // --- Para la ventana de capturas ---
    // lblIdCabecera: la clave de la hoja a la vista ("-1" antes de grabar una hoja nueva).
    QString TextoIdCabecera() const;
    qint64 IdCabecera() const;  // 0 si la etiqueta no tiene un número
    void PonerIdCabecera(const QString& id);
    // txtNumHoja: el número de la hoja.
    QString TextoNumHoja() const;
    void PonerNumHoja(const QString& numHoja);
    // Texto del combo de localidades ("Municipio   Paraje .-. código").
    QString TextoLocalidad() const;
    // Fecha de captura de dtpCaptura (nula si el selector no tiene fecha).
    QDate FechaCaptura() const;
    // Si lstCabecerasHoja está a la vista, y el texto de una columna de su fila seleccionada
    // (2 municipio, 3 paraje, 4 fecha dd/MM/yyyy); vacío sin fila seleccionada.
    bool ListaVisible() const;
    QString CeldaSeleccionada(int columna) const;
    // cmdEliminar habilitado (no lo está con la hoja recién creada a la vista).
    bool EliminarHabilitado() const;
    // La vuelta desde las capturas: escribe número y clave, muestra la ventana y busca la hoja.
    void VolverDeCapturas(const QString& numHoja, const QString& idCabecera);
    // Muestra la ventana (dentro del marco si lo hay) y la repinta.
    void Mostrar();

    // Estado de la ventana (para las pruebas y la ventana de capturas).
    bool HojaPermitida() const { return hojaPermitida_; }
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
    void QuitarHojaLista(const QString& idCabecera);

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
    QWidget* VentanaCapturas(bool crear) const;
    QString ClaveFilaSeleccionada() const;

    std::unique_ptr<Ui::frm06_HojasCampo> ui;
    clsClassMantenimientos m_;
    bool hojaPermitida_ = false;
    bool cargandoLista_ = false;
    bool cargaEnCurso_ = false;
    bool activando_ = false;
    // Dueño guardado de la hoja buscada: un Anillador vacío o 0 no debe sustituirlo al grabar.
    QString codAnilladorLeido_, anilladorLeido_;
};
