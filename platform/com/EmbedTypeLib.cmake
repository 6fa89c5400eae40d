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
