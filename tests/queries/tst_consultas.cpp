// Filtro y leyenda de las consultas, llenado de Consultas e ICABAL y ficheros de listado y balance.
#include "core/conexion.h"
#include "core/estado.h"
#include "fixtures/fallo_sql.h"
#include "platform/cursor_espera.h"
#include "queries/consultas.h"
#include "queries/ficheros_consulta.h"
#include "queries/escena_consultas.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using plataforma::Botones;
using plataforma::Icono;

// QTest::addColumn and QFETCH need CriteriosConsulta registered as a metatype, so that filtro_data
// can store a whole set of criteria in each row.
Q_DECLARE_METATYPE(CriteriosConsulta)

namespace {

// Species choices as the selection list holds them: the display text, whose part before " .-. " is
// what the legends show, and the scene's IdEspecie (1 for 00020, 3 for 00040).
const EspecieElegida kColimboChico{QStringLiteral("Colimbo chico .-. 00020"), 1};
const EspecieElegida kColimboGrande{QStringLiteral("Colimbo grande .-. 00040"), 3};

// Returns a fixed marker when the file cannot be opened, so a missing file fails the byte
// comparison with a readable value instead of matching an empty expectation.
QByteArray LeerFichero(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Reads the balance table in insertion order (rowid), one list of IdEspecie, NumPollos and
// NumVolanderos per row, so that comparisons also check the order in which the balance wrote its
// rows.
QList<QVariantList> FilasBalance() {
    QSqlQuery q(Conexion());
    q.exec(QStringLiteral("SELECT IdEspecie, NumPollos, NumVolanderos FROM ICABAL ORDER BY rowid"));
    QList<QVariantList> r;
    while (q.next()) r << QVariantList{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    return r;
}

}  // namespace

class tst_consultas : public QObject {
    Q_OBJECT
private slots:
    void filtro_data();
    void filtro();
    void filtroEspeciesEnSuOrden();
    void balanceAnillamientosConEdadNula();
    void balanceRecuperacionesSinSeleccion();
    void fechaSinFechaNoEnsancha();
    void tablaDeTrabajoAusente_data();
    void tablaDeTrabajoAusente();
    void balanceFallidoNoSale();
    void baseBloqueada();
    void ficheroListadoExacto();
    void ficheroBalanceExacto();
    void nombreFicheroFueraDeConsultas_data();
    void nombreFicheroFueraDeConsultas();
    void carpetaConsultasAusente();
};

void tst_consultas::filtro_data() {
    QTest::addColumn<CriteriosConsulta>("criterios");
    QTest::addColumn<QStringList>("capturas");
    QTest::addColumn<QString>("leyenda");

    // Every capture of the scene except 4/1. Sheet 4 names a locality that ANILOC lacks, so none
    // of these criteria sets selects it. An empty filter also yields an empty legend.
    const QStringList todas{"1/1", "1/2", "1/3", "2/1", "2/2", "3/1", "3/2", "5/1"};
    QTest::newRow("ninguno") << CriteriosConsulta{} << todas << QString();

    CriteriosConsulta c;
    c.especies = {kColimboChico, kColimboGrande};
    c.hayFechas = true;
    c.desde = QDate(2025, 1, 1);
    c.hasta = QDate(2025, 12, 31);
    // Species 1 or 3 in 2025 gives 2/1 and 3/2 (species 1) and 3/1 (species 3). 5/1 is species 2,
    // and the 2024 sheet falls outside the range. The legend lists species in list order, by their
    // text before " .-. ".
    QTest::newRow("especies y fechas") << c << QStringList{"2/1", "3/1", "3/2"}
                                       << QStringLiteral("\rEspecie/s: Colimbo chico, Colimbo grande"
                                                         "\rFecha/s: de 01/01/2025 a 31/12/2025");

    // Las dos fechas van incluidas: una hoja del día "Hasta" entra, y también con Desde = Hasta.
    c = {};
    c.hayFechas = true;
    c.desde = QDate(2025, 6, 1);
    c.hasta = QDate(2025, 7, 15);
    // Sheet 2 (2025-06-01) and sheet 3 (2025-07-15, the Hasta day itself) fall in the range;
    // sheets 4 and 5 are later.
    QTest::newRow("hasta incluida") << c << QStringList{"2/1", "2/2", "3/1", "3/2"}
                                    << QStringLiteral("\rFecha/s: de 01/06/2025 a 15/07/2025");
    c.desde = c.hasta;
    QTest::newRow("desde igual a hasta") << c << QStringList{"3/1", "3/2"}
                                         << QStringLiteral("\rFecha/s: de 15/07/2025 a 15/07/2025");

    c = {};
    c.codigoAni = QStringLiteral("100001");
    // The label ends in " (A)". The legend drops only that trailing mark and keeps the parentheses
    // inside the name. Matching by code 100001 gives sheet 1 only.
    c.etiquetaAnillador = QStringLiteral(" PÉREZ (PEPE) (A)");
    QTest::newRow("anillador con paréntesis") << c << QStringList{"1/1", "1/2", "1/3"}
                                              << QStringLiteral("\rAnillador:  PÉREZ (PEPE)");

    c = {};
    c.codigoAni = QStringLiteral("900001");
    // A group code selects the sheets of its members 100001 and 100002, plus sheet 3, which
    // carries the code in Grupo rather than Anillador. Sheet 5, whose ringer has no group, stays
    // out.
    c.etiquetaAnillador = QStringLiteral(" GRUPO NORTE (G)");
    QTest::newRow("grupo") << c << QStringList{"1/1", "1/2", "1/3", "2/1", "2/2", "3/1", "3/2"}
                           << QStringLiteral("\rGrupo:  GRUPO NORTE");

    c = {};
    // Matching ignores case (the stored ring is 3A1234), while the legend keeps the text as typed.
    c.anilla = QStringLiteral("3a1234");
    QTest::newRow("anilla en minúsculas") << c << QStringList{"1/1"} << QStringLiteral("\rAnilla: 3a1234");

    c = {};
    // Community 14 takes in locality T0001 (province 28), so sheets 1 and 3 are chosen; datoA2
    // only supplies the legend text.
    c.nivel = QStringLiteral("Por Autonomía");
    c.datoA1 = QStringLiteral("14");
    c.datoA2 = QStringLiteral("MADRID");
    QTest::newRow("comunidad") << c << QStringList{"1/1", "1/2", "1/3", "3/1", "3/2"}
                               << QStringLiteral("\rComunidad: MADRID");

    c = {};
    c.nivel = QStringLiteral("Por Municipio");
    c.datoA1 = QStringLiteral("T0002");
    c.datoA2 = QStringLiteral("Daimiel, CIUDAD REAL");
    QTest::newRow("municipio") << c << QStringList{"2/1", "2/2", "5/1"}
                               << QStringLiteral("\rMunicipio: Daimiel, CIUDAD REAL");

    c = {};
    // Sex M matches 1/1, 2/1, 2/2, 4/1 and 5/1. Type A drops the recovery 2/2, and 4/1 is left out
    // as always, which leaves three. In the legend, Sexo comes before Tipo Registro.
    c.codigos[kSexo] = {QStringLiteral("M"), QStringLiteral("Macho")};
    c.codigos[kTipoRegistro] = {QStringLiteral("A"), QStringLiteral("Anillamiento")};
    QTest::newRow("sexo y tipo de registro") << c << QStringList{"1/1", "2/1", "5/1"}
                                             << QStringLiteral("\rSexo: Macho\rTipo Registro: Anillamiento");

    c = {};
    c.codigos[kMuda] = {QStringLiteral("4"), QStringLiteral("Muda activa de plumas de vuelo")};
    QTest::newRow("muda") << c << QStringList{"1/1"} << QStringLiteral("\rMuda: Muda activa de plumas de vuelo");
}

void tst_consultas::filtro() {
    QFETCH(CriteriosConsulta, criterios);
    QFETCH(QStringList, capturas);
    QFETCH(QString, leyenda);
    EscenaConsultas escena;
    QVERIFY(escena.lista);

    // Each row checks the filter end to end: the legend, one bound value per placeholder, the
    // report heading built from the legend (empty when there is no legend), the rows written to
    // Consultas, and the single information message with the count.
    const FiltroSql f = BuscaFiltro(criterios);
    QVERIFY(f.valido);
    QCOMPARE(f.leyenda, leyenda);
    QCOMPARE(f.where.count(u'?'), f.valores.size());
    QCOMPARE(TextoFiltroConsulta(f.leyenda),
             leyenda.isEmpty() ? QString() : QStringLiteral("Filtro de la Consulta:") + leyenda);

    QCOMPARE(LlenarTablaConsultas(f, false, false), qint64(capturas.size()));
    QCOMPARE(CapturasSeleccionadas(), capturas);
    QCOMPARE(escena.grabadora.Textos(), QStringList{TextoSeleccionados(capturas.size())});
    QCOMPARE(escena.grabadora.Mensajes().at(0).icono, Icono::Informacion);
}

// Los ids van en el orden de la lista, con la cláusula que esperan las demás partes.
void tst_consultas::filtroEspeciesEnSuOrden() {
    CriteriosConsulta c;
    // The ids stay in list order (12 then 7, not sorted) and are bound as qint64. No scene is
    // needed because only the building of the filter is checked.
    c.especies = {{QStringLiteral("Colimbo grande .-. 00040"), 12}, {QStringLiteral("Colimbo chico .-. 00020"), 7}};
    const FiltroSql f = BuscaFiltro(c);
    QCOMPARE(f.where, QStringLiteral(" WHERE  ANIAHO.IdEspecie IN (?,?) "));
    QCOMPARE(f.valores, (QVariantList{qint64(12), qint64(7)}));
}

void tst_consultas::balanceAnillamientosConEdadNula() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    // Un anillamiento más de la especie 3 con la edad '0' ("Edad desconocida o no anotada").
    QVERIFY(EjecutarScript(QStringLiteral(
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, PrecisionFecha, "
        "IdEspecie, CodigoEspecie, CodigoEdad, CodigoSexo, CodigoReclamo, CodigoEstatus, CodigoMuda) VALUES "
        "(3, 3, 'A', 'ESI', '3A1241', '0', 3, '00040', '0', 'U', 'N', 'U', '0')")));
    // With the ringings balance flag, only type A captures are taken: 1/1, 1/2, 2/1, 3/1, 3/2, 5/1
    // and the new 3/3, which makes 7. The count message waits for the balance.
    QCOMPARE(LlenarTablaConsultas(BuscaFiltro({}), true, false), qint64(7));
    QVERIFY(escena.grabadora.Textos().isEmpty());  // un balance con filas no avisa aquí
    // The balance has one row per species. Species 1 has ages 1, 1 and 5, giving 2 pollos and 1
    // volandero. Species 2 has two ringings of age 3, both volanderos. Species 3 has only its age
    // '0' ringing counted. The message then reports these 3 rows, not the 7 captures.
    QCOMPARE(LlenarTablaBalance(true), qint64(3));
    QCOMPARE(escena.grabadora.Textos(), QStringList{TextoSeleccionados(3)});
    // La captura sin edad de la especie 3 no cuenta como pollo ni como volandero; la de edad '0',
    // como volandero.
    QCOMPARE(FilasBalance(), (QList<QVariantList>{{1, 2, 1}, {2, 0, 2}, {3, 0, 1}}));
}

void tst_consultas::balanceRecuperacionesSinSeleccion() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    // A balance row that already exists, used to show that a selection with no captures leaves
    // ICABAL as it was.
    QVERIFY(EjecutarScript(QStringLiteral("INSERT INTO ICABAL VALUES (99, 1, 1)")));
    CriteriosConsulta c;
    c.especies = {kColimboGrande};  // solo tiene un anillamiento
    // The recoveries flag keeps only type R captures, and species 3 has none. Nothing is selected,
    // Consultas ends up empty, and the nothing-to-generate notice takes the place of the count
    // message.
    QCOMPARE(LlenarTablaConsultas(BuscaFiltro(c), false, true), qint64(0));
    QCOMPARE(escena.grabadora.Textos(), QStringList{kNadaQueGenerar});
    QCOMPARE(CapturasSeleccionadas(), QStringList());
    QCOMPARE(FilasBalance(), (QList<QVariantList>{{99, 1, 1}}));  // el balance anterior no se toca
}

