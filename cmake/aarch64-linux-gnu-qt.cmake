# Cross-compiles the native program for 64-bit ARM Linux: the aarch64 cross toolchain
# (aarch64-linux-gnu.cmake) against Debian's arm64 Qt 6 and C library, unpacked in a folder of
# their own (scripts/lib/arm64-sysroot.sh makes it; CALCPI_ARM64_SYSROOT names it). Qt's tools that
# run while building (moc, rcc, uic) are the machine's own, of the same Qt version; programs
# built here that the build runs, and the tests, run under qemu-user in that folder.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)

if(NOT CALCPI_ARM64_SYSROOT OR NOT EXISTS ${CALCPI_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/cmake/Qt6)
  message(FATAL_ERROR "No arm64 Qt in CALCPI_ARM64_SYSROOT (${CALCPI_ARM64_SYSROOT}): run scripts/lib/arm64-sysroot.sh")
endif()
# The compiler checks CMake runs in projects of their own see it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALCPI_ARM64_SYSROOT)

set(CMAKE_SYSROOT ${CALCPI_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${CALCPI_ARM64_SYSROOT})
# Qt finds its plugins (image formats, platforms) in the folder when told where: qemu shows a
# program the folder's files in place of the machine's, but lists the machine's folders.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${CALCPI_ARM64_SYSROOT}
    -E QT_PLUGIN_PATH=${CALCPI_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/qt6/plugins)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CALCPI_ARM64_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} ${CALCPI_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CALCPI_ARM64_SYSROOT}/usr/share/pkgconfig)

# The Debian package: for arm64, its dependencies read from that folder's packages
# (cmake/Packaging.cmake).
set(CALCPI_DEB_ARCHITECTURE arm64)
set(CALCPI_DEB_SHLIBDEPS_DIRS ${CALCPI_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu ${CALCPI_ARM64_SYSROOT}/lib/aarch64-linux-gnu)
set(CALCPI_DEB_SHLIBDEPS_ENV DPKG_ADMINDIR=${CALCPI_ARM64_SYSROOT}/var/lib/dpkg DEB_HOST_ARCH=arm64)
