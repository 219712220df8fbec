# Fails when a man page's .TH line, the newest NEWS.md entry or the newest Debian changelog entry
# names a version other than the project's.
#
#   cmake -DVERSION=<project version> -DSOURCE_DIR=<source tree> -P version_check.cmake

foreach(variable VERSION SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# Reports the first line of FILE that matches PATTERN when its first group is not VERSION.
function(expectVersion file pattern what)
  file(STRINGS "${SOURCE_DIR}/${file}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "${pattern}")
      if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
        message(SEND_ERROR "${file}: ${what} is ${CMAKE_MATCH_1}, the project's is ${VERSION}:\n"
          "  ${line}")
      endif()
      return()
    endif()
  endforeach()
  message(SEND_ERROR "${file}: no line gives ${what}")
endfunction()

# .TH TITLE SECTION DATE SOURCE MANUAL, where SOURCE is "PROGRAM VERSION".
expectVersion(arbolade/arbolade.1 "^\\.TH [^ ]+ [^ ]+ [^ ]+ \"arbolade ([^\"]*)\"" "the .TH version")
expectVersion(soundex/soundex.1 "^\\.TH [^ ]+ [^ ]+ [^ ]+ \"soundex ([^\"]*)\"" "the .TH version")
expectVersion(NEWS.md "^## ([^ ]+)" "the newest entry's version")
expectVersion(packaging/changelog "^[a-z0-9.+-]+ \\(([^)]+)\\)" "the newest entry's version")
