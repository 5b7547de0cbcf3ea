# plumora_font_slots(<target> <font-dir> <face>...)
#
# The native build links every atlas and table into the library (cmake/embed.cmake). The page
# instead fetches one face at a time, so here each file gets an empty, zero-filled slot of exactly
# its size under the same symbols (plumora_font_<face>_<png|glyphs|kerning> and <symbol>_end), and
# text/font_table.cpp builds the same descriptors over them. Zero-filled data costs nothing in the
# module; the page copies a face's three files into its slots before the effect may use it.
# Sets PLUMORA_FONT_FILES in the caller's scope: the files the page serves.
function(plumora_font_slots target dir)
  set(gen_dir ${CMAKE_BINARY_DIR}/generated/font_slots)
  file(MAKE_DIRECTORY ${gen_dir})
  set(content "")
  set(files "")
  foreach(face IN LISTS ARGN)
    foreach(kind png glyphs kerning)
      set(file ${dir}/${face}.${kind})
      file(SIZE ${file} size)
      set(symbol plumora_font_${face}_${kind})
      # WebAssembly data symbols need a size; the _end label marks one byte past the data.
      string(APPEND content
        ".section .bss.${symbol},\"\",@\n"
        ".globl ${symbol}\n.globl ${symbol}_end\n.hidden ${symbol}\n.hidden ${symbol}_end\n"
        ".p2align 4\n${symbol}:\n.skip ${size}\n.size ${symbol}, ${size}\n"
        "${symbol}_end:\n.skip 1\n.size ${symbol}_end, 1\n")
      list(APPEND files ${file})
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${gen_dir}/font_slots.S CONTENT "${content}" @ONLY)
  # The slot sizes come from the files: a rebake reconfigures.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
  target_sources(${target} PRIVATE ${gen_dir}/font_slots.S)
  set(PLUMORA_FONT_FILES ${files} PARENT_SCOPE)
endfunction()
