# Installs the build tree BUILD_DIR, with DESTDIR, into a fresh folder under SCRATCH_DIR, checks
# that both programs land in BINDIR and both manual pages, unchanged, in MANDIR/man1, and runs the
# installed programs. BINDIR and MANDIR may be absolute, as GNUInstallDirs allows; DESTDIR keeps
# those under SCRATCH_DIR too. In a cross build, EMULATOR (CMAKE_CROSSCOMPILING_EMULATOR) runs them.
#
#   cmake -DBUILD_DIR=<build tree> -DCONFIG=<config> -DSCRATCH_DIR=<scratch folder>
#         -DBINDIR=bin -DMANDIR=share/man -DSOURCE_DIR=<source tree> [-DEMULATOR=<emulator>]
#         -P install_check.cmake

foreach(variable BUILD_DIR SCRATCH_DIR BINDIR MANDIR SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(destdir "${SCRATCH_DIR}/root")
set(prefix "/usr/local")
foreach(variable BINDIR MANDIR)
  if(IS_ABSOLUTE "${${variable}}")
    set(${variable} "${destdir}${${variable}}")
  else()
    set(${variable} "${destdir}${prefix}/${${variable}}")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")

# cmake --install rewrites the build tree's install_manifest.txt; keep the one of a real install,
# which is the list an uninstall works from.
set(manifest "${BUILD_DIR}/install_manifest.txt")
set(savedManifest "${SCRATCH_DIR}/install_manifest.txt")
if(EXISTS "${manifest}")
  file(COPY_FILE "${manifest}" "${savedManifest}")
endif()

set(configOption)
if(CONFIG)
  set(configOption --config "${CONFIG}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${destdir}"
    "${CMAKE_COMMAND}" --install "${BUILD_DIR}" ${configOption} --prefix "${prefix}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE installOutput
  ERROR_VARIABLE installOutput)

if(EXISTS "${savedManifest}")
  file(COPY_FILE "${savedManifest}" "${manifest}")
else()
  file(REMOVE "${manifest}")
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${installOutput}")
endif()

foreach(program arbolade soundex)
  if(NOT EXISTS "${BINDIR}/${program}")
    message(SEND_ERROR "${BINDIR}/${program} is not installed")
  endif()
  set(page "${MANDIR}/man1/${program}.1")
  if(NOT EXISTS "${page}")
    message(SEND_ERROR "${MANDIR}/man1/${program}.1 is not installed")
  else()
    file(SHA256 "${page}" installedSum)
    file(SHA256 "${SOURCE_DIR}/${program}/${program}.1" sourceSum)
    if(NOT installedSum STREQUAL sourceSum)
      message(SEND_ERROR "${MANDIR}/man1/${program}.1 differs from ${program}/${program}.1")
    endif()
  endif()
endforeach()

# Runs an installed program from outside the build tree and compares its whole output.
function(expectRun expectedOutput program)
  execute_process(
    COMMAND ${EMULATOR} "${BINDIR}/${program}" ${ARGN}
    WORKING_DIRECTORY "${SCRATCH_DIR}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  list(JOIN ARGN " " arguments)
  if(NOT status STREQUAL "0" OR NOT output STREQUAL expectedOutput OR NOT errors STREQUAL "")
    message(SEND_ERROR "installed ${program} ${arguments}: status ${status}\n"
      "standard output:\n${output}\nexpected:\n${expectedOutput}\nstandard error:\n${errors}")
  endif()
endfunction()

expectRun("(3 (1) (2))\t[3 1 2]\n(3 (2) (1))\t[3 2 1]\n2 heaps possible\n" arbolade 3 1 2)
expectRun("\"r163\"\n" soundex Robert)
