# A Debian package of the installed files: cpack -G DEB in the build folder.

set(CPACK_PACKAGE_NAME kelvarn)
set(CPACK_PACKAGE_VENDOR "kelvarn")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Side panel for tasks, folder shortcuts and a scratchpad")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvarn keeps a short to-do list, named links to folders and a scratchpad in a narrow\
 panel, and saves clipboard images and notes into the chosen folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelvarn developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps finds the libraries the program links, with their versions; without that tool
# they are declared by name.
find_program(KELVARN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KELVARN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libgtk-3-0, libwebkit2gtk-4.1-0, libglib2.0-0, libgdk-pixbuf-2.0-0, libdeflate0, libspng0, libbrotli1, libsimdjson14")
endif()

include(CPack)
