# The header-only and source-only dependencies, taken from the Debian packages
# for the Windows cross build. Their host CMake package files name host paths,
# so they are not used here.

# CLI11 (libcli11-dev): only headers. /usr/include itself must not reach the
# MinGW compiler's search path, so a folder of our own holds a link to CLI/.
find_path(VEXO_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VEXO_CLI11_SHIM ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${VEXO_CLI11_SHIM})
file(CREATE_LINK ${VEXO_CLI11_INCLUDE_DIR}/CLI ${VEXO_CLI11_SHIM}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${VEXO_CLI11_SHIM})

# GoogleTest and GoogleMock (googletest): built from source with our compiler.
if(VEXO_BUILD_TESTS)
  set(VEXO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${VEXO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# zlib (libz-mingw-w64-dev), for reading .xlsx workbooks: the static library,
# so the programs still need no DLL beside them.
set(ZLIB_USE_STATIC_LIBS ON)
