# Our own code builds with these warnings under g++ and clang. In the presets and in CI they are
# errors; a packager's or user's own build shows them and goes on, so a newer compiler's new
# warning does not stop a build of a released tree. Third-party code (stb_image, GoogleTest, the
# GL and system headers) comes in through system include paths and is not held to them.
# -Wconversion: every narrowing or sign change is written out (static_cast) where it is meant.
# -Wdouble-promotion: float arithmetic stays float unless a double is asked for.
# -Wold-style-cast: casts say which kind they are.
option(PLUMORA_WARNINGS_AS_ERRORS "Treat compiler warnings in Plumora's own code as errors" OFF)

# plumora_warnings(<target> [TESTS]): TESTS leaves out -Wconversion. Test code does pixel
# arithmetic on loop counters (x + 0.5f) and indexes vectors with ints all over; a cast on each
# would bury what the assertion says, and the code under test is held to it already.
function(plumora_warnings target)
  set(conversion -Wconversion)
  if("TESTS" IN_LIST ARGN)
    set(conversion "")
  endif()
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wshadow ${conversion} -Wdouble-promotion>
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast>)
  if(PLUMORA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
  endif()
endfunction()
