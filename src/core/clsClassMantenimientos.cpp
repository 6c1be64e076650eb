/*
 * Maps the columns of one table onto form controls and builds parameterised SQL from them. The
 * caller sizes the field list with Elementos, then gives each field its column name, type, key
 * flag and control. Values move between the controls and ValorCampo through ObtenerDatosControles,
 * MostrarDatosControles and BorrarDatosControles. InsertarRegistro, ModificarRegistro,
 * EliminarRegistro and BuscarRegistro turn the fields into statements with positional
 * placeholders, all run through ejecutar, which records sentencia_, valores_ and historial_. Empty
 * values depend on column types that cargarTipos reads once per table. Failures show the shared
 * SQL error box and return false.
 */
#include "core/clsClassMantenimientos.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "platform/mensajes.h"
#include "platform/selector_fecha.h"
#include "platform/teclado.h"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTextEdit>

namespace {

// These are the values of TipoDatos that the code compares against. Any other text gets no special
// handling.
const QString kNumerico = QStringLiteral("Numerico");
const QString kCaracter = QStringLiteral("Caracter");
const QString kDecimal = QStringLiteral("Decimal");

// Un texto que el motor tomaría por número (sin "inf" ni "nan", que QString::toDouble admite).
bool pareceNumero(const QString& t) {
    // Matches "12", "-3.5", ".5" and "1e3". It rejects "inf", "nan", "1,5" and "0x1".
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(t).hasMatch();
}

// Un valor "sin comillas": número entero de 64 bits o real; lo que no es número va como texto.
QVariant valorSinComillas(const QString& valor) {
    const QString t = valor.trimmed();
    // Examples: "  " gives an invalid QVariant, which binds as NULL. "42" gives the qint64 42, and
    // "3.5" gives a double. "12ab" stays text, and so does "1,5".
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    const qint64 entero = t.toLongLong(&ok);
    if (ok)
        return QVariant(entero);
    // Digits that overflow qint64, such as "99999999999999999999", fail toLongLong but still match
    // the pattern, so they become a double.
    if (pareceNumero(t))
        return QVariant(t.toDouble());
    return QVariant(t);
}

// Clases de control que la clase sabe leer, mostrar y borrar.
enum class Clase { Ninguna, Caja, CajaMultilinea, Combo, Selector, SelectorVacio, Etiqueta, Desconocida };

Clase claseDe(const QWidget* control) {
    if (!control)
        return Clase::Ninguna;
    // SelectorFecha is tested first, so it is always classified as SelectorVacio whatever its base
    // class. QComboBox is tested before the generic text controls for the same reason.
    if (qobject_cast<const SelectorFecha*>(control))
        return Clase::SelectorVacio;
    if (qobject_cast<const QComboBox*>(control))
        return Clase::Combo;
    if (qobject_cast<const QDateTimeEdit*>(control))
        return Clase::Selector;
    if (qobject_cast<const QLineEdit*>(control))
        return Clase::Caja;
    if (qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control))
        return Clase::CajaMultilinea;
    if (qobject_cast<const QLabel*>(control))
        return Clase::Etiqueta;
    return Clase::Desconocida;
}

// Un control de clase desconocida solo llega aquí asignado a mano en DefinicionCampo: se avisa.
void avisarDesconocido(const DefinicionCampo& c) {
    // Called only after claseDe has returned Desconocida, so ControlRelacionado is not null here.
    qCritical("clsClassMantenimientos: el campo %s tiene un control que no se puede enlazar (%s)",
              qPrintable(c.NombreCampo), c.ControlRelacionado->metaObject()->className());
}

QString textoMultilinea(const QWidget* control) {
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control))
        return p->toPlainText();
    // Only called for CajaMultilinea controls, so anything that is not a QPlainTextEdit is a
    // QTextEdit.
    return static_cast<const QTextEdit*>(control)->toPlainText();
}

void ponerTextoMultilinea(QWidget* control, const QString& texto) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->setPlainText(texto);
    else
        static_cast<QTextEdit*>(control)->setPlainText(texto);
}

// Error propio de la clase, con el mismo cuadro que los de la base.
QSqlError errorDeClase(const QString& descripcion) {
    return QSqlError(QStringLiteral("clsClassMantenimientos"), descripcion, QSqlError::StatementError);
}

