// Exportación: los tres ficheros byte a byte, el número de envío, el archivo y la ventana.
#include "exchange/exportacion.h"
#include "exchange/frm10_ExportarDatos.h"
#include "exchange/importacion.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/fallo_sql.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "platform/archivo_zip.h"
#include "platform/mensajes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using plataforma::GrabadoraMensajes;
using plataforma::Icono;

namespace {

// Dos anilladores y su coordinadora, del grupo 900001; hojas de 2023 y 2024, de dos campañas y
// una del grupo sin campaña; capturas con medidas. Filas metidas fuera de orden de clave.
const char* const kEscena = R"(
INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, NombreLocalidad, Municipio) VALUES (901, 'LOC01', '28', 'Soto', 'Alcalá');
INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, NombreLocalidad, Municipio) VALUES (902, 'LOC02', '13', 'Tablas', 'Daimiel');
INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, NombreGrupo, CodigoEntidad, NombreEntidad, IdAni, UltimoEnvio) VALUES (3, 100003, 'COORDINADORA', 1, 900001, 'Grupo Sur', 123, 'Entidad', 13, 0);
INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, NombreGrupo, CodigoEntidad, NombreEntidad, IdAni, UltimoEnvio) VALUES (1, 100001, 'PEÑA', 0, 900001, 'Grupo Sur', 123, 'Entidad', 11, 0);
INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, NombreGrupo, CodigoEntidad, NombreEntidad, IdAni, UltimoEnvio) VALUES (2, 100002, 'ROBLES', 0, 900001, 'Grupo Sur', 123, 'Entidad', 12, 0);
INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, CodigoMetodo, NumRedes, LongitudRed, HoraDesde, HoraHasta, Campanna, Observaciones, NumEAnillador, NumEGrupo, IdCab, Anillador, Grupo) VALUES (4294967300, 900001000001, 900001, 'LOC02', '2024-05-20', 'B1', 'M', 4, 48, '07:00', '13:00', NULL, NULL, NULL, 7, 24, NULL, 900001);
INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, CodigoMetodo, NumRedes, LongitudRed, HoraDesde, HoraHasta, Campanna, Observaciones, NumEAnillador, NumEGrupo, IdCab, Anillador, Grupo) VALUES (4294967297, 100001000001, 100001, 'LOC01', '2024-03-15', 'B1', 'M', 3, 36, '07:30', '12:00', 'Primavera 2024', 'Día de niebla', 3, 7, 21, 100001, 900001);
INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, CodigoMetodo, NumRedes, LongitudRed, HoraDesde, HoraHasta, Campanna, Observaciones, NumEAnillador, NumEGrupo, IdCab, Anillador, Grupo) VALUES (4294967298, 100001000002, 100001, 'LOC02', '2023-10-02', 'B1', 'M', 2, 24, '08:00', '11:30', 'Otoño 2023', NULL, 3, 7, 22, 100001, 900001);
INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, CodigoMetodo, NumRedes, LongitudRed, HoraDesde, HoraHasta, Campanna, Observaciones, NumEAnillador, NumEGrupo, IdCab, Anillador, Grupo) VALUES (4294967299, 100002000001, 100002, 'LOC01', '2024-04-01', 'B1', 'M', 1, 12, '06:45', '10:00', 'Primavera 2024', NULL, NULL, 7, 23, 100002, 900001);
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, HoraCaptura, IdEspecie, CodigoEdad, CodigoSexo, Ala, Peso, Tarso, CodigoEstatus, Revisado, CodigoEspecie) VALUES (4294967300, 1, 'A', 'ESI', '3A1500', '3A001500', '2', '08:30', 2, '3', 'F', 71.25, 13, NULL, 'U', 0, '00030');
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, HoraCaptura, IdEspecie, CodigoEdad, CodigoSexo, Ala, Peso, Tarso, CodigoEstatus, Revisado, CodigoEspecie) VALUES (4294967297, 2, 'R', 'ESI', '3A0999', '3A000999', '4', '09:40', 2, '4', 'F', 70, 10, NULL, 'U', 0, '00030');
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, HoraCaptura, IdEspecie, CodigoEdad, CodigoSexo, Ala, Peso, Tarso, CodigoEstatus, Revisado, CodigoEspecie) VALUES (4294967297, 1, 'A', 'ESI', '3A1234', '3A001234', '2', '08:05', 1, '3', 'M', 65.5, 12.5, 0.25, 'U', 0, '00020');
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, HoraCaptura, IdEspecie, CodigoEdad, CodigoSexo, Ala, Peso, Tarso, CodigoEstatus, Revisado, CodigoEspecie) VALUES (4294967298, 1, 'A', 'ESI', '3A1300', '3A001300', '2', '10:00', 1, '3', 'U', 66, 11.75, NULL, 'U', 0, '00020');
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, InfoAnilla, HoraCaptura, IdEspecie, CodigoEdad, CodigoSexo, Ala, Peso, Tarso, CodigoEstatus, Revisado, CodigoEspecie) VALUES (4294967299, 1, 'A', 'ESI', '3A1400', '3A001400', '2', '07:10', 1, '3', 'M', 64, 12, NULL, 'U', 0, '00020')
)";

// Lo que envía PEÑA del año 2024 tras tomar el envío 4: su fila, su hoja y la del grupo.
const QByteArray kAnimat =
    "IdAnillador;CodigoAnillador;NombreAnillador;CoordinadorGrupo;CodigoGrupo;NombreGrupo;CodigoEntidad;NombreEntidad;IdAni;UltimoEnvio;Email\r\n"
    "1;100001;PE\xD1""A;0;900001;Grupo Sur;123;Entidad;11;4;\r\n";
