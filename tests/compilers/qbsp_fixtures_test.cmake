# Whole compiles of the fixture maps through the command-line tools, in three steps (STEP):
#   compile  writes the fixtures into WORK, compiles every map with QBSP and checks every .bsp
#            with BSPCHECK (both run through EMULATOR when it is set)
#   engine   loads every compiled map of WORK in a real engine, the quakespasm dedicated server,
#            with the game data of ENGINE_DATA
#   agree    compiles the maps of WORK again with the native build's NATIVE_QBSP and compares
#            the .bsp bytes with those of WORK
# A step that cannot run here prints "SKIPPED:" and the reason.
cmake_minimum_required(VERSION 3.25)

set(maps sealed_box leaking_box door_room liquid_room animated_room missing_texture grid_50
         grid_500 grid_2000 deep_slabs)

function(run_tool result_var output_var folder)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                  TIMEOUT 300)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# Compiles every fixture map in `folder` with `qbsp`.
function(compile_maps folder qbsp)
  foreach(map IN LISTS maps)
    run_tool(result output ${folder} ${qbsp} ${map}.map fixtures.wad)
    file(WRITE ${folder}/${map}.log "${output}")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "qbsp ${map}.map reported an error (${result}):\n${output}")
    endif()
  endforeach()
endfunction()

if(STEP STREQUAL "compile")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  run_tool(result output ${WORK} ${FIXTURES_WRITER} .)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "writing the fixtures failed: ${output}")
  endif()
  compile_maps(${WORK} ${QBSP})
  set(bsps)
  foreach(map IN LISTS maps)
    list(APPEND bsps ${map}.bsp)
  endforeach()
  run_tool(result output ${WORK} ${BSPCHECK} ${bsps})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the structural check failed:\n${output}")
  endif()
  if(EXISTS ${WORK}/leaking_box.prt OR NOT EXISTS ${WORK}/sealed_box.prt)
    message(FATAL_ERROR "a portal file is written only for a map that does not leak")
  endif()
  message(STATUS "compiled and checked ${maps}")

elseif(STEP STREQUAL "engine")
  find_program(quakespasm quakespasm PATHS /usr/games NO_CACHE)
  if(NOT quakespasm)
    message("SKIPPED: the quakespasm engine is not installed (scripts/setup installs it)")
    return()
  endif()
  if(NOT ENGINE_DATA OR NOT EXISTS ${ENGINE_DATA}/id1/progs.dat)
    message("SKIPPED: the engine data (../shared/engine-data) is not beside the project")
    return()
  endif()
  # The game data stays where it is; the maps go into a game folder of their own.
  set(base ${WORK}/engine)
  file(REMOVE_RECURSE ${base})
  file(MAKE_DIRECTORY ${base}/fixtures/maps)
  file(CREATE_LINK ${ENGINE_DATA}/id1 ${base}/id1 SYMBOLIC)
  foreach(map IN LISTS maps)
    file(COPY ${WORK}/${map}.bsp DESTINATION ${base}/fixtures/maps)
    execute_process(COMMAND ${quakespasm} -basedir ${base} -game fixtures -dedicated 1
                            -ip 127.0.0.1 +map ${map} +status +quit
                    INPUT_FILE /dev/null RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output TIMEOUT 120)
    string(REGEX MATCH "map: +${map}\n" loaded "${output}")
    string(REGEX MATCH "Couldn't spawn|ERROR|Missing frame" failure "${output}")
    if(NOT result EQUAL 0 OR NOT loaded OR failure)
      message(FATAL_ERROR "the engine did not load ${map} (${result}):\n${output}")
    endif()
  endforeach()
  message(STATUS "the engine loaded ${maps}")

elseif(STEP STREQUAL "agree")
  if(NOT NATIVE_QBSP OR NOT EXISTS ${NATIVE_QBSP})
    message("SKIPPED: no native build of qbsp to compare with (build the native preset first)")
    return()
  endif()
  set(EMULATOR "")
  set(native ${WORK}/native)
  file(REMOVE_RECURSE ${native})
  file(MAKE_DIRECTORY ${native})
  foreach(map IN LISTS maps)
    file(COPY ${WORK}/${map}.map DESTINATION ${native})
  endforeach()
  file(COPY ${WORK}/fixtures.wad DESTINATION ${native})
  compile_maps(${native} ${NATIVE_QBSP})
  foreach(map IN LISTS maps)
    file(SHA256 ${WORK}/${map}.bsp here)
    file(SHA256 ${WORK}/native/${map}.bsp native)
    if(NOT here STREQUAL native)
      message(FATAL_ERROR "${map}.bsp differs between this build and the native one")
    endif()
  endforeach()
  message(STATUS "both builds give the same bytes for ${maps}")
else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
