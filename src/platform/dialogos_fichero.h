#pragma once
// Cuadros de elegir fichero: un solo paso para todo el programa, de modo que las pruebas
// contesten desde un guion y vean cada petición.
#include <QList>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace plataforma {

// filtro en la forma de Qt: "Páginas web (*.htm);;Todos los ficheros (*)".
// Devuelven la ruta elegida, o "" si el usuario cancela. Guardar pide confirmación al sobrescribir
// el fichero que se escribirá: al nombre sin extensión le pone la del tipo elegido;
// con tipoElegido, lo pone en el tipo que el usuario dejó elegido (al entrar, el que se muestra
// primero; vacío, el primero del filtro).
QString PedirFicheroGuardar(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro,
                            QString* tipoElegido = nullptr);
QString PedirFicheroAbrir(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro);

// La extensión que pide un tipo del filtro ("PDF(*.pdf)": "pdf"); "" si admite cualquiera.
QString ExtensionDelTipo(const QString& tipo);

// El cuadro que muestran las dos, aún sin mostrar (lo borra quien lo pide): el de Qt, no el del
// escritorio, con las fechas dd/MM/yyyy HH:mm y los tamaños en español sea cual sea el idioma del
// equipo, y las columnas tan anchas como sus títulos y sus textos.
QFileDialog* CrearDialogoFichero(QWidget* padre, bool guardar, const QString& titulo, const QString& carpeta,
                                 const QString& filtro);

struct PeticionFichero {
    bool guardar;  // false: abrir
    QString titulo;
    QString carpeta;
    QString filtro;
    QString respuesta;
    QString tipoElegido;  // al guardar
};

// Para las pruebas: mientras vive, ningún cuadro se muestra; cada petición se anota y se contesta
// con la siguiente respuesta del guion ("" = cancelar; agotado el guion, se cancela). Cada
// petición de guardar deja elegido el siguiente tipo de ElegirTipos; agotados, el que se mostraba.
class DialogosGrabados {
public:
    DialogosGrabados();
    ~DialogosGrabados();
    DialogosGrabados(const DialogosGrabados&) = delete;
    DialogosGrabados& operator=(const DialogosGrabados&) = delete;

    void Responder(QStringList rutas) { guion_ = std::move(rutas); }
    void ElegirTipos(QStringList tipos) { tipos_ = std::move(tipos); }
    const QList<PeticionFichero>& Peticiones() const { return peticiones_; }
    void Limpiar() { peticiones_.clear(); }

    QString Anotar(bool guardar, const QString& titulo, const QString& carpeta, const QString& filtro,
                   QString* tipoElegido = nullptr);

private:
    QStringList guion_;
    QStringList tipos_;
    QList<PeticionFichero> peticiones_;
    DialogosGrabados* anterior_;
};

}  // namespace plataforma
