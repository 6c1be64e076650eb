#pragma once
// Los textos propios de Qt en español: diálogos de ficheros y de impresión, botones estándar.
// Vienen del paquete de Debian qt6-translations-l10n (qtbase_es.qm).

namespace plataforma {

// Instala (una sola vez) la traducción española de Qt en la aplicación y pone el idioma español
// (sin separador de miles) como el de todos los controles, sea cual sea el del equipo. false si el
// fichero de traducciones no está o no se puede cargar: los textos de Qt siguen entonces en inglés.
bool CargarTraduccionesQt();

}  // namespace plataforma
