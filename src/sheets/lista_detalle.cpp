#include "sheets/lista_detalle.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>
#include <numeric>

namespace {

// Ancho en que cabe entero el título, con sitio para la flecha del orden (las listas se ordenan
// pulsando la cabecera): los anchos en twips se pensaron para otra letra y cortaban títulos.
int AnchoTitulo(const QHeaderView* cabecera, const QString& titulo) {
    QStyleOptionHeader opcion;
    opcion.initFrom(cabecera);
    opcion.orientation = Qt::Horizontal;
    opcion.text = titulo;
    opcion.sortIndicator = QStyleOptionHeader::SortDown;
    const QSize tamano = cabecera->style()->sizeFromContents(QStyle::CT_HeaderSection, &opcion, QSize(), cabecera);
    const int margen = cabecera->style()->pixelMetric(QStyle::PM_HeaderMargin, &opcion, cabecera);
    return std::max(tamano.width(), opcion.fontMetrics.horizontalAdvance(titulo) + 2 * margen + tamano.height());
}

}  // namespace

QStringView ModeloLista::Fila::Celda(int columna) const {
    if (columna < 0 || static_cast<size_t>(columna) >= fin.size())
        return {};
    const quint32 inicio = columna == 0 ? 0 : fin[static_cast<size_t>(columna) - 1];
    return QStringView(textos).mid(inicio, fin[static_cast<size_t>(columna)] - inicio);
}

ModeloLista::ModeloLista(QObject* parent) : QAbstractTableModel(parent) {}

int ModeloLista::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloLista::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(titulos_.size());
}

QVariant ModeloLista::data(const QModelIndex& indice, int rol) const {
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
    beginResetModel();
    filas_.clear();
    titulos_ = titulos;
    endResetModel();
}

void ModeloLista::Vaciar() {
    DefinirColumnas({});
}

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
    if (fila < 0 || static_cast<size_t>(fila) >= filas_.size())
        return QString();
    return filas_[static_cast<size_t>(fila)].Celda(columna).toString();
}

bool ModeloLista::antes(const Fila& a, const Fila& b) const {
    const int c = a.Celda(columnaOrden_).compare(b.Celda(columnaOrden_), Qt::CaseInsensitive);
    return orden_ == Qt::AscendingOrder ? c < 0 : c > 0;
}

// permutacion[nueva] = vieja. Mueve las filas y los índices persistentes (la selección).
void ModeloLista::aplicarPermutacion(const std::vector<int>& permutacion) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Fila> nuevas;
    nuevas.reserve(filas_.size());
    std::vector<int> inversa(filas_.size());
    for (size_t p = 0; p < permutacion.size(); ++p) {
        nuevas.push_back(std::move(filas_[static_cast<size_t>(permutacion[p])]));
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
    std::merge(viejas.begin(), viejas.end(), nuevas.begin(), nuevas.end(), std::back_inserter(permutacion),
               cmp);
    aplicarPermutacion(permutacion);
}

int ModeloLista::AnadirFila(const QStringList& textos, qint64 clave) {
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
    if (fila < 0 || static_cast<size_t>(fila) >= filas_.size())
        return;
    beginRemoveRows(QModelIndex(), fila, fila);
    filas_.erase(filas_.begin() + fila);
    endRemoveRows();
}

void ModeloLista::PonerTexto(int fila, int columna, const QString& texto) {
    if (fila < 0 || static_cast<size_t>(fila) >= filas_.size() || columna < 0 || columna >= columnCount())
        return;
    QStringList textos;
    for (int c = 0; c < columnCount(); ++c) textos << Texto(fila, c);
    textos[columna] = texto;
    filas_[static_cast<size_t>(fila)] = HacerFila(textos, filas_[static_cast<size_t>(fila)].clave);
    emit dataChanged(index(fila, columna), index(fila, columna));
}

qint64 ModeloLista::ClaveFila(int fila) const {
    if (fila < 0 || static_cast<size_t>(fila) >= filas_.size()) return 0;
    return filas_[static_cast<size_t>(fila)].clave;
}

void ModeloLista::PonerClave(int fila, qint64 clave) {
    if (fila < 0 || static_cast<size_t>(fila) >= filas_.size()) return;
    filas_[static_cast<size_t>(fila)].clave = clave;
    emit dataChanged(index(fila, 0), index(fila, 0), {Qt::UserRole});
}

void ModeloLista::Ordenar(int columna, Qt::SortOrder orden) {
    ordenada_ = true;
    columnaOrden_ = columna;
    orden_ = orden;
    std::vector<int> permutacion(filas_.size());
    std::iota(permutacion.begin(), permutacion.end(), 0);
    std::vector<QStringView> claves(filas_.size());
    for (size_t i = 0; i < filas_.size(); ++i)
        claves[i] = filas_[i].Celda(columna);
    std::stable_sort(permutacion.begin(), permutacion.end(), [&](int a, int b) {
        const int c =
            claves[static_cast<size_t>(a)].compare(claves[static_cast<size_t>(b)], Qt::CaseInsensitive);
        return orden == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    aplicarPermutacion(permutacion);
}

ListaDetalle::ListaDetalle(QWidget* parent) : QTreeView(parent), modelo_(new ModeloLista(this)) {
    setModel(modelo_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &ListaDetalle::ColumnaPulsada);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& i) {
        if (seleccionAlPasar_ && i.isValid())
            SeleccionarFila(i.row());
    });
}

void ListaDetalle::EstablecerEstilos() {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(true);
    seleccionAlPasar_ = true;
    setMouseTracking(true);
}

void ListaDetalle::DefinirColumnas(const QStringList& titulos, const QList<int>& anchosTwips) {
    modelo_->DefinirColumnas(titulos);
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

int ListaDetalle::BuscarFila(const QString& texto, int columna) const {
    for (int f = 0; f < Filas(); ++f)
        if (modelo_->Texto(f, columna) == texto)
            return f;
    return -1;
}

int ListaDetalle::FilaSeleccionada() const {
    const QModelIndexList filas = selectionModel()->selectedRows();
    return filas.isEmpty() ? -1 : filas.first().row();
}

void ListaDetalle::SeleccionarFila(int fila) {
    if (fila < 0 || fila >= Filas()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(modelo_->index(fila, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
