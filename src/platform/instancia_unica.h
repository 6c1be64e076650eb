#pragma once
// Una sola copia del programa por carpeta de programa (es decir, por instalación).
#include <QString>
#include <memory>

class QLockFile;

namespace plataforma {

class InstanciaUnica {
public:
    // carpeta: la carpeta del programa; el candado vive en la carpeta temporal del sistema.
    explicit InstanciaUnica(const QString& carpeta);
    ~InstanciaUnica();
    // true cuando esta copia es la única; la marca se mantiene mientras vive el objeto.
    bool Adquirir();

private:
    std::unique_ptr<QLockFile> candado_;
};

}  // namespace plataforma
