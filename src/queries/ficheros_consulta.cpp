/*
 * Writes query results as text files in the program's "Consultas" folder: the 56-column listing of
 * the Consultas table and the species balance from ICABAL joined to ANIBRD. Both exports go
 * through Exportar. It checks NombreFichero, opens the file, writes the header, then writes one
 * line per row built by the export's own lambda. Escritor encodes each line to windows-1252 with
 * CRLF and buffers the bytes, writing them out in 64 KiB chunks. Every failure is reported to the
 * user before false is returned.
 */
#include "queries/ficheros_consulta.h"

#include "core/conexion.h"
#include "core/estado.h"
#include "platform/formato.h"
#include "platform/cursor_espera.h"
#include "platform/mensajes.h"
#include "platform/texto1252.h"

#include <QFile>
#include <QSqlQuery>

const char* const kCabeceraFicheroConsulta =
    "Hoja;Registro;Localidad;Habitat;Metodo;Campaña;Estacion;FechaCaptura;HoraInicio;HoraFinal;"
    "NºRedes;Long.Redes;MañanaFuerzaViento;MañanaDirecc.Viento;MañanaNubosidad;MañanaPrecipitacion;"
    "TardeFuerzaViento;TardeDirecc.Viento;TardeNubosidad;TardePrecipitacion;Observ.Hoja;v1;v2;v3;v4;v5;v6;"
    "Centro;TipoRegistro;Anilla;Parentesco;Especie;Edad;Sexo;Reclamo;Condicion;Circunstancia;Ala;F8;Peso;"
    "Tarso;Grasa;Placa;Musculo;Hora;Estado;Modo;Muda;Iniciales;Observ.Detalle;v1;v2;v3;v4;v5;v6";
const char* const kCabeceraFicheroBalance = "Especie;Pollos;Volanderos;Total";

