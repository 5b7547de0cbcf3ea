# plumora_test_compile(<target>): how a test executable's files are compiled.
# Most of a test file's compile time is GoogleTest's and the standard library's headers and
# templates, not its own code, so each executable compiles its files in unity batches of
# PLUMORA_TEST_UNITY_BATCH (8 on two cores: 128 s of CPU for the four tiers instead of 248 s; 16
# saves only 4 % more and leaves fewer batches to spread over the cores). Inside a batch the files
# share one translation unit: helpers in an unnamed namespace must have names of their own within
# their tier (or live in the tier's support/ header). -DPLUMORA_TEST_UNITY=OFF compiles file by file
# (to check that a file stands alone, or to rebuild only the one file being edited).
# The precompiled header is off by default: with unity batches it costs more than it saves (95 s of
# CPU without it, 128 s with it). ccache caches files built with one only when told
# CCACHE_SLOPPINESS=pch_defines,time_macros.
option(PLUMORA_TEST_UNITY "Compile each test executable's files in batches (unity build)" ON)
set(PLUMORA_TEST_UNITY_BATCH 8 CACHE STRING "Test files per unity batch")
option(PLUMORA_TEST_PCH "Precompiled GoogleTest and standard headers for the test executables" OFF)

function(plumora_test_compile target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${PLUMORA_TEST_UNITY}
                                             UNITY_BUILD_BATCH_SIZE ${PLUMORA_TEST_UNITY_BATCH})
  if(PLUMORA_TEST_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <algorithm> <cmath> <cstdint>
                              <cstring> <functional> <string> <vector>)
  endif()
endfunction()
