#pragma once
// Rutinas de combos y ventanas que comparten todas las ventanas, y el informe de errores.
//
// Elementos de combo: código, " .-. ", nombre (o el código solo cuando no hay nombre).
//
// "Click" de un combo: Qt no avisa cuando el programa selecciona el elemento que ya estaba
// seleccionado, y las ventanas necesitan que una selección hecha por el programa corra el mismo
// manejador que un click del usuario. Por eso el manejador se conecta a la señal Click() de
// ClickDe(combo), que se emite cuando el usuario elige un elemento (activated) y cada vez que
// SeleccionarCombo selecciona, aunque el índice no cambie (también cuando deja el combo sin
// selección):
//     connect(ClickDe(cboTipo), &ClickCombo::Click, this, &frmX::cboTipo_Click);
#include <QColor>
#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

inline constexpr const char* kSeparadorCombo = " .-. ";  // el que se escribe
inline constexpr const char* kSeparadorBusqueda = ".-."; // el que se busca

// Texto de un elemento: el código recortado, el separador y el nombre recortado; sin columna de
// nombre, el código recortado solo.
QString ElementoCombo(const QString& codigo, const QString& nombre);
QString ElementoCombo(const QString& codigo);

class ClickCombo : public QObject {
    Q_OBJECT
public:
    explicit ClickCombo(QComboBox* combo);
signals:
    void Click();
};

// El emisor de Click() del combo (se crea al primer uso, como hijo del combo).
ClickCombo* ClickDe(QComboBox* combo);
// Corre el manejador de click del combo, si tiene alguno conectado.
void EjecutarClickCombo(QComboBox* combo);

// Combo enlazado a datos: cada fila muestra un texto y guarda su valor enlazado (ItemData).
// Busca por lo tecleado: la primera fila cuyo texto empieza por ello, sin distinguir mayúsculas.
// Su ancho es el de kLetrasComboDatos letras, no el de su fila más larga, y su lista se despliega
// debajo: con cientos de miles de filas se abre y se busca en él en seguida.
inline constexpr int kLetrasComboDatos = 40;
class ComboDatos : public QComboBox {
    Q_OBJECT
public:
    explicit ComboDatos(QWidget* parent = nullptr);
    // Llena el combo con las filas de la sentencia (valores enlazados): el texto de campoLista y,
    // si se da, el valor de campoEnlace. Sin selección al terminar. false ante un error de la base.
    bool CargarFilas(QSqlDatabase db, const QString& sentencia, const QString& campoLista,
                     const QString& campoEnlace = QString(), const QVariantList& valores = {});
    // Valor enlazado de la fila elegida (inválido sin fila).
    QVariant ValorEnlazado() const;
    // Selecciona como si se tecleara el texto; sin coincidencia (o con texto vacío) no queda fila.
    void BuscarTecleado(const QString& texto);
};

// Llena el combo con la sentencia (valores enlazados). Sin anadir se vacía antes; con anadir los
// nuevos van detrás y se conserva la selección. columnaNombre y columnaItemData pueden ir vacías.
// Un combo que no tenía selección sigue sin ella. false si la sentencia falla, con el error de
// la base en *error (texto y número para quien lo muestre); quedan los elementos añadidos hasta entonces.
bool CargarCombo(QComboBox* combo, QSqlDatabase db, const QString& sentencia, const QString& columnaCodigo,
                 const QString& columnaNombre, bool anadir, const QString& columnaItemData,
                 const QVariantList& valores = {}, QSqlError* error = nullptr);

// Selecciona el primer elemento que empieza por el texto (sin distinguir mayúsculas); sin
// coincidencia, o con texto vacío, no queda ninguno seleccionado. Siempre corre el click del combo.
void SeleccionarCombo(QComboBox* combo, const QString& texto);

// Da el foco al combo y selecciona la fila como lo haría teclear el texto (ComboDatos o QComboBox).
void SeleccionarDataCombo(QComboBox* combo, const QString& texto);

// Añade al final del destino los textos del origen (sin ItemData); ninguno queda con selección.
void CopiarCombo(QComboBox* origen, QComboBox* destino);

// parteNombre: el nombre (lo que sigue al separador y su blanco); si no, el código (lo anterior).
// Texto vacío: vacío. Sin separador: el texto entero como código y nombre vacío.
QString ObtenerParteCombo(const QString& texto, const QString& separador, bool parteNombre);

// Centra la ventana en la pantalla entera; la que vive dentro de la principal, en su zona de trabajo.
void CentrarFormulario(QWidget* ventana);

// El color de fondo de un campo obligatorio (un amarillo claro).
inline const QColor kColorObligatorio(255, 255, 192);
// Pinta el fondo de un control en ese color: cajas, etiquetas y también las listas no editables,
// que el estilo pinta con el color de botón (con degradado en unos estilos): con el fondo plano
// quedan del mismo color que las cajas.
void PintarFondo(QWidget* control, const QColor& color);
// Le devuelve el fondo del sistema.
void PintarFondoSistema(QWidget* control);
// La ventana que se carga fuera del marco y se muestra luego dentro: se centra en su zona de
// trabajo la primera vez que se ve en él (después, queda donde la deje el usuario).
void CentrarAlEntrarEnMarco(QWidget* ventana);

// Informe de error con la tabla ERRORES de la base. tipo 1: solo Aceptar; otro: Aceptar y
// Cancelar. Devuelve 1 (Aceptar) o 2 (Cancelar); 0 si no pudo leer la tabla (sin cuadro).
// Deja el texto en Mensaje.
int MostrarError(int numero, int tipo, const QString& texto);
// MostrarError de un error de la base: la descripción del código tal como llegó (o de su primario),
// y detrás qué hacer y el texto del motor. Si la tabla de errores no se puede leer (la base
// bloqueada, por ejemplo) o no tiene el código, el cuadro sale igual con el número y la causa.
int MostrarErrorBase(const QSqlError& error, int tipo);
