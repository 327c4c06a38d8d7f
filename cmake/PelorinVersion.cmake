# The suite's version in every program: a generated header (numbers and texts) and, for the
# Win32 programs, the manifest and VERSIONINFO resource fragments that use it.
#
#   pelorin_version         interface library: puts the generated headers (the version and
#                           the build date) on the include path of C++ and resource sources
#   pelorin_add_manifest(<target> <name> <description> <dpi awareness>)
#                           writes <build>/generated/<name>.manifest from the shared template
#                           and makes the target's .rc files depend on it
include_guard(GLOBAL)

set(PELORIN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# The build date the programs know themselves by (Pelorin refuses a receiver date before
# it): SOURCE_DATE_EPOCH when the packager sets one, else the last commit's date, never the
# wall clock, so the same sources make the same programs. A tree without git (a source
# tarball) takes the fixed date below: move it on with each release.
set(PELORIN_FALLBACK_BUILD_DATE_YMD 20270103)

# Re-configure when HEAD moves. In a worktree .git is a file, so ask git where HEAD and the
# branch it names live; a packed branch lives in packed-refs.
function(pelorin_watch_git_head)
  set(watched "")
  foreach(ref HEAD packed-refs)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${ref}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed)
      list(APPEND watched ${path})
    endif()
  endforeach()
  execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE branch
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE detached)
  if(NOT detached)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${branch}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    list(APPEND watched ${path})
  endif()
  foreach(path IN LISTS watched)
    # Relative paths are the source tree's; a file that is not there cannot be watched
    # (ninja would stop on a missing input).
    get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    if(EXISTS ${path})
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    endif()
  endforeach()
endfunction()

set(PELORIN_BUILD_DATE_SOURCE "the fixed fallback")
set(buildEpoch "")
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(buildEpoch $ENV{SOURCE_DATE_EPOCH})
  set(PELORIN_BUILD_DATE_SOURCE "SOURCE_DATE_EPOCH")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE commitEpoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND commitEpoch MATCHES "^[0-9]+$")
      set(buildEpoch ${commitEpoch})
      set(PELORIN_BUILD_DATE_SOURCE "the last commit")
      pelorin_watch_git_head()
    endif()
  endif()
endif()
if(buildEpoch MATCHES "^[0-9]+$")
  # string(TIMESTAMP) reads SOURCE_DATE_EPOCH instead of the clock; UTC, so the same commit
  # gives the same date wherever it is built.
  set(savedEpoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${buildEpoch})
  string(TIMESTAMP PELORIN_BUILD_DATE_YMD "%Y%m%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${savedEpoch}")
else()
  if(NOT buildEpoch STREQUAL "")
    message(WARNING "SOURCE_DATE_EPOCH is not a number of seconds: ${buildEpoch}")
  endif()
  set(PELORIN_BUILD_DATE_YMD ${PELORIN_FALLBACK_BUILD_DATE_YMD})
  set(PELORIN_BUILD_DATE_SOURCE "the fixed fallback")
endif()
message(STATUS "Build date ${PELORIN_BUILD_DATE_YMD} (from ${PELORIN_BUILD_DATE_SOURCE})")
configure_file(${CMAKE_CURRENT_LIST_DIR}/pelorin_version.h.in
               ${PELORIN_GENERATED_DIR}/pelorin_version.h @ONLY)
# Its own header: a new commit then rebuilds only what reads the date.
configure_file(${CMAKE_CURRENT_LIST_DIR}/pelorin_build_date.h.in
               ${PELORIN_GENERATED_DIR}/pelorin_build_date.h @ONLY)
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