void tst_consultas::fechaSinFechaNoEnsancha() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    // Fills Consultas first, so that the failed call below can be seen neither to clear nor to
    // widen what is already there.
    QCOMPARE(LlenarTablaConsultas(BuscaFiltro({}), false, false), qint64(8));
    escena.grabadora.Limpiar();
    CriteriosConsulta c;
    c.hayFechas = true;
    c.desde = QDate(2025, 1, 1);  // "Hasta" sin fecha
    // Only Desde is set, so the filter is marked invalid. Filling with it writes nothing, shows a
    // stop message and keeps the earlier 8 rows instead of running unfiltered.
    const FiltroSql f = BuscaFiltro(c);
    QVERIFY(!f.valido);
    QCOMPARE(LlenarTablaConsultas(f, false, false), qint64(0));
    QCOMPARE(escena.grabadora.Textos(),
             QStringList{QStringLiteral("La fecha de anillamiento 'Desde' o 'Hasta' no se han rellenado")});
    QCOMPARE(escena.grabadora.Mensajes().at(0).icono, Icono::Stop);
    QCOMPARE(CapturasSeleccionadas().size(), 8);  // la tabla no se tocó
}

void tst_consultas::tablaDeTrabajoAusente_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("titulos");
    // Cancel stops at the first error box. One scripted answer is used for each box shown.
    QTest::newRow("Cancelar") << int(plataforma::Cancelar) << QStringList{"Error en la aplicación"};
    // Aceptar sigue con los pasos siguientes, que también fallan; al final nada que generar.
    QTest::newRow("Aceptar") << int(plataforma::Aceptar)
                             << QStringList{"Error en la aplicación", "Error en la aplicación",
                                            "Error en la aplicación", plataforma::NombreAplicacion()};
}

