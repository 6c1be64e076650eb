#pragma once
// Exportación de hojas de campo: ficheros de intercambio (uno por tabla, windows-1252 con CRLF,
// campos separados por ";"), número de envío y archivo del envío en la carpeta Datos.
#include <QDate>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Tablas de un envío, en el orden en que se escriben y se leen.
inline const QStringList kTablasIntercambio = {QStringLiteral("ANIMAT"), QStringLiteral("ANICHO"),
                                               QStringLiteral("ANIAHO")};

// Carpeta "Datos" de la carpeta del programa (el programa no la crea).
QString CarpetaDatos();

// Qué hojas se exportan. tipo: "RangoHojas", "Año", "Campaña" o "RangoFechas"; solo se leen los
// valores de ese tipo. Las fechas, dd/mm/yyyy.
struct SeleccionExportacion {
    QString tipo;
    qint64 hojaInicial = 0;
    qint64 hojaFinal = 0;
    int anno = 0;
    QString campanna;
    QString fechaInicial;
    QString fechaFinal;
};

// Condición SQL sobre ANICHO para la selección, con sus valores enlazados en *valores.
// Vacía (y *error) si la selección no es válida.
QString CondicionSeleccion(const SeleccionExportacion& seleccion, QVariantList* valores, QString* error = nullptr);

// Consulta de las filas de la tabla que se envían, en orden de clave; sus valores son los de la
// condición y, con soloUsuario, detrás el código del usuario. Vacía para otra tabla.
QString ConsultaExportacion(const QString& tabla, const QString& condicion, bool soloUsuario);

// Avisos del escritor a la ventana; todos opcionales. Sin `maximo` no se cuentan las filas.
struct AvisosExportacion {
    std::function<void(const QString&)> texto;
    std::function<void(qint64)> maximo;
    std::function<void(qint64)> posicion;
};

struct ResultadoExportacion {
    bool ok = false;
    QString mensaje;       // motivo, listo para el cuadro, cuando falla
    QStringList ficheros;  // ficheros con filas que quedaron en la carpeta de datos
};

// Escribe un fichero de intercambio por tabla, con las filas de las hojas elegidas que el usuario
// actual envía, en orden de clave. Cualquier fallo detiene la exportación y borra lo escrito: una
// consulta o un fichero que fallan, o un valor con ";" o un carácter de control (que descolocaría
// los campos al leerlo) o con un carácter que windows-1252 no tiene (que llegaría como "?"); el
// mensaje nombra la tabla, la columna y la hoja. Los ficheros sin filas se borran.
ResultadoExportacion ExportarTablas(const SeleccionExportacion& seleccion, const QStringList& tablas,
                                    const AvisosExportacion& avisos = {});

// Lo que un valor no puede llevar a un fichero de intercambio: ";" o un carácter de control
// (descolocarían los campos al leerlo) o uno que windows-1252 no tiene (llegaría como "?"). Da ese
// carácter, o "" si el valor se puede escribir.
QString CaracterNoAdmitido(QStringView texto);
// El patrón GLOB de SQLite de un texto con algún carácter que CaracterNoAdmitido tendría que mirar
// (fuera del ASCII imprimible sin ";"): la comprobación previa solo lee esas filas.
QString PatronNoSeguroIntercambio();

// Lo mismo que miraría ExportarTablas en los valores, sin escribir nada: el mensaje del primer valor
// que los ficheros no pueden llevar (o de la consulta que falla), "" si se puede exportar. Se mira
// antes de tomar número de envío, para que un rechazo deje los números como estaban.
QString ComprobarValoresExportacion(const SeleccionExportacion& seleccion, const QStringList& tablas);

// Fecha de hoy en seis cifras AAMMDD, del reloj de la exportación.
QString FechaAAMMDD();
QDate FechaExportacion();

// Mientras vive, el reloj de la exportación da esa fecha (pruebas).
class FechaExportacionFijada {
public:
    explicit FechaExportacionFijada(const QDate& fecha);
    ~FechaExportacionFijada();
    FechaExportacionFijada(const FechaExportacionFijada&) = delete;
    FechaExportacionFijada& operator=(const FechaExportacionFijada&) = delete;

private:
    QDate anterior_;
};

// Código con que firma el usuario actual sus envíos: el del grupo para el coordinador.
QString CodigoEnvio();

// AAMMDD y el contador de dos cifras siguiente al mayor de los archivos de hoy del usuario
// ("código-AAMMDDNN.ZIP", sin distinguir mayúsculas; otros nombres no cuentan). Tras 99, 00.
QString ObtenerNombreFicheroEnvio();

// El archivo (nombre con extensión) es uno de los envíos del usuario actual, de cualquier día: tiene
// el nombre que les da la exportación con el código con que firma (sin distinguir mayúsculas).
bool EsEnvioPropio(const QString& archivo);

// Empaqueta los ficheros en "código-nombre.ZIP" de la carpeta de datos. Nunca sobrescribe un
// archivo; sin ficheros no hay archivo. false con el motivo en *error.
bool ComprimirFicheros(const QString& nombre, const QStringList& ficheros, QString* error = nullptr);

// Borra de Datos los archivos de envío a medio escribir de una exportación cortada (el arranque).
void BorrarEnviosParciales();

// Borra los ficheros de cero bytes de la carpeta. Cualquier error se ignora.
void BorrarFicherosVacios(const QString& carpeta);

// Posición (desde 0) de la primera tabla del catálogo con ese nombre exacto; 0 si no hay ninguna.
int BuscarTabla(const QString& nombre, const QStringList& catalogo);

// Alguna hoja (de toda la base) nombra una localidad que ANILOC no tiene. false si falla la consulta.
bool HayLocalidadesSinAlta(bool* hay, QSqlError* error = nullptr);

// La selección tiene alguna captura (sin mirar el usuario). false si falla la consulta.
bool HayHojasParaExportar(const SeleccionExportacion& seleccion, bool* hay, QSqlError* error = nullptr);

// Número del envío que empieza (NumeroEnvioActual), guardado antes de escribir los ficheros: el
// coordinador lo pone en todos los anilladores y hojas; el anillador, en su fila y sus hojas.
bool AsignarNumeroEnvio(QSqlError* error = nullptr);
