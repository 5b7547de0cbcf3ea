# Warnings are errors in our own code, with both compilers we build with.
function(plumora_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Werror -Wshadow -Wnon-virtual-dtor>)
endfunction()
