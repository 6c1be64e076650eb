// Las sentencias que buscan el dueño de cada hoja con EXISTS dan las mismas filas, en el mismo
// orden, que la unión de cada hoja con las filas de ANIMAT por código de anillador o de grupo
// (seguida de DISTINCT) que sustituyen. La escena tiene hojas de dos grupos, miembros de cada uno,
// un anillador cuyo código es el de un grupo, hojas de códigos sin anillador y sin código, y dos
// hojas iguales.
#include "core/conexion.h"
#include "exchange/exportacion.h"
#include "fixtures/carpeta_prueba.h"
#include "queries/consultas.h"
#include "queries/impresion_hojas.h"
#include "sheets/hojas_campo.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The ANIMAT rows are people. Row 4's CodigoAnillador equals the code of GRUPO SUR, and row 5 has
// no group. Among the sheets, hoja 4's code has no person and hoja 5 has a NULL code. Hoja 7 uses
// species 99999, and hoja 11 points to a locality that is not in ANILOC. Hojas 8 and 9 are
// identical. Hoja 10 shares NumHoja with hoja 1 but has another date.
const char* const kEscena = R"SQL(
INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, NombreGrupo,
                    CodigoEntidad, NombreEntidad) VALUES
  (1, 100001, 'UNO', 0, 900001, 'GRUPO NORTE', '050001', 'ENTIDAD'),
  (2, 100002, 'DOS', 0, 900001, 'GRUPO NORTE', '050001', 'ENTIDAD'),
  (3, 100003, 'TRES', 0, 900002, 'GRUPO SUR', '050002', 'OTRA'),
  (4, 900002, 'SUR', 1, 900002, 'GRUPO SUR', '050002', 'OTRA'),
  (5, 100004, 'CUATRO', 0, NULL, NULL, NULL, NULL),
  (6, 100005, 'CINCO', 0, 900002, 'GRUPO SUR', '050002', 'OTRA');
INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, NombreLocalidad, Municipio) VALUES
  (901, 'T0001', '28', 'Soto', 'Alcalá'),
  (902, 'T0002', '13', 'Laguna', 'Daimiel');
INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, CodigoMetodo,
                    Campanna, Anillador, Grupo) VALUES
  (1, 100001000001, 100001, 'T0001', '2024-05-10', 'B1', 'M', '2024', 100001, NULL),
  (2, 900001000001, 900001, 'T0002', '2024-06-01', 'B1', 'M', '2024', NULL, 900001),
  (3, 900002000001, 900002, 'T0001', '2025-07-15', 'C2', 'A', '2025', NULL, 900002),
  (4, 555555000001, 555555, 'T0001', '2025-08-01', 'B1', 'M', '2025', 555555, NULL),
  (5, 1, NULL, 'T0002', '2025-09-01', 'B1', 'M', '2025', NULL, NULL),
  (6, 100003000001, 100003, 'T0002', '2025-09-02', 'B1', 'A', '2025', 100003, NULL),
  (7, 100004000001, 100004, 'T0002', '2025-09-03', 'B1', 'A', '2025', 100004, NULL),
  (8, 900001000002, 900001, 'T0001', '2025-10-01', 'B1', 'M', '2025', NULL, 900001),
  (9, 900001000002, 900001, 'T0001', '2025-10-01', 'B1', 'M', '2025', NULL, 900001),
  (10, 100001000001, 100001, 'T0002', '2024-05-11', 'B1', 'M', '2024', 100001, NULL),
  (11, 100002000001, 100002, 'NOEXISTE', '2025-11-01', 'B1', 'M', '2025', 100002, NULL);
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, IdEspecie,
                    CodigoEspecie, CodigoEdad, CodigoSexo) VALUES
  (1, 1, 'A', 'ESI', '3A1001', '3A1001', 1, '00020', '1', 'M'),
  (1, 2, 'R', 'ESI', '3A0001', '3A0001', 2, '00030', '4', 'F'),
  (2, 1, 'A', 'ESI', '3A1002', '3A1002', 1, '00020', '3', 'U'),
  (2, 2, 'A', 'ESI', '3A1003', '3A1003', 3, '00040', '1', 'M'),
  (3, 1, 'A', 'ESI', '3A1004', '3A1004', 2, '00030', '1', 'F'),
  (3, 2, 'R', 'ESI', '3A1001', '3A1001', 1, '00020', '5', 'M'),
  (4, 1, 'A', 'ESI', '3A1005', '3A1005', 1, '00020', '1', 'M'),
  (5, 1, 'A', 'ESI', '3A1006', '3A1006', 1, '00020', '1', 'M'),
  (6, 1, 'A', 'ESI', '3A1007', '3A1007', 2, '00030', '3', 'M'),
  (7, 1, 'A', 'ESI', '3A1008', '3A1008', 99999, NULL, '3', 'M'),
  (8, 1, 'A', 'ESI', '3A1009', '3A1009', 1, '00020', '1', 'F'),
  (9, 1, 'A', 'ESI', '3A1009', '3A1009', 1, '00020', '1', 'F'),
  (10, 1, 'A', 'ESI', '3A1010', '3A1010', 3, '00040', '3', 'U'),
  (11, 1, 'A', 'ESI', '3A1011', '3A1011', 1, '00020', '3', 'U');
)SQL";

