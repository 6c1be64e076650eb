/*
 * Builds the shared scene for the capture tests in a fresh test folder. CrearEscenaCapturas first
 * updates the folder's base and, only if that works, inserts five ringers, two localities, three
 * sheets and six captures in one script. CrearDuplicadoCapturas adds one repeated ringing on top
 * of that scene, so it must run after it. UsuarioCapturas only sets the global state of the
 * current user and touches no table. The kHoja constants are the IdCabecera values the script
 * inserts.
 */
#pragma once
// Escena de las pruebas de capturas: base actualizada, dos anilladores del grupo 900 (111 y
// 222), su coordinador (333), un anillador sin grupo (444), dos localidades, tres hojas con sus
// capturas.
#include "core/estado.h"
#include "core/ventanas.h"
#include "fixtures/carpeta_prueba.h"
#include "platform/mensajes.h"

#include <QtTest>

// Hojas de la escena.
inline constexpr qint64 kHoja111a = 10;  // 111000001, LOC01, 03/05/2010, capturas 1-3
// Sheet of ringer 222; it is the only sheet that CrearDuplicadoCapturas adds a capture to.
inline constexpr qint64 kHoja222 = 20;   // 222000001, LOC02, 04/06/2011, capturas 1-2
// Second sheet of ringer 111; it shares LOC02 and 2011 with kHoja222, so only ownership tells them
// apart.
inline constexpr qint64 kHoja111b = 30;  // 111000002, LOC02, 01/07/2011, captura 1

// Returns false without running the script when the update of the folder fails.
inline bool CrearEscenaCapturas(CarpetaPrueba& carpeta) {
    if (!carpeta.Actualizar()) return false;
    // Ringer 444 has group 0 and 555 a NULL group, so both kinds of missing group are present.
    // Sheet 10 and its capture 1 carry different Observaciones and Dato1 ('obs de hoja'/'h1' and
    // 'obs cap'/'c1'), which lets tests see which table a value came from. Capture 10/3 is a
    // recovery (R), not a ringing.
    return EjecutarScript(QStringLiteral(
        "INSERT INTO ANIMAT (IdAnillador, CodigoAnillador, NombreAnillador, CoordinadorGrupo, CodigoGrupo, "
        "NombreGrupo, CodigoEntidad, NombreEntidad) VALUES "
        "(1, 111, 'Ana Pardo', 0, 900, 'Grupo Norte', 7, 'Entidad'), "
        "(2, 222, 'Blas Ruiz', 0, 900, 'Grupo Norte', 7, 'Entidad'), "
        "(3, 333, 'Carla Gil', 1, 900, 'Grupo Norte', 7, 'Entidad'), "
        "(4, 444, 'Dario Sol', 0, 0, 'Sin grupo', 7, 'Entidad'), "
        "(5, 555, 'Eva Mar', 0, NULL, NULL, 7, 'Entidad');"
        "INSERT INTO ANILOC (IdLocalidad, CodigoLocalidad, NombreLocalidad, Municipio) VALUES "
        "(1, 'LOC01', 'Laguna', 'Villar'), (2, 'LOC02', 'Soto', 'Ribera');"
        "INSERT INTO ANICHO (IdCabecera, NumHoja, CodAnillador, Anillador, Grupo, CodLocalidad, FechaCaptura, "
        "Observaciones, Dato1) VALUES "
        "(10, 111000001, 111, 111, 900, 'LOC01', '2010-05-03', 'obs de hoja', 'h1'), "
        "(20, 222000001, 222, 222, 900, 'LOC02', '2011-06-04', NULL, NULL), "
        "(30, 111000002, 111, 111, 900, 'LOC02', '2011-07-01', NULL, NULL);"
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
        "InfoAnilla, IdEspecie, CodigoEspecie, CodigoEdad, CodigoSexo, HoraCaptura, Ala, Peso, "
        "Observaciones, Dato1, CodigoEstatus) VALUES "
        "(10, 1, 'A', 'ESI', '1001', 'A..01001', '2', 1, '00020', '3', 'M', '07:30', 65.5, 10, 'obs cap', 'c1', 'U'), "
        "(10, 2, 'A', 'ESI', '1002', 'A..01002', '2', 2, '00030', '4', 'F', '08:00', NULL, NULL, NULL, NULL, 'U'), "
        "(10, 3, 'R', 'ESI', '1003', 'A..01003', '4', 1, '00020', '4', 'U', '09:15', NULL, NULL, NULL, NULL, 'U'), "
        "(20, 1, 'A', 'ESI', '2001', 'A..02001', '2', 1, '00020', '3', 'M', '10:00', NULL, NULL, NULL, NULL, 'U'), "
        "(20, 2, 'A', 'ESI', '2002', 'A..02002', '2', 2, '00030', '3', 'M', '10:30', NULL, NULL, NULL, NULL, 'U'), "
        "(30, 1, 'A', 'ESI', '3001', 'A..03001', '2', 1, '00020', '3', 'M', '11:00', NULL, NULL, NULL, NULL, 'U');"));
}

// Un anillamiento repetido en dos hojas de anilladores distintos.
inline bool CrearDuplicadoCapturas() {
    // Capture 3 of sheet 20 (ringer 222) repeats centre ESI and ring 'A..01001' of capture 10/1
    // (ringer 111); it refers to sheet 20, so the scene must exist first.
    return EjecutarScript(QStringLiteral(
        "INSERT INTO ANIAHO (IdCabecera, NumRegistro, TipoRegistro, CodigoCentro, NumeroAnilla, Anilla, "
        "InfoAnilla, IdEspecie, CodigoEspecie, HoraCaptura) VALUES "
        "(20, 3, 'A', 'ESI', '1001', 'A..01001', '2', 1, '00020', '12:00');"));
}

// Group 900 and entity 7 are set whatever the code is, so calling it with 444 still gives that
// user group 900; CoordinadorGrupoActual mirrors the flag as 1 or 0.
inline void UsuarioCapturas(qint64 codigo, bool coordinador) {
    CodigoAnilladorActual = codigo;
    EsCoordinador = coordinador;
    CoordinadorGrupoActual = coordinador ? 1 : 0;
    DatosAnillador = {QString::number(codigo), QStringLiteral("Anillador %1").arg(codigo)};
    DatosGrupo = {QStringLiteral("900"), QStringLiteral("Grupo Norte")};
    DatosEntidad = {QStringLiteral("7"), QStringLiteral("Entidad")};
}
