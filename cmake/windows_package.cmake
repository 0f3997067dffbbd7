# The Windows release: `cpack -G ZIP` (or the `package` target) in a Windows build folder
# writes fchron-<version>-win64.zip there, one folder of that name holding fchron.exe,
# the README, the licence, an example fchron.cfg and the demo BBS, as a sysop unpacks
# it beside a board; nothing else is installed on Windows.
install(TARGETS fchron RUNTIME DESTINATION .)
install(FILES README.md LICENSE doc/fchron.cfg DESTINATION .)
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
