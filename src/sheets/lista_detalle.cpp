/*
 * Shows the rows of a query in a flat QTreeView, through a table model whose rows keep all their
 * cells in one string plus end offsets. The model works in two modes: eager, with every row held
 * in filas_, or lazy, holding only the database keys (claves_) and fetching blocks of rows through
 * the reader function into the leidas_ cache. Edited or newly added rows go to cambiadas_ so that
 * clearing the cache does not lose them. Adding rows in bulk or sorting first reads every row and
 * switches the model to eager mode. The view selects a row when the pointer rests on it, and
 * cancels that wait whenever the rows move or the user presses a key or clicks.
 */
#include "sheets/lista_detalle.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace {

// Ancho en que cabe entero el título, con sitio para la flecha del orden (las listas se ordenan
// pulsando la cabecera): los anchos en twips se pensaron para otra letra y cortaban títulos.
int AnchoTitulo(const QHeaderView* cabecera, const QString& titulo) {
    QStyleOptionHeader opcion;
    opcion.initFrom(cabecera);
    opcion.orientation = Qt::Horizontal;
    opcion.text = titulo;
    // A sort indicator in the option makes the style include the arrow when it measures the
    // section.
    opcion.sortIndicator = QStyleOptionHeader::SortDown;
    const QSize tamano = cabecera->style()->sizeFromContents(QStyle::CT_HeaderSection, &opcion, QSize(), cabecera);
    const int margen = cabecera->style()->pixelMetric(QStyle::PM_HeaderMargin, &opcion, cabecera);
    // The second term covers styles that leave out the arrow: text plus both margins, plus the
    // section height as room for the arrow.
    return std::max(tamano.width(), opcion.fontMetrics.horizontalAdvance(titulo) + 2 * margen + tamano.height());
}

// Anula la espera de una fila con cualquier tecla o pulsación de la aplicación.
class FiltroReposo : public QObject {
public:
    // Owned by its parent, the list. The callback runs on every key or click anywhere in the
    // application while the list has it installed.
    FiltroReposo(std::function<void()> anular, QObject* padre) : QObject(padre), anular_(std::move(anular)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::KeyPress:
        // ShortcutOverride comes before a KeyPress that may be taken as a shortcut, so the wait is
        // cancelled even when the key never arrives as a KeyPress.
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            anular_();
            break;
        default:
            break;
        }
        // The event is not consumed, so the key or click still reaches its target.
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> anular_;
};

}  // namespace

// fin[c] is where column c ends in textos, and the previous end is where it starts. For cells "ab"
// and "cde", textos is "abcde" and fin is [2,5], so Celda(1) is mid(2,3) = "cde". An out-of-range
// column gives an empty view.
QStringView ModeloLista::Fila::Celda(int columna) const {
    if (columna < 0 || static_cast<size_t>(columna) >= fin.size())
        return {};
    const quint32 inicio = columna == 0 ? 0 : fin[static_cast<size_t>(columna) - 1];
    return QStringView(textos).mid(inicio, fin[static_cast<size_t>(columna)] - inicio);
}

ModeloLista::ModeloLista(QObject* parent) : QAbstractTableModel(parent) {}

int ModeloLista::rowCount(const QModelIndex& padre) const {
    if (padre.isValid()) return 0;
    // In lazy mode the row count is the number of keys, whether or not the rows have been read.
    return static_cast<int>(perezosa_ ? claves_.size() : filas_.size());
}

int ModeloLista::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(titulos_.size());
}

QVariant ModeloLista::data(const QModelIndex& indice, int rol) const {
    // The row key is available under Qt::UserRole. In lazy mode, asking for it can trigger the
    // read of a block.
    if (rol == Qt::UserRole && indice.isValid())
        return ClaveFila(indice.row());
    if (rol != Qt::DisplayRole || !indice.isValid())
        return QVariant();
    return Texto(indice.row(), indice.column());
}

QVariant ModeloLista::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole)
        return titulos_.value(seccion);
    return QAbstractTableModel::headerData(seccion, orientacion, rol);
}

