#include "app/frm02_Matricula.h"

#include "core/anilladores.h"
#include "core/combos.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "app/frm03_Principal.h"
#include "core/ventanas.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using plataforma::Botones;
using plataforma::Icono;
using plataforma::MostrarMensaje;

namespace {

QLineEdit* caja(const char* nombre, QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

QLabel* etiqueta(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    return l;
}

}  // namespace

frm02_Matricula::frm02_Matricula() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Datos Anillador"));

    lblTitulo_ = new QLabel(QStringLiteral("Registro de usuarios"), this);
    lblTitulo_->setObjectName(QStringLiteral("lblTitulo"));
    QFont fuenteTitulo = lblTitulo_->font();
    fuenteTitulo.setBold(true);
    fuenteTitulo.setPointSizeF(fuenteTitulo.pointSizeF() * 1.4);
    lblTitulo_->setFont(fuenteTitulo);
    lblTitulo_->setAlignment(Qt::AlignCenter);

    txtCodAnillador_ = caja("txtCodAnillador", this);
    txtAnillador_ = caja("txtAnillador", this);
    txtCodGrupo_ = caja("txtCodGrupo", this);
    txtGrupo_ = caja("txtGrupo", this);
    txtCodEntidad_ = caja("txtCodEntidad", this);
    txtEntidad_ = caja("txtEntidad", this);
    chkCoordinador_ = new QCheckBox(QStringLiteral("Coordinador de Grupo"), this);
    chkCoordinador_->setObjectName(QStringLiteral("chkCoordinador"));
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    // Cancelar no valida la caja que se deja: un click en él no le quita el foco.
    cmdCancelar_->setFocusPolicy(Qt::TabFocus);

    for (QLineEdit* c : {txtCodAnillador_, txtCodGrupo_, txtCodEntidad_}) {
        c->setFixedWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
        plataforma::HacerSoloDigitos(c, 6);
    }
    // Los nombres van en los ficheros de intercambio: ni ";" ni "|" ni caracteres de control.
    for (QLineEdit* c : {txtAnillador_, txtGrupo_, txtEntidad_})
        plataforma::FiltrarTeclas(c, plataforma::FiltroTeclas::Prohibidos, QString::fromUtf8(plataforma::kAvisoProhibidos));
    for (QLineEdit* c : {txtCodAnillador_, txtAnillador_, txtCodGrupo_, txtGrupo_, txtCodEntidad_, txtEntidad_})
        c->installEventFilter(this);

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(etiqueta(QStringLiteral("Anillador"), this), 0, 0);
    rejilla->addWidget(txtCodAnillador_, 0, 1);
    rejilla->addWidget(txtAnillador_, 0, 2);
    rejilla->addWidget(etiqueta(QStringLiteral("Grupo de anillamiento"), this), 1, 0);
    rejilla->addWidget(txtCodGrupo_, 1, 1);
    rejilla->addWidget(txtGrupo_, 1, 2);
    rejilla->addWidget(etiqueta(QStringLiteral("Entidad avaladora"), this), 2, 0);
    rejilla->addWidget(txtCodEntidad_, 2, 1);
    rejilla->addWidget(txtEntidad_, 2, 2);
    rejilla->addWidget(chkCoordinador_, 3, 1, 1, 2);
    rejilla->setColumnStretch(2, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar_);
    botones->addWidget(cmdCancelar_);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lblTitulo_);
    todo->addSpacing(8);
    todo->addLayout(rejilla);
    todo->addSpacing(8);
    todo->addLayout(botones);
    resize(520, sizeHint().height());

    QWidget::setTabOrder(txtCodAnillador_, txtAnillador_);
    QWidget::setTabOrder(txtAnillador_, txtCodGrupo_);
    QWidget::setTabOrder(txtCodGrupo_, txtGrupo_);
    QWidget::setTabOrder(txtGrupo_, txtCodEntidad_);
    QWidget::setTabOrder(txtCodEntidad_, txtEntidad_);
    QWidget::setTabOrder(txtEntidad_, chkCoordinador_);
    QWidget::setTabOrder(chkCoordinador_, cmdAceptar_);
    QWidget::setTabOrder(cmdAceptar_, cmdCancelar_);

    connect(cmdAceptar_, &QPushButton::clicked, this, &frm02_Matricula::cmdAceptar_Click);
    connect(cmdCancelar_, &QPushButton::clicked, this, &frm02_Matricula::cmdCancelar_Click);
    plataforma::FiltroIntroComoTab::Instalar(this, [this](QWidget* foco) { return IntroEnVentana(foco); });
}

frm02_Matricula::~frm02_Matricula() = default;

void frm02_Matricula::showEvent(QShowEvent* evento) {
    // Cada vez que vuelve a abrirse tras descargarse corre su carga, como la primera.
    if (!cargada_) Cargar();
    QWidget::showEvent(evento);
}

