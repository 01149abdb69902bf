# Finishes the built site in SITE (the build directory of the web edition):
# the service worker gets the site's version, a hash of every file it keeps
# for offline use, and each of those files is precompressed beside itself
# (NAME.gz, and NAME.br where the brotli tool is found) for the server.
#   cmake -DSITE=DIR -DTEMPLATE=web/site/vornax_sw.js.in [-DBROTLI=PATH] -P web/site/make_site.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "usage: cmake -DSITE=DIR -DTEMPLATE=FILE [-DBROTLI=PATH] -P make_site.cmake")
endif()

set(kept_patterns *.html *.css *.js *.wasm *.webmanifest *.svg *.png)
set(files "")
foreach(pattern ${kept_patterns})
  file(GLOB found RELATIVE "${SITE}" "${SITE}/${pattern}")
  list(APPEND files ${found})
endforeach()
list(REMOVE_ITEM files vornax_sw.js)
list(SORT files)

set(listing "")
set(json_files "\"./\"")
foreach(name ${files})
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND listing "${name} ${hash}\n")
  string(APPEND json_files ", \"${name}\"")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING "${version}" 0 16 VORNAX_SITE_VERSION)
set(VORNAX_SITE_FILES "[${json_files}]")
configure_file("${TEMPLATE}" "${SITE}/vornax_sw.js" @ONLY)
list(APPEND files vornax_sw.js)

foreach(name ${files})
  set(source "${SITE}/${name}")
  execute_process(COMMAND gzip -9 -n -k -f "${source}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  if(BROTLI)
    execute_process(COMMAND "${BROTLI}" -q 11 -f -o "${source}.br" "${source}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli could not compress ${source}")
    endif()
  endif()
  # The tools give the copy its source's time; the server takes a copy only
  # when it is not older than its source, so a stale one is never sent.
  file(TOUCH_NOCREATE "${source}.gz")
  if(BROTLI)
    file(TOUCH_NOCREATE "${source}.br")
  endif()
endforeach()
message(STATUS "The site's version: ${VORNAX_SITE_VERSION}")
