# Script mode, run after a GoogleTest executable links (see gtest_suites.cmake): lists its tests
# and writes the ctest file with one entry per suite, and one per test matching ISOLATED or ENCODE
# (those also labelled "encode").
#   -D EXE=<executable> -D OUT=<ctest file> -D LABEL=<label> -D ISOLATED=<regex or empty>
#   -D ENCODE=<regex or empty>
#   -D WORKING_DIRECTORY=<dir>
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

# The listing: "Suite." lines, each followed by "  Test" lines; parameterised ones carry a
# "  # GetParam() = ..." or "  # TypeParam = ..." comment after the name.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_of_${suite} "")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    list(APPEND tests_of_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
macro(add_entry name filter labels)
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${labels}]==]"
    " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
endmacro()
set(count 0)
foreach(suite IN LISTS suites)
  set(shared "")
  foreach(test IN LISTS tests_of_${suite})
    math(EXPR count "${count} + 1")
    if(NOT ENCODE STREQUAL "" AND "${suite}.${test}" MATCHES "${ENCODE}")
      add_entry("${suite}.${test}" "${suite}.${test}" "${LABEL};encode")
    elseif(NOT ISOLATED STREQUAL "" AND "${suite}.${test}" MATCHES "${ISOLATED}")
      add_entry("${suite}.${test}" "${suite}.${test}" "${LABEL}")
    else()
      list(APPEND shared "${test}")
    endif()
  endforeach()
  list(LENGTH shared shared_count)
  list(LENGTH tests_of_${suite} all_count)
  if(shared_count EQUAL all_count)
    add_entry("${suite}" "${suite}.*" "${LABEL}")
  elseif(shared_count GREATER 0)
    # The suite's other tests, named one by one so the isolated ones do not run twice.
    list(TRANSFORM shared PREPEND "${suite}.")
    string(JOIN ":" filter ${shared})
    add_entry("${suite}" "${filter}" "${LABEL}")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${EXE} lists no tests")
endif()
file(WRITE "${OUT}" "${script}")
