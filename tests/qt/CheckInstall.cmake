# Installs the native program into an empty folder and checks what a desktop needs of it: the
# executable, the desktop entry (named after the AppStream component, valid, naming that
# executable and icon) and the icon in the hicolor theme at every size, each PNG of the size its
# folder says, and scalable, an SVG picture.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(program ${PREFIX}/bin/calcpi)
execute_process(COMMAND test -x ${program} RESULT_VARIABLE not_executable)
if(not_executable)
  message(FATAL_ERROR "no executable ${program}")
endif()

set(entry ${PREFIX}/share/applications/org.calcpi.CalcPI.desktop)
if(NOT EXISTS ${entry})
  message(FATAL_ERROR "no desktop entry ${entry}")
endif()
execute_process(COMMAND desktop-file-validate ${entry} RESULT_VARIABLE invalid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(invalid OR said)
  message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()
file(STRINGS ${entry} exec REGEX "^Exec=")
file(STRINGS ${entry} icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=calcpi" OR NOT icon STREQUAL "Icon=calcpi")
  message(FATAL_ERROR "the entry starts '${exec}' with '${icon}', not the installed calcpi and its icon")
endif()

foreach(size 16 24 32 48 256)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/calcpi.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no icon ${png}")
  endif()
  # The signature, then the IHDR chunk: width and height as 32-bit big-endian numbers.
  file(READ ${png} signature LIMIT 8 HEX)
  file(READ ${png} header OFFSET 12 LIMIT 12 HEX)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${expected}" 2 -1 expected)
  string(LENGTH "${expected}" digits)
  math(EXPR padding "8 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  string(TOLOWER "49484452${zeros}${expected}${zeros}${expected}" expected_header)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT header STREQUAL expected_header)
    message(FATAL_ERROR "${png} is not a ${size} x ${size} PNG (header ${header})")
  endif()
endforeach()

set(svg ${PREFIX}/share/icons/hicolor/scalable/apps/calcpi.svg)
file(STRINGS ${svg} root REGEX "^<svg xmlns=\"http://www.w3.org/2000/svg\"")
if(NOT root)
  message(FATAL_ERROR "${svg} is not an SVG picture")
endif()
