# The browser build of the game: tether.js + tether.wasm + tether.data (the packaged content),
# loaded by web/index.html. The levels, sounds and texts are taken from content/ as they are at
# build time; the link reruns whenever one of them changes.
set_target_properties(tether PROPERTIES SUFFIX ".js")

file(GLOB_RECURSE TETHER_WEB_DATA CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/content/resources/* ${PROJECT_SOURCE_DIR}/content/levels/*)
# The packaged fonts hold only the characters the game's texts use (see web/subset-font.py): the
# whole of DejaVu Sans would be most of the download. Made again when a text changes. Only the
# bold face, which the game's labels use: text asking for the regular one is drawn bold. The
# Japanese, Korean and Chinese texts ask for their own faces of Noto Sans CJK Bold (see
# "Localisation Fonts.json"), each cut to its language's characters; the Japanese face also takes
# the CJK characters of the other texts, as the face the others fall back to.
set(_texts ${PROJECT_SOURCE_DIR}/content/resources/Tarvo/Localisation/Data)
file(GLOB TETHER_WEB_TEXTS CONFIGURE_DEPENDS ${_texts}/*.json)
set(_cjk_texts ${_texts}/Japanese.json ${_texts}/Korean.json ${_texts}/ChineseSimplified.json
               ${_texts}/ChineseTraditional.json)
set(_other_texts ${TETHER_WEB_TEXTS})
list(REMOVE_ITEM _other_texts ${_cjk_texts})
set(TETHER_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "where DejaVuSans*.ttf are (fonts-dejavu-core)")
set(TETHER_WEB_CJK_FONT "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc" CACHE FILEPATH
    "the CJK faces' collection (fonts-noto-cjk)")
set(TETHER_WEB_FONTS "")
# tether_web_font(SOURCE OUT-NAME TEXTS texts... [OPTIONS subset-font.py options...])
function(tether_web_font source out)
  cmake_parse_arguments(ARG "" "" "TEXTS;OPTIONS" ${ARGN})
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} is missing (Debian's fonts-dejavu-core and fonts-noto-cjk have the fonts)")
  endif()
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/fonts/${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/fonts
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/web/subset-font.py ${ARG_OPTIONS} ${source}
            ${CMAKE_CURRENT_BINARY_DIR}/fonts/${out} ${ARG_TEXTS}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/subset-font.py ${ARG_TEXTS} ${source}
    COMMENT "Packaging the characters of ${out} the texts use" VERBATIM)
  set(TETHER_WEB_FONTS ${TETHER_WEB_FONTS} ${CMAKE_CURRENT_BINARY_DIR}/fonts/${out} PARENT_SCOPE)
endfunction()
tether_web_font(${TETHER_WEB_FONT_DIR}/DejaVuSans-Bold.ttf DejaVuSans-Bold.ttf TEXTS ${TETHER_WEB_TEXTS})
# The collection's faces in its own order: JP, KR, SC, TC.
tether_web_font(${TETHER_WEB_CJK_FONT} NotoSansCJKjp-Bold.otf TEXTS ${_texts}/Japanese.json ${_other_texts}
                OPTIONS --cjk --font-number 0)
tether_web_font(${TETHER_WEB_CJK_FONT} NotoSansCJKkr-Bold.otf TEXTS ${_texts}/Korean.json OPTIONS --cjk --font-number 1)
tether_web_font(${TETHER_WEB_CJK_FONT} NotoSansCJKsc-Bold.otf TEXTS ${_texts}/ChineseSimplified.json
                OPTIONS --cjk --font-number 2)
tether_web_font(${TETHER_WEB_CJK_FONT} NotoSansCJKtc-Bold.otf TEXTS ${_texts}/ChineseTraditional.json
                OPTIONS --cjk --font-number 3)
add_custom_target(tether_web_fonts DEPENDS ${TETHER_WEB_FONTS})
add_dependencies(tether tether_web_fonts)
set(TETHER_WEB_SHELL ${PROJECT_SOURCE_DIR}/web/tether-pre.js ${PROJECT_SOURCE_DIR}/web/remote-config.json)

# The list goes through a file: a literal "$" would be doubled on its way through the generator.
# SDL's own audio and main-loop code calls these from JavaScript.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/library-funcs.json "[\"$autoResumeAudioContext\",\"$dynCall\"]")

target_link_options(tether PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  # The smaller of the two allocators and the smallest code: the download is what a player waits for.
  -sMALLOC=emmalloc -Oz
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/library-funcs.json
  -sEXPORTED_RUNTIME_METHODS=[callMain]
  -lidbfs.js
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/tether-pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/resources@/content/resources"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/levels@/content/levels"
  "SHELL:--preload-file ${CMAKE_CURRENT_BINARY_DIR}/fonts@/fonts"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/web/remote-config.json@/web/remote-config.json")
set_property(TARGET tether APPEND PROPERTY LINK_DEPENDS ${TETHER_WEB_DATA} ${TETHER_WEB_SHELL} ${TETHER_WEB_FONTS})
