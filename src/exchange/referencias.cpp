/*
 * Adds missing rows to the locality and species reference tables from a semicolon-separated
 * windows-1252 text file packed in a zip. FicheroReferencia unpacks that one file into its own
 * temporary folder under the program folder, and BorrarCarpetasReferencia removes such folders
 * that were left behind. ActualizarReferencia reads the text twice through LineasReferencia: once
 * to count lines for the progress callback, and once to insert rows. Both passes skip the header,
 * and the second also skips every line whose code is already stored. Each new row is inserted with
 * key -1 and renumbered from the counter column inside a savepoint, all within one transaction
 * that is committed even when a line stops the run.
 */
#include "exchange/referencias.h"

#include "core/conexion.h"
#include "exchange/valores_intercambio.h"
#include "platform/archivo_zip.h"
#include "platform/ceder_paso.h"
#include "platform/texto1252.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Un fichero de referencia es pequeño; más que esto no se desempaqueta.
constexpr qint64 kLimiteReferencia = qint64(64) << 20;

// Un fallo de la base: su causa en español; choca con una clave guardada si la clase lo dice.
FalloReferencia deLaBase(const QSqlError& e) {
    // duplicado is set only when the cause's class is ClaveRepetida; any other database failure
    // just shows its text.
    const plataforma::Causa causa = plataforma::Causa::DeBase(e);
    return {plataforma::TextoCausa(causa), plataforma::ClaseDe(causa) == plataforma::ClaseCausa::ClaveRepetida};
}

}  // namespace

const DefinicionReferencia& DefinicionLocalidades() {
    // The function-local static is built once, on first call, and the returned reference stays
    // valid for the whole run. Column order must match the field order in the file, and the first
    // column is the code used to look up existing rows.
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
    // Up to four trailing characters are dropped, which is the extension in the usual case:
    // "C:/datos/ANILOC.zip" gives "C:/datos/ANILOC.TXT", and a path shorter than four characters
    // becomes just ".TXT".
    return rutaZip.chopped(qMin<qsizetype>(4, rutaZip.size())) + QStringLiteral(".TXT");
}

plataforma::LectorLineas::Lectura LineasReferencia::Siguiente(QStringList* campos) {
    QByteArray linea;
    // Larga ends the read at once. Fin is returned only after the first line, so an empty file
    // still yields one header line with one empty field. Later lines that are empty or contain NUL
    // are read past.
    for (;;) {
        const auto r = lector_.Siguiente(&linea);
        if (r == plataforma::LectorLineas::Larga) return r;
        if (r == plataforma::LectorLineas::Fin && !primera_) return r;
        if (primera_ || (!linea.isEmpty() && !linea.contains('\0'))) break;
    }
    primera_ = false;
    // Without campos the line is neither decoded nor split, which keeps the counting pass cheap.
    if (campos) *campos = plataforma::DesdeWindows1252(linea).split(separador_);
    return plataforma::LectorLineas::Linea;
}

QList<QStringList> LeerFicheroDelimitado(const QByteArray& contenido, const QString& separador) {
    // QBuffer needs a non-const array, hence the copy. The limit is the whole content size, so no
    // line is Larga here; empty content yields one entry holding one empty field.
    QByteArray copia = contenido;
    QBuffer texto(&copia);
    texto.open(QIODevice::ReadOnly);
    LineasReferencia lineas(&texto, contenido.size(), separador);
    QList<QStringList> r;
    QStringList campos;
    while (lineas.Siguiente(&campos) == plataforma::LectorLineas::Linea) r << campos;
    return r;
}

namespace {
const QString kPrefijoCarpeta = QStringLiteral("ReferenciaTemporal-");

bool esCarpetaReferencia(const QString& nombre) {
    // El nombre exacto que da QTemporaryDir: el prefijo y seis letras ASCII en lugar de XXXXXX.
    if (nombre.size() != kPrefijoCarpeta.size() + 6 || !nombre.startsWith(kPrefijoCarpeta)) return false;
    // Exactly six characters must follow the prefix, each an ASCII letter; any other folder, even
    // one that starts with the prefix, is left alone.
    for (const QChar c : nombre.sliced(kPrefijoCarpeta.size()))
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

}  // namespace

FicheroReferencia::FicheroReferencia()
    : carpeta_(QDir(RutaAplicacion()).filePath(kPrefijoCarpeta + QLatin1String("XXXXXX"))) {}

void BorrarCarpetasReferencia() {
    const QDir programa(RutaAplicacion());
    for (const QString& nombre : programa.entryList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        if (!esCarpetaReferencia(nombre)) continue;
        // Dentro solo se desempaqueta un fichero: una carpeta dentro no la puso el programa, y
        // entonces todo se queda.
        QDir carpeta(programa.filePath(nombre));
        if (!carpeta.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) continue;
        for (const QString& fichero : carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System))
            carpeta.remove(fichero);
        // rmdir fails and leaves the folder if some file in it could not be removed.
        programa.rmdir(nombre);
    }
}

