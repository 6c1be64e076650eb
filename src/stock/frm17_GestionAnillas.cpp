#include "stock/frm17_GestionAnillas.h"

#include "ui_frm17_GestionAnillas.h"

#include "core/combos.h"
#include "core/conexion.h"
#include "platform/mensajes.h"
#include "platform/teclado.h"
#include "stock/almacen_anillas.h"

#include <QHeaderView>
#include <QSqlQueryModel>

namespace {
const QString kConexionTabla = QStringLiteral("frm17_GestionAnillas.Adodc1");
}

frm17_GestionAnillas::frm17_GestionAnillas(QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::frm17_GestionAnillas>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    ui->Modelo->addItems(ModelosAnilla());
    ui->Modelo->setCurrentIndex(-1);
    Adodc1_ = new QSqlQueryModel(this);
    ui->TablaTipoAnillas->setModel(Adodc1_);
    ui->TablaTipoAnillas->horizontalHeader()->setStretchLastSection(true);
    ui->TablaTipoAnillas->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Un salto de línea pegado se guardaría escondido en la caja de una línea.
    plataforma::FiltrarTeclas(ui->Inscripcion, plataforma::FiltroTeclas::Cualquiera,
                              QString::fromUtf8(plataforma::kAvisoControl));
    connect(ui->cmdAgregar, &QPushButton::clicked, this, &frm17_GestionAnillas::cmdAgregar_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frm17_GestionAnillas::cmdSalir_Click);
    Form_Load();
}

frm17_GestionAnillas::~frm17_GestionAnillas() {
    // La conexión de la tabla vive lo que la ventana.
    Adodc1_->clear();
    QSqlDatabase::removeDatabase(kConexionTabla);
}

void frm17_GestionAnillas::Form_Load() {
    CentrarFormulario(this);
    CargarTiposAnillas();
    ui->Modelo->setFocus();
}

void frm17_GestionAnillas::CargarTiposAnillas() {
    // La tabla entera con su propia conexión, como un control enlazado.
    Adodc1_->setQuery(QStringLiteral("SELECT Modelo, Inscripcion FROM TIPOANILLAS"), AbrirConexionPropia(kConexionTabla));
    while (Adodc1_->canFetchMore()) Adodc1_->fetchMore();
    Adodc1_->setHeaderData(0, Qt::Horizontal, QStringLiteral("MODELO"));
    Adodc1_->setHeaderData(1, Qt::Horizontal, QStringLiteral("INSCRIPCIÓN"));
}

void frm17_GestionAnillas::cmdAgregar_Click() {
    const QString modelo = ui->Modelo->currentText();
    const QString inscripcion = ui->Inscripcion->text();
    // Vacíos o más largos que sus columnas: SQLite no los rechaza por sí mismo.
    if (!TipoAnillaValido(modelo, inscripcion) || !InsertarTipoAnilla(Conexion(), modelo, inscripcion)) {
        plataforma::MostrarMensaje(QStringLiteral("Es posible que esos valores ya estén incluidos en la base de datos"));
        return;
    }
    CargarTiposAnillas();
    ui->Modelo->setCurrentIndex(-1);
    ui->Inscripcion->clear();
}

void frm17_GestionAnillas::cmdSalir_Click() { close(); }
