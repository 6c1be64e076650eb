#include "exchange/importacion.h"

#include "core/conexion.h"
#include "core/hojas.h"
#include "exchange/exportacion.h"
#include "exchange/valores_intercambio.h"
#include "platform/archivo_zip.h"
#include "platform/nombres_fichero.h"
#include "platform/texto1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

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
    const QDir datos(CarpetaDatos());
    const QString archivo = ArchivoRecibido(nombre);
    if (archivo.isEmpty()) {
        if (error) *error = QStringLiteral("El archivo no existe. Compruebe que está en el directorio Datos.");
        return false;
    }
    const QString temporal = datos.filePath(QStringLiteral("Temp.zip"));
    QFile::remove(temporal);
    if (!QFile::copy(archivo, temporal)) {
        if (error) *error = QStringLiteral("No se puede copiar el archivo %1.").arg(QFileInfo(archivo).fileName());
        return false;
    }
    QHash<QString, QString> extraidos;
    return plataforma::ExtraerZip(temporal, datos.path(), FicherosIntercambio(), &extraidos, error, limite,
                                  plataforma::NombresEntrada::SoloNombreBase);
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

struct Fallo {
    QString detalle;
};

// Lector de las líneas CRLF de un fichero windows-1252.
class Lineas {
public:
    explicit Lineas(QFile* f) : f_(f) {}
    bool Siguiente(QString* linea) {
        if (f_->atEnd()) return false;
        QByteArray b = f_->readLine();
        while (b.endsWith('\n') || b.endsWith('\r')) b.chop(1);
        *linea = plataforma::DesdeWindows1252(b);
        return true;
    }

private:
    QFile* f_;
};

