#include "platform/archivo_zip.h"

#include "platform/ceder_paso.h"
#include "platform/errores_fichero.h"
#include "platform/errores_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <zip.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace plataforma {

namespace {

void ponerError(QString* error, const QString& texto) {
    if (error) *error = texto;
}

// Los textos de libzip están en inglés: el usuario lee el motivo en español.
QString textoError(int codigo) {
    switch (codigo) {
    case ZIP_ER_NOZIP: return QStringLiteral("no es un archivo ZIP");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("el archivo está dañado o cortado");
    case ZIP_ER_CRC: return QStringLiteral("el contenido está dañado (no coincide su CRC)");
    case ZIP_ER_MULTIDISK: return QStringLiteral("un archivo en varios volúmenes no se admite");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("su forma de compresión no se admite");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("un archivo cifrado no se admite");
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN: return QStringLiteral("no se puede abrir");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return QStringLiteral("no se puede leer");
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE: return QStringLiteral("no se puede escribir");
    case ZIP_ER_MEMORY: return QStringLiteral("no hay memoria suficiente");
    default: return QStringLiteral("error %1 del archivo ZIP").arg(codigo);
    }
}

// Un fallo del sistema (disco lleno, sin permiso, una carpeta en medio) se dice por su causa.
QString errorDe(zip_error_t* e) {
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) > 0)
        return TextoCausa(Causa::DeFichero(zip_error_code_system(e)));
    return textoError(zip_error_code_zip(e));
}

QString textoFichero(int numeroSistema) { return TextoCausa(Causa::DeFichero(numeroSistema)); }

// Mientras se escribe, el archivo lleva otro nombre, que nadie busca; libzip, a su vez, escribe
// en "<ese nombre>.XXXXXX" y lo renombra al cerrar.
const QString kSufijoParcial = QStringLiteral(".parcial");

// El archivo ya completo, en el disco, toma su nombre sin sustituir nunca otro que lo tenga.
// "" si fue bien.
QString darNombreFinal(const QString& parcial, const QString& rutaZip) {
    int numero = 0;
    if (!SincronizarEnDisco(parcial, &numero)) return textoFichero(numero);
    const QByteArray origen = QFile::encodeName(parcial), destino = QFile::encodeName(rutaZip);
    if (::renameat2(AT_FDCWD, origen.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) != 0) {
        numero = errno;
        // Un disco que no sabe renombrar sin sustituir (FAT): se mira antes.
        if (numero != EINVAL && numero != ENOSYS && numero != ENOTSUP) return textoFichero(numero);
        if (QFileInfo::exists(rutaZip) || QFileInfo(rutaZip).isSymLink())
            return QStringLiteral("El archivo %1 ya existe.").arg(QFileInfo(rutaZip).fileName());
        if (std::rename(origen.constData(), destino.constData()) != 0) return textoFichero(errno);
    }
    if (!SincronizarEnDisco(QFileInfo(rutaZip).absolutePath(), &numero)) return textoFichero(numero);
    return QString();
}

QByteArray rutaLocal(const QString& ruta) { return QFile::encodeName(QDir::toNativeSeparators(ruta)); }

// Nivel de compresión rápido: los ficheros de intercambio son texto y se empaquetan en cada envío.
constexpr zip_uint32_t kNivelCompresion = 1;

}  // namespace

QString NombreBaseEntrada(const QString& nombre) {
    const qsizetype corte = std::max(nombre.lastIndexOf(u'/'), nombre.lastIndexOf(u'\\'));
    return nombre.mid(corte + 1);
}

