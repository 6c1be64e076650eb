/*
 * Turns an export selection into SQL over ANICHO and writes the chosen rows of each exchange table
 * to "<tabla>.txt" in the Datos folder. It also names and packs the resulting shipment, and
 * records its shipment number. CondicionSeleccion gives a condition and its bound values.
 * ConsultaExportacion wraps that condition per table, and EscrituraTabla runs the query and
 * streams the rows through CaracterNoAdmitido into a buffered file. ComprobarValoresExportacion
 * applies the same character check without writing, using a GLOB prefilter built from the same
 * safe ranges. Shared state is read from globals (EsCoordinador, CodigoAnilladorActual,
 * CoordinadorGrupoActual, DatosGrupo) and from the file-local fixed date that overrides the export
 * clock.
 */
#include "exchange/exportacion.h"

#include "core/conexion.h"
#include "core/duenos_hojas.h"
#include "core/estado.h"
#include "platform/formato.h"
#include "exchange/ficheros.h"
#include "exchange/valores_intercambio.h"
#include "platform/archivo_zip.h"
#include "platform/ceder_paso.h"
#include "platform/errores_fichero.h"
#include "platform/errores_sql.h"
#include "platform/nombres_fichero.h"
#include "platform/texto1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>

QString CarpetaDatos() { return RutaAplicacion() + QStringLiteral("/Datos"); }

QString CondicionSeleccion(const SeleccionExportacion& s, QVariantList* valores, QString* error) {
    valores->clear();
    const auto fallo = [error](const QString& texto) {
        if (error) *error = texto;
        return QString();
    };
    if (s.tipo == QLatin1String("RangoHojas")) {
        *valores << s.hojaInicial << s.hojaFinal;
        return QStringLiteral("ANICHO.NumHoja BETWEEN ? AND ?");
    }
    if (s.tipo == u"Año") {
        *valores << s.anno;
        // strftime yields text, and SQLite never finds text equal to the bound integer year, so
        // the cast is what lets the comparison match.
        return QStringLiteral("CAST(strftime('%Y', ANICHO.FechaCaptura) AS INTEGER) = ?");
    }
    if (s.tipo == u"Campaña") {
        *valores << s.campanna;
        return QStringLiteral("ANICHO.Campanna = ?");
    }
    if (s.tipo == QLatin1String("RangoFechas")) {
        const QString desde = formato::FechaIso(s.fechaInicial);
        const QString hasta = formato::FechaIso(s.fechaFinal);
        // An empty ISO result marks an unreadable date; the message quotes the initial date when
        // both are bad.
        if (desde.isEmpty() || hasta.isEmpty())
            return fallo(QStringLiteral("Fecha no válida: %1").arg(desde.isEmpty() ? s.fechaInicial : s.fechaFinal));
        *valores << desde << hasta;
        return QStringLiteral("ANICHO.FechaCaptura BETWEEN ? AND ?");
    }
    return fallo(QStringLiteral("Selección desconocida: %1").arg(s.tipo));
}

namespace {

// Both fragments are correlated subqueries, so they only work inside a query where ANICHO (or
// ANIAHO for the species one) is the outer table.
const QString kLocalidadDada =
    QStringLiteral("EXISTS (SELECT 1 FROM ANILOC WHERE ANILOC.CodigoLocalidad = ANICHO.CodLocalidad)");
const QString kEspecieDada =
    QStringLiteral("EXISTS (SELECT 1 FROM ANIBRD WHERE ANIBRD.IdEspecie = ANIAHO.IdEspecie)");

}  // namespace