// Líneas del fichero (la última puede no acabar en salto), leído por trozos.
qint64 contarLineas(QFile* f) {
    qint64 n = 0;
    char ultimo = '\n';
    QByteArray trozo;
    while (!(trozo = f->read(1 << 16)).isEmpty()) {
        n += trozo.count('\n');
        ultimo = trozo.back();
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

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace

ResultadoImportacion ImportarFicheros(const QString& carpeta, const QStringList& tablas,
                                      const AvisosImportacion& avisos) {
    ResultadoImportacion r;
    QSqlDatabase db = Conexion();
    for (const QString& tabla : tablas) {
        if (avisos.tabla) avisos.tabla(tabla);
        const QStringList hallados = plataforma::BuscarFicheros(carpeta, tabla + QStringLiteral(".TXT"));
        if (hallados.isEmpty()) continue;
        QFile fichero(QDir(carpeta).filePath(hallados.first()));
        if (fichero.size() == 0) continue;
        const auto fallo = [&](const QString& detalle) {
            r.ok = false;
            r.tabla = tabla;
            r.detalle = detalle;
            return r;
        };
        if (!fichero.open(QIODevice::ReadOnly)) return fallo(fichero.errorString());
        if (avisos.lineas) {
            avisos.lineas(contarLineas(&fichero) - 1);
            fichero.seek(0);
        }
        Lineas lineas(&fichero);

        // Cabecera: cada nombre, una columna de la tabla (con el nombre del catálogo), sin repetir,
        // con las claves presentes. Ningún nombre llega al SQL sin pasar por aquí.
        QList<ColumnaIntercambio> catalogo;
        QString motivo;
        if (!ColumnasIntercambio(db, tabla, &catalogo, &motivo)) return fallo(motivo);
        QString cabecera;
        lineas.Siguiente(&cabecera);
        const QStringList nombres = cabecera.split(QLatin1Char(';'));
        QList<ColumnaIntercambio> campos;
        for (const QString& n : nombres) {
            const auto it = std::find_if(catalogo.cbegin(), catalogo.cend(), [&](const ColumnaIntercambio& c) {
                return c.nombre.compare(n, Qt::CaseInsensitive) == 0;
            });
            if (it == catalogo.cend()) return fallo(QStringLiteral("columna desconocida: %1").arg(n));
            for (const auto& c : campos)
                if (c.nombre == it->nombre) return fallo(QStringLiteral("columna repetida: %1").arg(n));
            campos << *it;
        }
        const auto posicion = [&](const QString& columna) {
            for (int i = 0; i < campos.size(); ++i)
                if (campos[i].nombre == columna) return i;
            return -1;
        };
        const QStringList claves = clavesDe(tabla);
        // Sin clave la línea no sustituye a nadie; una hoja sin CodAnillador no se puede numerar.
        const QStringList obligatorias =
            claves + (tabla == QLatin1String("ANICHO") ? QStringList{QStringLiteral("CodAnillador")} : QStringList{});
        for (const QString& k : obligatorias)
            if (posicion(k) < 0) return fallo(QStringLiteral("falta la columna clave %1").arg(k));
        const int n = campos.size();
        const bool capturas = tabla == QLatin1String("ANIAHO");
        const bool cuarenta = capturas && n == 40 && posicion(QStringLiteral("CodigoEspecie")) < 0;
        const int posEspecie = posicion(QStringLiteral("CodigoEspecie"));
        const int posIdEspecie = posicion(QStringLiteral("IdEspecie"));

        // Sentencias fijas para todo el fichero.
        QStringList columnasInsert, marcas;
        for (const auto& c : campos)
            if (!esContador(c.nombre)) {
                columnasInsert << c.nombre;
                marcas << QStringLiteral("?");
            }
        if (cuarenta) {
            columnasInsert << QStringLiteral("CodigoEspecie");
            marcas << QStringLiteral("?");
        }
        QStringList condiciones;
        for (const QString& k : claves) condiciones << k + QStringLiteral(" = ?");
        sqlite3* manejador = ManejadorSqlite(db);
        Sentencia borrar(manejador, QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") +
                                        condiciones.join(QStringLiteral(" AND ")));
        Sentencia insertar(manejador, QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") +
                                          columnasInsert.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                          marcas.join(QStringLiteral(", ")) + QLatin1Char(')'));
        Sentencia especie(manejador, cuarenta ? QStringLiteral("SELECT CodigoEspecie FROM ANIBRD WHERE IdEspecie = ?")
                                              : QStringLiteral("SELECT IdEspecie FROM ANIBRD WHERE CodigoEspecie = ?"));
        Sentencia existe(manejador, QStringLiteral("SELECT 1 FROM ") + tabla + QStringLiteral(" WHERE ") +
                                        condiciones.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"));
        Sentencia guarda(manejador, QStringLiteral("SAVEPOINT linea"));
        Sentencia suelta(manejador, QStringLiteral("RELEASE linea"));
        Sentencia deshace(manejador, QStringLiteral("ROLLBACK TO linea"));
        for (const Sentencia* s : {&borrar, &insertar, &especie, &existe, &guarda, &suelta, &deshace})
            if (!s->Valida()) return fallo(manejador ? QString::fromUtf8(sqlite3_errmsg(manejador)) : QString());
        // Especie de cada código (o código de cada IdEspecie) ya buscada.
        QHash<QString, QVariant> especies;

        Transaccion t(db);
        if (!t.Iniciada()) return fallo(db.lastError().text());
        // Las hojas recibidas se numeran antes de confirmar su fichero: si no se puede, el
        // fichero no entra, y ninguna hoja queda con el número provisional.
        const auto confirmar = [&] {
            return (tabla != QLatin1String("ANICHO") || RenumerarHojasImportadas()) && t.Confirmar();
        };
        QString linea;
        QStringList valores;
        QVariantList datos;  // por campo, ya convertido
        qint64 numeroLinea = 1;
        while (lineas.Siguiente(&linea)) {
            ++numeroLinea;
            if (linea.isEmpty()) continue;
            // El punto de guarda solo hace falta cuando la línea sustituye una fila guardada.
            bool conGuarda = false;
            const auto falloLinea = [&](const QString& detalle) {
                if (conGuarda) {
                    deshace.Ejecutar();
                    suelta.Ejecutar();
                }
                confirmar();  // las líneas anteriores quedan
                return fallo(QStringLiteral("línea %1: %2").arg(numeroLinea).arg(detalle));
            };
            if (!partir(linea, n, &valores)) return falloLinea(QStringLiteral("faltan campos"));

            datos.clear();
            for (int i = 0; i < n; ++i) {
                const QString& nombre = campos[i].nombre;
                QString texto = valores[i];
                if (tabla == QLatin1String("ANICHO") && (nombre == QLatin1String("Anillador") || nombre == QLatin1String("Grupo")) &&
                    texto.isEmpty())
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
                    return falloLinea(QStringLiteral("%1 no es %2: %3").arg(nombre, NombreClase(clase), texto));
                datos << v;
            }
            // La especie se reconoce por su código: el IdEspecie del remitente puede ser otra aquí.
            QVariant codigoEspecie;
            if (capturas && (cuarenta || posEspecie >= 0)) {
                const QVariant buscado = cuarenta ? datos.value(posIdEspecie) : datos.value(posEspecie);
                if (!buscado.isNull() || cuarenta) {
                    const QString clave = buscado.toString();
                    auto it = especies.constFind(clave);
                    if (it == especies.cend()) {
                        bool ok = false;
                        especie.Enlazar(1, buscado);
                        const QVariant hallada = especie.Primero(&ok);
                        if (!ok) return falloLinea(especie.Error());
                        it = especies.insert(clave, hallada);
                    }
                    if (it->isNull()) return falloLinea(QStringLiteral("especie desconocida: %1").arg(clave));
                    if (cuarenta) codigoEspecie = *it;
                    else if (posIdEspecie >= 0) datos[posIdEspecie] = *it;
                }
            }
            for (const QString& k : obligatorias)
                if (datos.value(posicion(k)).isNull()) return falloLinea(QStringLiteral("falta el valor de %1").arg(k));
            // Una hoja cuyo código no puede dar número de hoja se quedaría sin numerar.
            if (tabla == QLatin1String("ANICHO")) {
                const qint64 dueno = datos.value(posicion(QStringLiteral("CodAnillador"))).toLongLong();
                if (dueno < 0 || dueno > kCodigoMaximoHoja)
                    return falloLinea(QStringLiteral("CodAnillador no puede numerar hojas: %1").arg(dueno));
            }
            int marca = 0;
            for (const QString& k : claves) existe.Enlazar(++marca, datos.value(posicion(k)));
            bool ok = false;
            const bool guardada = !existe.Primero(&ok).isNull();
            if (!ok) return falloLinea(existe.Error());
            // Una línea nueva es un alta sola, que entra entera o no entra; la que sustituye una
            // fila borra e inserta juntas, en su punto de guarda.
            if (guardada) {
                if (!guarda.Ejecutar()) return falloLinea(guarda.Error());
                conGuarda = true;
                marca = 0;
                for (const QString& k : claves) borrar.Enlazar(++marca, datos.value(posicion(k)));
                if (!borrar.Ejecutar()) return falloLinea(borrar.Error());
            }
            marca = 0;
            for (int i = 0; i < n; ++i)
                if (!esContador(campos[i].nombre)) insertar.Enlazar(++marca, datos[i]);
            if (cuarenta) insertar.Enlazar(++marca, codigoEspecie);
            if (!insertar.Ejecutar()) return falloLinea(insertar.Error());
            if (conGuarda && !suelta.Ejecutar()) return falloLinea(suelta.Error());
            if (avisos.avance) avisos.avance();
        }
        if (!confirmar()) return fallo(db.lastError().text());
    }
    if (avisos.numerando) avisos.numerando();
    if (!RenumerarHojasImportadas()) {
        r.ok = false;
        r.detalle = QStringLiteral("no se pudieron numerar las hojas recibidas");
    }
    return r;
}

bool RenumerarHojasImportadas() {
    QSqlQuery q(Conexion());
    if (!EjecutarSentencia(q, QStringLiteral("SELECT DISTINCT CodAnillador FROM ANICHO WHERE NumHoja = ?"),
                           {kHojaSinNumero}))
        return false;
    QList<qint64> codigos;
    while (q.next()) codigos << q.value(0).toLongLong();
    for (qint64 c : codigos)
        if (!AsignarNumHojas(c)) return false;
    return true;
}

bool AsignarNumHojas(qint64 codigo) {
    QSqlQuery q(Conexion());
    // Las hojas del propio código cuentan aunque ANIMAT no lo tenga: si no, la hoja de un anillador
    // desconocido se quedaría para siempre con el número provisional.
    if (!EjecutarSentencia(q, QStringLiteral("SELECT IdCabecera, CodAnillador FROM ANICHO WHERE NumHoja = ? AND "
                                             "(CodAnillador = ? OR EXISTS (SELECT 1 FROM ANIMAT WHERE "
                                             "ANIMAT.CodigoAnillador = ? OR ANIMAT.CodigoGrupo = ? OR "
                                             "ANIMAT.IdAnillador = ?)) "
                                             "ORDER BY FechaCaptura, IdCab"),
                           {kHojaSinNumero, codigo, codigo, codigo, codigo}))
        return false;
    QList<QPair<qint64, qint64>> hojas;
    while (q.next()) hojas << qMakePair(q.value(0).toLongLong(), q.value(1).toLongLong());
    q.finish();
    QSqlQuery numerar(Conexion());
    // "+NumHoja": que busque por la clave; por el -1 recorrería todas las hojas aún sin número.
    if (!numerar.prepare(QStringLiteral("UPDATE ANICHO SET NumHoja = ? WHERE IdCabecera = ? AND +NumHoja = ?")))
        return false;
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
        if (!numerar.exec()) return false;
        siguiente.insert(dueno, numero + 1);
    }
    return true;
}