void ModeloLista::DefinirColumnas(const QStringList& titulos) {
    // A reset also leaves lazy mode and drops the reader, the cache and the edited rows, so the
    // old lazy state never outlives the columns.
    beginResetModel();
    filas_.clear();
    perezosa_ = false;
    claves_ = {};
    lector_ = nullptr;
    leidas_.clear();
    cambiadas_.clear();
    titulos_ = titulos;
    endResetModel();
}

void ModeloLista::Vaciar() {
    DefinirColumnas({});
}

// The texts are concatenated, and after each one the running length is recorded as that column's
// end.
ModeloLista::Fila ModeloLista::HacerFila(const QStringList& textos, qint64 clave) {
    Fila f;
    f.clave = clave;
    f.fin.reserve(static_cast<size_t>(textos.size()));
    for (const QString& t : textos) {
        f.textos += t;
        f.fin.push_back(static_cast<quint32>(f.textos.size()));
    }
    return f;
}

QString ModeloLista::Texto(int fila, int columna) const {
    if (fila < 0 || fila >= rowCount())
        return QString();
    if (perezosa_)
        return filaPerezosa(fila).Celda(columna).toString();
    return filas_[static_cast<size_t>(fila)].Celda(columna).toString();
}

// Replaces whatever the model held. No row is read until the view asks for one.
void ModeloLista::DefinirPerezosa(std::vector<qint64>&& claves, LectorFilas lector) {
    beginResetModel();
    filas_.clear();
    leidas_.clear();
    cambiadas_.clear();
    claves_ = std::move(claves);
    lector_ = std::move(lector);
    perezosa_ = true;
    endResetModel();
}

void ModeloLista::leerTramo(int desde, int hasta) const {
    // Las claves de la base crecen con la posición: el tramo se lee de una vez.
    std::vector<qint64> faltan;
    // Keys below zero belong to rows added in lazy mode; those rows exist only in cambiadas_.
    // Edited and already cached keys are skipped as well, so the reader receives only the keys it
    // still has to fetch.
    for (int f = desde; f < hasta; ++f) {
        const qint64 clave = claves_[static_cast<size_t>(f)];
        if (clave >= 0 && !cambiadas_.count(clave) && !leidas_.count(clave))
            faltan.push_back(clave);
    }
    if (faltan.empty())
        return;
    std::vector<Fila> filas;
    lector_(faltan.data(), faltan.size(), &filas);
    // If the reader returns fewer rows than were asked for, the missing ones become empty rows, so
    // every requested key still gets a cache entry.
    filas.resize(faltan.size());
    for (size_t i = 0; i < faltan.size(); ++i)
        leidas_[faltan[i]] = std::move(filas[i]);
}

const ModeloLista::Fila& ModeloLista::filaPerezosa(int fila) const {
    // Unos miles de filas leídas en memoria: las de la pantalla y las de alrededor.
    constexpr size_t kFilasGuardadas = 32 * kFilasBloque;
    // Edited rows take precedence over the cache.
    const qint64 clave = claves_[static_cast<size_t>(fila)];
    if (auto c = cambiadas_.find(clave); c != cambiadas_.end())
        return c->second;
    auto it = leidas_.find(clave);
    if (it == leidas_.end()) {
        // Once the cache reaches its limit it is emptied completely rather than trimmed.
        if (leidas_.size() >= kFilasGuardadas)
            leidas_.clear();
        // The read starts at the beginning of the row's block. With a block of 100 rows, row 250
        // reads rows 200 to 299, and the last block is cut at rowCount().
        const int desde = fila / kFilasBloque * kFilasBloque;
        leerTramo(desde, std::min(desde + kFilasBloque, rowCount()));
        it = leidas_.find(clave);
    }
    return it->second;
}

