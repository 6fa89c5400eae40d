# shellwindows installs the built module at run time; it is no dependency of the tool itself.
add_dependencies(tonwick-machine tw_shellwindows)
