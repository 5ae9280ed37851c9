# One library per folder: every .cpp/.h in the folder (not below it) belongs to the library.
# fisc_library(<target> [DEPS <libs...>])
function(fisc_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  add_library(${target} STATIC ${_src})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# A test executable made of every .cpp in the folder, registered with ctest.
# fisc_test(<target> LABELS <labels...> DEPS <libs...>)
function(fisc_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${target} ${_src})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} fisc_testsupport GTest::gtest GTest::gmock)
  target_compile_options(${target} PRIVATE -include "${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${target}_TESTS)
  # Properties of the discovered tests, set by a file ctest reads after the discovery (values that
  # are lists do not survive the discovery's own PROPERTIES). Tests of throwaway databases start
  # once the model database is made (tests/support/db/modelo).
  # The same tests carry the label "servidor": the server leg of scripts/test.sh runs them again
  # against a Firebird server (tests/support/db/ServidorTeste.h).
  set(_fixture "")
  set(_labels ${ARG_LABELS})
  if("fisc_testdb" IN_LIST ARG_DEPS)
    set(_fixture "FIXTURES_REQUIRED banco_modelo")
    list(APPEND _labels servidor)
  endif()
  set(_ambiente "")
  foreach(_var IN LISTS FISC_AMBIENTE_EXECUCAO)
    string(APPEND _ambiente ";${_var}")
  endforeach()
  set(_props "${CMAKE_CURRENT_BINARY_DIR}/${target}_propriedades.cmake")
  file(WRITE "${_props}"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${_labels}\"\n"
    "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;FISC_SHARED_DATA=${FISC_SHARED_DATA};FISC_REFDATA=${FISC_REFDATA}${_ambiente}\" ${_fixture})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_props}")
endfunction()
