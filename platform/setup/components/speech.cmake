# The voices component writes the engine's mode list. The control module is no dependency of the
# tool: sapi installs the built xvoice.so at run time.
target_link_libraries(tonwick-setup PRIVATE tw_speechengine)
add_dependencies(tonwick-machine tw_xvoice)
