# The Debian package (CPack's DEB generator): the control fields, and the
# files Debian asks of every package but no other package needs (the
# copyright file, the changelog, lintian's overrides). Those are put into
# the package's tree just before it is packed (CPACK_PRE_BUILD_SCRIPTS,
# for the DEB generator only), so the .tar.gz keeps the plain layout.
set(XY2GERBER_MAINTAINER "xy2gerber developers <maintainers@users.noreply.c-seed-12d5c6db.example>"
    CACHE STRING "The Debian package's Maintainer field")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${XY2GERBER_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
    "xy2gerber reads a plain-text list of points (X and Y, one point a line, or
a placement table with a header) and writes an extended Gerber (RS-274X)
photoplot file that flashes one round aperture at every point. The default
file keeps the bytes stored files rely on; --x2 writes the current form of
the Gerber format.")
# The program is linked statically (see the top CMakeLists.txt), so the
# package depends on nothing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()

# The copyright file in Debian's machine-readable form, the license from
# LICENSE; the changelog in Debian's form, dated by the build.
set(debian_files ${PROJECT_BINARY_DIR}/debian)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text "${license_text}")
string(TIMESTAMP debian_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${debian_files}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${debian_files}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/add-debian-files.cmake.in
               ${debian_files}/add-debian-files.cmake @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake.in
               ${debian_files}/cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${debian_files}/cpack-options.cmake)
