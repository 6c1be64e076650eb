#pragma once
// Escena de las pruebas de la importación de tests/robustez: la base de la escena común con los
// ficheros de un envío de la anilladora 1 ya leídos y su archivo en la carpeta de datos.
#include "core/conexion.h"
#include "exchange/exportacion.h"
#include "fixtures/escena.h"

#include <QDir>
#include <QFile>
#include <QHash>

// Escena con los ficheros de un envío de la anilladora 1 (hojas de 2024) en la carpeta de datos y
// la base cambiada para que importarlos escriba: una hoja borrada, una captura y un nombre cambiados.
struct EscenaEnvio {
    EscenaPrueba escena;
    QHash<QString, QByteArray> ficheros;  // tabla -> bytes
    QString archivo;                      // nombre sin ".ZIP"
    bool lista = false;

    EscenaEnvio() {
        if (!escena.Lista()) return;
        escena.ComoAnillador1();
        SeleccionExportacion s;
        s.tipo = QStringLiteral("Año");
        s.anno = 2024;
        const ResultadoExportacion r = ExportarTablas(s, kTablasIntercambio);
        if (!r.ok) return;
        for (const QString& t : kTablasIntercambio) ficheros.insert(t, Leer(Datos(t + QStringLiteral(".txt"))));
        const QString nombre = ObtenerNombreFicheroEnvio();
        archivo = CodigoEnvio() + QLatin1Char('-') + nombre;
        if (!ComprimirFicheros(nombre, r.ficheros)) return;
        BorrarFicherosIntercambio();
        lista = EjecutarScript(QStringLiteral(
            "DELETE FROM ANIAHO WHERE IdCabecera = %1; DELETE FROM ANICHO WHERE IdCabecera = %1; "
            "UPDATE ANIAHO SET Ala = 99 WHERE IdCabecera = %2 AND NumRegistro = 2; "
            "UPDATE ANIMAT SET NombreAnillador = 'OTRO' WHERE CodigoAnillador = %3;")
                                       .arg(EscenaPrueba::kHoja2)
                                       .arg(EscenaPrueba::kHoja1)
                                       .arg(EscenaPrueba::kAnillador1));
        escena.ComoCoordinador();
    }
    static QByteArray Leer(const QString& ruta) { return LeerBytes(ruta); }
    // Deja en la carpeta de datos los ficheros del envío tal como se exportaron.
    bool EscribirFicheros() const {
        for (auto it = ficheros.cbegin(); it != ficheros.cend(); ++it) {
            QFile f(Datos(it.key() + QStringLiteral(".TXT")));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(it.value()) != it.value().size())
                return false;
        }
        return true;
    }
    static QString Datos(const QString& nombre) { return QDir(CarpetaDatos()).filePath(nombre); }
    static void BorrarFicherosIntercambio() {
        for (const QString& f : QDir(CarpetaDatos()).entryList(QDir::Files))
            if (f.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) QFile::remove(Datos(f));
    }
};

