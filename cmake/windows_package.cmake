# The Windows release: `cpack -G ZIP` (or the `package` target) in a Windows build folder
# writes fchron-<version>-win64.zip there, one folder of that name holding fchron.exe,
# the README, the licence, the manual (fchron.html), an example fchron.cfg and the demo
# BBS, as a sysop unpacks it beside a board; nothing else is installed on Windows.
install(TARGETS fchron RUNTIME DESTINATION .)
# The example fchron.cfg with its notes in Windows' words.
install(FILES README.md LICENSE doc/windows/fchron.cfg DESTINATION .)

# The manual, as no Windows machine reads a man page: the page made HTML at build time,
# by mandoc or else groff, opened with a double click.
find_program(FCHRON_MANDOC mandoc)
find_program(FCHRON_GROFF groff)
if(FCHRON_MANDOC)
  set(fchron_html_command ${FCHRON_MANDOC} -T html ${CMAKE_BINARY_DIR}/fchron.1)
elseif(FCHRON_GROFF)
  set(fchron_html_command ${FCHRON_GROFF} -man -T html ${CMAKE_BINARY_DIR}/fchron.1)
else()
  message(FATAL_ERROR "the zip's manual needs mandoc or groff (Debian: mandoc)")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fchron.html
                   COMMAND ${fchron_html_command} > ${CMAKE_BINARY_DIR}/fchron.html
                   DEPENDS ${CMAKE_BINARY_DIR}/fchron.1 VERBATIM)
add_custom_target(manual_html ALL DEPENDS ${CMAKE_BINARY_DIR}/fchron.html)
install(FILES ${CMAKE_BINARY_DIR}/fchron.html DESTINATION .)
# The bulletin folder of the demo holds only a placeholder in git; the folder is kept.
install(DIRECTORY examples/ DESTINATION examples PATTERN .keep EXCLUDE)

set(CPACK_PACKAGE_NAME fchron)
set(CPACK_PACKAGE_VENDOR "Filechronicle developers")
set(CPACK_GENERATOR ZIP)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(fchron_windows win64)
else()
  set(fchron_windows win32)
endif()
set(CPACK_PACKAGE_FILE_NAME fchron-${PROJECT_VERSION}-${fchron_windows})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
