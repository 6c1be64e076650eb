#pragma once
// Una sola copia del programa por carpeta de programa (es decir, por base de datos).
#include <QString>
#include <memory>

class QLockFile;

namespace plataforma {

class InstanciaUnica {
public:
    // carpeta: la carpeta del programa. El candado es un fichero dentro de ella: se escriba como se
    // escriba la carpeta (un enlace, otra ruta) y sea cual sea la carpeta temporal, es el mismo.
    explicit InstanciaUnica(const QString& carpeta);
    ~InstanciaUnica();
    // true cuando esta copia es la única; la marca se mantiene mientras vive el objeto.
    bool Adquirir();

private:
    std::unique_ptr<QLockFile> candado_;
};

}  // namespace plataforma
