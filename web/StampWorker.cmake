# Writes the built site's service worker from its template: the worker carries each kept file's
# digest, to check what it keeps, and its build key is a digest of those and of the worker itself,
# so a changed file makes a new worker with a cache of its own and a build of the same bytes keeps
# its key.
#   cmake -DSITE=build-web/site -DTEMPLATE=web/page/sw.js -P web/StampWorker.cmake
set(files index.html netful.js netful.wasm netful.data manifest.webmanifest icon-192.png icon-512.png
    icon-maskable-512.png)
file(SHA256 ${TEMPLATE} digests)
set(listed "")
foreach(f ${files})
    if(NOT EXISTS ${SITE}/${f})
        message(FATAL_ERROR "${SITE}/${f} is missing: the service worker would keep an incomplete build")
    endif()
    file(SHA256 ${SITE}/${f} digest)
    string(APPEND digests "\n${f} ${digest}")
    list(APPEND listed "\n  \"${f}\": \"${digest}\"")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 NETFUL_BUILD)
list(JOIN listed "," NETFUL_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js.tmp @ONLY)
file(RENAME ${SITE}/sw.js.tmp ${SITE}/sw.js)
