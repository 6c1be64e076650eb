#include "platform/origen_datos.h"

#include "platform/errores_fichero.h"
#include "platform/errores_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringList>
#include <odbcinst.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plataforma {

namespace {

bool controladorInstalado(const QString& controlador) {
    QByteArray lista(16384, '\0');
    WORD usados = 0;
    if (!SQLGetInstalledDrivers(lista.data(), static_cast<WORD>(lista.size() - 1), &usados)) return false;
    // Lista de nombres terminados en NUL, acabada en un NUL doble.
    for (const QByteArray& nombre : lista.left(usados).split('\0'))
        if (!nombre.isEmpty() && QString::fromLocal8Bit(nombre).compare(controlador, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Cabecera "[nombre]" de una línea; vacío si no lo es.
QByteArray seccionDe(const QByteArray& linea) {
    const QByteArray t = linea.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']')) return QByteArray();
    return t.mid(1, t.size() - 2).trimmed();
}

// La clave de una línea "clave=valor", en minúsculas; vacía si no lo es.
QByteArray claveDe(const QByteArray& linea, QByteArray* valor) {
    const QByteArray t = linea.trimmed();
    const qsizetype igual = t.indexOf('=');
    if (igual <= 0 || t.startsWith(';') || t.startsWith('#')) return QByteArray();
    *valor = t.mid(igual + 1).trimmed();
    return t.left(igual).trimmed().toLower();
}

// Un candado del sistema sobre un fichero: se espera a que lo suelte quien lo tenga y el sistema
// lo suelta si el proceso muere.
class CandadoFichero {
public:
    explicit CandadoFichero(const QString& ruta) {
        descriptor_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            numero_ = errno;
            return;
        }
        int r;
        do r = ::flock(descriptor_, LOCK_EX);
        while (r != 0 && errno == EINTR);
        if (r != 0) numero_ = errno;
    }
    ~CandadoFichero() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int Numero() const { return numero_; }  // 0: tomado

private:
    int descriptor_ = -1;
    int numero_ = 0;
};

QString textoEscritura(const QString& ruta, int numero) {
    return QStringLiteral("No se puede escribir el fichero %1.\r%2")
        .arg(QDir::toNativeSeparators(ruta), TextoCausa(Causa::DeFichero(numero)));
}

// El contenido del fichero con la entrada 'nombre' puesta (Driver y Database, en su sitio si ya
// estaba); el resto, byte a byte. Igual a 'ini' cuando la entrada ya era esa.
QByteArray ConEntradaOrigenDatos(const QByteArray& ini, const QByteArray& nombre, const QByteArray& controlador,
                                 const QByteArray& rutaBase) {
    // Las líneas con su final tal cual, para devolver intactas las que no son de la entrada.
    QList<QByteArray> lineas;
    for (qsizetype inicio = 0; inicio < ini.size();) {
        const qsizetype fin = ini.indexOf('\n', inicio);
        const qsizetype corte = fin < 0 ? ini.size() : fin + 1;
        lineas << ini.mid(inicio, corte - inicio);
        inicio = corte;
    }
    const QByteArray finLinea = ini.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    const QByteArray driver = "Driver=" + controlador + finLinea;
    const QByteArray database = "Database=" + rutaBase + finLinea;

    QByteArray r;
    enum { Fuera, Primera, Repetida } estado = Fuera;
    bool vista = false, conDriver = false, conDatabase = false;
    qsizetype trasCabecera = 0;
    for (const QByteArray& linea : lineas) {
        const QByteArray seccion = seccionDe(linea);
        if (!seccion.isEmpty()) {
            const bool suya = seccion.compare(nombre, Qt::CaseInsensitive) == 0;
            estado = !suya ? Fuera : vista ? Repetida : Primera;
            if (estado == Repetida) continue;  // una segunda entrada con el mismo nombre sobra
            r += linea;
            if (estado == Primera) {
                vista = true;
                if (!r.endsWith('\n')) r += finLinea;
                trasCabecera = r.size();
            }
            continue;
        }
        if (estado == Repetida) continue;
        QByteArray valor;
        const QByteArray clave = estado == Primera ? claveDe(linea, &valor) : QByteArray();
        if (clave == "driver" || clave == "database") {
            bool& hecha = clave == "driver" ? conDriver : conDatabase;
            if (hecha) continue;
            hecha = true;
            const QByteArray& buena = clave == "driver" ? controlador : rutaBase;
            if (valor == buena) r += linea;
            else r += clave == "driver" ? driver : database;
            continue;
        }
        r += linea;
    }
    if (!vista) {
        if (!r.isEmpty() && !r.endsWith('\n')) r += finLinea;
        if (!r.isEmpty() && !r.endsWith(finLinea + finLinea)) r += finLinea;
        return r + '[' + nombre + ']' + finLinea + driver + database;
    }
    if (conDriver && conDatabase) return r;
    // Las líneas que faltan en la entrada, tras su cabecera.
    return r.insert(trasCabecera, (conDriver ? QByteArray() : driver) + (conDatabase ? QByteArray() : database));
}

}  // namespace

