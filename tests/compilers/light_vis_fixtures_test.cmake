# Whole runs of the three compilers over fixture maps through the command-line tools (qbsp,
# light, then vismzw), in two steps (STEP); the BSP compiler's script loads the results in the
# engine.  The pinned digests hold every flavour to the same bytes:
#   compile  writes the fixtures into WORK, compiles, lights and vises every map (through
#            EMULATOR when it is set), checks every .bsp with BSPCHECK and its light and
#            visibility lumps with BSPINFO
#   digest   lights and vises the compiled maps, the 50-brush grid (hundreds of portals) and
#            the 36 rooms of 500 brushes (a light in each), with 1, 2 and 8 threads ("-threads N") and compares every .bsp with its pinned
#            SHA-256 in DIGESTS
# A step that cannot run here prints "SKIPPED:" and the reason.
cmake_minimum_required(VERSION 3.25)

# No spotlights among them: a spotlight's cone uses the C library's cosine.  The same list
# stands in tests/compilers/CMakeLists.txt for the engine step.
set(maps sealed_box door_room liquid_room animated_room missing_texture)

function(run_tool result_var output_var folder)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                  TIMEOUT 300)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# Runs `tool` with its arguments in `folder`, logging into `map`.log; a non-zero exit status
# fails the step.
function(run_step folder map tool)
  run_tool(result output ${folder} ${tool} ${ARGN})
  file(APPEND ${folder}/${map}.log "${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${tool} ${ARGN} failed (${result}):\n${output}")
  endif()
endfunction()

# Lights and vises the compiled maps of `folder`.
function(light_and_vis folder light vis)
  foreach(map IN LISTS maps)
    run_step(${folder} ${map} ${light} ${map}.bsp)
    run_step(${folder} ${map} ${vis} ${map}.bsp)
  endforeach()
endfunction()

if(STEP STREQUAL "compile")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  run_tool(result output ${WORK} ${FIXTURES_WRITER} .)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "writing the fixtures failed (${result}): ${output}")
  endif()
  foreach(map IN LISTS maps)
    run_step(${WORK} ${map} ${QBSP} ${map}.map fixtures.wad)
    file(COPY ${WORK}/${map}.bsp DESTINATION ${WORK}/compiled)
    file(COPY ${WORK}/${map}.prt DESTINATION ${WORK}/compiled)
  endforeach()
  light_and_vis(${WORK} ${LIGHT} ${VISMZW})
  foreach(map IN LISTS maps)
    run_step(${WORK} ${map} ${BSPCHECK} ${map}.bsp)
    # bspinfo's own failure (one that never started prints nothing) is named as such, never taken
    # for a map without light.
    run_tool(result output ${WORK} ${BSPINFO} ${map}.bsp)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "bspinfo ${map}.bsp failed (${result}):\n${output}")
    endif()
    string(REGEX MATCH "lightdata +[1-9]" light "${output}")
    string(REGEX MATCH "visdata +[1-9]" vis "${output}")
    if(NOT light OR NOT vis)
      message(FATAL_ERROR "${map}.bsp lacks light or visibility data:\n${output}")
    endif()
  endforeach()
  message(STATUS "compiled, lit, vised and checked ${maps}")

elseif(STEP STREQUAL "digest")
  set(grid ${WORK}/grid)
  file(REMOVE_RECURSE ${grid})
  file(MAKE_DIRECTORY ${grid})
  run_tool(result output ${grid} ${FIXTURES_WRITER} .)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "writing the fixtures failed (${result}): ${output}")
  endif()
  set(large grid_50 rooms_500)
  foreach(map IN LISTS large)
    run_step(${grid} ${map} ${QBSP} ${map}.map fixtures.wad)
  endforeach()
  file(STRINGS ${DIGESTS} pinned REGEX "^[^#]")
  foreach(threads 1 2 8)
    set(folder ${WORK}/threads_${threads})
    file(REMOVE_RECURSE ${folder})
    file(COPY ${WORK}/compiled/ DESTINATION ${folder})
    foreach(map IN LISTS large)
      file(COPY ${grid}/${map}.bsp ${grid}/${map}.prt DESTINATION ${folder})
    endforeach()
    foreach(map IN LISTS maps large)
      run_step(${folder} ${map} ${LIGHT} -threads ${threads} ${map}.bsp)
      run_step(${folder} ${map} ${VISMZW} -threads ${threads} ${map}.bsp)
      file(SHA256 ${folder}/${map}.bsp digest)
      list(FIND pinned "${map}.bsp ${digest}" found)
      if(found EQUAL -1)
        message(FATAL_ERROR "${map}.bsp lit and vised with ${threads} threads differs from its "
                            "pinned digest (${DIGESTS}): ${digest}")
      endif()
    endforeach()
  endforeach()
  message(STATUS "light and vis with 1, 2 and 8 threads give the pinned bytes")
else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