void tst_consultas::tablaDeTrabajoAusente() {
    QFETCH(int, respuesta);
    QFETCH(QStringList, titulos);
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    // Removing the work table makes the first SQL step fail, with the driver's "no such table"
    // text appended to the fixed message.
    QVERIFY(EjecutarScript(QStringLiteral("DROP TABLE Consultas")));
    // Three scripted answers cover the three error boxes of the Aceptar row; the Cancelar row uses
    // only the first.
    escena.grabadora.Responder({respuesta, respuesta, respuesta});
    QCOMPARE(LlenarTablaConsultas(BuscaFiltro({}), false, false), qint64(0));
    QStringList vistos;
    for (const auto& m : escena.grabadora.Mensajes()) vistos << m.titulo;
    QCOMPARE(vistos, titulos);
    const auto& error = escena.grabadora.Mensajes().at(0);
    QCOMPARE(error.texto, QStringLiteral("Error en la sentencia SQL o falta una tabla o columna\r"
                                         "no such table: Consultas"));
    QCOMPARE(error.botones, Botones::AceptarCancelar);
    QCOMPARE(error.icono, Icono::Exclamacion);
    // After the call, the global Respuesta equals the scripted answer in both rows.
    QCOMPARE(Respuesta, respuesta);
    if (respuesta == plataforma::Aceptar) QCOMPARE(escena.grabadora.Textos().last(), kNadaQueGenerar);
    // The wait cursor is removed on the failing path as well.
    QVERIFY(!plataforma::RelojArenaPuesto());
}

