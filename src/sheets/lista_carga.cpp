#include "sheets/lista_carga.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "platform/formato.h"
#include "platform/cursor_espera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPointer>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct FinalizarSentencia {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, FinalizarSentencia>;

bool esBlanco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Añade a la fila el texto de una columna del registro en curso; recortar quita los blancos de
// los extremos. Los reales, en la forma española común.
void anadirCelda(ModeloLista::Fila& fila, sqlite3_stmt* s, int columna, bool recortar) {
    const int tipo = sqlite3_column_type(s, columna);
    if (tipo == SQLITE_FLOAT) {
        fila.textos.append(formato::Numero(sqlite3_column_double(s, columna)));
    } else if (tipo != SQLITE_NULL) {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, columna));
        int n = sqlite3_column_bytes(s, columna);
        if (p && recortar) {
            while (n > 0 && esBlanco(*p))
                ++p, --n;
            while (n > 0 && esBlanco(p[n - 1]))
                --n;
        }
        if (p && n > 0) {
            bool ascii = true;
            for (int i = 0; i < n && ascii; ++i)
                ascii = static_cast<unsigned char>(p[i]) < 0x80;
            if (ascii)
                fila.textos.append(QLatin1StringView(p, n));
            else
                fila.textos.append(QString::fromUtf8(p, n));
        }
    }
    fila.fin.push_back(static_cast<quint32>(fila.textos.size()));
}

// La fila del registro en curso: la clave (columna 0) rellenada o tal cual, y las demás recortadas.
ModeloLista::Fila leerFila(sqlite3_stmt* s, const std::vector<int>& columnas, bool rellenar, int anchoRelleno) {
    ModeloLista::Fila fila;
    fila.fin.reserve(columnas.size());
    if (rellenar) {
        const QString clave = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, columnas[0])),
                                                sqlite3_column_bytes(s, columnas[0]));
        fila.textos = RellenoClave(clave, true, anchoRelleno);
        fila.clave = sqlite3_column_int64(s, columnas[0]);
        fila.fin.push_back(static_cast<quint32>(fila.textos.size()));
    } else {
        anadirCelda(fila, s, columnas[0], false);
    }
    for (size_t j = 1; j < columnas.size(); ++j)
        anadirCelda(fila, s, columnas[j], true);
    return fila;
}

// Posición de cada campo (y de la clave, la última) entre las columnas de la sentencia; vacío si
// falta alguno.
std::vector<int> columnasDe(sqlite3_stmt* s, QStringList campos) {
    std::vector<int> columnas;
    const int total = sqlite3_column_count(s);
    for (const QString& campo : campos) {
        int encontrada = -1;
        for (int c = 0; c < total && encontrada < 0; ++c)
            if (campo.compare(QString::fromUtf8(sqlite3_column_name(s, c)), Qt::CaseInsensitive) == 0)
                encontrada = c;
        if (encontrada < 0)
            return {};
        columnas.push_back(encontrada);
    }
    return columnas;
}

const QString kClaveLista = QStringLiteral("ClaveLista");

