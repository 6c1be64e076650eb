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

#include <memory>

namespace {

struct FinalizarSentencia {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, FinalizarSentencia>;

bool enlazar(sqlite3_stmt* s, const QVariantList& valores) {
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        const int n = i + 1;
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(s, n);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(s, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s, n, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(s, n, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(s, n, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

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
        if (!enlazar(preparada, valores))
            return fallo();
        rc = sqlite3_step(preparada);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return fallo();
        const int total = sqlite3_column_count(preparada);
        for (const QString& campo : campos) {
            int encontrada = -1;
            for (int c = 0; c < total && encontrada < 0; ++c)
                if (campo.compare(QString::fromUtf8(sqlite3_column_name(preparada, c)),
                                  Qt::CaseInsensitive) == 0)
                    encontrada = c;
            if (encontrada < 0)
                return fallo();
            columnas.push_back(encontrada);
        }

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
        ModeloLista::Fila fila;
        fila.fin.reserve(columnas.size());
        if (rellenar) {
            const QString clave =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, columnas[0])),
                                  sqlite3_column_bytes(s, columnas[0]));
            fila.textos = RellenoClave(clave, true, anchoRelleno);
            fila.clave = sqlite3_column_int64(s, columnas[0]);
            fila.fin.push_back(static_cast<quint32>(fila.textos.size()));
        } else {
            anadirCelda(fila, s, columnas[0], false);
        }
        for (size_t j = 1; j < columnas.size(); ++j)
            anadirCelda(fila, s, columnas[j], true);
        lote.push_back(std::move(fila));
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
