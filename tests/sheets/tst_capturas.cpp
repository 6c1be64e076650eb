// Lógica de la ventana de capturas sin ventana: modo de cada activación, sentencia de cada modo
// sobre la escena, criterio de la selección de anillas y combos de la selección; las comprobaciones
// de la grabación, la fila de una captura grabada y las medidas al dejar su caja.
#include "core/conexion.h"
#include "core/estado.h"
#include "sheets/capturas.h"
#include "sheets/escena_capturas.h"
#include "platform/mensajes.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Lets ModoCapturas be a column type in the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(ModoCapturas)

namespace {

// Filas de una sentencia: cada fila, sus columnas por nombre.
QList<QHash<QString, QString>> Filas(const ConsultaCapturas& c, QString* error = nullptr) {
    // Runs the sentence with its bound values; on failure it writes the last query text into
    // error, when given, and returns no rows, so only error tells a failure from an empty result.
    // Each row maps field name to its value as text.
    QList<QHash<QString, QString>> filas;
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, c.sql, c.valores)) {
        if (error) *error = q.lastQuery();
        return filas;
    }
    while (q.next()) {
        QHash<QString, QString> f;
        for (int i = 0; i < q.record().count(); ++i) f.insert(q.record().fieldName(i), q.value(i).toString());
        filas << f;
    }
    return filas;
}

// Keys are "IdCabecera/NumRegistro", sorted as text so the comparison does not depend on the order
// the query returns; with the scene's ids text order equals numeric order.
QStringList Claves(const QList<QHash<QString, QString>>& filas) {
    QStringList l;
    for (const auto& f : filas) l << f.value("IdCabecera") + "/" + f.value("NumRegistro");
    l.sort();
    return l;
}

// On a failed query the single element "error: " plus the SQL makes the failing QCOMPARE show the
// sentence instead of an empty list.
QStringList Textos(const QString& sql, int columnas) {
    QStringList l;
    QSqlQuery q(Conexion());
    if (!q.exec(sql)) return {"error: " + sql};
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < columnas; ++i) f << q.value(i).toString();
        l << f.join('|');
    }
    return l;
}

}  // namespace

class TstCapturas : public QObject {
    Q_OBJECT

private slots:
    void init() { ReiniciarEstado(); }

