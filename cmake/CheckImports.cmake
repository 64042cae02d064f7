# cmake -DOBJDUMP=... -DDIR=<build dir> -P CheckImports.cmake
# Fails when an executable under DIR imports a DLL that is not part of Windows (libstdc++-6,
# libgcc_s_dw2-1, libwinpthread-1, zlib1, libpng16, ...).  BCRYPT and PSAPI, part of Windows,
# come with the allocator (mimalloc); AVIFIL32 and MSVFW32 (Video for Windows) with the AVI
# movie writer.
set(allowed "^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|OLEAUT32|WINMM|MSVCRT|WINSPOOL\\.DRV|BCRYPT|PSAPI|AVIFIL32|MSVFW32)(\\.DLL)?$")
file(GLOB_RECURSE exes ${DIR}/*.exe)
list(FILTER exes EXCLUDE REGEX "/_deps/|/CMakeFiles/")
set(bad 0)
foreach(exe IN LISTS exes)
  execute_process(COMMAND ${OBJDUMP} -p ${exe} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${exe}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${out}")
  list(TRANSFORM names REPLACE "DLL Name: " "")
  foreach(dll IN LISTS names)
    string(TOUPPER "${dll}" up)
    if(NOT up MATCHES "${allowed}")
      message(SEND_ERROR "${exe} imports the non-system DLL ${dll}")
      set(bad 1)
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "some executables need DLLs that Windows does not have")
endif()
list(LENGTH exes n)
message(STATUS "${n} executables import only system DLLs")
