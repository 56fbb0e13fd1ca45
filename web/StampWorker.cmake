# Writes the built site's service worker from its template: the worker's build key is a digest of
# every file it keeps, so any changed file makes a new worker with a cache of its own.
#   cmake -DSITE=build-web/site -DTEMPLATE=web/page/sw.js -P web/StampWorker.cmake
set(files index.html netful.js netful.wasm netful.data manifest.webmanifest icon-192.png icon-512.png
    icon-maskable-512.png)
set(digests "")
set(quoted "")
foreach(f ${files})
    if(NOT EXISTS ${SITE}/${f})
        message(FATAL_ERROR "${SITE}/${f} is missing: the service worker would keep an incomplete build")
    endif()
    file(SHA256 ${SITE}/${f} digest)
    string(APPEND digests "${f} ${digest}\n")
    list(APPEND quoted "\"${f}\"")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 NETFUL_BUILD)
list(JOIN quoted ", " NETFUL_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
