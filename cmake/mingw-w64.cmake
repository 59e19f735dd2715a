# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads).
# NOTELOOM_WIN_PREFIX names the folder holding the Windows builds of the
# libraries (scripts/windows.sh passes its cache folder).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NOTELOOM_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NOTELOOM_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NOTELOOM_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${NOTELOOM_MINGW_HOST}-windres)

# Passed on to try_compile projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NOTELOOM_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${NOTELOOM_MINGW_HOST} ${NOTELOOM_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config and wx-config look in the libraries' folder only.
if(NOTELOOM_WIN_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${NOTELOOM_WIN_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  set(WX_CONFIG "${NOTELOOM_WIN_PREFIX}/bin/wx-config" CACHE FILEPATH "wx-config of the Windows build")
endif()

# No DLLs beyond Windows' own: the C and C++ runtimes and winpthread go in.
# wx-config names zlib and libpng as -lz -lpng: they are in the same folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
if(NOTELOOM_WIN_PREFIX)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -L${NOTELOOM_WIN_PREFIX}/lib")
endif()
