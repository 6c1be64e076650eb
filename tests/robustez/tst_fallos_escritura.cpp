// Órdenes que escriben en la base, con un fallo provocado en cada punto posible: al terminar,
// la base está como antes de la orden o como después, nunca a medias, íntegra y con sus claves
// externas en regla; y una orden que dice haber ido bien dejó la base como después.
#include "core/actualizacion.h"
#include "core/clsClassMantenimientos.h"
#include "core/conexion.h"
#include "exchange/exportacion.h"
#include "exchange/importacion.h"
#include "exchange/referencias.h"
#include "fixtures/carpeta_prueba.h"
#include "fixtures/escena.h"
#include "fixtures/fallo_sql.h"
#include "platform/mensajes.h"
#include "robustez/capturas_abiertas.h"
#include "robustez/escena_envio.h"
#include "sheets/frm13_BorrarRegistrosAnteriores.h"
#include "sheets/hojas_campo.h"
#include "sheets/lista_detalle.h"
#include "stock/almacen_anillas.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(FalloSql::Clase)

// Lo que hace que la base no pueda escribir: otro programa con ella, o la base misma.
// Al confirmar: las sentencias fueron bien y falla el COMMIT (otro programa lee, el disco se llena).
// EscrituraQueTermina: el otro programa termina mientras la orden espera; la orden va bien.
enum class Causa { Bloqueo, EscrituraAjena, SoloLectura, Llena, LecturaAjena, LlenaAlConfirmar, EscrituraQueTermina };
enum class Orden { GrabarCaptura, Importar, BorrarRango, ActualizarLocalidades, NumeroEnvio };
Q_DECLARE_METATYPE(Causa)
Q_DECLARE_METATYPE(Orden)

