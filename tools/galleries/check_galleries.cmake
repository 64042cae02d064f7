# Runs the gallery generator into a folder, requires the bytes of the galleries the build made
# (BUILT, where the build makes them), or of a second run where it makes none, and prints what
# read_gallery reads from the result, with the size of every object item as a view receives it.
#   cmake -DEMULATOR=... -DGENERATOR=... -DREADER=... -DWAD=... -DWORK=... [-DBUILT=...]
#         -P check_galleries.cmake
file(REMOVE_RECURSE ${WORK})
set(runs a)
set(other ${BUILT})
if(NOT BUILT)
  list(APPEND runs b)
  set(other ${WORK}/b)
endif()
foreach(run IN LISTS runs)
  execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${WAD} ${WORK}/${run} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed (${result})")
  endif()
endforeach()
foreach(gallery 3GALLERY/ROOMSNHALLS.SLB 2GALLERY/ROOMSNHALLS.SLB)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/${gallery}
                          ${other}/${gallery} RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "two runs wrote different bytes in ${gallery}")
  endif()
  execute_process(COMMAND ${EMULATOR} ${READER} --sizes ${WORK}/a/${gallery}
                  RESULT_VARIABLE result OUTPUT_VARIABLE report)
  message("${report}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${gallery} could not be read (${result})")
  endif()
endforeach()
