# Emscripten's packager gives the packed data a random id at every link. Nothing in this build
# reads it (it keys the packager's own IndexedDB copy, which is off here), but it made every relink
# a new build to the service worker, and every returning player download it all again. It becomes a
# digest of the data instead: the same sources link to the same bytes.
#   cmake -DJS=build-web/site/netful.js -DDATA=build-web/site/netful.data -P web/FixPackageId.cmake
file(READ ${JS} js)
set(pattern "\"package_uuid\": ?\"[0-9a-f-]+\"")
string(REGEX MATCHALL "${pattern}" found "${js}")
list(LENGTH found count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${JS}: ${count} packaged-data ids, not 1: the packager's output changed")
endif()
file(SHA256 ${DATA} d)
string(SUBSTRING ${d} 0 8 a)
string(SUBSTRING ${d} 8 4 b)
string(SUBSTRING ${d} 12 4 c)
string(SUBSTRING ${d} 16 4 e)
string(SUBSTRING ${d} 20 12 f)
string(REGEX REPLACE "${pattern}" "\"package_uuid\":\"${a}-${b}-${c}-${e}-${f}\"" js "${js}")
file(WRITE ${JS}.tmp "${js}")
file(RENAME ${JS}.tmp ${JS})
