# The browser build's libraries: built from Debian's source packages by scripts/build-web into one
# folder (TETHER_WEB_DEPS), given here under the desktop build's target names so that the rest
# of the build reads the same.
if(NOT TETHER_WEB_DEPS OR NOT EXISTS "${TETHER_WEB_DEPS}/VERSIONS")
  message(FATAL_ERROR "TETHER_WEB_DEPS must name the libraries built by scripts/build-web (got \"${TETHER_WEB_DEPS}\")")
endif()
set(_web "${TETHER_WEB_DEPS}")

function(tether_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes "")
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes "${_web}/include/${dir}")
  endforeach()
  set(libs "")
  foreach(lib ${ARG_LIBS})
    if(NOT EXISTS "${_web}/lib/lib${lib}.a")
      message(FATAL_ERROR "${_web}/lib/lib${lib}.a is missing: run scripts/build-web --deps again")
    endif()
    list(APPEND libs "${_web}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

tether_web_target(SDL2::SDL2 INCLUDES SDL2 LIBS SDL2)
# SDL2_mixer's static library does not carry its decoders: they are linked after it.
tether_web_target(SDL2_mixer::SDL2_mixer INCLUDES SDL2 LIBS SDL2_mixer vorbisfile vorbis ogg)
# The browser links SDL in: no library is opened at run time there.
set(TETHER_SDL_LIBS SDL2::SDL2 SDL2_mixer::SDL2_mixer)
tether_web_target(box2d::box2d INCLUDES . LIBS box2d)
tether_web_target(PkgConfig::bullet INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
tether_web_target(Freetype::Freetype INCLUDES freetype2 LIBS freetype)
# Debian's mirror carries no source of Recast/Detour to build for the web (its .dsc names tarballs
# the mirror does not have), so the page goes without navigation: the engine's navigation world is
# replaced by web/NavWorldWithoutRecast.cpp (see CMakeLists.txt). The game itself does not walk.
add_library(recast::navigation INTERFACE IMPORTED)
tether_web_target(glm::glm INCLUDES .)
tether_web_target(nlohmann_json::nlohmann_json INCLUDES .)
# Debian's libstb carries the implementations; here they are compiled once (web/shims).
add_library(tether_stb STATIC ${PROJECT_SOURCE_DIR}/web/shims/stb.c)
target_include_directories(tether_stb SYSTEM PUBLIC "${_web}/include")
add_library(PkgConfig::stb ALIAS tether_stb)
# No threads in the browser build (they would need cross-origin isolation headers to run).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(TETHER_DESKTOP_LIBS "")

# What the bundled C++ library lacks, bridged in one place: web/shims comes before it on the
# include path. Exceptions are on: the JSON reader reports bad data by throwing.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Routines hand over to each other by tail calls (a coroutine resuming the next); browsers run
# WebAssembly's tail calls.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/shims)
# clang 14 finds the coroutine machinery only under std::experimental in this library and says so.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
set(TETHER_TESTS OFF CACHE BOOL "" FORCE)
set(TETHER_BENCH OFF CACHE BOOL "" FORCE)