// Una hoja va cuando cumple la
// selección, su localidad está en ANILOC, tiene alguna captura de especie conocida y alguna fila de
// ANIMAT la tiene por código de anillador o de grupo (para el anillador, solo su propia fila).
// Con EXISTS cada fila sale una vez, como con la unión y DISTINCT, sin ordenar la unión entera.
QString ConsultaExportacion(const QString& tabla, const QString& condicion, bool soloUsuario) {
    // In all three queries this user placeholder comes after every placeholder of the condition,
    // which is why callers append the user code after the condition values.
    const QString usuario = soloUsuario ? QStringLiteral(" AND ANIMAT.CodigoAnillador = ?") : QString();
    const QString capturas = QStringLiteral("EXISTS (SELECT 1 FROM ANIAHO WHERE ANIAHO.IdCabecera = ANICHO.IdCabecera AND ") +
                             kEspecieDada + QLatin1Char(')');
    const QString anilladorDeHoja =
        QStringLiteral("(ANIMAT.CodigoGrupo = ANICHO.CodAnillador OR ANIMAT.CodigoAnillador = ANICHO.CodAnillador)");
    const QString hojaValida = QLatin1Char('(') + condicion + QStringLiteral(") AND ") + kLocalidadDada +
                               QStringLiteral(" AND EXISTS (SELECT 1 FROM ANIMAT WHERE ") + anilladorDeHoja + usuario +
                               QLatin1Char(')');
    // Los códigos dueños de hojas válidas se buscan una vez; cada anillador va si es uno de ellos o
    // si lo es su grupo.
    if (tabla == QLatin1String("ANIMAT"))
        return QStringLiteral("WITH Duenos (Codigo) AS (SELECT ANICHO.CodAnillador FROM ANICHO WHERE (") + condicion +
               QStringLiteral(") AND ") + kLocalidadDada + QStringLiteral(" AND ") + capturas +
               QStringLiteral(") SELECT ANIMAT.* FROM ANIMAT WHERE (ANIMAT.CodigoGrupo IN Duenos OR "
                              "ANIMAT.CodigoAnillador IN Duenos)") +
               usuario + QStringLiteral(" ORDER BY ANIMAT.CodigoAnillador, ANIMAT.IdAni");
    if (tabla == QLatin1String("ANICHO"))
        return QStringLiteral("SELECT ANICHO.* FROM ANICHO WHERE ") + hojaValida + QStringLiteral(" AND ") + capturas +
               QStringLiteral(" ORDER BY ANICHO.IdCabecera, ANICHO.IdCab");
    // A capture goes when its own species is known and its sheet is valid; that capture already
    // satisfies the sheet's "has a known-species capture" rule, so that rule is not repeated here.
    if (tabla == QLatin1String("ANIAHO"))
        return QStringLiteral("SELECT ANIAHO.* FROM ANIAHO WHERE ") + kEspecieDada +
               QStringLiteral(" AND EXISTS (SELECT 1 FROM ANICHO WHERE ANICHO.IdCabecera = ANIAHO.IdCabecera AND ") +
               hojaValida + QStringLiteral(") ORDER BY ANIAHO.IdCabecera, ANIAHO.NumRegistro");
    // An empty query means the table cannot be exported; both callers turn it into the "No se
    // puede exportar" message.
    return QString();
}

namespace {

// Lo que un fichero de intercambio lleva sin mirarlo más: el ASCII imprimible salvo el separador
// ";", en dos tramos. La comprobación previa de la exportación solo lee una a una las filas con
// algo fuera de ellos (GLOB), y CaracterNoAdmitido solo mira lo que queda fuera: las dos parten
// de aquí y no pueden dejar de coincidir.
constexpr char16_t kTramosSeguros[][2] = {{u' ', u';' - 1}, {u';' + 1, u'~'}};

bool seguro(QChar c) {
    for (const auto& [desde, hasta] : kTramosSeguros)
        if (c.unicode() >= desde && c.unicode() <= hasta) return true;
    return false;
}

}  // namespace

// With the two ranges above, the pattern is "*[^ -:<-~]*", so GLOB matches any text holding at
// least one character outside them. A NULL column never matches, so NULL rows are not read.
QString PatronNoSeguroIntercambio() {
    QString clase;
    for (const auto& [desde, hasta] : kTramosSeguros) clase += QChar(desde) + QLatin1Char('-') + QChar(hasta);
    return QStringLiteral("*[^") + clase + QStringLiteral("]*");
}

// Characters in the safe ranges skip the slower code-page test. Anything else is rejected when it
// is ';', below 0x20 (tab, CR, LF included) or absent from windows-1252, so accented letters in
// that code page pass. Only the first offending character is returned.
QString CaracterNoAdmitido(QStringView texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (seguro(c)) continue;
        // A high surrogate is returned with its partner, so the message shows the whole character
        // rather than half of it.
        if (c == u';' || c.unicode() < 0x20 || !plataforma::EnWindows1252(c))
            return texto.mid(i, c.isHighSurrogate() && i + 1 < texto.size() ? 2 : 1).toString();
    }
    return QString();
}