void frm02_Matricula::Cargar() {
    cargada_ = true;
    CentrarFormulario(this);
    tecleado_ = false;
    CerrarVentanasDelUsuario();

    if (!DatosAnillador[0].isEmpty()) {
        txtCodAnillador_->setText(DatosAnillador[0]);
        txtAnillador_->setText(DatosAnillador[1]);
        txtCodGrupo_->setText(DatosGrupo[0]);
        txtGrupo_->setText(DatosGrupo[1]);
        txtCodEntidad_->setText(DatosEntidad[0]);
        txtEntidad_->setText(DatosEntidad[1]);
        chkCoordinador_->setChecked(CoordinadorGrupoActual == 1);
    } else {
        CodigoAnilladorActual = 0;
        for (QLineEdit* c : {txtCodAnillador_, txtAnillador_, txtCodGrupo_, txtGrupo_, txtCodEntidad_, txtEntidad_})
            c->clear();
        chkCoordinador_->setChecked(false);
    }
    txtCodAnillador_->setFocus(Qt::OtherFocusReason);
}

void frm02_Matricula::CerrarVentanasDelUsuario() {
    // Las de capturas (también sus listados) antes que la de hojas, a la que devuelven su hoja.
    // Borrar hojas y exportar también listan sus hojas: son modales, pero ninguna queda abierta.
    for (const char* nombre : {"frm07_DetallesHojasCampo", "frm05_ActualizarEspecies", "frm06_HojasCampo",
                               "frm04_ActualizarLocalidades", "frm08_ImprimirHojas",
                               "frm13_BorrarRegistrosAnteriores", "frm10_ExportarDatos"})
        RegistroVentanas::Cerrar(QString::fromLatin1(nombre));
}

bool frm02_Matricula::IntroEnVentana(QWidget*) {
    if (!txtCodAnillador_->text().isEmpty()) return false;
    MostrarMensaje(QStringLiteral("Debe introducir el código de un anillador"));
    txtCodAnillador_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frm02_Matricula::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtCodAnillador_ && evento->type() == QEvent::KeyPress) {
        // Pasar por la caja con el tabulador no es teclear en ella.
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (!k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) tecleado_ = true;
    }
    if (evento->type() != QEvent::FocusOut) return QWidget::eventFilter(objeto, evento);

    auto* c = qobject_cast<QLineEdit*>(objeto);
    if (!c) return QWidget::eventFilter(objeto, evento);
    if (c == txtAnillador_ || c == txtGrupo_ || c == txtEntidad_) {
        PonerMayusculas(c);
        return QWidget::eventFilter(objeto, evento);
    }
    // Solo cuando el usuario deja la caja: ni al cambiar de ventana (un cuadro de mensaje
    // incluido) ni cuando el propio programa mueve el foco.
    const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
    if (razon != Qt::TabFocusReason && razon != Qt::BacktabFocusReason && razon != Qt::MouseFocusReason &&
        razon != Qt::ShortcutFocusReason)
        return QWidget::eventFilter(objeto, evento);
    QWidget::eventFilter(objeto, evento);
    if (!AlSalirDeCodigo(c)) {
        rechazoReciente_ = true;
        QTimer::singleShot(0, this, [this] { rechazoReciente_ = false; });
    }
    return false;
}

void frm02_Matricula::PonerMayusculas(QLineEdit* c) {
    const QString mayusculas = c->text().toUpper();
    if (mayusculas != c->text()) c->setText(mayusculas);
}

