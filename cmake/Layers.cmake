# The program's layers, written once for the native build (CMakeLists.txt) and
# the web edition (web/CMakeLists.txt): the compile flags, the font and one
# static library per layer folder, each linking the layers it uses in the
# layer graph (cmake/LayerGraph.cmake; the test "layering" checks the
# includes against the same graph). The parts that need zlib, threads or x86
# code are marked NATIVE and left out of the web edition, which brings its
# own row engine and kernels' build.
get_filename_component(VORNAX_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/LayerGraph.cmake)

# Every depth depends on the exact order of the kernels' and the driver's
# floating-point operations: never let the compiler contract or reorder them.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

include(${CMAKE_CURRENT_LIST_DIR}/Font.cmake)

# The library of a layer of the graph, with the suffix of its build.
function(vornax_layer_library layer suffix out)
  if(layer MATCHES "^pc/backends/(.+)$")
    set(${out} vornax_${CMAKE_MATCH_1}${suffix} PARENT_SCOPE)
  elseif(layer STREQUAL "programs")
    set(${out} vornax_launcher${suffix} PARENT_SCOPE)
  else()
    set(${out} vornax_${layer}${suffix} PARENT_SCOPE)
  endif()
endfunction()

# vornax_layer(NAME DIRS folder... [SUFFIX s] [LINKS lib...] [EXCLUDE file...]
#              [NATIVE_DIRS folder...] [NATIVE_LINKS lib...] [NATIVE_ONLY file...])
# Folders and files are relative to the top of the tree. A library whose
# first folder is a layer of the graph links the libraries (of the same
# suffix) of the layers it uses (the launcher's backends aside: each build
# links those it offers with vornax_backend); LINKS adds to them. The
# library's layer is kept as its property VORNAX_LAYER.
function(vornax_layer name)
  cmake_parse_arguments(L "" "SUFFIX" "DIRS;LINKS;EXCLUDE;NATIVE_DIRS;NATIVE_LINKS;NATIVE_ONLY" ${ARGN})
  set(dirs ${L_DIRS})
  set(links ${L_LINKS})
  list(GET dirs 0 first_dir)
  if(first_dir IN_LIST VORNAX_LAYERS)
    foreach(used ${VORNAX_USES_${first_dir}})
      if(NOT (first_dir STREQUAL "programs" AND used IN_LIST VORNAX_BACKEND_LAYERS))
        vornax_layer_library(${used} "${L_SUFFIX}" library)
        list(APPEND links ${library})
      endif()
    endforeach()
  endif()
  set(excluded ${L_EXCLUDE})
  if(EMSCRIPTEN)
    list(APPEND excluded ${L_NATIVE_ONLY})
  else()
    list(APPEND dirs ${L_NATIVE_DIRS})
    list(APPEND links ${L_NATIVE_LINKS})
  endif()
  set(globs)
  foreach(dir ${dirs})
    list(APPEND globs ${VORNAX_ROOT}/${dir}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  foreach(file ${excluded})
    list(REMOVE_ITEM sources ${VORNAX_ROOT}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${VORNAX_ROOT})
  target_link_libraries(${name} PUBLIC ${links})
  vornax_layer_of(${first_dir}/ layer)
  set_target_properties(${name} PROPERTIES VORNAX_LAYER "${layer}")
endfunction()

# vornax_backend(NAME [SUFFIX s] [LINKS lib...]): the backend in pc/backends/NAME
# as the library vornax_NAME plus the suffix, linked into the launcher of the
# same suffix; what links it sees VORNAX_HAVE_NAME (upper case), which builds
# its entry of programs/backend_list.cpp. The backends' libraries are kept in
# the global property VORNAX_BACKEND_LIBRARIES plus the suffix.
function(vornax_backend name)
  cmake_parse_arguments(B "" "SUFFIX" "LINKS" ${ARGN})
  set(library vornax_${name}${B_SUFFIX})
  vornax_layer(${library} DIRS pc/backends/${name} SUFFIX "${B_SUFFIX}" LINKS ${B_LINKS})
  string(TOUPPER "${name}" upper)
  target_compile_definitions(${library} PUBLIC VORNAX_HAVE_${upper}=1)
  target_link_libraries(vornax_launcher${B_SUFFIX} PUBLIC ${library})
  set_property(GLOBAL APPEND PROPERTY VORNAX_BACKEND_LIBRARIES${B_SUFFIX} ${library})
endfunction()

# vornax_layers([SUFFIX s] [OPTIONS flag...]): the program's layers, each a
# library named vornax_LAYER plus the suffix and linking the same-suffixed
# layers below it; the options go to every one of them and to what links them
# (the web edition builds the layers a second time for its threaded build).
function(vornax_layers)
  cmake_parse_arguments(S "" "SUFFIX" "OPTIONS" ${ARGN})
  set(s "${S_SUFFIX}")
  vornax_layer(vornax_host${s} DIRS host SUFFIX "${s}"
               NATIVE_ONLY host/png_writer.cpp host/png_encoder.cpp host/png_compressor.cpp
               host/large_buffer.cpp host/shared_threads.cpp
               NATIVE_LINKS ZLIB::ZLIB Threads::Threads)
  vornax_layer(vornax_pc${s} DIRS pc SUFFIX "${s}")
  target_include_directories(vornax_pc${s} PUBLIC ${VORNAX_FONT_INCLUDE_DIR})
  add_dependencies(vornax_pc${s} vornax_font)
  vornax_layer(vornax_core${s} DIRS core SUFFIX "${s}")
  # compute uses nothing: pure kernels and engines (the fast engine's threads natively).
  vornax_layer(vornax_compute${s} DIRS compute SUFFIX "${s}" NATIVE_DIRS compute/engine NATIVE_LINKS Threads::Threads)
  vornax_layer(vornax_display${s} DIRS display SUFFIX "${s}")
  vornax_layer(vornax_files${s} DIRS files SUFFIX "${s}" NATIVE_ONLY files/picture_drawing.cpp)
  vornax_layer(vornax_print${s} DIRS print SUFFIX "${s}")
  vornax_layer(vornax_app${s} DIRS app SUFFIX "${s}")
  # The programs' launcher and backend list; each build links the backends it
  # offers (vornax_backend).
  vornax_layer(vornax_launcher${s} DIRS programs SUFFIX "${s}" EXCLUDE programs/main.cpp)
  if(S_OPTIONS)
    foreach(layer host pc core compute display files print app launcher)
      target_compile_options(vornax_${layer}${s} PUBLIC ${S_OPTIONS})
    endforeach()
  endif()
endfunction()

vornax_layers()