namespace {

// De qué hoja (o anillador) es la fila, para decirlo en el cuadro.
QString origenFila(const QString& tabla, const QSqlQuery& q, const QList<ColumnaIntercambio>& columnas) {
    // Each column's position in `columnas` is used as the column index in the query, so both must
    // list columns in the same order; a missing name gives an empty QVariant.
    const auto valor = [&](const QString& nombre) {
        for (int i = 0; i < columnas.size(); ++i)
            if (columnas[i].nombre == nombre) return q.value(i);
        return QVariant();
    };
    if (tabla == QLatin1String("ANIMAT"))
        return QStringLiteral("del anillador %1").arg(formato::Valor(valor(QStringLiteral("CodigoAnillador"))));
    QVariant hoja = valor(QStringLiteral("NumHoja"));
    // For captures, the sheet number is looked up in ANICHO by IdCabecera. If that lookup fails or
    // finds nothing, the value already read from the row's own NumHoja column is kept.
    if (tabla == QLatin1String("ANIAHO")) {
        QSqlQuery h(Conexion());
        if (EjecutarSentencia(h, QStringLiteral("SELECT NumHoja FROM ANICHO WHERE IdCabecera = ? LIMIT 1"),
                              {valor(QStringLiteral("IdCabecera"))}) &&
            h.next())
            hoja = h.value(0);
        return QStringLiteral("de la hoja %1 (captura %2)")
            .arg(formato::Valor(hoja), formato::Valor(valor(QStringLiteral("NumRegistro"))));
    }
    return QStringLiteral("de la hoja %1").arg(formato::Valor(hoja));
}

// El cuadro de un valor que el fichero no puede llevar: la tabla, la columna, de quién es y el carácter.
QString MensajeValorNoAdmitido(const QString& tabla, const QString& columna, const QString& origen,
                               const QString& malo) {
    // `malo` must be non-empty, as both callers guarantee. ';' and control characters get one
    // generic wording, while any other character is quoted by itself.
    const QString cual = malo == QLatin1String(";") || malo.front().unicode() < 0x20
                             ? QStringLiteral("\";\", un salto de línea u otro carácter de control")
                             : QStringLiteral("el carácter \"%1\", que los ficheros de intercambio "
                                              "(windows-1252) no pueden llevar")
                                   .arg(malo);
    return QStringLiteral("No se puede exportar: el valor de la columna %1 de la tabla %2 %3 "
                          "contiene %4.\rCorrija el dato y vuelva a exportar.")
        .arg(columna, tabla, origen, cual);
}

// El cuadro de una tabla que no se pudo leer, con la causa en español.
QString ErrorLecturaTabla(const QString& tabla, const QSqlQuery& q) {
    return QStringLiteral("Error al leer la tabla %1:\r%2").arg(tabla, plataforma::TextoErrorBase(q.lastError()));
}

// The buffer is flushed once it reaches 1 MiB (1048576 bytes). The extra 64 KiB reserved below
// lets the row that crosses that threshold usually fit without reallocating.
constexpr qsizetype kTamanoBufer = 1 << 20;

// Las filas elegidas de una tabla, escritas en su fichero de intercambio por pasos. Cada paso
// devuelve el mensaje de su fallo, listo para el cuadro ("" si fue bien).
class EscrituraTabla {
public:
    // The query is built here, so an unknown table leaves sql_ empty for LeerColumnas to reject.
    // valores_ is a reference, so the caller's list must outlive this object.
    EscrituraTabla(const QString& tabla, const QString& condicion, const QVariantList& valores, bool soloUsuario,
                   QSqlDatabase db, const QDir& datos)
        : tabla_(tabla), sql_(ConsultaExportacion(tabla, condicion, soloUsuario)), valores_(valores), db_(db),
          fichero_(datos.filePath(tabla + QStringLiteral(".txt"))) {}

