#pragma once
// Ventana común de las dos actualizaciones de tablas de referencia (localidades y especies): el
// usuario elige el archivo y "&Importar" añade las filas cuyo código falta. Cada ventana gemela
// solo da su definición.
#include "exchange/referencias.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct FalloReferencia;

class VentanaReferencia : public QWidget {
    Q_OBJECT
public:
    VentanaReferencia(const DefinicionReferencia& definicion, QWidget* padre);

public slots:
    void cmdExaminar_Click();
    void cmdImportar_Click();
    void cmdSalir_Click();

private:
    void Form_Load();
    void MostrarProgreso(bool visible);
    void InformarFallo(const FalloReferencia& fallo);
    void CerrarVentana();

    const DefinicionReferencia& definicion_;
    QPushButton* cmdExaminar;
    QGroupBox* frmNombreFichero;
    QLineEdit* txtRuta;
    QLabel* Label1;
    QPushButton* cmdImportar;
    QPushButton* cmdSalir;
    QWidget* SSPanel1;
    QLabel* lblEspere;
    QProgressBar* ProgressBar1;
    QLabel* Label21;
};
