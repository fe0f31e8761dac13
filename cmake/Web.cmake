# The browser build of the game: tether.js + tether.wasm + tether.data (the packaged content),
# loaded by web/index.html. The levels, sounds and texts are taken from content/ as they are at
# build time; the link reruns whenever one of them changes.
set_target_properties(tether PROPERTIES SUFFIX ".js")

file(GLOB_RECURSE TETHER_WEB_DATA CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/content/resources/* ${PROJECT_SOURCE_DIR}/content/levels/*)
set(TETHER_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "the font packaged for the page's labels")
if(NOT EXISTS "${TETHER_WEB_FONT}")
  message(FATAL_ERROR "${TETHER_WEB_FONT} is missing (Debian's fonts-dejavu-core has it)")
endif()
set(TETHER_WEB_SHELL ${PROJECT_SOURCE_DIR}/web/tether-pre.js ${PROJECT_SOURCE_DIR}/web/remote-config.json)

# The list goes through a file: a literal "$" would be doubled on its way through the generator.
# SDL's own audio and main-loop code calls these from JavaScript.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/library-funcs.json "[\"$autoResumeAudioContext\",\"$dynCall\"]")

target_link_options(tether PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/library-funcs.json
  -sEXPORTED_RUNTIME_METHODS=[callMain]
  -lidbfs.js
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/tether-pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/resources@/content/resources"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/levels@/content/levels"
  "SHELL:--preload-file ${TETHER_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/web/remote-config.json@/web/remote-config.json")
set_property(TARGET tether APPEND PROPERTY LINK_DEPENDS ${TETHER_WEB_DATA} ${TETHER_WEB_SHELL})