// La unión por dueño de antes: cada hoja con cada fila de ANIMAT que la tiene por anillador o grupo.
const QString kUnionAnterior = QStringLiteral(
    " FROM ANICHO INNER JOIN ANIAHO ON ANICHO.IdCabecera = ANIAHO.IdCabecera"
    " INNER JOIN ANILOC ON ANILOC.CodigoLocalidad = ANICHO.CodLocalidad"
    " INNER JOIN ANIMAT ON (ANIMAT.CodigoAnillador = ANICHO.CodAnillador"
    " OR ANIMAT.CodigoGrupo = ANICHO.CodAnillador)"
    " INNER JOIN ANIBRD ON ANIBRD.IdEspecie = ANIAHO.IdEspecie"
    " INNER JOIN ICAPRO ON ICAPRO.CodigoProvincia = ANILOC.CodigoProvincia");

// Las filas del resultado, en su orden, como texto (Null distinto de vacío).
QStringList Filas(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(Conexion());
    // On failure the result is a single "<error>" row rather than an empty list. An empty expected
    // result cannot then match a statement that failed.
    if (!EjecutarSentencia(q, sql, valores)) {
        qWarning() << q.lastError().text() << sql;
        return {QStringLiteral("<error>")};
    }
    QStringList filas;
    while (q.next()) {
        QStringList celdas;
        for (int i = 0; i < q.record().count(); ++i)
            celdas << (q.value(i).isNull() ? QStringLiteral("<nulo>") : q.value(i).toString());
        filas << celdas.join(u'|');
    }
    return filas;
}

// Ordering by rowid follows insertion order, so comparing these lists checks the order in which
// rows were inserted, not just the set of rows.
QStringList FilasConsultas() { return Filas(QStringLiteral("SELECT * FROM Consultas ORDER BY rowid")); }

}  // namespace

// The scene is loaded once for the whole class. Only Consultas is written during the tests, so
// every slot reads the same ANI tables.
class tst_duenos_hojas : public QObject {
    Q_OBJECT

    FinProgramaGrabado fin_;
    CarpetaPrueba carpeta_;
    // Records any message box raised by the code under test, so that none is shown during the run.
    plataforma::GrabadoraMensajes grabadora_;

private slots:
    void initTestCase() { QVERIFY(carpeta_.Actualizar() && EjecutarScript(QString::fromUtf8(kEscena))); }

    void llenadoConsultas_data() {
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("condicionAnterior");
        QTest::addColumn<int>("filas");
        // These are the old statement's WHERE clauses, each with two ? placeholders. BuscaFiltro's
        // valores bind them in the same order.
        const QString grupo = QStringLiteral(" WHERE  (ANIMAT.CodigoGrupo = ?  OR ANICHO.Grupo= ?) ");
        const QString anillador = QStringLiteral(" WHERE  (ANICHO.CodAnillador = ? OR ANICHO.Anillador= ?) ");
        // Hojas 1, 2, 3, 6, 8-9 (una vez) y 10; ni la 4 ni la 5 (sin dueño), ni la 7 (especie
        // desconocida), ni la 11 (localidad desconocida).
        QTest::newRow("sin filtro") << QString() << QString() << QString() << 9;
        // Each expected count is checked against the old statement first. A change in the scene
        // then fails on that count, not only on the comparison between the two statements.
        QTest::newRow("grupo con miembros") << QStringLiteral("GRUPO NORTE (G)") << QStringLiteral("900001") << grupo
                                            << 6;
        QTest::newRow("grupo que es también anillador")
            << QStringLiteral("GRUPO SUR (G)") << QStringLiteral("900002") << grupo << 3;
        QTest::newRow("grupo sin anilladores") << QStringLiteral("OTRO (G)") << QStringLiteral("555555") << grupo << 0;
        QTest::newRow("anillador de un grupo") << QStringLiteral("UNO (A)") << QStringLiteral("100001") << anillador
                                               << 3;
        QTest::newRow("anillador que es un grupo")
            << QStringLiteral("SUR (A)") << QStringLiteral("900002") << anillador << 2;
    }
    void llenadoConsultas() {
        QFETCH(QString, etiqueta);
        QFETCH(QString, codigo);
        QFETCH(QString, condicionAnterior);
        QFETCH(int, filas);
        CriteriosConsulta c;
        // The space in front of the label follows how the criteria carry it, and an empty label
        // leaves no filter. The (G) or (A) suffix goes with the group or anillador condition used
        // for the old statement in each row.
        c.etiquetaAnillador = etiqueta.isEmpty() ? QString() : QLatin1Char(' ') + etiqueta;
        c.codigoAni = codigo;
        const FiltroSql filtro = BuscaFiltro(c);

        const QString nueva = SentenciaLlenadoConsultas();
        // The old statement reuses the new one's column list up to " FROM ANICHO". Both therefore
        // insert the same columns into Consultas, and only the way owners are joined differs.
        const QString anterior = nueva.left(nueva.indexOf(QStringLiteral(" FROM ANICHO"))) + kUnionAnterior;
        QSqlQuery q(Conexion());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Consultas")));
        // The old statement runs first and leaves its rows in Consultas. The filter's values are
        // bound in order.
        QVERIFY2(EjecutarSentencia(q, anterior + condicionAnterior, filtro.valores), qPrintable(q.lastError().text()));
        const QStringList esperadas = FilasConsultas();
        QCOMPARE(esperadas.size(), filas);

        // The old rows are still in the table when this runs. Equality therefore also requires
        // LlenarTablaConsultas to empty Consultas before filling it.
        LlenarTablaConsultas(filtro, false, false);
        QCOMPARE(FilasConsultas(), esperadas);
    }

