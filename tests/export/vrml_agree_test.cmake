# The VRML files that export_test of a Windows build wrote (the walk level under every publish
# choice, with their texture files, in WORK) against those of the native build's export_test
# (in NATIVE): every file the same bytes, and every .wrl read by Debian's tovrmlx3d without a
# warning (its exit status is 0 even on errors, so its error output is read).
# With VERSION=2, the VRML 2.0 writer's walk level (with sound files too): the .wrl files may
# differ only in the folder inside the sound URLs ("file:///" and the output's own folder), and
# tovrmlx3d's one warning that the layout keeps (a Coordinate among a Transform's children) is
# passed over.
# A step that cannot run here prints "SKIPPED:" and the reason (only when nothing failed before
# it, since ctest takes that line for a skip whatever the status).
cmake_minimum_required(VERSION 3.25)

file(GLOB files RELATIVE ${WORK} ${WORK}/*)
if(NOT files)
  message(FATAL_ERROR "no files in ${WORK}: export_test has not written them")
endif()
if(NOT EXISTS ${NATIVE})
  message("SKIPPED: no native build's files to compare with (run the native export_test first)")
  return()
endif()

# The .wrl text of `path` with the sound URLs' folders left out.
function(read_without_url_folders path out)
  file(READ ${path} text)
  string(REGEX REPLACE "url \\[ \"file:///[^\"]*/" "url [ \"file:///" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(differs 0)
foreach(name IN LISTS files)
  if(VERSION EQUAL 2 AND name MATCHES "\\.wrl$")
    read_without_url_folders(${WORK}/${name} work_text)
    read_without_url_folders(${NATIVE}/${name} native_text)
    if(NOT work_text STREQUAL native_text)
      message(SEND_ERROR "${name} differs from the native build's")
      set(differs 1)
    endif()
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${NATIVE}/${name}
                    RESULT_VARIABLE different)
    if(different)
      message(SEND_ERROR "${name} differs from the native build's")
      set(differs 1)
    endif()
  endif()
endforeach()
find_program(TOVRMLX3D tovrmlx3d)
if(NOT TOVRMLX3D)
  if(NOT differs)
    message("SKIPPED: tovrmlx3d is not installed: the files were compared only")
  endif()
  return()
endif()
foreach(name IN LISTS files)
  if(name MATCHES "\\.wrl$")
    execute_process(COMMAND ${TOVRMLX3D} ${WORK}/${name} OUTPUT_QUIET ERROR_VARIABLE errors)
    if(VERSION EQUAL 2)
      string(REGEX REPLACE
             "[^\n]*Node \"Coordinate\" is not allowed in the field \"children\" of the node \"Transform\"[^\n]*\n?"
             "" errors "${errors}")
    endif()
    if(errors MATCHES "Warning|Error")
      message(SEND_ERROR "tovrmlx3d on ${name}:\n${errors}")
    endif()
  endif()
endforeach()
