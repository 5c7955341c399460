# expat for the Windows cross-build: Debian 12's own expat source package with Debian's
# patches applied, fetched by scripts/fetch-expat-source.sh into the cache folder and
# compiled here as a static library (Debian has no MinGW build of it). The Linux build
# uses the system's libexpat through pkg-config.
include(${CMAKE_CURRENT_LIST_DIR}/CacheDir.cmake)
set(LUMBRASK_EXPAT_SOURCE_DIR "${LUMBRASK_CACHE_DIR}/expat/expat" CACHE PATH
  "expat's folder in Debian's expat source package (its lib/ holds the library)")

if(NOT EXISTS "${LUMBRASK_EXPAT_SOURCE_DIR}/lib/xmlparse.c")
  message(FATAL_ERROR "expat sources not found in ${LUMBRASK_EXPAT_SOURCE_DIR}: "
    "run scripts/fetch-expat-source.sh first")
endif()

if(NOT TARGET expat)
  # The library's three sources with a configuration of ours (cmake/expat): the package's
  # own CMake project defines XML_DTD empty, which the patched sources compare with 1.
  set(_expat_lib ${LUMBRASK_EXPAT_SOURCE_DIR}/lib)
  add_library(expat STATIC ${_expat_lib}/xmlparse.c ${_expat_lib}/xmlrole.c ${_expat_lib}/xmltok.c)
  target_include_directories(expat PRIVATE ${CMAKE_CURRENT_LIST_DIR}/expat
    PUBLIC ${_expat_lib})
  # Users link it statically: no import declarations.
  target_compile_definitions(expat PUBLIC XML_STATIC)
  # Built as it comes: its warnings are not ours.
  target_compile_options(expat PRIVATE -w -fno-strict-aliasing)
  set_target_properties(expat PROPERTIES C_VISIBILITY_PRESET hidden POSITION_INDEPENDENT_CODE ON)
endif()
