# The Debian package: one .deb holding both programs, their man pages, the copyright file and the
# changelog. Built by `cmake --workflow --preset package`, or `cpack -G DEB` in any build folder.

set(ARBOLADE_PACKAGE_MAINTAINER "arbolade and soundex developers <maintainers@arbolade.invalid>"
  CACHE STRING "Maintainer field of the Debian package: NAME <ADDRESS>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arbolade-soundex)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "max-heap arrangements of integers and phonetic keys of names")
set(CPACK_PACKAGE_DESCRIPTION [[
Two small, exact command-line programs.

arbolade takes integers as arguments and prints every distinct arrangement
of them that is a max-heap, read as an implicit binary tree, each as tree
text and list text, in the order of Heap's algorithm, then a count line.

soundex prints the phonetic key of a name, so that names that sound alike
share a key. Names are read as UTF-8 and lower-cased with Unicode 17.0's
simple mapping.]])
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ARBOLADE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of a package beyond the installed files (gzipped man pages and changelog, the
# copyright file, lintian overrides) is added to CPack's staging folder only, so that a plain
# `cmake --install` keeps the man pages as they are in the source tree.
set(CPACK_ARBOLADE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_ARBOLADE_STRIP ${CMAKE_STRIP})
set(CPACK_ARBOLADE_SOUNDEX_STATIC ${SOUNDEX_STATIC})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage_deb.cmake)

include(CPack)
