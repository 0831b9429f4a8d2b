# Hardening of every binary the project builds, in one place.
#
# Linux, optimised uninstrumented builds (the default preset, which the Debian
# package ships): what Debian's own packages get from dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all: a stack protector and stack clash
# probes, control-flow protection, format checks, fortified C library calls,
# position-independent executables, and relocations read-only after start-up
# with every symbol bound at start-up (full RELRO). The sanitizer and fuzz
# builds are left as they are: their own checks cover the same faults.
#
# Windows: address space layout randomisation with a 64-bit (high-entropy)
# base, and data execution prevention, which need an image that can be moved:
# a .reloc section.
#
# tests/hardening reads the result back from the binaries' headers.

if(WIN32)
  # binutils 2.36 and later set all four by default (older ones left .reloc
  # out of executables); named here, the images do not depend on the defaults
  # of the linker at hand.
  add_link_options(-Wl,--dynamicbase,--high-entropy-va,--nxcompat,--enable-reloc-section)
  return()
endif()

option(VEXO_HARDEN "Build with Debian's hardening flags (Linux, optimised builds)" ON)
if(VEXO_SANITIZE OR VEXO_BUILD_FUZZ)
  set(VEXO_HARDEN OFF)
endif()
if(NOT VEXO_HARDEN)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# The C library checks buffer sizes in its calls; it needs the optimiser.
add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)

# Each group is checked as a whole: -Werror=format-security means nothing without -Wformat.
foreach(group -fstack-protector-strong -fstack-clash-protection -fcf-protection
              "-Wformat -Werror=format-security")
  string(MAKE_C_IDENTIFIER "VEXO_HAS ${group}" has_group)
  check_cxx_compiler_flag("${group}" ${has_group})
  if(${has_group})
    separate_arguments(flags UNIX_COMMAND "${group}")
    add_compile_options(${flags})
  endif()
endforeach()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)
add_link_options(-Wl,-z,relro -Wl,-z,now)
