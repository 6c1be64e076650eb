// Informes del listado y del balance de las consultas: lo que muestra cada página.
#include "core/estado.h"
#include "core/ventanas.h"
#include "queries/consultas.h"
#include "queries/escena_consultas.h"
#include "queries/repHojCamB.h"
#include "queries/repHojCamC.h"

#include <QtTest>

class tst_informes_consultas : public QObject {
    Q_OBJECT
private slots:
    void balanceAnillamientos();
    void balanceRecuperacionesConFiltroYSinFilas();
    void listado();
};

void tst_informes_consultas::balanceAnillamientos() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    QVERIFY(LlenarTablaConsultas(BuscaFiltro({}), true, false) > 0);
    QCOMPARE(LlenarTablaBalance(true), qint64(3));
    BalanceAnillamientos = true;
    FiltroConsulta.clear();
    repHojCamB* v = MostrarRepHojCamB();
    QVERIFY(v);
    QCOMPARE(v->windowTitle(), QStringLiteral("Balance"));
    const informes::ModeloPaginas& m = v->Modelo();
    QCOMPARE(m.TextosControl(QStringLiteral("lblTitulo")), QStringList{"BALANCE DE ANILLAMIENTOS"});
    QCOMPARE(m.TextosControl(QStringLiteral("NombreEspecie")),
             (QStringList{"Colimbo chico", "Colimbo ártico", "Colimbo grande"}));  // por IdEspecie
    QCOMPARE(m.TextosControl(QStringLiteral("NumPollos")), (QStringList{"2,00", "0,00", "0,00"}));
    QCOMPARE(m.TextosControl(QStringLiteral("NumVolanderos")), (QStringList{"1,00", "2,00", "0,00"}));
    QCOMPARE(m.TextosControl(QStringLiteral("NumTotal")), (QStringList{"3,00", "2,00", "0,00"}));
    QCOMPARE(m.TextosControl(QStringLiteral("SumaNumPollos")), QStringList{"2,00"});
    QCOMPARE(m.TextosControl(QStringLiteral("SumaNumVolanderos")), QStringList{"3,00"});
    QCOMPARE(m.TextosControl(QStringLiteral("SumaNumTotal")), QStringList{"5,00"});
    QCOMPARE(m.TextosControl(QStringLiteral("lblFiltro")).join(QString()), QString());
    QCOMPARE(m.TextosControl(QStringLiteral("lblPagina")), QStringList{"1"});
    QCOMPARE(m.TextosControl(QStringLiteral("lblPaginas")), QStringList{"1"});
}

void tst_informes_consultas::balanceRecuperacionesConFiltroYSinFilas() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    CriteriosConsulta c;
    c.especies = {{QStringLiteral("Colimbo ártico .-. 00030"), 2}};
    const FiltroSql f = BuscaFiltro(c);
    FiltroConsulta = f.leyenda;
    QCOMPARE(LlenarTablaConsultas(f, false, true), qint64(1));
    QCOMPARE(LlenarTablaBalance(false), qint64(1));
    BalanceRecuperaciones = true;
    repHojCamB* v = MostrarRepHojCamB();
    QVERIFY(v);
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("lblTitulo")), QStringList{"BALANCE DE RECUPERACIONES"});
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("lblFiltro")),
             QStringList{"Filtro de la Consulta: Especie/s: Colimbo ártico"});
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("NumVolanderos")), QStringList{"1,00"});
    // Otra muestra lee la tabla de nuevo: sin especies no hay título.
    QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM ICABAL")));
    v = MostrarRepHojCamB();
    QVERIFY(v);
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("lblTitulo")).join(QString()), QString());
    QCOMPARE(v->Modelo().TextosControl(QStringLiteral("NombreEspecie")), QStringList());
}

void tst_informes_consultas::listado() {
    EscenaConsultas e;
    QVERIFY(e.lista);
    CriteriosConsulta c;
    c.codigos[kTipoRegistro] = {QStringLiteral("A"), QStringLiteral("Anillamiento")};
    const FiltroSql f = BuscaFiltro(c);
    FiltroConsulta = f.leyenda;
    QCOMPARE(LlenarTablaConsultas(f, false, false), qint64(6));
    repHojCamC* v = MostrarRepHojCamC();
    QVERIFY(v);
    QCOMPARE(v->windowTitle(), QStringLiteral("Consultas"));
    const informes::ModeloPaginas& m = v->Modelo();
    QCOMPARE(m.TextosControl(QStringLiteral("lblFiltro")),
             QStringList{"Filtro de la Consulta: Tipo Registro: Anillamiento"});
    // La hoja de número menor primero; dentro, por número de registro.
    QCOMPARE(m.TextosControl(QStringLiteral("NumHoja")),
             (QStringList{"100001000001", "100001000001", "100002000001", "100003000001", "900001000001",
                          "900001000001"}));
    QCOMPARE(m.TextosControl(QStringLiteral("NumRegistro")), (QStringList{"1", "2", "1", "1", "1", "2"}));
    QCOMPARE(m.TextosControl(QStringLiteral("FechaCaptura")).first(), QStringLiteral("10/05/24"));
    QCOMPARE(m.TextosControl(QStringLiteral("NombreLocalidad")).first(), QStringLiteral("Soto, Alcalá. MADRID"));
    QCOMPARE(m.TextosControl(QStringLiteral("Ala")).first(), QStringLiteral("65,5"));
    QCOMPARE(m.TextosControl(QStringLiteral("NombreEspecie")).first(), QStringLiteral("Colimbo chico"));
}

QTEST_MAIN(tst_informes_consultas)
#include "tst_informes_consultas.moc"
