# Helpers for the project's targets.
#
# Every folder of src/ is one static library named mw_<folder>.  A library is either portable
# (built in both flavours: no <windows.h>) or Win32-only (built only in the windows flavour).
# Operating-system services that portable code needs (alerts, choosing a file, progress, the busy
# cursor, ticks, sounds) are declared by the folder that owns them and implemented twice: a
# *_win32.cpp file in mw_platform_win32 and a *_headless.cpp file in mw_platform_headless.
# Every executable links exactly one of the two (object libraries, so link order never matters).

# Flags for the project's own code only (third-party code keeps its own).
add_library(mw_options INTERFACE)
target_compile_options(mw_options INTERFACE -Wall -Wextra -Wshadow $<$<BOOL:${MW_WERROR}>:-Werror>)
target_include_directories(mw_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(WIN32)
  target_compile_definitions(mw_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

add_library(mw_platform_headless OBJECT)
target_link_libraries(mw_platform_headless PUBLIC mw_options)
if(WIN32)
  add_library(mw_platform_win32 OBJECT)
  target_link_libraries(mw_platform_win32 PUBLIC mw_options user32 gdi32 kernel32 comdlg32 shell32
                                                 winmm advapi32)
endif()

# mw_library(<folder> PORTABLE|WIN32 SOURCES ... [WIN32_SOURCES ...] [LIBS ...] [WIN32_LIBS ...])
# A PORTABLE library builds in both flavours; its WIN32_SOURCES (the Win32 half of a folder
# such as draw/) join it only in the windows flavour.  A WIN32 library builds only there.
function(mw_library folder)
  cmake_parse_arguments(A "PORTABLE;WIN32" "" "SOURCES;WIN32_SOURCES;LIBS;WIN32_LIBS" ${ARGN})
  if(A_WIN32 AND NOT WIN32)
    return()
  endif()
  set(name mw_${folder})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC mw_options ${A_LIBS})
  if(WIN32 AND (A_WIN32 OR A_WIN32_SOURCES))
    target_sources(${name} PRIVATE ${A_WIN32_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_WIN32_LIBS} user32 gdi32 kernel32 comdlg32 shell32
                                         winmm advapi32)
  endif()
endfunction()

# mw_platform(WIN32 <sources> HEADLESS <sources>): the two implementations of a service.
function(mw_platform)
  cmake_parse_arguments(A "" "" "WIN32;HEADLESS;LIBS" ${ARGN})
  target_sources(mw_platform_headless PRIVATE ${A_HEADLESS})
  if(WIN32)
    target_sources(mw_platform_win32 PRIVATE ${A_WIN32})
    if(A_LIBS)
      target_link_libraries(mw_platform_win32 PUBLIC ${A_LIBS})
    endif()
  endif()
endfunction()

# mw_test(<name> SOURCES ... LIBS ... [DISPLAY] [WIN32_ONLY])
# One ctest entry per executable: under Wine every process start costs time.  Portable tests
# link the headless services, so that tests script the answers; DISPLAY tests link the Win32
# services, need the X server of scripts/with-xvfb and run one at a time.
function(mw_test name)
  cmake_parse_arguments(A "DISPLAY;WIN32_ONLY" "" "SOURCES;LIBS" ${ARGN})
  if((A_WIN32_ONLY OR A_DISPLAY) AND NOT WIN32)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_DISPLAY)
    set(platform mw_platform_win32)
    set(labels display)
  else()
    set(platform mw_platform_headless)
    set(labels unit)
  endif()
  target_link_libraries(${name} PRIVATE mw_options ${A_LIBS} ${platform} GTest::gmock
                                        GTest::gtest_main)
  # A relative output path: under Wine an absolute Unix path is not absolute to gtest.
  add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:test-results/${name}.xml)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600)
  if(A_DISPLAY)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display)
  endif()
endfunction()
