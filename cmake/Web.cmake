# The web build (emcmake): the libraries come from web.sh's cache of static libraries built from
# Debian's source packages (SHELFTOWN_WEB_DEPS, default build/web-deps/prefix); the header-only
# libraries are Debian's own headers, linked into that prefix's include folder by web.sh.

set(SHELFTOWN_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH "web.sh's library prefix")
# The resource tree to preload at /assets: web.sh passes the packed tree (tools/webassets).
set(SHELFTOWN_WEB_ASSETS ${CMAKE_SOURCE_DIR}/build/release/assets CACHE PATH "packaged resource tree")

# An imported target of one static library in the prefix.
function(shelftown_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${SHELFTOWN_WEB_DEPS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES "${SHELFTOWN_WEB_DEPS}/include;${SHELFTOWN_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

macro(shelftown_find_web_dependencies)
  if(NOT EXISTS ${SHELFTOWN_WEB_DEPS}/lib/libSDL2.a)
    message(FATAL_ERROR "no web libraries in ${SHELFTOWN_WEB_DEPS}: run ./web.sh --deps first")
  endif()
  shelftown_web_library(ZLIB::ZLIB libz.a)
  shelftown_web_library(PNG::PNG libpng16.a ZLIB::ZLIB)
  shelftown_web_library(Freetype::Freetype libfreetype.a PNG::PNG ZLIB::ZLIB)
  shelftown_web_library(SQLite::SQLite3 libsqlite3.a)
  shelftown_web_library(SDL2::SDL2 libSDL2.a)
  shelftown_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2 PNG::PNG)
  shelftown_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 Freetype::Freetype)
  shelftown_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
  foreach(header_only glm::glm nlohmann_json::nlohmann_json)
    add_library(${header_only} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${header_only} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${SHELFTOWN_WEB_DEPS}/include)
  endforeach()
  add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
  set_target_properties(fmt::fmt PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${SHELFTOWN_WEB_DEPS}/include
    INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
  # Standard headers the browser toolchain's C++ library lacks (web/include).
  include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
  # The game throws and catches (JSON, resources, routines): the browser build keeps exceptions.
  # Coroutines that resume one another (symmetric transfer) need WebAssembly tail calls, which
  # current browsers run. The toolchain's coroutine support still warns that it is the old one.
  add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
  add_link_options(-fexceptions -mtail-call)
endmacro()

# The game's wasm and JavaScript, the packaged resource tree preloaded into the browser's file
# system at /assets; SDL draws through WebGL (OpenGL ES 2) or in software (AppLoopWeb.cpp).
function(shelftown_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # Every object of the two libraries, also those only reached through a static initialiser (the
  # asset loaders register themselves that way); on the desktop they are shared libraries.
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive" $<TARGET_FILE:game> $<TARGET_FILE:engine> "LINKER:--no-whole-archive")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ccall]
    # The page host's answers to a query are malloc'ed texts the game frees.
    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
    -sMODULARIZE=0 -sINVOKE_RUN=1
    # SDL's audio and its timers call these JavaScript helpers of the toolchain (a file, because
    # their names start with '$').
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
    "SHELL:--preload-file ${SHELFTOWN_WEB_ASSETS}@/assets"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config/dev.settings.json@/settings/dev.settings.json")
  # The page's JavaScript pieces the game links in (the canvas's pixel ratio, web/library-page.js).
  target_link_options(${target} PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library-page.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library-page.js)
  # The page itself (index.html, host.js, the service worker, the manifest and icons) is made
  # beside the game by web.sh (tools/webassets/page.py) once the game is linked.
endfunction()
