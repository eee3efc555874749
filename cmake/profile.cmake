# Profile-guided optimisation of the programs (GCC, native builds): a tree of its own builds
# them instrumented and runs them on a generated listing and a generated DLL, and the objects of
# src/ here are compiled with what those runs measured. Code the runs never reached is optimised
# as usual.
option(KAVRONEL_PGO "Optimise the programs with the profile of runs on generated input (GCC)" ON)
set(KAVRONEL_PROFILE_GENERATE "" CACHE PATH "Set by the build: where an instrumented tree writes its profile")

# The profile names each object by its path in the build tree, so the two trees find each other's.
set(KAVRONEL_PROFILE_FLAGS "")
if(KAVRONEL_PROFILE_GENERATE)
  set(KAVRONEL_PROFILE_FLAGS -fprofile-generate=${KAVRONEL_PROFILE_GENERATE} -fprofile-update=single
    -fprofile-prefix-path=${PROJECT_BINARY_DIR})
elseif(KAVRONEL_PGO AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KAVRONEL_SANITIZE
       AND NOT KAVRONEL_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_CROSSCOMPILING)
  set(training ${PROJECT_BINARY_DIR}/profile-training)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  add_custom_command(
    OUTPUT ${training}/profile.stamp
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/train_profile.sh ${PROJECT_SOURCE_DIR} ${training}
      ${CMAKE_COMMAND} ${CMAKE_GENERATOR} ${CMAKE_BUILD_TYPE} ${CMAKE_CXX_COMPILER} "${CMAKE_CXX_FLAGS}" ${Python3_EXECUTABLE}
    COMMAND ${CMAKE_COMMAND} -E touch ${training}/profile.stamp
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/train_profile.sh
      ${PROJECT_SOURCE_DIR}/bench/make_listing.cpp ${PROJECT_SOURCE_DIR}/bench/make_dll.py
    COMMENT "Training the profile: the programs instrumented, on a generated listing and DLL"
    VERBATIM)
  add_custom_target(kavronel_profile DEPENDS ${training}/profile.stamp)
  set(KAVRONEL_PROFILE_FLAGS -fprofile-use=${training}/profile -fprofile-partial-training
    -fprofile-prefix-path=${PROJECT_BINARY_DIR} -Wno-missing-profile)
endif()
