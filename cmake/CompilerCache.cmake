# Every flavour compiles through ccache when the machine has it (scripts/setup installs it).  The
# cache lives beside the other build caches, outside the repository, so a fresh clone on the same
# machine (CI's) finds what a session compiled.  The clone's own folder is the base directory:
# ccache rewrites paths under it to relative ones, so a clone elsewhere hits the same entries.
# MW_NO_CCACHE=1 in the environment at configure time turns it off.
find_program(MW_CCACHE ccache)
if(MW_CCACHE AND NOT "$ENV{MW_NO_CCACHE}")
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(mw_cache_home "$ENV{XDG_CACHE_HOME}")
  else()
    set(mw_cache_home "$ENV{HOME}/.cache")
  endif()
  # hash_dir off: objects with debug information are shared between clones too (their
  # compilation folder in the debug information is the first clone's).
  set(mw_launcher
      ${CMAKE_COMMAND} -E env "CCACHE_DIR=${mw_cache_home}/mazewright/ccache"
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=8G
      ${MW_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${mw_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${mw_launcher})
endif()