// Texto de un control pasado como valor de búsqueda (etiqueta, caja de texto...).
QString textoDeControl(QObject* control) {
    if (auto* l = qobject_cast<QLabel*>(control))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(control))
        return c->currentText();
    // Other objects are read through their "text" property. A null object gives empty text.
    return control ? control->property("text").toString() : QString();
}

QString textoCriterio(const QVariant& v) {
    // A criterion holding a QObject pointer, such as a QLabel, contributes the control's current
    // text. Any other value is converted with toString.
    if (v.metaType().flags() & QMetaType::PointerToQObject)
        return textoDeControl(qvariant_cast<QObject*>(v));
    return v.toString();
}

// Selectores de fecha y hora: la pantalla habla dd/MM/yyyy, la base 'yyyy-MM-dd' y 'HH:mm'.
bool tieneFecha(const QDateTimeEdit* d) {
    return d->displayedSections() & QDateTimeEdit::DateSections_Mask;
}
bool tieneHora(const QDateTimeEdit* d) {
    return d->displayedSections() & QDateTimeEdit::TimeSections_Mask;
}

QString leerSelector(const QDateTimeEdit* d) {
    // Un selector "sin fecha" muestra su texto especial en el mínimo.
    if (!d->specialValueText().isEmpty() && d->dateTime() == d->minimumDateTime())
        return QString();
    // Example outputs: "yyyy-MM-dd HH:mm" when both sections are shown, only the date for a
    // date-only display, and only the time for a time-only one.
    const QString fecha = d->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString hora = d->time().toString(QStringLiteral("HH:mm"));
    if (tieneFecha(d) && tieneHora(d))
        return fecha + QLatin1Char(' ') + hora;
    return tieneFecha(d) ? fecha : hora;
}

void limpiarSelector(QDateTimeEdit* d) {
    // A plain selector has no empty state, so clearing it means today at 00:00.
    d->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

QDate leerFecha(const QString& texto, const QString& formatoPantalla) {
    // Trying the first ten characters first lets a stored "yyyy-MM-dd HH:mm" still yield its date.
    // Next comes the display format on the whole text, then dd/MM/yyyy. If none matches, the
    // result is an invalid QDate.
    QDate f = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!f.isValid())
        f = QDate::fromString(texto, formatoPantalla);
    if (!f.isValid())
        f = QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
    return f;
}

QTime leerHora(const QString& texto) {
    // The first format that parses wins, so "9:05" is read by "H:mm".
    for (const char* formato : {"HH:mm", "H:mm", "HH:mm:ss", "H:mm:ss"}) {
        const QTime h = QTime::fromString(texto, QLatin1String(formato));
        if (h.isValid())
            return h;
    }
    return QTime();
}

void mostrarSelector(QDateTimeEdit* d, const QString& valor) {
    const QString t = valor.trimmed();
    // Un valor que no se entiende no deja en pantalla la fecha del registro anterior.
    auto vaciar = [d] {
        if (!d->specialValueText().isEmpty())
            d->setDateTime(d->minimumDateTime());
        else
            limpiarSelector(d);
    };
    if (t.isEmpty()) {
        vaciar();
        return;
    }
    if (tieneFecha(d)) {
        const QDate f = leerFecha(t, d->displayFormat());
        if (!f.isValid()) {
            vaciar();
            return;
        }
        QTime h(0, 0);
        // The time starts at character 11, just after "yyyy-MM-dd ". An unreadable time falls back
        // to midnight but keeps the date.
        if (tieneHora(d) && t.size() > 10)
            h = leerHora(t.mid(11));
        d->setDateTime(QDateTime(f, h.isValid() ? h : QTime(0, 0)));
        return;
    }
    const QTime h = leerHora(t);
    if (h.isValid())
        d->setTime(h);
    else
        vaciar();
}

} // namespace

void clsClassMantenimientos::Elementos(int n) {
    // A negative n leaves one slot, and otherwise there are n+1 slots, so fields can be numbered
    // 0..n. All previous definitions are replaced with empty ones.
    campos_.assign(static_cast<size_t>(n < 0 ? 1 : n + 1), DefinicionCampo{});
}

