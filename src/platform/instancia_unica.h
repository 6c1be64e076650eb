#pragma once
// Una sola copia del programa por carpeta de programa (es decir, por base de datos).
#include <QString>

namespace plataforma {

class InstanciaUnica {
public:
    enum class Resultado {
        Unica,      // esta copia es la única mientras vive el objeto
        OtraCopia,  // otra copia viva tiene el candado
        Fallo,      // no se pudo usar el fichero del candado (NumeroSistema dice por qué)
    };

    // carpeta: la carpeta del programa. El candado es un bloqueo del sistema sobre el fichero
    // Nidora.lck de dentro: se llegue a la carpeta por donde se llegue, es el mismo fichero, y el
    // sistema lo suelta cuando el proceso termina, muera como muera. Lo que el fichero contenga no
    // cuenta.
    explicit InstanciaUnica(const QString& carpeta);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    Resultado Adquirir();
    QString Fichero() const { return fichero_; }
    int NumeroSistema() const { return numero_; }  // errno del fallo

private:
    QString fichero_;
    int descriptor_ = -1;
    int numero_ = 0;
};

}  // namespace plataforma
