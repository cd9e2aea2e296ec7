# Cross build for 64-bit ARM Linux, the phone's CPU, with Debian's cross compiler and an arm64
# sysroot of Debian's libraries (scripts/arm64.sh makes it); programs run under qemu-aarch64.
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DSHELFTOWN_ARM64_SYSROOT=~/.cache/shelftown/arm64/sysroot
# The compiler's defaults are the ARMv8-A baseline every arm64 phone has; NEON is part of it,
# so the loops the compiler vectorises on x86-64 get NEON code here without other flags.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# GCC notes that GCC 10 changed how some pairs are passed on arm64: nothing built here mixes
# objects of GCC 9 and older.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

if(NOT SHELFTOWN_ARM64_SYSROOT)
  if(DEFINED ENV{SHELFTOWN_ARM64_SYSROOT})
    set(SHELFTOWN_ARM64_SYSROOT $ENV{SHELFTOWN_ARM64_SYSROOT})
  else()
    set(SHELFTOWN_ARM64_SYSROOT $ENV{HOME}/.cache/shelftown/arm64/sysroot)
  endif()
endif()
if(NOT EXISTS ${SHELFTOWN_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu)
  message(FATAL_ERROR "no arm64 sysroot at ${SHELFTOWN_ARM64_SYSROOT}: scripts/arm64.sh makes it")
endif()
# Try-compiles run in their own projects: they need the sysroot's place too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SHELFTOWN_ARM64_SYSROOT)

set(CMAKE_SYSROOT ${SHELFTOWN_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${SHELFTOWN_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${SHELFTOWN_ARM64_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${SHELFTOWN_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${SHELFTOWN_ARM64_SYSROOT}/usr/share/pkgconfig)

# Test programs (and GoogleTest's discovery of their cases) run through the emulator, which
# finds the arm64 loader and libraries in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${SHELFTOWN_ARM64_SYSROOT})
