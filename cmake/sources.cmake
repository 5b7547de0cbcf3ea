# plumora_add_sources(<target> <dir>...): adds every .cpp of each folder to the target. Platform
# files are picked by prefix, GLFW-style: posix_*.cpp on Linux, win32_*.cpp on Windows; portable
# files carry no prefix and no #ifdef.
function(plumora_add_sources target)
  foreach(dir IN LISTS ARGN)
    file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(file IN LISTS files)
      get_filename_component(name ${file} NAME)
      if(name MATCHES "^win32_" AND NOT WIN32)
        continue()
      endif()
      if(name MATCHES "^posix_" AND WIN32)
        continue()
      endif()
      target_sources(${target} PRIVATE ${file})
    endforeach()
  endforeach()
endfunction()
