#include "core/combos.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "platform/mensajes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QVariant>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr const char* kNombreEmisor = "__clickCombo";

ClickCombo* emisorSiExiste(QComboBox* combo) {
    return combo->findChild<ClickCombo*>(QLatin1String(kNombreEmisor), Qt::FindDirectChildrenOnly);
}

QString textoColumna(const QSqlQuery& q, int columna) {
    if (columna < 0)
        return QString();
    const QVariant v = q.value(columna);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Posición de la columna de ese nombre (sin distinguir mayúsculas); -1 si no está.
int columnaSqlite(sqlite3_stmt* sentencia, const QString& nombre) {
    for (int c = 0; c < sqlite3_column_count(sentencia); ++c)
        if (nombre.compare(QString::fromUtf8(sqlite3_column_name(sentencia, c)), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString textoSqlite(sqlite3_stmt* sentencia, int columna) {
    const char* texto = reinterpret_cast<const char*>(sqlite3_column_text(sentencia, columna));
    return texto ? QString::fromUtf8(texto, sqlite3_column_bytes(sentencia, columna)) : QString();
}

// El valor como lo da Qt SQL: entero de 64 bits, real, texto o bytes; NULL, sin valor.
QVariant valorSqlite(sqlite3_stmt* sentencia, int columna) {
    switch (sqlite3_column_type(sentencia, columna)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(sentencia, columna));
    case SQLITE_FLOAT: return sqlite3_column_double(sentencia, columna);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(sentencia, columna)),
                          sqlite3_column_bytes(sentencia, columna));
    case SQLITE_NULL: return QVariant();
    default: return textoSqlite(sentencia, columna);
    }
}

// Primer elemento cuyo texto empieza por el texto, sin distinguir mayúsculas; -1 si ninguno.
int buscarPrefijo(const QComboBox* combo, const QString& texto) {
    if (texto.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(texto, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

QString ElementoCombo(const QString& codigo) {
    return codigo.trimmed();
}

QString ElementoCombo(const QString& codigo, const QString& nombre) {
    return codigo.trimmed() + QLatin1String(kSeparadorCombo) + nombre.trimmed();
}

ClickCombo::ClickCombo(QComboBox* combo) : QObject(combo) {
    setObjectName(QLatin1String(kNombreEmisor));
    connect(combo, &QComboBox::activated, this, &ClickCombo::Click);
}

ClickCombo* ClickDe(QComboBox* combo) {
    if (ClickCombo* e = emisorSiExiste(combo))
        return e;
    return new ClickCombo(combo);
}

void EjecutarClickCombo(QComboBox* combo) {
    if (ClickCombo* e = emisorSiExiste(combo))
        emit e->Click();
}

namespace {
// La lista se despliega debajo del combo, con unas filas a la vista: desplegada sobre el combo, Qt
// mide el texto de cada fila para darle ancho.
class EstiloComboDatos : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* opcion, const QWidget* widget,
                  QStyleHintReturn* devuelto) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, opcion, widget, devuelto);
    }
};

// Uno para todos los combos, de la aplicación: un combo usa su estilo hasta el final de su destrucción.
QStyle* estiloComboDatos() {
    static QPointer<EstiloComboDatos> estilo;
    if (!estilo) {
        estilo = new EstiloComboDatos;
        estilo->setParent(QCoreApplication::instance());
    }
    return estilo;
}
}  // namespace

ComboDatos::ComboDatos(QWidget* parent) : QComboBox(parent) {
    // Puede tener una tabla entera (cientos de miles de localidades): nada se mide fila a fila, ni
    // el ancho del combo, ni la lista al desplegarse o al buscar tecleando. El estilo va antes que
    // nada: la lista desplegable toma el suyo al crearse.
    setStyle(estiloComboDatos());
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kLetrasComboDatos);
    if (auto* lista = qobject_cast<QListView*>(view())) lista->setUniformItemSizes(true);
}

bool ComboDatos::CargarFilas(QSqlDatabase db, const QString& sentencia, const QString& campoLista,
                             const QString& campoEnlace, const QVariantList& valores) {
    const QSignalBlocker bloqueo(this);
    clear();
    // Sobre SQLite directamente (puede traer una tabla entera): Qt SQL pasaría cada texto a UTF-16 y
    // a un QVariant.
    sqlite3* conexion = ManejadorSqlite(db);
    sqlite3_stmt* preparada = nullptr;
    if (!conexion || sqlite3_prepare_v2(conexion, sentencia.toUtf8().constData(), -1, &preparada, nullptr) != SQLITE_OK)
        return false;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(preparada, sqlite3_finalize);
    if (!EnlazarValores(preparada, valores)) return false;
    const int colLista = columnaSqlite(preparada, campoLista);
    const int colEnlace = campoEnlace.isEmpty() ? -1 : columnaSqlite(preparada, campoEnlace);
    if (colLista < 0 || (!campoEnlace.isEmpty() && colEnlace < 0))
        return false;
    // Todas las filas de una vez: fila a fila, el modelo avisa a la vista de cada una.
    QList<QStandardItem*> filas;
    int rc;
    while ((rc = sqlite3_step(preparada)) == SQLITE_ROW) {
        auto* fila = new QStandardItem(textoSqlite(preparada, colLista).trimmed());
        if (colEnlace >= 0) fila->setData(valorSqlite(preparada, colEnlace), Qt::UserRole);
        filas.append(fila);
    }
    if (auto* modelo = qobject_cast<QStandardItemModel*>(model()))
        modelo->invisibleRootItem()->appendRows(filas);
    else
        qDeleteAll(filas);
    setCurrentIndex(-1);
    return rc == SQLITE_DONE;
}

