/*
 * Turns a SELECT into a page model and formats the values it shows. Paginar prepares and steps the
 * statement directly through SQLite, using the handle of a Qt SQL connection. Lector reads each
 * column as a Celda without copying the row. Paginador resolves the columns of every Campo and
 * Suma once in Preparar; then Empezar, Fila for each row, and Terminar place bands on pages, keep
 * group keys and sums, and patch in the total page count. AnadirCelda writes a cell as text in the
 * requested Forma, and the ModeloPaginas queries read the placed texts back.
 */
#include "platform/informes/paginas.h"

#include "platform/formato.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace informes {

namespace {
// The kinds that produce text in Emitir; lines, frames and images are placed with an empty text.
bool EsTexto(const Elemento& e) {
    return e.tipo == TipoControl::Etiqueta || e.tipo == TipoControl::Campo || e.tipo == TipoControl::Suma;
}
}  // namespace

// Only elements with text, ordered top to bottom and then left to right; stable_sort keeps the
// emit order of elements at the same point.
QStringList ModeloPaginas::Textos(int pagina) const {
    const Pagina& p = paginas_.at(pagina);
    QList<const Elemento*> orden;
    for (const Elemento& e : p.elementos)
        if (e.largo > 0) orden << &e;
    std::stable_sort(orden.begin(), orden.end(), [](const Elemento* a, const Elemento* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    QStringList r;
    for (const Elemento* e : orden) r << p.Texto(*e).toString();
    return r;
}

// Unlike Textos, this keeps emit order and includes text controls that came out empty, such as a
// Campo with a null value.
QStringList ModeloPaginas::TextosDe(int pagina, Seccion seccion) const {
    const Pagina& p = paginas_.at(pagina);
    QStringList r;
    for (const Elemento& e : p.elementos)
        if (e.seccion == seccion && EsTexto(e)) r << p.Texto(e).toString();
    return r;
}

// Collects, across all pages in page order, every element of that control, including those with an
// empty text.
QStringList ModeloPaginas::TextosControl(const QString& nombre) const {
    QStringList r;
    for (const Pagina& p : paginas_)
        for (const Elemento& e : p.elementos)
            if (e.control->nombre == nombre) r << p.Texto(e).toString();
    return r;
}

// dayOfWeek runs from 1 (Monday) to 7 and month from 1 to 12, hence the -1 indices; an invalid
// date gives an empty string.
QString FechaLarga(const QDate& fecha) {
    static const char* const dias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
    static const char* const meses[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                        "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    if (!fecha.isValid()) return QString();
    return QStringLiteral("%1, %2 de %3 de %4")
        .arg(QString::fromUtf8(dias[fecha.dayOfWeek() - 1]))
        .arg(fecha.day())
        .arg(QString::fromUtf8(meses[fecha.month() - 1]))
        .arg(fecha.year());
}

// The codes are %d, %D, %p, %P, and %% for a literal percent. On page 2 of 5, "%p/%P" gives "2/5".
// An unknown code such as "%x" keeps the '%', and the next pass copies the 'x'; a trailing '%'
// stays.
QString ResolverCodigos(const QString& texto, const QDate& hoy, int pagina, int paginas) {
    if (!texto.contains(QLatin1Char('%'))) return texto;
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('%') || i + 1 >= texto.size()) {
            r += c;
            continue;
        }
        switch (texto.at(i + 1).unicode()) {
        case 'd': r += hoy.toString(QStringLiteral("dd/MM/yyyy")); break;
        case 'D': r += FechaLarga(hoy); break;
        case 'p': r += QString::number(pagina); break;
        case 'P': r += QString::number(paginas); break;
        case '%': r += QLatin1Char('%'); break;
        // continue skips the ++i below, so the character after the '%' is copied on its own.
        default: r += c; continue;  // un '%' suelto se queda
        }
        // Skips the code letter just written out.
        ++i;
    }
    return r;
}

namespace {

// "#.##0,00": se escribe de derecha a izquierda sobre céntimos enteros (hay uno por medida).
void AnadirMiles(QString& d, double v) {
    // Works on the absolute value rounded to whole cents; the sign is added at the end.
    const double centimos = std::round(std::abs(v) * 100);
    // Infinite, NaN, or too big for a 64-bit cent count: these fall back to the common number
    // format.
    if (!std::isfinite(v) || centimos >= 9e18) {
        d += formato::Numero(v);
        return;
    }
    quint64 n = quint64(centimos);
    char16_t buf[40];
    int i = 40;
    // The two decimals come first, then the comma. Example: -1234.5 gives 123450 cents, written
    // from the right as 5, 0 wait order 0, 5, ',', 4, 3, 2, '.', 1 and '-', which reads
    // "-1.234,50".
    buf[--i] = char16_t(u'0' + n % 10), n /= 10;
    buf[--i] = char16_t(u'0' + n % 10), n /= 10;
    buf[--i] = u',';
    int cifras = 0;
    do {
        // Puts a dot before every group of three integer digits except the first group.
        if (cifras > 0 && cifras % 3 == 0) buf[--i] = u'.';
        buf[--i] = char16_t(u'0' + n % 10);
        n /= 10;
        ++cifras;
    } while (n > 0);
    // A value that rounds to zero cents, such as -0.004, prints "0,00" with no minus sign.
    if (v < 0 && centimos > 0) buf[--i] = u'-';
    d.append(reinterpret_cast<const QChar*>(buf + i), 40 - i);
}

void AnadirEntero(QString& d, qint64 v) {
    char16_t buf[24];
    int i = 24;
    // Negating in unsigned arithmetic also covers the most negative qint64, whose magnitude does
    // not fit in a signed value.
    quint64 n = v < 0 ? 0 - quint64(v) : quint64(v);
    do {
        buf[--i] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (v < 0) buf[--i] = u'-';
    d.append(reinterpret_cast<const QChar*>(buf + i), 24 - i);
}

// 'H:MM', 'HH:MM' o con segundos: horas y minutos sin expresión regular (va una por fila).
bool LeerHora(QStringView t, int& h, int& m) {
    // Accepts one or two hour digits before the colon and exactly two minute digits, optionally
    // followed by ':' and more. "9:05" gives 9 and 5; "123:00" fails because the colon is at index
    // 3.
    const qsizetype dos = t.indexOf(QLatin1Char(':'));
    if (dos < 1 || dos > 2 || t.size() < dos + 3) return false;
    if (t.size() > dos + 3 && t.at(dos + 3) != QLatin1Char(':')) return false;
    h = 0;
    for (qsizetype i = 0; i < dos; ++i) {
        if (!t.at(i).isDigit()) return false;
        h = h * 10 + t.at(i).digitValue();
    }
    if (!t.at(dos + 1).isDigit() || !t.at(dos + 2).isDigit()) return false;
    m = t.at(dos + 1).digitValue() * 10 + t.at(dos + 2).digitValue();
    // Out-of-range values such as "24:00" or "7:60" are rejected, not wrapped.
    return h < 24 && m < 60;
}

QDate ComoFecha(QStringView t) {
    // 'YYYY-MM-DD' a mano: QDate::fromString es lento para una fecha por fila.
    if (t.size() < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-')) return QDate();
    // After the ten date characters only a space or 'T' may follow, so date-time texts pass and
    // their time part is ignored.
    if (t.size() > 10 && t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T')) return QDate();
    int n[3] = {0, 0, 0};
    const int desde[3] = {0, 5, 8}, largo[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = desde[k]; i < desde[k] + largo[k]; ++i) {
            if (!t.at(i).isDigit()) return QDate();
            n[k] = n[k] * 10 + t.at(i).digitValue();
        }
    // QDate is invalid for impossible values such as month 13, and callers treat that as no date.
    return QDate(n[0], n[1], n[2]);
}

// Un valor leído de la fila sin pasar por QVariant: el texto apunta a la memoria de SQLite.
struct Celda {
    // t is a view that stays valid only while the buffer it points to is unchanged.
    enum Tipo : quint8 { Nulo, Entero, Real, Texto } tipo = Nulo;
    qint64 i = 0;
    double r = 0;
    QStringView t;
};

// El texto de una celda que viene de un QVariant vive en 'almacen'.
Celda CeldaDe(const QVariant& v, QString& almacen) {
    // Dates become ISO text and times become "HH:mm" text, the shapes ComoFecha and LeerHora
    // parse; the caller's almacen must outlive the returned Celda.
    Celda c;
    if (v.isNull()) return c;
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool: c.tipo = Celda::Entero, c.i = v.toLongLong(); break;
    case QMetaType::Double:
    case QMetaType::Float: c.tipo = Celda::Real, c.r = v.toDouble(); break;
    case QMetaType::QDate: almacen = v.toDate().toString(Qt::ISODate), c.tipo = Celda::Texto, c.t = almacen; break;
    case QMetaType::QTime: almacen = v.toTime().toString(QStringLiteral("HH:mm")), c.tipo = Celda::Texto, c.t = almacen; break;
    default: almacen = v.toString(), c.tipo = Celda::Texto, c.t = almacen; break;
    }
    return c;
}

// Text is copied into a QString because the view may point into a buffer the next read overwrites.
QVariant VarianteDe(const Celda& c) {
    switch (c.tipo) {
    case Celda::Entero: return QVariant(c.i);
    case Celda::Real: return QVariant(c.r);
    case Celda::Texto: return QVariant(c.t.toString());
    default: return QVariant();
    }
}

// Only the last two decimal digits are written, so a year passed as year % 100 comes out as two
// digits.
void AnadirDosCifras(QString& d, int n) {
    d += QLatin1Char(char('0' + n / 10 % 10));
    d += QLatin1Char(char('0' + n % 10));
}

}  // namespace

// Exact, case-sensitive match on the format string.
Forma FormaDe(const QString& formato) {
    if (formato == QLatin1String("dd/MM/yy")) return Forma::FechaCorta;
    if (formato == QLatin1String("dd/MM/yyyy")) return Forma::FechaLarga;
    if (formato == QLatin1String("HH:mm")) return Forma::HoraDosCifras;
    if (formato == QLatin1String("H:mm")) return Forma::Hora;
    if (formato == QLatin1String("#.##0,00")) return Forma::Miles;
    return Forma::Comun;  // sin formato, o uno desconocido: la forma española de siempre
}

namespace {

// Two passes. The first switch handles Forma::Comun for each kind directly, and any other Forma
// goes to the second switch. A value that does not fit that forma drops to formato::Valor at the
// end. A null cell writes nothing in any forma.
void AnadirCelda(QString& d, const Celda& c, Forma forma) {
    switch (c.tipo) {
    case Celda::Nulo: return;
    case Celda::Texto:
        if (forma == Forma::Comun) {
            d += c.t;
            return;
        }
        break;
    case Celda::Entero:
        if (forma == Forma::Comun) {
            AnadirEntero(d, c.i);
            return;
        }
        break;
    case Celda::Real:
        if (forma == Forma::Comun) {
            d += formato::Numero(c.r);
            return;
        }
        break;
    }
    switch (forma) {
    case Forma::Comun: break;
    case Forma::FechaCorta:
    case Forma::FechaLarga: {
        // Only text cells can be read as dates; numbers in a date format fall through to
        // formato::Valor.
        const QDate f = c.tipo == Celda::Texto ? ComoFecha(c.t) : QDate();
        if (!f.isValid()) break;
        AnadirDosCifras(d, f.day());
        d += QLatin1Char('/');
        AnadirDosCifras(d, f.month());
        d += QLatin1Char('/');
        if (forma == Forma::FechaCorta)
            AnadirDosCifras(d, f.year() % 100);
        else
            d += QString::number(f.year()).rightJustified(4, QLatin1Char('0'));
        return;
    }
    case Forma::HoraDosCifras:
    case Forma::Hora: {
        int h = 0, m = 0;
        bool ok = c.tipo == Celda::Texto && LeerHora(c.t, h, m);
        if (!ok && c.tipo == Celda::Texto) {  // 'YYYY-MM-DD HH:MM' y demás formas del formateador común
            const QString es = formato::HoraEs(c.t.toString());
            ok = !es.isEmpty() && LeerHora(es, h, m);
        }
        if (!ok) break;
        // The tens digit of the hour is dropped only for "H:mm" below 10: nine past five prints
        // "9:05" there and "09:05" with "HH:mm".
        if (forma == Forma::HoraDosCifras || h >= 10) d += QLatin1Char(char('0' + h / 10));
        d += QLatin1Char(char('0' + h % 10));
        d += QLatin1Char(':');
        AnadirDosCifras(d, m);
        return;
    }
    case Forma::Miles: {
        // Numbers are always accepted; text must parse with formato::LeerNumero.
        bool ok = c.tipo != Celda::Texto;
        const double v = c.tipo == Celda::Entero ? double(c.i)
                         : c.tipo == Celda::Real ? c.r
                                                 : formato::LeerNumero(c.t.toString(), &ok);
        if (!ok) break;
        AnadirMiles(d, v);
        return;
    }
    }
    d += formato::Valor(VarianteDe(c));  // lo que no tiene la forma pedida, tal cual
}

}  // namespace

// almacen holds any text built from the variant for as long as the cell is used.
void AnadirValor(QString& d, const QVariant& valor, Forma forma) {
    QString almacen;
    AnadirCelda(d, CeldaDe(valor, almacen), forma);
}

QString FormatearValor(const QVariant& valor, const QString& formato) {
    QString r;
    AnadirValor(r, valor, FormaDe(formato));
    return r;
}

namespace {

// Suma de una columna: entera mientras todos los valores lo son (sin pasar por double).
struct Acumulador {
    // Integers and integer-looking text add here exactly; anything else that parses as a number
    // goes into real.
    qint64 entero = 0;
    double real = 0;
    bool hayReal = false;

    void Sumar(const Celda& c) {
        switch (c.tipo) {
        case Celda::Entero: entero += c.i; break;
        case Celda::Real: hayReal = true, real += c.r; break;
        // Text such as "12" counts as an integer. Other forms count only if formato::LeerNumero
        // reads them, and unparseable text is ignored.
        case Celda::Texto: {
            bool ok = false;
            const qint64 e = c.t.toLongLong(&ok);
            if (ok) {
                entero += e;
            } else {
                const double d = formato::LeerNumero(c.t.toString(), &ok);
                if (ok) hayReal = true, real += d;
            }
            break;
        }
        case Celda::Nulo: break;
        }
    }
    // Once a real value has been added, the result is a double of both parts; otherwise it stays a
    // qint64.
    QVariant Valor() const { return hayReal ? QVariant(real + double(entero)) : QVariant(entero); }
    void Limpiar() { *this = Acumulador(); }
};

// La sentencia de SQLite del informe, paso a paso: las celdas se leen sin copiar la fila.
class Lector {
public:
    explicit Lector(sqlite3_stmt* st) : st_(st) {}
    // Maps SQLite storage classes to Celda kinds; anything that is not null, integer or float,
    // including blobs, is read as text.
    Celda Leer(int col) const {
        Celda c;
        switch (sqlite3_column_type(st_, col)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER: c.tipo = Celda::Entero, c.i = sqlite3_column_int64(st_, col); break;
        case SQLITE_FLOAT: c.tipo = Celda::Real, c.r = sqlite3_column_double(st_, col); break;
        default: {
            // El texto UTF-8 de SQLite se pasa a un búfer que se reutiliza (sin pedir memoria por
            // celda): cada celda se usa antes de leer la siguiente.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
            const int n = p ? sqlite3_column_bytes(st_, col) : 0;
            bool ascii = true;
            // Pure 7-bit text is widened byte by byte, skipping the UTF-8 decode; anything else
            // goes through fromUtf8.
            for (int i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(p[i]) < 0x80;
            if (ascii) {
                texto_.resize(n);
                QChar* dst = texto_.data();
                for (int i = 0; i < n; ++i) dst[i] = QLatin1Char(p[i]);
            } else {
                texto_ = QString::fromUtf8(p, n);
            }
            c.tipo = Celda::Texto;
            // The returned view points into texto_, so it is only valid until the next Leer on
            // this Lector.
            c.t = texto_;
        }
        }
        return c;
    }
    // Returns the first result column whose name matches case-insensitively, or -1.
    int Columna(const QString& nombre) const {
        for (int i = 0; i < sqlite3_column_count(st_); ++i)
            if (nombre.compare(QString::fromUtf8(sqlite3_column_name(st_, i)), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

private:
    sqlite3_stmt* st_;
    mutable QString texto_;
};

// Un control de texto de una banda preparado para el paginado: su columna ya resuelta.
struct Preparado {
    const Control* control;
    int columna = -1;     // Campo y Suma: índice en la fila
    Forma forma = Forma::Comun;
    int acumulador = -1;  // Suma
};

struct BandaPreparada {
    Seccion seccion;
    const Banda* banda;
    std::vector<Preparado> controles;
};

class Paginador {
public:
    // d_ is bound to the design before the shared pointer is moved into the model. The model then
    // keeps that design alive while its elements point at the design's controls.
    Paginador(std::shared_ptr<const Diseno> d, ModeloPaginas& modelo, QDate hoy)
        : d_(*d), modelo_(modelo), hoy_(hoy) {
        modelo_ = ModeloPaginas(std::move(d));
        // This is the lowest y a band may reach, which keeps the page footer free. Portrait with
        // margin 720 and a footer 400 high gives 16838 - 720 - 400 = 15718.
        limite_ = d_.AltoPagina() - d_.margen - d_.piePagina.alto;
    }

    // Must run once before Empezar. It resolves each Campo and Suma column by name, gives each
    // Suma its own accumulator under its scope, and reads the group key columns. Any missing
    // column fails with a StatementError naming it.
    bool Preparar(const Lector& registro, QSqlError* error) {
        for (int s = 0; s <= int(Seccion::PieInforme); ++s) {
            BandaPreparada& bp = bandas_[s];
            bp.seccion = Seccion(s);
            bp.banda = &d_.BandaDe(Seccion(s));
            for (const Control& c : bp.banda->controles) {
                Preparado p{&c};
                p.forma = FormaDe(c.formato);
                if (c.tipo == TipoControl::Campo || c.tipo == TipoControl::Suma) {
                    p.columna = registro.Columna(c.columna);
                    if (p.columna < 0) {
                        if (error)
                            *error = QSqlError(QString(), QStringLiteral("El informe no tiene la columna %1").arg(c.columna),
                                               QSqlError::StatementError);
                        return false;
                    }
                }
                if (c.tipo == TipoControl::Suma) {
                    p.acumulador = int(acumuladores_.size());
                    acumuladores_.emplace_back();
                    (c.ambito == Ambito::Grupo ? sumasGrupo_ : sumasInforme_).push_back({p.columna, p.acumulador});
                }
                bp.controles.push_back(p);
            }
        }
        for (const QString& col : d_.columnasGrupo) {
            const int i = registro.Columna(col);
            if (i < 0) {
                if (error)
                    *error = QSqlError(QString(), QStringLiteral("El informe no tiene la columna %1").arg(col),
                                       QSqlError::StatementError);
                return false;
            }
            clave_.push_back(i);
        }
        // Los pies de grupo muestran los valores del grupo: se guardan al empezar cada grupo.
        for (int s : {int(Seccion::PieGrupo)})
            for (const Preparado& p : bandas_[s].controles)
                if (p.control->tipo == TipoControl::Campo) columnasPie_.push_back(p.columna);
        return true;
    }

    // The first page gets the report header and then the page header; NuevaPagina only adds the
    // page header from the second page on.
    void Empezar() {
        NuevaPagina();
        Colocar(bandas_[int(Seccion::CabeceraInforme)], nullptr);
        Colocar(bandas_[int(Seccion::CabeceraPagina)], nullptr);
    }

    // Una fila de detalle del resultado.
    void Fila(const Lector& q) {
        // A new group starts on the first row, or when any key column differs from the stored key.
        if (!clave_.empty()) {
            bool nuevo = !enGrupo_;
            if (enGrupo_)
                for (size_t k = 0; k < clave_.size() && !nuevo; ++k) nuevo = Distinto(q.Leer(clave_[k]), claveActual_[k]);
            if (nuevo) {
                if (enGrupo_) CerrarGrupo();
                // Starts a new page before each group except the first when paginaNuevaPorGrupo is
                // set.
                if (grupos_ > 0 && d_.paginaNuevaPorGrupo) NuevaPagina();
                claveActual_.clear();
                // The key and the footer's Campo values are copied as QVariants from the group's
                // first row, because the cell views do not survive the next read.
                for (int i : clave_) claveActual_ << VarianteDe(q.Leer(i));
                valoresPie_.clear();
                for (int i : columnasPie_) valoresPie_ << VarianteDe(q.Leer(i));
                enGrupo_ = true;
                ++grupos_;
                Colocar(bandas_[int(Seccion::CabeceraGrupo)], &q);
            }
        }
        // Sums are added after the group header is placed, so a Suma there shows the accumulators
        // as they stood before this row.
        for (const auto& [col, acc] : sumasGrupo_) acumuladores_[acc].Sumar(q.Leer(col));
        for (const auto& [col, acc] : sumasInforme_) acumuladores_[acc].Sumar(q.Leer(col));
        Colocar(bandas_[int(Seccion::Detalle)], &q);
    }

    // Closes the last open group, adds the report footer and the last page footer, then resolves
    // %P now that the total is known.
    void Terminar() {
        if (enGrupo_) CerrarGrupo();
        Colocar(bandas_[int(Seccion::PieInforme)], nullptr);
        CerrarPagina();
        const int total = modelo_.Paginas();
        for (const auto& [pag, idx] : conTotal_) {
            Pagina& p = modelo_.paginas()[pag];
            Elemento& e = p.elementos[idx];
            // The resolved text is appended to the page's buffer and the element is repointed to
            // it.
            const QString t = ResolverCodigos(e.control->texto, hoy_, pag + 1, total);
            e.inicio = int(p.textos.size());
            e.largo = int(t.size());
            p.textos += t;
        }
    }

private:
    // Como agrupa la base: el texto sin mayúsculas.
    static bool Distinto(const Celda& a, const QVariant& b) {
        // Null equals only null.
        if (a.tipo == Celda::Nulo || b.isNull()) return (a.tipo == Celda::Nulo) != b.isNull();
        // Text compares only with text, and case-insensitively, so "Lima" and "LIMA" are the same
        // group; text against a number always counts as different.
        if (a.tipo == Celda::Texto || b.metaType().id() == QMetaType::QString)
            return a.tipo != Celda::Texto || b.metaType().id() != QMetaType::QString ||
                   a.t.compare(b.toString(), Qt::CaseInsensitive) != 0;
        if (a.tipo == Celda::Entero && b.metaType().id() == QMetaType::LongLong) return a.i != b.toLongLong();
        // Mixed integer and real keys compare as doubles.
        return (a.tipo == Celda::Entero ? double(a.i) : a.r) != b.toDouble();
    }

    void CerrarGrupo() {
        // Passing true makes Campo controls in the group footer print the values stored when the
        // group started, not those of the current row.
        Colocar(bandas_[int(Seccion::PieGrupo)], nullptr, true);
        // Only group-scope sums reset; report-scope sums keep running.
        for (const auto& [col, acc] : sumasGrupo_) acumuladores_[acc].Limpiar();
        enGrupo_ = false;
    }

    void CerrarPagina() {
        if (!abierta_) return;
        const BandaPreparada& pie = bandas_[int(Seccion::PiePagina)];
        // The page footer sits at a fixed place, with its bottom edge on the bottom margin,
        // however much of the body was filled.
        Emitir(pie, d_.AltoPagina() - d_.margen - pie.banda->alto, nullptr, false);
        abierta_ = false;
    }

    void NuevaPagina() {
        CerrarPagina();
        // La página anterior da la medida de la siguiente: sin crecer a saltos copiando.
        Pagina nueva;
        // Reserving the previous page's sizes avoids repeated reallocation as elements and text
        // are appended.
        if (modelo_.Paginas() > 0) {
            nueva.elementos.reserve(modelo_.paginas().last().elementos.size());
            nueva.textos.reserve(modelo_.paginas().last().textos.size());
        }
        modelo_.paginas().append(std::move(nueva));
        abierta_ = true;
        y_ = d_.margen;
        // inicioCuerpo_ is taken after the page header, so Colocar can tell an empty body from a
        // used one.
        if (modelo_.Paginas() > 1) Colocar(bandas_[int(Seccion::CabeceraPagina)], nullptr);
        inicioCuerpo_ = y_;
    }

    // Coloca una banda en la página en curso, o en una nueva si no cabe (las bandas no se parten).
    void Colocar(const BandaPreparada& b, const Lector* fila, bool pieGrupo = false) {
        const int alto = b.banda->alto;
        if (alto <= 0 && b.controles.empty()) return;
        // Breaks only when the band overflows limite_ and the body already holds something. A band
        // taller than the whole body is therefore placed on the fresh page anyway instead of
        // starting page after page. The page header never triggers a break.
        if (y_ + alto > limite_ && y_ > inicioCuerpo_ && b.seccion != Seccion::CabeceraPagina) NuevaPagina();
        Emitir(b, y_, fila, pieGrupo);
        y_ += alto;
    }

    void Emitir(const BandaPreparada& b, int y, const Lector* fila, bool pieGrupo) {
        Pagina& pagina = modelo_.paginas().last();
        // The page count equals the current page's 1-based number, since this page is the last
        // one.
        const int numero = modelo_.Paginas();
        int pie = 0;
        for (const Preparado& p : b.controles) {
            const Control& c = *p.control;
            QString& textos = pagina.textos;
            const qsizetype inicio = textos.size();
            switch (c.tipo) {
            case TipoControl::Etiqueta:
                // %P is not known yet, so the label is written with 0 as the total and its
                // position is saved for Terminar.
                if (c.texto.contains(QLatin1String("%P"))) conTotal_.push_back({numero - 1, int(pagina.elementos.size())});
                textos += ResolverCodigos(c.texto, hoy_, numero, 0);
                break;
            case TipoControl::Campo:
                // pie counts the footer's Campo controls in band order, the same order in which
                // Preparar stored columnasPie_.
                if (pieGrupo)
                    AnadirValor(textos, valoresPie_.value(pie++), p.forma);
                else if (fila)
                    AnadirCelda(textos, fila->Leer(p.columna), p.forma);
                break;
            case TipoControl::Suma: AnadirValor(textos, acumuladores_[p.acumulador].Valor(), p.forma); break;
            default: break;
            }
            // Positions are absolute twips on the page: the margin plus the control's x, and the
            // band's y plus the control's y. Every control gets an element, with length 0 when it
            // has no text.
            pagina.elementos.append(Elemento{&c, d_.margen + c.rect.x(), y + c.rect.y(), int(inicio),
                                             int(textos.size() - inicio), c.tipo, b.seccion});
        }
    }

    const Diseno& d_;
    ModeloPaginas& modelo_;
    QDate hoy_;
    BandaPreparada bandas_[int(Seccion::PieInforme) + 1];
    std::vector<Acumulador> acumuladores_;
    std::vector<std::pair<int, int>> sumasGrupo_, sumasInforme_;  // (columna, acumulador)
    std::vector<int> clave_, columnasPie_;
    QVariantList claveActual_, valoresPie_;
    std::vector<std::pair<int, int>> conTotal_;  // (página, elemento) con %P por resolver
    bool enGrupo_ = false, abierta_ = false;
    int grupos_ = 0;
    int y_ = 0, limite_ = 0, inicioCuerpo_ = 0;
};

}  // namespace

namespace {

// Builds the error from SQLite's last message and code on that connection.
QSqlError ErrorSqlite(sqlite3* db) {
    return QSqlError(QStringLiteral("SQLite"), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_errcode(db)));
}

// Enlaza los valores en orden, uno por '?'.
bool Enlazar(sqlite3_stmt* st, const QVariantList& valores) {
    // SQLite parameters are numbered from 1, hence i + 1; the first failed bind stops the loop and
    // returns false.
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores.at(i);
        int rc;
        switch (v.isNull() ? QMetaType::UnknownType : v.metaType().id()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(st, i + 1); break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong: rc = sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because t is destroyed
            // when this case ends.
            rc = sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

}  // namespace

bool Paginar(const Diseno& diseno, const Consulta& consulta, ModeloPaginas& modelo, QSqlError* error, QDate hoy) {
    // An invalid date means today; passing a fixed date makes %d and %D repeatable.
    if (!hoy.isValid()) hoy = QDate::currentDate();
    // The model is emptied first, so every failure below leaves an empty model.
    modelo = ModeloPaginas();
    QSqlDatabase db = QSqlDatabase::database(consulta.conexion, false);
    const QVariant manija = db.isOpen() ? db.driver()->handle() : QVariant();
    // Only a connection whose driver handle is a sqlite3* is used; any other driver, or a closed
    // or unknown connection, is reported as not open.
    sqlite3* base = manija.isValid() && qstrcmp(manija.typeName(), "sqlite3*") == 0
                        ? *static_cast<sqlite3* const*>(manija.constData())
                        : nullptr;
    if (!base) {
        if (error)
            *error = QSqlError(QString(), QStringLiteral("La conexión %1 no está abierta").arg(consulta.conexion),
                               QSqlError::ConnectionError);
        return false;
    }
    // La sentencia se recorre con SQLite directamente: el paginado es casi todo leer filas.
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = consulta.sql.toUtf8();
    if (sqlite3_prepare_v2(base, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK || !Enlazar(st, consulta.valores)) {
        if (error) *error = ErrorSqlite(base);
        // sqlite3_finalize accepts a null statement, so this line also runs when prepare itself
        // failed.
        sqlite3_finalize(st);
        return false;
    }
    // From here on, the guard finalizes the statement on every return.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);
    const Lector lector(st);
    // Pagination fills a separate model, which replaces the caller's only after all rows have been
    // read.
    ModeloPaginas nuevo;
    Paginador p(std::make_shared<const Diseno>(diseno), nuevo, hoy);
    if (!p.Preparar(lector, error)) return false;
    p.Empezar();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) p.Fila(lector);
    if (rc != SQLITE_DONE) {  // la lectura se cortó a medias: ningún informe a medias
        if (error) *error = ErrorSqlite(base);
        return false;
    }
    p.Terminar();
    modelo = std::move(nuevo);
    return true;
}

}  // namespace informes
