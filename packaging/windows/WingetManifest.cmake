# Writes the winget manifest of the installer (the templates in winget/,
# ManifestVersion 1.6.0): the version, the installer with its SHA-256, and the
# package's Dutch (default) and English descriptions.
#   cmake -DSETUP=Vexo-1.0.0-setup.exe -DVERSION=1.0.0 -DOUT=DIR
#         [-DDOWNLOAD_URL=https://.../folder] -P WingetManifest.cmake
# The installer's download address (InstallerUrl, which winget requires) is
# known only to a release: DOWNLOAD_URL is the folder it publishes the
# installer in, under its own name. Without it the line is left out and the
# manifest says so.
foreach(var SETUP VERSION OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WingetManifest.cmake: ${var} is not set")
  endif()
endforeach()
file(SHA256 "${SETUP}" VEXO_SETUP_SHA256)
string(TOUPPER "${VEXO_SETUP_SHA256}" VEXO_SETUP_SHA256)
set(VEXO_VERSION "${VERSION}")
get_filename_component(setup_name "${SETUP}" NAME)
if(DOWNLOAD_URL)
  if(NOT DOWNLOAD_URL MATCHES "^[Hh][Tt][Tt][Pp][Ss]?://.+")
    message(FATAL_ERROR "WingetManifest.cmake: DOWNLOAD_URL must be an http(s) address: ${DOWNLOAD_URL}")
  endif()
  string(REGEX REPLACE "/+$" "" DOWNLOAD_URL "${DOWNLOAD_URL}")
  set(VEXO_INSTALLER_URL_LINE "    InstallerUrl: ${DOWNLOAD_URL}/${setup_name}")
else()
  set(VEXO_INSTALLER_URL_LINE
      "    # InstallerUrl: added by the release, which knows where it publishes ${setup_name}")
endif()
file(REMOVE_RECURSE "${OUT}")
foreach(manifest Vexo.Vexo.yaml Vexo.Vexo.installer.yaml Vexo.Vexo.locale.nl-NL.yaml
                 Vexo.Vexo.locale.en-US.yaml)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/winget/${manifest}.in" "${OUT}/${manifest}" @ONLY
                 NEWLINE_STYLE UNIX)
endforeach()
if(NOT DOWNLOAD_URL)
  message(STATUS "winget manifest without InstallerUrl (no VEXO_DOWNLOAD_URL): ${OUT}")
endif()