QVariant ComboDatos::ValorEnlazado() const {
    return currentIndex() < 0 ? QVariant() : currentData();
}

void ComboDatos::BuscarTecleado(const QString& texto) {
    const int i = buscarPrefijo(this, texto);
    setCurrentIndex(i);
    if (i < 0 && isEditable())
        setEditText(texto);
}

bool CargarCombo(QComboBox* combo, QSqlDatabase db, const QString& sentencia, const QString& columnaCodigo,
                 const QString& columnaNombre, bool anadir, const QString& columnaItemData,
                 const QVariantList& valores, QSqlError* error) {
    // Qt selecciona el primer elemento que entra en un combo vacío; el programa quiere la selección
    // que había (ninguna tras vaciarlo).
    const QSignalBlocker bloqueo(combo);
    if (!anadir)
        combo->clear();
    const int seleccion = combo->currentIndex();
    auto restaurar = [&] {
        if (combo->currentIndex() != seleccion)
            combo->setCurrentIndex(seleccion);
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    auto fallo = [&](const QSqlError& e) {
        if (error)
            *error = e;
        return false;
    };
    if (!EjecutarSentencia(q, sentencia, valores))
        return fallo(q.lastError());
    const QSqlRecord registro = q.record();
    const int colCodigo = registro.indexOf(columnaCodigo);
    const int colNombre = columnaNombre.isEmpty() ? -1 : registro.indexOf(columnaNombre);
    const int colDato = columnaItemData.isEmpty() ? -1 : registro.indexOf(columnaItemData);
    if (colCodigo < 0 || (!columnaNombre.isEmpty() && colNombre < 0) ||
        (!columnaNombre.isEmpty() && !columnaItemData.isEmpty() && colDato < 0))
        return fallo(QSqlError(QStringLiteral("CargarCombo"),
                               QStringLiteral("La consulta no tiene la columna pedida: %1")
                                   .arg(QStringList{columnaCodigo, columnaNombre, columnaItemData}.join(
                                       QLatin1Char(' '))),
                               QSqlError::StatementError));
    while (q.next()) {
        if (colNombre < 0) {
            combo->addItem(textoColumna(q, colCodigo));
            continue;
        }
        combo->addItem(ElementoCombo(textoColumna(q, colCodigo), textoColumna(q, colNombre)));
        if (colDato >= 0)
            combo->setItemData(combo->count() - 1, textoColumna(q, colDato).toInt());
    }
    restaurar();
    if (q.lastError().type() != QSqlError::NoError)
        return fallo(q.lastError());
    return true;
}

void SeleccionarCombo(QComboBox* combo, const QString& texto) {
    if (!combo)
        return;
    combo->setCurrentIndex(buscarPrefijo(combo, texto));
    EjecutarClickCombo(combo);
}

void SeleccionarDataCombo(QComboBox* combo, const QString& texto) {
    if (!combo)
        return;
    combo->setFocus(Qt::OtherFocusReason);
    if (auto* datos = qobject_cast<ComboDatos*>(combo)) {
        datos->BuscarTecleado(texto);
        return;
    }
    const int i = buscarPrefijo(combo, texto);
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(texto);
}

void CopiarCombo(QComboBox* origen, QComboBox* destino) {
    const QSignalBlocker b1(origen);
    const QSignalBlocker b2(destino);
    for (int i = 0; i < origen->count(); ++i)
        destino->addItem(origen->itemText(i));
    origen->setCurrentIndex(-1);
    destino->setCurrentIndex(-1);
}

QString ObtenerParteCombo(const QString& texto, const QString& separador, bool parteNombre) {
    if (texto.isEmpty())
        return QString();
    const qsizetype pos = separador.isEmpty() ? -1 : texto.indexOf(separador);
    if (pos < 0)
        return parteNombre ? QString() : texto.trimmed();
    return parteNombre ? texto.mid(pos + separador.size()).trimmed() : texto.left(pos).trimmed();
}

void CentrarFormulario(QWidget* ventana) {
    if (!ventana)
        return;
    QWidget* marco = ventana;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget())) {
        marco = sub;
        // Dentro de la principal, la pantalla que ve el usuario es su zona de trabajo.
        if (QMdiArea* zona = sub->mdiArea()) {
            const QSize vista = zona->viewport()->size();
            sub->move(qMax(0, (vista.width() - sub->width()) / 2), qMax(0, (vista.height() - sub->height()) / 2));
            return;
        }
    }
    QScreen* pantalla = marco->screen() ? marco->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect todo = pantalla->geometry();
    marco->move((todo.width() - marco->width()) / 2, (todo.height() - marco->height()) / 2);
}

