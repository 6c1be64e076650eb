#pragma once
// Generador de bases sintéticas realistas para los bancos de medida: anilladores y grupos,
// localidades, hojas, capturas con códigos de especie reales y movimientos de almacén.
#include <QString>
#include <QStringList>

struct ParametrosGenerador {
    int anilladores = 20;
    int grupos = 3;
    int localidades = 200;
    int hojas = 20000;
    int capturasPorHoja = 10;
    int movimientos = 2000;  // aproximado: rangos recibidos que cubren las anillas puestas, más devoluciones
    quint32 semilla = 1;
    bool actualizada = true;  // false: deja el formato anterior (sin almacén), para medir la actualización
};

// Crea en 'ruta' una copia de la base enviada llena de datos sintéticos. Con 'actualizada'
// aplica la actualización y llena el almacén. false (con el motivo por stderr) si algo falla.
bool GenerarBaseSintetica(const QString& ruta, const ParametrosGenerador& p);

// Anillas de las series que usa el generador: la anilla n-ésima puesta (desde 0), en forma canónica.
QString AnillaSintetica(int n);

// Utilidades de medida para los bancos.
double SegundosDesde(qint64 inicioNs);
qint64 AhoraNs();
long MemoriaPicoKb();

// En las columnas de texto de las tablas, sobre la conexión compartida, cambia ";" por "," y los
// saltos de línea por blancos: los textos sintéticos pueden llevarlos y la exportación los rechaza.
void QuitarSeparadoresDeTextos(const QStringList& tablas);

// La coordinadora del primer grupo (900001) exporta todas las hojas de la base abierta en el envío
// "900001-26121401" de la carpeta Datos (sin los ficheros sueltos). Devuelve el nombre del envío,
// o vacío tras decir por stderr por qué falló.
QString EnvioDelGrupo();

// Copia la base abierta en `vacia` sin las tablas dadas (las hojas y capturas que se van a
// recibir) y cierra la conexión: la base de partida de una importación medida.
void CopiarBaseVacia(const QString& vacia, const QString& tablasBorradas);