// Carga perezosa de una sentencia que trae ClaveLista, la clave (rowid) de cada fila en orden
// creciente: solo se leen las claves, y las filas se piden por bloques (un tramo de claves) al
// mostrarse. Sin esa columna, con claves que no crecen o con la lista ya ordenada por una
// columna, no hace nada (nullopt) y la lista se carga entera. Devuelve lo mismo que LlenarListView.
std::optional<int> cargarPerezosa(ListaDetalle* lista, QSqlDatabase db, const QString& sentencia,
                                  const QStringList& titulos, const QStringList& campos, const QList<int>& anchos,
                                  bool rellenar, int anchoRelleno, bool& cargando, const QVariantList& valores) {
    if (lista->Modelo()->Ordenada() || !sentencia.contains(kClaveLista, Qt::CaseInsensitive))
        return std::nullopt;
    QPointer<ListaDetalle> vigilada(lista);
    sqlite3* conexion = ManejadorSqlite(db);
    if (!conexion || campos.isEmpty())
        return std::nullopt;
    // Un bloque: las filas de un tramo de claves (SQLite lo busca por el rowid).
    const QByteArray sqlBloque = (QStringLiteral("SELECT * FROM (") + sentencia +
                                  QStringLiteral(") WHERE ") + kClaveLista + QStringLiteral(" BETWEEN ? AND ?"))
                                     .toUtf8();
    Sentencia bloque;
    {
        sqlite3_stmt* p = nullptr;
        if (sqlite3_prepare_v2(conexion, sqlBloque.constData(), -1, &p, nullptr) != SQLITE_OK)
            return std::nullopt;
        bloque.reset(p);
    }
    if (columnasDe(bloque.get(), campos + QStringList{kClaveLista}).empty())
        return std::nullopt;
    bloque.reset();

    Sentencia claves;
    {
        plataforma::CursorEspera espera;
        cargando = true;
        lista->EstablecerEstilos();
        sqlite3_stmt* p = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT ") + kClaveLista + QStringLiteral(" FROM (") + sentencia +
                                QLatin1Char(')'))
                                   .toUtf8();
        if (sqlite3_prepare_v2(conexion, sql.constData(), -1, &p, nullptr) != SQLITE_OK)
            return std::nullopt;
        claves.reset(p);
        if (!EnlazarValores(p, valores)) {
            cargando = false;
            return -1;
        }
    }
    std::vector<qint64> leidas;
    const int intervalo = IntervaloCesionLista();
    QElapsedTimer reloj;
    reloj.start();
    int rc;
    while ((rc = sqlite3_step(claves.get())) == SQLITE_ROW && cargando) {
        const qint64 clave = sqlite3_column_int64(claves.get(), 0);
        if (!leidas.empty() && clave <= leidas.back())
            return std::nullopt;  // una captura repetida (dos hojas con su clave): la lista entera
        leidas.push_back(clave);
        if (reloj.elapsed() >= intervalo) {
            QCoreApplication::processEvents();
            if (!vigilada)
                return 0;  // la ventana se cerró con su lista
            reloj.restart();
        }
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        cargando = false;
        return -1;
    }
    claves.reset();

    const QString nombreConexion = db.connectionName();
    lista->Limpiar();
    lista->DefinirColumnas(titulos, anchos);
    const int filas = static_cast<int>(leidas.size());
    lista->Modelo()->DefinirPerezosa(
        std::move(leidas),
        [nombreConexion, sqlBloque, valores, campos, rellenar, anchoRelleno](const qint64* claves, size_t n,
                                                                            std::vector<ModeloLista::Fila>* filas) {
            filas->assign(n, ModeloLista::Fila{});
            // Sin conexión (cerrada para compactar) las filas quedan en blanco hasta la próxima carga.
            sqlite3* h = ManejadorSqlite(QSqlDatabase::database(nombreConexion, false));
            sqlite3_stmt* p = nullptr;
            if (!h || n == 0 || sqlite3_prepare_v2(h, sqlBloque.constData(), -1, &p, nullptr) != SQLITE_OK)
                return;
            Sentencia s(p);
            const std::vector<int> columnas = columnasDe(p, campos + QStringList{kClaveLista});
            if (columnas.empty() || !EnlazarValores(p, valores))
                return;
            const int base = static_cast<int>(valores.size());
            sqlite3_bind_int64(p, base + 1, claves[0]);
            sqlite3_bind_int64(p, base + 2, claves[n - 1]);
            const std::vector<int> deLista(columnas.begin(), columnas.end() - 1);
            while (sqlite3_step(p) == SQLITE_ROW) {
                const qint64 clave = sqlite3_column_int64(p, columnas.back());
                const qint64* pos = std::lower_bound(claves, claves + n, clave);
                // Una fila nueva del tramo no es de la lista.
                if (pos != claves + n && *pos == clave)
                    (*filas)[static_cast<size_t>(pos - claves)] = leerFila(p, deLista, rellenar, anchoRelleno);
            }
        });
    if (!cargando)
        return 0;
    if (filas > 0)
        lista->SeleccionarFila(0);
    if (lista->isVisible())
        lista->setFocus(Qt::OtherFocusReason);
    return filas;
}

} // namespace

