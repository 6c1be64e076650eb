#pragma once
// La ayuda del programa: un manual HTML que va con él, en su propia ventana.
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace plataforma {

class VentanaAyuda : public QWidget {
    Q_OBJECT
public:
    explicit VentanaAyuda(QWidget* propietario = nullptr);
    // Abre la página (ruta completa). false si no existe.
    bool Abrir(const QString& pagina);
    QTextBrowser* Navegador() const { return navegador_; }

private:
    QTextBrowser* navegador_;
    QString indice_;
};

// Muestra el índice (index.html) o la página dada de la carpeta de ayuda. Si el manual no está,
// no muestra nada (ni siquiera un aviso) y devuelve false.
bool MostrarAyuda(QWidget* propietario, const QString& carpetaAyuda, const QString& pagina = QString());
// La ventana de ayuda abierta, si hay alguna.
VentanaAyuda* VentanaAyudaAbierta();

}  // namespace plataforma