// Switches to eager mode with the same rows in the same order.
void ModeloLista::leerTodas() {
    if (!perezosa_)
        return;
    std::vector<Fila> filas;
    filas.reserve(claves_.size());
    for (int desde = 0; desde < rowCount(); desde += kFilasBloque) {
        const int hasta = std::min(desde + kFilasBloque, rowCount());
        leerTramo(desde, hasta);
        for (int f = desde; f < hasta; ++f) {
            const qint64 clave = claves_[static_cast<size_t>(f)];
            auto c = cambiadas_.find(clave);
            filas.push_back(c != cambiadas_.end() ? std::move(c->second) : std::move(leidas_[clave]));
        }
        // The cache is cleared after each block, so the rows read are held only once, in the new
        // vector.
        leidas_.clear();
    }
    // Mismas filas y mismos textos: la vista no cambia.
    filas_ = std::move(filas);
    perezosa_ = false;
    claves_ = {};
    lector_ = nullptr;
    leidas_.clear();
    cambiadas_.clear();
}

// The tie-break is the number in the tie column (0 when there is none or the text is not a
// number), and then the row key. The tie-break always runs ascending, whichever sort order is set.
std::pair<qint64, qint64> ModeloLista::desempate(const Fila& f) const {
    const qint64 numero = columnaDesempate_ >= 0 ? f.Celda(columnaDesempate_).trimmed().toLongLong() : 0;
    return {numero, f.clave};
}

// Compares the sort column case-insensitively and in the current order; equal cells fall back to
// the tie-break.
bool ModeloLista::antes(const Fila& a, const Fila& b) const {
    const int c = a.Celda(columnaOrden_).compare(b.Celda(columnaOrden_), Qt::CaseInsensitive);
    if (c != 0) return orden_ == Qt::AscendingOrder ? c < 0 : c > 0;
    return desempate(a) < desempate(b);
}