namespace {

const QByteArray kIniPendiente = QByteArray("[Nidora]\r\nActualizaci\xF3n=1\r\n");

QString diferencias(const ContenidoBase& a, const ContenidoBase& b) {
    QStringList r;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (b.value(it.key()) != it.value()) r << it.key();
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (!a.contains(it.key())) r << it.key();
    return r.join(QStringLiteral(", "));
}

// Juez por defecto: todo como antes o todo como después.
using Juez = std::function<QString(const ContenidoBase& antes, const ContenidoBase& despues,
                                   const ContenidoBase& ahora, bool ok)>;

QString todoONada(const ContenidoBase& antes, const ContenidoBase& despues, const ContenidoBase& ahora, bool ok) {
    if (ahora == despues) return QString();
    if (ok) return QStringLiteral("dijo que fue bien y no está como después: ") + diferencias(despues, ahora);
    if (ahora == antes) return QString();
    return QStringLiteral("a medias; distinto de antes en: %1; de después en: %2")
        .arg(diferencias(antes, ahora), diferencias(despues, ahora));
}

// Corre la orden sin fallos (la referencia) y después, sobre la base de partida, una vez por cada
// punto de fallo. La orden devuelve si dijo haber ido bien; tras un fallo tiene que haberlo dicho
// (o un cuadro, si es de ventana: avisoEsperado). preparar corre antes de cada pasada, sin fallos
// (abrir la ventana y teclear: los fallos se buscan en la orden, no en la carga).
void recorrerFallos(FalloSql::Clase clase, const QStringList& tablas, const std::function<bool()>& orden,
                    const Juez& juez = todoONada, bool avisoEsperado = false,
                    const std::function<void()>& preparar = {}) {
    plataforma::GrabadoraMensajes grabadora;
    CopiaBase copia;
    const ContenidoBase antes = Contenido(Conexion());
    int total = 0;
    if (preparar) preparar();
    {
        FalloSql cuenta(Conexion(), clase, 0, tablas);
        QVERIFY(cuenta.Instalado());
        QVERIFY2(orden(), qPrintable(grabadora.Textos().join(QLatin1Char('\n'))));
        total = cuenta.Cuenta();
    }
    QVERIFY(grabadora.Mensajes().isEmpty());
    const ContenidoBase despues = Contenido(Conexion());
    QVERIFY(despues != antes);
    QVERIFY(total > 0);
    QCOMPARE(ProblemasIntegridad(Conexion()), QString());

    for (int n : PuntosDeFallo(total)) {
        QVERIFY(copia.Restaurar());
        grabadora.Limpiar();
        if (preparar) preparar();
        bool ok = false, fallo = false;
        {
            FalloSql f(Conexion(), clase, n, tablas);
            QVERIFY(f.Instalado());
            ok = orden();
            fallo = f.HaFallado();
        }
        const QString punto = QStringLiteral("fallo en %1 de %2: ").arg(n).arg(total);
        QVERIFY2(fallo, qPrintable(punto + QStringLiteral("no se provocó")));
        const QString problema = juez(antes, despues, Contenido(Conexion()), ok);
        QVERIFY2(problema.isEmpty(), qPrintable(punto + problema));
        QCOMPARE(ProblemasIntegridad(Conexion()), QString());
        if (avisoEsperado && !ok)
            QVERIFY2(!grabadora.Mensajes().isEmpty(), qPrintable(punto + QStringLiteral("sin cuadro")));
    }
}

void agregarClases() {
    QTest::addColumn<FalloSql::Clase>("clase");
    QTest::newRow("sentencia interrumpida") << FalloSql::Clase::Sentencia;
    QTest::newRow("fila rechazada") << FalloSql::Clase::Fila;
}

// Filas de una tabla por su clave (columnas clave unidas por '|'), sin las columnas dadas.
QMap<QString, QString> porClave(const QStringList& filasTabla, const QList<int>& posClave, const QList<int>& fuera) {
    QMap<QString, QString> r;
    for (const QString& fila : filasTabla) {
        QStringList campos = fila.split(QLatin1Char('|'));
        QStringList clave;
        for (int p : posClave) clave << campos.value(p);
        for (int i = fuera.size() - 1; i >= 0; --i) campos.removeAt(fuera[i]);
        r.insert(clave.join(QLatin1Char('|')), campos.join(QLatin1Char('|')));
    }
    return r;
}

int posicion(const QString& tabla, const QString& columna) {
    QSqlQuery q(Conexion());
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(tabla))) return -1;
    return q.record().indexOf(columna);
}

// Un fallo dicho sin cuadro cuenta como si la orden hubiera dicho que fue bien.
bool DichoConCuadro(bool ok, const plataforma::GrabadoraMensajes& g) { return ok || g.Mensajes().isEmpty(); }

}  // namespace

class PruebaFallosEscritura : public QObject {
    Q_OBJECT

private slots:
    void borradoDeHoja_data() { agregarClases(); }
    void borradoDeHoja();
    void captura_data();
    void captura();
    void borradoDeRango_data();
    void borradoDeRango();
    void movimientoDeAlmacen_data() { agregarClases(); }
    void movimientoDeAlmacen();
    void actualizacion_data() { agregarClases(); }
    void actualizacion();
    void importacion_data() { agregarClases(); }
    void importacion();
    void grabacionDeCaptura_data() { agregarClases(); }
    void grabacionDeCaptura();
    void borradoDeCaptura_data() { agregarClases(); }
    void borradoDeCaptura();
    void causaDelFallo_data();
    void causaDelFallo();
};

void PruebaFallosEscritura::borradoDeHoja() {
    QFETCH(FalloSql::Clase, clase);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    escena.ComoAnillador1();
    clsClassMantenimientos m;
    m.Elementos(1);
    m.NombreTabla(QStringLiteral("ANICHO"));
    m.NombreCampo(0, QStringLiteral("IdCabecera"));
    m.CampoClave(0, true);
    m.TipoDatos(0, QStringLiteral("Numerico"));
    m.ValorCampo(0, QString::number(EscenaPrueba::kHoja1));
    recorrerFallos(clase, {QStringLiteral("ANICHO"), QStringLiteral("ANIAHO")},
                   [&] { return EliminarHojaYCapturas(m, EscenaPrueba::kHoja1); }, todoONada, true);
}

