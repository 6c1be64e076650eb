// Banco de medida de la actualización del esquema sobre una base del formato anterior de 20.000
// hojas y 200.000 capturas, frente a SQLite directo haciendo el trabajo que domina: la tabla de
// capturas copiada con el código de cada especie, con su clave y sus tres índices, en una transacción.
#include "comun/generador.h"
#include "core/actualizacion.h"
#include "core/conexion.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Cada medida sobre una copia nueva de la base de partida, con la conexión como la abre el programa.
bool AbrirCopia(const QString& origen, const QString& copia) {
    // Closing first releases the copy from the previous repetition; removing it is needed because
    // QFile::copy fails when the destination already exists.
    CerrarConexion();
    QFile::remove(copia);
    return QFile::copy(origen, copia) && AbrirConexionSobre(copia);
}

// The vector is taken by value, so sorting leaves the caller's list intact; with three repetitions
// index 3/2 = 1 is the middle value, and with an even count it takes the upper of the two middle
// ones.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Gives -1 when the query fails or returns no row, so a failed count can be told apart from a real
// zero.
qint64 Entero(const QString& sql) {
    QSqlQuery q(Conexion());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("NIDORA_CARPETA", dir.path().toUtf8());
    const QString base = dir.filePath(QStringLiteral("anterior.mdb"));
    const QString copia = dir.filePath(QStringLiteral("Nidora_11.mdb"));

    ParametrosGenerador p;  // 20.000 hojas x 10 capturas
    // The base is generated in the earlier format so that the update has its whole work still to
    // do.
    p.actualizada = false;
    std::printf("Generando la base sintética del formato anterior...\n");
    const qint64 tGen = AhoraNs();
    if (!GenerarBaseSintetica(base, p)) return 1;
    std::printf("  generada en %.1f s (%lld bytes)\n", SegundosDesde(tGen), static_cast<long long>(QFile(base).size()));

    const int repeticiones = 3;
    std::vector<double> copias, actualizaciones;
    qint64 hojas = 0, capturas = 0, conEspecie = 0, grupoOAnillador = 0, directoConEspecie = -1;
    // Each repetition measures both sides on separate fresh copies, so the table x built by the
    // direct side never reaches the update.
    for (int i = 0; i < repeticiones; ++i) {
        if (!AbrirCopia(base, copia)) return 1;
        {
            QSqlQuery q(Conexion());
            const qint64 t = AhoraNs();
            // The whole copy with its four indexes goes inside BEGIN and COMMIT, like the update's
            // single transaction; any failed statement ends the program with 1.
            for (const char* sql :
                 {"BEGIN",
                  "CREATE TABLE x AS SELECT *, (SELECT ANIBRD.CodigoEspecie FROM ANIBRD "
                  "WHERE ANIBRD.IdEspecie = ANIAHO.IdEspecie) AS CodigoEspecie FROM ANIAHO",
                  "CREATE UNIQUE INDEX x_clave ON x (IdCabecera, NumRegistro)",
                  "CREATE INDEX x_anilla ON x (Anilla, TipoRegistro)", "CREATE INDEX x_idespecie ON x (IdEspecie)",
                  "CREATE INDEX x_especie ON x (CodigoEspecie)", "COMMIT"})
                if (!q.exec(QString::fromLatin1(sql))) return 1;
            copias.push_back(SegundosDesde(t));
            // Counted after the timer stops; each repetition overwrites it, so the last one is
            // compared.
            directoConEspecie = Entero(QStringLiteral("SELECT count(*) FROM x WHERE CodigoEspecie IS NOT NULL"));
        }

        // A new copy, because the direct side has just added table x to this one.
        if (!AbrirCopia(base, copia)) return 1;
        hojas = Entero(QStringLiteral("SELECT count(*) FROM ANICHO"));
        capturas = Entero(QStringLiteral("SELECT count(*) FROM ANIAHO"));
        QSqlError error;
        const qint64 t = AhoraNs();
        // On failure the error text comes back in error, and the program ends with 1.
        if (!EjecutarPasosActualizacion(Conexion(), &error)) {
            std::fprintf(stderr, "la actualización falló: %s\n", qPrintable(error.text()));
            return 1;
        }
        actualizaciones.push_back(SegundosDesde(t));
        // These counts are taken outside the timing, on the base the update has just changed.
        conEspecie = Entero(QStringLiteral("SELECT count(*) FROM ANIAHO WHERE CodigoEspecie IS NOT NULL"));
        grupoOAnillador = Entero(QStringLiteral("SELECT count(*) FROM ANICHO WHERE Grupo IS NOT NULL OR Anillador IS NOT NULL"));
    }
    CerrarConexion();

    const double copiaS = Mediana(copias);
    const double actualizacionS = Mediana(actualizaciones);
    std::printf("Hojas: %lld, capturas: %lld (con código de especie tras la actualización: %lld; hojas con grupo o "
                "anillador: %lld)\n",
                static_cast<long long>(hojas), static_cast<long long>(capturas), static_cast<long long>(conEspecie),
                static_cast<long long>(grupoOAnillador));
    std::printf("Mediana de %d repeticiones, cada una sobre una copia nueva de la base:\n", repeticiones);
    std::printf("  SQLite directo: ANIAHO copiada con su especie, clave e índices:  %9.3f ms\n", copiaS * 1e3);
    std::printf("  actualización completa (una transacción):                        %9.3f ms\n", actualizacionS * 1e3);
    // Requires more than zero as well as equality, so two empty counts do not pass as the same
    // result.
    std::printf("mismo resultado (capturas con código de especie): %s\n",
                conEspecie == directoConEspecie && conEspecie > 0 ? "sí" : "NO");
    // For example, an update of 0.9 s over a copy of 0.3 s gives 3.00, right at the target.
    std::printf("razón: %.2f (objetivo <= 3)\n", actualizacionS / copiaS);
    std::printf("memoria pico (VmHWM): %ld kB\n", MemoriaPicoKb());
    return 0;
}