    // `escritos` recibe el fichero en cuanto existe, para que un fallo lo borre.
    QString Escribir(const QStringList& catalogo, const AvisosExportacion& avisos, QStringList* escritos) {
        // Columns are checked before the file is created, so a table that cannot be exported
        // leaves no file behind. Every later failure finds the file already in `escritos`, so the
        // caller deletes it.
        if (QString m = LeerColumnas(catalogo); !m.isEmpty()) return m;
        if (QString m = Crear(escritos); !m.isEmpty()) return m;
        if (QString m = Contar(avisos); !m.isEmpty()) return m;
        if (QString m = Consultar(); !m.isEmpty()) return m;
        if (QString m = EscribirFilas(avisos); !m.isEmpty()) return m;
        return Cerrar(avisos);
    }
    qint64 Filas() const { return filas_; }
    QString Ruta() const { return fichero_.fileName(); }

private:
    // La tabla está en el catálogo con ese nombre exacto y se sabe qué columnas tiene.
    QString LeerColumnas(const QStringList& catalogo) {
        // BuscarTabla returns 0 for a missing name, so the name at the found index is compared
        // again. For example, with catalog {"ANICHO","ANIMAT"} and table "ANIAHO", index 0 gives
        // "ANICHO", which does not match, so the table is rejected.
        if (sql_.isEmpty() || catalogo.value(BuscarTabla(tabla_, catalogo)) != tabla_ ||
            !ColumnasIntercambio(db_, tabla_, &columnas_))
            return QStringLiteral("No se puede exportar la tabla %1.").arg(tabla_);
        return QString();
    }

    QString Crear(QStringList* escritos) {
        // A failed open leaves errno in numeroSistema_ for the message, and the path is recorded
        // only after the file exists.
        if (!plataforma::AbrirParaEscribir(fichero_, &numeroSistema_))
            return QStringLiteral("No se puede crear el fichero %1:\r%2")
                .arg(fichero_.fileName(), plataforma::TextoCausa(plataforma::Causa::DeFichero(numeroSistema_)));
        *escritos << fichero_.fileName();
        return QString();
    }

    // Sin `maximo` no se cuentan las filas.
    QString Contar(const AvisosExportacion& avisos) {
        if (!avisos.maximo) return QString();
        QSqlQuery cuenta(db_);
        // The count runs the whole export query a second time inside COUNT(*), with the same
        // binds, only to size the progress bar before any row is read.
        if (!EjecutarSentencia(cuenta, QStringLiteral("SELECT COUNT(*) FROM (") + sql_ + QLatin1Char(')'), valores_) ||
            !cuenta.next())
            return ErrorLectura(cuenta);
        avisos.maximo(cuenta.value(0).toLongLong());
        return QString();
    }

    QString Consultar() {
        // The query is constructed only when it is needed. Forward-only mode keeps it from caching
        // rows already read, which matters for large tables.
        q_.emplace(db_);
        q_->setForwardOnly(true);
        if (!EjecutarSentencia(*q_, sql_, valores_)) return ErrorLectura(*q_);
        return QString();
    }

    // La cabecera antes de la primera fila (una tabla sin filas deja el fichero vacío) y cada fila
    // con sus valores en el orden del catálogo; los bytes van al fichero por bloques.
    QString EscribirFilas(const AvisosExportacion& avisos) {
        QSqlQuery& q = *q_;
        // El coordinador envía sus hojas con el código del grupo.
        int columnaSustituida = -1;
        // When CoordinadorGrupoActual is 1, the ANICHO column CodAnillador is written as the
        // trimmed group code. If the column is absent, the index stays -1 and nothing is replaced.
        if (tabla_ == QLatin1String("ANICHO") && CoordinadorGrupoActual == 1)
            for (int i = 0; i < columnas_.size(); ++i)
                if (columnas_[i].nombre == QLatin1String("CodAnillador")) columnaSustituida = i;
        const QString codigoGrupo = DatosGrupo[0].trimmed();
        bufer_.reserve(kTamanoBufer + 64 * 1024);
        while (q.next()) {
            // The header is written only when the first row arrives, so a table with no rows
            // leaves a zero-byte file that BorrarFicherosVacios later removes.
            if (filas_ == 0) {
                for (int i = 0; i < columnas_.size(); ++i) {
                    if (i > 0) bufer_.append(';');
                    plataforma::AnadirWindows1252(bufer_, columnas_[i].nombre);
                }
                bufer_.append("\r\n");
            }
            for (int i = 0; i < columnas_.size(); ++i) {
                if (i > 0) bufer_.append(';');
                const QString texto =
                    i == columnaSustituida ? codigoGrupo : TextoIntercambio(q.value(i), columnas_[i].clase);
                // A rejected value ends the write with the current row half-built in the buffer;
                // the caller then deletes the file.
                if (const QString malo = CaracterNoAdmitido(texto); !malo.isEmpty()) return ValorNoAdmitido(i, malo);
                plataforma::AnadirWindows1252(bufer_, texto);
            }
            bufer_.append("\r\n");
            if (bufer_.size() >= kTamanoBufer && !Volcar()) return ErrorEscritura();
            // Progress is reported before the counter grows, so it reads 0, 1024, 2048 and so on;
            // Cerrar reports the exact total.
            if (avisos.posicion && (filas_ & 1023) == 0) avisos.posicion(filas_);
            ++filas_;
            plataforma::Ceder();
        }
        // next() returns false both at the end and on a read error, and lastError is what tells
        // the two apart.
        if (q.lastError().isValid()) return ErrorLectura(q);
        return QString();
    }