// Expected ANICHO.txt for ringer 100001 and year 2024. The rows come out in IdCabecera order even
// though the fixture inserts 4294967300 first. Dates are written as dd/MM/yyyy, and the non-ASCII
// letter is one byte, as in windows-1252. The ringer's own sheet carries the new send number 4 in
// NumEAnillador. The group sheet keeps NumEAnillador and Anillador empty and keeps NumEGrupo 7.
// The 2023 sheet 4294967298 is left out by the year filter.
const QByteArray kAnicho =
    "IdCabecera;NumHoja;CodAnillador;CodLocalidad;FechaCaptura;CodigoHabitat;CodigoMetodo;NumRedes;LongitudRed;HoraDesde;HoraHasta;Campanna;CodigoEstacion;MannanaCodigoFuerza;MannanaCodigoDireccion;MannanaCodigoNubosidad;MannanaCodigoLluvia;TardeCodigoFuerza;TardeCodigoDireccion;TardeCodigoNubosidad;TardeCodigoLluvia;Observaciones;Dato1;Dato2;Dato3;Dato4;Dato5;Dato6;Estado;NumEAnillador;NumEGrupo;IdCab;Anillador;Grupo\r\n"
    "4294967297;100001000001;100001;LOC01;15/03/2024;B1;M;3;36;07:30;12:00;Primavera 2024;;;;;;;;;;D\xED""a de niebla;;;;;;;;4;7;21;100001;900001\r\n"
    "4294967300;900001000001;900001;LOC02;20/05/2024;B1;M;4;48;07:00;13:00;;;;;;;;;;;;;;;;;;;;7;24;;900001\r\n";
// Expected ANIAHO.txt: only the captures of the two exported sheets, sorted by IdCabecera and then
// NumRegistro, so 4294967297/1 comes before 4294967297/2 although it was inserted after it. REAL
// measures use a decimal comma (65.5 becomes 65,5). Whole values such as 70 keep no decimals, and
// NULL measures become empty fields.
const QByteArray kAniaho =
    "IdCabecera;NumRegistro;TipoRegistro;CodigoCentro;NumeroAnilla;Anilla;InfoAnilla;AnillaSustituida;HoraCaptura;PrecisionFecha;CodigoProyecto;IdEspecie;CodigoEdad;Tama\xF1""oNidada;CodigoSexo;CodigoManipulacion;CodigoTransporte;CodigoCircunstancia;CodigoCondicion;Ala;F8;Peso;Tarso;CodigoPlaca;CodigoGrasa;CodigoMusculo;CodigoEstado;CodigoEstatus;CodigoMuda;CodigoReclamo;IniAnillador;Parentesco;Observaciones;Dato1;Dato2;Dato3;Dato4;Dato5;Dato6;Revisado;CodigoEspecie\r\n"
    "4294967297;1;A;ESI;3A1234;3A001234;2;;08:05;;;1;3;;M;;;;;65,5;;12,5;0,25;;;;;U;;;;;;;;;;;;0;00020\r\n"
    "4294967297;2;R;ESI;3A0999;3A000999;4;;09:40;;;2;4;;F;;;;;70;;10;;;;;;U;;;;;;;;;;;;0;00030\r\n"
    "4294967300;1;A;ESI;3A1500;3A001500;2;;08:30;;;2;3;;F;;;;;71,25;;13;;;;;;U;;;;;;;;;;;;0;00030\r\n";

// Exact text of the dialog shown when the selection matches no sheet; compared against what the
// message recorder captured.
const QString kNoHay = QStringLiteral("No hay hojas de campo para exportar.");
// Exact text of the success dialog; one copy is recorded for each export that completes.
const QString kCorrecto = QStringLiteral("Los datos han sido preparados correctamente.");

// Per-test environment: a fresh data folder loaded with kEscena, a recorder that captures dialogs
// instead of showing them, and a pinned export date. With that date, FechaAAMMDD() and every
// archive name use 261214.
struct Escena {
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    GrabadoraMensajes grabadora;
    FechaExportacionFijada hoy{QDate(2026, 12, 14)};
    // Each test checks this first, so a broken fixture stops the test before any export assertion
    // can mislead.
    bool lista = false;

    // True only when the folder update and the whole fixture script both succeed; the script runs
    // only after the folder is ready.
    Escena() { lista = carpeta.Actualizar() && EjecutarScript(QString::fromUtf8(kEscena)); }

    // Resets the global session state before setting the current ringer, so data left by a
    // previous call (such as the coordinator flags) does not leak in. The group is always 900001.
    void Anillador(qint64 codigo) {
        ReiniciarEstado();
        CodigoAnilladorActual = codigo;
        DatosAnillador = {QString::number(codigo), QString()};
        DatosGrupo = {QStringLiteral("900001"), QStringLiteral("Grupo Sur")};
    }
    // Code 100003 is the fixture row with CoordinadorGrupo 1. It goes through Anillador first, so
    // the coordinator flags are set on a clean state.
    void Coordinadora() {
        Anillador(100003);
        EsCoordinador = true;
        CoordinadorGrupoActual = 1;
    }
    // Builds a path under the test folder's Datos directory. With no name it returns the directory
    // itself, which Archivos and Intercambio then list.
    QString Datos(const QString& nombre = QString()) const { return carpeta.Fichero("Datos/" + nombre); }
    // Archive names in name order; tests compare whole lists against it, so the order is part of
    // each expectation.
    QStringList Archivos() const { return QDir(Datos()).entryList({"*.ZIP"}, QDir::Files, QDir::Name); }
    // Exchange text files left in the data folder; an empty list means no intermediate file stayed
    // behind.
    QStringList Intercambio() const { return QDir(Datos()).entryList({"ANI*.txt"}, QDir::Files, QDir::Name); }
};

// Returns the first column of the first row. A failed statement or an empty result gives -99,
// which can never be mistaken for an expected count such as 0.
qint64 valor(const QString& sql) {
    QSqlQuery q(Conexion());
    return EjecutarSentencia(q, sql) && q.next() ? q.value(0).toLongLong() : -99;
}

// La ventana recién cargada, con la opción y los elementos elegidos (índice -1: ninguno).
QPointer<frm10_ExportarDatos> abrirVentana() { return new frm10_ExportarDatos(); }

// Clicks the option button first and then sets each listed combo to its index. An index of -1
// leaves that combo with nothing chosen, which is how the rejection cases build an empty choice.
void elegir(frm10_ExportarDatos* w, const QString& opcion, const QList<QPair<QString, int>>& combos) {
    auto* o = w->findChild<QRadioButton*>(opcion);
    QVERIFY(o);
    o->click();
    for (const auto& [nombre, indice] : combos) {
        auto* c = w->findChild<QComboBox*>(nombre);
        QVERIFY(c);
        c->setCurrentIndex(indice);
    }
}

