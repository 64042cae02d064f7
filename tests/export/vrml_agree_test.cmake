# The VRML files that export_test of a Windows build wrote (the walk level under every publish
# choice, with their texture files, in WORK) against those of the native build's export_test
# (in NATIVE): every file the same bytes, and every .wrl read by Debian's tovrmlx3d without a
# warning (its exit status is 0 even on errors, so its error output is read).
# A step that cannot run here prints "SKIPPED:" and the reason.
cmake_minimum_required(VERSION 3.25)

file(GLOB files RELATIVE ${WORK} ${WORK}/*)
if(NOT files)
  message(FATAL_ERROR "no files in ${WORK}: export_test has not written them")
endif()
if(NOT EXISTS ${NATIVE})
  message("SKIPPED: no native build's files to compare with (run the native export_test first)")
  return()
endif()
foreach(name IN LISTS files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${NATIVE}/${name}
                  RESULT_VARIABLE different)
  if(different)
    message(SEND_ERROR "${name} differs from the native build's")
  endif()
endforeach()
find_program(TOVRMLX3D tovrmlx3d)
if(NOT TOVRMLX3D)
  message("tovrmlx3d is not installed: the files were compared only")
  return()
endif()
foreach(name IN LISTS files)
  if(name MATCHES "\\.wrl$")
    execute_process(COMMAND ${TOVRMLX3D} ${WORK}/${name} OUTPUT_QUIET ERROR_VARIABLE errors)
    if(errors MATCHES "Warning|Error")
      message(SEND_ERROR "tovrmlx3d on ${name}:\n${errors}")
    endif()
  endif()
endforeach()
