# The layer graph, written once: each layer folder and the layers it uses
# directly (ARCHITECTURE.md draws it). Everything else follows from it: the
# libraries' links (cmake/Layers.cmake), the includes the test "layering"
# allows (cmake/CheckLayers.cmake) and the links the pure layers' tests may
# have (CMakeLists.txt). Works in a build and in a script (cmake -P).
get_filename_component(VORNAX_GRAPH_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Every folder under pc/backends/ is a backend: a layer on pc/ that only the
# layers naming it may include (a backend's headers are not passed on).
file(GLOB vornax_backend_dirs LIST_DIRECTORIES true RELATIVE ${VORNAX_GRAPH_ROOT}/pc/backends
     ${VORNAX_GRAPH_ROOT}/pc/backends/*)
set(VORNAX_BACKEND_LAYERS)
foreach(dir ${vornax_backend_dirs})
  if(IS_DIRECTORY ${VORNAX_GRAPH_ROOT}/pc/backends/${dir})
    list(APPEND VORNAX_BACKEND_LAYERS pc/backends/${dir})
    set(VORNAX_USES_pc/backends/${dir} pc)
  endif()
endforeach()

set(VORNAX_USES_host)
set(VORNAX_USES_pc host)
set(VORNAX_USES_core pc)
set(VORNAX_USES_compute)
set(VORNAX_USES_display core)
set(VORNAX_USES_files display)
set(VORNAX_USES_print display)
set(VORNAX_USES_app files print compute)
set(VORNAX_USES_programs app ${VORNAX_BACKEND_LAYERS})
set(VORNAX_USES_tools app pc/backends/headless)
# The web edition's own programs (web/src), built apart with Emscripten.
set(VORNAX_USES_web programs tools pc/backends/web)

set(VORNAX_LAYERS host ${VORNAX_BACKEND_LAYERS} pc core compute display files print app programs tools web)

# The layers `layer` may use: those it names and everything below them, but
# a backend only where it is named.
function(vornax_layers_below layer out)
  set(below)
  set(pending ${VORNAX_USES_${layer}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST below)
      list(APPEND below ${next})
      list(APPEND pending ${VORNAX_USES_${next}})
    endif()
  endwhile()
  foreach(backend ${VORNAX_BACKEND_LAYERS})
    if(NOT backend IN_LIST VORNAX_USES_${layer})
      list(REMOVE_ITEM below ${backend})
    endif()
  endforeach()
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# The layer a path of the tree belongs to: the longest layer folder it starts with.
function(vornax_layer_of path out)
  set(found "")
  set(found_length 0)
  foreach(layer ${VORNAX_LAYERS})
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${layer}/" AND n GREATER found_length)
      set(found ${layer})
      set(found_length ${n})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
