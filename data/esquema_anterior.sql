-- Esquema de la base de datos enviada, en el formato anterior a la actualización:
-- códigos de sexo numéricos, sin tablas de almacén, sin ANIAHO.CodigoEspecie ni
-- ANICHO.Anillador/Grupo. La actualización del primer arranque la lleva al formato actual.
-- Fechas 'YYYY-MM-DD', horas 'HH:MM', medidas REAL, códigos TEXT, códigos de anillador y
-- grupo y números de hoja INTEGER (64 bits); el código de entidad TEXT (seis cifras, con sus ceros).

CREATE TABLE ANIMAT (
  IdAnillador INTEGER,
  CodigoAnillador INTEGER NOT NULL,
  NombreAnillador TEXT COLLATE NOCASE,
  CoordinadorGrupo INTEGER DEFAULT 0,
  CodigoGrupo INTEGER,
  NombreGrupo TEXT COLLATE NOCASE,
  CodigoEntidad TEXT COLLATE NOCASE,
  NombreEntidad TEXT COLLATE NOCASE,
  IdAni INTEGER PRIMARY KEY AUTOINCREMENT,
  UltimoEnvio INTEGER DEFAULT 0,
  Email TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ANIMAT_CodigoAnillador ON ANIMAT (CodigoAnillador);
CREATE INDEX ANIMAT_CodigoGrupo ON ANIMAT (CodigoGrupo);
CREATE INDEX ANIMAT_IdAnillador ON ANIMAT (IdAnillador);

CREATE TABLE ICACNT (
  CodigoPais TEXT COLLATE NOCASE PRIMARY KEY,
  NombrePais TEXT COLLATE NOCASE
);
CREATE TABLE ICAPRO (
  CodigoProvincia TEXT COLLATE NOCASE PRIMARY KEY,
  NombreProvincia TEXT COLLATE NOCASE,
  CodigoComunidad INTEGER,
  CodigoPais TEXT COLLATE NOCASE
);
CREATE TABLE ANILOC (
  IdLocalidad INTEGER,
  CodigoLocalidad TEXT COLLATE NOCASE NOT NULL,
  CodigoProvincia TEXT COLLATE NOCASE,
  NombreLocalidad TEXT COLLATE NOCASE,
  Municipio TEXT COLLATE NOCASE,
  CuadranteLatitud TEXT COLLATE NOCASE,
  CuadranteLongitud TEXT COLLATE NOCASE,
  GradosLatitud TEXT COLLATE NOCASE,
  MinutosLatitud TEXT COLLATE NOCASE,
  GradosLongitud TEXT COLLATE NOCASE,
  MinutosLongitud TEXT COLLATE NOCASE,
  IdLoc INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE UNIQUE INDEX ANILOC_CodigoLocalidad ON ANILOC (CodigoLocalidad);
CREATE INDEX ANILOC_IdLocalidad ON ANILOC (IdLocalidad);
CREATE TABLE ANIBRD (
  IdEspecie INTEGER,
  CodigoEspecie TEXT COLLATE NOCASE NOT NULL UNIQUE,
  NombreEspecie TEXT COLLATE NOCASE,
  NombreEspecie2 TEXT COLLATE NOCASE,
  Iberica INTEGER DEFAULT 1,
  IdEsp INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE UNIQUE INDEX ANIBRD_IdEspecie ON ANIBRD (IdEspecie);

CREATE TABLE ANIDVI (
  CodigoDireccion TEXT COLLATE NOCASE PRIMARY KEY,
  NombreDireccion TEXT COLLATE NOCASE
);

CREATE TABLE ANIESTADO (
  CodigoEstado TEXT COLLATE NOCASE,
  NombreEstado TEXT COLLATE NOCASE
);

CREATE TABLE ANIFVE (
  CodigoFuerza TEXT COLLATE NOCASE,
  NombreFuerza TEXT COLLATE NOCASE
);

CREATE TABLE ANIGRA (
  CodigoGrasa TEXT COLLATE NOCASE,
  NombreGrasa TEXT COLLATE NOCASE
);

CREATE TABLE ANILLU (
  CodigoLluvia TEXT COLLATE NOCASE,
  NombreLluvia TEXT COLLATE NOCASE
);

CREATE TABLE ANIMCA (
  CodigoMetodo TEXT COLLATE NOCASE,
  NombreMetodo TEXT COLLATE NOCASE
);

CREATE TABLE ANIMUS (
  CodigoMusculo TEXT COLLATE NOCASE,
  NombreMusculo TEXT COLLATE NOCASE
);

CREATE TABLE ANINUB (
  CodigoNubosidad TEXT COLLATE NOCASE,
  NombreNubosidad TEXT COLLATE NOCASE
);

CREATE TABLE ANIPLACA (
  CodigoPlaca TEXT COLLATE NOCASE,
  NombrePlaca TEXT COLLATE NOCASE
);

CREATE TABLE ANIRECLAMO (
  CodigoReclamo TEXT COLLATE NOCASE,
  NombreReclamo TEXT COLLATE NOCASE
);

CREATE TABLE ICAAGE (
  CodigoEdad TEXT COLLATE NOCASE,
  NombreEdad TEXT COLLATE NOCASE
);

CREATE TABLE ICACIR (
  CodigoCircunstancia TEXT COLLATE NOCASE,
  NombreCircunstancia TEXT COLLATE NOCASE
);

CREATE TABLE ICACON (
  CodigoCondicion TEXT COLLATE NOCASE,
  NombreCondicion TEXT COLLATE NOCASE
);

CREATE TABLE ICAFRO (
  CodigoCentro TEXT COLLATE NOCASE,
  NombreCentro TEXT COLLATE NOCASE
);

CREATE TABLE ICAHAB (
  CodigoHabitat TEXT COLLATE NOCASE,
  NombreHabitat TEXT COLLATE NOCASE
);

CREATE TABLE ICAINFORNG (
  InfoAnilla TEXT COLLATE NOCASE,
  NombreInfoAnilla TEXT COLLATE NOCASE
);

CREATE TABLE ICAMANIP (
  CodigoManipulacion TEXT COLLATE NOCASE,
  NombreManipulacion TEXT COLLATE NOCASE
);

CREATE TABLE ICAMUDA (
  CodigoMuda TEXT COLLATE NOCASE,
  NombreMuda TEXT COLLATE NOCASE
);

CREATE TABLE ICAPRECISION (
  CodigoPrecision TEXT COLLATE NOCASE,
  NombrePrecision TEXT COLLATE NOCASE
);

CREATE TABLE ICASTA (
  CodigoEstatus TEXT COLLATE NOCASE,
  NombreEstatus TEXT COLLATE NOCASE
);

CREATE TABLE ICATAM (
  CodigoTamañoNidada TEXT COLLATE NOCASE,
  NombreTamañoNidada TEXT COLLATE NOCASE
);

CREATE TABLE ICATRANS (
  CodigoTransporte TEXT COLLATE NOCASE,
  NombreTransporte TEXT COLLATE NOCASE
);

-- Sexos del formato anterior: códigos '0', '1', '2' (la actualización los cambia por letras).
CREATE TABLE ICASEX (
  CodigoSexo TEXT COLLATE NOCASE PRIMARY KEY,
  NombreSexo TEXT COLLATE NOCASE
);

CREATE TABLE ANICHO (
  IdCabecera INTEGER,
  NumHoja INTEGER,
  CodAnillador INTEGER,
  CodLocalidad TEXT COLLATE NOCASE,
  FechaCaptura TEXT,
  CodigoHabitat TEXT COLLATE NOCASE,
  CodigoMetodo TEXT COLLATE NOCASE,
  NumRedes INTEGER,
  LongitudRed INTEGER,
  HoraDesde TEXT,
  HoraHasta TEXT,
  Campanna TEXT COLLATE NOCASE,
  CodigoEstacion TEXT COLLATE NOCASE,
  MannanaCodigoFuerza TEXT COLLATE NOCASE,
  MannanaCodigoDireccion TEXT COLLATE NOCASE,
  MannanaCodigoNubosidad TEXT COLLATE NOCASE,
  MannanaCodigoLluvia TEXT COLLATE NOCASE,
  TardeCodigoFuerza TEXT COLLATE NOCASE,
  TardeCodigoDireccion TEXT COLLATE NOCASE,
  TardeCodigoNubosidad TEXT COLLATE NOCASE,
  TardeCodigoLluvia TEXT COLLATE NOCASE,
  Observaciones TEXT COLLATE NOCASE,
  Dato1 TEXT COLLATE NOCASE,
  Dato2 TEXT COLLATE NOCASE,
  Dato3 TEXT COLLATE NOCASE,
  Dato4 TEXT COLLATE NOCASE,
  Dato5 TEXT COLLATE NOCASE,
  Dato6 TEXT COLLATE NOCASE,
  Estado TEXT COLLATE NOCASE,
  NumEAnillador INTEGER,
  NumEGrupo INTEGER,
  IdCab INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX ANICHO_IdCabecera ON ANICHO (IdCabecera);
CREATE INDEX ANICHO_NumHoja ON ANICHO (NumHoja);
CREATE INDEX ANICHO_CodAnillador ON ANICHO (CodAnillador);

-- 40 columnas con IdEspecie la duodécima: las capturas de los ficheros de antes de la
-- actualización traen los campos en este orden. CodigoProyecto y Revisado no los usa el programa.
CREATE TABLE ANIAHO (
  IdCabecera INTEGER NOT NULL,
  NumRegistro INTEGER NOT NULL,
  TipoRegistro TEXT COLLATE NOCASE,
  CodigoCentro TEXT COLLATE NOCASE,
  NumeroAnilla TEXT COLLATE NOCASE,
  Anilla TEXT COLLATE NOCASE,
  InfoAnilla TEXT COLLATE NOCASE,
  AnillaSustituida TEXT COLLATE NOCASE,
  HoraCaptura TEXT,
  PrecisionFecha TEXT COLLATE NOCASE,
  CodigoProyecto TEXT COLLATE NOCASE,
  IdEspecie INTEGER,
  CodigoEdad TEXT COLLATE NOCASE,
  TamañoNidada TEXT COLLATE NOCASE,
  CodigoSexo INTEGER,
  CodigoManipulacion TEXT COLLATE NOCASE,
  CodigoTransporte TEXT COLLATE NOCASE,
  CodigoCircunstancia TEXT COLLATE NOCASE,
  CodigoCondicion TEXT COLLATE NOCASE,
  Ala REAL,
  F8 REAL,
  Peso REAL,
  Tarso REAL,
  CodigoPlaca TEXT COLLATE NOCASE,
  CodigoGrasa TEXT COLLATE NOCASE,
  CodigoMusculo TEXT COLLATE NOCASE,
  CodigoEstado TEXT COLLATE NOCASE,
  CodigoEstatus TEXT COLLATE NOCASE,
  CodigoMuda TEXT COLLATE NOCASE,
  CodigoReclamo TEXT COLLATE NOCASE,
  IniAnillador TEXT COLLATE NOCASE,
  Parentesco TEXT COLLATE NOCASE,
  Observaciones TEXT COLLATE NOCASE,
  Dato1 TEXT COLLATE NOCASE,
  Dato2 TEXT COLLATE NOCASE,
  Dato3 TEXT COLLATE NOCASE,
  Dato4 TEXT COLLATE NOCASE,
  Dato5 TEXT COLLATE NOCASE,
  Dato6 TEXT COLLATE NOCASE,
  Revisado INTEGER DEFAULT 0,
  PRIMARY KEY (IdCabecera, NumRegistro),
  CONSTRAINT ICASEXANIAHO FOREIGN KEY (CodigoSexo) REFERENCES ICASEX (CodigoSexo),
  CONSTRAINT ANIBRDANIAHO FOREIGN KEY (IdEspecie) REFERENCES ANIBRD (IdEspecie)
);
CREATE INDEX ANIAHO_Anilla ON ANIAHO (Anilla, TipoRegistro);
CREATE INDEX ANIAHO_IdEspecie ON ANIAHO (IdEspecie);

-- Tabla de trabajo de las consultas: las 61 columnas que llena cada consulta.
CREATE TABLE Consultas (
  NumHoja INTEGER,
  CodigoHabitat TEXT COLLATE NOCASE,
  CodigoMetodo TEXT COLLATE NOCASE,
  CodigoLocalidad TEXT COLLATE NOCASE,
  NombreLocalidad TEXT COLLATE NOCASE,
  Municipio TEXT COLLATE NOCASE,
  FechaCaptura TEXT,
  NumRedes INTEGER,
  LongitudRed INTEGER,
  HoraDesde TEXT,
  HoraHasta TEXT,
  Campanna TEXT COLLATE NOCASE,
  CodigoEstacion TEXT COLLATE NOCASE,
  MannanaCodigoFuerza TEXT COLLATE NOCASE,
  MannanaCodigoDireccion TEXT COLLATE NOCASE,
  MannanaCodigoNubosidad TEXT COLLATE NOCASE,
  MannanaCodigoLluvia TEXT COLLATE NOCASE,
  TardeCodigoFuerza TEXT COLLATE NOCASE,
  TardeCodigoDireccion TEXT COLLATE NOCASE,
  TardeCodigoNubosidad TEXT COLLATE NOCASE,
  TardeCodigoLluvia TEXT COLLATE NOCASE,
  ANICHO_Observaciones TEXT COLLATE NOCASE,
  ANICHO_Dato1 TEXT COLLATE NOCASE,
  ANICHO_Dato2 TEXT COLLATE NOCASE,
  ANICHO_Dato3 TEXT COLLATE NOCASE,
  ANICHO_Dato4 TEXT COLLATE NOCASE,
  ANICHO_Dato5 TEXT COLLATE NOCASE,
  ANICHO_Dato6 TEXT COLLATE NOCASE,
  Estado TEXT COLLATE NOCASE,
  NumRegistro INTEGER,
  TipoRegistro TEXT COLLATE NOCASE,
  CodigoCentro TEXT COLLATE NOCASE,
  NumeroAnilla TEXT COLLATE NOCASE,
  IdEspecie INTEGER,
  CodigoEspecie TEXT COLLATE NOCASE,
  NombreEspecie TEXT COLLATE NOCASE,
  Parentesco TEXT COLLATE NOCASE,
  CodigoCondicion TEXT COLLATE NOCASE,
  CodigoCircunstancia TEXT COLLATE NOCASE,
  CodigoEdad TEXT COLLATE NOCASE,
  CodigoSexo TEXT COLLATE NOCASE,
  CodigoReclamo TEXT COLLATE NOCASE,
  Ala REAL,
  F8 REAL,
  Peso REAL,
  Tarso REAL,
  CodigoPlaca TEXT COLLATE NOCASE,
  CodigoGrasa TEXT COLLATE NOCASE,
  CodigoMusculo TEXT COLLATE NOCASE,
  CodigoPrecision TEXT COLLATE NOCASE,
  CodigoEstado TEXT COLLATE NOCASE,
  CodigoEstatus TEXT COLLATE NOCASE,
  CodigoMuda TEXT COLLATE NOCASE,
  IniAnillador TEXT COLLATE NOCASE,
  ANIAHO_Observaciones TEXT COLLATE NOCASE,
  ANIAHO_Dato1 TEXT COLLATE NOCASE,
  ANIAHO_Dato2 TEXT COLLATE NOCASE,
  ANIAHO_Dato3 TEXT COLLATE NOCASE,
  ANIAHO_Dato4 TEXT COLLATE NOCASE,
  ANIAHO_Dato5 TEXT COLLATE NOCASE,
  ANIAHO_Dato6 TEXT COLLATE NOCASE
);

-- Balance por especie: pollos (edad '1') y el resto.
CREATE TABLE ICABAL (
  IdEspecie INTEGER,
  NumPollos INTEGER,
  NumVolanderos INTEGER
);

-- Errores que explica la rutina de informe de errores (número nativo de SQLite y 3709).
CREATE TABLE ERRORES (
  CodigoError INTEGER PRIMARY KEY,
  DescCorta TEXT COLLATE NOCASE
);
