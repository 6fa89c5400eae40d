# tonwick_test(NAME SOURCES ... LIBS ... ENV ...): one GoogleTest program run by CTest.
# GUI code runs on the offscreen platform; every test gets a fresh root in the build tree.
function(tonwick_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Every test case runs in a process of its own. The environment travels through env(1) as the
  # test's launcher: CTest's ENVIRONMENT property would keep only the first entry of a list here.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;QT_QPA_PLATFORM=offscreen;TONWICK_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${T_ENV}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# tonwick_library(NAME [LIBS ...]): a static library of every .cpp/.h/.ui/.qrc in the calling folder.
# Headers are included as "folder/File.h" relative to platform/ (or the project top for programs).
function(tonwick_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
