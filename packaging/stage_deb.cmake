# Run by CPack in its staging folder, before the .deb is made, to do what Debian's helpers do:
# strip the programs as dh_strip does, gzip the man pages and the changelog, and add the copyright
# file and the lintian overrides; and give every file and folder its mode, whatever the umask.
include("${CPACK_ARBOLADE_PACKAGING_DIR}/deb_steps.cmake")

set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(source "${CPACK_ARBOLADE_PACKAGING_DIR}")
set(doc "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}")

file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
foreach(file IN LISTS files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    run("${CPACK_ARBOLADE_STRIP}" --remove-section=.comment --remove-section=.note "${file}")
  elseif(file MATCHES "/man/man[1-9]/[^/]+\\.[1-9]$")
    run(gzip -9n "${file}")
  endif()
endforeach()

# file(COPY), not file(INSTALL): CPack has set DESTDIR, which file(INSTALL) would add again.
file(COPY "${source}/copyright" "${source}/changelog" DESTINATION "${doc}")
run(gzip -9n "${doc}/changelog")
# The overrides are for the statically linked soundex; lintian reports an unused one otherwise.
if(CPACK_ARBOLADE_SOUNDEX_STATIC)
  file(MAKE_DIRECTORY "${root}/usr/share/lintian/overrides")
  file(COPY_FILE "${source}/lintian-overrides"
    "${root}/usr/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
endif()

setDebianModes("${root}")
