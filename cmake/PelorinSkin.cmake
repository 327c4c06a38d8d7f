# Skin pictures for the GUI programs, drawn at build time by the native tools/skingen.
#
#   pelorin_generate_skin(<target> DESKTOP|HANDHELD)
#
# Call it after the target's add_executable, with the target's .rc file among its sources.
# It runs ${PELORIN_HOST_TOOLS}/skingen/skingen into <build>/skin/<program>, puts that folder
# on the resource compiler's include path and makes the target's .rc files depend on the
# pictures. The .rc then says:
#
#   #include "skin_bitmaps.rc"
#
# which is desktop/resources/skin_bitmaps.rc or handheld/resources/skin_bitmaps.rc (beside
# the including script), listing the BITMAP and ICON resources by number.
include_guard(GLOBAL)

function(pelorin_generate_skin target program)
  if(program STREQUAL "DESKTOP")
    set(name desktop)
  elseif(program STREQUAL "HANDHELD")
    set(name handheld)
  else()
    message(FATAL_ERROR "pelorin_generate_skin: program must be DESKTOP or HANDHELD, not '${program}'")
  endif()
  if(NOT PELORIN_HOST_TOOLS)
    message(FATAL_ERROR "PELORIN_HOST_TOOLS must name the native tools directory (skingen)")
  endif()

  # Found from this file, so callers in any directory scope get the same tree.
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(tool ${PELORIN_HOST_TOOLS}/skingen/skingen)
  if(NOT EXISTS ${tool})
    message(WARNING "${tool} does not exist yet: build the native tree (target skingen) before this one")
  endif()
  set(fragment ${root}/${name}/resources/skin_bitmaps.rc)
  set(outdir ${CMAKE_BINARY_DIR}/skin/${name})

  # The fragment names every file the generator writes for this program.
  file(STRINGS ${fragment} lines REGEX "^[0-9]+ +(BITMAP|ICON) +\"[^\"]+\"")
  set(outputs "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9]+ +(BITMAP|ICON) +\"([^\"]+)\".*" "\\2" file "${line}")
    list(APPEND outputs ${outdir}/${file})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fragment})

  if(NOT TARGET pelorin_skin_${name})
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND ${tool} --program ${name} --out ${outdir}
      DEPENDS ${tool} ${fragment}
      COMMENT "Drawing the ${name} skin pictures"
      VERBATIM)
    add_custom_target(pelorin_skin_${name} DEPENDS ${outputs})
  endif()
  add_dependencies(${target} pelorin_skin_${name})
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${outdir}>)

  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.rc$")
      set_property(SOURCE ${source} APPEND PROPERTY OBJECT_DEPENDS ${outputs} ${fragment})
    endif()
  endforeach()
endfunction()
