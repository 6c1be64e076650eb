#include "exchange/referencias.h"

#include "core/conexion.h"
#include "exchange/valores_intercambio.h"
#include "platform/archivo_zip.h"
#include "platform/texto1252.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Números que ve el usuario para los fallos que no vienen de la base.
constexpr int kErrorFicheroNoEncontrado = 53;
constexpr int kErrorFaltanCampos = 9;
constexpr int kErrorValor = 13;
// Un fichero de referencia es pequeño; más que esto no se lee en memoria.
constexpr qint64 kLimiteReferencia = qint64(64) << 20;

bool esDuplicado(const QSqlError& e) {
    // Restricción UNIQUE o PRIMARY KEY de SQLite.
    const QString codigo = e.nativeErrorCode();
    return codigo == QLatin1String("2067") || codigo == QLatin1String("1555");
}

}  // namespace

const DefinicionReferencia& DefinicionLocalidades() {
    static const DefinicionReferencia d{
        QStringLiteral("Actualizar localidades"),
        QStringLiteral("Fichero con localidades a Importar"),
        QStringLiteral("ANILOC"),
        {QStringLiteral("CodigoLocalidad"), QStringLiteral("CodigoProvincia"), QStringLiteral("NombreLocalidad"),
         QStringLiteral("Municipio"), QStringLiteral("CuadranteLatitud"), QStringLiteral("CuadranteLongitud"),
         QStringLiteral("GradosLatitud"), QStringLiteral("MinutosLatitud"), QStringLiteral("GradosLongitud"),
         QStringLiteral("MinutosLongitud")},
        QStringLiteral("IdLocalidad"),
        QStringLiteral("IdLoc")};
    return d;
}

const DefinicionReferencia& DefinicionEspecies() {
    static const DefinicionReferencia d{
        QStringLiteral("Actualizar especies"),
        QStringLiteral("Fichero con especies a Importar"),
        QStringLiteral("ANIBRD"),
        {QStringLiteral("CodigoEspecie"), QStringLiteral("NombreEspecie"), QStringLiteral("NombreEspecie2"),
         QStringLiteral("Iberica")},
        QStringLiteral("IdEspecie"),
        QStringLiteral("IdEsp")};
    return d;
}

QString RutaFicheroReferencia(const QString& rutaZip) {
    return rutaZip.chopped(qMin<qsizetype>(4, rutaZip.size())) + QStringLiteral(".TXT");
}

QList<QStringList> LeerFicheroDelimitado(const QByteArray& contenido, const QString& separador) {
    QList<QStringList> r;
    qsizetype desde = 0;
    bool primera = true;
    while (desde <= contenido.size()) {
        qsizetype fin = contenido.indexOf("\r\n", desde);
        if (fin < 0) fin = contenido.size();
        const QByteArray linea = contenido.mid(desde, fin - desde);
        desde = fin + 2;
        if (!primera && (linea.isEmpty() || linea.contains('\0'))) continue;
        primera = false;
        r << plataforma::DesdeWindows1252(linea).split(separador);
    }
    return r;
}

bool LeerFicheroReferencia(const QString& rutaZip, QList<QStringList>* lineas, FalloReferencia* fallo) {
    lineas->clear();
    const QString nombre = QFileInfo(RutaFicheroReferencia(rutaZip)).fileName();
    QByteArray contenido;
    QString error;
    if (!plataforma::LeerEntradaZip(rutaZip, nombre, &contenido, &error, kLimiteReferencia)) {
        *fallo = {error, kErrorFicheroNoEncontrado, false};
        return false;
    }
    *lineas = LeerFicheroDelimitado(contenido, QStringLiteral(";"));
    return true;
}

