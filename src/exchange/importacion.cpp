#include "exchange/importacion.h"

#include "core/conexion.h"
#include "core/hojas.h"
#include "exchange/exportacion.h"
#include "exchange/valores_intercambio.h"
#include "platform/archivo_zip.h"
#include "platform/ceder_paso.h"
#include "platform/errores_sql.h"
#include "platform/lineas_fichero.h"
#include "platform/nombres_fichero.h"
#include "platform/texto1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>

#include <sqlite3.h>

QStringList FicherosIntercambio() {
    QStringList r;
    for (const QString& t : kTablasIntercambio) r << t + QStringLiteral(".TXT");
    return r;
}

QString ArchivoRecibido(const QString& nombre) {
    const QDir datos(CarpetaDatos());
    for (const QString& f : plataforma::BuscarFicheros(datos.path(), nombre + QStringLiteral(".zip")))
        if (QFileInfo(datos.filePath(f)).size() > 0) return datos.filePath(f);
    return QString();
}

QStringList ArchivosRecibidos() {
    const QDir datos(CarpetaDatos());
    QStringList r;
    for (const QString& f : plataforma::BuscarFicheros(datos.path(), QStringLiteral("*.zip")))
        if (QFileInfo(datos.filePath(f)).size() > 0) r << f;
    std::stable_sort(r.begin(), r.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return r;
}

bool DescomprimirFichero(const QString& nombre, QString* error, qint64 limite) {
    const QString archivo = ArchivoRecibido(nombre);
    if (archivo.isEmpty()) {
        if (error) *error = QStringLiteral("El archivo no existe. Compruebe que está en el directorio Datos.");
        return false;
    }
    // Se lee el archivo del usuario, sin copia de trabajo: los mensajes lo nombran y no queda
    // ningún "Temp.zip" en la lista de archivos. Cada entrada, por su nombre base.
    QHash<QString, QString> extraidos;
    return plataforma::ExtraerZip(archivo, CarpetaDatos(), FicherosIntercambio(), &extraidos, error, limite,
                                  plataforma::NombresEntrada::QuitarCarpetas);
}

namespace {

QStringList clavesDe(const QString& tabla) {
    if (tabla == QLatin1String("ANIMAT")) return {QStringLiteral("CodigoAnillador")};
    if (tabla == QLatin1String("ANICHO")) return {QStringLiteral("IdCabecera")};
    if (tabla == QLatin1String("ANIAHO")) return {QStringLiteral("IdCabecera"), QStringLiteral("NumRegistro")};
    return {};
}

bool esContador(const QString& columna) {
    return columna == QLatin1String("IdAni") || columna == QLatin1String("IdLoc") ||
           columna == QLatin1String("IdEsp") || columna == QLatin1String("IdCab");
}

// Parte la línea en n campos: el último se queda con el resto, separadores incluidos.
bool partir(const QString& linea, int n, QStringList* campos) {
    campos->clear();
    qsizetype desde = 0;
    for (int i = 0; i < n - 1; ++i) {
        const qsizetype p = linea.indexOf(QLatin1Char(';'), desde);
        if (p < 0) return false;
        campos->append(linea.mid(desde, p - desde));
        desde = p + 1;
    }
    campos->append(linea.mid(desde));
    return true;
}

// Bytes que puede ocupar en un fichero válido un valor de cada clase: un texto de la base es de
// 255 caracteres como mucho; un real, su forma más corta sin exponente.
qint64 largoMaximo(ClaseColumna clase) {
    switch (clase) {
    case ClaseColumna::Entero: return 20;
    case ClaseColumna::Real: return 330;
    case ClaseColumna::Fecha: return 10;
    case ClaseColumna::Hora: return 5;
    case ClaseColumna::Booleano: return 2;
    case ClaseColumna::Texto: break;
    }
    return 255;
}

// La línea más larga que admite un fichero de la tabla: la de un fichero válido, con holgura.
qint64 largoLinea(const QList<ColumnaIntercambio>& catalogo) {
    qint64 largo = 0;
    for (const auto& c : catalogo) largo += largoMaximo(c.clase) + 1;
    return 2 * largo + 1024;
}

bool tieneControl(QStringView texto) {
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// Líneas del fichero (la última puede no acabar en salto), leído por trozos.
qint64 contarLineas(QFile* f) {
    qint64 n = 0;
    char ultimo = '\n';
    QByteArray trozo;
    while (!(trozo = f->read(1 << 16)).isEmpty()) {
        n += trozo.count('\n');
        ultimo = trozo.back();
        plataforma::Ceder();
    }
    return ultimo == '\n' ? n : n + 1;
}

// Sentencia de SQLite preparada una vez por fichero: las líneas son cientos de miles y cada una
// pasa por varias; por QSqlQuery el valor daría vueltas de más.
class Sentencia {
public:
    Sentencia(sqlite3* db, const QString& sql) : db_(db) {
        if (db_) sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st_, nullptr);
    }
    ~Sentencia() { sqlite3_finalize(st_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    bool Valida() const { return st_ != nullptr; }
    void Enlazar(int i, const QVariant& v) {
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(st_, i);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(st_, i, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(st_, i, v.toDouble());
            break;
        default: {
            const QString t = v.toString();
            sqlite3_bind_text16(st_, i, t.utf16(), static_cast<int>(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        }
        }
    }
    // Corre la sentencia entera. true si terminó bien.
    bool Ejecutar() {
        const int r = sqlite3_step(st_);
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return r == SQLITE_DONE || r == SQLITE_ROW;
    }
    // Primera columna de la primera fila; nulo si no hay fila. *ok false si falla.
    QVariant Primero(bool* ok) {
        const int r = sqlite3_step(st_);
        QVariant v;
        if (r == SQLITE_ROW) {
            switch (sqlite3_column_type(st_, 0)) {
            case SQLITE_INTEGER:
                v = qint64(sqlite3_column_int64(st_, 0));
                break;
            case SQLITE_FLOAT:
                v = sqlite3_column_double(st_, 0);
                break;
            case SQLITE_NULL:
                break;
            default:
                v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, 0)));
            }
        }
        *ok = r == SQLITE_ROW || r == SQLITE_DONE;
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return v;
    }
    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }
    int Codigo() const { return sqlite3_extended_errcode(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// Por qué no entró un fichero: `detalle` para el registro (con el error de la base, si lo hubo) y
// `aviso` para el cuadro cuando falló una línea ("Línea 7: ...").
struct Fallo {
    QString detalle;
    QString aviso;
    // El de una línea: el cuadro dice cuál y por qué; `tecnico`, el error de la base, va solo al detalle.
    static Fallo DeLinea(qint64 numero, const QString& motivo, const QString& tecnico = QString()) {
        return {QStringLiteral("línea %1: %2").arg(numero).arg(tecnico.isEmpty() ? motivo : tecnico),
                QStringLiteral("Línea %1: %2.").arg(numero).arg(motivo)};
    }
    // La base no pudo con el fichero o con una línea: el cuadro dice la causa (bloqueada, llena,
    // de solo lectura...) y no culpa a la línea de lo que no es suyo.
    static Fallo DeBase(const QSqlError& error) {
        return {error.text(), plataforma::TextoErrorBase(error)};
    }
    // Solo un dato que la base no admite es culpa de la línea; el disco, un bloqueo o la base
    // misma no lo son, y el cuadro no la nombra.
    static Fallo DeBase(int codigo, const QString& textoMotor, qint64 numeroLinea = 0) {
        const plataforma::ClaseCausa clase = plataforma::CausaError(codigo);
        if (numeroLinea > 0 && (clase == plataforma::ClaseCausa::Datos || clase == plataforma::ClaseCausa::ClaveRepetida))
            return DeLinea(numeroLinea, QStringLiteral("la base de datos no la admite (%1)").arg(textoMotor), textoMotor);
        return {numeroLinea > 0 ? QStringLiteral("línea %1: %2").arg(numeroLinea).arg(textoMotor) : textoMotor,
                plataforma::TextoErrorBase(codigo, textoMotor)};
    }
};
using Paso = std::optional<Fallo>;  // vacío: el paso fue bien

// Las hojas que trae el fichero de hojas del archivo. Un envío lleva todas las capturas de cada
// hoja que lleva: las guardadas de una hoja recibida que no vienen ya no existen en su origen.
struct HojasRecibidas {
    QSet<qint64> claves;
    bool capturasLeidas = false;  // el fichero de capturas ya las dejó como vinieron
};

const QString kBorrarCapturas = QStringLiteral("DELETE FROM ANIAHO WHERE IdCabecera = ?");

// Borra las capturas guardadas de esas hojas con la sentencia kBorrarCapturas, en la transacción en curso.
Paso BorrarCapturasDe(Sentencia& borrar, const QSet<qint64>& hojas) {
    for (qint64 hoja : hojas) {
        borrar.Enlazar(1, hoja);
        if (!borrar.Ejecutar()) return Fallo::DeBase(borrar.Codigo(), borrar.Error());
        plataforma::Ceder();
    }
    return {};
}

// La cabecera ya comprobada: los campos del fichero con su nombre del catálogo y su clase, y dónde
// está cada columna que la importación mira.
struct Cabecera {
    QList<ColumnaIntercambio> campos;
    QStringList claves;
    QList<int> posClaves, posObligatorias;
    QStringList obligatorias;
    bool capturas = false;
    bool cuarenta = false;  // capturas de una base sin CodigoEspecie
    int posEspecie = -1, posIdEspecie = -1, posHoja = -1, posNumHoja = -1;

    int Posicion(const QString& columna) const {
        for (int i = 0; i < campos.size(); ++i)
            if (campos[i].nombre == columna) return i;
        return -1;
    }
};

// Un fichero recibido de una tabla, importado por pasos. Cada paso devuelve su fallo; lo que queda
// escrito tras un fallo lo decide solo `Terminar`.
class ImportacionFichero {
public:
    ImportacionFichero(const QString& tabla, const QString& ruta, QSqlDatabase db, HojasRecibidas* recibidas)
        : tabla_(tabla), fichero_(ruta), db_(db), manejador_(ManejadorSqlite(db)), recibidas_(recibidas) {}

    Paso Importar(const AvisosImportacion& avisos) {
        if (Paso f = Abrir(avisos)) return f;
        if (Paso f = LeerCabecera()) return f;
        if (Paso f = PrepararSentencias()) return f;
        CacheTransaccion cache(db_, fichero_.size());
        Transaccion t(db_);
        if (!t.Iniciada()) return Fallo::DeBase(t.Error());
        return Terminar(t, EscribirLineas(avisos));
    }

private:
    // Abre el fichero y, si la ventana lo pide, cuenta sus líneas tras la cabecera.
    Paso Abrir(const AvisosImportacion& avisos) {
        if (!fichero_.open(QIODevice::ReadOnly)) return Fallo{fichero_.errorString()};
        if (avisos.lineas) {
            avisos.lineas(contarLineas(&fichero_) - 1);
            fichero_.seek(0);
        }
        return {};
    }

    // Cada nombre, una columna de la tabla (con el nombre del catálogo), sin repetir, con las
    // claves presentes. Ningún nombre llega al SQL sin pasar por aquí.
    Paso LeerCabecera() {
        QList<ColumnaIntercambio> catalogo;
        QString motivo;
        if (!ColumnasIntercambio(db_, tabla_, &catalogo, &motivo)) return Fallo{motivo, motivo};
        lineas_.emplace(&fichero_, largoLinea(catalogo), plataforma::LectorLineas::Separacion::LF);
        larga_ = QStringLiteral("es demasiado larga para un fichero de %1").arg(tabla_);
        QString linea;
        if (Leer(&linea) == plataforma::LectorLineas::Larga) return Fallo::DeLinea(1, larga_);
        Cabecera& c = cabecera_;
        for (const QString& n : linea.split(QLatin1Char(';'))) {
            const auto it = std::find_if(catalogo.cbegin(), catalogo.cend(), [&](const ColumnaIntercambio& col) {
                return col.nombre.compare(n, Qt::CaseInsensitive) == 0;
            });
            if (it == catalogo.cend()) return Fallo::DeLinea(1, QStringLiteral("columna desconocida: %1").arg(n));
            for (const auto& col : c.campos)
                if (col.nombre == it->nombre) return Fallo::DeLinea(1, QStringLiteral("columna repetida: %1").arg(n));
            c.campos << *it;
        }
        c.claves = clavesDe(tabla_);
        // Sin clave la línea no sustituye a nadie; una hoja sin CodAnillador no se puede numerar.
        c.obligatorias =
            c.claves + (tabla_ == QLatin1String("ANICHO") ? QStringList{QStringLiteral("CodAnillador")} : QStringList{});
        for (const QString& k : c.obligatorias) {
            if (c.Posicion(k) < 0) return Fallo::DeLinea(1, QStringLiteral("falta la columna clave %1").arg(k));
            c.posObligatorias << c.Posicion(k);
        }
        for (const QString& k : c.claves) c.posClaves << c.Posicion(k);
        c.capturas = tabla_ == QLatin1String("ANIAHO");
        c.cuarenta = c.capturas && c.campos.size() == 40 && c.Posicion(QStringLiteral("CodigoEspecie")) < 0;
        c.posEspecie = c.Posicion(QStringLiteral("CodigoEspecie"));
        c.posIdEspecie = c.Posicion(QStringLiteral("IdEspecie"));
        c.posHoja = c.Posicion(QStringLiteral("IdCabecera"));
        c.posNumHoja = c.Posicion(QStringLiteral("NumHoja"));
        return {};
    }

    // Las sentencias de todo el fichero, preparadas una vez.
    Paso PrepararSentencias() {
        const Cabecera& c = cabecera_;
        QStringList columnasInsert, marcas;
        for (const auto& col : c.campos)
            if (!esContador(col.nombre)) {
                columnasInsert << col.nombre;
                marcas << QStringLiteral("?");
            }
        if (c.cuarenta) {
            columnasInsert << QStringLiteral("CodigoEspecie");
            marcas << QStringLiteral("?");
        }
        QStringList condiciones;
        for (const QString& k : c.claves) condiciones << k + QStringLiteral(" = ?");
        const QString donde = QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
        borrar_.emplace(manejador_, QStringLiteral("DELETE FROM ") + tabla_ + donde);
        insertar_.emplace(manejador_, QStringLiteral("INSERT INTO ") + tabla_ + QStringLiteral(" (") +
                                          columnasInsert.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                          marcas.join(QStringLiteral(", ")) + QLatin1Char(')'));
        especie_.emplace(manejador_, c.cuarenta ? QStringLiteral("SELECT CodigoEspecie FROM ANIBRD WHERE IdEspecie = ?")
                                                : QStringLiteral("SELECT IdEspecie FROM ANIBRD WHERE CodigoEspecie = ?"));
        existe_.emplace(manejador_, QStringLiteral("SELECT 1 FROM ") + tabla_ + donde + QStringLiteral(" LIMIT 1"));
        hojaGuardada_.emplace(manejador_, QStringLiteral("SELECT 1 FROM ANICHO WHERE IdCabecera = ? LIMIT 1"));
        guarda_.emplace(manejador_, QStringLiteral("SAVEPOINT linea"));
        suelta_.emplace(manejador_, QStringLiteral("RELEASE linea"));
        deshace_.emplace(manejador_, QStringLiteral("ROLLBACK TO linea"));
        numeroGuardado_.emplace(manejador_, QStringLiteral("SELECT NumHoja FROM ANICHO WHERE IdCabecera = ? AND "
                                                           "CodAnillador = ? AND NumHoja > 0 LIMIT 1"));
        borrarCapturas_.emplace(manejador_, kBorrarCapturas);
        guardaHoja_.emplace(manejador_, QStringLiteral("SAVEPOINT hoja"));
        sueltaHoja_.emplace(manejador_, QStringLiteral("RELEASE hoja"));
        deshaceHoja_.emplace(manejador_, QStringLiteral("ROLLBACK TO hoja"));
        conCapturas_.emplace(manejador_, QStringLiteral("SELECT 1 FROM ANIAHO WHERE IdCabecera = ? LIMIT 1"));
        for (const auto* s : {&borrar_, &insertar_, &especie_, &existe_, &hojaGuardada_, &guarda_, &suelta_, &deshace_,
                              &numeroGuardado_, &borrarCapturas_, &guardaHoja_, &sueltaHoja_, &deshaceHoja_, &conCapturas_})
            if (!(*s)->Valida())
                return manejador_ ? Fallo::DeBase(sqlite3_extended_errcode(manejador_),
                                                  QString::fromUtf8(sqlite3_errmsg(manejador_)))
                                  : Fallo{};
        return {};
    }

    // Las líneas tras la cabecera y, con ellas, las capturas de las hojas recibidas.
    Paso EscribirLineas(const AvisosImportacion& avisos) {
        Paso fallo = LeerLineas(avisos);
        if (!cabecera_.capturas) return fallo;
        if (fallo) {
            // La hoja de la línea que falla queda como estaba; la anterior, si es otra, entera.
            if (hojaAbierta_ && FalloEnHojaAbierta()) {
                if (conHoja_) {
                    deshaceHoja_->Ejecutar();
                } else {
                    // No tenía capturas guardadas: se quitan las que llegaron.
                    if (conGuarda_) {
                        deshace_->Ejecutar();
                        suelta_->Ejecutar();
                    }
                    borrarCapturas_->Enlazar(1, *hojaAbierta_);
                    borrarCapturas_->Ejecutar();
                }
                conGuarda_ = false;  // su punto de guarda era interior al de la hoja
            }
            if (conHoja_) sueltaHoja_->Ejecutar();
            return fallo;
        }
        if (Paso f = SoltarHoja()) return f;
        // Una hoja recibida sin ninguna captura en el fichero se quedó sin capturas en su origen.
        QSet<qint64> sinCapturas = recibidas_->claves;
        sinCapturas.subtract(hojasLeidas_);
        recibidas_->capturasLeidas = true;
        return BorrarCapturasDe(*borrarCapturas_, sinCapturas);
    }

    // Las líneas tras la cabecera, en orden, hasta el final o la primera que falla.
    Paso LeerLineas(const AvisosImportacion& avisos) {
        QString linea;
        for (plataforma::LectorLineas::Lectura leida; (leida = Leer(&linea)) != plataforma::LectorLineas::Fin;) {
            ++numeroLinea_;
            conGuarda_ = false;
            if (leida == plataforma::LectorLineas::Larga) {
                valores_.clear();  // de qué hoja es, no se sabe
                return FalloLinea(larga_);
            }
            if (linea.isEmpty()) continue;
            if (Paso f = ConvertirLinea(linea)) return f;
            if (Paso f = BuscarEspecie()) return f;
            if (Paso f = ComprobarClavesYHoja()) return f;
            if (Paso f = EmpezarHoja()) return f;
            if (Paso f = SustituirFila()) return f;
            if (tabla_ == QLatin1String("ANICHO")) recibidas_->claves.insert(datos_.value(cabecera_.posHoja).toLongLong());
            if (avisos.avance) avisos.avance();
            plataforma::Ceder();
        }
        return {};
    }

    // Lo que queda escrito, en un solo sitio. Sin fallo: todas las líneas, con las hojas recibidas
    // ya numeradas; si la numeración o la confirmación fallan, nada del fichero (la transacción
    // vuelve atrás al destruirse) y ninguna hoja queda con el número provisional. Tras la línea que
    // falla: esa línea se deshace (su punto de guarda, si lo abrió) y las anteriores quedan,
    // numeradas; la fila que iba a sustituir sigue guardada.
    Paso Terminar(Transaccion& t, Paso fallo) {
        QSqlError error;
        const auto confirmar = [&] {
            if (tabla_ == QLatin1String("ANICHO") && !RenumerarHojasImportadas(&error)) return false;
            if (t.Confirmar()) return true;
            error = t.Error();
            return false;
        };
        if (!fallo) {
            if (confirmar()) return {};
            if (error.isValid()) return Fallo::DeBase(error);
            const QString motivo = QStringLiteral("No se han podido numerar las hojas recibidas.");
            return Fallo{motivo, motivo};
        }
        if (conGuarda_) {
            deshace_->Ejecutar();
            suelta_->Ejecutar();
        }
        confirmar();
        return fallo;
    }

    // La siguiente línea del fichero, en windows-1252.
    plataforma::LectorLineas::Lectura Leer(QString* linea) {
        QByteArray b;
        const plataforma::LectorLineas::Lectura r = lineas_->Siguiente(&b);
        if (r == plataforma::LectorLineas::Linea) *linea = plataforma::DesdeWindows1252(b);
        return r;
    }

    Fallo FalloLinea(const QString& motivo, const QString& tecnico = QString()) const {
        return Fallo::DeLinea(numeroLinea_, motivo, tecnico);
    }
    Fallo FalloBase(const Sentencia& s) const { return Fallo::DeBase(s.Codigo(), s.Error(), numeroLinea_); }

    // Cada campo, por las reglas de su nombre, a su valor de la base.
    Paso ConvertirLinea(const QString& linea) {
        const QList<ColumnaIntercambio>& campos = cabecera_.campos;
        const int n = campos.size();
        if (!partir(linea, n, &valores_)) return FalloLinea(QStringLiteral("faltan campos"));
        datos_.clear();
        for (int i = 0; i < n; ++i) {
            const QString& nombre = campos[i].nombre;
            QString texto = valores_[i];
            // Ni un NUL ni un retorno de carro suelto llegan a la base: el siguiente envío de
            // la fila no podría escribirse.
            if (tieneControl(texto))
                return FalloLinea(QStringLiteral("la columna %1 tiene un carácter de control").arg(nombre));
            if (tabla_ == QLatin1String("ANICHO") &&
                (nombre == QLatin1String("Anillador") || nombre == QLatin1String("Grupo")) && texto.isEmpty())
                texto = QStringLiteral("0");
            if (nombre == QLatin1String("CodigoSexo")) {
                if (texto == QLatin1String("0")) texto = QStringLiteral("U");
                else if (texto == QLatin1String("1")) texto = QStringLiteral("M");
                else if (texto == QLatin1String("2")) texto = QStringLiteral("F");
            }
            if (nombre == QLatin1String("NumHoja")) texto = QString::number(kHojaSinNumero);
            QVariant v;
            // El código de sexo de los ficheros antiguos es texto aunque la columna fuera numérica.
            const ClaseColumna clase = nombre == QLatin1String("CodigoSexo") ? ClaseColumna::Texto : campos[i].clase;
            if (!ValorIntercambio(texto, clase, &v))
                return FalloLinea(QStringLiteral("%1 no es %2: %3").arg(nombre, NombreClase(clase), texto.left(40)));
            datos_ << v;
        }
        return {};
    }

    // La especie se reconoce por su código: el IdEspecie del remitente puede ser otra aquí.
    Paso BuscarEspecie() {
        const Cabecera& c = cabecera_;
        codigoEspecie_ = QVariant();
        if (!c.capturas || (!c.cuarenta && c.posEspecie < 0)) return {};
        const QVariant buscado = c.cuarenta ? datos_.value(c.posIdEspecie) : datos_.value(c.posEspecie);
        if (buscado.isNull() && !c.cuarenta) return {};
        const QString clave = buscado.toString();
        auto it = especies_.constFind(clave);
        if (it == especies_.cend()) {
            bool ok = false;
            especie_->Enlazar(1, buscado);
            const QVariant hallada = especie_->Primero(&ok);
            if (!ok) return FalloBase(*especie_);
            it = especies_.insert(clave, hallada);
        }
        if (it->isNull()) return FalloLinea(QStringLiteral("especie desconocida: %1").arg(clave));
        if (c.cuarenta) codigoEspecie_ = *it;
        else if (c.posIdEspecie >= 0) datos_[c.posIdEspecie] = *it;
        return {};
    }

    // Las claves con valor y, para una captura, su hoja: una captura sin hoja no se vería en
    // ninguna lista; su hoja viene antes en el fichero de hojas o ya estaba guardada.
    Paso ComprobarClavesYHoja() {
        const Cabecera& c = cabecera_;
        for (int i = 0; i < c.obligatorias.size(); ++i)
            if (datos_.value(c.posObligatorias[i]).isNull())
                return FalloLinea(QStringLiteral("falta el valor de %1").arg(c.obligatorias[i]));
        // Una hoja cuyo código no puede dar número de hoja se quedaría sin numerar.
        if (tabla_ == QLatin1String("ANICHO")) {
            // Solo una hoja grabada tiene clave: la provisional (-1) la tomaría después una hoja de aquí.
            const qint64 clave = datos_.value(c.posHoja).toLongLong();
            if (clave <= 0) return FalloLinea(QStringLiteral("la clave de hoja %1 no es válida").arg(clave));
            const qint64 dueno = datos_.value(c.Posicion(QStringLiteral("CodAnillador"))).toLongLong();
            if (dueno < 0 || dueno > kCodigoMaximoHoja)
                return FalloLinea(QStringLiteral("CodAnillador no puede numerar hojas: %1").arg(dueno));
        }
        if (!c.capturas) return {};
        const QVariant hoja = datos_.value(c.posHoja);
        if (hoja == hojaVista_) return {};
        bool ok = false;
        hojaGuardada_->Enlazar(1, hoja);
        const bool hallada = !hojaGuardada_->Primero(&ok).isNull();
        if (!ok) return FalloBase(*hojaGuardada_);
        if (!hallada) return FalloLinea(QStringLiteral("la hoja %1 no está en el archivo ni guardada").arg(hoja.toString()));
        hojaVista_ = hoja;  // las capturas llegan juntas por hoja
        return {};
    }

    // Las capturas de una hoja llegan juntas y entran todas o ninguna: las de una hoja que ya tiene
    // capturas, en el punto de guarda de la hoja (las de una hoja recibida sustituyen a todas las
    // guardadas); una hoja sin capturas se deshace borrando las que lleguen, sin ese gasto.
    Paso EmpezarHoja() {
        if (!cabecera_.capturas) return {};
        const qint64 hoja = datos_.value(cabecera_.posHoja).toLongLong();
        if (hojaAbierta_ == hoja) return {};
        if (hojasLeidas_.contains(hoja))
            return FalloLinea(QStringLiteral("las capturas de la hoja %1 no vienen juntas").arg(hoja));
        if (Paso f = SoltarHoja()) return f;
        hojasLeidas_.insert(hoja);
        bool ok = false;
        conCapturas_->Enlazar(1, hoja);
        const bool guardadas = !conCapturas_->Primero(&ok).isNull();
        // Hasta que es la abierta, un fallo no la toca: no se sabe si tiene capturas guardadas.
        if (!ok) return FalloBase(*conCapturas_);
        if (guardadas && !guardaHoja_->Ejecutar()) return FalloBase(*guardaHoja_);
        conHoja_ = guardadas;
        hojaAbierta_ = hoja;
        if (!guardadas || !recibidas_->claves.contains(hoja)) return {};
        borrarCapturas_->Enlazar(1, hoja);
        if (!borrarCapturas_->Ejecutar()) return FalloBase(*borrarCapturas_);
        return {};
    }

    // La hoja anterior ya llegó entera.
    Paso SoltarHoja() {
        if (!conHoja_) return {};
        if (!sueltaHoja_->Ejecutar()) return FalloBase(*sueltaHoja_);
        conHoja_ = false;
        return {};
    }

    // Sin saber de qué hoja es la línea que falló, se toma por de la hoja abierta.
    bool FalloEnHojaAbierta() const {
        const int p = cabecera_.posHoja;
        QVariant hoja;
        if (p >= valores_.size() || !ValorIntercambio(valores_[p], ClaseColumna::Entero, &hoja) || hoja.isNull())
            return true;
        return hoja.toLongLong() == hojaAbierta_;
    }

    // Una hoja que sustituye a otra del mismo dueño conserva su número: las hojas impresas siguen
    // valiendo. Con otro dueño se numera como nueva, en el bloque de su código.
    Paso ConservarNumero() {
        const Cabecera& c = cabecera_;
        if (tabla_ != QLatin1String("ANICHO") || c.posNumHoja < 0) return {};
        numeroGuardado_->Enlazar(1, datos_.value(c.posHoja));
        numeroGuardado_->Enlazar(2, datos_.value(c.Posicion(QStringLiteral("CodAnillador"))));
        bool ok = false;
        const QVariant numero = numeroGuardado_->Primero(&ok);
        if (!ok) return FalloBase(*numeroGuardado_);
        if (!numero.isNull()) datos_[c.posNumHoja] = numero;
        return {};
    }

    // Una línea nueva es un alta sola, que entra entera o no entra; la que sustituye una fila
    // guardada borra e inserta juntas, en su punto de guarda.
    Paso SustituirFila() {
        const Cabecera& c = cabecera_;
        int marca = 0;
        for (int p : c.posClaves) existe_->Enlazar(++marca, datos_.value(p));
        bool ok = false;
        const bool guardada = !existe_->Primero(&ok).isNull();
        if (!ok) return FalloBase(*existe_);
        if (guardada) {
            if (Paso f = ConservarNumero()) return f;
            if (!guarda_->Ejecutar()) return FalloBase(*guarda_);
            conGuarda_ = true;
            marca = 0;
            for (int p : c.posClaves) borrar_->Enlazar(++marca, datos_.value(p));
            if (!borrar_->Ejecutar()) return FalloBase(*borrar_);
        }
        marca = 0;
        for (int i = 0; i < c.campos.size(); ++i)
            if (!esContador(c.campos[i].nombre)) insertar_->Enlazar(++marca, datos_[i]);
        if (c.cuarenta) insertar_->Enlazar(++marca, codigoEspecie_);
        if (!insertar_->Ejecutar()) return FalloBase(*insertar_);
        if (conGuarda_ && !suelta_->Ejecutar()) return FalloBase(*suelta_);
        return {};
    }

    const QString tabla_;
    QFile fichero_;
    QSqlDatabase db_;
    sqlite3* manejador_;
    std::optional<plataforma::LectorLineas> lineas_;
    QString larga_;
    Cabecera cabecera_;
    HojasRecibidas* recibidas_;
    std::optional<Sentencia> borrar_, insertar_, especie_, existe_, hojaGuardada_, guarda_, suelta_, deshace_;
    std::optional<Sentencia> numeroGuardado_, borrarCapturas_, guardaHoja_, sueltaHoja_, deshaceHoja_, conCapturas_;
    QHash<QString, QVariant> especies_;  // especie de cada código (o código de cada IdEspecie) ya buscada
    QVariant hojaVista_;                 // hoja de la última captura, ya encontrada
    qint64 numeroLinea_ = 1;
    bool conGuarda_ = false;  // la línea en curso abrió su punto de guarda
    std::optional<qint64> hojaAbierta_;  // la hoja cuyas capturas se están leyendo
    bool conHoja_ = false;               // y van en su punto de guarda

    QSet<qint64> hojasLeidas_;  // hojas cuyas capturas ya pasaron
    QStringList valores_;     // textos de la línea en curso
    QVariantList datos_;      // sus valores, por campo
    QVariant codigoEspecie_;  // el que se añade a una captura de cuarenta campos
};

}  // namespace

ResultadoImportacion ImportarFicheros(const QString& carpeta, const QStringList& tablas,
                                      const AvisosImportacion& avisos) {
    ResultadoImportacion r;
    HojasRecibidas recibidas;
    const auto fallar = [&r](const QString& tabla, const Fallo& fallo) {
        r.ok = false;
        r.tabla = tabla;
        r.detalle = fallo.detalle;
        r.aviso = fallo.aviso;
        return r;
    };
    for (const QString& tabla : tablas) {
        if (avisos.tabla) avisos.tabla(tabla);
        const QStringList hallados = plataforma::BuscarFicheros(carpeta, tabla + QStringLiteral(".TXT"));
        if (hallados.isEmpty()) continue;
        const QString ruta = QDir(carpeta).filePath(hallados.first());
        if (QFileInfo(ruta).size() == 0) continue;
        const Paso fallo = ImportacionFichero(tabla, ruta, Conexion(), &recibidas).Importar(avisos);
        if (fallo) return fallar(tabla, *fallo);
    }
    // Un archivo sin fichero de capturas trae las hojas recibidas sin ninguna.
    const QString capturas = QStringLiteral("ANIAHO");
    if (tablas.contains(capturas) && !recibidas.capturasLeidas && !recibidas.claves.isEmpty()) {
        Transaccion t(Conexion());
        if (!t.Iniciada()) return fallar(capturas, Fallo::DeBase(t.Error()));
        Sentencia borrar(ManejadorSqlite(Conexion()), kBorrarCapturas);
        if (!borrar.Valida()) return fallar(capturas, Fallo::DeBase(borrar.Codigo(), borrar.Error()));
        if (Paso f = BorrarCapturasDe(borrar, recibidas.claves)) return fallar(capturas, *f);
        if (!t.Confirmar()) return fallar(capturas, Fallo::DeBase(t.Error()));
    }
    if (avisos.numerando) avisos.numerando();
    QSqlError error;
    if (!RenumerarHojasImportadas(&error)) {
        r.ok = false;
        r.detalle = QStringLiteral("no se pudieron numerar las hojas recibidas");
        if (error.isValid()) r.aviso = plataforma::TextoErrorBase(error);
    }
    return r;
}

bool RenumerarHojasImportadas(QSqlError* error) {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, QStringLiteral("SELECT DISTINCT CodAnillador FROM ANICHO WHERE NumHoja = ?"),
                           {kHojaSinNumero})) {
        if (error) *error = q.lastError();
        return false;
    }
    QList<qint64> codigos;
    while (q.next()) codigos << q.value(0).toLongLong();
    if (q.lastError().isValid()) {
        if (error) *error = q.lastError();
        return false;
    }
    for (qint64 c : codigos)
        if (!AsignarNumHojas(c, error)) return false;
    return true;
}

bool AsignarNumHojas(qint64 codigo, QSqlError* error) {
    QSqlQuery q(Conexion());
    const auto fallo = [&](const QSqlQuery& consulta) {
        if (error) *error = consulta.lastError();
        return false;
    };
    // Las hojas del propio código cuentan aunque ANIMAT no lo tenga: si no, la hoja de un anillador
    // desconocido se quedaría para siempre con el número provisional.
    if (!EjecutarSentencia(q, QStringLiteral("SELECT IdCabecera, CodAnillador FROM ANICHO WHERE NumHoja = ? AND "
                                             "(CodAnillador = ? OR EXISTS (SELECT 1 FROM ANIMAT WHERE "
                                             "ANIMAT.CodigoAnillador = ? OR ANIMAT.CodigoGrupo = ? OR "
                                             "ANIMAT.IdAnillador = ?)) "
                                             "ORDER BY FechaCaptura, IdCab"),
                           {kHojaSinNumero, codigo, codigo, codigo, codigo}))
        return fallo(q);
    QList<QPair<qint64, qint64>> hojas;
    while (q.next()) {
        hojas << qMakePair(q.value(0).toLongLong(), q.value(1).toLongLong());
        plataforma::Ceder();
    }
    if (q.lastError().isValid()) return fallo(q);
    q.finish();
    QSqlQuery numerar(Conexion());
    // "+NumHoja": que busque por la clave; por el -1 recorrería todas las hojas aún sin número.
    if (!numerar.prepare(QStringLiteral("UPDATE ANICHO SET NumHoja = ? WHERE IdCabecera = ? AND +NumHoja = ?")))
        return fallo(numerar);
    // Nada más escribe números mientras tanto: tras el primero de un código, el siguiente es el que
    // sigue (consultarlo en cada hoja recorre todas las de su código).
    QHash<qint64, qint64> siguiente;
    for (const auto& [id, dueno] : hojas) {
        qint64 numero = siguiente.value(dueno, 0);
        if (numero == 0 || numero % 1000000 == 0) {
            const QString texto = ObtenerSiguienteNumHoja(dueno, QString::number(dueno));
            if (texto.isEmpty()) return false;
            numero = texto.toLongLong();
        }
        numerar.addBindValue(numero);
        numerar.addBindValue(id);
        numerar.addBindValue(kHojaSinNumero);
        if (!numerar.exec()) return fallo(numerar);
        siguiente.insert(dueno, numero + 1);
        plataforma::Ceder();
    }
    return true;
}