// Con la base bloqueada por otro programa ni la tabla de errores se puede leer: el cuadro sale
// igual y dice la causa.
void tst_consultas::baseBloqueada() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    // While otro is alive, another process holds a lock on the database file, so even reading the
    // error table fails.
    OtroPrograma otro(RutaBaseConexion(), OtroPrograma::Modo::Bloqueo);
    QVERIFY(otro.Activo());
    escena.grabadora.Responder({plataforma::Cancelar});
    QCOMPARE(LlenarTablaConsultas(BuscaFiltro({}), false, false), qint64(0));
    QVERIFY(!escena.grabadora.Mensajes().isEmpty());
    const auto& error = escena.grabadora.Mensajes().first();
    QCOMPARE(error.titulo, QStringLiteral("Error en la aplicación"));
    QVERIFY2(error.texto.contains(QStringLiteral(
                 "La base de datos está bloqueada por otro programa; ciérrelo y vuelva a intentarlo.")),
             qPrintable(error.texto));
    QCOMPARE(Respuesta, int(plataforma::Cancelar));
}

// Un balance que no se pudo llenar no da filas: no hay informe ni fichero.
void tst_consultas::balanceFallidoNoSale() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    // A filled selection is needed first, so that the balance failure comes from the missing
    // ICABAL and not from an empty selection.
    QVERIFY(LlenarTablaConsultas(BuscaFiltro({}), true, false) > 0);
    QVERIFY(EjecutarScript(QStringLiteral("DROP TABLE ICABAL")));
    escena.grabadora.Responder({plataforma::Cancelar});
    // With Cancel, the balance stops at a single error and yields 0 rows, and callers then open no
    // report and write no file.
    QCOMPARE(LlenarTablaBalance(true), qint64(0));
    QCOMPARE(escena.grabadora.Mensajes().size(), 1);
    escena.grabadora.Limpiar();
    // Accepting each error lets the balance go on through its later steps. Those steps also fail,
    // and the run ends with the nothing-to-generate notice.
    escena.grabadora.Responder({plataforma::Aceptar, plataforma::Aceptar, plataforma::Aceptar});
    QCOMPARE(LlenarTablaBalance(true), qint64(0));
    QCOMPARE(escena.grabadora.Textos().last(), kNadaQueGenerar);
}