bool CrearZip(const QString& rutaZip, const QStringList& ficheros, QString* error) {
    // libzip no escribe nada con cero entradas y aun así da por bueno el cierre.
    if (ficheros.isEmpty()) {
        ponerError(error, QStringLiteral("No hay ficheros que empaquetar."));
        return false;
    }
    QSet<QString> nombres;
    for (const QString& f : ficheros) {
        const QFileInfo info(f);
        if (!info.isFile() || !info.isReadable()) {
            ponerError(error, QStringLiteral("No se puede leer el fichero %1.").arg(f));
            return false;
        }
        if (nombres.contains(info.fileName().toLower())) {
            ponerError(error, QStringLiteral("Fichero repetido: %1.").arg(info.fileName()));
            return false;
        }
        nombres.insert(info.fileName().toLower());
    }

    if (QFileInfo::exists(rutaZip) || QFileInfo(rutaZip).isSymLink()) {
        ponerError(error, QStringLiteral("El archivo %1 ya existe.").arg(QFileInfo(rutaZip).fileName()));
        return false;
    }
    // El de un intento cortado antes, con este mismo nombre: es nuestro y está a medias.
    const QString parcial = rutaZip + kSufijoParcial;
    if (QFileInfo(parcial).isFile()) QFile::remove(parcial);
    zip_error_t errorApertura;
    zip_error_init(&errorApertura);
    int codigo = 0;
    zip_t* za = zip_open(rutaLocal(parcial).constData(), ZIP_CREATE | ZIP_EXCL, &codigo);
    if (!za) {
        zip_error_init_with_code(&errorApertura, codigo);
        ponerError(error, QStringLiteral("No se puede crear el archivo %1: %2")
                              .arg(QFileInfo(rutaZip).fileName(), errorDe(&errorApertura)));
        zip_error_fini(&errorApertura);
        return false;
    }
    zip_error_fini(&errorApertura);
    for (const QString& f : ficheros) {
        // El origen lee el fichero al cerrar el archivo: nada se guarda entero en memoria.
        zip_source_t* origen = zip_source_file(za, rutaLocal(f).constData(), 0, 0);
        if (!origen) {
            ponerError(error, errorDe(zip_get_error(za)));
            zip_discard(za);
            return false;
        }
        const QByteArray nombre = QFileInfo(f).fileName().toUtf8();
        const zip_int64_t indice = zip_file_add(za, nombre.constData(), origen, ZIP_FL_ENC_GUESS);
        if (indice < 0) {
            zip_source_free(origen);
            ponerError(error, errorDe(zip_get_error(za)));
            zip_discard(za);
            return false;
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, kNivelCompresion);
    }
    // Comprimir ocurre todo dentro del cierre: el avance deja ceder el paso durante él.
    zip_register_progress_callback_with_state(
        za, 0.001, [](zip_t*, double, void*) { Ceder(); }, nullptr, nullptr);
    if (zip_close(za) != 0) {
        ponerError(error, QStringLiteral("No se pudo escribir el archivo %1: %2")
                              .arg(QFileInfo(rutaZip).fileName(), errorDe(zip_get_error(za))));
        zip_discard(za);
        return false;
    }
    if (!QFileInfo::exists(parcial)) {
        ponerError(error, QStringLiteral("El archivo %1 no se ha creado.").arg(QFileInfo(rutaZip).fileName()));
        return false;
    }
    if (const QString fallo = darNombreFinal(parcial, rutaZip); !fallo.isEmpty()) {
        QFile::remove(parcial);
        ponerError(error, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QFileInfo(rutaZip).fileName(), fallo));
        return false;
    }
    return true;
}

void BorrarZipsParciales(const QString& carpeta, const QString& nombreArchivo) {
    // Los seis caracteres que añade libzip son letras y cifras.
    const QRegularExpression parcial(QStringLiteral("^(?:%1)%2(?:\\.[A-Za-z0-9]{6})?$")
                                         .arg(nombreArchivo, QRegularExpression::escape(kSufijoParcial)));
    const QDir dir(carpeta);
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (parcial.match(nombre).hasMatch() && !QFileInfo(dir.filePath(nombre)).isSymLink())
            QFile::remove(dir.filePath(nombre));
}