// permutacion[nueva] = vieja. Mueve las filas y los índices persistentes (la selección).
void ModeloLista::aplicarPermutacion(const std::vector<int>& permutacion) {
    // The layout signals with the vertical sort hint let the view keep the scroll position and the
    // selection across the move.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Fila> nuevas;
    nuevas.reserve(filas_.size());
    std::vector<int> inversa(filas_.size());
    for (size_t p = 0; p < permutacion.size(); ++p) {
        nuevas.push_back(std::move(filas_[static_cast<size_t>(permutacion[p])]));
        // inversa[old] = new, so each persistent index, such as the selection or the row waiting
        // under the pointer, moves along with its row.
        inversa[static_cast<size_t>(permutacion[p])] = static_cast<int>(p);
    }
    filas_ = std::move(nuevas);
    const QModelIndexList antiguos = persistentIndexList();
    QModelIndexList nuevos;
    nuevos.reserve(antiguos.size());
    for (const QModelIndex& i : antiguos)
        nuevos << index(inversa[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(antiguos, nuevos);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModeloLista::AnadirFilas(std::vector<Fila>&& lote) {
    if (lote.empty())
        return;
    // Bulk insertion works only on eager rows, so a lazy model is read in full first.
    leerTodas();
    const int antes0 = static_cast<int>(filas_.size());
    beginInsertRows(QModelIndex(), antes0, antes0 + static_cast<int>(lote.size()) - 1);
    filas_.insert(filas_.end(), std::make_move_iterator(lote.begin()), std::make_move_iterator(lote.end()));
    endInsertRows();
    lote.clear();
    if (!ordenada_)
        return;
    // Las filas viejas ya están en orden: se ordena el lote y se mezcla (estable).
    std::vector<int> viejas(static_cast<size_t>(antes0)), nuevas(filas_.size() - static_cast<size_t>(antes0));
    std::iota(viejas.begin(), viejas.end(), 0);
    std::iota(nuevas.begin(), nuevas.end(), antes0);
    auto cmp = [this](int a, int b) {
        return antes(filas_[static_cast<size_t>(a)], filas_[static_cast<size_t>(b)]);
    };
    std::stable_sort(nuevas.begin(), nuevas.end(), cmp);
    std::vector<int> permutacion;
    permutacion.reserve(filas_.size());
    // std::merge takes from the old rows first on ties, so a new row goes after equal rows already
    // shown. With old rows a and c and a new row b, the permutation is [0,2,1].
    std::merge(viejas.begin(), viejas.end(), nuevas.begin(), nuevas.end(), std::back_inserter(permutacion),
               cmp);
    aplicarPermutacion(permutacion);
}

int ModeloLista::AnadirFila(const QStringList& textos, qint64 clave) {
    // In an unsorted lazy model a row is appended without reading anything. It gets a new negative
    // key, which can never clash with a database key and is never passed to the reader.
    if (perezosa_ && !ordenada_) {
        const int fila = rowCount();
        beginInsertRows(QModelIndex(), fila, fila);
        claves_.push_back(--ultimaAnadida_);
        cambiadas_[ultimaAnadida_] = HacerFila(textos, clave);
        endInsertRows();
        return fila;
    }
    // Otherwise the model becomes eager. A sorted list inserts the row after its equals
    // (upper_bound); an unsorted one appends it.
    leerTodas();
    Fila f = HacerFila(textos, clave);
    auto pos = filas_.end();
    if (ordenada_)
        pos = std::upper_bound(filas_.begin(), filas_.end(), f,
                               [this](const Fila& a, const Fila& b) { return antes(a, b); });
    const int fila = static_cast<int>(pos - filas_.begin());
    beginInsertRows(QModelIndex(), fila, fila);
    filas_.insert(pos, std::move(f));
    endInsertRows();
    return fila;
}

void ModeloLista::QuitarFila(int fila) {
    // Removing a row in lazy mode drops its key and any edit of it; a copy left in the cache can
    // no longer be reached.
    if (perezosa_) {
        if (fila < 0 || fila >= rowCount())
            return;
        beginRemoveRows(QModelIndex(), fila, fila);
        cambiadas_.erase(claves_[static_cast<size_t>(fila)]);
        claves_.erase(claves_.begin() + fila);
        endRemoveRows();
        return;
    }
    if (fila < 0 || static_cast<size_t>(fila) >= filas_.size())
        return;
    beginRemoveRows(QModelIndex(), fila, fila);
    filas_.erase(filas_.begin() + fila);
    endRemoveRows();
}

void ModeloLista::PonerTexto(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= rowCount() || columna < 0 || columna >= columnCount())
        return;
    QStringList textos;
    // The row is rebuilt from the text of every column, because cells share one string and one
    // cell's length shifts the offsets of the cells after it.
    for (int c = 0; c < columnCount(); ++c) textos << Texto(fila, c);
    textos[columna] = texto;
    // In lazy mode the edit is stored by the position key, so it survives cache clears.
    if (perezosa_)
        cambiadas_[claves_[static_cast<size_t>(fila)]] = HacerFila(textos, ClaveFila(fila));
    else
        filas_[static_cast<size_t>(fila)] = HacerFila(textos, filas_[static_cast<size_t>(fila)].clave);
    emit dataChanged(index(fila, columna), index(fila, columna));
}

qint64 ModeloLista::ClaveFila(int fila) const {
    if (fila < 0 || fila >= rowCount()) return 0;
    if (perezosa_) return filaPerezosa(fila).clave;
    return filas_[static_cast<size_t>(fila)].clave;
}

void ModeloLista::PonerClave(int fila, qint64 clave) {
    if (fila < 0 || fila >= rowCount()) return;
    if (perezosa_) {
        // The row is copied into cambiadas_ with its new key, while claves_ keeps the position
        // key, so later reads still find the row.
        Fila f = filaPerezosa(fila);
        f.clave = clave;
        cambiadas_[claves_[static_cast<size_t>(fila)]] = std::move(f);
    } else {
        filas_[static_cast<size_t>(fila)].clave = clave;
    }
    emit dataChanged(index(fila, 0), index(fila, 0), {Qt::UserRole});
}

void ModeloLista::Ordenar(int columna, Qt::SortOrder orden) {
    leerTodas();
    ordenada_ = true;
    columnaOrden_ = columna;
    orden_ = orden;
    std::vector<int> permutacion(filas_.size());
    std::iota(permutacion.begin(), permutacion.end(), 0);
    // Cell views and tie pairs are computed once, not inside each comparison. The sort moves only
    // indices, so the views into filas_ stay valid until aplicarPermutacion.
    std::vector<QStringView> claves(filas_.size());
    std::vector<std::pair<qint64, qint64>> empates(filas_.size());
    for (size_t i = 0; i < filas_.size(); ++i) {
        claves[i] = filas_[i].Celda(columna);
        empates[i] = desempate(filas_[i]);
    }
    std::stable_sort(permutacion.begin(), permutacion.end(), [&](int a, int b) {
        const auto ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
        const int c = claves[ia].compare(claves[ib], Qt::CaseInsensitive);
        if (c != 0) return orden == Qt::AscendingOrder ? c < 0 : c > 0;
        return empates[ia] < empates[ib];
    });
    aplicarPermutacion(permutacion);
}

// The model and the timer belong to the view. The filter is created here but installed on the
// application only while a row is waiting.
ListaDetalle::ListaDetalle(QWidget* parent)
    : QTreeView(parent), modelo_(new ModeloLista(this)), reposo_(new QTimer(this)),
      filtroReposo_(new FiltroReposo([this] { CancelarReposo(); }, this)) {
    setModel(modelo_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    // The view does not sort by itself; a click on the header only emits ColumnaPulsada, and
    // whoever handles it calls Ordenar.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &ListaDetalle::ColumnaPulsada);
    reposo_->setSingleShot(true);
    connect(reposo_, &QTimer::timeout, this, &ListaDetalle::FilaEnReposo);
    // Filas que llegan, se van o cambian de sitio (la lista se vacía, se carga, se ordena): la fila
    // en espera ya no es la que está bajo el puntero.
    auto cancelar = [this] { CancelarReposo(); };
    connect(modelo_, &QAbstractItemModel::modelReset, this, cancelar);
    connect(modelo_, &QAbstractItemModel::layoutChanged, this, cancelar);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, cancelar);
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, cancelar);
    // Al desplazarse la lista (rueda, barra, teclas o una ventana que cambia de tamaño) otra fila
    // queda bajo el puntero quieto: la que esperaba ya no está donde él.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, cancelar);
}

// Shared by every list. Any value above zero replaces the style's delay.
int& ListaDetalle::EsperaReposoFija() {
    static int fija = 0;
    return fija;
}

int ListaDetalle::EsperaReposo() const {
    // Without a fixed value, the wait is the style's tooltip delay.
    if (EsperaReposoFija() > 0) return EsperaReposoFija();
    return style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this);
}

