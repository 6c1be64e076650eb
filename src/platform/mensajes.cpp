/*
 * Sends every message box in the program through MostrarMensaje. While a GrabadoraMensajes is
 * alive, the box is only recorded and answered from its script; otherwise a QMessageBox is built,
 * run modally and its pressed standard button mapped back to a Respuesta value. Recorders nest:
 * each constructor saves the current one and its destructor restores it, so they must end in
 * reverse order of creation. Program end goes through a replaceable handler kept in a
 * function-local static.
 */
#include "platform/mensajes.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cstdlib>

namespace plataforma {

namespace {
// The innermost live recorder; null means real boxes are shown.
GrabadoraMensajes* grabadoraActual = nullptr;

ManejadorFin& manejadorFin() {
    // The default handler flushes all stdio streams, then calls _Exit, which skips atexit handlers
    // and static destructors.
    static ManejadorFin manejador = [](int codigo) {
        // Termina en el acto, sin más eventos de ventana.
        std::fflush(nullptr);
        std::_Exit(codigo);
    };
    return manejador;
}

// Responses in the order the buttons are added; the first one is the default when defecto is 0.
QList<int> botonesDe(Botones botones) {
    switch (botones) {
    case Botones::Aceptar: return {Aceptar};
    case Botones::AceptarCancelar: return {Aceptar, Cancelar};
    case Botones::SiNo: return {Si, No};
    case Botones::SiNoCancelar: return {Si, No, Cancelar};
    case Botones::ReintentarCancelar: return {Reintentar, Cancelar};
    }
    return {Aceptar};
}

QMessageBox::StandardButton botonQt(int respuesta) {
    switch (respuesta) {
    case Aceptar: return QMessageBox::Ok;
    case Cancelar: return QMessageBox::Cancel;
    case Anular: return QMessageBox::Abort;
    case Reintentar: return QMessageBox::Retry;
    case Ignorar: return QMessageBox::Ignore;
    case Si: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// Inverts botonQt by trying each value from 1 to 7; a button with no mapping gives Cancelar.
int respuestaDe(int botonQtPulsado) {
    for (int r = Aceptar; r <= No; ++r)
        if (botonQt(r) == botonQtPulsado) return r;
    return Cancelar;
}
}  // namespace

QString NombreAplicacion() { return QStringLiteral("Nidora"); }

GrabadoraMensajes::GrabadoraMensajes() : anterior_(grabadoraActual) { grabadoraActual = this; }
GrabadoraMensajes::~GrabadoraMensajes() { grabadoraActual = anterior_; }

QStringList GrabadoraMensajes::Textos() const {
    QStringList textos;
    for (const auto& m : mensajes_) textos << m.texto;
    return textos;
}

int GrabadoraMensajes::Anotar(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                              int defecto) {
    const QList<int> posibles = botonesDe(botones);
    // A scripted answer wins over defecto: with the script {7} and SiNo, the answer is No even if
    // defecto is Si.
    int respuesta = defecto != 0 ? defecto : posibles.first();
    if (!guion_.isEmpty()) respuesta = guion_.takeFirst();
    mensajes_.append({texto, titulo, icono, botones, respuesta});
    // Runs after the message is appended, so the hook already sees it in Mensajes().
    if (trasCadaCuadro_) trasCadaCuadro_();
    return respuesta;
}

int MostrarMensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo, int defecto) {
    // The title is resolved before recording, so the recorded title is the one a real box would
    // show.
    const QString tituloFinal = titulo.isEmpty() ? NombreAplicacion() : titulo;
    if (grabadoraActual) return grabadoraActual->Anotar(texto, botones, icono, tituloFinal, defecto);
    const auto cuadro = CrearCuadroMensaje(texto, botones, icono, tituloFinal, defecto);
    cuadro->exec();
    QAbstractButton* pulsado = cuadro->clickedButton();
    const QList<int> posibles = botonesDe(botones);
    // No clicked button: Cancelar if the set has one, else the first, so a closed SiNo box answers
    // Si.
    if (!pulsado) return posibles.contains(Cancelar) ? Cancelar : posibles.first();
    return respuestaDe(cuadro->standardButton(pulsado));
}

std::unique_ptr<QMessageBox> CrearCuadroMensaje(const QString& texto, Botones botones, Icono icono,
                                                const QString& titulo, int defecto) {
    auto caja = std::make_unique<QMessageBox>();
    QMessageBox& cuadro = *caja;
    cuadro.setWindowTitle(titulo);
    // Un retorno de carro suelto (carácter 13) es un salto de línea para el usuario.
    QString visible = texto;
    // CR LF is replaced first so it becomes one break and not two.
    visible.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cuadro.setText(visible);
    switch (icono) {
    case Icono::Ninguno: cuadro.setIcon(QMessageBox::NoIcon); break;
    case Icono::Informacion: cuadro.setIcon(QMessageBox::Information); break;
    case Icono::Exclamacion: cuadro.setIcon(QMessageBox::Warning); break;
    case Icono::Stop: cuadro.setIcon(QMessageBox::Critical); break;
    case Icono::Pregunta: cuadro.setIcon(QMessageBox::Question); break;
    }
    const QList<int> posibles = botonesDe(botones);
    for (int r : posibles) {
        QAbstractButton* b = cuadro.addButton(botonQt(r));
        // The button texts are set in Spanish whatever Qt's translation.
        if (r == Aceptar) b->setText(QStringLiteral("Aceptar"));
        if (r == Cancelar) b->setText(QStringLiteral("Cancelar"));
        if (r == Si) b->setText(QStringLiteral("Sí"));
        if (r == No) b->setText(QStringLiteral("No"));
        if (r == Reintentar) b->setText(QStringLiteral("Reintentar"));
    }
    cuadro.setDefaultButton(botonQt(defecto != 0 ? defecto : posibles.first()));
    // Qt mide el título con la letra normal y poco margen: la barra del sistema lo pinta en negrita,
    // con el icono y sus botones, y lo cortaba. Un hueco invisible del ancho que hace falta.
    QFont negrita = cuadro.font();
    negrita.setBold(true);
    const int barra = cuadro.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &cuadro);
    // Bold title width plus four title-bar heights plus two line heights: a 100 px title, a 30 px
    // bar and 16 px lines give 252 px.
    int ancho = QFontMetrics(negrita).horizontalAdvance(titulo) + 4 * barra + 2 * QFontMetrics(negrita).height();
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        ancho = qMin(ancho, pantalla->availableGeometry().width() - 2 * barra);
    // A zero-height fixed spacer in a new row spanning all columns sets the minimum width; without
    // a grid layout nothing is added.
    if (auto* rejilla = qobject_cast<QGridLayout*>(cuadro.layout()))
        rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), rejilla->rowCount(), 0, 1,
                         rejilla->columnCount());
    return caja;
}

void TerminarPrograma(int codigo) { manejadorFin()(codigo); }

ManejadorFin SustituirFinPrograma(ManejadorFin manejador) {
    ManejadorFin anterior = manejadorFin();
    // Assigns in place inside the static, so later TerminarPrograma calls use the new handler; the
    // caller can restore the returned one.
    manejadorFin() = std::move(manejador);
    return anterior;
}

}  // namespace plataforma
