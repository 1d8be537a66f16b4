# rastova_library(<folder> [DEPS lib...] [PACKAGES lib...]): one static library from every source of
# the folder (subfolders included).
function(rastova_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(NOT sources)
    # A folder with headers only so far.
    add_library(rastova_${name} INTERFACE)
    target_include_directories(rastova_${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(rastova_${name} INTERFACE ${ARG_DEPS} ${ARG_LIBS})
    return()
  endif()
  add_library(rastova_${name} STATIC ${sources})
  target_include_directories(rastova_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(rastova_${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
endfunction()

# rastova_tests(<folder> DEPS lib...): one test program from every source under tests/<folder>.
function(rastova_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    RASTOVA_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/../shared/testdata"
    RASTOVA_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
