set(ZUZOVAD_LIBDIR ${CMAKE_INSTALL_LIBDIR}/zuzovad)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZUZOVAD_LIBDIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Every program, built or installed, finds our libraries from where it lies, one directory down, and looks nowhere
# else first. A search path that is rewritten on installing is padded with empty entries, and the loader takes an
# empty entry for the current directory: a program run among callers' uploads would load a library from them.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${ZUZOVAD_LIBDIR}")

set(ZUZOVAD_STANDARD_HEADERS <algorithm> <array> <functional> <list> <map> <memory> <optional> <span> <string> <vector>)

# Sets `result` to the named source files and all those below the named directories.
function(zuzovad_sources result)
  set(patterns ${ARGN})
  list(TRANSFORM patterns APPEND /*.cpp)
  list(TRANSFORM patterns REPLACE "\\.cpp/\\*" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The shared libraries name no libraries of ours: they find each other through the program that loads them, and so
# carry no search path of their own.
function(zuzovad_library name kind)
  zuzovad_sources(sources ${ARGN})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} ${kind} ${sources})
  if(NOT kind STREQUAL OBJECT)
    target_precompile_headers(${name} PRIVATE ${ZUZOVAD_STANDARD_HEADERS})
  endif()
  if(kind STREQUAL SHARED)
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "")
    install(TARGETS ${name} DESTINATION ${ZUZOVAD_LIBDIR})
  endif()
endfunction()

# Every executable holds the portability functions and exports them to the libraries.
function(zuzovad_link name)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${name} PRIVATE LINKER:--no-as-needed)
  target_link_libraries(${name} PRIVATE common ${ARGN})
endfunction()

function(zuzovad_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" LINKS)
  zuzovad_sources(sources ${arg_UNPARSED_ARGUMENTS})
  add_executable(${name} ${sources})
  zuzovad_link(${name} ${arg_LINKS})
  install(TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY ZUZOVAD_PROGRAMS ${name})
endfunction()
