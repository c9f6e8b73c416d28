# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix); the test
# programs run under Wine (wine64) in a prefix of the build folder's own.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VISTREL_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex exist, as on Windows with any C++17 compiler.
set(CMAKE_C_COMPILER ${VISTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VISTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VISTREL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VISTREL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VISTREL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers of the target only: mingw's own and the dependencies built for Windows
# (scripts/windows-deps installs them into VISTREL_WINDOWS_DEPS).
if(NOT VISTREL_WINDOWS_DEPS)
  set(VISTREL_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps)
endif()
set(VISTREL_WINDOWS_DEPS ${VISTREL_WINDOWS_DEPS} CACHE PATH "Dependencies built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${VISTREL_MINGW_TRIPLE} ${VISTREL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program and library carries its own C++ runtime (libgcc, libstdc++, winpthread): the
# plug-in DLL must load into a host that ships no mingw DLLs, and a test program then runs under
# Wine as it is, with nothing copied beside it. All modules share msvcrt's heap.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# Programs built here run under Wine through scripts/wine: headless, without Wine's messages and
# never in the user's own prefix.
if(NOT VISTREL_WINEPREFIX)
  set(VISTREL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
endif()
set(VISTREL_WINEPREFIX ${VISTREL_WINEPREFIX} CACHE PATH "Wine prefix the test programs run in")
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env VISTREL_WINEPREFIX=${VISTREL_WINEPREFIX} ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine)
