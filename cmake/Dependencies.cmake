# Every dependency comes from Debian's packages (scripts/install-deps); nothing is downloaded.
if(EMSCRIPTEN)
  # The browser build: the same libraries built from Debian's sources by scripts/build-web.
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
# Bullet's own CMake config is broken in Debian's package; pkg-config is not.
pkg_check_modules(bullet REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(epoxy REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)
# What only the desktop has: GL through libepoxy, installed fonts through fontconfig.
set(TETHER_DESKTOP_LIBS PkgConfig::epoxy Fontconfig::Fontconfig)
# SDL2 and SDL2_mixer are opened at run time (engine/sdl): only their headers are used at build
# time, so a headless run loads neither them nor the libraries they pull in.
get_target_property(_sdl_includes SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(_mixer_includes SDL2_mixer::SDL2_mixer INTERFACE_INCLUDE_DIRECTORIES)
add_library(tether::sdl_headers INTERFACE IMPORTED)
target_include_directories(tether::sdl_headers SYSTEM INTERFACE ${_sdl_includes} ${_mixer_includes})
target_link_libraries(tether::sdl_headers INTERFACE ${CMAKE_DL_LIBS})
set(TETHER_SDL_LIBS tether::sdl_headers)
# A library none of a program's code calls is not loaded when it starts.
add_link_options(LINKER:--as-needed)
if(TETHER_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TETHER_BENCH)
  find_package(benchmark REQUIRED)
endif()
# Recast/Detour ships neither a CMake config nor a pkg-config file: its headers and libraries
# are found by name.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_TILECACHE_LIBRARY DetourTileCache REQUIRED)
add_library(recast::navigation INTERFACE IMPORTED)
target_include_directories(recast::navigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast::navigation INTERFACE ${DETOUR_TILECACHE_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
