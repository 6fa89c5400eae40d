# agent and characters install the built module and characters at run time.
add_dependencies(tonwick-machine tw_agentsvr tw_agentchars)
