# tonwick_embed_typelib(TARGET DESCRIPTION): embeds the type library described in DESCRIPTION
# (a text file, see platform/com/README.md) into TARGET's file, where LoadTypeLib finds it.
# The description is checked at build time; a faulty one fails the build with its line number.
function(tonwick_embed_typelib target description)
  get_filename_component(desc ${description} ABSOLUTE)
  get_filename_component(stem ${description} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_typelib.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env ${TONWICK_SANITIZER_ENV} $<TARGET_FILE:tw_typelibgen> ${desc} ${out}
    DEPENDS tw_typelibgen ${desc}
    COMMENT "Type library ${stem} for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# tonwick_typelib_header(NAME DESCRIPTION): the interface library NAME, whose users include
# "<stem>_TLB.h", the C++ header tw_typelibgen writes from DESCRIPTION at build time: the library's
# GUIDs, version and dispatch ids and its dual interfaces with their members in table order (see
# platform/com/README.md). The code includes it instead of restating the description.
function(tonwick_typelib_header name description)
  get_filename_component(desc ${description} ABSOLUTE)
  get_filename_component(stem ${description} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_include)
  set(out ${dir}/${stem}_TLB.h)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E env ${TONWICK_SANITIZER_ENV} $<TARGET_FILE:tw_typelibgen> ${desc} ${out}
    DEPENDS tw_typelibgen ${desc}
    COMMENT "C++ header of the type library ${stem}"
    VERBATIM)
  add_custom_target(${name}_generate DEPENDS ${out})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${dir})
  add_dependencies(${name} ${name}_generate)
endfunction()
