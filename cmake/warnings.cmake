# Our own code builds with these warnings under g++ and clang. In the presets and in CI they are
# errors; a packager's or user's own build shows them and goes on, so a newer compiler's new
# warning does not stop a build of a released tree.
option(PLUMORA_WARNINGS_AS_ERRORS "Treat compiler warnings in Plumora's own code as errors" OFF)

function(plumora_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wshadow -Wnon-virtual-dtor>)
  if(PLUMORA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
  endif()
endfunction()