void PruebaFallosEscritura::captura_data() {
    QTest::addColumn<FalloSql::Clase>("clase");
    QTest::addColumn<bool>("borrar");
    for (const auto& [nombre, c] : {std::pair{"sentencia", FalloSql::Clase::Sentencia},
                                   std::pair{"fila", FalloSql::Clase::Fila}}) {
        QTest::addRow("%s, grabación", nombre) << c << false;
        QTest::addRow("%s, borrado con renumeración", nombre) << c << true;
    }
}

// Lo que escriben la grabación y el borrado de la ventana de capturas, por la clase de
// mantenimiento: una captura nueva; la primera de tres borrada y las siguientes renumeradas.
void PruebaFallosEscritura::captura() {
    QFETCH(FalloSql::Clase, clase);
    QFETCH(bool, borrar);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    escena.ComoAnillador1();
    clsClassMantenimientos m;
    const QList<QPair<QString, QString>> campos{{"IdCabecera", QString::number(EscenaPrueba::kHoja1)},
                                                {"NumRegistro", borrar ? "1" : "4"},
                                                {"TipoRegistro", "A"},
                                                {"CodigoCentro", "ESI"},
                                                {"NumeroAnilla", "D12350"},
                                                {"Anilla", "D..12350"},
                                                {"HoraCaptura", "10:15"}};
    m.Elementos(borrar ? 2 : int(campos.size()));
    m.NombreTabla(QStringLiteral("ANIAHO"));
    for (int i = 0; i < m.Elementos(); ++i) {
        m.NombreCampo(i, campos[i].first);
        m.ValorCampo(i, campos[i].second);
    }
    for (int i : {0, 1}) {
        m.CampoClave(i, true);
        m.TipoDatos(i, QStringLiteral("Numerico"));
    }
    recorrerFallos(clase, {QStringLiteral("ANIAHO")},
                   [&] { return borrar ? m.EliminarRegistro(false) : m.InsertarRegistro(); }, todoONada, true);
}

void PruebaFallosEscritura::borradoDeRango_data() {
    QTest::addColumn<FalloSql::Clase>("clase");
    QTest::addColumn<bool>("coordinador");
    QTest::addColumn<qint64>("codigo");
    for (const auto& [nombre, c] : {std::pair{"sentencia", FalloSql::Clase::Sentencia},
                                   std::pair{"fila", FalloSql::Clase::Fila}}) {
        QTest::addRow("%s, coordinador, todas", nombre) << c << true << EscenaPrueba::kCoordinador;
        QTest::addRow("%s, anillador, las suyas", nombre) << c << false << EscenaPrueba::kAnillador1;
    }
}

void PruebaFallosEscritura::borradoDeRango() {
    QFETCH(FalloSql::Clase, clase);
    QFETCH(bool, coordinador);
    QFETCH(qint64, codigo);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    recorrerFallos(clase, {QStringLiteral("ANICHO"), QStringLiteral("ANIAHO")}, [&] {
        return BorrarRangoHojas(1, 999999999999LL, coordinador, codigo);
    });
}

void PruebaFallosEscritura::movimientoDeAlmacen() {
    QFETCH(FalloSql::Clase, clase);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    recorrerFallos(clase, {QStringLiteral("ALMACEN")}, [&] {
        MovimientoAlmacen m;
        m.modelo = QStringLiteral("D");
        m.inscripcion = QStringLiteral("");
        m.numInicial = QStringLiteral("12600");
        m.numFinal = QStringLiteral("12699");
        m.cantidad = 100;
        m.fecha = QDate(2024, 6, 1);
        m.tipoMovimiento = QStringLiteral("A");
        return InsertarMovimiento(Conexion(), m);
    });
}