    QString Cerrar(const AvisosExportacion& avisos) {
        // Any buffered rows are flushed first, then VaciarFichero runs. Either failure leaves its
        // errno in numeroSistema_ for the write error message.
        if (!Volcar() || !plataforma::VaciarFichero(fichero_, &numeroSistema_)) return ErrorEscritura();
        fichero_.close();
        if (avisos.posicion) avisos.posicion(filas_);
        return QString();
    }

    bool Volcar() {
        // The buffer is emptied even when the write fails, so it never holds data that was already
        // reported.
        const bool bien = plataforma::EscribirTodo(fichero_, bufer_, &numeroSistema_);
        bufer_.resize(0);
        return bien;
    }

    QString ValorNoAdmitido(int columna, const QString& malo) const {
        return MensajeValorNoAdmitido(tabla_, columnas_[columna].nombre, origenFila(tabla_, *q_, columnas_), malo);
    }
    QString ErrorLectura(const QSqlQuery& q) const { return ErrorLecturaTabla(tabla_, q); }
    QString ErrorEscritura() const {
        return QStringLiteral("No se puede escribir el fichero %1:\r%2")
            .arg(fichero_.fileName(), plataforma::TextoCausa(plataforma::Causa::DeFichero(numeroSistema_)));
    }

    const QString tabla_;
    const QString sql_;
    // Bound by reference: see the constructor.
    const QVariantList& valores_;
    QSqlDatabase db_;
    QFile fichero_;
    QList<ColumnaIntercambio> columnas_;
    std::optional<QSqlQuery> q_;
    QByteArray bufer_;
    qint64 filas_ = 0;
    int numeroSistema_ = 0;  // errno del último fallo al escribir el fichero
};

}  // namespace

// Tables are written one after another in the given order. The first failure stops the run and
// removes every file written so far, including those of earlier tables.
ResultadoExportacion ExportarTablas(const SeleccionExportacion& seleccion, const QStringList& tablas,
                                    const AvisosExportacion& avisos) {
    ResultadoExportacion r;
    QStringList escritos;
    // Cualquier fallo detiene la exportación y borra todo lo escrito.
    const auto fallo = [&](const QString& mensaje) {
        // The result is returned with no file list, so a failed run never lists a file that was
        // just deleted.
        for (const QString& f : escritos) QFile::remove(f);
        r.ok = false;
        r.mensaje = mensaje;
        r.ficheros.clear();
        return r;
    };
    const auto avisar = [&](const QString& texto) {
        if (avisos.texto) avisos.texto(texto);
    };

    QVariantList valoresCondicion;
    QString error;
    const QString condicion = CondicionSeleccion(seleccion, &valoresCondicion, &error);
    if (condicion.isEmpty()) return fallo(error);
    // Non-coordinators export only their own rows. Their code goes after the condition values,
    // matching the placeholder order of ConsultaExportacion.
    const bool soloUsuario = !EsCoordinador;
    QVariantList valores = valoresCondicion;
    if (soloUsuario) valores << CodigoAnilladorActual;

    QSqlDatabase db = Conexion();
    const QStringList catalogo = db.tables(QSql::Tables);
    const QDir datos(CarpetaDatos());

    for (const QString& tabla : tablas) {
        avisar(QStringLiteral("Exportando fichero ") + tabla);
        // The progress maximum is reset before each table, so the bar does not keep the previous
        // table's count.
        if (avisos.maximo) avisos.maximo(0);
        EscrituraTabla escritura(tabla, condicion, valores, soloUsuario, db, datos);
        if (const QString mensaje = escritura.Escribir(catalogo, avisos, &escritos); !mensaje.isEmpty())
            return fallo(mensaje);
        // Only files with at least one row are listed in the result, because empty ones are about
        // to be deleted.
        if (escritura.Filas() > 0) r.ficheros << escritura.Ruta();
    }
    avisar(QStringLiteral("Generando fichero comprimido"));
    // Every zero-byte file in the Datos folder is removed, not only the ones this run created.
    BorrarFicherosVacios(datos.path());
    r.ok = true;
    return r;
}

