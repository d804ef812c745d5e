# Checks that includes point downwards through the layers of src/: a file of one folder may
# include headers of its own folder and of the folders below it in the layer order, never of one
# above it. Every folder of src/ must have a place in the order.
#
#   cmake -DSOURCE_DIR=<tree> -DLAYERS="engine;services;…" -P scripts/check_layers.cmake
#   cmake -DSELF_TEST=ON -DWORK_DIR=<scratch folder> -P scripts/check_layers.cmake
#
# The first form fails with one line per offending include, naming the file and the include.
# The second plants an upward include in a small tree and fails unless the check names it.
cmake_minimum_required(VERSION 3.25)

# Sets `${out}` to the list of problems found in root's src/ for the given layer order.
function(find_layer_problems root layers out)
  set(problems "")
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${root}/src ${root}/src/*)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${root}/src/${folder} AND NOT folder IN_LIST layers)
      list(APPEND problems "src/${folder}/ has no place in the layer order (SIXTYFEET_LAYERS in CMakeLists.txt)")
    endif()
  endforeach()

  list(LENGTH layers count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET layers ${index} layer)
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/src/${layer}/*.h ${root}/src/${layer}/*.hpp
         ${root}/src/${layer}/*.cpp ${root}/src/${layer}/*.c)
    foreach(file IN LISTS files)
      file(STRINGS ${root}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        string(REGEX REPLACE "/.*$" "" target "${header}")
        list(FIND layers ${target} targetIndex)
        if(targetIndex GREATER index)
          list(APPEND problems "${file} includes \"${header}\": ${target} is a higher layer than ${layer}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  set(tree ${WORK_DIR}/layer_check_self_test)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/src/low/a.h "#pragma once\n#include \"low/b.h\"\n#include <vector>\n")
  file(WRITE ${tree}/src/low/b.h "#pragma once\n")
  file(WRITE ${tree}/src/high/c.cpp "#include \"low/a.h\"\n#include \"high/c.h\"\n")
  file(WRITE ${tree}/src/high/c.h "#pragma once\n")
  find_layer_problems(${tree} "low;high" clean)
  if(clean)
    message(FATAL_ERROR "The check found problems in a sound tree: ${clean}")
  endif()
  file(WRITE ${tree}/src/low/planted.cpp "// planted\n  #  include \"high/c.h\"\n")
  file(MAKE_DIRECTORY ${tree}/src/stray)
  find_layer_problems(${tree} "low;high" planted)
  set(expected
    "src/stray/ has no place in the layer order (SIXTYFEET_LAYERS in CMakeLists.txt)"
    "src/low/planted.cpp includes \"high/c.h\": high is a higher layer than low")
  if(NOT planted STREQUAL expected)
    message(FATAL_ERROR "The check reported:\n  ${planted}\ninstead of:\n  ${expected}")
  endif()
  file(REMOVE_RECURSE ${tree})
  message(STATUS "The layer check names a planted upward include and a folder out of the order.")
  return()
endif()

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DLAYERS=\"engine;services;…\" -P check_layers.cmake")
endif()
find_layer_problems(${SOURCE_DIR} "${LAYERS}" problems)
if(problems)
  list(LENGTH problems n)
  string(REPLACE ";" "\n" lines "${problems}")
  message("${lines}")
  message(FATAL_ERROR "${n} include(s) break the layer order: ${LAYERS}")
endif()
message(STATUS "Every include of src/ points to its own layer or a lower one.")