bool FicheroReferencia::Abrir(const QString& rutaZip, FalloReferencia* fallo) {
    // Only the .TXT entry named after the zip is requested, by its bare file name: for ANILOC.zip,
    // that is ANILOC.TXT.
    const QString nombre = QFileInfo(RutaFicheroReferencia(rutaZip)).fileName();
    QString error;
    QHash<QString, QString> extraidos;
    if (!carpeta_.isValid())
        error = QStringLiteral("No se puede crear una carpeta temporal: %1").arg(carpeta_.errorString());
    else if (plataforma::ExtraerZip(rutaZip, carpeta_.path(), {nombre}, &extraidos, &error, kLimiteReferencia) &&
             !extraidos.contains(nombre))
        error = QStringLiteral("No se encuentra el fichero %1 en el archivo %2.")
                    .arg(nombre, QFileInfo(rutaZip).fileName());
    if (error.isEmpty()) {
        fichero_.setFileName(extraidos.value(nombre));
        if (!fichero_.open(QIODevice::ReadOnly)) error = fichero_.errorString();
    }
    if (error.isEmpty()) return true;
    *fallo = {error, false};
    return false;
}

bool ActualizarReferencia(const DefinicionReferencia& d, QIODevice* texto,
                          const std::function<void(qint64, qint64)>& avance, FalloReferencia* fallo) {
    QSqlDatabase db = Conexion();
    const auto falloBase = [&](const QSqlError& e) {
        *fallo = deLaBase(e);
        return false;
    };
    // La clase de cada columna, del catálogo: los valores se leen con el códec común.
    QList<ColumnaIntercambio> catalogo;
    QString motivo;
    if (!ColumnasIntercambio(db, d.tabla, &catalogo, &motivo)) {
        *fallo = {motivo, false};
        return false;
    }
    // Each definition column takes the class of the catalogue column with the same name, ignoring
    // case; a column absent from the catalogue is read as text.
    QList<ClaseColumna> clases;
    for (const QString& c : d.columnas) {
        ClaseColumna clase = ClaseColumna::Texto;
        for (const auto& k : catalogo)
            if (k.nombre.compare(c, Qt::CaseInsensitive) == 0) clase = k.clase;
        clases << clase;
    }
    // One placeholder for the key plus one per column: eleven for localities and five for species.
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
    if (!t.Iniciada()) return falloBase(t.Error());
    // Una pasada sin partir las líneas, para el total que ve la barra.
    qint64 total = 0;
    {
        // The first Siguiente consumes the header, so total counts only data lines; a file holding
        // just a header gives 0.
        LineasReferencia cuenta(texto);
        if (cuenta.Siguiente(nullptr) == plataforma::LectorLineas::Linea)
            while (cuenta.Siguiente(nullptr) == plataforma::LectorLineas::Linea) {
                ++total;
                plataforma::Ceder();
            }
    }
    // The second pass needs the device back at its start; a device that cannot seek stops the run
    // here.
    if (!texto->seek(0)) {
        *fallo = {texto->errorString(), false};
        return false;
    }
    LineasReferencia lineas(texto);
    QStringList campos;
    // Las líneas anteriores a un fallo quedan: se confirma lo hecho hasta ahí.
    const auto parar = [&](const FalloReferencia& f) {
        t.Confirmar();
        *fallo = f;
        return false;
    };
    const auto larga = [&](qint64 numero) {
        return FalloReferencia{QStringLiteral("La línea %1 es demasiado larga para un fichero de %2.").arg(numero).arg(d.tabla),
                               false};
    };
    if (lineas.Siguiente(nullptr) == plataforma::LectorLineas::Larga) return parar(larga(1));
    for (qint64 i = 1;; ++i) {
        plataforma::Ceder();
        const auto leida = lineas.Siguiente(&campos);
        if (leida == plataforma::LectorLineas::Fin) break;
        // avance runs before the line is checked, so a failing line still shows in the bar. max
        // keeps the maximum at least i if the file grew between the two passes.
        if (avance) avance(i, std::max(total, i));
        if (leida == plataforma::LectorLineas::Larga) return parar(larga(i + 1));
        // Fields beyond the defined columns are ignored, but too few stop the run: a species line
        // with 3 fields fails, reporting 3 found and 4 needed.
        if (campos.size() < d.columnas.size())
            return parar({QStringLiteral("La línea %1 tiene %2 campos y hacen falta %3.")
                              .arg(i + 1).arg(campos.size()).arg(d.columnas.size()),
                          false});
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
        // -1 is bound first, matching the key placeholder. The UPDATE then replaces any -1 key
        // with the counter column's value, and because a failed line is rolled back to the
        // savepoint, only this row can hold -1.
        insertar.addBindValue(-1);
        for (int k = 0; k < d.columnas.size(); ++k) {
            QVariant v;
            if (!ValorIntercambio(campos[k], clases[k], &v))
                return deshacerYParar({QStringLiteral("La línea %1: %2 no es %3: %4")
                                           .arg(i + 1).arg(d.columnas[k], NombreClase(clases[k]), campos[k]),
                                       false});
            insertar.addBindValue(v);
        }
        if (!insertar.exec()) return deshacerYParar(deLaBase(insertar.lastError()));
        if (!numerar.exec()) return deshacerYParar(deLaBase(numerar.lastError()));
        if (!control.exec(QStringLiteral("RELEASE linea"))) return deshacerYParar(deLaBase(control.lastError()));
    }
    if (!t.Confirmar()) return falloBase(t.Error());
    return true;
}
