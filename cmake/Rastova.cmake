# rastova_library(<folder> [DEPS lib...] [LIBS lib...]): one static library from every source of
# the folder (subfolders included). DEPS names exactly the engine libraries it uses (all below it),
# LIBS its system libraries; rastova_layer_check holds it to that.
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
  rastova_layer_check(rastova_${name} DEPS ${ARG_DEPS} LIBS ${ARG_LIBS})
endfunction()

# The layering check, link only: the archive of a static library, all of it, goes alone into a
# shared object linked with --no-undefined against the check objects of the libraries it names and
# its system libraries. A symbol of a library it does not name (a layer above it, or one it forgot
# to name) stays undefined and fails the link. Nothing is compiled again: the archives are the
# build's own (objects are position independent) and the one empty source is shared. The targets
# are outside the default build; the "layers" test links them.
add_library(rastova_layer_check_stub OBJECT EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/LayerCheckStub.cpp")
add_custom_target(rastova_layer_checks)

function(rastova_layer_check target)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  set(check ${target}_layer_check)
  add_library(${check} SHARED EXCLUDE_FROM_ALL $<TARGET_OBJECTS:rastova_layer_check_stub>)
  add_dependencies(${check} ${target})
  set_property(TARGET ${check} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${target}>)
  target_link_options(${check} PRIVATE "LINKER:--no-undefined")
  set(named "")
  foreach(dep IN LISTS ARG_DEPS)
    # Libraries of headers only have nothing to link.
    list(APPEND named "$<TARGET_NAME_IF_EXISTS:${dep}_layer_check>")
  endforeach()
  target_link_libraries(${check} PRIVATE
    -Wl,--whole-archive "$<TARGET_FILE:${target}>" -Wl,--no-whole-archive
    ${named} ${ARG_LIBS})
  add_dependencies(rastova_layer_checks ${check})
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