bool frm02_Matricula::LongitudAceptada(QLineEdit* c) {
    if (LongitudCodigoValida(c->text())) return true;
    const QString campo = c == txtCodAnillador_ ? QStringLiteral("Anillador")
                          : c == txtCodGrupo_   ? QStringLiteral("Grupo")
                                                : QStringLiteral("Entidad");
    MostrarMensaje(QStringLiteral("El Código de %1 debe tener 6 dígitos").arg(campo), Botones::Aceptar,
                   Icono::Exclamacion, QStringLiteral("Dato Incompleto"));
    c->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frm02_Matricula::AlSalirDeCodigo(QLineEdit* c) {
    const QString codigo = c->text();
    if (!LongitudAceptada(c)) return false;
    if (c == txtCodAnillador_) {
        if (!codigo.isEmpty()) BuscarAnillador();
    } else if (c == txtCodGrupo_) {
        txtGrupo_->setFocus(Qt::OtherFocusReason);
    } else {
        txtEntidad_->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

FichaAnillador frm02_Matricula::Ficha() const { return LeerCajas(); }

FichaAnillador frm02_Matricula::LeerCajas() const {
    FichaAnillador f;
    f.codigoAnillador = txtCodAnillador_->text().trimmed();
    f.nombreAnillador = txtAnillador_->text().trimmed();
    f.codigoGrupo = txtCodGrupo_->text().trimmed();
    f.nombreGrupo = txtGrupo_->text().trimmed();
    f.codigoEntidad = txtCodEntidad_->text().trimmed();
    f.nombreEntidad = txtEntidad_->text().trimmed();
    f.coordinadorGrupo = chkCoordinador_->isChecked() ? 1 : 0;
    return f;
}

bool frm02_Matricula::BuscarAnillador() {
    existe_ = false;
    codigoBuscado_.clear();
    FichaAnillador fila;
    QSqlError error;
    const QString codigo = txtCodAnillador_->text().trimmed();
    switch (BuscarFichaAnillador(codigo, &fila, &error)) {
    case ResultadoBusqueda::Error:
        MostrarErrorSQL(error);
        return false;
    case ResultadoBusqueda::Encontrado:
        existe_ = true;
        txtAnillador_->setText(fila.nombreAnillador);
        txtCodGrupo_->setText(fila.codigoGrupo);
        txtGrupo_->setText(fila.nombreGrupo);
        txtCodEntidad_->setText(fila.codigoEntidad);
        txtEntidad_->setText(fila.nombreEntidad);
        chkCoordinador_->setChecked(fila.coordinadorGrupo == 1);
        // Con la matrícula abierta, la principal sigue abriendo hojas: desde ya son las del
        // anillador a la vista. Un código que no está guardado no es nadie: no cambia el usuario.
        PonerUsuarioActual(fila);
        if (tecleado_) cmdAceptar_->setFocus(Qt::OtherFocusReason);
        break;
    case ResultadoBusqueda::NoEncontrado:
        txtAnillador_->setFocus(Qt::OtherFocusReason);
        for (QLineEdit* c : {txtAnillador_, txtCodGrupo_, txtGrupo_, txtCodEntidad_, txtEntidad_}) c->clear();
        break;
    }
    codigoBuscado_ = codigo;
    return true;
}

bool frm02_Matricula::ReglasDeSalida() {
    for (QLineEdit* c : {txtAnillador_, txtGrupo_, txtEntidad_}) PonerMayusculas(c);
    for (QLineEdit* c : {txtCodAnillador_, txtCodGrupo_, txtCodEntidad_})
        if (!LongitudAceptada(c)) return false;
    // Un código distinto del último buscado aún no se ha buscado: Existe no habla de él.
    const QString codigo = txtCodAnillador_->text().trimmed();
    if (!codigo.isEmpty() && codigo != codigoBuscado_) return BuscarAnillador();
    return true;
}

void frm02_Matricula::cmdAceptar_Click() {
    if (rechazoReciente_ || aceptando_) return;
    // Alt+A, Intro en el botón o una llamada directa no dejan ninguna caja: se corre antes lo que
    // correría al dejarlas, y solo después se decide entre insertar y modificar.
    if (!ReglasDeSalida()) return;

    const FichaAnillador ficha = LeerCajas();
    const DatoQueFalta falta = PrimerDatoQueFalta(ficha);
    if (!falta.control.isEmpty()) {
        MostrarMensaje(falta.mensaje, Botones::Aceptar, Icono::Exclamacion, QStringLiteral("Faltan datos"));
        if (auto* c = findChild<QLineEdit*>(falta.control)) c->setFocus(Qt::OtherFocusReason);
        return;
    }
    QSqlError error;
    if (!GrabarFichaAnillador(ficha, existe_, &error)) {
        MostrarErrorSQL(error);
        return;
    }
    // La ficha grabada pasa a ser el usuario actual tal como quedó guardada (la búsqueda ya la
    // pone; si la base no deja leerla, queda la de las cajas, que es la grabada).
    BuscarAnillador();
    PonerUsuarioActual(LeerCajas());
    InicioAplicacion = false;
    aceptando_ = true;
    close();
    aceptando_ = false;
}

void frm02_Matricula::cmdCancelar_Click() {
    if (InicioAplicacion) {
        plataforma::TerminarPrograma();
        return;
    }
    close();
}

void frm02_Matricula::closeEvent(QCloseEvent* evento) {
    evento->accept();
    cargada_ = false;
    if (InicioAplicacion) {
        // Cerrar con el botón de la barra de título en el arranque es cancelar: sin usuario
        // registrado no se abre la ventana principal.
        plataforma::TerminarPrograma();
        return;
    }
    MostrarVentanaPrincipal();
}

void frm02_Matricula::MostrarVentanaPrincipal() {
    const bool primeraVez = RegistroVentanas::SiExiste<frm03_Principal>() == nullptr;
    frm03_Principal* principal = RegistroVentanas::Obtener<frm03_Principal>();
    if (primeraVez) principal->MostrarPrimeraVez();
    else principal->show();
    principal->raise();
    principal->activateWindow();
}
