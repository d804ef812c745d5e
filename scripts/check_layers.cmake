# Checks that includes point downwards through the layers of src/: a file of one folder may
# include headers of its own folder and of the folders below it in the layer order, never of one
# above it. Every folder of src/ must have a place in the order.
#
#   cmake -DSOURCE_DIR=<tree> -DLAYERS="engine;services;…" -P scripts/check_layers.cmake
#   cmake -DSELF_TEST=ON -DWORK_DIR=<scratch folder> -DLAYERS="engine;services;…" -P scripts/check_layers.cmake
#
# The first form also takes -DTRY_NEVER_RULES="a>b;…" to list what a rule not yet switched on
# would name.
#
# The first form fails with one line per offending include, naming the file and the include.
# The second plants an upward include and includes that break each kind of never-rule in a small
# tree, then one include breaking each never-rule of the game in a tree of the game's layers, and
# fails unless the check names every one of them.
cmake_minimum_required(VERSION 3.25)

# Never-rules, on top of the layer order: "a>b" means no file of src/a/ includes a header of
# src/b/, even where b lies below a. They keep apart layers that the order alone would let meet,
# and keep the order's promises if the order changes: the records keep indices and dates and need
# nothing of the lane's physics to check them, nor does the session; the games and online play
# run beneath the menus, never through them; online play never reaches into the bowling scene it
# serves (the scene takes the remote opponent, not the other way round); the mini-games share
# what they have in common with the bowling games from the layers below both, never from the
# bowling game itself.
set(NEVER_RULES
  records>lane
  session>lane
  gameplay>frontend
  minigames>frontend
  minigames>gameplay
  online>frontend
  online>gameplay
)

