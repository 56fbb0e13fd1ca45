# Writes NAME.gz and NAME.br beside each named file of the built site, for the server to send to a
# browser that takes them. Made at build time at the strongest settings, once, rather than by the
# server on every request. Without brotli only gzip copies are made, and old .br copies go: a stale
# copy would be served in place of the new file.
#   cmake -DSITE=build-web/site -DFILES=index.html,netful.js -DGZIP=/usr/bin/gzip [-DBROTLI=/usr/bin/brotli]
#         -P web/Compress.cmake
string(REPLACE "," ";" FILES "${FILES}")
foreach(f ${FILES})
    set(file ${SITE}/${f})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing")
    endif()
    # -n: no name or time stamp inside, so the same file compresses to the same bytes.
    execute_process(COMMAND ${GZIP} -9 -n -c ${file} OUTPUT_FILE ${file}.gz.tmp RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip failed on ${file}")
    endif()
    file(RENAME ${file}.gz.tmp ${file}.gz)
    if(BROTLI)
        execute_process(COMMAND ${BROTLI} -q 11 -f -o ${file}.br.tmp ${file} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "brotli failed on ${file}")
        endif()
        file(RENAME ${file}.br.tmp ${file}.br)
    else()
        file(REMOVE ${file}.br)
    endif()
endforeach()