namespace {

struct CerrarZip {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipAbierto = std::unique_ptr<zip_t, CerrarZip>;

struct Entrada {
    zip_uint64_t indice;
    QString base;
    QString nombre;  // tal cual en el archivo
    zip_uint64_t tamano;  // declarado; el real se cuenta al leer
    bool conTamano;
};

// Abre el archivo para leer y da sus entradas (las carpetas, con el nombre base vacío).
ZipAbierto abrirLectura(const QString& rutaZip, std::vector<Entrada>* entradas, QString* error) {
    int codigo = 0;
    ZipAbierto za(zip_open(rutaLocal(rutaZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!za) {
        ponerError(error, QStringLiteral("No se puede abrir el archivo %1: %2.")
                              .arg(QFileInfo(rutaZip).fileName(), textoError(codigo)));
        return nullptr;
    }
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            ponerError(error, QStringLiteral("Archivo %1 dañado: %2.")
                                  .arg(QFileInfo(rutaZip).fileName(), errorDe(zip_get_error(za.get()))));
            return nullptr;
        }
        const QString nombre = QString::fromUtf8(st.name);
        const QString base = NombreBaseEntrada(nombre);
        entradas->push_back({static_cast<zip_uint64_t>(i), base, nombre, st.size,
                             !base.isEmpty() && (st.valid & ZIP_STAT_SIZE) != 0});
    }
    return za;
}

// Dos entradas de fichero con el mismo nombre base (sin distinguir mayúsculas) entre las que
// `cuenta` acepta: no se sabría cuál tomar.
bool sinRepetidos(const std::vector<Entrada>& entradas, const QString& rutaZip, QString* error,
                  const std::function<bool(const Entrada&)>& cuenta) {
    QSet<QString> vistos;
    for (const Entrada& e : entradas) {
        if (e.base.isEmpty() || !cuenta(e)) continue;
        if (vistos.contains(e.base.toLower())) {
            ponerError(error, QStringLiteral("El archivo %1 tiene dos entradas llamadas %2.")
                                  .arg(QFileInfo(rutaZip).fileName(), e.base));
            return false;
        }
        vistos.insert(e.base.toLower());
    }
    return true;
}

bool todas(const Entrada&) { return true; }

// Con SoloNombreBase, una entrada que no es un simple nombre de fichero rechaza el archivo.
bool nombresAdmitidos(const std::vector<Entrada>& entradas, NombresEntrada modo, const QString& rutaZip,
                      QString* error) {
    if (modo == NombresEntrada::QuitarCarpetas) return true;
    for (const Entrada& e : entradas) {
        if (e.nombre != e.base || e.base == QLatin1String(".") || e.base == QLatin1String("..")) {
            ponerError(error, QStringLiteral("El archivo %1 tiene una entrada con carpetas: %2")
                                  .arg(QFileInfo(rutaZip).fileName(), e.nombre));
            return false;
        }
    }
    return true;
}

// Lo que da leerEntrada cuando falla `escribir`: quien escribe sabe por qué.
const QString kNoSeEscribe = QStringLiteral("no se puede escribir");

// Lee la entrada entera por trozos, hasta el final y con el CRC comprobado al cerrarla; cada trozo
// va a `escribir`. `disponible` es lo que aún cabe bajo el límite. "" si fue bien; si no, el motivo.
QString leerEntrada(zip_t* za, const Entrada& e, qint64 disponible, qint64* leidos,
                    const std::function<bool(const char*, qint64)>& escribir) {
    if (e.conTamano && e.tamano > static_cast<zip_uint64_t>(std::max<qint64>(disponible, 0)))
        return QStringLiteral("demasiado grande al desempaquetarlo");
    zip_file_t* zf = zip_fopen_index(za, e.indice, 0);
    if (!zf) return errorDe(zip_get_error(za));
    std::vector<char> bufer(64 * 1024);
    *leidos = 0;
    QString fallo;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, bufer.data(), bufer.size());
        if (n < 0) {
            fallo = errorDe(zip_file_get_error(zf));
            break;
        }
        if (n == 0) break;
        *leidos += n;
        if (*leidos > disponible) {
            fallo = QStringLiteral("demasiado grande al desempaquetarlo");
            break;
        }
        if (!escribir(bufer.data(), n)) {
            fallo = kNoSeEscribe;
            break;
        }
    }
    // El CRC de la entrada solo se sabe al cerrarla.
    const int cierre = zip_fclose(zf);
    if (fallo.isEmpty() && cierre != 0) fallo = textoError(cierre);
    if (fallo.isEmpty() && e.conTamano && static_cast<zip_uint64_t>(*leidos) != e.tamano)
        fallo = QStringLiteral("tamaño distinto del declarado");
    return fallo;
}

}  // namespace

bool ListarZip(const QString& rutaZip, QStringList* nombres, QString* error) {
    std::vector<Entrada> entradas;
    ZipAbierto za = abrirLectura(rutaZip, &entradas, error);
    if (!za || !sinRepetidos(entradas, rutaZip, error, todas)) return false;
    nombres->clear();
    for (const Entrada& e : entradas)
        if (!e.base.isEmpty()) nombres->append(e.base);
    return true;
}

