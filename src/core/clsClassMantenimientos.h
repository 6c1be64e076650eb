#pragma once
// Mantenimiento de una tabla: une los controles de una ventana con las columnas de una tabla.
// La ventana describe cada columna una vez (DefinicionCampo) y después mueve los datos con una
// sola llamada: controles → valores, valores → controles, borrar, comprobar obligatorios y las
// operaciones SQL (insertar, modificar, eliminar, buscar, ejecutar una consulta).
//
// Controles que conoce (cualquier otro se rechaza al definir el campo):
//   QLineEdit (caja de texto), QPlainTextEdit / QTextEdit (caja de varias líneas, texto plano),
//   QComboBox (combo), ComboDatos (combo enlazado a datos, combos.h),
//   QDateTimeEdit / QDateEdit / QTimeEdit (selector de fecha u hora), SelectorFecha (fecha que
//   puede quedar vacía: valor vacío), QLabel (etiqueta).
//
// ValorCampo guarda siempre la forma de la base: fechas 'yyyy-MM-dd', horas 'HH:mm'. La conversión
// a la forma de pantalla (dd/MM/yyyy) la hace el control al leer y al mostrar.
//
// Todas las sentencias llevan los valores enlazados con '?'. Un valor "entre comillas" se enlaza
// como QString (vacío → NULL si la columna no es de texto o apunta a otra tabla) y uno "sin comillas" como
// qint64 o double; UltimaSentencia() y UltimosValores() dejan ver la última sentencia construida.
#include <QHash>
#include <functional>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <memory>
#include <vector>

struct DefinicionCampo {
    QString NombreCampo;         // columna; también el nombre del aviso de obligatorio
    QString ValorCampo;          // el valor como texto, en la forma de la base
    bool CampoClave = false;     // va al WHERE de modificar y eliminar, no al SET
    QString TipoDatos;           // "Numerico", "Caracter", "Decimal" o vacío
    qint16 Tamaño = 0;           // longitud máxima de la caja de texto; 0 sin límite
    QString ValorPredeterminado; // para quien llama; la clase no lo lee
    bool Obligatorio = false;
    bool LongitudCero = false; // para quien llama; la clase no lo lee
    QString Formato;           // para quien llama; la clase no lo lee
    QPointer<QWidget> ControlRelacionado;
    // Donde se elige el valor cuando el control relacionado es una etiqueta oculta (la especie):
    // el foco va ahí si el campo falta.
    QPointer<QWidget> ControlEntrada;
    QString CampoRelacionado;  // búsqueda: columna de la tabla de búsqueda que se muestra
    QString CampoRelacionado2; // búsqueda: segunda columna mostrada
    QString NombreTablaCampo;  // búsqueda: la tabla
    bool ComboSimple = false;  // combo leído por su texto entero y no por su código
};

class clsClassMantenimientos {
public:
    clsClassMantenimientos() = default;

    // Descarta los registros y crea n+1 vacíos (0..n); el n es un sobrante que nadie define.
    void Elementos(int n);
    int Elementos() const { return static_cast<int>(campos_.size()) - 1; }

    QString NombreTabla() const { return tabla_; }
    void NombreTabla(const QString& tabla) { tabla_ = tabla; }
    QWidget* Formulario() const { return formulario_; }
    void Formulario(QWidget* ventana) { formulario_ = ventana; }

    // Acceso directo a un registro (0..Elementos()).
    DefinicionCampo& Campo(int i) { return campos_.at(static_cast<size_t>(i)); }
    const DefinicionCampo& Campo(int i) const { return campos_.at(static_cast<size_t>(i)); }

    // Los campos por el nombre de su columna (sin distinguir mayúsculas): fuera de la tabla de
    // campos de cada ventana nadie los nombra por su número. -1 / vacío si la columna no está.
    int Indice(const QString& columna) const;
    QString Valor(const QString& columna) const;
    void PonerValor(const QString& columna, const QString& valor);

    // Propiedades por índice: lectura con un argumento, escritura con dos.
    QString NombreCampo(int i) const { return Campo(i).NombreCampo; }
    void NombreCampo(int i, const QString& v) { Campo(i).NombreCampo = v; }
    QString ValorCampo(int i) const { return Campo(i).ValorCampo; }
    void ValorCampo(int i, const QString& v) { Campo(i).ValorCampo = v; }
    bool CampoClave(int i) const { return Campo(i).CampoClave; }
    void CampoClave(int i, bool v) { Campo(i).CampoClave = v; }
    QString TipoDatos(int i) const { return Campo(i).TipoDatos; }
    void TipoDatos(int i, const QString& v) { Campo(i).TipoDatos = v; }
    qint16 Tamaño(int i) const { return Campo(i).Tamaño; }
    void Tamaño(int i, qint16 v) { Campo(i).Tamaño = v; }
    QString ValorPredeterminado(int i) const { return Campo(i).ValorPredeterminado; }
    void ValorPredeterminado(int i, const QString& v) { Campo(i).ValorPredeterminado = v; }
    bool Obligatorio(int i) const { return Campo(i).Obligatorio; }
    void Obligatorio(int i, bool v) { Campo(i).Obligatorio = v; }
    bool LongitudCero(int i) const { return Campo(i).LongitudCero; }
    void LongitudCero(int i, bool v) { Campo(i).LongitudCero = v; }
    QString Formato(int i) const { return Campo(i).Formato; }
    void Formato(int i, const QString& v) { Campo(i).Formato = v; }
    QWidget* ControlRelacionado(int i) const { return Campo(i).ControlRelacionado; }
    // Un control de una clase que la clase no sabe leer ni mostrar se rechaza (false, con un aviso
    // en el registro) y el campo se queda sin él.
    bool ControlRelacionado(int i, QWidget* control);
    QWidget* ControlEntrada(int i) const { return Campo(i).ControlEntrada; }
    void ControlEntrada(int i, QWidget* control) { Campo(i).ControlEntrada = control; }
    QString CampoRelacionado(int i) const { return Campo(i).CampoRelacionado; }
    void CampoRelacionado(int i, const QString& v) { Campo(i).CampoRelacionado = v; }
    QString CampoRelacionado2(int i) const { return Campo(i).CampoRelacionado2; }
    void CampoRelacionado2(int i, const QString& v) { Campo(i).CampoRelacionado2 = v; }
    QString NombreTablaCampo(int i) const { return Campo(i).NombreTablaCampo; }
    void NombreTablaCampo(int i, const QString& v) { Campo(i).NombreTablaCampo = v; }
    bool ComboSimple(int i) const { return Campo(i).ComboSimple; }
    void ComboSimple(int i, bool v) { Campo(i).ComboSimple = v; }

