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

# Built-Using: the source packages of what the programs hold linked statically, as Debian asks,
# so that a rebuild follows their updates: the C and C++ libraries in a static soundex, and
# Boost.Context in an arbolade built with its task switch. Found through the static libraries the
# compiler links (arbolade/task records Boost's), and dpkg-query's owners of them.
function(builtUsing result)
  set(libraries)
  if(SOUNDEX_STATIC)
    foreach(name libc.a libstdc++.a libgcc.a libgcc_eh.a)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
      list(APPEND libraries "${library}")
    endforeach()
  endif()
  get_property(linked GLOBAL PROPERTY ARBOLADE_STATIC_LIBRARIES)
  list(APPEND libraries ${linked})
  find_program(DPKG_QUERY dpkg-query)
  if(NOT libraries OR NOT DPKG_QUERY)
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  set(sources)
  foreach(library IN LISTS libraries)
    file(REAL_PATH "${library}" library)
    execute_process(COMMAND ${DPKG_QUERY} -S "${library}"
      OUTPUT_VARIABLE owner RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(WARNING "${library} belongs to no Debian package; the package's Built-Using "
        "field cannot name it")
      continue()
    endif()
    string(REGEX REPLACE ": .*" "" package "${owner}")
    execute_process(
      COMMAND ${DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})" "${package}"
      OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND sources "${source}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  list(JOIN sources ", " sources)
  set(${result} "${sources}" PARENT_SCOPE)
endfunction()
builtUsing(CPACK_ARBOLADE_BUILT_USING)
if(CPACK_ARBOLADE_BUILT_USING)
  message(STATUS "Built-Using: ${CPACK_ARBOLADE_BUILT_USING}")
endif()

# What Debian asks of a package beyond the installed files (gzipped man pages and changelog, the
# copyright file, lintian overrides) is added to CPack's staging folder only, so that a plain
# `cmake --install` keeps the man pages as they are in the source tree.
set(CPACK_ARBOLADE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_ARBOLADE_STRIP ${CMAKE_STRIP})
set(CPACK_ARBOLADE_SOUNDEX_STATIC ${SOUNDEX_STATIC})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage_deb.cmake)
# Built again by dpkg-deb, for the modes of its members and the Built-Using field.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/finish_deb.cmake)
# Read by cpack: the package's time stamps come from SOURCE_DATE_EPOCH, the changelog's date
# when it is not set.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

include(CPack)
