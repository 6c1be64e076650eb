#pragma once
// Registro de ventanas: cada ventana existe una sola vez y se nombra por su nombre de clase
// (frm06_HojasCampo...). Obtener la crea al primer uso (corre su carga) sin mostrarla;
// SiExiste la busca sin crearla; Cerrar la descarga si está abierta.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class RegistroVentanas {
public:
    template <class T>
    static T* Obtener() {
        if (T* v = SiExiste<T>()) return v;
        T* v = new T();
        Anotar(QString::fromLatin1(T::staticMetaObject.className()), v);
        return v;
    }

    template <class T>
    static T* SiExiste() {
        return qobject_cast<T*>(PorNombre(QString::fromLatin1(T::staticMetaObject.className())));
    }

    template <class T>
    static bool Cerrar() {
        return Cerrar(QString::fromLatin1(T::staticMetaObject.className()));
    }

    static QWidget* PorNombre(const QString& nombre);
    // Descarga la ventana (y su marco MDI, si vive en uno). false si la ventana se negó a cerrar.
    static bool Cerrar(const QString& nombre);
    // Cierra todas; las pruebas lo llaman al terminar cada caso.
    static void CerrarTodas();
    // Para ventanas creadas por otra vía (la principal, al arrancar).
    static void Anotar(const QString& nombre, QWidget* ventana);

private:
    static QHash<QString, QPointer<QWidget>>& ventanas();
};

// Ventana con manejador de activación (Form_Activate). La ventana principal lo corre al mostrarla
// con MostrarEnMarco o MostrarModal y cada vez que pasa a ser la hija activa del marco; nunca en cada activación
// de Qt: un cuadro de mensaje desactiva todas las hijas y su vuelta no es una activación.
// Se hereda junto a la clase de Qt: class frm06_HojasCampo : public QWidget, public VentanaActivable.
class VentanaActivable {
public:
    virtual ~VentanaActivable() = default;
    virtual void Form_Activate() = 0;
};

// Corre el Form_Activate de la ventana si la tiene. No vuelve a entrar en el de una ventana cuya
// activación sigue en curso (la carga de una lista cede el paso a los eventos). Devuelve true si
// lo corrió.
bool ActivarVentana(QWidget* ventana);