void PruebaFallosEscritura::actualizacion() {
    QFETCH(FalloSql::Clase, clase);
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    QVERIFY(carpeta.AbrirConexion());
    // Hojas de un anillador, de un grupo y sin dueño, con capturas de los tres sexos antiguos.
    QVERIFY(EjecutarScript(QStringLiteral(
        "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CodigoGrupo, NombreGrupo, IdAni) "
        "VALUES (1, 123456, 'O''Brien', 900001, 'Grupo Norte', 1);"
        "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, IdCab) VALUES "
        "(1, 123456000001, 123456, 'EJ001', '2020-05-10', 1), (2, 900001000001, 900001, 'EJ001', '2020-05-10', 2), "
        "(3, 123456000002, NULL, 'EJ002', '2021-06-01', 3);"
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
        "HoraCaptura, IdEspecie, CodigoEdad, CodigoSexo) VALUES "
        "(1, 1, 'A', 'E', 'X1', 'EX1', '08:00', 1, '3', 0), (1, 2, 'A', 'E', 'X1', 'EX1', '08:30', 1, '3', 1), "
        "(2, 1, 'R', 'E', 'R1', 'ER1', '07:00', 2, '3', 2), (3, 1, 'A', 'E', 'S1', 'ES1', '09:00', 3, '3', 1);")));
    const QString ini = carpeta.Fichero(QStringLiteral("Nidora.INI"));
    const auto leerIni = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Tras un fallo: cuadro "ERROR", fin del programa y la marca sigue pendiente; si no, la marca a 0.
    QStringList incoherencias;
    recorrerFallos(
        clase, {QStringLiteral("ANIMAT"), QStringLiteral("ANICHO"), QStringLiteral("ANIAHO"), QStringLiteral("ICASEX")},
        [&] {
            carpeta.EscribirIni(kIniPendiente);
            const int fines = fin.Veces();
            const bool ok = ActualizarBaseDatos();
            const bool terminado = fin.Veces() != fines;
            const QByteArray esperado = ok ? QByteArray("[Nidora]\r\nActualizaci\xF3n=0\r\n") : kIniPendiente;
            if (ok == terminado || leerIni() != esperado) incoherencias << QString::fromLatin1(leerIni());
            return ok;
        },
        todoONada, true);
    QCOMPARE(incoherencias, QStringList());
}

void PruebaFallosEscritura::importacion() {
    QFETCH(FalloSql::Clase, clase);
    EscenaEnvio e;
    QVERIFY(e.lista);
    QVERIFY(e.EscribirFicheros());

    // Cada línea entra entera o no entra: cada fila (por su clave) está como antes o como después.
    // El número de hoja depende de las hojas que entraron; basta con que ninguna quede sin él.
    struct Tabla {
        QString nombre;
        QStringList claves;
    };
    const QList<Tabla> tablas{{QStringLiteral("ANIMAT"), {QStringLiteral("CodigoAnillador")}},
                              {QStringLiteral("ANICHO"), {QStringLiteral("IdCabecera")}},
                              {QStringLiteral("ANIAHO"), {QStringLiteral("IdCabecera"), QStringLiteral("NumRegistro")}}};
    const Juez porLinea = [&](const ContenidoBase& antes, const ContenidoBase& despues, const ContenidoBase& ahora,
                              bool ok) -> QString {
        if (ok) return todoONada(antes, despues, ahora, ok);
        for (auto it = ahora.cbegin(); it != ahora.cend(); ++it) {
            const auto t = std::find_if(tablas.cbegin(), tablas.cend(), [&](const Tabla& x) { return x.nombre == it.key(); });
            if (t == tablas.cend()) {
                if (antes.value(it.key()) != it.value()) return QStringLiteral("cambió ") + it.key();
                continue;
            }
            QList<int> claves, fuera;
            for (const QString& k : t->claves) claves << posicion(t->nombre, k);
            for (const QString& c : {QStringLiteral("NumHoja"), QStringLiteral("IdCab")}) {
                const int p = posicion(t->nombre, c);
                if (p >= 0) fuera << p;
            }
            std::sort(fuera.begin(), fuera.end());
            const auto a = porClave(antes.value(it.key()), claves, fuera);
            const auto d = porClave(despues.value(it.key()), claves, fuera);
            const auto h = porClave(it.value(), claves, fuera);
            QStringList todas = a.keys() + d.keys() + h.keys();
            for (const QString& k : todas)
                if (h.value(k) != a.value(k) && h.value(k) != d.value(k))
                    return QStringLiteral("%1 %2 a medias: %3").arg(it.key(), k, h.value(k));
        }
        if (EscenaPrueba::Contar(QStringLiteral("SELECT count(*) FROM ANICHO WHERE NumHoja = -1")) != 0)
            return QStringLiteral("quedan hojas sin número");
        return QString();
    };
    const QString datos = CarpetaDatos();
    recorrerFallos(clase, {QStringLiteral("ANIMAT"), QStringLiteral("ANICHO"), QStringLiteral("ANIAHO")},
                   [&] { return ImportarFicheros(datos, kTablasIntercambio).ok; }, porLinea);
}