namespace {

// Columnas de Consultas que se escriben, en el orden de la cabecera.
const char* const kSentenciaListado =
    "SELECT NumHoja, NumRegistro, CodigoLocalidad, CodigoHabitat, CodigoMetodo, Campanna, CodigoEstacion, "
    "FechaCaptura, HoraDesde, HoraHasta, NumRedes, LongitudRed, MannanaCodigoFuerza, MannanaCodigoDireccion, "
    "MannanaCodigoNubosidad, MannanaCodigoLluvia, TardeCodigoFuerza, TardeCodigoDireccion, "
    "TardeCodigoNubosidad, TardeCodigoLluvia, ANICHO_Observaciones, ANICHO_Dato1, ANICHO_Dato2, "
    "ANICHO_Dato3, ANICHO_Dato4, ANICHO_Dato5, ANICHO_Dato6, CodigoCentro, TipoRegistro, NumeroAnilla, "
    "Parentesco, CodigoEspecie, CodigoEdad, CodigoSexo, CodigoReclamo, CodigoCondicion, CodigoCircunstancia, "
    "Ala, F8, Peso, Tarso, CodigoGrasa, CodigoPlaca, CodigoMusculo, CodigoPrecision, CodigoEstado, "
    "CodigoEstatus, CodigoMuda, IniAnillador, ANIAHO_Observaciones, ANIAHO_Dato1, ANIAHO_Dato2, "
    "ANIAHO_Dato3, ANIAHO_Dato4, ANIAHO_Dato5, ANIAHO_Dato6 "
    "FROM Consultas ORDER BY NumHoja, NumRegistro";
// kCamposListado must equal the number of columns selected in kSentenciaListado. kCampoFecha is
// the 0-based position of FechaCaptura: NumHoja is 0, NumRegistro 1, and so on up to
// CodigoEstacion 6, so FechaCaptura is 7.
constexpr int kCamposListado = 56;
constexpr int kCampoFecha = 7;

const char* const kSentenciaBalance =
    "SELECT ANIBRD.NombreEspecie, ICABAL.NumPollos, ICABAL.NumVolanderos, "
    "ifnull(ICABAL.NumPollos, 0) + ifnull(ICABAL.NumVolanderos, 0) AS NumTotal "
    "FROM ICABAL INNER JOIN ANIBRD ON ICABAL.IdEspecie = ANIBRD.IdEspecie ORDER BY ICABAL.IdEspecie";

// Escribe por trozos: el fichero nunca se guarda entero en memoria.
class Escritor {
public:
    explicit Escritor(const QString& ruta) : fichero_(ruta) {}
    bool Abrir() { return fichero_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    void Linea(const QString& texto) {
        pendiente_ += plataforma::AWindows1252(texto);
        pendiente_ += "\r\n";
        // The buffer is flushed once it reaches 65536 bytes. A failed write only clears ok_, so
        // later lines are still attempted, and the failure surfaces in Cerrar.
        if (pendiente_.size() >= 1 << 16) Vaciar();
    }
    bool Cerrar() {
        Vaciar();
        fichero_.close();
        return ok_;
    }

private:
    void Vaciar() {
        // A return of -1 and a short write both count as failure.
        if (fichero_.write(pendiente_) != pendiente_.size()) ok_ = false;
        pendiente_.clear();
    }
    QFile fichero_;
    QByteArray pendiente_;
    bool ok_ = true;
};

void AvisarNoSeCrea(const QString& ruta) {
    plataforma::MostrarMensaje(QStringLiteral("No se ha podido crear el fichero %1").arg(ruta),
                               plataforma::Botones::Aceptar, plataforma::Icono::Stop);
}

// Abre el fichero de NombreFichero; avisa y devuelve false si el nombre sale de "Consultas" o no se crea.
bool AbrirFichero(Escritor& escritor) {
    // The name is checked before open, so a name with a path separator or ".." never reaches the
    // file system. Both failures show the same message with the full path.
    if (!NombreFicheroConsultaValido(NombreFichero) || !escritor.Abrir()) {
        AvisarNoSeCrea(RutaFicheroConsulta(NombreFichero));
        return false;
    }
    return true;
}

// Recorre la sentencia y escribe una línea por fila; un fallo de lectura se avisa y deja lo escrito.
template <class FormaFila>
bool Exportar(const QString& cabecera, const char* sentencia, FormaFila forma) {
    plataforma::CursorEspera reloj;
    Escritor escritor(RutaFicheroConsulta(NombreFichero));
    if (!AbrirFichero(escritor)) return false;
    escritor.Linea(cabecera);
    QSqlQuery q(Conexion());
    q.setForwardOnly(true);
    bool ok = EjecutarSentencia(q, QString::fromLatin1(sentencia));
    if (ok) {
        while (q.next()) escritor.Linea(forma(q));
        // next() returns false both at the end of the rows and on a read error. lastError tells
        // the two apart.
        ok = q.lastError().type() == QSqlError::NoError;
    }
    // The file is closed before any report, so the lines already read stay on disk. A SQL error is
    // reported in preference to a write error.
    const bool escrito = escritor.Cerrar();
    if (!ok) {
        MostrarErrorSQL(q.lastError());
        return false;
    }
    if (!escrito) {
        AvisarNoSeCrea(RutaFicheroConsulta(NombreFichero));
        return false;
    }
    return true;
}

}  // namespace

bool NombreFicheroConsultaValido(const QString& nombre) {
    // For example, "enero", "a/b", "a\b" and "x..y" are judged in that order as: accepted,
    // rejected, rejected, rejected.
    return !nombre.isEmpty() && !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\')) &&
           !nombre.contains(QLatin1String(".."));
}

QString RutaFicheroConsulta(const QString& nombre) {
    return RutaAplicacion() + QStringLiteral("/Consultas/") + nombre + QStringLiteral(".txt");
}

bool ExportarConsulta() {
    return Exportar(QString::fromUtf8(kCabeceraFicheroConsulta), kSentenciaListado, [](const QSqlQuery& q) {
        QStringList campos;
        campos.reserve(kCamposListado);
        for (int i = 0; i < kCamposListado; ++i) {
            const QVariant v = q.value(i);
            // A non-null date column goes through FechaEs. A null date, and every other column,
            // goes through formato::Valor.
            campos << (i == kCampoFecha && !v.isNull() ? formato::FechaEs(v.toString()) : formato::Valor(v));
        }
        return campos.join(QLatin1Char(';'));
    });
}

bool ExportarBalance() {
    return Exportar(QString::fromLatin1(kCabeceraFicheroBalance), kSentenciaBalance, [](const QSqlQuery& q) {
        return formato::Valor(q.value(0)) + u';' + formato::Valor(q.value(1)) + u';' + formato::Valor(q.value(2)) +
               u';' + formato::Valor(q.value(3));
    });
}