void PintarFondo(QWidget* control, const QColor& color) {
    // Cada captura vuelve a pintar sus listas: una hoja de estilo puesta de nuevo, aunque sea la
    // misma, hace que el estilo recalcule el control, y eso se nota al grabar una tras otra.
    QPalette p = control->palette();
    if (p.color(QPalette::Base) != color || p.color(QPalette::Window) != color || p.color(QPalette::Button) != color) {
        p.setColor(QPalette::Base, color);
        p.setColor(QPalette::Window, color);
        p.setColor(QPalette::Button, color);
        control->setPalette(p);
    }
    if (qobject_cast<QComboBox*>(control) && !static_cast<QComboBox*>(control)->isEditable()) {
        const QString hoja = QStringLiteral("QComboBox { background-color: %1; border: 1px solid palette(dark); "
                                            "border-radius: 2px; padding: 1px 4px; }")
                                 .arg(color.name());
        if (control->styleSheet() != hoja) control->setStyleSheet(hoja);
    }
    if (qobject_cast<QLabel*>(control)) control->setAutoFillBackground(true);
}

void PintarFondoSistema(QWidget* control) {
    control->setPalette(QPalette());
    if (qobject_cast<QComboBox*>(control) && !control->styleSheet().isEmpty()) control->setStyleSheet(QString());
    if (qobject_cast<QLabel*>(control)) control->setAutoFillBackground(false);
}

namespace {
class CentradoAlEntrar : public QObject {
public:
    explicit CentradoAlEntrar(QWidget* ventana) : QObject(ventana) { ventana->installEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* ventana = qobject_cast<QWidget*>(objeto);
        if (evento->type() != QEvent::Show || !ventana) return false;
        auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget());
        if (!sub || !sub->mdiArea()) return false;
        CentrarFormulario(ventana);
        ventana->removeEventFilter(this);
        deleteLater();
        return false;
    }
};
}  // namespace

void CentrarAlEntrarEnMarco(QWidget* ventana) {
    if (ventana) new CentradoAlEntrar(ventana);
}

namespace {
// El cuadro de los errores de la aplicación: Aceptar (tipo 1) o Aceptar y Cancelar.
int CuadroError(const QString& mensaje, int tipo) {
    Mensaje = mensaje;
    return plataforma::MostrarMensaje(
        mensaje, tipo == 1 ? plataforma::Botones::Aceptar : plataforma::Botones::AceptarCancelar,
        plataforma::Icono::Exclamacion, QStringLiteral("Error en la aplicación"));
}
}  // namespace

namespace {
// La descripción corta del número en la tabla ERRORES, vacía si no está. false si no se pudo leer.
bool DescripcionError(int numero, QString* descripcion) {
    descripcion->clear();
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    if (!ConexionAbierta() ||
        !EjecutarSentencia(q, QStringLiteral("SELECT DescCorta FROM ERRORES WHERE CodigoError = ?"),
                           {QVariant(qint64(numero))}))
        return false;
    if (q.next()) *descripcion = q.value(0).toString();
    return !q.lastError().isValid();
}
}  // namespace

int MostrarError(int numero, int tipo, const QString& texto) {
    QString mensaje;
    if (numero < 0 || numero == 3709) {
        mensaje = QStringLiteral("Error de conexión");
    } else {
        QString descripcion;
        if (!DescripcionError(numero, &descripcion)) return 0;
        mensaje = descripcion.isEmpty() ? QStringLiteral("Error: %1 \rError no definido").arg(numero)
                                        : descripcion + QLatin1Char('\r') + texto;
    }
    return CuadroError(mensaje, tipo);
}

int MostrarErrorBase(const QSqlError& error, int tipo) {
    const plataforma::Causa causa = plataforma::Causa::DeBase(error);
    if (causa.codigo < 0) return MostrarError(causa.codigo, tipo, causa.texto);
    // La tabla tiene códigos extendidos (una clave repetida) y primarios: el código tal como llegó,
    // y si no está, su primario.
    QString descripcion;
    bool leida = DescripcionError(causa.codigo, &descripcion);
    if (leida && descripcion.isEmpty() && causa.codigo > 0xFF) leida = DescripcionError(causa.codigo & 0xFF, &descripcion);
    // La descripción ya dice qué pasó: detrás, qué hacer y el texto del motor. Sin ella (la tabla no
    // se lee con la base bloqueada, o no tiene el código), la causa entera.
    if (!leida || descripcion.isEmpty())
        return CuadroError(QStringLiteral("Error: %1 \r").arg(causa.codigo) + plataforma::TextoCausa(causa), tipo);
    QStringList detras{plataforma::QueHacer(causa), causa.texto};
    detras.removeAll(QString());
    return CuadroError(descripcion + QLatin1Char('\r') + detras.join(QLatin1Char('\r')), tipo);
}