// The selection, binds and queries are the same as in ExportarTablas, but for each table only text
// columns are checked. Tables with no text column are skipped entirely.
QString ComprobarValoresExportacion(const SeleccionExportacion& seleccion, const QStringList& tablas) {
    QVariantList valores;
    QString error;
    const QString condicion = CondicionSeleccion(seleccion, &valores, &error);
    if (condicion.isEmpty()) return error;
    const bool soloUsuario = !EsCoordinador;
    if (soloUsuario) valores << CodigoAnilladorActual;
    QSqlDatabase db = Conexion();
    for (const QString& tabla : tablas) {
        const QString sql = ConsultaExportacion(tabla, condicion, soloUsuario);
        QList<ColumnaIntercambio> columnas;
        if (sql.isEmpty() || !ColumnasIntercambio(db, tabla, &columnas))
            return QStringLiteral("No se puede exportar la tabla %1.").arg(tabla);
        // Solo el texto puede llevar lo que el fichero no admite, y solo se miran una a una las filas
        // con algo fuera de los tramos seguros (una letra con tilde también: la mira el código de página).
        QStringList sospechosas;
        QList<int> deTexto;
        // One pattern bind is added per text column after the selection binds. For example, a
        // non-coordinator's RangoHojas with two text columns binds {inicial, final, usuario,
        // patrón, patrón}.
        QVariantList conPatron = valores;
        for (int i = 0; i < columnas.size(); ++i) {
            if (columnas[i].clase != ClaseColumna::Texto) continue;
            deTexto << i;
            sospechosas << QStringLiteral("\"%1\" GLOB ?").arg(columnas[i].nombre);
            conPatron << PatronNoSeguroIntercambio();
        }
        if (deTexto.isEmpty()) continue;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The export query becomes a subquery, so the column order seen by origenFila and the
        // index i is that of the table's own rows.
        if (!EjecutarSentencia(q, QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") WHERE ") +
                                      sospechosas.join(QStringLiteral(" OR ")),
                               conPatron))
            return ErrorLecturaTabla(tabla, q);
        // Rows found by GLOB are checked column by column, and the first value CaracterNoAdmitido
        // rejects decides the message.
        while (q.next())
            for (int i : std::as_const(deTexto))
                if (const QString malo = CaracterNoAdmitido(TextoIntercambio(q.value(i), columnas[i].clase));
                    !malo.isEmpty())
                    return MensajeValorNoAdmitido(tabla, columnas[i].nombre, origenFila(tabla, q, columnas), malo);
        if (q.lastError().isValid()) return ErrorLecturaTabla(tabla, q);
    }
    return QString();
}

namespace {
std::optional<QDate> fechaFijada;
}

// Without a fixed date, the export clock is the system's current date.
QDate FechaExportacion() { return fechaFijada ? *fechaFijada : QDate::currentDate(); }

QString FechaAAMMDD() { return FechaExportacion().toString(QStringLiteral("yyMMdd")); }

// The previous fixed date is saved so that nested fixes restore it; an unset previous date is kept
// as an invalid QDate, and the destructor then clears the fix.
FechaExportacionFijada::FechaExportacionFijada(const QDate& fecha)
    : anterior_(fechaFijada ? *fechaFijada : QDate()) {
    fechaFijada = fecha;
}