// Un anillamiento grabado desde la ventana: si la base falla, ni fila ni captura siguiente, y lo
// tecleado sigue en pantalla con Grabar habilitado.
void PruebaFallosEscritura::grabacionDeCaptura() {
    QFETCH(FalloSql::Clase, clase);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    escena.ComoAnillador1();
    const auto teclear = [] { TeclearAnillamiento(AbrirCapturas(), QStringLiteral("D12350")); };
    recorrerFallos(
        clase, {QStringLiteral("ANIAHO")},
        [] {
            plataforma::GrabadoraMensajes g;
            auto* v = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
            QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("cmdGrabar")), Qt::LeftButton);
            const bool siguiente = v->findChild<QLineEdit*>(QStringLiteral("txtNumRegistro"))->text() == QLatin1String("5");
            const bool enLista = v->findChild<ListaDetalle*>(QStringLiteral("lstDetallesCabecerasHoja"))->Filas() == 4;
            const bool intacto = v->findChild<QLineEdit*>(QStringLiteral("txtNumAnilla"))->text() == QLatin1String("D12350") &&
                                 v->findChild<QPushButton*>(QStringLiteral("cmdGrabar"))->isEnabled();
            CerrarCapturas();
            return DichoConCuadro(siguiente && enLista, g) || !intacto;
        },
        todoONada, false, teclear);
}

// Borrar la primera captura renumera las demás de la hoja: las dos cosas o ninguna.
void PruebaFallosEscritura::borradoDeCaptura() {
    QFETCH(FalloSql::Clase, clase);
    EscenaPrueba escena;
    QVERIFY(escena.Lista());
    escena.ComoAnillador1();
    const auto elegir = [] {
        frm07_DetallesHojasCampo* v = AbrirCapturas();
        v->findChild<ListaDetalle*>(QStringLiteral("lstDetallesCabecerasHoja"))->SeleccionarFila(0);
        v->lstDetallesCabecerasHoja_Click();
    };
    recorrerFallos(
        clase, {QStringLiteral("ANIAHO")},
        [] {
            plataforma::GrabadoraMensajes g;
            g.Responder({plataforma::Si});
            auto* v = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
            v->cmdEliminar_Click();
            const bool ok = v->findChild<ListaDetalle*>(QStringLiteral("lstDetallesCabecerasHoja"))->Filas() == 2;
            CerrarCapturas();
            return DichoConCuadro(ok, g);
        },
        todoONada, false, elegir);
}

