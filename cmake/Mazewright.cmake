# Helpers for the project's targets.
#
# Every library of the floors table (cmake/Floors.cmake) is one static library, named mw_ and its
# first folder, built from the folders the table gives it and linked to the libraries it stands
# on.  A library is either portable (built in both flavours: no <windows.h>) or Win32-only (built
# only in the windows flavour).  Operating-system services that portable code needs (alerts,
# choosing a file, progress, the busy cursor, ticks) are declared in core/, sounds in model/; each
# is implemented twice beside the code that owns the real thing: a *_win32.cpp file in
# mw_platform_win32 and a *_headless.cpp file in mw_platform_headless.  Every executable links
# exactly one of the two (object libraries, so link order never matters).  Two small libraries of
# core that tests never script, the allocator and the one-step file replace, take their Windows
# file by the build instead, so that the map compilers' programs link them too.
include(${CMAKE_CURRENT_LIST_DIR}/Floors.cmake)

# The host's Python, which runs the build's generators, the test batching and the script tests:
# a plain program search, kept in the cache, since FindPython runs the interpreter several times
# at every configure (a configure follows each edit of a test file).
find_program(MW_PYTHON NAMES python3 REQUIRED)

# Flags for the project's own code only (third-party code keeps its own).
add_library(mw_options INTERFACE)
target_compile_options(mw_options INTERFACE -Wall -Wextra -Wshadow $<$<BOOL:${MW_WERROR}>:-Werror>)
target_include_directories(mw_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
# The program's own invariants (MW_ASSERT, core/contract.h) are checked in the sanitizer build.
if(MW_SANITIZE)
  target_compile_definitions(mw_options INTERFACE MW_CHECK_CONTRACTS)
endif()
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
# The sources of one folder of the floors table, added to its library (made by the library's
# first folder).  A PORTABLE library builds in both flavours; its WIN32_SOURCES (the Win32 half
# of a folder such as draw/) join it only in the windows flavour.  A WIN32 library builds only
# there.  LIBS are third-party libraries: the project's own come from the table.
function(mw_library folder)
  cmake_parse_arguments(A "PORTABLE;WIN32" "" "SOURCES;WIN32_SOURCES;LIBS;WIN32_LIBS" ${ARGN})
  if(A_WIN32 AND NOT WIN32)
    return()
  endif()
  mw_unit_of(${folder} unit)
  string(MAKE_C_IDENTIFIER "${unit}" id)
  if(NOT unit OR NOT folder IN_LIST MW_FOLDERS_${id})
    message(FATAL_ERROR "src/${folder} is no folder of the floors table (cmake/Floors.cmake)")
  endif()
  mw_unit_library(${unit} name)
  if(NOT TARGET ${name})
    add_library(${name} STATIC)
    target_link_libraries(${name} PUBLIC mw_options)
  endif()
  target_sources(${name} PRIVATE ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(WIN32 AND (A_WIN32 OR A_WIN32_SOURCES))
    target_sources(${name} PRIVATE ${A_WIN32_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_WIN32_LIBS} user32 gdi32 kernel32 comdlg32 shell32
                                         winmm advapi32)
  endif()
endfunction()

# Links every library of the floors table to the nearest libraries below it that exist: what it
# stands on, or, for a place not built yet, what that place stands on.  Called once every folder
# of src/ is added.
function(mw_link_floors)
  foreach(unit IN LISTS MW_UNITS)
    mw_unit_library(${unit} name)
    if(TARGET ${name})
      mw_existing_libraries_below(${unit} below)
      target_link_libraries(${name} PUBLIC ${below})
    endif()
  endforeach()
endfunction()

function(mw_existing_libraries_below unit out)
  string(MAKE_C_IDENTIFIER "${unit}" id)
  set(found)
  foreach(use IN LISTS MW_USES_${id})
    mw_unit_library(${use} name)
    if(TARGET ${name})
      list(APPEND found ${name})
    else()
      mw_existing_libraries_below(${use} deeper)
      list(APPEND found ${deeper})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# mw_platform(WIN32 <sources> HEADLESS <sources> [LIBS ...]): the two implementations of a
# service.  The platform libraries sit above every floor: LIBS may name any library.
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

# mw_own_units(<file> ...): test files that keep a translation unit to themselves when their
# executable compiles in batches (tests/CMakeLists.txt).  Files that define the same name are
# kept apart by mw_batch_tests without this; it is for a file that cannot share a unit for a
# reason the batching does not read.  Called in the folder that makes the executable.
function(mw_own_units)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# mw_batch_tests(<folder>): puts the files of every target made under <folder> that compiles in
# batches (UNITY_BUILD) into batches of at most CMAKE_UNITY_BUILD_BATCH_SIZE, one translation unit
# each, so that no two files of a batch define the same name at namespace scope
# (cmake/test_batches.py reads the files).  Called once every target there is made.  A change to
# one of the files configures the build again, so a name added to a file moves it to another
# batch before it is compiled.
function(mw_targets_under folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    mw_targets_under(${subfolder} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
function(mw_batch_tests folder)
  mw_targets_under(${folder} all_targets)
  set(targets)
  foreach(target IN LISTS all_targets)
    get_target_property(batched ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(batched AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      list(APPEND targets ${target})
    endif()
  endforeach()
  set(request)
  set(files)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE path)
      get_property(alone SOURCE ${path} TARGET_DIRECTORY ${target}
                   PROPERTY SKIP_UNITY_BUILD_INCLUSION)
      list(APPEND files ${path})
      if(NOT alone)
        string(APPEND request "${target}\t${path}\n")
      endif()
    endforeach()
  endforeach()
  set(request_file ${CMAKE_BINARY_DIR}/test-batches-request.txt)
  file(WRITE ${request_file} "${request}")
  execute_process(
    COMMAND ${MW_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/test_batches.py
            --size ${CMAKE_UNITY_BUILD_BATCH_SIZE} --request ${request_file}
            --cache ${CMAKE_BINARY_DIR}/test-batches-names.json
    OUTPUT_VARIABLE answer RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake/test_batches.py could not batch the tests' files: ${error}")
  endif()
  # One line a file: <target> <file> <batch>
  string(REPLACE "\n" ";" lines "${answer}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 target)
    list(GET fields 1 source)
    list(GET fields 2 batch)
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${target}_${batch})
  endforeach()
  foreach(target IN LISTS targets)
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  endforeach()
  list(REMOVE_DUPLICATES files)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
endfunction()

# A display test runs on an X display of its own, lent by ctest: its command starts with
# ${MW_ON_DISPLAY} (scripts/on-display), and mw_takes_a_display(<test> ...) asks ctest for one of
# the build's display slots (display-slots.json, which the test presets name; scripts/with-xvfb
# starts a server for each).  The X pointer, the focus and the active window are one for a whole
# display: two tests on one display disturb each other's held presses, drags and modal loops.
set(MW_ON_DISPLAY ${PROJECT_SOURCE_DIR}/scripts/on-display)
set(MW_DISPLAY_SLOTS 3 CACHE STRING "display tests that run at once (scripts/with-xvfb's MW_DISPLAYS)")
function(mw_takes_a_display)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS displays:1)
endfunction()
# mw_runs_the_program(<test> ...): tests that start MZW.exe from the build's program folder take
# turns with one another, since the program keeps its profile (MZW.INI) beside itself.  (A road
# runs a copy of the folder in its work folder.)
function(mw_runs_the_program)
  set_property(TEST ${ARGN} APPEND PROPERTY RESOURCE_LOCK program_folder)
endfunction()
function(mw_write_display_slots)
  set(slots)
  math(EXPR last "${MW_DISPLAY_SLOTS} - 1")
  foreach(slot RANGE ${last})
    list(APPEND slots "{\"id\": \"${slot}\", \"slots\": 1}")
  endforeach()
  list(JOIN slots ", " slots)
  file(WRITE ${CMAKE_BINARY_DIR}/display-slots.json
       "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"displays\": [${slots}]}]}\n")
endfunction()
if(WIN32)
  mw_write_display_slots()
endif()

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
  # The units that count steps for the tests (ArrayElementVisits, WalkContactSteps,
  # Wad2NameIndex::Steps and, on a display, AlertBeepCount) stand in for the libraries' own:
  # objects linked whole, ahead of any library's copy.
  set(counted mw_core_step_counts mw_walk_step_counts mw_compilers_step_counts)
  if(A_DISPLAY)
    list(APPEND counted mw_ui_step_counts)
  endif()
  foreach(counts IN LISTS counted)
    if(TARGET ${counts})
      target_link_libraries(${name} PRIVATE ${counts})
    endif()
  endforeach()
  # Helpers shared by the tests of several folders.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(WIN32 AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    # The tests' own code is optimised for debugging, which compiles it in little more than half
    # the time; the code under test, in the libraries, keeps the product's optimisation.
    target_compile_options(${name} PRIVATE -Og)
  endif()
  # A relative output path: under Wine an absolute Unix path is not absolute to gtest.
  set(output --gtest_output=xml:test-results/${name}.xml)
  if(A_DISPLAY)
    add_test(NAME ${name} COMMAND ${MW_ON_DISPLAY} ${CMAKE_CROSSCOMPILING_EMULATOR}
                                  $<TARGET_FILE:${name}> ${output})
    mw_takes_a_display(${name})
  else()
    add_test(NAME ${name} COMMAND ${name} ${output})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600)
endfunction()

# mw_large_stack(<target>): a 16 MiB main-thread stack in the Windows builds (1 MiB by default),
# for executables that run deep recursions such as the vis compiler's portal flow.  Elsewhere
# the system's default (8 MiB on Linux) stands.
function(mw_large_stack target)
  if(WIN32)
    target_link_options(${target} PRIVATE -Wl,--stack,16777216)
  endif()
endfunction()