QString FicheroOrigenesUsuario() {
    const QString fichero = qEnvironmentVariable("ODBCINI");
    if (!fichero.isEmpty()) return fichero;
    return QDir::home().filePath(QStringLiteral(".odbc.ini"));
}

bool RegistrarOrigenDatos(const QString& nombre, const QString& rutaBase, const QString& controlador, QString* motivo) {
    auto fallo = [motivo](const QString& texto) {
        if (motivo) *motivo = texto;
        return false;
    };
    if (!controladorInstalado(controlador))
        return fallo(QStringLiteral("El controlador ODBC \"%1\" no está instalado").arg(controlador));
    // SQLConfigDataSource no sirve con este controlador (no trae ConfigDSN), y SQLWriteDSNToIni
    // reescribe el fichero entero (quita comentarios y, si dos arranques escriben a la vez, pierde
    // orígenes): la entrada se escribe aquí.
    const QString fichero = FicheroOrigenesUsuario();
    const QString rutaCandado = fichero + QStringLiteral(".lck");
    const CandadoFichero candado(rutaCandado);
    if (candado.Numero() != 0) return fallo(textoEscritura(rutaCandado, candado.Numero()));

    QByteArray actual;
    QFile leido(fichero);
    errno = 0;
    if (leido.open(QIODevice::ReadOnly)) {
        actual = leido.readAll();
        if (leido.error() != QFileDevice::NoError)
            return fallo(QStringLiteral("No se puede leer el fichero %1.\r%2")
                             .arg(QDir::toNativeSeparators(fichero), leido.errorString()));
    } else if (errno != ENOENT) {
        const int numero = QFileInfo(fichero).isDir() ? EISDIR : errno;
        return fallo(QStringLiteral("No se puede leer el fichero %1.\r%2")
                         .arg(QDir::toNativeSeparators(fichero),
                              numero == EISDIR ? TextoCausa(Causa::DeFichero(numero))
                                               : QString::fromLocal8Bit(std::strerror(numero))));
    }
    const QByteArray nuevo =
        ConEntradaOrigenDatos(actual, QFile::encodeName(nombre), QFile::encodeName(controlador), QFile::encodeName(rutaBase));
    if (nuevo == actual) return true;

    // Una copia junto al fichero, al disco y luego en su lugar de una vez (QSaveFile sigue el
    // enlace y conserva los permisos): un corte deja el fichero viejo o el nuevo, nunca uno a medias.
    QSaveFile copia(fichero);
    int numero = 0;
    if (!AbrirParaEscribir(copia, &numero) || !EscribirTodo(copia, nuevo, &numero))
        return fallo(textoEscritura(fichero, numero));
    if (!ConfirmarFichero(copia, &numero)) return fallo(textoEscritura(fichero, numero));
    // Tras el rename, la carpeta al disco: sin ello un corte de luz puede devolver el fichero viejo.
    const QString real = QFileInfo(fichero).canonicalFilePath();
    SincronizarEnDisco(QFileInfo(real.isEmpty() ? fichero : real).absolutePath(), &numero);
    return true;
}

}  // namespace plataforma
