# vismzw's output is the compile log: every fault is in it, none left out after the first few of
# its kind.  data/short_portals.bsp (33 leafs) with a portal file whose every portal leads from a
# leaf into itself makes each leaf see into itself: 33 faults of one kind.
#   cmake -DEMULATOR=... -DVISMZW=... -DDATA=<tests/compilers/data> -DWORK=<folder> -P this
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/short_portals.bsp DESTINATION ${WORK})
set(leafs 33)
set(portals "PRT1\n${leafs}\n${leafs}\n")
math(EXPR last "${leafs} - 1")
foreach(leaf RANGE ${last})
  math(EXPR x "${leaf} * 8")
  string(APPEND portals "4 ${leaf} ${leaf} (${x} 0 0 ) (${x} 0 64 ) (${x} 64 64 ) (${x} 64 0 )\n")
endforeach()
file(WRITE ${WORK}/short_portals.prt "${portals}")
execute_process(COMMAND ${EMULATOR} ${VISMZW} short_portals.bsp WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "vismzw exited with ${result}, not 1:\n${output}")
endif()
string(REGEX MATCHALL "Leaf portals saw into leaf" faults "${output}")
list(LENGTH faults count)
if(NOT count EQUAL leafs)
  message(FATAL_ERROR "vismzw printed ${count} of the ${leafs} faults:\n${output}")
endif()
string(FIND "${output}" " more like " counted)
if(NOT counted EQUAL -1)
  message(FATAL_ERROR "vismzw left faults out:\n${output}")
endif()
message(STATUS "vismzw printed every one of its ${leafs} faults")
