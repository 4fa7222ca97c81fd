# cmake -DFOLDER=dir -DPROGRAM=name.exe -DSYSTEM=dir -DOBJDUMP=tool -P WindowsImports.cmake
# Checks a folder that is to start a Windows program on its own: every DLL the
# import tables of the program and of its Qt plugins (the DLLs in subfolders)
# name, and of each DLL so found, lies in the folder or is one of Windows' own
# (SYSTEM: Wine's builds of them); and every DLL beside the program is one of
# those. A missing DLL would stop the program at its start on a Windows
# machine, so it fails here, naming the DLL; an unneeded one only weighs, so
# it is named as a warning.
cmake_minimum_required(VERSION 3.25)
foreach(var FOLDER PROGRAM SYSTEM OBJDUMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WindowsImports.cmake: ${var} not given")
  endif()
endforeach()

file(GLOB plugins RELATIVE ${FOLDER} ${FOLDER}/*/*.dll)
set(pending ${PROGRAM} ${plugins})
set(needed "")
set(seen "")
while(pending)
  list(POP_FRONT pending binary)
  execute_process(COMMAND ${OBJDUMP} -p ${FOLDER}/${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${FOLDER}/${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" key)
    if(key IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${key})
    if(EXISTS ${FOLDER}/${dll})
      list(APPEND needed ${key})
      list(APPEND pending ${dll})
    elseif(NOT EXISTS ${SYSTEM}/${key} AND NOT key MATCHES "^api-ms-win-")
      message(FATAL_ERROR "${binary} needs ${dll}, which is neither beside ${PROGRAM} "
        "nor one of Windows' own")
    endif()
  endforeach()
endwhile()

file(GLOB shipped RELATIVE ${FOLDER} ${FOLDER}/*.dll)
foreach(dll IN LISTS shipped)
  string(TOLOWER "${dll}" key)
  if(NOT key IN_LIST needed)
    message(WARNING "${dll} lies beside ${PROGRAM}, but nothing it loads needs it")
  endif()
endforeach()