    void propietarioHoja_data() {
        QTest::addColumn<qint64>("idCabecera");
        for (qint64 id = 1; id <= 11; ++id) QTest::addRow("hoja %lld", id) << id;
    }
    void propietarioHoja() {
        QFETCH(qint64, idCabecera);
        // The reference takes the first matching ANIMAT row by IdAni. For hoja 3 (code 900002),
        // rows 3, 4 and 6 match through the group and row 4 also matches through its own code, so
        // row 3 is taken. Hojas 4, 5 and 11 match nothing, so LeerPropietarioHoja must return
        // false and leave the list empty.
        const QStringList esperadas = Filas(
            QStringLiteral(
                "SELECT ANICHO.CodAnillador, ANIMAT.CodigoAnillador, ANIMAT.NombreAnillador, ANIMAT.CodigoGrupo, "
                "ANIMAT.NombreGrupo, ANIMAT.CodigoEntidad, ANIMAT.NombreEntidad, ANILOC.CodigoLocalidad, "
                "ANICHO.Anillador FROM ANIMAT INNER JOIN (ANICHO INNER JOIN ANILOC ON ANILOC.CodigoLocalidad = "
                "ANICHO.CodLocalidad) ON (ANIMAT.CodigoGrupo = ANICHO.CodAnillador OR ANIMAT.CodigoAnillador = "
                "ANICHO.CodAnillador) WHERE ANICHO.IdCabecera = ? ORDER BY ANIMAT.IdAni LIMIT 1"),
            {idCabecera});
        PropietarioHoja p;
        QStringList obtenidas;
        if (LeerPropietarioHoja(idCabecera, &p)) {
            QStringList celdas{p.codAnillador, p.codigoAnillador, p.nombreAnillador, p.codigoGrupo, p.nombreGrupo,
                               p.codigoEntidad, p.nombreEntidad, p.codLocalidad, p.anillador};
            obtenidas << celdas.join(u'|');
        }
        QStringList esperadasComoTexto;
        // The loop variable is a copy, so replace changes only the copy. NULL columns become empty
        // strings because PropietarioHoja holds text.
        for (QString f : esperadas) esperadasComoTexto << f.replace(QStringLiteral("<nulo>"), QString());
        QCOMPARE(obtenidas, esperadasComoTexto);
    }

    // This query joins only owners, not captures, localities or species. Hojas 7 and 11 count
    // here, but hojas 4 and 5 have no owner. Hojas 1 and 10 stay separate because their dates
    // differ.
    void hojasImpresion() {
        const QStringList esperadas = Filas(QStringLiteral(
            "SELECT DISTINCT ANICHO.NumHoja AS NumHoja, "
            "'(' || ifnull(strftime('%d/%m/%Y', ANICHO.FechaCaptura),'') || ')' AS Clave "
            "FROM ANIMAT INNER JOIN ANICHO ON (ANIMAT.CodigoAnillador = ANICHO.CodAnillador "
            "OR ANIMAT.CodigoGrupo = ANICHO.CodAnillador) ORDER BY ANICHO.NumHoja"));
        QCOMPARE(esperadas.size(), 8);  // las hojas 8 y 9 son una sola
        QCOMPARE(Filas(ConsultaHojasImpresion()), esperadas);
    }