FechaExportacionFijada::~FechaExportacionFijada() {
    if (anterior_.isValid()) fechaFijada = anterior_;
    else fechaFijada.reset();
}

// This uses the same coordinator test as EnvioDelUsuario, so archives are always signed and
// recognised with the same code.
QString CodigoEnvio() { return (CoordinadorGrupoActual == 1 ? DatosGrupo[0] : DatosAnillador[0]).trimmed(); }

namespace {
// Un archivo del usuario actual con el nombre que le da la exportación: "código-AAMMDDNN.ZIP".
QRegularExpressionMatch EnvioDelUsuario(const QString& nombre) {
    // A name has the form "code-AAMMDDNN.zip" in any case. For example, "123-AAMMDD07.ZIP" would
    // give code 123 and counter 07 once AAMMDD holds digits.
    static const QRegularExpression forma(QStringLiteral("^([0-9]+)-([0-9]{6})([0-9]{2})\\.zip$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Codes are compared as numbers, so "0123" in a file name matches user 123.
    const qint64 usuario = CoordinadorGrupoActual == 1 ? DatosGrupo[0].trimmed().toLongLong() : CodigoAnilladorActual;
    QRegularExpressionMatch m = forma.match(nombre);
    return m.hasMatch() && m.captured(1).toLongLong() == usuario ? m : QRegularExpressionMatch();
}
}  // namespace

bool EsEnvioPropio(const QString& archivo) { return EnvioDelUsuario(archivo).hasMatch(); }

// Only today's archives of this user are counted. If they end in 03 and 07, the result is today's
// date followed by "08". With none it is "01", and after 99 it is "00". The code and extension are
// added later by ComprimirFicheros.
QString ObtenerNombreFicheroEnvio() {
    const QString hoy = FechaAAMMDD();
    int mayor = 0;
    for (const QString& nombre : QDir(CarpetaDatos()).entryList(QDir::Files)) {
        const auto m = EnvioDelUsuario(nombre);
        if (!m.hasMatch() || m.captured(2) != hoy) continue;
        mayor = std::max(mayor, m.captured(3).toInt());
    }
    return hoy + QStringLiteral("%1").arg((mayor + 1) % 100, 2, 10, QLatin1Char('0'));
}

bool ComprimirFicheros(const QString& nombre, const QStringList& ficheros, QString* error) {
    const QString archivo = CodigoEnvio() + QLatin1Char('-') + nombre + QStringLiteral(".ZIP");
    QString motivo;
    if (plataforma::CrearZip(QDir(CarpetaDatos()).filePath(archivo), ficheros, &motivo)) return true;
    if (error) *error = QStringLiteral("No se ha podido generar el fichero comprimido %1.\r%2").arg(archivo, motivo);
    return false;
}

// The eight digits are AAMMDD plus the two-digit counter, and this pattern has to stay in step
// with the one in EnvioDelUsuario.
void BorrarEnviosParciales() {
    // El nombre que da ComprimirFicheros: código, guion, AAMMDD y contador, ".ZIP".
    plataforma::BorrarZipsParciales(CarpetaDatos(), QStringLiteral("[0-9]+-[0-9]{8}\\.ZIP"));
}

void BorrarFicherosVacios(const QString& carpeta) {
    // Hidden files are listed too, so they are also removed when empty.
    for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden))
        if (f.size() == 0) BorrarFicheros(carpeta, f.fileName());
}

int BuscarTabla(const QString& nombre, const QStringList& catalogo) {
    // A missing name and a name at index 0 both give 0, so callers must compare the name at that
    // index, as LeerColumnas does.
    const int i = catalogo.indexOf(nombre);
    return i < 0 ? 0 : i;
}

namespace {
// The query must return one row whose first value is a count or boolean; any non-zero value sets
// *hay. On failure, *hay is left untouched and the error is passed on.
bool consultarSiHay(const QString& sql, const QVariantList& valores, bool* hay, QSqlError* error) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, sql, valores) || !q.next()) {
        if (error) *error = q.lastError();
        return false;
    }
    *hay = q.value(0).toLongLong() != 0;
    return true;
}
}  // namespace

