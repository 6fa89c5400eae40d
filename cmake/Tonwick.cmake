# tonwick_test(NAME SOURCES ... LIBS ... ENV ...): one GoogleTest program run by CTest.
# GUI code runs on the offscreen platform; every test gets a fresh root in the build tree.
function(tonwick_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # One CTest entry per test program: CTest passes a whole environment list only to plain tests.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TONWICK_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${T_ENV}"
    TIMEOUT 900)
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
