# plumora_gtest_suites(<target> LABEL <label> [ISOLATED <regex>...] [ENCODE <regex>...])
# One ctest entry per test suite of a GoogleTest executable (its tests run in one process, in
# their declared order), instead of one process per test: most of a GL test's time otherwise goes
# to starting a process, a context and the shaders. Tests whose full name (Suite.Test) matches an
# ISOLATED regex still get a process of their own: those that need a freshly loaded module, a
# process-wide once-only state of their own, or a loader that has not run yet.
# The list is taken from the built executable (--gtest_list_tests) after each link, so a new test
# or suite joins without a reconfigure. Tests matching an ENCODE regex get a process of their own
# and the label "encode" besides their tier's: they drive the video encoder, the longest tests of
# all, and the sanitizer run leaves them out (ctest --label-exclude encode).
function(plumora_gtest_suites target)
  cmake_parse_arguments(arg "" "LABEL" "ISOLATED;ENCODE" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(tests_file ${base}_suites.cmake)
  set(include_file ${base}_suites_include.cmake)
  string(REPLACE ";" "|" isolated "${arg_ISOLATED}")
  string(REPLACE ";" "|" encode "${arg_ENCODE}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${tests_file}
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${tests_file}
            -D LABEL=${arg_LABEL} -D ISOLATED=${isolated} -D ENCODE=${encode}
            -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites_list.cmake
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
