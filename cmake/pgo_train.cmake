# Builds arbolade instrumented in FOLDER/instrumented, from SOURCE with the initial cache CACHE
# (configured afresh, so that no setting of an earlier configure lingers), runs the training and
# checks its output, and copies the profile file of each object to the same place below BUILD;
# then touches STAMP. A training whose output is not the one expected stops the build, so that a
# broken instrumented build never trains the real one.
#   cmake -DSOURCE=... -DFOLDER=... -DBUILD=... -DSTAMP=... -DCACHE=... -DGENERATOR=...
#     -P pgo_train.cmake
cmake_minimum_required(VERSION 3.25)

# The training: arbolade 1 ... 10, 3,628,800 arrangements, with the SHA-256 of its output.
set(arguments 1 2 3 4 5 6 7 8 9 10)
set(expectedSha256 0ddf6cd5643edf2a173256f0f4703a65ff71d8944fd9bd7130951bf17dc57dfd)

set(build ${FOLDER}/instrumented)

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "arbolade's training build: ${ARGV} failed (${status})")
  endif()
endfunction()

run(${CMAKE_COMMAND} --fresh -S ${SOURCE} -B ${build} -G ${GENERATOR} -C ${CACHE})
run(${CMAKE_COMMAND} --build ${build} --target arbolade)

# A profile of an earlier training would add to this one's counts.
file(GLOB_RECURSE stale ${build}/*.gcda)
if(stale)
  file(REMOVE ${stale})
endif()
execute_process(COMMAND ${build}/arbolade/arbolade ${arguments}
  OUTPUT_FILE ${FOLDER}/training.out RESULT_VARIABLE status)
file(SHA256 ${FOLDER}/training.out sha256)
if(NOT status EQUAL 0 OR NOT sha256 STREQUAL expectedSha256)
  message(FATAL_ERROR "the instrumented arbolade's training run gave status ${status} and output "
    "${FOLDER}/training.out with SHA-256 ${sha256}, not the expected ${expectedSha256}")
endif()
file(REMOVE ${FOLDER}/training.out)
file(GLOB_RECURSE profiles RELATIVE ${build} ${build}/*.gcda)
foreach(file IN LISTS profiles)
  get_filename_component(folder ${BUILD}/${file} DIRECTORY)
  file(COPY ${build}/${file} DESTINATION ${folder})
endforeach()
file(TOUCH ${STAMP})
