# The suite's version in every program: a generated header (numbers and texts) and, for the
# Win32 programs, the manifest and VERSIONINFO resource fragments that use it.
#
#   pelorin_version         interface library: puts the generated header on the include path
#                           of C++ and resource sources alike
#   pelorin_add_manifest(<target> <name> <description> <dpi awareness>)
#                           writes <build>/generated/<name>.manifest from the shared template
#                           and makes the target's .rc files depend on it
include_guard(GLOBAL)

set(PELORIN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pelorin_version.h.in
               ${PELORIN_GENERATED_DIR}/pelorin_version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_info.rc
               ${PELORIN_GENERATED_DIR}/version_info.rc COPYONLY)

add_library(pelorin_version INTERFACE)
target_include_directories(pelorin_version INTERFACE ${PELORIN_GENERATED_DIR})

# The manifest's own version is the suite's; its DPI declaration comes from the caller
# because the programs differ there.
function(pelorin_add_manifest target name description dpiAwareness)
  set(PELORIN_MANIFEST_NAME ${name})
  set(PELORIN_MANIFEST_DESCRIPTION ${description})
  set(PELORIN_MANIFEST_DPI_AWARENESS ${dpiAwareness})
  # "unaware" lets the system scale the whole window, with GDI's own text and lines drawn
  # at full resolution; the aware kinds scale themselves.
  if(dpiAwareness STREQUAL "unaware")
    set(PELORIN_MANIFEST_DPI_AWARE "false")
    set(PELORIN_MANIFEST_GDI_SCALING "true")
  else()
    set(PELORIN_MANIFEST_DPI_AWARE "true")
    set(PELORIN_MANIFEST_GDI_SCALING "false")
  endif()
  set(manifest ${PELORIN_GENERATED_DIR}/${name}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/application.manifest.in ${manifest} @ONLY)
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PELORIN_GENERATED_DIR}>)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.rc$")
      set_property(SOURCE ${source} APPEND PROPERTY OBJECT_DEPENDS
        ${manifest} ${PELORIN_GENERATED_DIR}/pelorin_version.h ${PELORIN_GENERATED_DIR}/version_info.rc)
    endif()
  endforeach()
endfunction()