void PruebaFallosEscritura::causaDelFallo_data() {
    QTest::addColumn<Orden>("orden");
    QTest::addColumn<Causa>("causa");
    QTest::addColumn<QString>("frase");
    const QString bloqueada =
        QStringLiteral("La base de datos está bloqueada por otro programa; ciérrelo y vuelva a intentarlo.");
    const QString soloLectura = QStringLiteral("La base de datos es de solo lectura");
    const QString llena = QStringLiteral("El disco de la base de datos está lleno; libere espacio y vuelva a intentarlo.");
    const std::pair<const char*, Orden> ordenes[] = {{"grabar captura", Orden::GrabarCaptura},
                                                    {"importar", Orden::Importar},
                                                    {"borrar rango", Orden::BorrarRango},
                                                    {"actualizar localidades", Orden::ActualizarLocalidades},
                                                    {"número de envío", Orden::NumeroEnvio}};
    for (const auto& [nombre, orden] : ordenes) {
        QTest::addRow("%s, otro programa la bloquea", nombre) << orden << Causa::Bloqueo << bloqueada;
        QTest::addRow("%s, otro programa escribe", nombre) << orden << Causa::EscrituraAjena << bloqueada;
        QTest::addRow("%s, base de solo lectura", nombre) << orden << Causa::SoloLectura << soloLectura;
        QTest::addRow("%s, disco lleno", nombre) << orden << Causa::Llena << llena;
        QTest::addRow("%s, otro programa lee al confirmar", nombre) << orden << Causa::LecturaAjena << bloqueada;
        // Una escritura sola no tiene COMMIT propio.
        if (orden != Orden::GrabarCaptura)
            QTest::addRow("%s, disco lleno al confirmar", nombre) << orden << Causa::LlenaAlConfirmar << llena;
        if (orden != Orden::GrabarCaptura)
            QTest::addRow("%s, espera a que otro programa termine de escribir", nombre)
                << orden << Causa::EscrituraQueTermina << QString();
    }
}

