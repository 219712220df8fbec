# Run by CPack once it has made the .deb: builds it again with dpkg-deb, as Debian's own tools do,
# so that it holds what CPack cannot give it. CPack takes the modes of the archive's members from
# the umask, and writes no Built-Using field; dpkg-deb writes every member with mode 644 and owner
# root, stamps it with SOURCE_DATE_EPOCH and sorts the files. The files themselves, their modes
# (set in stage_deb.cmake) and the other control fields stay as CPack made them.
include("${CPACK_ARBOLADE_PACKAGING_DIR}/deb_steps.cmake")

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  run(dpkg-deb --raw-extract "${deb}" "${tree}")
  # An extraction by a user other than root takes the modes from the umask again.
  setDebianModes("${tree}")
  if(CPACK_ARBOLADE_BUILT_USING)
    file(READ "${tree}/DEBIAN/control" control)
    string(STRIP "${control}" control)
    file(WRITE "${tree}/DEBIAN/control" "${control}\nBuilt-Using: ${CPACK_ARBOLADE_BUILT_USING}\n")
  endif()
  # gzip, as CPack compressed it: xz's output could depend on the number of processors.
  run(dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${deb}")
  file(REMOVE_RECURSE "${tree}")
endforeach()
