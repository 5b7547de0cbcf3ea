# The core's source folders, lowest layer first: every build compiles exactly these (the module, the
# tests and benchmarks through plumora_core, the web studio through its own core library).
set(PLUMORA_CORE_DIRS
  platform
  gl
  text
  shell/framework
  effect effect/look effect/fields effect/frame effect/programs effect/bounds)
# The FFGL boundary (plugMain, the code table, the instances): in the module and its tests, not in
# the browser build, which drives the effect through the framework directly.
set(PLUMORA_BOUNDARY_DIRS shell/ffgl)

# plumora_add_sources(<target> <dir>...): adds every .cpp of each folder to the target. Platform
# files are picked by prefix, GLFW-style: posix_*.cpp on Linux, win32_*.cpp on Windows, web_*.cpp
# in the browser build (Emscripten); portable files carry no prefix and no #ifdef. Folders are named
# from the project's root.
function(plumora_add_sources target)
  foreach(dir IN LISTS ARGN)
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    foreach(file IN LISTS files)
      get_filename_component(name ${file} NAME)
      if(name MATCHES "^win32_" AND NOT WIN32)
        continue()
      endif()
      if(name MATCHES "^posix_" AND (WIN32 OR EMSCRIPTEN))
        continue()
      endif()
      if(name MATCHES "^web_" AND NOT EMSCRIPTEN)
        continue()
      endif()
      target_sources(${target} PRIVATE ${file})
    endforeach()
  endforeach()
endfunction()