# Sets `${out}` to the list of problems found in root's src/ for the given layer order and
# never-rules (a list of "from>to").
function(find_layer_problems root layers never out)
  # A relative tree ("-DSOURCE_DIR=.") globbed to nothing and passed; the check works on the
  # absolute path.
  get_filename_component(root "${root}" ABSOLUTE)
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
        elseif("${layer}>${target}" IN_LIST never)
          list(APPEND problems "${file} includes \"${header}\": ${layer} never includes ${target}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

if(SELF_TEST)
  if(NOT WORK_DIR OR NOT LAYERS)
    message(FATAL_ERROR "usage: cmake -DSELF_TEST=ON -DWORK_DIR=<scratch folder> -DLAYERS=\"engine;services;…\" -P check_layers.cmake")
  endif()
  set(tree ${WORK_DIR}/layer_check_self_test)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/src/low/a.h "#pragma once\n#include \"low/b.h\"\n#include <vector>\n")
  file(WRITE ${tree}/src/low/b.h "#pragma once\n")
  file(WRITE ${tree}/src/high/c.cpp "#include \"low/a.h\"\n#include \"high/c.h\"\n")
  file(WRITE ${tree}/src/high/c.h "#pragma once\n")
  # Three layers, low to high, with two never-rules of the two kinds the game has: one between
  # neighbours (top>mid) and one that skips a layer (top>low). A sound tree has mid including
  # low, and top including only itself.
  file(WRITE ${tree}/src/mid/d.h "#pragma once\n#include \"low/a.h\"\n")
  file(WRITE ${tree}/src/top/e.cpp "#include \"top/e.h\"\n")
  file(WRITE ${tree}/src/top/e.h "#pragma once\n")
  set(never "top>mid;top>low")
  find_layer_problems(${tree} "low;mid;high;top" "${never}" clean)
  if(clean)
    message(FATAL_ERROR "The check found problems in a sound tree: ${clean}")
  endif()
  file(WRITE ${tree}/src/low/planted.cpp "// planted\n  #  include \"high/c.h\"\n")
  file(WRITE ${tree}/src/top/planted_neighbour.h "#pragma once\n#include \"mid/d.h\"\n")
  file(WRITE ${tree}/src/top/planted_far.cpp "#include \"top/e.h\"\n#include \"low/b.h\"\n")
  file(MAKE_DIRECTORY ${tree}/src/stray)
  # The planted tree is named relative to where the check runs, as a person at a shell may name it.
  file(RELATIVE_PATH relative_tree "${CMAKE_CURRENT_BINARY_DIR}" "${tree}")
  find_layer_problems("${relative_tree}" "low;mid;high;top" "${never}" planted)
  set(expected
    "src/low/planted.cpp includes \"high/c.h\": high is a higher layer than low"
    "src/stray/ has no place in the layer order (SIXTYFEET_LAYERS in CMakeLists.txt)"
    "src/top/planted_far.cpp includes \"low/b.h\": top never includes low"
    "src/top/planted_neighbour.h includes \"mid/d.h\": top never includes mid")
  list(SORT planted)
  if(NOT planted STREQUAL expected)
    message(FATAL_ERROR "The check reported:\n  ${planted}\ninstead of:\n  ${expected}")
  endif()
  file(REMOVE_RECURSE ${tree})

  # Each never-rule of the game, in a tree of the game's own layers: one planted include breaks
  # each, and the check must name every one (a rule towards a higher layer is named as the
  # upward include it also is) and nothing else.
  set(tree ${WORK_DIR}/never_rules_self_test)
  file(REMOVE_RECURSE ${tree})
  set(expected "")
  foreach(rule IN LISTS NEVER_RULES)
    string(REGEX MATCH "^([a-z_]+)>([a-z_]+)$" parts "${rule}")
    set(from ${CMAKE_MATCH_1})
    set(to ${CMAKE_MATCH_2})
    file(WRITE ${tree}/src/${to}/planted_target.h "#pragma once\n")
    file(WRITE ${tree}/src/${from}/planted_${to}.cpp "#include \"${to}/planted_target.h\"\n")
    list(FIND LAYERS "${from}" fromIndex)
    list(FIND LAYERS "${to}" toIndex)
    if(toIndex GREATER fromIndex)
      list(APPEND expected "src/${from}/planted_${to}.cpp includes \"${to}/planted_target.h\": ${to} is a higher layer than ${from}")
    else()
      list(APPEND expected "src/${from}/planted_${to}.cpp includes \"${to}/planted_target.h\": ${from} never includes ${to}")
    endif()
  endforeach()
  find_layer_problems(${tree} "${LAYERS}" "${NEVER_RULES}" planted)
  list(SORT planted)
  list(SORT expected)
  if(NOT planted STREQUAL expected)
    message(FATAL_ERROR "Against the game's never-rules the check reported:\n  ${planted}\ninstead of:\n  ${expected}")
  endif()
  file(REMOVE_RECURSE ${tree})
  message(STATUS "The layer check names a planted upward include, includes that break a never-rule, a folder out of the order, and a planted include against each never-rule of the game (${NEVER_RULES}).")
  return()
endif()

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DLAYERS=\"engine;services;…\" -P check_layers.cmake")
endif()
list(APPEND NEVER_RULES ${TRY_NEVER_RULES})
# A misspelt rule would quietly never match: each must name two folders of the order.
foreach(rule IN LISTS NEVER_RULES)
  string(REGEX MATCH "^([a-z_]+)>([a-z_]+)$" parts "${rule}")
  if(NOT parts OR NOT CMAKE_MATCH_1 IN_LIST LAYERS OR NOT CMAKE_MATCH_2 IN_LIST LAYERS)
    message(FATAL_ERROR "The never-rule \"${rule}\" does not name two layers of the order: ${LAYERS}")
  endif()
endforeach()
find_layer_problems(${SOURCE_DIR} "${LAYERS}" "${NEVER_RULES}" problems)
if(problems)
  list(LENGTH problems n)
  string(REPLACE ";" "\n" lines "${problems}")
  message("${lines}")
  message(FATAL_ERROR "${n} include(s) break the layer order (${LAYERS}) or a never-rule (${NEVER_RULES})")
endif()
message(STATUS "Every include of src/ points to its own layer or a lower one, and none breaks a never-rule (${NEVER_RULES}).")
