# cmake -DWORK=<a scratch folder> -P CheckFloorsRefusesPlanted.cmake
# The floors check must be able to fail: a tree whose window framework (ui) includes a header of
# the world model must be refused, naming the file and the edge.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/ui/planted.cpp "#include \"ui/pane.h\"\n#include \"model/model_object.h\"\n")
file(WRITE ${WORK}/src/ui/pane.h "// kept\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}
                        -P ${CMAKE_CURRENT_LIST_DIR}/CheckFloors.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the floors check passed an include from ui into model:\n${output}")
endif()
if(NOT output MATCHES "src/ui/planted.cpp includes model/model_object.h: the edge ui -> model")
  message(FATAL_ERROR "the floors check failed without naming the planted edge:\n${output}")
endif()
message(STATUS "the planted include from ui into model was refused")