int& IntervaloCesionLista() {
    static int milisegundos = 30;
    return milisegundos;
}

QString RellenoClave(const QString& clave, bool rellenar, int ancho) {
    if (!rellenar || clave.size() >= ancho)
        return clave;
    return QString(ancho - clave.size(), QLatin1Char(' ')) + clave;
}

int LlenarListView(ListaDetalle* lista, QSqlDatabase db, const QString& sentencia, const QStringList& titulos,
                   const QStringList& campos, const QList<int>& anchos, bool rellenar, int anchoRelleno,
                   bool& cargando, const QVariantList& valores) {
    if (const std::optional<int> perezosa = cargarPerezosa(lista, db, sentencia, titulos, campos, anchos, rellenar,
                                                           anchoRelleno, cargando, valores))
        return *perezosa;
    QPointer<ListaDetalle> vigilada(lista);
    Sentencia consulta;
    int rc = SQLITE_ERROR;
    std::vector<int> columnas;
    {
        plataforma::CursorEspera espera;
        cargando = true;
        lista->EstablecerEstilos();

        // Se abre la consulta antes de tocar la lista: si falla, la lista queda como estaba.
        auto fallo = [&] {
            cargando = false;
            return -1;
        };
        sqlite3* conexion = ManejadorSqlite(db);
        if (!conexion || campos.isEmpty())
            return fallo();
        sqlite3_stmt* preparada = nullptr;
        const QByteArray sql = sentencia.toUtf8();
        if (sqlite3_prepare_v2(conexion, sql.constData(), static_cast<int>(sql.size()), &preparada,
                               nullptr) != SQLITE_OK)
            return fallo();
        consulta.reset(preparada);
        if (!EnlazarValores(preparada, valores))
            return fallo();
        rc = sqlite3_step(preparada);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return fallo();
        columnas = columnasDe(preparada, campos);
        if (columnas.empty())
            return fallo();

        lista->Limpiar();
        lista->DefinirColumnas(titulos, anchos);
    }

    sqlite3_stmt* s = consulta.get();
    ModeloLista* modelo = lista->Modelo();
    std::vector<ModeloLista::Fila> lote;
    int contador = 0;
    const int intervalo = IntervaloCesionLista();
    QElapsedTimer reloj;
    reloj.start();
    while (rc == SQLITE_ROW && cargando) {
        if (rellenar && sqlite3_column_type(s, columnas[0]) == SQLITE_NULL)
            break; // clave nula: error
        lote.push_back(leerFila(s, columnas, rellenar, anchoRelleno));
        ++contador;
        rc = sqlite3_step(s);
        if (reloj.elapsed() >= intervalo) {
            modelo->AnadirFilas(std::move(lote));
            lote.clear();
            QCoreApplication::processEvents();
            if (!vigilada)
                return 0; // la ventana se cerró con su lista
            reloj.restart();
        }
    }
    modelo->AnadirFilas(std::move(lote));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        cargando = false;
        return -1;
    }
    if (rc == SQLITE_ROW && cargando) { // se salió por una clave nula
        cargando = false;
        return -1;
    }
    if (!cargando)
        return 0;
    if (lista->Filas() > 0)
        lista->SeleccionarFila(0);
    if (lista->isVisible())
        lista->setFocus(Qt::OtherFocusReason);
    return contador;
}

void OrdenarPorColumna(ListaDetalle* lista, int columna) {
    int ordenar = columna;
    if (lista->Titulo(columna).contains(QLatin1String("Fecha")) && columna + 1 < lista->Columnas())
        ordenar = columna + 1;
    const Qt::SortOrder orden = ListaOrdenAscendente ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListaOrdenAscendente = !ListaOrdenAscendente;
    lista->Ordenar(ordenar, orden, columna);
}

void ActivarOrdenPorColumna(ListaDetalle* lista) {
    QObject::connect(lista, &ListaDetalle::ColumnaPulsada, lista,
                     [lista](int columna) { OrdenarPorColumna(lista, columna); });
}
