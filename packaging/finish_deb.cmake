# Run by CPack once it has made the .deb: builds it again with dpkg-deb, as Debian's own tools do,
# so that it holds what CPack cannot give it. CPack takes the modes of the archive's members from
# the umask, and writes no Built-Using field; dpkg-deb writes every member with mode 644 and owner
# root, stamps it with SOURCE_DATE_EPOCH and sorts the files. The files themselves, their modes
# (set in stage_deb.cmake) and the other control fields stay as CPack made them, but for
# Installed-Size, which CPack takes from the sizes the file system gives folders (4 KiB each on
# ext4, less on tmpfs) and which is counted again here as dpkg-gencontrol counts it.
include("${CPACK_ARBOLADE_PACKAGING_DIR}/deb_steps.cmake")

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  run(dpkg-deb --raw-extract "${deb}" "${tree}")
  # An extraction by a user other than root takes the modes from the umask again.
  setDebianModes("${tree}")
  file(READ "${tree}/DEBIAN/control" control)
  string(STRIP "${control}" control)
  # Each file's size in KiB, rounded up, and 1 for each folder or link, whatever the file system.
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
  set(kibibytes 0)
  foreach(entry IN LISTS entries)
    file(RELATIVE_PATH relative "${tree}" "${entry}")
    if(relative MATCHES "^DEBIAN(/|$)")
      continue()
    elseif(IS_SYMLINK "${entry}" OR IS_DIRECTORY "${entry}")
      math(EXPR kibibytes "${kibibytes} + 1")
    else()
      file(SIZE "${entry}" bytes)
      math(EXPR kibibytes "${kibibytes} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+" "\nInstalled-Size: ${kibibytes}" control "${control}")
  if(CPACK_ARBOLADE_BUILT_USING)
    string(APPEND control "\nBuilt-Using: ${CPACK_ARBOLADE_BUILT_USING}")
  endif()
  file(WRITE "${tree}/DEBIAN/control" "${control}\n")
  # gzip, as CPack compressed it: xz's output could depend on the number of processors.
  run(dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${deb}")
  file(REMOVE_RECURSE "${tree}")
endforeach()
