#pragma once
// Escena pequeña de las pruebas de consultas: anilladores de un grupo (uno con "(" en el nombre),
// uno sin grupo y el coordinador; localidades de dos comunidades; hojas de varios años; capturas
// de tres especies con edades (una sin edad), sexos y tipos de registro distintos, y una hoja con
// una localidad que no existe.
#include "core/conexion.h"
#include "fixtures/carpeta_prueba.h"

#include <QSqlQuery>

#include <QtTest>

inline const char* const kEscenaConsultas = R"SQL(
INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, NombreGrupo) VALUES
  (1, 100001, 'PÉREZ (PEPE)', 0, 900001, 'GRUPO NORTE'),
  (2, 100002, 'LÓPEZ', 0, 900001, 'GRUPO NORTE'),
  (3, 900001, 'COORDINADOR', 1, 900001, 'GRUPO NORTE'),
  (4, 100003, 'SOLO', 0, NULL, NULL);
INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, CodigoProvincia, NombreLocalidad, Municipio) VALUES
  (901, 'T0001', '28', 'Soto', 'Alcalá'),
  (902, 'T0002', '13', 'Laguna', 'Daimiel');
INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, CodLocalidad, FechaCaptura, CodigoHabitat, CodigoMetodo,
                    NumRedes, LongitudRed, HoraDesde, HoraHasta, Campanna, CodigoEstacion, MannanaCodigoFuerza,
                    Observaciones, Anillador, Grupo) VALUES
  (1, 100001000001, 100001, 'T0001', '2024-05-10', 'B1', 'M', 3, 36, '07:00', '12:30', '2024', 'P', '1',
   'Mañana fría', 100001, NULL),
  (2, 100002000001, 100002, 'T0002', '2025-06-01', 'B1', 'M', 2, 24, '07:00', '11:00', '2025', 'P', NULL,
   NULL, 100002, NULL),
  (3, 900001000001, 900001, 'T0001', '2025-07-15', 'C2', 'A', NULL, NULL, NULL, NULL, '2025', NULL, NULL,
   NULL, NULL, 900001),
  (4, 100001000002, 100001, 'NOEXISTE', '2025-08-01', 'B1', 'M', 1, 12, NULL, NULL, '2025', NULL, NULL,
   NULL, 100001, NULL),
  (5, 100003000001, 100003, 'T0002', '2025-09-01', 'B1', 'M', 1, 12, NULL, NULL, '2025', NULL, NULL,
   NULL, 100003, NULL);
INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, PrecisionFecha, IdEspecie,
                    CodigoEspecie, CodigoEdad, CodigoSexo, CodigoReclamo, Ala, Peso, Tarso, CodigoGrasa,
                    CodigoPlaca, CodigoMusculo, CodigoEstado, CodigoEstatus, CodigoMuda, IniAnillador, Dato1) VALUES
  (1, 1, 'A', 'ESI', '3A1234', '0', 1, '00020', '1', 'M', 'N', 65.5, 10, 18.25, '2', '9', '9', 'B', 'U', '4', 'PP', 'x'),
  (1, 2, 'A', 'ESI', '3A1235', '0', 2, '00030', '3', 'F', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL),
  (1, 3, 'R', 'ABT', 'XB9999', '0', 1, '00020', NULL, 'U', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL),
  (2, 1, 'A', 'ESI', '3A1236', '0', 1, '00020', '1', 'M', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL),
  (2, 2, 'R', 'ESI', '3A0001', '0', 2, '00030', '4', 'M', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL),
  (3, 1, 'A', 'ESI', '3A1237', '0', 3, '00040', NULL, 'U', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL),
  (3, 2, 'A', 'ESI', '3A1238', '0', 1, '00020', '5', 'F', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL),
  (4, 1, 'A', 'ESI', '3A1239', '0', 1, '00020', '3', 'M', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL),
  (5, 1, 'A', 'ESI', '3A1240', '0', 2, '00030', '3', 'M', 'N', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'U', '0', NULL, NULL);
)SQL";

// Carpeta de prueba con la base actualizada y la escena.
struct EscenaConsultas {
    FinProgramaGrabado fin;
    CarpetaPrueba carpeta;
    plataforma::GrabadoraMensajes grabadora;
    bool lista = carpeta.Actualizar() && EjecutarScript(QString::fromUtf8(kEscenaConsultas));
};

// Capturas de Consultas como "hoja/registro" (la hoja por su IdCabecera de la escena), en orden.
inline QStringList CapturasSeleccionadas() {
    QSqlQuery q(Conexion());
    q.exec(QStringLiteral("SELECT ANICHO.IdCabecera || '/' || Consultas.NumRegistro FROM Consultas "
                          "JOIN ANICHO ON ANICHO.NumHoja = Consultas.NumHoja ORDER BY 1"));
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
}
