# plumora_face_list(<var>): sets <var> to the face descriptors (file stems) in font-table order, read
# from faces.inc, the face list the baker writes; the native embedding and the web build's font
# slots both take their faces from it.
function(plumora_face_list var)
  set(list_file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/faces.inc)
  file(STRINGS ${list_file} lines REGEX "^PLUMORA_FACE\\(")
  set(faces "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^PLUMORA_FACE\\(([A-Za-z0-9_]+),.*" "\\1" face "${line}")
    list(APPEND faces ${face})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  set(${var} ${faces} PARENT_SCOPE)
endfunction()
