# word installs the built module at run time; it is no dependency of the tool itself.
if(TARGET tw_word)
  add_dependencies(tonwick-machine tw_word)
endif()
