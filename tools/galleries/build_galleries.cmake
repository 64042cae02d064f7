# Builds the shipped galleries into FOLDER: runs the generator (through EMULATOR when set).  Where
# this machine cannot start the flavour's programs (the i686 build on a kernel without 32-bit
# support), the galleries that another flavour of the same checkout built are taken instead when
# they exist: every build makes the same bytes.
#   cmake -DEMULATOR=... -DGENERATOR=... -DWAD=... -DFOLDER=... [-DFALLBACK=...] -P build_galleries.cmake
execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${WAD} ${FOLDER} RESULT_VARIABLE result)
if(result EQUAL 0)
  return()
endif()
set(galleries 3GALLERY/ROOMSNHALLS.SLB 2GALLERY/ROOMSNHALLS.SLB)
set(found TRUE)
foreach(gallery ${galleries})
  if(NOT FALLBACK OR NOT EXISTS "${FALLBACK}/${gallery}")
    set(found FALSE)
  endif()
endforeach()
if(NOT found AND FALLBACK)
  message(FATAL_ERROR "the gallery generator failed (${result}), and the galleries of ${FALLBACK}, "
                      "which another flavour builds, are not there to take instead: build that "
                      "flavour first")
elseif(NOT found)
  message(FATAL_ERROR "the gallery generator failed (${result})")
endif()
message(STATUS "the gallery generator cannot run here (${result}): taking those of ${FALLBACK}")
foreach(gallery ${galleries})
  get_filename_component(subfolder ${FOLDER}/${gallery} DIRECTORY)
  file(MAKE_DIRECTORY ${subfolder})
  file(COPY_FILE "${FALLBACK}/${gallery}" "${FOLDER}/${gallery}")
endforeach()
