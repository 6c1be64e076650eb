// Banco de la lista de localidades: con 400.000 localidades en ANILOC, la ventana de hojas abierta
// (carga y activación, con su lista de localidades) frente a SQLite directo leyendo la columna de
// esa lista en su orden. El programa hace además un texto de Qt y una fila del combo por localidad.
#include "comun/generador.h"
#include "core/conexion.h"
#include "core/estado.h"
#include "core/ventanas.h"
#include "sheets/frm06_HojasCampo.h"
#include "sheets/hojas_campo.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr qint64 kAnillador = 100001;

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// La columna de la lista, en su orden, leída como texto. Conexión abierta una vez y caliente.
long recorrerSqlite(sqlite3* db) {
    const QByteArray sql = ConsultaComboLocalidades().toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    long filas = 0, bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_text(st, 0)) bytes += sqlite3_column_bytes(st, 0);
        ++filas;
    }
    sqlite3_finalize(st);
    return bytes > 0 ? filas : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int localidades = argc > 1 ? std::atoi(argv[1]) : 400000;
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    const QString ruta = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;
    p.anilladores = 3;
    p.grupos = 1;
    p.localidades = localidades;
    p.hojas = 200;
    p.capturasPorHoja = 0;
    p.movimientos = 0;
    qint64 t0 = AhoraNs();
    if (!GenerarBaseSintetica(ruta, p)) return 1;
    std::printf("base sintética: %d localidades en %.2f s\n", localidades, SegundosDesde(t0));
    if (!AbrirConexionSobre(ruta)) return 1;
    // Una localidad que va la última en la lista: buscarla tecleando recorre la lista entera.
    {
        QSqlQuery q(Conexion());
        if (!EjecutarSentencia(q, QStringLiteral("UPDATE ANILOC SET Municipio = 'Zarza' WHERE CodigoLocalidad = ?"),
                               {QStringLiteral("S%1").arg(localidades / 2, 4, 10, QLatin1Char('0'))}))
            return 1;
    }

    EsCoordinador = false;
    CodigoAnilladorActual = kAnillador;
    DatosAnillador = {QString::number(kAnillador), QStringLiteral("ANILLADOR 1")};

    sqlite3* db = nullptr;
    sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    long filasDirecto = recorrerSqlite(db);  // calienta la caché de las dos conexiones
    auto abrir = [] {
        // Como la orden del menú: creada, mostrada (se calcula su tamaño), activada y pintada.
        auto* w = RegistroVentanas::Obtener<frm06_HojasCampo>();
        w->show();
        w->Form_Activate();
        w->cmdVerListaHojas_Click();
        QCoreApplication::processEvents();
        return w;
    };
    abrir();
    RegistroVentanas::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ListaHojasCargada = false;

    std::vector<double> directo, ventana;
    int filasCombo = 0;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        t0 = AhoraNs();
        filasDirecto = recorrerSqlite(db);
        directo.push_back(SegundosDesde(t0));

        t0 = AhoraNs();
        auto* w = abrir();
        ventana.push_back(SegundosDesde(t0));
        filasCombo = w->findChild<QComboBox*>(QStringLiteral("dbcboLocalidad"))->count();
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ListaHojasCargada = false;
    }
    // Para informar: buscar tecleando y desplegar la lista, con la ventana abierta.
    double tTecleo = 0, tDespliegue = 0;
    QString hallada;
    {
        auto* w = abrir();
        auto* combo = w->findChild<QComboBox*>(QStringLiteral("dbcboLocalidad"));
        w->cmdNuevo_Click();  // la lista vacía, con el foco
        t0 = AhoraNs();
        for (QChar c : QStringLiteral("Zarza")) {
            QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(combo, &tecla);
        }
        tTecleo = SegundosDesde(t0);
        hallada = combo->currentText();
        t0 = AhoraNs();
        combo->showPopup();
        QCoreApplication::processEvents();
        tDespliegue = SegundosDesde(t0);
        combo->hidePopup();
        RegistroVentanas::CerrarTodas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    sqlite3_close(db);
    std::printf("mismo resultado: %s\n", filasCombo == filasDirecto ? "sí" : "NO");
    if (filasCombo != filasDirecto) {
        std::fprintf(stderr, "filas distintas: lista %d, directo %ld\n", filasCombo, filasDirecto);
        return 1;
    }
    const double tDirecto = mediana(directo), tVentana = mediana(ventana);
    std::printf("filas de la lista de localidades: %d\n", filasCombo);
    std::printf("SQLite directo (la columna de la lista, en su orden): %.3f s\n", tDirecto);
    std::printf("ventana de hojas abierta, activada y pintada: %.3f s\n", tVentana);
    std::printf("\"Zarza\" tecleado en la lista: %.3f s (elige \"%s\")\n", tTecleo, qPrintable(hallada));
    std::printf("lista desplegada: %.3f s\n", tDespliegue);
    std::printf("razón: %.2f (objetivo <= 3)\n", tVentana / tDirecto);
    std::printf("memoria pico: %ld kB\n", MemoriaPicoKb());
    return tVentana / tDirecto <= 3.0 ? 0 : 2;
}
