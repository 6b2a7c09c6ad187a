# The downloads, made by CPack from the install rules: the program's own beside it in ui/, a
# Debian package of the native program (the rest of its rules in res/linux/) and a zip of the
# Windows program (the rest of its rules below, its read-me in res/windows/); beside the zip,
# the Windows installer (cmake/Msi.cmake, res/windows/CalcPI.wxs).
# `cmake --build <build dir> --target packages` builds what they hold and puts them in
# <build dir>/packages; scripts/package.sh does it for both.
if(NOT WIN32 AND NOT CALCPI_QT)
  return()  # no program in this build
endif()

set(CPACK_PACKAGE_NAME CalcPI)
set(CPACK_PACKAGE_VENDOR "The CalcPI developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pi to up to 9999 decimal places in a window")
set(CPACK_PACKAGE_DESCRIPTION
  "A small desktop program that computes pi: type how many decimal places
you want, from 1 to 9999, press the button and read the digits in the
window. The digits come from an integer spigot that runs on the
processor's vector units.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  # The zip: the program, and the licence and a read-me as text with Windows line ends. The
  # linker leaves out the symbol table (strip would write a time into the header again), so the
  # zip holds the same bytes as the program the tests run.
  set(CPACK_GENERATOR ZIP)
  target_link_options(CalcPI PRIVATE -s)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/res/windows/ReadMe.txt ReadMe.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/ReadMe.txt DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_PACKAGE_NAME calcpi)
  # A package built on one Debian release depends on that release's libraries (a newer
  # release's Qt and libstdc++ are not in an older one), so its version names the release it is
  # for, from the building system's /etc/os-release: <version>-0~deb12 on Debian 12, <version>-0~deb13
  # on Debian 13 (which sorts above, so an upgraded system takes the newer one). The tilde sorts
  # both below <version>-0, so a distribution's own package of the same version replaces them.
  # Elsewhere the system's ID and version or code name, or nothing when it says neither.
  # Revision 0: the Debian source package (debian/) builds revision 1 of the same version, other
  # bytes from another build, so each name and version is one package whichever route made it,
  # and the source package's build replaces this one where both are offered.
  set(os_ID "")
  set(os_VERSION_ID "")
  set(os_VERSION_CODENAME "")
  if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_release)
    foreach(line IN LISTS os_release)
      if(line MATCHES "^(ID|VERSION_ID|VERSION_CODENAME)=\"?([^\"]*)\"?$")
        set(os_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endif()
  if(os_ID STREQUAL "debian" AND os_VERSION_ID MATCHES "^[0-9]+$")
    set(CALCPI_DEB_RELEASE "deb${os_VERSION_ID}")
  elseif(NOT os_VERSION_ID STREQUAL "")
    set(CALCPI_DEB_RELEASE "${os_ID}${os_VERSION_ID}")
  else()
    set(CALCPI_DEB_RELEASE "${os_VERSION_CODENAME}")
  endif()
  # Only what a Debian revision may hold.
  string(REGEX REPLACE "[^A-Za-z0-9.~]" "" CALCPI_DEB_RELEASE "${CALCPI_DEB_RELEASE}")
  if(CALCPI_DEB_RELEASE STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_RELEASE 0)
  else()
    set(CPACK_DEBIAN_PACKAGE_RELEASE "0~${CALCPI_DEB_RELEASE}")
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The CalcPI developers <developers@calcpi.example.org>")
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The libraries from the binary (dpkg-shlibdeps), and the faces the window names
  # (forms/qt/Shared.cpp): without a Chinese face its labels and buttons are empty boxes, so a
  # CJK font is needed: AR PL UMing first, the Song face that stands in for "宋体"; Noto CJK (the
  # desktops' own) or WenQuanYi Zen Hei draw the window whole as well. Without Wine's Tahoma Qt
  # draws the rest in another sans face, so that one is recommended.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Cross-built (cmake/aarch64-linux-gnu-qt.cmake): the target's architecture, and the libraries
  # and package database dpkg-shlibdeps reads for it.
  if(CALCPI_DEB_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CALCPI_DEB_ARCHITECTURE})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CALCPI_DEB_SHLIBDEPS_DIRS})
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming | fonts-noto-cjk | fonts-wqy-zenhei")
  # In a Wayland session without X11 the window needs Qt's Wayland platform; Qt's own texts in
  # the window (the text fields' context menus) come in the user's language from its translations.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, qt6-wayland, qt6-translations-l10n")
  # What dpkg-buildpackage adds from debian/ and the upstream install rules leave out, in the
  # download only (CALCPI_DEB_DOCS, set by the release presets): the copyright and the Debian
  # changelog (compressed as Debian keeps it: gzip -n, no name or time inside); and, as dh_strip
  # does, the program without its .comment section (the compilers' names and versions, from the
  # C library's start files too, so -fno-ident alone would not drop it).
  option(CALCPI_DEB_DOCS "Install debian/copyright and debian/changelog for the CPack Debian package" OFF)
  if(CALCPI_DEB_DOCS)
    include(GNUInstallDirs)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/calcpi\" COMMAND_ERROR_IS_FATAL ANY)")
    set(deb_docs ${PROJECT_BINARY_DIR}/deb-docs)
    find_program(GZIP_PROGRAM gzip REQUIRED)
    add_custom_command(
      OUTPUT ${deb_docs}/changelog.Debian.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${deb_docs}
      COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/debian/changelog > ${deb_docs}/changelog.Debian.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
      COMMENT "Compressing the Debian changelog")
    add_custom_target(calcpi_deb_docs ALL DEPENDS ${deb_docs}/changelog.Debian.gz)
    install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${deb_docs}/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/calcpi)
  endif()
endif()

include(CPack)

# The Debian package's members keep the modes of the files CPack writes, which follow the umask:
# CPack runs with the usual one, whoever builds.
add_custom_target(packages
  COMMAND ${CMAKE_COMMAND} -E env ${CALCPI_DEB_SHLIBDEPS_ENV} sh -c "umask 022 && exec \"$0\" --config \"$1\"" ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Making the download packages in ${CPACK_PACKAGE_DIRECTORY}"
  USES_TERMINAL VERBATIM)
add_dependencies(packages CalcPI)
if(CALCPI_QT)
  add_dependencies(packages calcpi_docs)
  if(CALCPI_DEB_DOCS)
    add_dependencies(packages calcpi_deb_docs)
  endif()
else()
  include(${CMAKE_CURRENT_LIST_DIR}/Msi.cmake)
endif()
