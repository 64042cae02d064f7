# qbsp over a sealed room holding a brush of four planes round a column, open at both ends
# (data/open_brush.map with its textures in data/open_brush.wad): it must refuse the brush by its
# line in one message, take the rest of the map through every stage without another fault, and
# end with the refusal as the first error.
#   cmake -DEMULATOR=... -DQBSP=... -DDATA=<tests/compilers/data> -DWORK=<folder> -P this
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/open_brush.map ${DATA}/open_brush.wad DESTINATION ${WORK})
execute_process(COMMAND ${EMULATOR} ${QBSP} -threads 2 open_brush.map open_brush.wad
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output TIMEOUT 300)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "qbsp exited with ${result}, not 1:\n${output}")
endif()
set(refusal "Brush on line 52: 4 planes leave it open, the brush is left out")
string(REPLACE "\r\n" "\n" output "${output}")
string(REGEX MATCHALL "[^\n]*\n" lines "${output}")
list(FILTER lines INCLUDE REGEX "^(Brush on line|CheckFace|SubdivideFace|Mixed face)")
if(NOT lines STREQUAL "${refusal}\n")
  message(FATAL_ERROR "qbsp did not refuse the open brush alone in one line:\n${output}")
endif()
foreach(stage "--- Brush_LoadEntity ---" "----- MakeFaceEdges -----" "WriteBSPFile: ")
  string(FIND "${output}" "${stage}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "qbsp did not reach \"${stage}\":\n${output}")
  endif()
endforeach()
string(REGEX MATCH "[^\n]*\n$" last "${output}")
set(expected "The compile reported an error: open_brush.bsp was not written.  The first error: ${refusal}\n")
if(NOT last STREQUAL expected)
  message(FATAL_ERROR "qbsp's last line is not \"${expected}\":\n${output}")
endif()
message(STATUS "qbsp refused the open brush by its line and compiled the rest")