// Los tipos de las columnas, leídos una vez por tabla. Si no se pueden leer no se guarda nada: un
// vacío iría con la clase equivocada (o '' en una clave externa) y se quedaría así en la sesión.
bool clsClassMantenimientos::cargarTipos(QSqlError* error) const {
    // The cache is keyed by table name. tablaTipos_ is set only after a full success, so a failed
    // read is retried on the next call.
    if (tablaTipos_ == tabla_) return true;
    QHash<QString, bool> tipos;
    const QString tabla = QString(tabla_).replace('"', "\"\"");
    QSqlQuery q(Conexion());
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabla))) {
        *error = q.lastError();
        return false;
    }
    while (q.next()) {
        const QString tipo = q.value(2).toString().toUpper();
        const bool texto = tipo.isEmpty() || tipo.contains(QLatin1String("CHAR")) ||
                           tipo.contains(QLatin1String("TEXT")) || tipo.contains(QLatin1String("CLOB"));
        // Names are lowercased so that lookups ignore case.
        tipos.insert(q.value(1).toString().toLower(), texto);
    }
    // Una columna que apunta a otra tabla: un texto vacío no existe allí y rompe la clave.
    if (q.lastError().isValid() || !q.exec(QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(tabla))) {
        *error = q.lastError();
        return false;
    }
    while (q.next()) tipos.insert(q.value(3).toString().toLower(), false);
    if (q.lastError().isValid()) {
        *error = q.lastError();
        return false;
    }
    // The map is replaced as a whole, so a partial read never becomes visible.
    columnasTexto_ = tipos;
    tablaTipos_ = tabla_;
    return true;
}

// Solo un valor vacío necesita los tipos; sin poder leerlos, el cuadro del error y nada escrito.
bool clsClassMantenimientos::tiposParaVacios() const {
    bool hayVacio = false;
    // The loop stops at the first empty value.
    for (int i = 0; i < definidos() && !hayVacio; ++i) hayVacio = Campo(i).ValorCampo.isEmpty();
    QSqlError error;
    if (!hayVacio || cargarTipos(&error)) return true;
    MostrarErrorSQL(error);
    return false;
}

bool clsClassMantenimientos::vacioComoTexto(const QString& columna) const {
    QSqlError error;
    cargarTipos(&error);  // quien escribe ya los cargó (o se detuvo)
    // A column missing from the map defaults to text.
    return columnasTexto_.value(columna.toLower(), true);
}

// Un valor "entre comillas": texto. Vacío en una columna que no es de texto o con clave externa va como Null.
QVariant clsClassMantenimientos::valorEntreComillas(int i) const {
    const QString& v = Campo(i).ValorCampo;
    if (v.isEmpty()) {
        // QVariant(QString()) holds a null string and binds NULL. The literal "" binds an empty
        // string. An empty value therefore becomes NULL in an INTEGER or foreign-key column and ''
        // in a VARCHAR column.
        if (!vacioComoTexto(Campo(i).NombreCampo))
            return QVariant(QString());
        return QVariant(QStringLiteral(""));
    }
    return QVariant(v);
}

QVariant clsClassMantenimientos::valorClave(int i) const {
    // Numeric keys go through the same parse as valorSinComillas. Every other key follows the text
    // rule.
    if (Campo(i).TipoDatos == kNumerico)
        return valorSinComillas(Campo(i).ValorCampo);
    return valorEntreComillas(i);
}

bool clsClassMantenimientos::clavesValidas(QSqlError* error) const {
    for (int i = 0; i < definidos(); ++i) {
        const DefinicionCampo& c = Campo(i);
        if (!c.CampoClave)
            continue;
        // Una clave vacía o que no es número no encuentra fila: la sentencia "iría bien" sin escribir nada.
        const QVariant v = valorClave(i);
        const bool vacia = c.ValorCampo.trimmed().isEmpty();
        // A Numerico key that does not parse, such as "12a", stays text and is rejected. "3.5"
        // becomes a double and passes.
        const bool noNumero = c.TipoDatos == kNumerico && v.typeId() == QMetaType::QString;
        if (vacia || noNumero) {
            *error = errorDeClase(QStringLiteral("La clave %1 de %2 no tiene un valor válido: '%3'.")
                                      .arg(c.NombreCampo, tabla_, c.ValorCampo));
            return false;
        }
    }
    return true;
}

