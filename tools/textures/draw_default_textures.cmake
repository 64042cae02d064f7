# Draws the default texture file: runs the generator (through EMULATOR when set).  Where this
# machine cannot start the flavour's programs (the i686 build on a kernel without 32-bit
# support), the file that another flavour of the same checkout drew is taken instead when it
# exists: every build draws the same bytes.
#   cmake -DEMULATOR=... -DGENERATOR=... -DOUTPUT=... [-DFALLBACK=...] -P draw_default_textures.cmake
execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result)
if(result EQUAL 0)
  return()
endif()
if(FALLBACK AND EXISTS "${FALLBACK}")
  message(STATUS "the texture generator cannot run here (${result}): taking ${FALLBACK}")
  file(COPY_FILE "${FALLBACK}" "${OUTPUT}")
elseif(FALLBACK)
  message(FATAL_ERROR "the texture generator failed (${result}), and ${FALLBACK}, which another "
                      "flavour draws, is not there to take instead: build that flavour first")
else()
  message(FATAL_ERROR "the texture generator failed (${result})")
endif()