    void exportacion_data() {
        QTest::addColumn<qint64>("desde");
        QTest::addColumn<qint64>("hasta");
        QTest::addColumn<QVariant>("usuario");  // nulo: el coordinador
        QTest::addColumn<int>("anilladores");
        const qint64 todo = 999999999999;
        // The coordinator case, traced: the sheets with a known locality and a known species are
        // 1, 2, 3, 6 and 8 to 10. Their owners are ANIMAT rows 1, 2, 3, 4 and 6, which is five.
        QTest::newRow("todas, coordinador") << qint64(0) << todo << QVariant() << 5;
        QTest::newRow("todas, anillador") << qint64(0) << todo << QVariant(qint64(100002)) << 1;
        QTest::newRow("hoja del grupo que es anillador") << qint64(900002000001) << qint64(900002000001) << QVariant()
                                                          << 3;
        QTest::newRow("hoja sin dueño") << qint64(555555000001) << qint64(555555000001) << QVariant() << 0;
        // Hoja 7 has a capture whose species is not in ANIBRD, so it exports nothing. The "hay"
        // check below still counts it, because that check ignores species and locality.
        QTest::newRow("hoja de especie desconocida")
            << qint64(100004000001) << qint64(100004000001) << QVariant() << 0;
        QTest::newRow("hoja de localidad desconocida")
            << qint64(100002000001) << qint64(100002000001) << QVariant(qint64(100002)) << 0;
    }
    void exportacion() {
        QFETCH(qint64, desde);
        QFETCH(qint64, hasta);
        QFETCH(QVariant, usuario);
        QFETCH(int, anilladores);
        const bool soloUsuario = !usuario.isNull();
        SeleccionExportacion s;
        s.tipo = QStringLiteral("RangoHojas");
        s.hojaInicial = desde;
        s.hojaFinal = hasta;
        QVariantList valores;
        const QString condicion = CondicionSeleccion(s, &valores);
        QVERIFY(!condicion.isEmpty());
        // The user's code goes after the condition's values. This matches its ? placeholder, which
        // the query appends after the condition.
        const QVariantList condicionYUsuario = soloUsuario ? valores + QVariantList{usuario} : valores;

        const QString usuarioSql = soloUsuario ? QStringLiteral(" AND ANIMAT.CodigoAnillador = ?") : QString();
        const QStringList esperadas = Filas(
            QStringLiteral("SELECT ANIMAT.* FROM ANIMAT WHERE EXISTS (SELECT 1 FROM ANICHO WHERE "
                           "(ANIMAT.CodigoGrupo = ANICHO.CodAnillador OR ANIMAT.CodigoAnillador = ANICHO.CodAnillador) "
                           "AND (") +
                condicion +
                QStringLiteral(") AND EXISTS (SELECT 1 FROM ANILOC WHERE ANILOC.CodigoLocalidad = ANICHO.CodLocalidad) "
                               "AND EXISTS (SELECT 1 FROM ANIAHO WHERE ANIAHO.IdCabecera = ANICHO.IdCabecera AND "
                               "EXISTS (SELECT 1 FROM ANIBRD WHERE ANIBRD.IdEspecie = ANIAHO.IdEspecie)))") +
                usuarioSql + QStringLiteral(" ORDER BY ANIMAT.CodigoAnillador, ANIMAT.IdAni"),
            condicionYUsuario);
        QCOMPARE(esperadas.size(), anilladores);
        // The statement under test gets the same condition and values. It must give the same
        // people in the same order as the reference.
        QCOMPARE(Filas(ConsultaExportacion(QStringLiteral("ANIMAT"), condicion, soloUsuario), condicionYUsuario),
                 esperadas);

        // ¿Hay algo que exportar? La hoja cuenta con una captura cualquiera y algún dueño.
        const QStringList hayAntes = Filas(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM ANIMAT INNER JOIN ANICHO ON (ANIMAT.CodigoAnillador = "
                           "ANICHO.CodAnillador OR ANIMAT.CodigoGrupo = ANICHO.CodAnillador) INNER JOIN ANIAHO ON "
                           "ANICHO.IdCabecera = ANIAHO.IdCabecera WHERE ") +
                condicion + QLatin1Char(')'),
            valores);
        bool hay = false;
        // The call must succeed, and the flag must match the old join. That join needs only a
        // capture and an owner, so it returns 1 for the species and locality cases even though
        // they export 0 rows.
        QVERIFY(HayHojasParaExportar(s, &hay));
        QCOMPARE(QStringList{hay ? QStringLiteral("1") : QStringLiteral("0")}, hayAntes);
    }
};

// QTEST_MAIN creates the application object and runs every private slot, once per data row where a
// _data function exists.
QTEST_MAIN(tst_duenos_hojas)
#include "tst_duenos_hojas.moc"
