# Fails unless EXE is a 32-bit PE that imports only DLLs every Windows has, so it runs
# alone on a clean machine (no compiler runtime or zlib DLL beside it).
#   cmake -DEXE=<file> -DOBJDUMP=<objdump> -P check_imports.cmake
cmake_minimum_required(VERSION 3.20)
set(SYSTEM_DLLS advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
if(NOT dump MATCHES "file format pei-i386")
    message(FATAL_ERROR "${EXE} is not a 32-bit PE file")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
if(NOT lines)
    message(FATAL_ERROR "no imports found in ${EXE}")
endif()
foreach(line IN LISTS lines)
    string(REGEX REPLACE "DLL Name: *" "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST SYSTEM_DLLS)
        message(FATAL_ERROR "${EXE} needs ${dll}, which a clean Windows does not have")
    endif()
endforeach()