// Una orden que escribe cuando la base no puede: el cuadro dice la causa en español (no culpa a lo
// tecleado ni a la línea del fichero), nada queda escrito y, quitada la causa, la misma orden va bien.
void PruebaFallosEscritura::causaDelFallo() {
    QFETCH(Orden, orden);
    QFETCH(Causa, causa);
    QFETCH(QString, frase);
    EscenaEnvio e;
    QVERIFY(e.lista);
    if (orden == Orden::GrabarCaptura) {
        e.escena.ComoAnillador1();
        TeclearAnillamiento(AbrirCapturas(), QStringLiteral("D12350"));
    }
    plataforma::GrabadoraMensajes grabadora;
    grabadora.Responder({plataforma::Si});
    // Lo que ve el usuario de cada orden y si dijo haber ido bien.
    const auto correr = [&]() -> bool {
        grabadora.Limpiar();
        grabadora.Responder({plataforma::Si});
        switch (orden) {
        case Orden::GrabarCaptura: {
            auto* v = RegistroVentanas::SiExiste<frm07_DetallesHojasCampo>();
            QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("cmdGrabar")), Qt::LeftButton);
            return v->findChild<ListaDetalle*>(QStringLiteral("lstDetallesCabecerasHoja"))->Filas() == 4;
        }
        case Orden::Importar: {
            if (!e.EscribirFicheros()) return false;
            const ResultadoImportacion r = ImportarFicheros(CarpetaDatos(), kTablasIntercambio);
            // Lo que dice el cuadro de la ventana de importación.
            if (!r.ok) plataforma::MostrarMensaje(QStringLiteral("Problemas con el archivo ") + r.tabla + QLatin1Char('\r') + r.aviso);
            return r.ok;
        }
        case Orden::BorrarRango: {
            auto* v = new frm13_BorrarRegistrosAnteriores;
            QPointer<frm13_BorrarRegistrosAnteriores> vivo(v);
            v->show();
            for (const char* nombre : {"cboIni", "cboFin"}) v->findChild<QComboBox*>(QLatin1String(nombre))->setCurrentIndex(-1);
            v->cmdAceptar_Click();
            delete vivo.data();
            return EscenaPrueba::Contar(QStringLiteral("SELECT count(*) FROM ANICHO")) == 0;
        }
        case Orden::ActualizarLocalidades: {
            QByteArray texto("Codigo;Provincia;Nombre;Municipio;CLat;CLon;GLat;MLat;GLon;MLon\r\n"
                             "EJ901;28;Dehesa;Alcal\xE1;N;W;40;30;3;20\r\n");
            QBuffer b(&texto);
            b.open(QIODevice::ReadOnly);
            FalloReferencia fallo;
            const bool ok = ActualizarReferencia(DefinicionLocalidades(), &b, {}, &fallo);
            // El cuadro de la ventana.
            if (!ok) plataforma::MostrarMensaje(fallo.descripcion);
            return ok;
        }
        case Orden::NumeroEnvio: {
            e.escena.ComoAnillador1();
            QSqlError error;
            // El cuadro de la ventana de exportación.
            const bool ok = AsignarNumeroEnvio(&error);
            if (!ok) MostrarErrorSQL(error);
            return ok;
        }
        }
        return false;
    };
    const ContenidoBase antes = Contenido(Conexion());
    {
        std::optional<OtroPrograma> otro;
        std::optional<BaseLimitada> limitada;
        if (causa == Causa::EscrituraQueTermina) {
            // La orden espera al otro como cualquier otra escritura, y no falla.
            otro.emplace(RutaBaseConexion(), OtroPrograma::Modo::Escritura);
            QVERIFY(otro->Activo());
            otro->SoltarCuandoEspere(Conexion());
            QVERIFY2(correr(), qPrintable(grabadora.Textos().join(QLatin1Char('\n'))));
            QVERIFY(!otro->Abierto());
            QVERIFY(Contenido(Conexion()) != antes);
            return;
        }
        if (causa == Causa::Bloqueo || causa == Causa::EscrituraAjena || causa == Causa::LecturaAjena) {
            otro.emplace(RutaBaseConexion(), causa == Causa::Bloqueo          ? OtroPrograma::Modo::Bloqueo
                                             : causa == Causa::EscrituraAjena ? OtroPrograma::Modo::Escritura
                                                                              : OtroPrograma::Modo::Lectura);
            QVERIFY(otro->Activo());
        } else {
            limitada.emplace(causa == Causa::SoloLectura ? BaseLimitada::Modo::SoloLectura
                             : causa == Causa::Llena     ? BaseLimitada::Modo::Llena
                                                         : BaseLimitada::Modo::LlenaAlConfirmar);
            QVERIFY(limitada->Activa());
        }
        QVERIFY(!correr());
        const QString textos = grabadora.Textos().join(QStringLiteral("\n---\n"));
        QVERIFY2(textos.contains(frase), qPrintable(textos));
        for (const QString& culpa : {QStringLiteral("grabe primero la hoja"), QStringLiteral("no la admite"),
                                     QStringLiteral("No tiene permisos"), QStringLiteral("la línea"),
                                     QStringLiteral("[-1]")})
            QVERIFY2(!textos.contains(culpa), qPrintable(textos));
        if (otro) otro->Soltar();
        if (limitada) limitada->Quitar();
    }
    // Nada escrito: la base está como antes (la importación deja los ficheros anteriores al que
    // falla, pero ya falla el primero).
    QCOMPARE(diferencias(antes, Contenido(Conexion())), QString());
    QCOMPARE(ProblemasIntegridad(Conexion()), QString());
    QVERIFY2(correr(), qPrintable(grabadora.Textos().join(QLatin1Char('\n'))));
    QVERIFY(Contenido(Conexion()) != antes);
    if (orden == Orden::GrabarCaptura) CerrarCapturas();
}

QTEST_MAIN(PruebaFallosEscritura)
#include "tst_fallos_escritura.moc"