    // Rows fix the precedence: with anillas true a non-empty criterion wins, even over duplicadas;
    // with anillas false the mode is Hoja whatever the criterion says.
    void modo_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<bool>("duplicadas");
        QTest::addColumn<bool>("anillas");
        QTest::addColumn<ModoCapturas>("modo");
        QTest::newRow("hoja") << "" << false << false << ModoCapturas::Hoja;
        QTest::newRow("todas") << "" << false << true << ModoCapturas::TodasAnillas;
        QTest::newRow("duplicadas") << "" << true << true << ModoCapturas::Duplicados;
        QTest::newRow("selección") << "(x=?)" << false << true << ModoCapturas::Seleccion;
        QTest::newRow("la selección manda sobre duplicadas") << "(x=?)" << true << true << ModoCapturas::Seleccion;
        // Un criterio que sobró de una carga fallida no se adueña de una hoja.
        QTest::newRow("criterio sobrante con una hoja") << "(x=?)" << false << false << ModoCapturas::Hoja;
    }
    void modo() {
        QFETCH(QString, criterio);
        QFETCH(bool, duplicadas);
        QFETCH(bool, anillas);
        QFETCH(ModoCapturas, modo);
        QCOMPARE(ElegirModoCapturas(criterio, duplicadas, anillas), modo);
    }

    // Titles, fields and widths must keep the same count, 39; NumHoja and IdCabecera are the last
    // two columns, which filaDeUnaCapturaGrabada also reads, and column 4 has width 0.
    void columnasDeLaLista() {
        QCOMPARE(TitulosListaCapturas().size(), 39);
        QCOMPARE(CamposListaCapturas().size(), 39);
        QCOMPARE(AnchosListaCapturas().size(), 39);
        QCOMPARE(ColumnaCapturas(QStringLiteral("NumHoja")), 37);
        QCOMPARE(ColumnaCapturas(QStringLiteral("IdCabecera")), 38);
        QCOMPARE(TitulosListaCapturas().at(3), QStringLiteral("Fecha Captura"));
        QCOMPARE(AnchosListaCapturas().at(4), 0);
    }

    // Filas de cada modo sobre la escena, con el usuario que la ve.
    void filasPorModo_data() {
        // Each row builds a fresh scene, runs SentenciaCapturas with sheet kHoja111a and compares
        // the sorted keys with claves.
        QTest::addColumn<ModoCapturas>("modo");
        QTest::addColumn<qint64>("usuario");
        QTest::addColumn<bool>("coordinador");
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<bool>("duplicado");
        QTest::addColumn<QStringList>("claves");
        // All six captures of the scene.
        const QStringList todas{"10/1", "10/2", "10/3", "20/1", "20/2", "30/1"};
        QTest::newRow("una hoja") << ModoCapturas::Hoja << qint64(111) << false << QString() << QVariantList()
                                  << false << QStringList{"10/1", "10/2", "10/3"};
        // Ringer 111 sees his sheets 10 and 30, not sheet 20 of ringer 222.
        QTest::newRow("todas, anillador") << ModoCapturas::TodasAnillas << qint64(111) << false << QString()
                                          << QVariantList() << false
                                          << QStringList{"10/1", "10/2", "10/3", "30/1"};
        QTest::newRow("todas, coordinador") << ModoCapturas::TodasAnillas << qint64(333) << true << QString()
                                            << QVariantList() << false << todas;
        // The ringer combo item "222 .-. Blas Ruiz (A)" yields code 222 for the criterion.
        const CriterioSeleccion porAnillador =
            ConstruirCriterioSeleccion(true, "222 .-. Blas Ruiz (A)", false, {}, false, {});
        QTest::newRow("selección por anillador, coordinador")
            << ModoCapturas::Seleccion << qint64(333) << true << porAnillador.texto << porAnillador.valores << false
            << QStringList{"20/1", "20/2"};
        // La propiedad limita todo el criterio: otro anillador no ve las hojas de 222.
        QTest::newRow("selección de otro, anillador")
            << ModoCapturas::Seleccion << qint64(111) << false << porAnillador.texto << porAnillador.valores
            << false << QStringList();
        // The group item binds 900 to the same ownership clause as a ringer code; no sheet has 900
        // as CodAnillador or Anillador, so the expected result is empty.
        const CriterioSeleccion porGrupo =
            ConstruirCriterioSeleccion(true, "900 .-. Grupo Norte (G)", false, {}, false, {});
        QTest::newRow("selección por grupo: hojas con el código del grupo")
            << ModoCapturas::Seleccion << qint64(333) << true << porGrupo.texto << porGrupo.valores << false
            << QStringList();
        // Sheet 20 is also LOC02 in 2011 but belongs to 222, so ringer 111 gets only 30/1.
        const CriterioSeleccion porLugarYAño =
            ConstruirCriterioSeleccion(false, {}, true, "Ribera,   Soto .-. LOC02", true, "2011");
        QTest::newRow("selección por localidad y año, anillador")
            << ModoCapturas::Seleccion << qint64(111) << false << porLugarYAño.texto << porLugarYAño.valores
            << false << QStringList{"30/1"};
        // Only sheet 10 is dated 2010.
        const CriterioSeleccion porAño = ConstruirCriterioSeleccion(false, {}, false, {}, true, "2010");
        QTest::newRow("selección por año, coordinador")
            << ModoCapturas::Seleccion << qint64(333) << true << porAño.texto << porAño.valores << false
            << QStringList{"10/1", "10/2", "10/3"};
        // Without CrearDuplicadoCapturas no ring appears twice, so the duplicates mode returns
        // nothing.
        QTest::newRow("duplicados, ninguno") << ModoCapturas::Duplicados << qint64(111) << false << QString()
                                             << QVariantList() << false << QStringList();
        // Un anillador ve también los duplicados de otros.
        QTest::newRow("duplicados, uno repetido") << ModoCapturas::Duplicados << qint64(111) << false << QString()
                                                  << QVariantList() << true << QStringList{"10/1", "20/3"};
    }
    void filasPorModo() {
        QFETCH(ModoCapturas, modo);
        QFETCH(qint64, usuario);
        QFETCH(bool, coordinador);
        QFETCH(QString, criterio);
        QFETCH(QVariantList, valores);
        QFETCH(bool, duplicado);
        QFETCH(QStringList, claves);
        // Each row gets its own folder and base, so the duplicate inserted by one row does not
        // reach the next.
        CarpetaPrueba carpeta;
        QVERIFY(CrearEscenaCapturas(carpeta));
        if (duplicado) QVERIFY(CrearDuplicadoCapturas());
        QString error;
        const auto filas = Filas(SentenciaCapturas(modo, kHoja111a, coordinador, usuario, criterio, valores), &error);
        // On a failed query the message shows the SQL that was run.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Claves(filas), claves);
        // With no rows there is no first row whose columns could be checked.
        if (filas.isEmpty()) return;
        // Las columnas que pide la lista, con los nombres de la lista.
        for (const QString& campo : CamposListaCapturas())
            QVERIFY2(filas.first().contains(campo), qPrintable(campo));
    }

    // Una fila: fecha dd/MM/yyyy con su cuenta de días, la anilla canónica, la especie, la hoja,
    // y las observaciones y datos de la captura, no los de la hoja.
    void valoresDeUnaFila_data() {
        // Both modes run as coordinator 333 on the scene with the duplicate added, so in
        // duplicates mode capture 10/1 is among the rows.
        QTest::addColumn<ModoCapturas>("modo");
        QTest::newRow("hoja") << ModoCapturas::Hoja;
        QTest::newRow("duplicados") << ModoCapturas::Duplicados;
    }
    void valoresDeUnaFila() {
        QFETCH(ModoCapturas, modo);
        CarpetaPrueba carpeta;
        QVERIFY(CrearEscenaCapturas(carpeta));
        QVERIFY(CrearDuplicadoCapturas());
        const auto filas = Filas(SentenciaCapturas(modo, kHoja111a, true, 333));
        QVERIFY(!filas.isEmpty());
        QHash<QString, QString> f;
        // Picks row 10/1; if it is missing f stays empty and every comparison below fails.
        for (const auto& fila : filas)
            if (fila.value("IdCabecera") == "10" && fila.value("NumRegistro") == "1") f = fila;
        // Stored as '2010-05-03', the date comes out as dd/MM/yyyy.
        QCOMPARE(f.value("FechaCaptura"), QStringLiteral("03/05/2010"));
        QCOMPARE(f.value("DifFecha"), QStringLiteral("40299"));
        QCOMPARE(f.value("Anilla"), QStringLiteral("A..01001"));
        QCOMPARE(f.value("NombreEspecie"), QStringLiteral("Colimbo chico"));
        QCOMPARE(f.value("NumHoja"), QStringLiteral("111000001"));
        // Both ANICHO and ANIAHO have Observaciones and Dato1; the row must carry the capture's
        // 'obs cap' and 'c1', not the sheet's 'obs de hoja' and 'h1'.
        QCOMPARE(f.value("Observaciones"), QStringLiteral("obs cap"));
        QCOMPARE(f.value("Dato1"), QStringLiteral("c1"));
        QCOMPARE(f.value("HoraCaptura"), QStringLiteral("07:30"));
    }

    // Capture 1 of sheet 10 becomes 11; expecting 2, 3, 11 shows the rows are ordered by
    // NumRegistro as numbers, since as text "11" would come before "2".
    void ordenDeUnaHoja() {
        CarpetaPrueba carpeta;
        QVERIFY(CrearEscenaCapturas(carpeta));
        QVERIFY(EjecutarScript("UPDATE ANIAHO SET NumRegistro = NumRegistro + 10 WHERE IdCabecera = 10 "
                               "AND NumRegistro = 1"));
        QStringList numeros;
        for (const auto& f : Filas(SentenciaCapturas(ModoCapturas::Hoja, kHoja111a, false, 111)))
            numeros << f.value("NumRegistro");
        QCOMPARE(numeros, (QStringList{"2", "3", "11"}));
    }

    void criterio_data() {
        QTest::addColumn<bool>("anillador");
        QTest::addColumn<QString>("elementoAnillador");
        QTest::addColumn<bool>("localidad");
        QTest::addColumn<QString>("elementoLocalidad");
        QTest::addColumn<bool>("año");
        QTest::addColumn<QString>("textoAño");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariantList>("valores");
        // The ownership clause binds the same code twice, for CodAnillador and for Anillador; the
        // parts join with " AND " in the order ringer, locality, year.
        const QString propiedad = "(ANICHO.CodAnillador=? OR ANICHO.Anillador=?)";
        const QString lugar = "(ANICHO.CodLocalidad=?)";
        const QString año = "(strftime('%Y', ANICHO.FechaCaptura)=?)";
        // With no box checked the elements are ignored and the criterion is empty.
        QTest::newRow("nada marcado") << false << "111 .-. Ana (A)" << false << "" << false << "2010" << ""
                                      << QVariantList();
        QTest::newRow("solo año") << false << "" << false << "" << true << "2010" << año << QVariantList{"2010"};
        // The locality code is the text after ".-.", "LOC01"; the ringer code 111 is bound twice
        // as qint64.
        QTest::newRow("anillador y localidad")
            << true << "111 .-. Ana Pardo (A)" << true << "Villar,   Laguna .-. LOC01" << false << ""
            << propiedad + " AND " + lugar << QVariantList{qint64(111), qint64(111), "LOC01"};
        QTest::newRow("los tres") << true << "900 .-. Grupo Norte (G)" << true << "Ribera,   Soto .-. LOC02" << true
                                  << "2011" << propiedad + " AND " + lugar + " AND " + año
                                  << QVariantList{qint64(900), qint64(900), "LOC02", "2011"};
        // Una casilla marcada sin elemento utilizable se pasa por alto.
        QTest::newRow("anillador sin elemento") << true << "" << false << "" << true << "2010" << año
                                                << QVariantList{"2010"};
        // A ringer item without ".-." contributes nothing.
        QTest::newRow("anillador sin separador") << true << "111" << false << "" << false << "" << ""
                                                 << QVariantList();
        // A code that is not a number contributes nothing.
        QTest::newRow("código que no es un número") << true << "1a1 .-. X (A)" << false << "" << false << ""
                                                    << "" << QVariantList();
        QTest::newRow("localidad sin elemento") << false << "" << true << "" << false << "" << ""
                                                << QVariantList();
        // A year made only of blanks counts as empty.
        QTest::newRow("año vacío") << false << "" << false << "" << true << "  " << "" << QVariantList();
        // Un apóstrofo del código viaja como valor, no cambia la sentencia.
        QTest::newRow("apóstrofo en la localidad")
            << false << "" << true << "Villar,   Lag .-. LO'1" << false << "" << lugar << QVariantList{"LO'1"};
    }
    void criterio() {
        QFETCH(bool, anillador);
        QFETCH(QString, elementoAnillador);
        QFETCH(bool, localidad);
        QFETCH(QString, elementoLocalidad);
        QFETCH(bool, año);
        QFETCH(QString, textoAño);
        QFETCH(QString, texto);
        QFETCH(QVariantList, valores);
        const CriterioSeleccion c =
            ConstruirCriterioSeleccion(anillador, elementoAnillador, localidad, elementoLocalidad, año, textoAño);
        QCOMPARE(c.texto, texto);
        QCOMPARE(c.valores, valores);
        // Vacio must agree with an empty text in every row.
        QCOMPARE(c.Vacio(), texto.isEmpty());
    }

    // Each sentence runs on the scene and is read as '|'-joined columns.
    void combosDeLaSeleccion() {
        CarpetaPrueba carpeta;
        QVERIFY(CrearEscenaCapturas(carpeta));
        // Ringers come as code, name with " (A)" and id, in code order; 444 and 555 appear even
        // without a usable group.
        QCOMPARE(Textos(SentenciaSeleccionAnilladores(), 3),
                 (QStringList{"111|Ana Pardo (A)|1", "222|Blas Ruiz (A)|2", "333|Carla Gil (A)|3",
                              "444|Dario Sol (A)|4", "555|Eva Mar (A)|5"}));
        // Los grupos de código nulo o 0 no entran.
        QCOMPARE(Textos(SentenciaSeleccionGrupos(), 2), (QStringList{"900|Grupo Norte (G)"}));
        // Localities come as "Municipio,   Nombre" with three spaces, then the code, ordered by
        // that text, so Ribera comes before Villar.
        QCOMPARE(Textos(SentenciaSeleccionLocalidades(), 2),
                 (QStringList{"Ribera,   Soto|LOC02", "Villar,   Laguna|LOC01"}));
        // Years are distinct: sheets 20 and 30 share 2011 and give one element.
        QCOMPARE(Textos(SentenciaSeleccionAños(), 1), (QStringList{"2010", "2011"}));
    }

    // La cabecera de una hoja, también de una recibida con una localidad que esta base no tiene.
    void cabeceraDeUnaHoja_data() {
        QTest::addColumn<qint64>("hoja");
        QTest::addColumn<QString>("localidad");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("encontrada");
        // Header locality text is "Nombre   Municipio.-.Code", a different layout from the
        // selection combo's.
        QTest::newRow("localidad conocida") << kHoja222 << "Soto   Ribera.-.LOC02" << "04/06/2011" << true;
        // LOC99 has no row in ANILOC, so the name part is blank but the code is kept and the sheet
        // is still found.
        QTest::newRow("localidad que no está") << kHoja111b << "   .-.LOC99" << "01/07/2011" << true;
        QTest::newRow("sin localidad") << kHoja111a << "   .-." << "03/05/2010" << true;
        // A missing sheet gives encontrada false and empty locality and date.
        QTest::newRow("hoja que no está") << qint64(999) << "" << "" << false;
    }
    void cabeceraDeUnaHoja() {
        QFETCH(qint64, hoja);
        QFETCH(QString, localidad);
        QFETCH(QString, fecha);
        QFETCH(bool, encontrada);
        CarpetaPrueba carpeta;
        QVERIFY(CrearEscenaCapturas(carpeta));
        // Before reading, sheet 30 is pointed at the unknown LOC99 and sheet 10 loses its
        // locality.
        QVERIFY(EjecutarScript(QStringLiteral("UPDATE ANICHO SET CodLocalidad = 'LOC99' WHERE IdCabecera = %1; "
                                              "UPDATE ANICHO SET CodLocalidad = NULL WHERE IdCabecera = %2")
                                   .arg(kHoja111b)
                                   .arg(kHoja111a)));
        const CabeceraCapturas c = LeerCabeceraHoja(hoja);
        QCOMPARE(c.encontrada, encontrada);
        QCOMPARE(c.localidad, localidad);
        QCOMPARE(c.fecha, fecha);
    }

    // Las cuatro comprobaciones de la grabación: hallada, no hallada y consulta fallida.
    void comprobaciones_data() {
        QTest::addColumn<QString>("comprobacion");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("hallazgo");
        // Results are kept as int so the Hallazgo values can go into the data table without a
        // registered metatype.
        const int si = int(Hallazgo::Encontrado), no = int(Hallazgo::NoEncontrado);
        // A..01001 was ringed (A) at ESI in capture 10/1.
        QTest::newRow("anillamiento") << "anillamiento" << QStringList{"ESI", "A..01001"} << si;
        // Lower-case centre and ring still match, so the comparison ignores case.
        QTest::newRow("anillamiento sin distinguir mayúsculas") << "anillamiento" << QStringList{"esi", "a..01001"} << si;
        QTest::newRow("anillamiento en otro centro") << "anillamiento" << QStringList{"ABT", "A..01001"} << no;
        // Capture 10/3 holds A..01003 but as a recovery, so it is no ringing.
        QTest::newRow("una recuperación no es anillamiento") << "anillamiento" << QStringList{"ESI", "A..01003"} << no;
        // A recovery matches by centre, ring, the date of its sheet (sheet 10, 2010-05-03) and the
        // capture hour 09:15; one minute or one day off does not match.
        QTest::newRow("recuperación") << "recuperación" << QStringList{"ESI", "A..01003", "2010-05-03", "09:15"} << si;
        QTest::newRow("recuperación a otra hora")
            << "recuperación" << QStringList{"ESI", "A..01003", "2010-05-03", "09:16"} << no;
        QTest::newRow("recuperación otro día")
            << "recuperación" << QStringList{"ESI", "A..01003", "2010-05-04", "09:15"} << no;
        QTest::newRow("un anillamiento no es recuperación")
            << "recuperación" << QStringList{"ESI", "A..01001", "2010-05-03", "07:30"} << no;
        // A..02001 is the ringing in capture 20/1.
        QTest::newRow("autocontrol") << "autocontrol" << QStringList{"ESI", "A..02001"} << si;
        QTest::newRow("autocontrol sin anillamiento") << "autocontrol" << QStringList{"ESI", "A..09999"} << no;
        // The ringing of A..01001 has species 00020, so 00030 does not match.
        QTest::newRow("misma especie") << "especie" << QStringList{"ESI", "A..01001", "00020"} << si;
        QTest::newRow("otra especie") << "especie" << QStringList{"ESI", "A..01001", "00030"} << no;
    }
    void comprobaciones() {
        QFETCH(QString, comprobacion);
        QFETCH(QStringList, args);
        QFETCH(int, hallazgo);
        CarpetaPrueba carpeta;
        QVERIFY(CrearEscenaCapturas(carpeta));
        plataforma::GrabadoraMensajes grabadora;
        // Chooses the check by the row's name; every other name falls to the species check.
        auto correr = [&] {
            if (comprobacion == "anillamiento") return ExisteAnillamiento(args[0], args[1]);
            if (comprobacion == "recuperación") return ExisteRecuperacion(args[0], args[1], args[2], args[3]);
            if (comprobacion == "autocontrol") return ExisteAnillamientoAutocontrol(args[0], args[1]);
            return CoincideEspecieAnillamiento(args[0], args[1], args[2]);
        };
        QCOMPARE(int(correr()), hallazgo);
        // A check that runs its query without error shows no message.
        QVERIFY(grabadora.Mensajes().isEmpty());
        // Sin la tabla la consulta falla: se muestra el error y no es "no hallada".
        QVERIFY(EjecutarScript("ALTER TABLE ANIAHO RENAME TO ANIAHO_FUERA"));
        QCOMPARE(int(correr()), int(Hallazgo::Fallo));
        QCOMPARE(grabadora.Mensajes().size(), 1);
        QVERIFY(grabadora.Mensajes().first().texto.contains("ANIAHO"));
    }

    // Cuándo una modificación se salta las comprobaciones de duplicado y de almacén.
    void omitirComprobaciones_data() {
        // Each row compares the edited values against a fixed open capture: a ringing (A) of
        // D..12345 at ESI on 2024-03-01 at 07:40, being modified.
        QTest::addColumn<bool>("modificando");
        QTest::addColumn<QStringList>("ahora");  // tipo, anilla, centro, fecha, hora
        QTest::addColumn<bool>("duplicado");     // se omite la de duplicado
        QTest::addColumn<bool>("almacen");       // se omite la de almacén
        // A new capture never skips either check, even with the same values.
        QTest::newRow("alta") << false << QStringList{"A", "D..12345", "ESI", "2024-03-01", "07:40"} << false << false;
        // For a ringing only the hour changes here and both checks are still skipped, so the hour
        // does not count for type A.
        QTest::newRow("anillamiento sin cambios")
            << true << QStringList{"A", "D..12345", "ESI", "2024-03-01", "08:00"} << true << true;
        QTest::newRow("anillamiento con otra anilla")
            << true << QStringList{"A", "D..12346", "ESI", "2024-03-01", "07:40"} << false << false;
        // Another centre brings the duplicate check back, but the store check is still skipped
        // because it looks only at type and ring.
        QTest::newRow("anillamiento en otro centro")
            << true << QStringList{"A", "D..12345", "ABT", "2024-03-01", "07:40"} << false << true;
        // Changing the type to R brings both checks back.
        QTest::newRow("pasada a recuperación")
            << true << QStringList{"R", "D..12345", "ESI", "2024-03-01", "07:40"} << false << false;
        // La base compara los códigos sin distinguir mayúsculas: aquí igual.
        QTest::newRow("códigos en minúsculas")
            << true << QStringList{"a", "d..12345", "esi", "2024-03-01", "07:40"} << true << true;
        // A lower-case centre alone would be equal, but the other ring brings both checks back.
        QTest::newRow("centro en minúsculas con otra anilla")
            << true << QStringList{"A", "D..12346", "esi", "2024-03-01", "07:40"} << false << false;
    }
    void omitirComprobaciones() {
        QFETCH(bool, modificando);
        QFETCH(QStringList, ahora);
        QFETCH(bool, duplicado);
        QFETCH(bool, almacen);
        const CapturaAbierta antes{modificando, "A", "D..12345", "ESI", "2024-03-01", "07:40"};
        QCOMPARE(OmitirComprobacionDuplicado(antes, ahora[0], ahora[1], ahora[2], ahora[3], ahora[4]), duplicado);
        QCOMPARE(OmitirComprobacionAlmacen(antes, ahora[0], ahora[1]), almacen);
        // Una recuperación también guarda su fecha y su hora.
        const CapturaAbierta recuperacion{true, "R", "L.123456", "ESI", "2024-03-01", "09:10"};
        QVERIFY(OmitirComprobacionDuplicado(recuperacion, "R", "L.123456", "ESI", "2024-03-01", "09:10"));
        QVERIFY(!OmitirComprobacionDuplicado(recuperacion, "R", "L.123456", "ESI", "2024-03-01", "09:11"));
        QVERIFY(!OmitirComprobacionDuplicado(recuperacion, "R", "L.123456", "ESI", "2024-03-02", "09:10"));
        QVERIFY(!OmitirComprobacionDuplicado(recuperacion, "A", "L.123456", "ESI", "2024-03-01", "09:10"));
        QVERIFY(OmitirComprobacionDuplicado(recuperacion, "r", "l.123456", "esi", "2024-03-01", "09:10"));
        QVERIFY(!OmitirComprobacionDuplicado(recuperacion, "r", "L.123456", "ESI", "2024-03-01", "09:11"));
    }

    void anillaSustituida_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("pide");
        // Every other code listed, the empty one included, asks for no substitute ring; each row
        // is named by its code.
        for (const char* c : {"0", "1", "2", "3", "4", "6", "9", ""}) QTest::newRow(c) << QString(c) << false;
        // Only codes 5 and 7 ask for a substitute ring.
        QTest::newRow("5 cambiada") << "5" << true;
        QTest::newRow("7 añadida") << "7" << true;
    }
    void anillaSustituida() {
        QFETCH(QString, codigo);
        QFETCH(bool, pide);
        QCOMPARE(PideAnillaSustituida(codigo), pide);
    }

    // La fila de una captura grabada es la que da cargar la lista de la base.
    void filaDeUnaCapturaGrabada() {
        // The record is built as a saved capture would be: every ANIAHO column of capture 10/1 as
        // text, NULL as an empty string, plus the three values that come from other tables, with
        // the species as "name .-. code".
        CarpetaPrueba carpeta;
        QVERIFY(CrearEscenaCapturas(carpeta));
        QHash<QString, QString> valores;
        QSqlQuery q(Conexion());
        QVERIFY(q.exec("SELECT * FROM ANIAHO WHERE IdCabecera = 10 AND NumRegistro = 1") && q.next());
        for (int i = 0; i < q.record().count(); ++i)
            valores.insert(q.record().fieldName(i), q.isNull(i) ? QString() : q.value(i).toString());
        valores.insert("FechaCaptura", "03/05/2010");
        valores.insert("NombreEspecie", "Colimbo chico .-. 00020");
        valores.insert("NumHoja", "111000001");
        const QStringList fila = FilaListaCaptura(valores);
        // The same capture loaded from the base in Hoja mode by a user with code 0 who is not a
        // coordinator.
        const auto cargada = Filas(SentenciaCapturas(ModoCapturas::Hoja, kHoja111a, false, 0));
        QVERIFY(!cargada.isEmpty());
        QCOMPARE(fila.size(), 39);
        // The number right-justified to 7 characters: six spaces and "1".
        QCOMPARE(fila[0], QStringLiteral("      1"));
        // The day count is compared with the loaded row, not computed here.
        QCOMPARE(fila[4], cargada[0].value("DifFecha"));
        // The species shows only the name, without its " .-. 00020" part.
        QCOMPARE(fila[8], QStringLiteral("Colimbo chico"));
        // Ala 65.5 is written with a decimal comma as "65,5", and Peso 10 as "10".
        QCOMPARE(fila[14], QStringLiteral("65,5"));
        QCOMPARE(fila[16], QStringLiteral("10"));
        // These columns must equal the loaded row's text exactly.
        for (int c : {1, 2, 3, 5, 6, 9, 11, 20, 21, 23, 26, 27, 37, 38})
            QVERIFY2(fila[c] == cargada[0].value(CamposListaCapturas()[c]), qPrintable(CamposListaCapturas()[c]));
    }

    // Una medida al dejar su caja.
    void medidaAlSalir_data() {
        // Decimals pad a whole number: "65" with 1 gives "65,0" and "20" with 2 gives "20,00"; a
        // trailing comma is padded, a leading comma is left as typed, and a lone comma or an empty
        // box gives an empty measure.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("medida");
        QTest::newRow("entera") << "65" << 1 << "65,0";
        QTest::newRow("tarso entero") << "20" << 2 << "20,00";
        QTest::newRow("con coma") << "65,5" << 1 << "65,5";
        QTest::newRow("coma al final") << "65," << 1 << "65,0";
        QTest::newRow("coma delante") << ",5" << 1 << ",5";
        QTest::newRow("coma sola") << "," << 1 << "";
        QTest::newRow("vacía") << "" << 1 << "";
    }
    void medidaAlSalir() {
        QFETCH(QString, texto);
        QFETCH(int, decimales);
        QFETCH(QString, medida);
        QCOMPARE(TextoMedidaAlSalir(texto, decimales), medida);
    }
};

QTEST_MAIN(TstCapturas)
#include "tst_capturas.moc"