bool ActualizarReferencia(const DefinicionReferencia& d, const QList<QStringList>& lineas,
                          const std::function<void(qint64, qint64)>& avance, FalloReferencia* fallo) {
    QSqlDatabase db = Conexion();
    const auto falloBase = [&](const QSqlError& e) {
        *fallo = {e.databaseText().isEmpty() ? e.text() : e.databaseText(), NumeroError(e), esDuplicado(e)};
        return false;
    };
    // La clase de cada columna, del catálogo: los valores se leen con el códec común.
    QList<ColumnaIntercambio> catalogo;
    QString motivo;
    if (!ColumnasIntercambio(db, d.tabla, &catalogo, &motivo)) {
        *fallo = {motivo, -1, false};
        return false;
    }
    QList<ClaseColumna> clases;
    for (const QString& c : d.columnas) {
        ClaseColumna clase = ClaseColumna::Texto;
        for (const auto& k : catalogo)
            if (k.nombre.compare(c, Qt::CaseInsensitive) == 0) clase = k.clase;
        clases << clase;
    }
    QStringList marcas(d.columnas.size() + 1, QStringLiteral("?"));
    QSqlQuery buscar(db), insertar(db), numerar(db), control(db);
    // Los nombres salen de la definición fija, nunca del fichero.
    if (!buscar.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(d.tabla, d.columnas.first())) ||
        !insertar.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                              .arg(d.tabla, d.clave, d.columnas.join(QStringLiteral(", ")),
                                   marcas.join(QStringLiteral(", ")))) ||
        !numerar.prepare(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = -1").arg(d.tabla, d.clave, d.contador)))
        return falloBase(insertar.lastError().isValid() ? insertar.lastError() : buscar.lastError());

    // Una transacción para ir deprisa; las líneas anteriores a un fallo se confirman igual.
    Transaccion t(db);
    if (!t.Iniciada()) return falloBase(db.lastError());
    const qint64 total = lineas.size() - 1;
    // Las líneas anteriores a un fallo quedan: se confirma lo hecho hasta ahí.
    const auto parar = [&](const FalloReferencia& f) {
        t.Confirmar();
        *fallo = f;
        return false;
    };
    const auto deLaBase = [](const QSqlError& e) {
        return FalloReferencia{e.databaseText().isEmpty() ? e.text() : e.databaseText(), NumeroError(e), esDuplicado(e)};
    };
    for (qint64 i = 1; i <= total; ++i) {
        if (avance) avance(i, total);
        const QStringList& campos = lineas[i];
        if (campos.size() < d.columnas.size())
            return parar({QStringLiteral("La línea %1 tiene %2 campos y hacen falta %3.")
                              .arg(i + 1).arg(campos.size()).arg(d.columnas.size()),
                          kErrorFaltanCampos, false});
        buscar.addBindValue(campos.first());
        if (!buscar.exec()) return parar(deLaBase(buscar.lastError()));
        const bool existe = buscar.next();
        buscar.finish();
        if (existe) continue;
        // El alta y su clave definitiva van juntas: nunca queda una fila con la clave -1.
        if (!control.exec(QStringLiteral("SAVEPOINT linea"))) return parar(deLaBase(control.lastError()));
        const auto deshacerYParar = [&](const FalloReferencia& f) {
            control.exec(QStringLiteral("ROLLBACK TO linea"));
            control.exec(QStringLiteral("RELEASE linea"));
            return parar(f);
        };
        insertar.addBindValue(-1);
        for (int k = 0; k < d.columnas.size(); ++k) {
            QVariant v;
            if (!ValorIntercambio(campos[k], clases[k], &v))
                return deshacerYParar({QStringLiteral("La línea %1: %2 no es %3: %4")
                                           .arg(i + 1).arg(d.columnas[k], NombreClase(clases[k]), campos[k]),
                                       kErrorValor, false});
            insertar.addBindValue(v);
        }
        if (!insertar.exec()) return deshacerYParar(deLaBase(insertar.lastError()));
        if (!numerar.exec()) return deshacerYParar(deLaBase(numerar.lastError()));
        if (!control.exec(QStringLiteral("RELEASE linea"))) return deshacerYParar(deLaBase(control.lastError()));
    }
    if (!t.Confirmar()) return falloBase(db.lastError());
    return true;
}