    // Operaciones SQL. Ante un error de la base muestran "¡ERROR al ejecutar SQL!" una vez y
    // devuelven false, con la base como estaba, para que quien llama no siga como si se hubiera escrito.
    // Modificar y eliminar con una clave vacía (o "Numerico" que no es número) es también un error.
    bool InsertarRegistro();
    bool ModificarRegistro();
    // Con sinRenumerar = false, tras borrar cierra el hueco de NumRegistro de la hoja, tomando la hoja
    // y el número de los valores de los campos clave IdCabecera y NumRegistro. Borrado y renumeración
    // van en una sola transacción: o todo o nada. Si la clave no borra ninguna fila es un fallo (con
    // su cuadro) y nada se renumera.
    bool EliminarRegistro(bool sinRenumerar);
    // Baja en uno las capturas de la hoja posteriores a la borrada (en su propia transacción).
    bool RenumerarNumRegistro(qint64 idCabecera, int numRegistroBorrado);

    void ObtenerDatosControles();
    void MostrarDatosControles();
    // Texto de búsqueda de un campo en su tabla de búsqueda; vacío si no hay fila o hay error.
    QString ObtenerPrimerCampo(int i);
    void BorrarDatosControles();
    void EstablecerLongitudControles();
    // Un aviso "Faltan datos" por cada obligatorio vacío, por orden de índice; false si hubo alguno.
    bool ComprobarDatos();
    // Las cajas de texto de campos "Numerico" solo admiten dígitos (teclas y texto pegado).
    void SoloNumeros();
    // criterios: pares valor, columna (valor 0, columna 0, valor 1, columna 1...). El valor puede ser
    // un texto, un número o un control (QLabel, QLineEdit: vale su texto), p. ej.
    //   BuscarRegistro({QVariant::fromValue<QObject*>(lblIdCabecera), "IdCabecera"}).
    // true si encontró la fila y la cargó en los valores (una columna Null deja su valor vacío).
    bool BuscarRegistro(const QVariantList& criterios);
    // La última búsqueda falló en la base (su cuadro ya se mostró): su false no es "no hay fila".
    bool FalloBusqueda() const { return falloBusqueda_; }
    void BorrarDatos();
    // Ejecuta la sentencia con sus valores y devuelve la consulta abierta; nullptr tras un error de
    // la base (con el cuadro de error ya mostrado).
    std::unique_ptr<QSqlQuery> EjecutarSQL(const QString& sentencia, const QVariantList& valores = {});
    void ObtenerUltimoRegistro(const QVariant&) {}
    // Habilita o deshabilita todas las cajas, combos y selectores de fecha del formulario.
    void ControlesEnabledDisable(bool habilitar);
    // Habilita todos los botones del formulario (nunca deshabilita ninguno).
    void HabilitarBotones();

    // Última sentencia construida y sus valores enlazados, en orden.
    QString UltimaSentencia() const { return sentencia_; }
    QVariantList UltimosValores() const { return valores_; }
    // Sentencias que ejecutó la última operación, en orden (borrar y renumerar son varias).
    struct SentenciaEjecutada {
        QString sql;
        QVariantList valores;
    };
    const QList<SentenciaEjecutada>& Historial() const { return historial_; }

private:
    int definidos() const { return Elementos() < 0 ? 0 : Elementos(); }
    QVariant valorEntreComillas(int i) const;
    QVariant valorClave(int i) const;
    QString listaWhere(QVariantList& valores) const;
    bool clavesValidas(QSqlError* error) const;
    bool ejecutar(const QString& sql, const QVariantList& valores, QSqlError* error,
                  QSqlQuery* consulta = nullptr);
    bool renumerar(qint64 idCabecera, int numRegistroBorrado, QSqlError* error);
    // Corre el trabajo en una transacción: o todo queda escrito o nada, con un solo cuadro de error.
    bool todoONada(const std::function<bool(QSqlError*)>& trabajo);
    // Un valor vacío de la columna va como texto vacío; si no (columna que no es de texto o con
    // clave externa), como Null.
    bool cargarTipos(QSqlError* error) const;
    bool tiposParaVacios() const;
    bool vacioComoTexto(const QString& columna) const;

    std::vector<DefinicionCampo> campos_{1};
    QString tabla_;
    QPointer<QWidget> formulario_;
    QString sentencia_;
    QVariantList valores_;
    QList<SentenciaEjecutada> historial_;
    bool falloBusqueda_ = false;
    mutable QString tablaTipos_;
    mutable QHash<QString, bool> columnasTexto_; // columna (en minúsculas) → el vacío se escribe ''
};