void ListaDetalle::mouseMoveEvent(QMouseEvent* evento) {
    QTreeView::mouseMoveEvent(evento);
    // Only in hover-selection mode (see EstablecerEstilos), and never while a button is held down.
    if (!seleccionAlPasar_ || evento->buttons() != Qt::NoButton)
        return;
    EsperarEnFila(indexAt(evento->position().toPoint()).row());
}

// A negative row means the pointer is not over any row, which cancels the wait.
void ListaDetalle::EsperarEnFila(int fila) {
    if (fila < 0) {
        CancelarReposo();
        return;
    }
    // Moverse dentro de la misma fila sigue siendo pararse en ella.
    if (reposo_->isActive() && filaEnEspera_.isValid() && filaEnEspera_.row() == fila)
        return;
    filaEnEspera_ = QPersistentModelIndex(modelo_->index(fila, 0));
    // Mientras espera, una tecla o una pulsación en cualquier sitio la anulan: lo que pidan actúa
    // sobre la fila ya elegida.
    if (!reposo_->isActive())
        qApp->installEventFilter(filtroReposo_);
    // Restarting moves the wait to the new row. The filter was installed when the timer started,
    // so it is not installed a second time.
    reposo_->start(EsperaReposo());
}

void ListaDetalle::CancelarReposo() {
    // The filter is installed only while the timer runs, so it is removed only in that case.
    if (reposo_->isActive())
        qApp->removeEventFilter(filtroReposo_);
    reposo_->stop();
    filaEnEspera_ = QPersistentModelIndex();
}

