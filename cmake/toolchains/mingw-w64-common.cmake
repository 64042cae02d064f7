# What the Windows toolchains share: Debian's mingw-w64 for MW_TRIPLE, POSIX thread model
# (std::thread, GoogleTest), fully static.  The per-triple files set CMAKE_SYSTEM_PROCESSOR,
# MW_TRIPLE and MW_ARCH_FLAGS, then include this one.
set(CMAKE_SYSTEM_NAME Windows)

# The unsuffixed compiler is an alternatives link to the win32 thread model: name -posix.
set(CMAKE_C_COMPILER ${MW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MW_TRIPLE}-windres)
set(CMAKE_AR ${MW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Target libraries: the mingw sysroot (zlib) and the project's cache prefix (libpng, libjpeg).
if(NOT DEFINED MW_DEPS_PREFIX)
  if(DEFINED ENV{MW_DEPS_PREFIX})
    set(MW_DEPS_PREFIX "$ENV{MW_DEPS_PREFIX}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(MW_DEPS_PREFIX "$ENV{XDG_CACHE_HOME}/mazewright/${MW_TRIPLE}")
  else()
    set(MW_DEPS_PREFIX "$ENV{HOME}/.cache/mazewright/${MW_TRIPLE}")
  endif()
endif()
set(MW_DEPS_PREFIX "${MW_DEPS_PREFIX}" CACHE PATH "prefix holding mingw builds of libpng and libjpeg")
set(CMAKE_FIND_ROOT_PATH /usr/${MW_TRIPLE} "${MW_DEPS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The sysroot has libz.a and libz.dll.a; the import library would make every .exe need zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_C_FLAGS_INIT "${MW_ARCH_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${MW_ARCH_FLAGS}")
# Fully static: libgcc, libstdc++ and winpthread inside the .exe, only system DLLs imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# ctest runs target executables through this.
get_filename_component(_mw_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_mw_root}/scripts/wine-run")