bool HayLocalidadesSinAlta(bool* hay, QSqlError* error) {
    // Sheets with a NULL locality are not counted; only a locality code that ANILOC lacks is.
    return consultarSiHay(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ANICHO WHERE ANICHO.CodLocalidad IS NOT NULL "
                                         "AND NOT ") +
                              kLocalidadDada + QLatin1Char(')'),
                          {}, hay, error);
}

bool HayHojasParaExportar(const SeleccionExportacion& seleccion, bool* hay, QSqlError* error) {
    QVariantList valores;
    QString motivo;
    const QString condicion = CondicionSeleccion(seleccion, &valores, &motivo);
    if (condicion.isEmpty()) {
        // An invalid selection is reported as a QSqlError whose driver text is the selection's
        // message, so callers handle it like a database error.
        if (error) *error = QSqlError(motivo, QString(), QSqlError::UnknownError);
        return false;
    }
    // The join with ANIAHO means sheets without captures do not count.
    return consultarSiHay(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ANICHO INNER JOIN ANIAHO ON ANICHO.IdCabecera = "
                                         "ANIAHO.IdCabecera WHERE (") +
                              condicion + QStringLiteral(") AND ") + CondicionHojaConDueno() + QLatin1Char(')'),
                          valores, hay, error);
}

bool AsignarNumeroEnvio(QSqlError* error) {
    QSqlDatabase db = Conexion();
    QSqlQuery q(db);
    // Statement failures report the query's error, while a failed commit reports the
    // transaction's, hence the two lambdas.
    const auto fallo = [&]() {
        if (error) *error = q.lastError();
        return false;
    };
    // Las dos anotaciones del número van juntas o ninguna.
    Transaccion t(db);
    if (!t.Iniciada()) {
        if (error) *error = t.Error();
        return false;
    }
    const auto falloAlConfirmar = [&]() {
        if (error) *error = t.Error();
        return false;
    };
    // For a coordinator, the next number is one past the highest NumEGrupo; an empty table gives a
    // NULL MAX, which reads as 0, so the first shipment is 1. That number is then written to every
    // ANIMAT and ANICHO row.
    if (EsCoordinador) {
        if (!EjecutarSentencia(q, QStringLiteral("SELECT MAX(NumEGrupo) FROM ANICHO")) || !q.next()) return fallo();
        const qint64 numero = q.value(0).toLongLong() + 1;
        if (!EjecutarSentencia(q, QStringLiteral("UPDATE ANIMAT SET UltimoEnvio = ?"), {numero}) ||
            !EjecutarSentencia(q, QStringLiteral("UPDATE ANICHO SET NumEGrupo = ?"), {numero}))
            return fallo();
        if (!t.Confirmar()) return falloAlConfirmar();
        // The global number changes only after a successful commit, so a failed run leaves it
        // unchanged.
        NumeroEnvioActual = numero;
        return true;
    }
    const qint64 usuario = CodigoAnilladorActual;
    // Only this user's sheets whose owner has an ANIMAT row count toward the maximum. Each update
    // requires the matching row in the other table, so both tables change for the same pairs.
    if (!EjecutarSentencia(q, QStringLiteral("SELECT MAX(ANICHO.NumEAnillador) FROM ANICHO INNER JOIN ANIMAT ON "
                                             "ANICHO.CodAnillador = ANIMAT.CodigoAnillador WHERE "
                                             "ANICHO.CodAnillador = ?"),
                           {usuario}) ||
        !q.next())
        return fallo();
    const qint64 numero = q.value(0).toLongLong() + 1;
    if (!EjecutarSentencia(q, QStringLiteral("UPDATE ANIMAT SET UltimoEnvio = ? WHERE CodigoAnillador = ? AND "
                                             "EXISTS (SELECT 1 FROM ANICHO WHERE ANICHO.CodAnillador = "
                                             "ANIMAT.CodigoAnillador)"),
                           {numero, usuario}) ||
        !EjecutarSentencia(q, QStringLiteral("UPDATE ANICHO SET NumEAnillador = ? WHERE CodAnillador = ? AND "
                                             "EXISTS (SELECT 1 FROM ANIMAT WHERE ANIMAT.CodigoAnillador = "
                                             "ANICHO.CodAnillador)"),
                           {numero, usuario}))
        return fallo();
    if (!t.Confirmar()) return falloAlConfirmar();
    NumeroEnvioActual = numero;
    return true;
}
