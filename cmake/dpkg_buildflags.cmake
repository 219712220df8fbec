# With ARBOLADE_DPKG_BUILDFLAGS on (the package and bench presets), the build takes the flags that
# dpkg-buildflags gives a Debian package build, with every hardening feature on: the stack
# protector, _FORTIFY_SOURCE, PIE, RELRO and immediate binding. They come before the build type's
# own, so that its -O3 wins and the benchmark measures what the package ships.
#
# DEB_BUILD_MAINT_OPTIONS and DEB_*FLAGS_* in the environment change them as in a package build;
# hardening=+all comes first, so that a later hardening=-FEATURE there still holds. dpkg-buildflags
# runs in the source tree, so that its -ffile-prefix-map maps the tree, wherever it is, to ".".

option(ARBOLADE_DPKG_BUILDFLAGS
  "Build with dpkg-buildflags' CXXFLAGS, CPPFLAGS and LDFLAGS, hardening=+all (needs dpkg-dev)" OFF)

if(ARBOLADE_DPKG_BUILDFLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "ARBOLADE_DPKG_BUILDFLAGS needs dpkg-buildflags (package dpkg-dev); "
      "install it, or configure with -DARBOLADE_DPKG_BUILDFLAGS=OFF")
  endif()
  string(STRIP "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}" maintOptions)
  foreach(name CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maintOptions}"
        ${DPKG_BUILDFLAGS} --get ${name}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE dpkg_${name}
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  message(STATUS "dpkg-buildflags (${maintOptions}): CXXFLAGS ${dpkg_CXXFLAGS}; "
    "CPPFLAGS ${dpkg_CPPFLAGS}; LDFLAGS ${dpkg_LDFLAGS}")
  # CMake reads no CPPFLAGS, so they join CXXFLAGS, as a Debian package build does.
  string(APPEND CMAKE_CXX_FLAGS " ${dpkg_CXXFLAGS} ${dpkg_CPPFLAGS}")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${dpkg_LDFLAGS}")
  endforeach()
endif()
