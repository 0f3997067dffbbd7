# The build's `demo` target: a plain run of fchron in a fresh copy of the demo BBS, then
# the bulletin it wrote, shown as callers see it.
# cmake -D fchron=PROGRAM -D examples=DEMO_BBS -D demo=COPY -P demo.cmake
get_filename_component(fchron "${fchron}" ABSOLUTE)
file(REMOVE_RECURSE "${demo}")
file(COPY "${examples}/" DESTINATION "${demo}")
set(bulletin tribbs/bulletin/UPLOAD.BBS)

execute_process(COMMAND "${fchron}" WORKING_DIRECTORY "${demo}" RESULT_VARIABLE status)
# The plain run ends with exit status 0 even when it fails, as the DOS program did; the
# copy held no bulletin, so a bulletin there now is this run's whole result.
if(NOT status STREQUAL "0" OR NOT EXISTS "${demo}/${bulletin}")
  message(FATAL_ERROR "The demo run wrote no bulletin: see its message above.")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E echo
                "\nBulletin written to ${demo}/${bulletin}; as callers see it:")
execute_process(COMMAND "${fchron}" --preview ${bulletin} WORKING_DIRECTORY "${demo}"
                RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "fchron --preview could not show the bulletin.")
endif()