void tst_consultas::ficheroListadoExacto() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    CriteriosConsulta c;
    // Por Paraje on T0001, together with type A and status U, selects the four ringings of sheets
    // 1 and 3. An empty description for the status is accepted.
    c.nivel = QStringLiteral("Por Paraje");
    c.datoA1 = QStringLiteral("T0001");
    c.datoA2 = QStringLiteral("Soto, Alcalá");
    c.datoA3 = QStringLiteral("T0001");
    c.codigos[kTipoRegistro] = {QStringLiteral("A"), QStringLiteral("Anillamiento")};
    c.codigos[kEstatus] = {QStringLiteral("U"), QStringLiteral("")};
    QCOMPARE(LlenarTablaConsultas(BuscaFiltro(c), false, false), qint64(4));
    // ExportarConsulta writes Consultas/<NombreFichero>.txt inside the test folder, taking the
    // name from this global.
    NombreFichero = QStringLiteral("listado");
    QVERIFY(ExportarConsulta());
    // A header, then one CRLF-terminated line per capture ordered by sheet and record. Dates are
    // dd/MM/yyyy, decimals use a comma (65,5 and 18,25), and null values become empty fields.
    const QByteArray esperado =
        "Hoja;Registro;Localidad;Habitat;Metodo;Campa\xf1" "a;Estacion;FechaCaptura;HoraInicio;HoraFinal;"
        "N\xbaRedes;Long.Redes;Ma\xf1" "anaFuerzaViento;Ma\xf1" "anaDirecc.Viento;Ma\xf1" "anaNubosidad;"
        "Ma\xf1" "anaPrecipitacion;TardeFuerzaViento;TardeDirecc.Viento;TardeNubosidad;TardePrecipitacion;"
        "Observ.Hoja;v1;v2;v3;v4;v5;v6;Centro;TipoRegistro;Anilla;Parentesco;Especie;Edad;Sexo;Reclamo;"
        "Condicion;Circunstancia;Ala;F8;Peso;Tarso;Grasa;Placa;Musculo;Hora;Estado;Modo;Muda;Iniciales;"
        "Observ.Detalle;v1;v2;v3;v4;v5;v6\r\n"
        "100001000001;1;T0001;B1;M;2024;P;10/05/2024;07:00;12:30;3;36;1;;;;;;;;Ma\xf1" "ana fr\xed" "a;;;;;;;"
        "ESI;A;3A1234;;00020;1;M;N;;;65,5;;10;18,25;2;9;9;0;B;U;4;PP;;x;;;;;\r\n"
        "100001000001;2;T0001;B1;M;2024;P;10/05/2024;07:00;12:30;3;36;1;;;;;;;;Ma\xf1" "ana fr\xed" "a;;;;;;;"
        "ESI;A;3A1235;;00030;3;F;N;;;;;;;;;;0;;U;0;;;;;;;;\r\n"
        "900001000001;1;T0001;C2;A;2025;;15/07/2025;;;;;;;;;;;;;;;;;;;;"
        "ESI;A;3A1237;;00040;;U;N;;;;;;;;;;0;;U;0;;;;;;;;\r\n"
        "900001000001;2;T0001;C2;A;2025;;15/07/2025;;;;;;;;;;;;;;;;;;;;"
        "ESI;A;3A1238;;00020;5;F;N;;;;;;;;;;0;;U;0;;;;;;;;\r\n";
    const QByteArray escrito = LeerFichero(escena.carpeta.Fichero(QStringLiteral("Consultas/listado.txt")));
    QCOMPARE(escrito, esperado);
    // Each line, header included, has 56 fields and so 55 separators, however many of its fields
    // are empty.
    for (const QByteArray& linea : escrito.split('\n'))
        if (!linea.isEmpty()) QCOMPARE(linea.count(';'), 55);
    // Otra vez con el mismo nombre: se reemplaza sin preguntar.
    QVERIFY(EjecutarScript(QStringLiteral("DELETE FROM Consultas WHERE NumHoja = 900001000001")));
    // With the sheet 3 rows gone, the file is rewritten as the header plus two lines, which is
    // three newlines, and no overwrite question is asked.
    QVERIFY(ExportarConsulta());
    QCOMPARE(LeerFichero(escena.carpeta.Fichero(QStringLiteral("Consultas/listado.txt"))).count('\n'), 3);
    QCOMPARE(escena.grabadora.Mensajes().size(), 1);  // solo el del llenado
}

