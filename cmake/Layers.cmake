# The program's layers, written once for the native build (CMakeLists.txt) and
# the web edition (web/CMakeLists.txt): the compile flags, the font and one
# static library per layer folder, each linking only the layers below it
# (ARCHITECTURE.md; the test "layering" checks the includes). The parts that
# need zlib, threads or x86 code are marked NATIVE and left out of the web
# edition, which brings its own row engine and kernels' build.
get_filename_component(VORNAX_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Every depth depends on the exact order of the kernels' and the driver's
# floating-point operations: never let the compiler contract or reorder them.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

include(${CMAKE_CURRENT_LIST_DIR}/Font.cmake)

# vornax_layer(NAME DIRS folder... [LINKS lib...] [EXCLUDE file...]
#              [NATIVE_DIRS folder...] [NATIVE_LINKS lib...] [NATIVE_ONLY file...])
# Folders and files are relative to the top of the tree.
function(vornax_layer name)
  cmake_parse_arguments(L "" "" "DIRS;LINKS;EXCLUDE;NATIVE_DIRS;NATIVE_LINKS;NATIVE_ONLY" ${ARGN})
  set(dirs ${L_DIRS})
  set(links ${L_LINKS})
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
endfunction()

# vornax_layers([SUFFIX s] [OPTIONS flag...]): the program's layers, each a
# library named vornax_LAYER plus the suffix and linking the same-suffixed
# layers below it; the options go to every one of them and to what links them
# (the web edition builds the layers a second time for its threaded build).
function(vornax_layers)
  cmake_parse_arguments(S "" "SUFFIX" "OPTIONS" ${ARGN})
  set(s "${S_SUFFIX}")
  vornax_layer(vornax_host${s} DIRS host NATIVE_ONLY host/png_writer.cpp host/png_encoder.cpp host/png_compressor.cpp
               host/large_buffer.cpp host/shared_threads.cpp
               NATIVE_LINKS ZLIB::ZLIB Threads::Threads)
  vornax_layer(vornax_pc${s} DIRS pc LINKS vornax_host${s})
  target_include_directories(vornax_pc${s} PUBLIC ${VORNAX_FONT_INCLUDE_DIR})
  add_dependencies(vornax_pc${s} vornax_font)
  vornax_layer(vornax_core${s} DIRS core LINKS vornax_pc${s})
  # compute uses nothing: pure kernels and engines (the fast engine's threads natively).
  vornax_layer(vornax_compute${s} DIRS compute NATIVE_DIRS compute/engine NATIVE_LINKS Threads::Threads)
  vornax_layer(vornax_display${s} DIRS display LINKS vornax_core${s})
  vornax_layer(vornax_files${s} DIRS files LINKS vornax_display${s} NATIVE_ONLY files/picture_drawing.cpp)
  vornax_layer(vornax_print${s} DIRS print LINKS vornax_display${s})
  vornax_layer(vornax_app${s} DIRS app LINKS vornax_files${s} vornax_print${s} vornax_compute${s})
  # The programs' launcher and backend list; each build links the backends it offers.
  vornax_layer(vornax_launcher${s} DIRS programs EXCLUDE programs/main.cpp LINKS vornax_app${s})
  if(S_OPTIONS)
    foreach(layer host pc core compute display files print app launcher)
      target_compile_options(vornax_${layer}${s} PUBLIC ${S_OPTIONS})
    endforeach()
  endif()
endfunction()

vornax_layers()
