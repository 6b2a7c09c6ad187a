# The Windows installer, beside the zip: wixl (msitools) builds CalcPI-<version>-x64.msi in
# <build dir>/packages from res/windows/CalcPI.wxs, with the files the zip holds and the program's icon.
#
# Two builds of one commit give the same bytes. wixl alone would not: it writes the time of
# building into the summary information (created, last saved), a random package code into it
# (its revision number; wixl ignores the source's Package Id), and the files' modification times
# into the embedded cabinet. So the files are copied with the last commit's time, wixl and
# msibuild run with the clock stopped at that time (faketime), and msibuild then writes the
# package code into the summary information. The product code and the package code are
# name-based GUIDs of the version and the commit. cmake/MakeMsi.cmake does it.
find_program(CALCPI_WIXL wixl)
find_program(CALCPI_MSIBUILD msibuild)
find_program(CALCPI_FAKETIME faketime)
if(NOT CALCPI_WIXL OR NOT CALCPI_MSIBUILD OR NOT CALCPI_FAKETIME)
  message(STATUS "No wixl, msibuild or faketime (packages msitools, wixl, faketime): no MSI")
  return()
endif()

# The commit: CALCPI_COMMIT as the caller gives it (a copy of the tree without git), else git's.
set(CALCPI_COMMIT "$ENV{CALCPI_COMMIT}")
if(CALCPI_COMMIT STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE CALCPI_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT CALCPI_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(STATUS "No commit time (SOURCE_DATE_EPOCH or git): no MSI")
  return()
endif()

# What cmake/MakeMsi.cmake needs, in a file of its own, so that a test can make the installer of
# another build (another commit) from the same files: it names the settings it changes with -D.
set(msi ${CPACK_PACKAGE_DIRECTORY}/CalcPI-${PROJECT_VERSION}-x64.msi)
set(settings ${PROJECT_BINARY_DIR}/MsiSettings.cmake)
file(GENERATE OUTPUT ${settings} CONTENT "\
# Written by cmake/Msi.cmake: the settings of cmake/MakeMsi.cmake in this build.
set(VERSION [[${PROJECT_VERSION}]])
set(FILE_VERSION [[${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0]])  # as res/windows/CalcPIVersion.h.in
set(SUMMARY [[${CPACK_PACKAGE_NAME} ${PROJECT_VERSION}: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}]])
set(VENDOR [[${CPACK_PACKAGE_VENDOR}]])
if(NOT DEFINED COMMIT)
  set(COMMIT [[${CALCPI_COMMIT}]])
endif()
set(SOURCE_DATE_EPOCH ${CALCPI_SOURCE_DATE_EPOCH})
set(WXS [[${PROJECT_SOURCE_DIR}/res/windows/CalcPI.wxs]])
set(PROGRAM [[$<TARGET_FILE:CalcPI>]])
set(LICENSE [[${PROJECT_BINARY_DIR}/LICENSE.txt]])
set(README [[${PROJECT_BINARY_DIR}/ReadMe.txt]])
set(ICON [[${PROJECT_BINARY_DIR}/res/windows/MAINICON.ico]])
set(WIXL [[${CALCPI_WIXL}]])
set(MSIBUILD [[${CALCPI_MSIBUILD}]])
set(FAKETIME [[${CALCPI_FAKETIME}]])
if(NOT DEFINED MSI)
  set(MSI [[${msi}]])
  set(FILES [[${PROJECT_BINARY_DIR}/msi]])
endif()
")
add_custom_command(
  OUTPUT ${msi}
  COMMAND ${CMAKE_COMMAND} -D SETTINGS=${settings} -P ${CMAKE_CURRENT_LIST_DIR}/MakeMsi.cmake
  DEPENDS CalcPI ${settings} ${CMAKE_CURRENT_LIST_DIR}/MakeMsi.cmake ${PROJECT_SOURCE_DIR}/res/windows/CalcPI.wxs
          ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/ReadMe.txt ${PROJECT_BINARY_DIR}/res/windows/MAINICON.ico
  COMMENT "Making the Windows installer ${msi}"
  VERBATIM)
add_custom_target(msi DEPENDS ${msi})
add_dependencies(packages msi)
