#pragma once
// Teclado común a las ventanas: Intro como tabulador, cajas de solo dígitos y el estado de
// las teclas de bloqueo.
#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;

namespace plataforma {

// Filtro de eventos para una ventana: Intro (en cualquier control de la ventana) pasa el foco
// al control siguiente como lo haría el tabulador. En un botón pulsable, Intro lo pulsa.
// antes: si devuelve true, la ventana ya atendió ese Intro y el foco no se mueve.
class FiltroIntroComoTab : public QObject {
public:
    using Previo = std::function<bool(QWidget* foco)>;
    explicit FiltroIntroComoTab(QWidget* ventana, Previo antes = {});
    // Pone el filtro para la ventana; vive lo que ella.
    static FiltroIntroComoTab* Instalar(QWidget* ventana, Previo antes = {});

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* ventana_;
    Previo antes_;
};

// Caja de solo dígitos: rechaza las teclas que no lo son (las de control siguen funcionando)
// y limpia lo que llegue pegado. Sin QValidator: el texto incompleto sigue siendo válido.
// longitudMaxima > 0: no admite más dígitos que esos.
void HacerSoloDigitos(QLineEdit* caja, int longitudMaxima = 0);
// Quita de un texto todo lo que no sea dígito ASCII.
QString SoloDigitos(const QString& texto);

// Estado de Bloq Mayús y Bloq Num. false cuando la plataforma no lo da a conocer.
bool LeerTeclasBloqueo(bool* mayusculas, bool* numerico);

}  // namespace plataforma
