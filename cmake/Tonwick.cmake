# The sanitizer build's run-time options, for every program it runs (tests, build-time tools, the
# programs the tests start): stop at the first error with its stack, report leaks except the
# third-party ones listed in lsan.supp. GCC 12's leak check takes some dynamic TLS blocks for
# blocks of an old glibc and crashes scanning them (a process that loaded the speech module):
# intercept_tls_get_addr=0 keeps it from reading them that way.
if(TONWICK_SANITIZE)
  set(TONWICK_SANITIZER_ENV
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/sanitizer/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  # For scripts/test, which sets up its machine before CTest runs.
  list(JOIN TONWICK_SANITIZER_ENV "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/sanitizer.env "${lines}\n")
  # For the processes that run the web engine (the browser module): Chromium inside QtWebEngine
  # frees some objects of its own with a sized delete smaller than their allocation, which the
  # check of new and delete takes for a fault. Only these processes leave that check out.
  set(TONWICK_WEBENGINE_SANITIZER_ENV
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0:new_delete_type_mismatch=0")
else()
  set(TONWICK_SANITIZER_ENV "")
  set(TONWICK_WEBENGINE_SANITIZER_ENV "")
  file(REMOVE ${CMAKE_BINARY_DIR}/sanitizer.env)
endif()

# tonwick_test(NAME SOURCES ... LIBS ... ENV ... [LOCK RESOURCE] [RUNTIME_OBJECTS]): one GoogleTest
# program run by CTest. GUI code runs on the offscreen platform; every test gets a fresh root in the
# build tree. Tests that name the same LOCK run one at a time (each starts and ends offices of its
# own, which a busy machine does not take well many at once). RUNTIME_OBJECTS: the program holds
# the runtime's objects instead of linking libtw_runtime.so, for a test of what the library does
# not export; it loads no module and its LIBS bring no libtw_runtime.so (platform/CMakeLists.txt).
function(tonwick_test name)
  cmake_parse_arguments(T "RUNTIME_OBJECTS" "LOCK" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_RUNTIME_OBJECTS)
    set_target_properties(${name} PROPERTIES TONWICK_RUNTIME_OBJECTS ON)
    target_link_libraries(${name} PRIVATE tw_runtime_objects)
  endif()
  # Every test case runs in a process of its own. The environment travels through env(1) as the
  # test's launcher: CTest's ENVIRONMENT property would keep only the first entry of a list here.
  set(launcher /usr/bin/env QT_QPA_PLATFORM=offscreen TONWICK_BIN_DIR=${CMAKE_BINARY_DIR}/bin
               ${TONWICK_SANITIZER_ENV} ${T_ENV})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  set(properties TIMEOUT 600)
  if(T_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# tonwick_library(NAME SOURCES ... [LIBS ...]): a static library of the listed files (.cpp, .h, .ui,
# .qrc) of the calling folder.
# Headers are included as "folder/File.h": a platform library sees platform/ only (the platform
# knows nothing of the programs), a program's library platform/ and the project top.
function(tonwick_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC)
  target_sources(${name} PRIVATE ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  set(platform ${PROJECT_SOURCE_DIR}/platform)
  cmake_path(IS_PREFIX platform ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE in_platform)
  if(NOT in_platform)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# tonwick_module(NAME OUTPUT FILE SOURCES ... [LIBS ...] [TYPELIB DESCRIPTION]): an in-process COM
# server module, built as FILE below the build's bin folder (e.g. modules/ieframe.so). It links the
# module entry points and the process's runtime; everything else it links stays private to it:
# only the Dll* entry points are exported. TYPELIB embeds the type library described there.
function(tonwick_module name)
  cmake_parse_arguments(M "" "OUTPUT;TYPELIB" "SOURCES;LIBS" ${ARGN})
  if(NOT M_OUTPUT OR NOT M_SOURCES)
    message(FATAL_ERROR "tonwick_module(${name}): OUTPUT and SOURCES are required")
  endif()
  cmake_path(ABSOLUTE_PATH M_OUTPUT BASE_DIRECTORY ${CMAKE_BINARY_DIR}/bin NORMALIZE OUTPUT_VARIABLE path)
  cmake_path(GET path PARENT_PATH dir)
  cmake_path(GET path STEM file)
  cmake_path(GET path EXTENSION suffix)
  add_library(${name} MODULE)
  target_sources(${name} PRIVATE ${M_SOURCES})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${file} PREFIX "" SUFFIX "${suffix}"
                                           LIBRARY_OUTPUT_DIRECTORY ${dir}
                                           CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${name} PRIVATE tw_moduleentry ${M_LIBS} tw_runtime)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  if(M_TYPELIB)
    tonwick_embed_typelib(${name} ${M_TYPELIB})
  endif()
endfunction()
