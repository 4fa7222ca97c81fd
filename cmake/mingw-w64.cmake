# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler; what it
# builds runs here under Wine. Used for the project (build-win/) and for the
# Qt and libjpeg-turbo that scripts/win-deps.sh builds into its cache.
#
# MARKORA_WIN_DEPS names the prefixes of those Windows libraries (a list);
# they are searched like the MinGW sysroot, never the host's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix flavour, because only it has std::thread and std::mutex.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile runs this file again in a fresh project; without this the
# dependency prefixes would vanish there.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MARKORA_WIN_DEPS)
if(NOT MARKORA_WIN_DEPS AND DEFINED ENV{MARKORA_WIN_DEPS})
  set(MARKORA_WIN_DEPS "$ENV{MARKORA_WIN_DEPS}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${MARKORA_WIN_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${MARKORA_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and gtest_discover_tests start the test programs through this.
find_program(MARKORA_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(MARKORA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MARKORA_WINE64})
endif()