// Key values are appended to the caller's list, after any SET values already there, so they follow
// placeholder order. With no key fields the result is an empty string.
QString clsClassMantenimientos::listaWhere(QVariantList& valores) const {
    QStringList condiciones;
    for (int i = 0; i < definidos(); ++i) {
        if (!Campo(i).CampoClave)
            continue;
        condiciones << Campo(i).NombreCampo + QStringLiteral("=?");
        valores << valorClave(i);
    }
    return condiciones.join(QStringLiteral(" AND "));
}

bool clsClassMantenimientos::ejecutar(const QString& sql, const QVariantList& valores, QSqlError* error,
                                      QSqlQuery* consulta) {
    sentencia_ = sql;
    valores_ = valores;
    // Public operations clear historial_ when they start, so it lists every statement of the last
    // operation, including the renumbering updates.
    historial_.append({sql, valores});
    QSqlQuery propia(Conexion());
    // Only the internal query is made forward-only. A query passed in by the caller keeps its own
    // settings.
    propia.setForwardOnly(true);
    QSqlQuery& q = consulta ? *consulta : propia;
    if (EjecutarSentencia(q, sql, valores))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

bool clsClassMantenimientos::InsertarRegistro() {
    historial_.clear();
    if (!tiposParaVacios()) return false;
    QStringList columnas, marcas;
    QVariantList valores;
    // Every field goes into the INSERT, keys included. Empty values follow valorEntreComillas.
    for (int i = 0; i < definidos(); ++i) {
        columnas << Campo(i).NombreCampo;
        marcas << QStringLiteral("?");
        valores << valorEntreComillas(i);
    }
    // Table and column names are pasted into the statement text; only the values are bound.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabla_, columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
    QSqlError error;
    if (ejecutar(sql, valores, &error))
        return true;
    MostrarErrorSQL(error);
    return false;
}

bool clsClassMantenimientos::ModificarRegistro() {
    historial_.clear();
    if (!tiposParaVacios()) return false;
    QStringList asignaciones;
    QVariantList valores;
    // Keys are left out of SET; listaWhere adds them after the assigned values, matching the order
    // of the placeholders.
    for (int i = 0; i < definidos(); ++i) {
        if (Campo(i).CampoClave)
            continue;
        asignaciones << Campo(i).NombreCampo + QStringLiteral("=?");
        valores << valorEntreComillas(i);
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(tabla_, asignaciones.join(QLatin1Char(',')));
    const QString donde = listaWhere(valores);
    if (!donde.isEmpty())
        sql += QStringLiteral(" WHERE ") + donde;
    QSqlError error;
    // The keys are checked before running, so an empty or unparsable key is reported instead of an
    // UPDATE that matches no row.
    if (!clavesValidas(&error)) {
        MostrarErrorSQL(error);
        return false;
    }
    if (ejecutar(sql, valores, &error))
        return true;
    MostrarErrorSQL(error);
    return false;
}

int clsClassMantenimientos::Indice(const QString& columna) const {
    // The first field whose name matches, ignoring case, wins. An absent column gives -1, so Valor
    // returns empty text and PonerValor does nothing.
    for (int i = 0; i < definidos(); ++i)
        if (Campo(i).NombreCampo.compare(columna, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString clsClassMantenimientos::Valor(const QString& columna) const {
    const int i = Indice(columna);
    return i < 0 ? QString() : Campo(i).ValorCampo;
}

void clsClassMantenimientos::PonerValor(const QString& columna, const QString& valor) {
    const int i = Indice(columna);
    if (i >= 0) Campo(i).ValorCampo = valor;
}

bool clsClassMantenimientos::EliminarRegistro(bool sinRenumerar) {
    historial_.clear();
    QVariantList valores;
    // The statement is built before the keys are checked; listaWhere fills valores in the
    // meantime.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabla_, listaWhere(valores));

    // La hoja y el número de la captura borrada son los de su clave.
    qint64 idCabecera = 0;
    int numRegistro = 0;
    bool hayHoja = false, hayNumero = false;
    for (int i = 0; i < definidos(); ++i) {
        // hayHoja and hayNumero become true only when the values parse, so renumbering is skipped
        // for a table without both columns.
        if (Campo(i).NombreCampo.compare(QLatin1String("IdCabecera"), Qt::CaseInsensitive) == 0)
            idCabecera = Campo(i).ValorCampo.trimmed().toLongLong(&hayHoja);
        else if (Campo(i).NombreCampo.compare(QLatin1String("NumRegistro"), Qt::CaseInsensitive) == 0)
            numRegistro = Campo(i).ValorCampo.trimmed().toInt(&hayNumero);
    }

    return todoONada([&](QSqlError* error) {
        QSqlQuery borrado(Conexion());
        if (!clavesValidas(error) || !ejecutar(sql, valores, error, &borrado))
            return false;
        // Sin fila borrada no hay hueco que cerrar: es un fallo y nada se renumera.
        if (borrado.numRowsAffected() < 1) {
            *error = errorDeClase(QStringLiteral("No existe ningún registro con esa clave en %1.").arg(tabla_));
            return false;
        }
        // Renumbering runs only after a successful delete, only when both numbers were read, and
        // only when sinRenumerar is false.
        return sinRenumerar || !hayHoja || !hayNumero || renumerar(idCabecera, numRegistro, error);
    });
}

bool clsClassMantenimientos::todoONada(const std::function<bool(QSqlError*)>& trabajo) {
    QSqlDatabase db = Conexion();
    Transaccion transaccion(db);
    // If the transaction could not start, trabajo never runs and that error is the one shown.
    QSqlError error = transaccion.Error();
    bool ok = !error.isValid() && trabajo(&error);
    // A commit is attempted only when this Transaccion began one. A failed commit turns the whole
    // result into a failure.
    if (ok && transaccion.Iniciada() && !transaccion.Confirmar()) {
        error = transaccion.Error();
        ok = false;
    }
    if (ok)
        return true;
    MostrarErrorSQL(error);
    return false;
}

// Closes the gap left by a deleted record. Example: deleting 3 with a maximum of 5 runs n=3 (4
// becomes 3) and then n=4 (5 becomes 4). The order is ascending because each number is freed by
// the step before it.
bool clsClassMantenimientos::renumerar(qint64 idCabecera, int numRegistroBorrado, QSqlError* error) {
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    if (!ejecutar(QStringLiteral("SELECT MAX(NumRegistro) as maximo from ANIAHO WHERE IdCabecera =?"),
                  {QVariant(idCabecera)}, error, &q))
        return false;
    if (!q.next()) {
        if (q.lastError().type() != QSqlError::NoError) {
            if (error)
                *error = q.lastError();
            return false;
        }
        // Running out of rows with no error means there is nothing to renumber.
        return true;
    }
    if (q.value(0).isNull())
        return true; // la hoja se quedó sin capturas
    const int maximo = q.value(0).toInt();
    // Releases the SELECT before the updates on the same table.
    q.finish();
    // When the deleted record had the highest number, the range is empty and nothing changes.
    for (int n = numRegistroBorrado; n <= maximo - 1; ++n) {
        if (!ejecutar(QStringLiteral("UPDATE ANIAHO SET NumRegistro=? WHERE IdCabecera =? AND NumRegistro=?"),
                      {QVariant(qint64(n)), QVariant(idCabecera), QVariant(qint64(n + 1))}, error))
            return false;
    }
    return true;
}

bool clsClassMantenimientos::RenumerarNumRegistro(qint64 idCabecera, int numRegistroBorrado) {
    historial_.clear();
    return todoONada([&](QSqlError* error) { return renumerar(idCabecera, numRegistroBorrado, error); });
}

bool clsClassMantenimientos::ControlRelacionado(int i, QWidget* control) {
    // A null control is Ninguna, so it is accepted and clears the link.
    if (claseDe(control) == Clase::Desconocida) {
        // Un control que la clase no sabe leer perdería los datos de su columna sin avisar.
        qCritical("clsClassMantenimientos: el control %s (%s) del campo %s no es de una clase que se pueda "
                  "enlazar",
                  qPrintable(control->objectName()), control->metaObject()->className(),
                  qPrintable(Campo(i).NombreCampo));
        return false;
    }
    Campo(i).ControlRelacionado = control;
    return true;
}

void clsClassMantenimientos::ObtenerDatosControles() {
    for (int i = 0; i < definidos(); ++i) {
        DefinicionCampo& c = Campo(i);
        QWidget* control = c.ControlRelacionado;
        switch (claseDe(control)) {
        case Clase::Ninguna:
            break;
        case Clase::Combo: {
            const QString texto = static_cast<QComboBox*>(control)->currentText();
            // Three readings: a linked field takes one part of the text with
            // ObtenerParteCombo(...,true), a simple combo takes all of it trimmed, and the rest
            // use ObtenerParteCombo(...,false).
            if (!c.CampoRelacionado.isEmpty())
                c.ValorCampo = ObtenerParteCombo(texto, kSeparadorBusqueda, true);
            else if (c.ComboSimple)
                c.ValorCampo = texto.trimmed();
            else
                c.ValorCampo = ObtenerParteCombo(texto, kSeparadorBusqueda, false);
            break;
        }
        case Clase::Selector:
            c.ValorCampo = leerSelector(static_cast<QDateTimeEdit*>(control));
            break;
        case Clase::SelectorVacio: {
            const QDate f = static_cast<SelectorFecha*>(control)->Fecha();
            // A null date from the selector becomes empty text, which the writes then treat as
            // empty.
            c.ValorCampo = f.isNull() ? QString() : f.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        }
        case Clase::Caja: {
            // Los decimales se escriben con coma y se guardan con punto.
            const QString texto = static_cast<QLineEdit*>(control)->text();
            // Example: "3,5" is stored as "3.5". Other types keep the text as typed.
            c.ValorCampo = c.TipoDatos == kDecimal ? QString(texto).replace(QLatin1Char(','), QLatin1Char('.')) : texto;
            break;
        }
        case Clase::CajaMultilinea:
            c.ValorCampo = textoMultilinea(control);
            break;
        case Clase::Etiqueta:
            c.ValorCampo = static_cast<QLabel*>(control)->text();
            break;
        case Clase::Desconocida:
            avisarDesconocido(c);
            break;
        }
    }
}

void clsClassMantenimientos::MostrarDatosControles() {
    for (int i = 0; i < definidos(); ++i) {
        const DefinicionCampo& c = Campo(i);
        QWidget* control = c.ControlRelacionado;
        QString texto = c.ValorCampo;
        // Only boxes and labels get the comma version. Combos and date selectors are given the raw
        // ValorCampo.
        if (c.TipoDatos == kDecimal)
            texto.replace(QLatin1Char('.'), QLatin1Char(','));
        switch (claseDe(control)) {
        case Clase::Ninguna:
            break;
        case Clase::Combo: {
            auto* combo = static_cast<QComboBox*>(control);
            // For a linked field the combo is searched for the text read from the related table,
            // which costs one query per field on every display.
            const QString buscado = c.CampoRelacionado.isEmpty() ? c.ValorCampo : ObtenerPrimerCampo(i);
            if (qobject_cast<ComboDatos*>(combo))
                SeleccionarDataCombo(combo, buscado);
            else
                SeleccionarCombo(combo, buscado);
            break;
        }
        case Clase::Selector:
            mostrarSelector(static_cast<QDateTimeEdit*>(control), c.ValorCampo);
            break;
        case Clase::SelectorVacio:
            // Vacío o ilegible: sin fecha (PonerFecha vacía el selector con una fecha no válida).
            static_cast<SelectorFecha*>(control)->PonerFecha(
                leerFecha(c.ValorCampo.trimmed(), QStringLiteral("dd/MM/yyyy")));
            break;
        case Clase::Caja:
            static_cast<QLineEdit*>(control)->setText(texto);
            break;
        case Clase::CajaMultilinea:
            ponerTextoMultilinea(control, texto);
            break;
        case Clase::Etiqueta:
            static_cast<QLabel*>(control)->setText(texto);
            break;
        case Clase::Desconocida:
            avisarDesconocido(c);
            break;
        }
    }
}

QString clsClassMantenimientos::ObtenerPrimerCampo(int i) {
    const DefinicionCampo& c = Campo(i);
    // rtrim removes trailing padding. With a second column the two parts are joined by five
    // spaces, and a null part becomes ''.
    QString sql;
    if (c.CampoRelacionado2.isEmpty())
        sql = QStringLiteral("SELECT rtrim(%1) as devolver FROM %2 WHERE %3=?")
                  .arg(c.CampoRelacionado, c.NombreTablaCampo, c.NombreCampo);
    else
        sql = QStringLiteral("SELECT (ifnull(rtrim(%1),'') || '     ' || ifnull(rtrim(%2),'')) as devolver "
                             "FROM %3 WHERE %4=?")
                  .arg(c.CampoRelacionado, c.CampoRelacionado2, c.NombreTablaCampo, c.NombreCampo);
    // The key is bound as a number only for Numerico fields, so it compares the same way as the
    // stored column.
    const QVariant valor = c.TipoDatos == kNumerico ? valorSinComillas(c.ValorCampo) : QVariant(c.ValorCampo);
    QSqlQuery q(Conexion());
    QSqlError error;
    if (!ejecutar(sql, {valor}, &error, &q)) {
        MostrarErrorSQL(error);
        return QString();
    }
    // Only the first row is used. No row gives empty text with no message.
    return q.next() ? q.value(0).toString() : QString();
}

void clsClassMantenimientos::BorrarDatosControles() {
    for (int i = 0; i < definidos(); ++i) {
        QWidget* control = Campo(i).ControlRelacionado;
        switch (claseDe(control)) {
        case Clase::Ninguna:
            break;
        case Clase::Combo: {
            auto* combo = static_cast<QComboBox*>(control);
            // Index -1 leaves nothing selected. An editable combo also keeps typed text, which has
            // to be cleared separately.
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->clearEditText();
            break;
        }
        case Clase::Selector:
            limpiarSelector(static_cast<QDateTimeEdit*>(control));
            break;
        case Clase::SelectorVacio:
            // Clearing sets today's date, whereas showing an empty value leaves this selector
            // without a date.
            static_cast<SelectorFecha*>(control)->PonerFecha(QDate::currentDate());
            break;
        case Clase::Caja:
            static_cast<QLineEdit*>(control)->clear();
            break;
        case Clase::CajaMultilinea:
            ponerTextoMultilinea(control, QString());
            break;
        case Clase::Etiqueta:
            static_cast<QLabel*>(control)->clear();
            break;
        case Clase::Desconocida:
            avisarDesconocido(Campo(i));
            break;
        }
    }
}

void clsClassMantenimientos::EstablecerLongitudControles() {
    // La longitud la cuida el filtro de teclas cuando la caja lo tiene (las de dígitos: lo pegado se
    // limpia antes de cortarse) y también en las de varias líneas, que no tienen longitud propia.
    for (int i = 0; i < definidos(); ++i) {
        QWidget* control = Campo(i).ControlRelacionado;
        const Clase clase = claseDe(control);
        // Combos, selectors and labels get no length limit.
        if (clase == Clase::Caja || clase == Clase::CajaMultilinea)
            plataforma::PonerLongitudMaxima(control, Campo(i).Tamaño);
    }
}

bool clsClassMantenimientos::ComprobarDatos() {
    bool correcto = true;
    QWidget* primero = nullptr;
    for (int i = 0; i < definidos(); ++i) {
        // Only fields that are both obligatory and empty are reported, each with its own message
        // box.
        if (!Campo(i).ValorCampo.isEmpty() || !Campo(i).Obligatorio)
            continue;
        plataforma::MostrarMensaje(
            QStringLiteral("El campo ") + Campo(i).NombreCampo + QStringLiteral(" es obligatorio."),
            plataforma::Botones::Aceptar, plataforma::Icono::Exclamacion, QStringLiteral("Faltan datos"));
        correcto = false;
        // ControlEntrada is preferred, for fields whose value is shown in one control and typed
        // into another.
        QWidget* control = Campo(i).ControlEntrada ? Campo(i).ControlEntrada : Campo(i).ControlRelacionado;
        if (!primero && control && control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
            primero = control;
    }
    // Lo que se teclee tras los cuadros va al primer control que falta (una etiqueta no lo toma).
    if (primero)
        primero->setFocus(Qt::OtherFocusReason);
    return correcto;
}

void clsClassMantenimientos::SoloNumeros() {
    for (int i = 0; i < definidos(); ++i)
        if (Campo(i).TipoDatos == kNumerico)
            if (auto* caja = qobject_cast<QLineEdit*>(Campo(i).ControlRelacionado.data()))
                plataforma::HacerSoloDigitos(caja);
}

bool clsClassMantenimientos::BuscarRegistro(const QVariantList& criterios) {
    historial_.clear();
    // falloBusqueda_ separates a failed query (true) from a search that found no row (false),
    // since both return false.
    falloBusqueda_ = false;
    QStringList columnas, condiciones;
    QVariantList valores;
    for (int i = 0; i < definidos(); ++i)
        columnas << Campo(i).NombreCampo;
    // Criteria come in pairs of value and column, and an odd last element is ignored. Example:
    // {lblCodigo, "CodigoAnillador"} becomes "CodigoAnillador=?" bound to the label's text.
    for (qsizetype k = 0; k + 1 < criterios.size(); k += 2) {
        const QString valor = textoCriterio(criterios[k]).trimmed();
        const QString columna = criterios[k + 1].toString();
        bool caracter = false;
        // The column match is case-sensitive. A column that is not among the fields counts as
        // non-character.
        for (int i = 0; i < definidos(); ++i)
            if (Campo(i).NombreCampo == columna) {
                caracter = Campo(i).TipoDatos == kCaracter;
                break;
            }
        condiciones << columna + QStringLiteral("=?");
        // Example: "007" is bound as the number 7 unless the column is Caracter, in which case it
        // stays the text "007".
        valores << (pareceNumero(valor) && !caracter ? valorSinComillas(valor) : QVariant(valor));
    }
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(columnas.join(QLatin1Char(',')), tabla_, condiciones.join(QStringLiteral(" AND ")));
    QSqlQuery q(Conexion());
    QSqlError error;
    if (!ejecutar(sql, valores, &error, &q)) {
        falloBusqueda_ = true;
        MostrarErrorSQL(error);
        return false;
    }
    if (!q.next()) {
        falloBusqueda_ = q.lastError().type() != QSqlError::NoError;
        if (falloBusqueda_)
            MostrarErrorSQL(q.lastError());
        return false;
    }
    // Una columna Null vacía su valor: nada de la fila anterior pasa a esta.
    for (int i = 0; i < definidos(); ++i) {
        // Values are read by position, which matches the column order of the SELECT.
        const QVariant v = q.value(i);
        Campo(i).ValorCampo = v.isNull() ? QString() : v.toString();
    }
    return true;
}

void clsClassMantenimientos::BorrarDatos() {
    // Every slot is cleared, including any that were never defined.
    for (DefinicionCampo& c : campos_)
        c.ValorCampo.clear();
}

std::unique_ptr<QSqlQuery> clsClassMantenimientos::EjecutarSQL(const QString& sentencia,
                                                               const QVariantList& valores) {
    historial_.clear();
    // The caller owns the returned query. nullptr means failure, and the error has already been
    // shown.
    auto q = std::make_unique<QSqlQuery>(Conexion());
    QSqlError error;
    if (ejecutar(sentencia, valores, &error, q.get()))
        return q;
    MostrarErrorSQL(error);
    return nullptr;
}

void clsClassMantenimientos::ControlesEnabledDisable(bool habilitar) {
    // Without formulario_ nothing is changed.
    if (!formulario_)
        return;
    for (QWidget* w : formulario_->findChildren<QWidget*>()) {
        // Las piezas de un selector que puede quedar vacío las gobierna él (sin fecha, su editor
        // sigue desactivado).
        bool pieza = false;
        // Any widget nested anywhere inside a SelectorFecha is skipped.
        for (QWidget* p = w->parentWidget(); p && p != formulario_; p = p->parentWidget())
            pieza = pieza || qobject_cast<SelectorFecha*>(p);
        if (pieza)
            continue;
        // Combos, date selectors, multi-line editors and free line edits follow habilitar. Labels
        // and buttons are never touched.
        if (qobject_cast<SelectorFecha*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w)) {
            w->setEnabled(habilitar);
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            w->setEnabled(habilitar);
        } else if (qobject_cast<QLineEdit*>(w)) {
            // La caja interna de un combo editable o de un selector sigue a su dueño.
            QWidget* padre = w->parentWidget();
            // The inner line edit of a spin box, date editor or combo is left to its owner, which
            // is already handled.
            if (qobject_cast<QAbstractSpinBox*>(padre) || qobject_cast<QComboBox*>(padre))
                continue;
            w->setEnabled(habilitar);
        }
    }
}

void clsClassMantenimientos::HabilitarBotones() {
    if (!formulario_)
        return;
    // Every push button on the form is enabled, whatever state it was in before.
    for (QPushButton* b : formulario_->findChildren<QPushButton*>())
        b->setEnabled(true);
}
