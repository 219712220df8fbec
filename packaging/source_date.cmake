# Read by cpack before it makes the package. Every file's time stamp in the .deb is
# SOURCE_DATE_EPOCH; when the builder has not set it, it is the date of the last entry of
# packaging/changelog, as dpkg-buildpackage takes it from debian/changelog, so that a rebuild of
# the same source gives the same bytes, with or without a git history.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND dpkg-parsechangelog -l "${CPACK_ARBOLADE_PACKAGING_DIR}/changelog" -S Timestamp
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
