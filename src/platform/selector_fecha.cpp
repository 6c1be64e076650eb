/*
 * Date picker that can hold no date, made of a checkbox and a date editor. The empty state is the
 * editor set to its minimum date, which displays the blank special text. Mostrar is the only place
 * that changes both children, and cambiando_ makes the children's own signals ignore those
 * changes. Avisar emits cambiado only when Fecha() differs from the last announced value. ultima_
 * keeps the last real date, which is restored when the box is checked again.
 */
#include "platform/selector_fecha.h"

#include "platform/tecleo_fecha_hora.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace {
// El editor muestra en blanco su fecha mínima: es la forma de verse vacío.
const QDate kFechaVacia(1752, 9, 14);
}  // namespace

SelectorFecha::SelectorFecha(QWidget* padre) : QWidget(padre) {
    casilla_ = new QCheckBox(this);
    casilla_->setObjectName(QStringLiteral("chkConFecha"));
    casilla_->setToolTip(QStringLiteral("Sin marcar: sin fecha"));
    editor_ = new plataforma::CajaFecha(this);
    editor_->setObjectName(QStringLiteral("dtpEditor"));
    editor_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    editor_->setCalendarPopup(true);
    // The minimum date plus the special value text " " is what makes the editor look empty.
    editor_->setMinimumDate(kFechaVacia);
    editor_->setSpecialValueText(QStringLiteral(" "));
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(2);
    capa->addWidget(casilla_);
    capa->addWidget(editor_, 1);
    setFocusPolicy(Qt::StrongFocus);

    connect(casilla_, &QCheckBox::toggled, this, [this](bool marcada) {
        if (cambiando_) return;
        // Checking the box restores ultima_, or today's date if no date was ever set.
        Mostrar(marcada, ultima_.isValid() ? ultima_ : QDate::currentDate());
        if (marcada) editor_->setFocus(Qt::OtherFocusReason);
        Avisar();
    });
    connect(editor_, &QDateEdit::dateChanged, this, [this](const QDate& f) {
        // This skips changes made by Mostrar, edits while unchecked, and the empty sentinel, so
        // ultima_ only ever holds real dates.
        if (cambiando_ || !casilla_->isChecked() || f == kFechaVacia) return;
        ultima_ = f;
        Avisar();
    });
    // The widget starts empty without emitting cambiado.
    Mostrar(false, QDate());
    avisada_ = QDate();
}

QDate SelectorFecha::Fecha() const { return casilla_->isChecked() ? editor_->date() : QDate(); }

bool SelectorFecha::Vacia() const { return !casilla_->isChecked(); }

QString SelectorFecha::Texto() const {
    return Vacia() ? QString() : editor_->date().toString(QStringLiteral("dd/MM/yyyy"));
}

void SelectorFecha::PonerFecha(const QDate& f) {
    // A date on or before the sentinel would display as blank, so it empties the selector instead.
    if (!f.isValid() || f <= kFechaVacia) {
        Vaciar();
        return;
    }
    ultima_ = f;
    Mostrar(true, f);
    Avisar();
}

void SelectorFecha::Vaciar() {
    Mostrar(false, QDate());
    Avisar();
}

void SelectorFecha::Mostrar(bool conFecha, const QDate& f) {
    cambiando_ = true;
    casilla_->setChecked(conFecha);
    editor_->setDate(conFecha ? f : kFechaVacia);
    editor_->setEnabled(conFecha);
    // El foco que pida la ventana (una fecha obligatoria vacía) va a donde se puede escribir.
    setFocusProxy(conFecha ? static_cast<QWidget*>(editor_) : casilla_);
    cambiando_ = false;
}

void SelectorFecha::Avisar() {
    const QDate ahora = Fecha();
    // Calling Vaciar on an already empty selector gives a null date equal to avisada_, so no
    // signal is emitted.
    if (ahora == avisada_) return;
    avisada_ = ahora;
    emit cambiado();
}
