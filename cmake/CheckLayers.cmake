# Fails when a source file includes a header of a layer it may not use, or
# when two files of one folder include each other.
# Run as: cmake -DSOURCE_DIR=<top> -P CheckLayers.cmake
# Each layer may include itself and the layers below it in the layer graph
# (cmake/LayerGraph.cmake); everything else (an upward include, or a sideways
# one such as files/ into print/) is an error.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/LayerGraph.cmake)

set(violations 0)
set(modules)  # every file's module (its path without .h or .cpp)
foreach(layer ${VORNAX_LAYERS})
  vornax_layers_below(${layer} allowed)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file ${files})
    vornax_layer_of(${file} own)
    if(NOT own STREQUAL layer)
      continue()  # a file of a nested layer is checked as that layer's
    endif()
    string(REGEX REPLACE "\\.(h|cpp)$" "" module "${file}")
    get_filename_component(folder "${file}" DIRECTORY)
    list(APPEND modules ${module})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
      # Includes of another module of the same folder, for the check below.
      get_filename_component(header_folder "${header}" DIRECTORY)
      string(REGEX REPLACE "\\.(h|cpp)$" "" header_module "${header}")
      if(header_folder STREQUAL folder AND NOT header_module STREQUAL module)
        string(MAKE_C_IDENTIFIER "${module}" key)
        list(APPEND uses_${key} ${header_module})
      endif()
      vornax_layer_of(${header} target)
      if(target STREQUAL "" OR target STREQUAL own)
        continue()  # generated headers and the layer's own
      endif()
      if(NOT target IN_LIST allowed)
        message(SEND_ERROR "${file} (${own}) includes ${header} (${target})")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# Two modules of a folder that include each other are one job split in two,
# or a job on the wrong side: one of them must do without the other. A pair
# still to be taken apart may be listed here for a while ("a/x+a/y"); the
# check says when a listed pair no longer includes each other.
set(mutual_includes_left "")
list(REMOVE_DUPLICATES modules)
foreach(module ${modules})
  string(MAKE_C_IDENTIFIER "${module}" key)
  foreach(other ${uses_${key}})
    string(MAKE_C_IDENTIFIER "${other}" other_key)
    if(module STRLESS other AND module IN_LIST uses_${other_key})
      if("${module}+${other}" IN_LIST mutual_includes_left)
        list(REMOVE_ITEM mutual_includes_left "${module}+${other}")
        continue()
      endif()
      message(SEND_ERROR "${module} and ${other} include each other")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
foreach(pair ${mutual_includes_left})
  message(WARNING "${pair} no longer include each other: take the pair off the list in CheckLayers.cmake")
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layering")
endif()
message(STATUS "layering: every include goes to the layer itself or one below, and no two files of a folder include each other")
