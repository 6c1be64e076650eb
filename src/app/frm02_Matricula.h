#pragma once
// Registro del usuario actual: anillador, grupo, entidad avaladora y si coordina el grupo.
#include "core/anilladores.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frm02_Matricula : public QWidget {
    Q_OBJECT
public:
    frm02_Matricula();
    ~frm02_Matricula() override;

    // La última búsqueda encontró el código: Aceptar actualiza en vez de insertar.
    bool Existe() const { return existe_; }
    bool Tecleado() const { return tecleado_; }
    // Lo que muestran sus cajas (la ventana principal toma de ahí los nombres del usuario).
    FichaAnillador Ficha() const;
    // Cierra las ventanas que muestran hojas o capturas del usuario: al cargarse la matrícula y
    // antes de cambiar de usuario.
    static void CerrarVentanasDelUsuario();

public slots:
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    // Busca el código de txtCodAnillador y rellena las cajas; el anillador guardado que halla pasa
    // en seguida a ser el usuario actual, un código sin guardar solo al grabarlo. false si la base falló.
    bool BuscarAnillador();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Cargar();
    // Reglas al dejar una caja; false si la caja no se puede dejar (el foco vuelve a ella).
    bool AlSalirDeCodigo(QLineEdit* caja);
    // Longitud del código (vacío o 6); si no vale, el aviso "Dato Incompleto" y el foco a la caja.
    bool LongitudAceptada(QLineEdit* caja);
    void PonerMayusculas(QLineEdit* caja);
    // Lo que hace dejar cada caja (mayúsculas, longitud de los códigos, búsqueda de un código aún
    // no buscado), para los caminos a Aceptar que no dejan ninguna. false si algo no lo permite.
    bool ReglasDeSalida();
    bool IntroEnVentana(QWidget* foco);
    FichaAnillador LeerCajas() const;
    void MostrarVentanaPrincipal();

    QLabel* lblTitulo_;
    QLineEdit* txtCodAnillador_;
    QLineEdit* txtAnillador_;
    QLineEdit* txtCodGrupo_;
    QLineEdit* txtGrupo_;
    QLineEdit* txtCodEntidad_;
    QLineEdit* txtEntidad_;
    QCheckBox* chkCoordinador_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;

    bool existe_ = false;
    // Código de la última búsqueda que terminó (encontrado o no); vacío tras un error.
    QString codigoBuscado_;
    bool tecleado_ = false;
    bool cargada_ = false;
    bool aceptando_ = false;
    // Una caja de código se acaba de rechazar: el click que provocó su salida no cuenta.
    bool rechazoReciente_ = false;
};