// Any deferred deletion posted by the click runs right away. After this, a window that closed
// itself reads as null through its QPointer.
void exportar(frm10_ExportarDatos* w) {
    w->findChild<QPushButton*>("cmdExportar")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Item texts in display order; an empty list if the combo does not exist.
QStringList elementos(frm10_ExportarDatos* w, const QString& combo) {
    QStringList r;
    auto* c = w->findChild<QComboBox*>(combo);
    for (int i = 0; c && i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// Matches on the start of the text, so "2024" or a sheet number finds items that carry more after
// it. A missing text gives -1, the same as "no choice".
int indiceDe(frm10_ExportarDatos* w, const QString& combo, const QString& texto) {
    return w->findChild<QComboBox*>(combo)->findText(texto, Qt::MatchStartsWith);
}

}  // namespace

class tst_exportacion : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so global session state never carries
    // over from one case to the next.
    void init() { ReiniciarEstado(); }
    void ficherosDelAnillador();
    void coordinadoraPorCampanna();
    void ventanaExportaYNumera();
    void nadaQueEnviar();
    void localidadSinAlta();
    void separadorEnUnValor_data();
    void separadorEnUnValor();
    void rechazosDeLaVentana_data();
    void rechazosDeLaVentana();
    void listasDeLaVentana();
    void contadorDelArchivo_data();
    void contadorDelArchivo();
    void archivoExistenteNoSeSobrescribe();
    void idaYVuelta();
    void importacionRechazada_data();
    void importacionRechazada();
    void ficheroQueNoSeEscribe_data();
    void ficheroQueNoSeEscribe();
    void prefiltroDejaVerCadaCaracterNoAdmitido();
    void botonesApagadosMientrasTrabaja_data();
    void botonesApagadosMientrasTrabaja();
};

// The send number comes from the ringer's sheets. Both of ringer 100001's sheets have
// NumEAnillador 3 and UltimoEnvio is 0, so the next number is 3 + 1 = 4.
void tst_exportacion::ficherosDelAnillador() {
    Escena e;
    QVERIFY(e.lista);
    e.Anillador(100001);
    QVERIFY(AsignarNumeroEnvio());
    QCOMPARE(NumeroEnvioActual, 4);
    SeleccionExportacion s;
    s.tipo = "Año";
    s.anno = 2024;
    const ResultadoExportacion r = ExportarTablas(s, kTablasIntercambio);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // One file for each exchange table: ANIMAT, ANICHO and ANIAHO.
    QCOMPARE(r.ficheros.size(), 3);
    QCOMPARE(LeerBytes(e.Datos("ANIMAT.txt")), kAnimat);
    QCOMPARE(LeerBytes(e.Datos("ANICHO.txt")), kAnicho);
    QCOMPARE(LeerBytes(e.Datos("ANIAHO.txt")), kAniaho);
    // El número queda en todas sus hojas (también la de 2023) y no en las del grupo ni de otros.
    QCOMPARE(valor("SELECT NumEAnillador FROM ANICHO WHERE IdCabecera = 4294967298"), 4);
    // Only the ringer's two own sheets carry the number. The group sheet and ringer 100002's sheet
    // keep their values.
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE NumEAnillador = 4"), 2);
    // Taking a send number changes only the current ringer's ANIMAT row; the other member stays at
    // 0.
    QCOMPARE(valor("SELECT UltimoEnvio FROM ANIMAT WHERE CodigoAnillador = 100002"), 0);
    // Los mismos datos dan los mismos bytes.
    QVERIFY(ExportarTablas(s, kTablasIntercambio).ok);
    // A second export of the same data must rewrite identical bytes, so nothing in the output
    // depends on insertion order.
    QCOMPARE(LeerBytes(e.Datos("ANIAHO.txt")), kAniaho);
}

// For a coordinator the number comes from NumEGrupo. All four sheets have 7, so the coordinator
// gets 8, stamped on every group sheet and on all three members' UltimoEnvio.
void tst_exportacion::coordinadoraPorCampanna() {
    Escena e;
    QVERIFY(e.lista);
    e.Coordinadora();
    QVERIFY(AsignarNumeroEnvio());
    QCOMPARE(NumeroEnvioActual, 8);
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE NumEGrupo = 8"), 4);
    QCOMPARE(valor("SELECT count(*) FROM ANIMAT WHERE UltimoEnvio = 8"), 3);
    SeleccionExportacion s;
    s.tipo = "Campaña";
    s.campanna = "Primavera 2024";
    const ResultadoExportacion r = ExportarTablas(s, kTablasIntercambio);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    const QList<QByteArray> hojas = LeerBytes(e.Datos("ANICHO.txt")).split('\n');
    // Only sheets 4294967297 and 4294967299 have campaign "Primavera 2024"; the group sheet has a
    // NULL campaign and is left out.
    QCOMPARE(hojas.size(), 4);  // cabecera, dos hojas y el final tras el último CRLF
    // Las dos hojas de la campaña, de dos anilladores, van con el código del grupo y el envío 8.
    QVERIFY(hojas[1].startsWith("4294967297;100001000001;900001;"));
    QVERIFY(hojas[2].startsWith("4294967299;100002000001;900001;"));
    // ";8;2" is NumEGrupo 8 followed by the IdCab 21 or 23 of each sheet.
    for (int i = 1; i <= 2; ++i) QVERIFY(hojas[i].contains(";8;2"));
    const QList<QByteArray> anilladores = LeerBytes(e.Datos("ANIMAT.txt")).split('\n');
    // Header, the two members whose sheets were exported, and the empty tail. The coordinator's
    // own row is not written.
    QCOMPARE(anilladores.size(), 4);
    QVERIFY(anilladores[1].startsWith("1;100001;"));
    QVERIFY(anilladores[2].startsWith("2;100002;"));
    // Sheet 4294967297 has two captures and 4294967299 has one; together with the header that
    // makes four CRLFs.
    QCOMPARE(LeerBytes(e.Datos("ANIAHO.txt")).count("\r\n"), 4);  // cabecera y las tres capturas
}

// Two exports through the window on the same day. Each one takes a new send number and the next
// archive counter, and each closes the window when it succeeds.
void tst_exportacion::ventanaExportaYNumera() {
    Escena e;
    QVERIFY(e.lista);
    e.Anillador(100001);
    for (int vez = 1; vez <= 2; ++vez) {
        QPointer<frm10_ExportarDatos> w = abrirVentana();
        elegir(w, "optAño", {{"cboAño", indiceDe(w, "cboAño", "2024")}});
        exportar(w);
        QVERIFY(w.isNull());  // cerrada al terminar
    }
    QCOMPARE(e.grabadora.Textos(), QStringList({kCorrecto, kCorrecto}));
    QCOMPARE(e.grabadora.Mensajes().last().titulo, QStringLiteral("Exportación correcta"));
    QCOMPARE(e.grabadora.Mensajes().last().icono, Icono::Informacion);
    // The archive name is the ringer code, then AAMMDD, then a two-digit counter: 01 for the first
    // export and 02 for the second.
    QCOMPARE(e.Archivos(), QStringList({"100001-26121401.ZIP", "100001-26121402.ZIP"}));
    // The loose .txt files do not remain once they are packed into the archive.
    QVERIFY(e.Intercambio().isEmpty());
    QStringList nombres;
    QVERIFY(plataforma::ListarZip(e.Datos("100001-26121401.ZIP"), &nombres));
    QCOMPARE(nombres, QStringList({"ANIMAT.txt", "ANICHO.txt", "ANIAHO.txt"}));
    // El primer archivo lleva el envío 4; el segundo, el 5.
    QDir(e.carpeta.Ruta()).mkdir("recibido");
    QHash<QString, QString> extraidos;
    // Names are requested in upper case although they are stored as "ANICHO.txt"; the result map
    // is keyed by the requested name.
    QVERIFY(plataforma::ExtraerZip(e.Datos("100001-26121401.ZIP"), e.carpeta.Fichero("recibido"), {"ANICHO.TXT", "ANIAHO.TXT"}, &extraidos));
    QCOMPARE(LeerBytes(extraidos["ANICHO.TXT"]), kAnicho);
    QCOMPARE(LeerBytes(extraidos["ANIAHO.TXT"]), kAniaho);
    QVERIFY(plataforma::ExtraerZip(e.Datos("100001-26121402.ZIP"), e.carpeta.Fichero("recibido"), {"ANICHO.TXT"}, &extraidos));
    // The second archive differs only in NumEAnillador, which is 5 after the first send took 4.
    QCOMPARE(LeerBytes(extraidos["ANICHO.TXT"]), QByteArray(kAnicho).replace(";4;7;21;", ";5;7;21;"));
}

void tst_exportacion::nadaQueEnviar() {
    Escena e;
    QVERIFY(e.lista);
    // Ninguna hoja en el año: aviso y la ventana vuelve a la elección, sin número de envío.
    e.Anillador(100001);
    QPointer<frm10_ExportarDatos> w = abrirVentana();
    // Index 3 of cboFecha1 is the latest date and index 0 of cboFecha2 is the earliest, so the
    // start comes after the end and the range is empty.
    elegir(w, "optFechas", {{"cboFecha1", 3}, {"cboFecha2", 0}});  // al revés: ninguna hoja
    exportar(w);
    QVERIFY(!w.isNull());
    QCOMPARE(e.grabadora.Textos(), QStringList{kNoHay});
    QCOMPARE(e.grabadora.Mensajes().last().titulo, QStringLiteral("Información"));
    // The choice panel is shown again and the button is enabled, so the user can change the range
    // without reopening the window.
    QVERIFY(w->findChild<QWidget*>("grpExportar")->isVisibleTo(w));
    QVERIFY(w->findChild<QPushButton*>("cmdExportar")->isEnabled());
    // No send number was taken: no sheet reached 4.
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE NumEAnillador = 4"), 0);
    delete w;

    // Hay hojas de 2023, pero ninguna de ROBLES: sin archivo y sin aviso de éxito.
    e.grabadora.Limpiar();
    e.Anillador(100002);
    w = abrirVentana();
    elegir(w, "optAño", {{"cboAño", indiceDe(w, "cboAño", "2023")}});
    exportar(w);
    QVERIFY(!w.isNull());
    // Exactly one dialog, whatever its text, and it is not the success message.
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QVERIFY(!e.grabadora.Textos().contains(kCorrecto));
    QVERIFY(e.Archivos().isEmpty());
    QVERIFY(e.Intercambio().isEmpty());
    delete w;
}

// The sheet given the unknown locality is ringer 100002's, yet ringer 100001's 2023 export is
// refused all the same. The window closes, and no archive or send number is produced.
void tst_exportacion::localidadSinAlta() {
    Escena e;
    QVERIFY(e.lista);
    QVERIFY(EjecutarScript("UPDATE ANICHO SET CodLocalidad = 'XX999' WHERE IdCabecera = 4294967299"));
    e.Anillador(100001);
    QPointer<frm10_ExportarDatos> w = abrirVentana();
    elegir(w, "optAño", {{"cboAño", indiceDe(w, "cboAño", "2023")}});
    exportar(w);
    QVERIFY(w.isNull());
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    const auto& m = e.grabadora.Mensajes().first();
    // Lines are separated with bare CR, and the dialog has no icon and uses the application name
    // as its title.
    QCOMPARE(m.texto, QStringLiteral("No se puede realizar la exportación.\rHay localidades que no están dadas de "
                                     "alta.\rDebe actualizar la tabla de localidades"));
    QCOMPARE(m.icono, Icono::Ninguno);
    QCOMPARE(m.titulo, plataforma::NombreAplicacion());
    QVERIFY(e.Archivos().isEmpty());
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE NumEAnillador = 4"), 0);
}

// "dicho" is how the dialog names the offending character. A semicolon or a character outside
// windows-1252 is quoted; CR, LF and CRLF are all called a line break; tab and ESC are called a
// control character.
void tst_exportacion::separadorEnUnValor_data() {
    QTest::addColumn<QString>("observaciones");
    // Each row puts one value the exchange file cannot hold into a capture of the group sheet
    // 900001000001.
    QTest::addColumn<QString>("dicho");  // lo que el cuadro nombra del valor
    QTest::newRow("punto y coma") << QStringLiteral("ala rota; suelta") << "\";\"";
    QTest::newRow("retorno de carro") << QStringLiteral("ala rota\rsuelta") << "salto de línea";
    QTest::newRow("tabulador") << QStringLiteral("ala rota\tsuelta") << "carácter de control";
    QTest::newRow("salto de línea") << QStringLiteral("Anilla vieja\nsegunda linea") << "salto de línea";
    QTest::newRow("CR LF") << QStringLiteral("Anilla vieja\r\nsegunda linea") << "salto de línea";
    QTest::newRow("escape") << QStringLiteral("ala\x1B rota") << "carácter de control";
    QTest::newRow("fuera de windows-1252") << QStringLiteral("Łódź") << "\"Ł\"";
    QTest::newRow("fuera del plano básico") << QStringLiteral("nido 🐦") << "\"🐦\"";
}

// Un valor que el fichero no puede llevar tal cual no se escribe cambiado: la exportación se
// niega y dice la tabla, la columna, la hoja y el carácter. Se niega antes de tomar número de
// envío: el siguiente intento, ya corregido, lleva el mismo número.
void tst_exportacion::separadorEnUnValor() {
    QFETCH(QString, observaciones);
    QFETCH(QString, dicho);
    Escena e;
    QVERIFY(e.lista);
    // The bad value goes into the captures of sheet 4294967300, which is included in ringer
    // 100001's 2024 export through the group.
    QSqlQuery q(Conexion());
    QVERIFY(EjecutarSentencia(q, "UPDATE ANIAHO SET Observaciones = ? WHERE IdCabecera = 4294967300",
                              {observaciones}));
    e.Anillador(100001);
    // Snapshot of the whole database; comparing it afterwards shows the refusal left UltimoEnvio
    // and NumEAnillador untouched.
    const ContenidoBase antes = Contenido(Conexion());
    QPointer<frm10_ExportarDatos> w = abrirVentana();
    elegir(w, "optAño", {{"cboAño", indiceDe(w, "cboAño", "2024")}});
    exportar(w);
    QCOMPARE(e.grabadora.Mensajes().size(), 1);
    QVERIFY(Contenido(Conexion()) == antes);  // UltimoEnvio y NumEAnillador como estaban
    const QString texto = e.grabadora.Textos().first();
    // The message must name the column, the table, the sheet number and the character, so the user
    // can find the value.
    QVERIFY2(texto.contains("Observaciones") && texto.contains("ANIAHO") && texto.contains("900001000001") &&
                 texto.contains(dicho),
             qPrintable(texto));
    QVERIFY(e.Archivos().isEmpty());
    QVERIFY(e.Intercambio().isEmpty());
    delete w;
}

void tst_exportacion::rechazosDeLaVentana_data() {
    QTest::addColumn<QString>("opcion");
    // An empty text after "=" is turned into index -1 below, leaving that combo without a choice.
    QTest::addColumn<QStringList>("combos");  // nombre=texto inicial del elemento ("" sin elemento)
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin hojas") << "optSeleccion" << QStringList{"cboIni=100001000001", "cboFin="}
                               << "Debe indicar las hojas que desea exportar";
    QTest::newRow("hojas al revés") << "optSeleccion" << QStringList{"cboIni=100001000002", "cboFin=100001000001"}
                                    << "La hoja 'Inicial' debe ser menor que la 'Final'";
    QTest::newRow("sin año") << "optAño" << QStringList{"cboAño="} << "Debe indicar el año que desea exportar";
    QTest::newRow("sin campaña") << "optCampaña" << QStringList{"cboCampaña="}
                                 << "Debe indicar la campaña que desea exportar";
    QTest::newRow("sin fecha final") << "optFechas" << QStringList{"cboFecha1=15/03/2024", "cboFecha2="}
                                     << "Debe indicar las fechas que desea exportar";
}

void tst_exportacion::rechazosDeLaVentana() {
    QFETCH(QString, opcion);
    QFETCH(QStringList, combos);
    QFETCH(QString, mensaje);
    Escena e;
    QVERIFY(e.lista);
    e.Anillador(100001);
    QPointer<frm10_ExportarDatos> w = abrirVentana();
    QList<QPair<QString, int>> eleccion;
    for (const QString& c : combos) {
        // Splits only at the first "=", so a text that contains "=" would stay whole.
        const QString nombre = c.section('=', 0, 0), texto = c.section('=', 1);
        eleccion << qMakePair(nombre, texto.isEmpty() ? -1 : indiceDe(w, nombre, texto));
    }
    elegir(w, opcion, eleccion);
    // A la vista, como la ve el usuario: el rechazo no cambia su tamaño ni mueve los botones.
    w->show();
    QCoreApplication::processEvents();
    const QRect marco = w->geometry();
    const QPoint exportarEn = w->findChild<QPushButton*>("cmdExportar")->pos();
    const QPoint salirEn = w->findChild<QPushButton*>("cmdSalir")->pos();
    exportar(w);
    QCoreApplication::processEvents();
    // The rejection must not resize the window or move the buttons, for example by showing the
    // progress bar.
    QCOMPARE(w->geometry(), marco);
    QCOMPARE(w->findChild<QPushButton*>("cmdExportar")->pos(), exportarEn);
    QCOMPARE(w->findChild<QPushButton*>("cmdSalir")->pos(), salirEn);
    QCOMPARE(e.grabadora.Textos(), QStringList{mensaje});
    QCOMPARE(e.grabadora.Mensajes().first().icono, Icono::Ninguno);
    // Vuelve a la elección: se corrige y se exporta sin cerrar la ventana.
    QVERIFY(w->findChild<QWidget*>("grpExportar")->isVisibleTo(w));
    // The progress bar stays hidden after a refusal.
    QVERIFY(!w->findChild<QWidget*>("frmBarra")->isVisibleTo(w));
    QVERIFY(e.Archivos().isEmpty());
    // A refusal takes no send number.
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE NumEAnillador = 4"), 0);
    delete w;
}

void tst_exportacion::listasDeLaVentana() {
    Escena e;
    QVERIFY(e.lista);
    e.Anillador(100001);
    QPointer<frm10_ExportarDatos> w = abrirVentana();
    // Years and campaigns come from ringer 100001's two own sheets.
    QCOMPARE(elementos(w, "cboAño"), QStringList({"2023", "2024"}));
    QCOMPARE(elementos(w, "cboCampaña"), QStringList({"Otoño 2023", "Primavera 2024"}));
    // The dates cover all four sheets in chronological order, including ringer 100002's and the
    // group's. cboIni, by contrast, lists only the ringer's own two sheets.
    QCOMPARE(elementos(w, "cboFecha1"), QStringList({"02/10/2023", "15/03/2024", "01/04/2024", "20/05/2024"}));
    // Both sheet lists hold the same items, so any start can be paired with any end.
    QCOMPARE(elementos(w, "cboFin"), elementos(w, "cboIni"));
    QCOMPARE(elementos(w, "cboIni"),
             QStringList({"100001000001 .-. PEÑA (15/03/2024)", "100001000002 .-. PEÑA (02/10/2023)"}));
    // The window opens on the year option: its combo is enabled and the sheet combos are disabled.
    QVERIFY(w->findChild<QRadioButton*>("optAño")->isChecked());
    QVERIFY(w->findChild<QComboBox*>("cboAño")->isEnabled());
    QVERIFY(!w->findChild<QComboBox*>("cboIni")->isEnabled());
    delete w;

    // La coordinadora ve todas; la del grupo, una vez por miembro.
    e.Coordinadora();
    w = abrirVentana();
    // For the coordinator the group sheet 900001000001 is listed three times, once for each member
    // of group 900001, each time with that member's name.
    QCOMPARE(elementos(w, "cboIni"), QStringList({"100001000001 .-. PEÑA (15/03/2024)",
                                                  "100001000002 .-. PEÑA (02/10/2023)",
                                                  "100002000001 .-. ROBLES (01/04/2024)",
                                                  "900001000001 .-. PEÑA (20/05/2024)",
                                                  "900001000001 .-. ROBLES (20/05/2024)",
                                                  "900001000001 .-. COORDINADORA (20/05/2024)"}));
    delete w;
}

// The counter is one more than the highest counter among this user's archives of the same day. For
// example, 01 and 03 give 04; a lower-case ".zip" still counts.
void tst_exportacion::contadorDelArchivo_data() {
    QTest::addColumn<bool>("coordinadora");
    QTest::addColumn<QStringList>("ficheros");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("primero del día") << false << QStringList{} << "26121401";
    QTest::newRow("tras el 01 y el 03") << false << QStringList{"100001-26121401.ZIP", "100001-26121403.zip"}
                                        << "26121404";
    // Archives of other users, of other days, or under the group code do not count for a single
    // ringer.
    QTest::newRow("otros usuarios y otros días")
        << false << QStringList{"100002-26121407.ZIP", "100001-26121309.ZIP", "900001-26121405.ZIP"} << "26121401";
    // A suffix, a short date, a prefix or a missing extension keeps a name from counting.
    QTest::newRow("nombres fuera de la forma")
        << false << QStringList{"100001-26121405 copia.ZIP", "100001-261214.ZIP", "x100001-26121406.ZIP", "100001-26121408"}
        << "26121401";
    // After 99 the two-digit counter wraps round to 00.
    QTest::newRow("tras el 99, 00") << false << QStringList{"100001-26121499.ZIP"} << "26121400";
    // A coordinator counts under the group code 900001 (02 gives 03), and archives under their own
    // code 100003 are ignored.
    QTest::newRow("coordinadora con el grupo") << true << QStringList{"900001-26121402.ZIP", "100003-26121406.ZIP"}
                                               << "26121403";
}

void tst_exportacion::contadorDelArchivo() {
    QFETCH(bool, coordinadora);
    QFETCH(QStringList, ficheros);
    QFETCH(QString, nombre);
    Escena e;
    QVERIFY(e.lista);
    if (coordinadora) e.Coordinadora();
    else e.Anillador(100001);
    for (const QString& f : ficheros) {
        // Only the names matter; each file is created empty.
        QFile fichero(e.Datos(f));
        QVERIFY(fichero.open(QIODevice::WriteOnly));
    }
    // Confirms the pinned date reaches the AAMMDD part that the counter is built from.
    QCOMPARE(FechaAAMMDD(), QStringLiteral("261214"));
    QCOMPARE(ObtenerNombreFicheroEnvio(), nombre);
}

void tst_exportacion::archivoExistenteNoSeSobrescribe() {
    Escena e;
    QVERIFY(e.lista);
    e.Anillador(100001);
    {
        QFile f(e.Datos("100001-26121401.ZIP"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
        QFile t(e.Datos("ANIMAT.txt"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("x");
    }
    QString error;
    // An archive with the target name already exists, so compression fails and names that file in
    // the error.
    QVERIFY(!ComprimirFicheros("26121401", {e.Datos("ANIMAT.txt")}, &error));
    QVERIFY(error.contains("100001-26121401.ZIP"));
    // The existing archive keeps its original bytes.
    QCOMPARE(LeerBytes(e.Datos("100001-26121401.ZIP")), QByteArray("anterior"));
    // Sin ficheros no hay archivo, y no es un éxito.
    QVERIFY(!ComprimirFicheros("26121402", {}, &error));
    QCOMPARE(e.Archivos(), QStringList{"100001-26121401.ZIP"});
}

// Lo que exporta un anillador llega entero a la base de la coordinadora.
void tst_exportacion::idaYVuelta() {
    // Only the archive bytes leave the first scene; the import then runs against a separate, fresh
    // folder.
    QByteArray archivo;
    {
        Escena e;
        QVERIFY(e.lista);
        e.Anillador(100001);
        QPointer<frm10_ExportarDatos> w = abrirVentana();
        elegir(w, "optAño", {{"cboAño", indiceDe(w, "cboAño", "2024")}});
        exportar(w);
        archivo = LeerBytes(e.Datos("100001-26121401.ZIP"));
    }
    QVERIFY(!archivo.isEmpty());
    CarpetaPrueba coordinadora;
    QVERIFY(coordinadora.Actualizar());
    GrabadoraMensajes grabadora;
    {
        QFile f(coordinadora.Fichero("Datos/100001-26121401.ZIP"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(archivo);
    }
    QString error;
    // Unpacks the archive by its base name from the coordinator's data folder before the tables
    // are imported.
    QVERIFY2(DescomprimirFichero("100001-26121401", &error), qPrintable(error));
    const ResultadoImportacion r = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
    QVERIFY2(r.ok, qPrintable(r.tabla + ": " + r.detalle));
    QVERIFY(grabadora.Mensajes().isEmpty());
    // Numeradas de nuevo en su código; contador local; medidas REAL, fechas y horas en su forma.
    QCOMPARE(valor("SELECT NumHoja FROM ANICHO WHERE IdCabecera = 4294967297"), 100001000001);
    QCOMPARE(valor("SELECT NumHoja FROM ANICHO WHERE IdCabecera = 4294967300"), 900001000001);
    // The IdCab values written in the file (21 and 24) are not kept on import.
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE IdCab IN (21, 24)"), 0);
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE FechaCaptura = '2024-03-15' AND HoraDesde = '07:30' "
                   "AND Observaciones = 'Día de niebla' AND NumEAnillador = 4"), 1);
    // Comma decimals are read back as REAL in all three imported captures.
    QCOMPARE(valor("SELECT count(*) FROM ANIAHO WHERE typeof(Peso) = 'real' AND typeof(Ala) = 'real'"), 3);
    QCOMPARE(valor("SELECT count(*) FROM ANIAHO WHERE IdCabecera = 4294967297 AND NumRegistro = 1 AND "
                   "Peso = 12.5 AND Tarso = 0.25 AND HoraCaptura = '08:05' AND CodigoSexo = 'M'"), 1);
    // The sender's UltimoEnvio arrives as the number its export took.
    QCOMPARE(valor("SELECT UltimoEnvio FROM ANIMAT WHERE CodigoAnillador = 100001"), 4);
    // The empty Anillador of the group sheet is stored as 0.
    QCOMPARE(valor("SELECT Anillador FROM ANICHO WHERE IdCabecera = 4294967300"), 0);
}

void tst_exportacion::importacionRechazada_data() {
    QTest::addColumn<QByteArray>("contenido");  // ANICHO.TXT
    QTest::addColumn<int>("importadas");        // hojas nuevas que quedan
    // Shared header of five valid ANICHO columns; the rows below add good or bad lines after it.
    const QByteArray cabecera = "IdCabecera;NumHoja;CodAnillador;FechaCaptura;NumRedes\r\n";
    // "importadas" counts the sheets with IdCabecera 7 left behind; 1 means the good line before
    // the bad one stays.
    QTest::newRow("columna desconocida") << QByteArray("IdCabecera;NumHoja;Nada\r\n7;1;2\r\n") << 0;
    // Column names are compared without regard to case, so "idcabecera" repeats IdCabecera.
    QTest::newRow("columna repetida") << QByteArray("IdCabecera;idcabecera\r\n7;7\r\n") << 0;
    // SQLite tomaría el primero de los dos valores sin decir nada.
    QTest::newRow("columna repetida con valores distintos")
        << QByteArray("IdCabecera;NumHoja;CodAnillador;FechaCaptura;NumRedes;NUMREDES\r\n7;1;100001;15/03/2024;3;5\r\n")
        << 0;
    QTest::newRow("sin la clave") << QByteArray("NumHoja;CodAnillador\r\n1;100001\r\n") << 0;
    // The bad line tries to replace the fixture sheet 4294967297 with a NumRedes of "12x"; the
    // saved row must survive unchanged.
    QTest::newRow("12x en un número") << (cabecera + "7;1;100001;15/03/2024;3\r\n4294967297;1;100001;15/03/2024;12x\r\n")
                                      << 1;
    // 31/02 is not a real date, so the line is refused rather than stored.
    QTest::newRow("fecha imposible") << (cabecera + "4294967297;1;100001;31/02/2024;3\r\n") << 0;
    QTest::newRow("faltan campos") << (cabecera + "7;1;100001;15/03/2024;3\r\n4294967297;1;100001\r\n") << 1;
}

// Una cabecera o una línea mala: "Problemas" con la tabla; la fila guardada que iba a sustituir sigue.
void tst_exportacion::importacionRechazada() {
    QFETCH(QByteArray, contenido);
    QFETCH(int, importadas);
    Escena e;
    QVERIFY(e.lista);
    {
        // The lower-case file name is still picked up as the ANICHO table.
        QFile f(e.Datos("anicho.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    const ResultadoImportacion r = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
    QVERIFY(!r.ok);
    QCOMPARE(r.tabla, QStringLiteral("ANICHO"));
    // The fixture row that a bad line would have replaced keeps its original values.
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE IdCabecera = 4294967297 AND NumHoja = 100001000001 "
                   "AND NumRedes = 3 AND Observaciones = 'Día de niebla'"), 1);
    QCOMPARE(valor("SELECT count(*) FROM ANICHO WHERE IdCabecera = 7"), importadas);
}

void tst_exportacion::ficheroQueNoSeEscribe_data() {
    QTest::addColumn<QString>("falta");
    QTest::addColumn<QString>("esperado");
    // /dev/full: cada escritura falla con el disco lleno, como en un disco de verdad.
    QTest::newRow("disco lleno") << "lleno"
                                 << "No se puede escribir el fichero %1:\rEl disco está lleno; libere espacio y "
                                    "vuelva a intentarlo.\rNo space left on device";
    QTest::newRow("una carpeta con su nombre")
        << "carpeta"
        << "No se puede crear el fichero %1:\rHay una carpeta con el nombre del fichero; quítela y vuelva a "
           "intentarlo.\rIs a directory";
}

// El fichero de intercambio no se puede escribir: el mensaje del cuadro dice por qué en español
// (no "Unknown error") y no queda ningún fichero a medias. La ventana borra antes los ficheros
// de intercambio que encuentra: el fallo se pone bajo la exportación misma.
void tst_exportacion::ficheroQueNoSeEscribe() {
    QFETCH(QString, falta);
    QFETCH(QString, esperado);
    Escena e;
    QVERIFY(e.lista);
    e.Anillador(100001);
    const QString ruta = e.Datos("ANIAHO.txt");
    // A link to /dev/full makes every write to that path fail with ENOSPC; the other row puts a
    // directory at the same path.
    if (falta == "lleno") QVERIFY(QFile::link("/dev/full", ruta));
    else QVERIFY(QDir().mkdir(ruta));
    SeleccionExportacion s;
    s.tipo = "Año";
    s.anno = 2024;
    const ResultadoExportacion r = ExportarTablas(s, kTablasIntercambio);
    QVERIFY(!r.ok);
    // The message explains the cause in Spanish and then adds the system's error text.
    QCOMPARE(r.mensaje, esperado.arg(ruta));
    // None of the three exchange files is left as a regular file in the data folder after the
    // failure.
    QCOMPARE(QDir(e.Datos()).entryList({"ANI*.txt"}, QDir::Files, QDir::Name), QStringList());
}

// Lo que la comprobación previa deja pasar sin mirar (el GLOB de SQLite) nunca es algo que la
// escritura niega: si no, el rechazo llegaría con el número de envío ya tomado.
void tst_exportacion::prefiltroDejaVerCadaCaracterNoAdmitido() {
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    QSqlQuery q(Conexion());
    // Cada carácter del plano básico (sin NUL ni las mitades de un par) que el patrón no señala.
    QVERIFY(EjecutarSentencia(q, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65535) "
                                 "SELECT i FROM n WHERE (i < 55296 OR i > 57343) AND NOT (char(i) GLOB ?)",
                              {PatronNoSeguroIntercambio()}));
    QString pasan;
    while (q.next()) pasan += QChar(char16_t(q.value(0).toInt()));
    // Printable ASCII runs from 32 to 126, which is 95 characters; without ";" that leaves 94.
    QCOMPARE(pasan.size(), 94);  // el ASCII imprimible menos ";"
    for (QChar c : std::as_const(pasan)) QVERIFY2(CaracterNoAdmitido(QString(c)).isEmpty(), qPrintable(QString(c)));
    // Y lo de fuera del plano básico, que windows-1252 no tiene, lo señala.
    QVERIFY(EjecutarSentencia(q, "SELECT ? GLOB ?", {QStringLiteral("nido 🐦"), PatronNoSeguroIntercambio()}));
    QVERIFY(q.next() && q.value(0).toInt() == 1);
}

void tst_exportacion::botonesApagadosMientrasTrabaja_data() {
    QTest::addColumn<QString>("opcion");
    // Here the combos carry indices instead of texts; in cboAño, index 1 is 2024 and -1 means no
    // year.
    QTest::addColumn<QStringList>("combos");  // nombre=índice
    QTest::addColumn<QString>("observaciones");  // de las capturas de la hoja de 2024
    QTest::addColumn<bool>("cierra");
    QTest::newRow("exporta") << "optAño" << QStringList{"cboAño=1"} << "" << true;
    QTest::newRow("sin año elegido") << "optAño" << QStringList{"cboAño=-1"} << "" << false;
    QTest::newRow("ninguna hoja entre las fechas") << "optFechas" << QStringList{"cboFecha1=3", "cboFecha2=0"} << ""
                                                   << false;
    // The semicolon makes the export refuse the 2024 sheet after checking, so the window stays
    // open.
    QTest::newRow("un valor que el fichero no lleva") << "optAño" << QStringList{"cboAño=1"} << "ala; rota" << false;
}

// Mientras se verifica y se exporta ("Verificando datos ...", "Procesando...") los botones no
// atienden: cada vez que se pintan con la barra a la vista se ven apagados. Al volver a la
// elección, encendidos.
void tst_exportacion::botonesApagadosMientrasTrabaja() {
    QFETCH(QString, opcion);
    QFETCH(QStringList, combos);
    QFETCH(QString, observaciones);
    QFETCH(bool, cierra);
    Escena e;
    QVERIFY(e.lista);
    QSqlQuery q(Conexion());
    if (!observaciones.isEmpty())
        QVERIFY(EjecutarSentencia(q, "UPDATE ANIAHO SET Observaciones = ? WHERE IdCabecera = 4294967300", {observaciones}));
    e.Anillador(100001);
    QPointer<frm10_ExportarDatos> w = abrirVentana();
    w->show();
    // Waiting until the window is exposed makes the buttons really receive paint events during the
    // export.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QList<QPair<QString, int>> eleccion;
    for (const QString& c : combos) eleccion.append({c.section('=', 0, 0), c.section('=', 1).toInt()});
    elegir(w, opcion, eleccion);
    auto* barra = w->findChild<QWidget*>("frmBarra");
    auto* rotulo = w->findChild<QLabel*>("lblFichProcesado");
    // Event filter on both buttons. It records each paint that happens while the bar is visible
    // and the button is enabled, and it returns false so painting goes on as normal.
    struct Vigia : QObject {
        QWidget* barra;
        QLabel* rotulo;
        QStringList vistos;  // "botón: rótulo" de cada botón pintado activo con la barra a la vista
        bool eventFilter(QObject* o, QEvent* ev) override {
            // The cast holds because the filter is installed only on the two push buttons.
            auto* b = static_cast<QWidget*>(o);
            if (ev->type() == QEvent::Paint && barra->isVisible() && b->isEnabled())
                vistos << b->objectName() + QStringLiteral(": ") + rotulo->text();
            return false;
        }
    } vigia;
    vigia.barra = barra;
    vigia.rotulo = rotulo;
    // Installed before the click, so every paint during checking and processing goes through the
    // filter.
    for (const char* b : {"cmdExportar", "cmdSalir"}) w->findChild<QPushButton*>(b)->installEventFilter(&vigia);
    exportar(w);
    // Not one paint showed an enabled button while the bar was visible.
    QCOMPARE(vigia.vistos, QStringList());
    QCOMPARE(w.isNull(), cierra);
    if (!cierra) {
        // After returning to the choice panel the bar is hidden and both buttons are enabled
        // again.
        QVERIFY(!barra->isVisible());
        for (const char* b : {"cmdExportar", "cmdSalir"}) QVERIFY2(w->findChild<QPushButton*>(b)->isEnabled(), b);
        delete w;
    }
}

QTEST_MAIN(tst_exportacion)
#include "tst_exportacion.moc"
