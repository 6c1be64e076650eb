#pragma once
// Lo común de las ventanas que eligen un rango de hojas de campo por número (impresión, borrado):
// dos combos de hojas, una nota y los botones Aceptar y Salir. Cada ventana da su Aceptar.
#include <QDialog>
#include <QSqlError>
#include <QVariantList>

class QComboBox;
class QLabel;
class QPushButton;

class VentanaRangoHojas : public QDialog {
    Q_OBJECT
public:
    virtual void cmdAceptar_Click() = 0;
    virtual void cmdSalir_Click();

protected:
    VentanaRangoHojas(const QString& titulo, const QString& nota);
    // Llena los dos combos (columnas NumHoja y Clave) y los deja sin selección. false con el error
    // de la base; quedan los elementos leídos hasta entonces.
    bool LlenarCombos(const QString& sentencia, const QVariantList& valores, QSqlError* error = nullptr);
    // Se descarga del registro de ventanas si está en él; si no, se cierra.
    void Cerrar();

    QLabel* lblNumeroInicial_;
    QComboBox* cboIni_;
    QLabel* lblNumeroFinal_;
    QComboBox* cboFin_;
    QLabel* lblDescripcion_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdSalir_;
};
