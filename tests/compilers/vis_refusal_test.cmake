# vismzw over a lit, vised map whose portal file names fewer leafs than the map's world
# (data/short_portals.bsp with its .prt of no leafs): it must refuse the pair before any work,
# exit 1 with both leaf counts in its message, and leave the .bsp byte for byte as it was.
#   cmake -DEMULATOR=... -DVISMZW=... -DDATA=<tests/compilers/data> -DWORK=<folder> -P this
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/short_portals.bsp ${DATA}/short_portals.prt DESTINATION ${WORK})
file(SHA256 ${WORK}/short_portals.bsp before)
execute_process(COMMAND ${EMULATOR} ${VISMZW} short_portals.bsp WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
file(SHA256 ${WORK}/short_portals.bsp after)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "vismzw exited with ${result}, not 1:\n${output}")
endif()
set(expected "LoadPortals: 0 portal leafs, but the BSP file's world has 33 leafs")
string(FIND "${output}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "vismzw did not say \"${expected}\":\n${output}")
endif()
if(NOT before STREQUAL after)
  message(FATAL_ERROR "vismzw changed short_portals.bsp:\n${output}")
endif()
message(STATUS "vismzw refused the short portal file and left the .bsp as it was")
