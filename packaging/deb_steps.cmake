# Steps that stage_deb.cmake and finish_deb.cmake share, run by CPack.

# Runs a command; stops the packaging when it fails.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${status})")
  endif()
endfunction()

# Gives everything under ROOT the mode Debian expects, set here rather than taken from the umask
# or from the source tree's checkout (under umask 002 both would give group write): folders 755,
# programs in usr/bin 755, every other file 644.
function(setDebianModes root)
  file(CHMOD_RECURSE "${root}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  file(GLOB programs "${root}/usr/bin/*")
  if(programs)
    file(CHMOD ${programs} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endfunction()
