# cmake -DSOURCE_DIR=<the project's folder> -P CheckFloors.cmake
# Fails, naming the file and the edge, when a file under src/ includes "<folder>/..." from a
# library that the floors table (cmake/Floors.cmake) does not let its own library use, or when a
# file or an included folder lies in no library of the table.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Floors.cmake)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/src/*.c)
list(SORT files)
set(broken 0)
foreach(file IN LISTS files)
  mw_unit_of(${file} unit)
  if(NOT unit)
    message(SEND_ERROR "src/${file} lies in no library of the floors table")
    set(broken 1)
    continue()
  endif()
  mw_units_below(${unit} allowed)
  list(APPEND allowed ${unit})
  file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    mw_unit_of(${header} used)
    if(NOT used)
      message(SEND_ERROR "src/${file} includes ${header}, which lies in no library of the floors "
                         "table")
      set(broken 1)
    elseif(NOT used IN_LIST allowed)
      message(SEND_ERROR "src/${file} includes ${header}: the edge ${unit} -> ${used} breaks the "
                         "floors (cmake/Floors.cmake)")
      set(broken 1)
    endif()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "some includes break the floors of the house")
endif()
list(LENGTH files count)
message(STATUS "${count} files under src/ keep to the floors")
