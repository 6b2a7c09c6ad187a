# The Windows installer, beside the zip: wixl (msitools) builds CalcPI-<version>-x64.msi in
# <build dir>/packages from res/windows/CalcPI.wxs, with the files the zip holds and the program's icon.
#
# Two builds of one commit give the same bytes. wixl alone would not: it writes the time of
# building into the summary information (created, last saved), a random package code into it
# (its revision number; wixl ignores the source's Package Id), and the files' modification times
# into the embedded cabinet. So the files are copied with the last commit's time, wixl and
# msibuild run with the clock stopped at that time (faketime), and msibuild then writes the
# package code into the summary information. The product code and the package code are
# name-based GUIDs of the version and the commit.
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

# Every GUID of this program's installers lies in this namespace.
set(namespace 5D3A8C10-6E2F-4B71-9C84-0A1B7E5F3D29)
string(UUID product_code NAMESPACE ${namespace} NAME "product ${PROJECT_VERSION} ${CALCPI_COMMIT}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${namespace} NAME "package ${PROJECT_VERSION} ${CALCPI_COMMIT}" TYPE SHA1 UPPER)
set(ENV{SOURCE_DATE_EPOCH} ${CALCPI_SOURCE_DATE_EPOCH})  # string(TIMESTAMP) reads it
string(TIMESTAMP commit_time "%Y-%m-%d %H:%M:%S" UTC)
set(summary "${CPACK_PACKAGE_NAME} ${PROJECT_VERSION}: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")

set(msi ${CPACK_PACKAGE_DIRECTORY}/CalcPI-${PROJECT_VERSION}-x64.msi)
set(files ${CMAKE_CURRENT_BINARY_DIR}/msi)
set(wxs ${PROJECT_SOURCE_DIR}/res/windows/CalcPI.wxs)
set(stopped_clock ${CMAKE_COMMAND} -E env TZ=UTC ${CALCPI_FAKETIME} -f "${commit_time}")
add_custom_command(
  OUTPUT ${msi}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${files} ${CPACK_PACKAGE_DIRECTORY}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:CalcPI> ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
          ${CMAKE_CURRENT_BINARY_DIR}/ReadMe.txt ${files}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/res/windows/MAINICON.ico ${files}/CalcPI.ico
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC touch -d "${commit_time}" ${files}/CalcPI.exe ${files}/LICENSE.txt
          ${files}/ReadMe.txt ${files}/CalcPI.ico
  COMMAND ${CMAKE_COMMAND} -E chdir ${files} ${stopped_clock} ${CALCPI_WIXL} --arch x64 -o ${msi}
          --define Version=${PROJECT_VERSION} --define "Summary=${summary}"
          --define ProductCode=${product_code} --define PackageCode=${package_code}
          ${wxs}
  COMMAND ${stopped_clock} ${CALCPI_MSIBUILD} ${msi} -s "${summary}"
          "${CPACK_PACKAGE_VENDOR}" "x64$<SEMICOLON>1033" "{${package_code}}"
  DEPENDS CalcPI ${wxs} ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/ReadMe.txt
          ${CMAKE_CURRENT_BINARY_DIR}/res/windows/MAINICON.ico
  COMMENT "Making the Windows installer ${msi}"
  VERBATIM)
add_custom_target(msi DEPENDS ${msi})
add_dependencies(packages msi)
