# Coloca en la carpeta del programa lo que falte; nunca reemplaza la base ni los ajustes.
file(MAKE_DIRECTORY ${DESTINO}/Datos ${DESTINO}/Consultas)
if(NOT EXISTS ${DESTINO}/Nidora_11.mdb)
  file(COPY_FILE ${BASE} ${DESTINO}/Nidora_11.mdb)
  message(STATUS "Base de datos nueva en ${DESTINO}")
endif()
if(NOT EXISTS ${DESTINO}/Nidora.INI)
  # crear_base_datos lo deja junto a la base, ya en windows-1252.
  get_filename_component(CARPETA_BASE ${BASE} DIRECTORY)
  file(COPY_FILE ${CARPETA_BASE}/Nidora.INI ${DESTINO}/Nidora.INI)
endif()
if(EXISTS ${DATOS}/ayuda)
  file(COPY ${DATOS}/ayuda DESTINATION ${DESTINO})
endif()
