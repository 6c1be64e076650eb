#pragma once
// Selector de fecha que puede no tener fecha: una casilla y un editor dd/MM/yyyy con calendario.
// Con la casilla sin marcar el editor queda vacío y desactivado y Fecha() es nula; al marcarla
// vuelve la última fecha que tuvo (o la de hoy).
// En Qt Designer: un QWidget promovido a SelectorFecha con la cabecera "platform/selector_fecha.h".
#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

class SelectorFecha : public QWidget {
    Q_OBJECT
public:
    explicit SelectorFecha(QWidget* padre = nullptr);

    QDate Fecha() const;              // nula cuando está vacío
    void PonerFecha(const QDate& f);  // una fecha nula o no válida lo vacía
    void Vaciar();
    bool Vacia() const;
    // Texto que se ve: "dd/MM/yyyy" o "" si está vacío.
    QString Texto() const;

    QCheckBox* Casilla() const { return casilla_; }
    QDateEdit* Editor() const { return editor_; }

signals:
    // La fecha (o su ausencia) cambió, por el usuario o por el programa.
    void cambiado();

private:
    void Mostrar(bool conFecha, const QDate& f);
    void Avisar();

    QCheckBox* casilla_;
    QDateEdit* editor_;
    QDate ultima_;    // la que vuelve al marcar la casilla
    QDate avisada_;   // la última de la que se avisó, para no repetir el aviso
    bool cambiando_ = false;
};
