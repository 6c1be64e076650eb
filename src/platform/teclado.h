#pragma once
// Teclado común a las ventanas: Intro como tabulador, filtros de teclas de las cajas, teclas de
// función, reglas al dejar un control y el estado de las teclas de bloqueo.
#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;
class QWidget;

namespace plataforma {

// Filtro de eventos para una ventana: Intro (en cualquier control de la ventana) pasa el foco
// al control siguiente como lo haría el tabulador. En un botón pulsable, Intro lo pulsa, salvo en
// las ventanas de IntroEnBoton::Pasa, donde también pasa al siguiente (quien recorre los campos
// con Intro no abre ni graba nada sin querer; el botón se pulsa con la barra o su tecla).
// antes: si devuelve true, la ventana ya atendió ese Intro y el foco no se mueve.
enum class IntroEnBoton { Pulsa, Pasa };

class FiltroIntroComoTab : public QObject {
public:
    using Previo = std::function<bool(QWidget* foco)>;
    explicit FiltroIntroComoTab(QWidget* ventana, Previo antes = {}, IntroEnBoton enBoton = IntroEnBoton::Pulsa);
    // Pone el filtro para la ventana; vive lo que ella.
    static FiltroIntroComoTab* Instalar(QWidget* ventana, Previo antes = {},
                                        IntroEnBoton enBoton = IntroEnBoton::Pulsa);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* ventana_;
    Previo antes_;
    IntroEnBoton enBoton_;
};

// Filtros de teclas de las cajas de texto. Cada uno rechaza al pulsar las teclas que no admite
// (las de control, Intro incluido, pasan siempre como teclas) y limpia igual lo que llegue pegado.
// Ninguno deja en el texto un carácter de control (salto de línea, tabulador, escape...) ni uno
// invisible (de formato: U+200B, U+FEFF, U+200E...). En el texto libre, lo quitado entre dos
// palabras deja un espacio ("Primavera⏎2026" es "Primavera 2026"); a los extremos, nada.
enum class FiltroTeclas {
    Digitos,         // 0 a 9
    LetrasYDigitos,  // A-Z, a-z y 0-9
    ComaDecimal,     // dígitos y una sola coma; el punto se escribe como coma
    Prohibidos,      // todo menos ";" y "|"
    Mayusculas,      // todo, pasado a mayúsculas
    Cualquiera,      // todo: solo cuenta la longitud
};

// Texto de aviso de las cajas de solo dígitos de las ventanas de almacén y de hojas.
inline constexpr const char* kAvisoSoloNumeros = "Este campo sólo admite datos numéricos";
// Texto de aviso de los caracteres prohibidos.
inline constexpr const char* kAvisoProhibidos =
    "En los campos de texto no se puede introducir el carácter ; ni el carácter |";

// Aviso de una caja de texto cuando lo quitado de lo pegado eran caracteres de control o invisibles.
inline constexpr const char* kAvisoControl = "En los campos de texto no se puede introducir un salto de línea, "
                                             "un tabulador ni otro carácter de control o invisible";

// Pone el filtro en una caja de una línea (QLineEdit) o de varias (QPlainTextEdit, QTextEdit).
// aviso no vacío: una tecla rechazada (o un pegado que hubo que limpiar) muestra ese texto en un
// cuadro con Aceptar, sin icono y con el título de la aplicación.
// longitudMaxima > 0: la cuida el filtro, limpiando lo pegado antes de cortarlo.
// Volver a llamarlo sobre la misma caja cambia el filtro, el aviso y la longitud: nunca se duplica.
void FiltrarTeclas(QWidget* caja, FiltroTeclas filtro, const QString& aviso = QString(), int longitudMaxima = 0);
// Lo que queda de un texto pegado en una caja con ese filtro (sin cortar a la longitud).
QString LimpiarTexto(FiltroTeclas filtro, const QString& texto);

// Longitud máxima de una caja, sin tocar su filtro ni su aviso. Con filtro (o en una caja de varias
// líneas, que no tiene longitud propia) la cuida el filtro, que limpia lo pegado antes de cortarlo;
// una caja de una línea sin filtro usa su setMaxLength. 0: sin límite.
void PonerLongitudMaxima(QWidget* caja, int longitudMaxima);
// La longitud máxima que rige en la caja: la de su filtro, o la suya (setMaxLength) sin filtro.
int LongitudMaxima(const QWidget* caja);

// Caja de solo dígitos (FiltrarTeclas con FiltroTeclas::Digitos). Sin QValidator: el texto
// incompleto sigue siendo válido.
void HacerSoloDigitos(QLineEdit* caja, int longitudMaxima = 0, const QString& aviso = QString());
// Quita de un texto todo lo que no sea dígito ASCII.
QString SoloDigitos(const QString& texto);

// Teclas de función de una ventana (F1 a F12): la ventana las ve antes que sus controles.
// Una tecla asignada a un botón lo pulsa solo si el botón está activo (isEnabled()), también
// cuando está oculto; con Siempre la acción corre sin mirar ningún botón.
// También las teclas de acceso (Alt+letra) de sus botones: dentro de una hija del marco MDI, la
// letra que un solo botón a la vista y activo de la ventana tiene gana a la del menú del marco
// ("&Salir (F7)" de la ventana y no "&Salir" del programa).
class TeclasFuncion : public QObject {
public:
    // Vive lo que la ventana; vale también para ventanas hijas de un marco MDI.
    static TeclasFuncion* Instalar(QWidget* ventana);
    void Asignar(int tecla, QAbstractButton* boton);
    void Siempre(int tecla, std::function<void()> accion);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit TeclasFuncion(QWidget* ventana);
    // El único botón a la vista y activo de la ventana con esa tecla de acceso; nullptr si no hay
    // ninguno o hay varios (entonces decide Qt, como siempre).
    QAbstractButton* BotonDeAcceso(const QKeyEvent* tecla) const;
    struct Destino {
        QPointer<QAbstractButton> boton;
        std::function<void()> accion;
    };
    QWidget* ventana_;
    QHash<int, Destino> destinos_;
};

// Las órdenes que ocultan la lista o deshabilitan los datos pueden dejar el foco fuera de la
// ventana, y con él las teclas de función: si estaba dentro al empezar la orden y al acabar ya no,
// vuelve al último control de la ventana que lo pidió si sigue activo y a la vista (tras un cuadro
// que rechaza, el que nombra el cuadro), y si no, al primero de los candidatos activo y a la vista.
class GuardaFoco {
public:
    GuardaFoco(QWidget* ventana, std::initializer_list<QWidget*> candidatos);
    ~GuardaFoco();

private:
    bool Dentro() const;
    QPointer<QWidget> ventana_;
    QList<QPointer<QWidget>> candidatos_;
    bool dentro_;
};

// Regla al dejar un control (lo que en las ventanas se llama LostFocus): corre cuando el foco pasa
// del control a otro de la misma ventana; no cuando la ventana entera pierde la activación (un
// cuadro de mensaje, un menú). Una orden que llega sin mover el foco (tecla de acceso Alt+letra,
// tecla de función, Intro sobre un botón) debe llamar antes a AplicarReglaSalida.
// Una sola regla por control: volver a ponerla la sustituye.
void AlSalir(QWidget* control, std::function<void()> regla);
// Corre la regla del control que tiene el foco dentro de la ventana si está pendiente (el control
// recibió el foco o cambió desde la última vez que corrió).
enum class Salida { Nada, Corrio };
Salida AplicarReglaSalida(QWidget* ventana);
// Un botón cuya orden tira los valores (Cancelar, Salir): pasar el foco a él no corre la regla
// del control que se deja.
void DescartaValores(QAbstractButton* boton);

// Si los dos controles están en la misma ventana: la hija del marco MDI o la de primer nivel.
bool MismaVentana(const QWidget* a, const QWidget* b);

// Estado de Bloq Mayús y Bloq Num. false cuando la plataforma no lo da a conocer.
bool LeerTeclasBloqueo(bool* mayusculas, bool* numerico);

}  // namespace plataforma
