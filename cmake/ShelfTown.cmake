# Shared build helpers: dependency lookup and the one way to add a test program.

macro(shelftown_find_dependencies)
  find_package(PkgConfig REQUIRED)
  find_package(SDL2 CONFIG REQUIRED)
  # Debian's SDL2_image version file is broken: ask without a version.
  find_package(SDL2_image CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  find_package(SDL2_mixer CONFIG REQUIRED)
  find_package(CURL REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(nlohmann_json 3.11 REQUIRED)
  find_package(OpenSSL REQUIRED)
  find_package(glm CONFIG REQUIRED)
  find_package(fmt REQUIRED)
  find_package(Threads REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  # The game server's PostgreSQL store.
  pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
  # The Android host bridge over JNI builds wherever jni.h is found; on the desktop that is
  # Debian's JDK 17, which also runs the bridge's tests in an embedded VM.
  if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    file(GLOB _debian_jdk17 LIST_DIRECTORIES true /usr/lib/jvm/java-17-openjdk-*)
    if(_debian_jdk17)
      list(GET _debian_jdk17 0 JAVA_HOME)
      set(ENV{JAVA_HOME} ${JAVA_HOME})
    endif()
  endif()
  find_package(JNI COMPONENTS JVM)
  find_package(Java COMPONENTS Development)
  if(SHELFTOWN_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(SHELFTOWN_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endmacro()

# Start-up link flags for the desktop's ELF linker: a library nothing in a binary uses is not
# recorded as needed (so the loader never maps it), the symbol tables are optimised for lookup,
# and relative relocations are packed (the sanitized build has millions: packed, its binaries
# are a quarter smaller and start a quarter faster; needs glibc 2.36). Each is asked of the
# linker first; the browser toolchain's linker lacks them and gets none.
function(shelftown_add_startup_link_options)
  if(EMSCRIPTEN OR APPLE OR WIN32)
    return()
  endif()
  include(CheckLinkerFlag)
  foreach(flag -Wl,--as-needed -Wl,-O1 -Wl,--hash-style=gnu -Wl,-z,pack-relative-relocs)
    string(MAKE_C_IDENTIFIER "SHELFTOWN_LINKER_HAS${flag}" known)
    check_linker_flag(CXX ${flag} ${known})
    if(${known})
      add_link_options(${flag})
    endif()
  endforeach()
endfunction()

# shelftown_link_all_folders(TARGET)
# Links every engine/ and game/ folder's objects straight into TARGET instead of the `engine` and
# `game` shared libraries: the shipped game is then one binary whose calls between folders are
# direct and whose own symbols need no run-time lookup (what hidden visibility would give the
# libraries), and the loader maps only the third-party libraries. Tests keep the two libraries.
# The browser build links its static `engine` and `game` as before.
function(shelftown_link_all_folders target)
  if(EMSCRIPTEN)
    target_link_libraries(${target} PRIVATE game engine)
    return()
  endif()
  set(folders "")
  foreach(dir ${SHELFTOWN_ENGINE_FOLDERS})
    list(APPEND folders engine_${dir})
  endforeach()
  foreach(dir ${SHELFTOWN_GAME_FOLDERS})
    list(APPEND folders game_${dir})
  endforeach()
  target_link_libraries(${target} PRIVATE ${folders})
endfunction()

# Reads cmake/layers.txt, the allowed folder graph, into SHELFTOWN_USES_<engine_core>: the folder
# libraries each folder links.
function(shelftown_read_layers)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([a-z_]+/[a-z_]+):(.*)$")
      string(REPLACE "/" "_" target ${CMAKE_MATCH_1})
      string(STRIP "${CMAKE_MATCH_2}" uses)
      string(REPLACE "/" "_" uses "${uses}")
      separate_arguments(uses)
      set(SHELFTOWN_USES_${target} "${uses}" PARENT_SCOPE)
      set_property(GLOBAL APPEND PROPERTY SHELFTOWN_LAYER_FOLDERS ${target})
    endif()
  endforeach()
endfunction()

# shelftown_folder_library(SOURCES a.cpp ... [LIBS third-party ...] [PRIVATE_LIBS ...])
# The library of one engine/ or game/ folder (engine/core → engine_core): an object library whose
# objects go into the `engine` or `game` shared library, linked against exactly the folders the
# allowed table lists for it.
function(shelftown_folder_library)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name ${folder})
  get_property(known GLOBAL PROPERTY SHELFTOWN_LAYER_FOLDERS)
  if(NOT name IN_LIST known)
    message(FATAL_ERROR "${folder} is not in cmake/layers.txt: add the folder and what it uses")
  endif()
  add_library(${name} OBJECT ${F_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(folder MATCHES "^game/")
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/game)
  endif()
  target_link_libraries(${name}
    PUBLIC ${SHELFTOWN_USES_${name}} glm::glm fmt::fmt nlohmann_json::nlohmann_json ${F_LIBS}
    PRIVATE ${F_PRIVATE_LIBS})
endfunction()

# shelftown_add_test(NAME SOURCES a.cpp b.cpp LIBS engine ... [ENVIRONMENT VAR=VALUE]
#                    [PROPERTIES KEY VALUE ...])
# One GoogleTest program; each TEST becomes a CTest case run from the build directory,
# with the packaged resource tree reachable through SHELFTOWN_ASSETS. PROPERTIES go to every
# case (for example FIXTURES_REQUIRED).
function(shelftown_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENVIRONMENT;PROPERTIES" ${ARGN})
  if(NOT T_ENVIRONMENT)
    set(T_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
  endif()
  add_executable(${name} ${T_SOURCES})
  # Programs on the engine or the game start from tests/support's main, which registers the
  # components before any test runs; the others from GoogleTest's own.
  if(game IN_LIST T_LIBS)
    set(main shelftown_test_support_game)
  elseif(engine IN_LIST T_LIBS OR shelftown_server_core IN_LIST T_LIBS)
    set(main shelftown_test_support_engine)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    SHELFTOWN_TEST_ASSETS="${SHELFTOWN_ASSET_DIR}"
    SHELFTOWN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SHELFTOWN_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(${name} assets)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}" ${T_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()

# shelftown_add_bench(NAME SOURCES a.cpp LIBS engine ...)
function(shelftown_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    SHELFTOWN_TEST_ASSETS="${SHELFTOWN_ASSET_DIR}"
    SHELFTOWN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(${name} assets)
endfunction()