void tst_consultas::ficheroBalanceExacto() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    // The ringings listing selects 6 captures; the balance built from them has one row for each of
    // the 3 species.
    QVERIFY(LlenarTablaConsultas(BuscaFiltro({}), true, false) > 0);
    QCOMPARE(LlenarTablaBalance(true), qint64(3));
    NombreFichero = QStringLiteral("balance");
    QVERIFY(ExportarBalance());
    // Rows follow ICABAL order (species 1, 2, 3), with names from the species table and Total =
    // pollos + volanderos (2 + 1 = 3). Species 3 stays at 0;0;0 because its only ringing has no
    // age.
    QCOMPARE(LeerFichero(escena.carpeta.Fichero(QStringLiteral("Consultas/balance.txt"))),
             QByteArray("Especie;Pollos;Volanderos;Total\r\n"
                        "Colimbo chico;2;1;3\r\n"
                        "Colimbo \xe1rtico;0;2;2\r\n"
                        "Colimbo grande;0;0;0\r\n"));
}

void tst_consultas::nombreFicheroFueraDeConsultas_data() {
    QTest::addColumn<QString>("nombre");
    // Each name either climbs out with ".." or points into a subfolder through a slash of either
    // kind.
    QTest::newRow("sube") << QStringLiteral("../fuera");
    QTest::newRow("barra") << QStringLiteral("sub/fuera");
    QTest::newRow("barra invertida") << QStringLiteral("..\\fuera");
    QTest::newRow("dos puntos") << QStringLiteral("..");
}

void tst_consultas::nombreFicheroFueraDeConsultas() {
    QFETCH(QString, nombre);
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    QVERIFY(LlenarTablaConsultas(BuscaFiltro({}), false, false) > 0);
    escena.grabadora.Limpiar();
    NombreFichero = nombre;
    // The name check alone rejects these names. Both exports then refuse to write, and each shows
    // one message.
    QVERIFY(!NombreFicheroConsultaValido(nombre));
    QVERIFY(!ExportarConsulta());
    QVERIFY(!ExportarBalance());
    QCOMPARE(escena.grabadora.Mensajes().size(), 2);
    QVERIFY(escena.grabadora.Textos().at(0).startsWith(QStringLiteral("No se ha podido crear el fichero")));
    // Neither the parent folder nor a subfolder of Consultas receives a file.
    QVERIFY(!QFile::exists(escena.carpeta.Fichero(QStringLiteral("fuera.txt"))));
    QVERIFY(!QFile::exists(escena.carpeta.Fichero(QStringLiteral("Consultas/sub/fuera.txt"))));
    QVERIFY(!plataforma::RelojArenaPuesto());
}

void tst_consultas::carpetaConsultasAusente() {
    EscenaConsultas escena;
    QVERIFY(escena.lista);
    QVERIFY(LlenarTablaConsultas(BuscaFiltro({}), false, false) > 0);
    escena.grabadora.Limpiar();
    // Removes the output folder, so the export has to fail rather than create it.
    QVERIFY(QDir(escena.carpeta.Fichero(QStringLiteral("Consultas"))).removeRecursively());
    NombreFichero = QStringLiteral("listado");
    // One message is shown, the folder is not created again, and the selection in Consultas
    // survives the failed export.
    QVERIFY(!ExportarConsulta());
    QCOMPARE(escena.grabadora.Mensajes().size(), 1);
    QVERIFY(!QDir(escena.carpeta.Fichero(QStringLiteral("Consultas"))).exists());  // no se crea
    QCOMPARE(CapturasSeleccionadas().size(), 8);  // la tabla conserva sus filas
}

QTEST_MAIN(tst_consultas)
#include "tst_consultas.moc"