void ListaDetalle::FilaEnReposo() {
    // The single-shot timer has already stopped, so CancelarReposo would skip the removal; the
    // filter is removed here. The pending row is taken and cleared in one step.
    qApp->removeEventFilter(filtroReposo_);
    const QPersistentModelIndex fila = std::exchange(filaEnEspera_, QPersistentModelIndex());
    // A row removed in the meantime leaves the persistent index invalid. A hidden or disabled list
    // selects nothing.
    if (!fila.isValid() || !isVisible() || !isEnabled())
        return;
    SeleccionarFila(fila.row());
}

bool ListaDetalle::viewportEvent(QEvent* evento) {
    // También llega cuando un cuadro modal se abre encima: la ventana bloqueada pierde el puntero.
    if (evento->type() == QEvent::Leave)
        CancelarReposo();
    return QTreeView::viewportEvent(evento);
}

void ListaDetalle::hideEvent(QHideEvent* evento) {
    CancelarReposo();
    QTreeView::hideEvent(evento);
}

void ListaDetalle::EstablecerEstilos() {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(true);
    seleccionAlPasar_ = true;
    // Mouse tracking is needed so that move events arrive without a button pressed, which is what
    // starts the wait.
    setMouseTracking(true);
}

void ListaDetalle::DefinirColumnas(const QStringList& titulos, const QList<int>& anchosTwips) {
    modelo_->DefinirColumnas(titulos);
    // Twips become pixels as twips × dpi / 1440: 1440 twips at 96 dpi give 96 px. A width of 0 or
    // less hides the column, and a visible column is never narrower than its title.
    const int ppp = logicalDpiX() > 0 ? logicalDpiX() : 96;
    for (int i = 0; i < titulos.size(); ++i) {
        const int twips = anchosTwips.value(i);
        setColumnHidden(i, twips <= 0);
        if (twips > 0)
            setColumnWidth(i, std::max(twips * ppp / 1440, AnchoTitulo(header(), titulos.at(i))));
    }
}

void ListaDetalle::Limpiar() {
    modelo_->Vaciar();
}

int ListaDetalle::AgregarFila(const QStringList& textos, qint64 clave) {
    return modelo_->AnadirFila(textos, clave);
}

int ListaDetalle::BuscarClave(qint64 clave) const {
    // A linear scan by key. In lazy mode it reads every block it passes through.
    for (int f = 0; f < Filas(); ++f)
        if (modelo_->ClaveFila(f) == clave) return f;
    return -1;
}

void ListaDetalle::QuitarFila(int fila) {
    modelo_->QuitarFila(fila);
}

void ListaDetalle::Ordenar(int columna, Qt::SortOrder orden, int columnaIndicador) {
    modelo_->Ordenar(columna, orden);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(columnaIndicador < 0 ? columna : columnaIndicador, orden);
}

// Exact, case-sensitive match on the whole cell text; -1 if no row matches.
int ListaDetalle::BuscarFila(const QString& texto, int columna) const {
    for (int f = 0; f < Filas(); ++f)
        if (modelo_->Texto(f, columna) == texto)
            return f;
    return -1;
}

int ListaDetalle::FilaSeleccionada() const {
    // -1 when no row is selected; otherwise the first selected row.
    const QModelIndexList filas = selectionModel()->selectedRows();
    return filas.isEmpty() ? -1 : filas.first().row();
}

void ListaDetalle::SeleccionarFila(int fila) {
    // La fila que elige el programa no la cambia después un puntero que esperaba en otra.
    CancelarReposo();
    if (fila < 0 || fila >= Filas()) {
        selectionModel()->clearSelection();
        return;
    }
    // La fila actual, en una columna a la vista: desde una oculta las flechas solo mueven la marca
    // del foco y la selección se queda donde estaba.
    int columna = 0;
    // The first visible column in screen order. Sections can be moved, so visual positions are
    // mapped to logical columns.
    for (int v = 0; v < header()->count(); ++v)
        if (!header()->isSectionHidden(header()->logicalIndex(v))) {
            columna = header()->logicalIndex(v);
            break;
        }
    selectionModel()->setCurrentIndex(modelo_->index(fila, columna),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
