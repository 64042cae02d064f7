# Runs the gallery generator twice into two folders, requires the same bytes and prints what
# read_gallery reads from the result, with the size of every object item as a view receives it.
#   cmake -DEMULATOR=... -DGENERATOR=... -DREADER=... -DWAD=... -DWORK=... -P check_galleries.cmake
file(REMOVE_RECURSE ${WORK})
foreach(run a b)
  execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${WAD} ${WORK}/${run} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed (${result})")
  endif()
endforeach()
foreach(gallery 3GALLERY/ROOMSNHALLS.SLB 2GALLERY/ROOMSNHALLS.SLB)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/${gallery}
                          ${WORK}/b/${gallery} RESULT_VARIABLE different)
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
