# The browser build (netful.js, netful.wasm, netful.data and the page) and a headless build that
# node runs, used to check that a game plays the same in wasm as natively.

set(web_out ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${web_out})

# The font, cut down to the characters the atlas bakes (ASCII and Latin-1) when fonttools is
# there: a tenth of the download.
set(web_font_source /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(web_pack ${CMAKE_BINARY_DIR}/pack)
set(web_font ${web_pack}/fonts/DejaVuSans-Bold.ttf)
# Debian's python, which python3-fonttools installs into (a python3 earlier on PATH may lack it).
set(web_python /usr/bin/python3)
execute_process(COMMAND ${web_python} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
    OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools EQUAL 0)
    add_custom_command(OUTPUT ${web_font}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${web_pack}/fonts
        COMMAND ${web_python} -m fontTools.subset ${web_font_source} --unicodes=U+0020-007E,U+00A0-00FF
                --layout-features= --no-hinting --output-file=${web_font}
        DEPENDS ${web_font_source} VERBATIM)
else()
    message(STATUS "python3-fonttools not found: the web build packs the whole font")
    add_custom_command(OUTPUT ${web_font}
        COMMAND ${CMAKE_COMMAND} -E copy ${web_font_source} ${web_font}
        DEPENDS ${web_font_source} VERBATIM)
endif()
add_custom_target(netful_web_font DEPENDS ${web_font})

# The sprite sheet, drawn at build time by the same wasm code under node: the page uploads it as it
# is rather than spending a good part of its start drawing it.
set(web_sprites ${web_pack}/art/sprites.rgba)
add_executable(netful_bake_sprites ${CMAKE_SOURCE_DIR}/web/bake/BakeSprites.cpp)
target_link_libraries(netful_bake_sprites PRIVATE netful_art)
target_link_options(netful_bake_sprites PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
add_custom_command(OUTPUT ${web_sprites}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_pack}/art
    COMMAND node $<TARGET_FILE:netful_bake_sprites> ${web_sprites}
    DEPENDS netful_bake_sprites VERBATIM)
add_custom_target(netful_web_sprites DEPENDS ${web_sprites})
target_compile_definitions(netful_art PRIVATE NETFUL_BAKED_SPRITES="/assets/art/sprites.rgba")

# The app's icons, drawn at build time by the same art code.
set(web_icons ${web_out}/icon-192.png ${web_out}/icon-512.png ${web_out}/icon-maskable-512.png)
add_executable(netful_bake_icons ${CMAKE_SOURCE_DIR}/web/bake/BakeIcons.cpp)
target_link_libraries(netful_bake_icons PRIVATE netful_art netful_debian_headers)
target_link_options(netful_bake_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
add_custom_command(OUTPUT ${web_icons}
    COMMAND node $<TARGET_FILE:netful_bake_icons> ${web_out}
    DEPENDS netful_bake_icons VERBATIM)

file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.cpp)
file(GLOB_RECURSE web_scene_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/scenes/*)
add_executable(netful_web ${web_srcs} ${CMAKE_SOURCE_DIR}/app/Frame.cpp ${CMAKE_SOURCE_DIR}/app/GameSounds.cpp)
add_dependencies(netful_web netful_web_font netful_web_sprites)
target_link_libraries(netful_web PRIVATE netful_game netful_backend netful_runtime)
set_target_properties(netful_web PROPERTIES OUTPUT_NAME netful RUNTIME_OUTPUT_DIRECTORY ${web_out}
    LINK_DEPENDS "${web_scene_files};${web_font};${web_sprites};${CMAKE_SOURCE_DIR}/web/DurableSave.js")
target_link_options(netful_web PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432 -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sMINIFY_HTML=0
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/DurableSave.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/scenes@/assets/scenes"
    "SHELL:--preload-file ${web_font}@/assets/fonts/DejaVuSans-Bold.ttf"
    "SHELL:--preload-file ${web_sprites}@/assets/art/sprites.rgba")
add_custom_command(TARGET netful_web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DJS=$<TARGET_FILE:netful_web> -DDATA=${web_out}/netful.data
            -P ${CMAKE_SOURCE_DIR}/web/FixPackageId.cmake VERBATIM)

# The page, its manifest, and last the service worker that keeps all of them for play offline:
# its cache is named after a digest of every file, so each build gets a cache of its own, and the
# same build the same cache.
set(web_page ${web_out}/index.html ${web_out}/manifest.webmanifest)
add_custom_command(OUTPUT ${web_page}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page/index.html ${web_out}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page/manifest.webmanifest ${web_out}/manifest.webmanifest
    DEPENDS ${CMAKE_SOURCE_DIR}/web/page/index.html ${CMAKE_SOURCE_DIR}/web/page/manifest.webmanifest VERBATIM)
add_custom_command(OUTPUT ${web_out}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${web_out} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/page/sw.js
            -P ${CMAKE_SOURCE_DIR}/web/StampWorker.cmake
    DEPENDS netful_web ${web_page} ${web_icons} ${CMAKE_SOURCE_DIR}/web/page/sw.js
            ${CMAKE_SOURCE_DIR}/web/StampWorker.cmake VERBATIM)

# Compressed copies of the files that shrink (not the PNGs), for the server to send as they are.
find_program(web_gzip gzip REQUIRED)
find_program(web_brotli brotli)
set(web_packed index.html netful.js netful.wasm netful.data manifest.webmanifest sw.js)
set(web_variants "")
foreach(f ${web_packed})
    list(APPEND web_variants ${web_out}/${f}.gz)
    if(web_brotli)
        list(APPEND web_variants ${web_out}/${f}.br)
    endif()
endforeach()
if(NOT web_brotli)
    message(STATUS "brotli not found: the web build makes gzip copies only")
    set(web_brotli "")
endif()
list(JOIN web_packed "," web_packed_arg)
add_custom_command(OUTPUT ${web_variants}
    COMMAND ${CMAKE_COMMAND} -DSITE=${web_out} -DFILES=${web_packed_arg} -DGZIP=${web_gzip} -DBROTLI=${web_brotli}
            -P ${CMAKE_SOURCE_DIR}/web/Compress.cmake
    DEPENDS ${web_out}/sw.js ${CMAKE_SOURCE_DIR}/web/Compress.cmake VERBATIM)
add_custom_target(netful_site ALL DEPENDS ${web_out}/sw.js ${web_variants})

add_executable(netful_node ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/app/Game.cpp
    ${CMAKE_SOURCE_DIR}/app/CommandLine.cpp ${CMAKE_SOURCE_DIR}/app/Assets.cpp ${CMAKE_SOURCE_DIR}/app/OutputGuard.cpp
    ${CMAKE_SOURCE_DIR}/app/GameSounds.cpp ${CMAKE_SOURCE_DIR}/web/headless/NoWindow.cpp)
target_link_libraries(netful_node PRIVATE netful_bot netful_tools netful_game netful_backend netful_runtime)
target_compile_definitions(netful_node PRIVATE NETFUL_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")
set_target_properties(netful_node PROPERTIES OUTPUT_NAME netful-headless)
target_link_options(netful_node PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)

# The engine's own test suites, built for wasm and run under node: the engine must behave in the
# browser exactly as it does natively (the bit-exact trig above all).
if(EXISTS /usr/src/googletest/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(suite core tween physics present)
        file(GLOB_RECURSE wasm_test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${suite}/*.cpp)
        add_executable(wasm_test_${suite} ${wasm_test_srcs})
        target_link_libraries(wasm_test_${suite} PRIVATE netful_game netful_runtime gtest gmock gtest_main)
        target_link_options(wasm_test_${suite} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
            -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
        set_target_properties(wasm_test_${suite} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    endforeach()
endif()
