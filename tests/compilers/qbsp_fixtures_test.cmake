# Whole compiles of the fixture maps through the command-line tools, in three steps (STEP):
#   compile  writes the fixtures into WORK, compiles every map there with QBSP on 8 threads
#            ("-threads 8") and checks every .bsp with BSPCHECK (both run through EMULATOR when it
#            is set); then compiles them again with 1 and 2 threads into WORK/threads_N
#   engine   loads every compiled map of WORK in a real engine, the quakespasm dedicated server,
#            with the game data of ENGINE_DATA (MAPS, when given, names the maps instead)
#   digest   compares the SHA-256 of every file the compiles of WORK and WORK/threads_N wrote
#            (.bsp, .prt, .pts, .h1, .h2) with the ones pinned in DIGESTS, so that work on the
#            compiler's speed cannot change a byte of its output, and every flavour gives the same
#            bytes.  Text files must end every line with LINE_END (CRLF in the Windows builds,
#            else LF) and are digested with "\n" line ends; a file missing on either side fails.
# A step that cannot run here prints "SKIPPED:" and the reason.
cmake_minimum_required(VERSION 3.25)

set(maps sealed_box leaking_box door_room liquid_room animated_room missing_texture grid_50
         grid_500 grid_2000 deep_slabs rubble round_prism grouped_room)
# WORK itself holds the compile on 8 threads.
set(thread_counts 1 2)
set(outputs bsp prt pts h1 h2)
if(DEFINED MAPS)
  set(maps ${MAPS})
endif()

function(run_tool result_var output_var folder)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                  TIMEOUT 300)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# Compiles every fixture map in `folder` with `qbsp` (and its options, such as -threads N).
function(compile_maps folder qbsp)
  foreach(map IN LISTS maps)
    run_tool(result output ${folder} ${qbsp} ${ARGN} ${map}.map fixtures.wad)
    file(WRITE ${folder}/${map}.log "${output}")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "qbsp ${map}.map reported an error (${result}):\n${output}")
    endif()
  endforeach()
endfunction()

# Copies the fixture maps and their WAD2 file of WORK into a new `folder`.
function(copy_sources folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(map IN LISTS maps)
    file(COPY ${WORK}/${map}.map DESTINATION ${folder})
  endforeach()
  file(COPY ${WORK}/fixtures.wad DESTINATION ${folder})
endfunction()

# The text of a compiled text file with "\n" line ends.
function(read_text_file path var)
  file(READ ${path} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "compile")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  run_tool(result output ${WORK} ${FIXTURES_WRITER} .)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "writing the fixtures failed: ${output}")
  endif()
  compile_maps(${WORK} ${QBSP} -threads 8)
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
  foreach(threads IN LISTS thread_counts)
    copy_sources(${WORK}/threads_${threads})
    compile_maps(${WORK}/threads_${threads} ${QBSP} -threads ${threads})
  endforeach()
  message(STATUS "compiled and checked ${maps} on 8 threads, and compiled them with "
                 "${thread_counts} threads")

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
    # Other builds on the machine may hold the engine's port: each try takes a port of its own.
    foreach(try RANGE 3)
      string(RANDOM LENGTH 4 ALPHABET 0123456789 port)
      math(EXPR port "27000 + ${port}")
      execute_process(COMMAND ${quakespasm} -basedir ${base} -game fixtures -dedicated 1
                              -ip 127.0.0.1 -port ${port} +map ${map} +status +quit
                      INPUT_FILE /dev/null RESULT_VARIABLE result OUTPUT_VARIABLE output
                      ERROR_VARIABLE output TIMEOUT 120)
      if(NOT output MATCHES "UDP_Listen")
        break()
      endif()
    endforeach()
    string(REGEX MATCH "map: +${map}\n" loaded "${output}")
    # The game removes an entity of a class it has no spawn function for, its brushes with it.
    string(REGEX MATCH "Couldn't spawn|No spawn function|ERROR|Missing frame" failure
           "${output}")
    if(NOT result EQUAL 0 OR NOT loaded OR failure)
      message(FATAL_ERROR "the engine did not load ${map} (${result}):\n${output}")
    endif()
  endforeach()
  message(STATUS "the engine loaded ${maps}")

elseif(STEP STREQUAL "digest")
  set(folders ${WORK})
  foreach(threads IN LISTS thread_counts)
    list(APPEND folders ${WORK}/threads_${threads})
  endforeach()
  foreach(folder IN LISTS folders)
    set(actual "")
    foreach(map IN LISTS maps)
      foreach(extension IN LISTS outputs)
        set(path ${folder}/${map}.${extension})
        if(NOT EXISTS ${path})
          continue()
        endif()
        if(extension STREQUAL "bsp")
          file(SHA256 ${path} digest)
        else()
          # file(READ) gives "\r\n" as "\n": every line must have ended as the system's text
          # files do (LINE_END), so the file holds one more byte per line with CRLF.
          file(READ ${path} text)
          file(SIZE ${path} size)
          string(LENGTH "${text}" length)
          string(REPLACE "\n" "" bare "${text}")
          string(LENGTH "${bare}" bareLength)
          set(expected ${length})
          if(LINE_END STREQUAL "CRLF")
            math(EXPR expected "2 * ${length} - ${bareLength}")
          endif()
          if(NOT size EQUAL expected)
            message(FATAL_ERROR "${map}.${extension} has a line end other than ${LINE_END}")
          endif()
          string(SHA256 digest "${text}")
        endif()
        string(APPEND actual "${map}.${extension} ${digest}\n")
      endforeach()
    endforeach()
    file(STRINGS ${DIGESTS} pinned REGEX "^[^#]")
    list(JOIN pinned "\n" pinned)
    if(NOT "${pinned}\n" STREQUAL actual)
      file(WRITE ${folder}/output_digests.txt "${actual}")
      message(FATAL_ERROR "the files compiled in ${folder} differ from the pinned digests "
                          "(${DIGESTS}); this build's are in ${folder}/output_digests.txt")
    endif()
  endforeach()
  message(STATUS "every output file of ${maps}, compiled with 8 and with ${thread_counts} "
                 "threads, has its pinned digest")
else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