bool ExtraerZip(const QString& rutaZip, const QString& carpeta, const QStringList& buscados,
                QHash<QString, QString>* extraidos, QString* error, qint64 limite, NombresEntrada nombres) {
    extraidos->clear();
    for (const QString& b : buscados) {
        if (b.isEmpty() || b != NombreBaseEntrada(b) || b == QLatin1String(".") || b == QLatin1String("..")) {
            ponerError(error, QStringLiteral("Nombre de fichero no válido: %1.").arg(b));
            return false;
        }
    }
    std::vector<Entrada> entradas;
    // Solo cuentan las entradas buscadas: las demás (un "__MACOSX/", un léame) no se leen.
    const auto buscada = [&](const Entrada& e) {
        return std::any_of(buscados.cbegin(), buscados.cend(),
                           [&](const QString& b) { return b.compare(e.base, Qt::CaseInsensitive) == 0; });
    };
    ZipAbierto za = abrirLectura(rutaZip, &entradas, error);
    if (!za || !nombresAdmitidos(entradas, nombres, rutaZip, error) || !sinRepetidos(entradas, rutaZip, error, buscada))
        return false;
    const QString archivo = QFileInfo(rutaZip).fileName();

    struct Salida {
        QString buscado;
        std::unique_ptr<QSaveFile> fichero;
    };
    std::vector<Salida> salidas;
    qint64 total = 0;
    const QDir dir(carpeta);

    for (const Entrada& e : entradas) {
        QString buscado;
        for (const QString& b : buscados)
            if (!e.base.isEmpty() && b.compare(e.base, Qt::CaseInsensitive) == 0) buscado = b;
        if (buscado.isEmpty()) continue;
        auto salida = std::make_unique<QSaveFile>(dir.filePath(buscado));
        int numero = 0;
        if (!AbrirParaEscribir(*salida, &numero)) {
            ponerError(error, QStringLiteral("No se puede escribir %1: %2").arg(buscado, textoFichero(numero)));
            return false;
        }
        qint64 leidos = 0;
        QString fallo = leerEntrada(za.get(), e, limite - total, &leidos, [&](const char* d, qint64 n) {
            Ceder();
            return EscribirTodo(*salida, QByteArray::fromRawData(d, n), &numero);
        });
        if (fallo == kNoSeEscribe) {
            ponerError(error, QStringLiteral("No se puede desempaquetar %1 del archivo %2: %3")
                                  .arg(e.base, archivo, textoFichero(numero)));
            return false;
        }
        if (!fallo.isEmpty()) {
            ponerError(error, QStringLiteral("No se puede leer %1 del archivo %2: %3").arg(e.base, archivo, fallo));
            return false;
        }
        total += leidos;
        salidas.push_back({buscado, std::move(salida)});
    }
    const int cierre = zip_close(za.get());
    if (cierre != 0) {
        ponerError(error, QStringLiteral("No se pudo cerrar el archivo %1: %2.")
                              .arg(archivo, errorDe(zip_get_error(za.get()))));
        return false;
    }
    za.release();  // zip_close ya lo liberó

    // Todo leído y comprobado: ahora se dejan los ficheros, todos o ninguno.
    QStringList escritos;
    for (Salida& s : salidas) {
        int numero = 0;
        if (!ConfirmarFichero(*s.fichero, &numero)) {
            ponerError(error, QStringLiteral("No se puede escribir %1: %2").arg(s.buscado, textoFichero(numero)));
            for (const QString& r : escritos) QFile::remove(r);
            extraidos->clear();
            return false;
        }
        escritos.append(s.fichero->fileName());
        extraidos->insert(s.buscado, s.fichero->fileName());
    }
    return true;
}

bool LeerEntradaZip(const QString& rutaZip, const QString& buscado, QByteArray* datos, QString* error,
                    qint64 limite) {
    datos->clear();
    std::vector<Entrada> entradas;
    // Como al extraer: la entrada por su nombre base, las demás no cuentan.
    const auto buscada = [&](const Entrada& e) {
        return !e.base.isEmpty() && e.base.compare(buscado, Qt::CaseInsensitive) == 0;
    };
    ZipAbierto za = abrirLectura(rutaZip, &entradas, error);
    if (!za || !sinRepetidos(entradas, rutaZip, error, buscada)) return false;
    const QString archivo = QFileInfo(rutaZip).fileName();
    for (const Entrada& e : entradas) {
        if (!buscada(e)) continue;
        qint64 leidos = 0;
        const QString fallo = leerEntrada(za.get(), e, limite, &leidos, [&](const char* d, qint64 n) {
            datos->append(d, n);
            return true;
        });
        if (!fallo.isEmpty()) {
            datos->clear();
            ponerError(error, QStringLiteral("No se puede leer %1 del archivo %2: %3").arg(e.base, archivo, fallo));
            return false;
        }
        return true;
    }
    ponerError(error, QStringLiteral("No se encuentra el fichero %1 en el archivo %2.").arg(buscado, archivo));
    return false;
}

}  // namespace plataforma
