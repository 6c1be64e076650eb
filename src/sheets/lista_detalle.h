#pragma once
// Lista en vista de detalle (columnas) para las listas de hojas, capturas y almacén.
// Guarda los textos de cada fila en un modelo propio (rápido con decenas de miles de filas);
// las columnas de ancho 0 van ocultas pero sirven para ordenar. Una vez ordenada, la lista sigue
// ordenada: las filas que se añaden después ocupan su sitio en el orden.
//
// Una lista larga puede ser perezosa (DefinirPerezosa): guarda solo la clave de cada fila y lee
// los textos de la base por bloques cuando se piden (al verse o al buscarse), con unos pocos miles
// de filas leídas en memoria. Las filas añadidas y los textos cambiados se guardan aparte; quitar
// una fila quita su clave. Ordenarla la lee entera primero y sigue como una lista normal.
//
// El orden es por texto sin distinguir mayúsculas, carácter a carácter (un blanco va antes que
// un dígito, así que las claves rellenadas por la izquierda quedan en orden numérico); nunca
// una comparación de idioma que pase por alto los blancos. Las filas de igual texto van por su
// clave, de menor a mayor (antes, si se pide, por el número de otra columna): una fila quitada y
// vuelta a añadir (una hoja o captura modificada) vuelve a su sitio y no al final de sus iguales.
#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class ModeloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    // Una fila: los textos de sus celdas seguidos, y dónde acaba cada uno.
    struct Fila {
        QString textos;
        std::vector<quint32> fin;
        qint64 clave = 0;  // la clave de la fila (Qt::UserRole); 0 sin clave
        QStringView Celda(int columna) const;
    };

    // Lee las filas de esas claves (n, en orden) en *filas: una por clave, vacía si la clave ya
    // no está en la base.
    using LectorFilas = std::function<void(const qint64* claves, size_t n, std::vector<Fila>* filas)>;
    static constexpr int kFilasBloque = 128;

    explicit ModeloLista(QObject* parent = nullptr);

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

    // Quita filas y columnas y pone las columnas nuevas (el orden activo se conserva).
    void DefinirColumnas(const QStringList& titulos);
    void Vaciar();
    // Añade un lote de filas; ordenada, cada una pasa a su sitio.
    void AnadirFilas(std::vector<Fila>&& lote);
    int AnadirFila(const QStringList& textos, qint64 clave = 0); // devuelve la posición de la fila
    void QuitarFila(int fila);
    // Cambia el texto de una celda; la fila no se mueve aunque la lista esté ordenada.
    void PonerTexto(int fila, int columna, const QString& texto);
    void Ordenar(int columna, Qt::SortOrder orden);
    // Entre filas de igual texto, primero el número de esa columna (-1: ninguna) y luego la clave.
    void DesempatarPor(int columna) { columnaDesempate_ = columna; }
    // Sustituye las filas por las de esas claves, que se leerán con el lector al pedirlas.
    void DefinirPerezosa(std::vector<qint64>&& claves, LectorFilas lector);
    bool Perezosa() const { return perezosa_; }

    // La clave de la fila, la que da Qt::UserRole: la toma la carga del campo de la columna 0 y
    // la da quien añade una fila. Nadie la saca del texto rellenado de la fila.
    qint64 ClaveFila(int fila) const;
    void PonerClave(int fila, qint64 clave);

    QString Texto(int fila, int columna) const;
    QString Titulo(int columna) const { return titulos_.value(columna); }
    bool Ordenada() const { return ordenada_; }
    int ColumnaOrden() const { return columnaOrden_; }
    Qt::SortOrder OrdenActual() const { return orden_; }

    static Fila HacerFila(const QStringList& textos, qint64 clave = 0);

private:
    bool antes(const Fila& a, const Fila& b) const;
    std::pair<qint64, qint64> desempate(const Fila& f) const;
    const Fila& filaPerezosa(int fila) const;
    // Lee las filas de la base que faltan entre las posiciones [desde, hasta).
    void leerTramo(int desde, int hasta) const;
    // Deja de ser perezosa: lee todas las filas.
    void leerTodas();
    void aplicarPermutacion(const std::vector<int>& permutacion);

    QStringList titulos_;
    std::vector<Fila> filas_;
    bool ordenada_ = false;
    int columnaOrden_ = 0;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
    int columnaDesempate_ = -1;

    bool perezosa_ = false;
    std::vector<qint64> claves_;                  // por posición; negativas: filas añadidas
    LectorFilas lector_;
    mutable std::unordered_map<qint64, Fila> leidas_;  // de la base, las últimas pedidas
    std::unordered_map<qint64, Fila> cambiadas_;       // añadidas o con un texto cambiado
    qint64 ultimaAnadida_ = 0;
};

class QTimer;

class ListaDetalle : public QTreeView {
    Q_OBJECT
public:
    explicit ListaDetalle(QWidget* parent = nullptr);

    ModeloLista* Modelo() const { return modelo_; }

    // Selección de fila entera, cabeceras que se arrastran para reordenar, y selección de la fila
    // en que el puntero se para (EsperaReposo milisegundos en la misma fila; pasar por encima
    // no elige nada).
    void EstablecerEstilos();
    // Lo que el puntero debe quedarse en una fila para elegirla: el retardo de las ayudas
    // emergentes del estilo (SH_ToolTip_WakeUpDelay, 700 ms en los de Qt).
    int EsperaReposo() const;
    // La espera de todas las listas en lugar de la del estilo (0: la del estilo). Las pruebas la
    // alargan: en una máquina muy cargada, cruzar filas puede tardar más que la espera del estilo.
    static int& EsperaReposoFija();
    // Columnas con su título y su ancho en twips (0: oculta); nunca más estrechas que su título.
    void DefinirColumnas(const QStringList& titulos, const QList<int>& anchosTwips);
    void Limpiar();
    int AgregarFila(const QStringList& textos, qint64 clave = 0);
    void QuitarFila(int fila);
    void PonerTexto(int fila, int columna, const QString& texto) { modelo_->PonerTexto(fila, columna, texto); }
    void Ordenar(int columna, Qt::SortOrder orden, int columnaIndicador = -1);

    int Filas() const { return modelo_->rowCount(); }
    int Columnas() const { return modelo_->columnCount(); }
    QString Texto(int fila, int columna) const { return modelo_->Texto(fila, columna); }
    qint64 ClaveFila(int fila) const { return modelo_->ClaveFila(fila); }
    // Primera fila de esa clave; -1 si ninguna.
    int BuscarClave(qint64 clave) const;
    QString Titulo(int columna) const { return modelo_->Titulo(columna); }
    // Primera fila cuyo texto en la columna es exactamente ese; -1 si ninguna.
    int BuscarFila(const QString& texto, int columna = 0) const;
    int FilaSeleccionada() const;
    void SeleccionarFila(int fila);

signals:
    // Pulsación en la cabecera: la columna en su posición original (0 = la del texto de la fila).
    void ColumnaPulsada(int columna);

protected:
    void mouseMoveEvent(QMouseEvent* evento) override;
    bool viewportEvent(QEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;

private:
    // El puntero llega a esa fila: empieza (o sigue) la espera para elegirla.
    void EsperarEnFila(int fila);
    void CancelarReposo();
    void FilaEnReposo();

    ModeloLista* modelo_;
    bool seleccionAlPasar_ = false;
    QTimer* reposo_;
    QObject* filtroReposo_;  // filtro de la aplicación solo mientras una fila espera
    QPersistentModelIndex filaEnEspera_;
};
