# The standard headers most engine sources read, precompiled once for every engine library: their
# parsing was a quarter of each g++ -O3 compile and two fifths of each compile of the clang
# sanitizer build. Standard headers only, so that no library sees a header of the engine it does not
# include; the libraries' flags are the same, so one header serves them all.
option(RASTOVA_ENGINE_PCH "Precompile the standard headers for the engine libraries" ON)

# The engine libraries' optimisation where it differs from the build's (empty: the build's). The
# sanitizer build of CI takes -O1: the tests, nearly all of them the engine's own work, run in less
# than half the CPU they take at -O0, which is more than the engine's compiles cost in addition; the
# tests' own code stays at the build's, and AddressSanitizer and UndefinedBehaviorSanitizer check at
# -O1 what they check at -O0.
set(RASTOVA_ENGINE_OPTIMIZATION "" CACHE STRING "Optimisation of the engine libraries where it differs from the build's")
# The libraries that take it (empty: every engine library). Under the sanitizers the tests spend their
# time in a few libraries (loading, the run time, geometry, the pictures); the others cost three
# times the compile at -O1 and give back next to nothing of the tests' time.
set(RASTOVA_ENGINE_OPTIMIZED "" CACHE STRING "The engine libraries RASTOVA_ENGINE_OPTIMIZATION applies to (empty: all)")

if(RASTOVA_ENGINE_PCH)
  set(std_headers
    <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
    <limits> <map> <memory> <mutex> <new> <numbers> <optional> <ostream> <set> <string> <string_view>
    <unordered_map> <utility> <vector>)
  add_library(rastova_std_pch OBJECT "${CMAKE_CURRENT_LIST_DIR}/StdPch.cpp")
  target_precompile_headers(rastova_std_pch PRIVATE ${std_headers})
  # The engine libraries reuse it, so it is compiled as they are; those the optimisation leaves out
  # reuse one compiled as the build is.
  if(RASTOVA_ENGINE_OPTIMIZATION)
    target_compile_options(rastova_std_pch PRIVATE ${RASTOVA_ENGINE_OPTIMIZATION})
    if(RASTOVA_ENGINE_OPTIMIZED)
      add_library(rastova_std_pch_plain OBJECT "${CMAKE_CURRENT_LIST_DIR}/StdPch.cpp")
      target_precompile_headers(rastova_std_pch_plain PRIVATE ${std_headers})
    endif()
  endif()
endif()

# Sixteen engine sources to a compile: what each compile parses of the headers is shared, which is
# most of the build's time on a machine of few cores. scripts/check-unity-names holds the sources of
# one unity source apart in their names (cmake/unity-apart.txt lists those compiled alone).
option(RASTOVA_UNITY_ENGINE "Compile the engine libraries as unity builds" ON)
set(RASTOVA_UNITY_ENGINE_BATCH 16 CACHE STRING "Engine sources a unity build puts together")

# rastova_library(<folder> [DEPS lib...] [LIBS lib...] [PRIVATE_HEADERS header...]): one static
# library from every source of the folder (subfolders included). DEPS names exactly the engine
# libraries it uses (all below it), LIBS its system libraries; rastova_layer_check holds it to that.
# PRIVATE_HEADERS (relative to the folder) are the library's own: no other library, and no test
# outside the folder's tests, includes them.
function(rastova_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;PRIVATE_HEADERS" ${ARGN})
  set(private_headers "")
  foreach(header IN LISTS ARG_PRIVATE_HEADERS)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${header}")
      message(FATAL_ERROR "rastova_library(${folder}): no private header ${header}")
    endif()
    list(APPEND private_headers "${folder}/${header}")
  endforeach()
  string(REPLACE ";" "," scope_private "${private_headers}")
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  # A subfolder with a CMakeLists.txt of its own is a library of its own (compat/dwf is
  # rastova_compat_dwf), higher in the layers than its parent folder.
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(list_file IN LISTS own_lists)
    get_filename_component(sub "${list_file}" DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${sub}/")
  endforeach()
  if(NOT sources)
    # A folder with headers only so far.
    add_library(rastova_${name} INTERFACE)
    target_include_directories(rastova_${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(rastova_${name} INTERFACE ${ARG_DEPS} ${ARG_LIBS})
    # Its headers are its own for the include check, which owns them by the folder.
    string(REPLACE ";" "," scope_deps "${ARG_DEPS}")
    set_property(GLOBAL APPEND PROPERTY RASTOVA_INCLUDE_SCOPES
      "rastova_${name}\t${CMAKE_CURRENT_SOURCE_DIR}\t\t${scope_deps}\t${scope_private}")
    return()
  endif()
  add_library(rastova_${name} STATIC ${sources})
  set(pch rastova_std_pch)
  if(RASTOVA_ENGINE_OPTIMIZATION AND (NOT RASTOVA_ENGINE_OPTIMIZED OR name IN_LIST RASTOVA_ENGINE_OPTIMIZED))
    target_compile_options(rastova_${name} PRIVATE ${RASTOVA_ENGINE_OPTIMIZATION})
  elseif(TARGET rastova_std_pch_plain)
    set(pch rastova_std_pch_plain)
  endif()
  if(TARGET ${pch})
    target_precompile_headers(rastova_${name} REUSE_FROM ${pch})
  endif()
  if(RASTOVA_UNITY_ENGINE)
    set_target_properties(rastova_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RASTOVA_UNITY_ENGINE_BATCH})
    # As for the tests: an included source is not the main file, where g++ allows classes holding
    # members of file-local types.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(rastova_${name} PRIVATE -Wno-subobject-linkage)
    endif()
    file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/unity-apart.txt" apart REGEX "^[^#]")
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${source}")
      if(rel IN_LIST apart)
        set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  target_include_directories(rastova_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(rastova_${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  rastova_layer_check(rastova_${name} DEPS ${ARG_DEPS} LIBS ${ARG_LIBS} PRIVATE_HEADERS ${private_headers})
endfunction()

# The layering check, link only: the archive of a static library, all of it, goes alone into a
# shared object linked with --no-undefined against the check objects of the libraries it names and
# its system libraries. A symbol of a library it does not name (a layer above it, or one it forgot
# to name) stays undefined and fails the link. Nothing is compiled again: the archives are the
# build's own (objects are position independent) and the one empty source is shared. The targets
# are outside the default build; the "layers" test links them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_library(rastova_layer_check_stub OBJECT EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/LayerCheckStub.cpp")
add_custom_target(rastova_layer_checks)

function(rastova_layer_check target)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;PRIVATE_HEADERS" ${ARGN})
  # The include check (cmake/include_check.py) reads each library's sources, the libraries it names
  # and its private headers (relative to the repository root).
  string(REPLACE ";" "," scope_deps "${ARG_DEPS}")
  string(REPLACE ";" "," scope_private "${ARG_PRIVATE_HEADERS}")
  set_property(GLOBAL APPEND PROPERTY RASTOVA_INCLUDE_SCOPES
    "${target}\t$<TARGET_PROPERTY:${target},SOURCE_DIR>\t$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,$<COMMA>>\t${scope_deps}\t${scope_private}")
  set(check ${target}_layer_check)
  add_library(${check} SHARED EXCLUDE_FROM_ALL $<TARGET_OBJECTS:rastova_layer_check_stub>)
  add_dependencies(${check} ${target})
  set_property(TARGET ${check} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${target}>)
  target_link_options(${check} PRIVATE "LINKER:--no-undefined")
  # clang leaves the sanitizers' run time of a shared object to the program that loads it: the check
  # links the run time's shared copy, which defines what the instrumented code calls.
  if(RASTOVA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(${check} PRIVATE -shared-libasan)
  endif()
  set(named "")
  foreach(dep IN LISTS ARG_DEPS)
    # Libraries of headers only have nothing to link.
    list(APPEND named "$<TARGET_NAME_IF_EXISTS:${dep}_layer_check>")
  endforeach()
  # A system archive that is not position independent cannot go into a shared object: the check
  # links a stand-in that defines its symbols instead.
  set(libs "")
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "\\.a$")
      get_filename_component(stem "${lib}" NAME_WE)
      set(stub_source "${CMAKE_BINARY_DIR}/layer_check_stubs/${stem}_stub.c")
      if(NOT TARGET ${stem}_layer_check_stub)
        add_custom_command(OUTPUT "${stub_source}"
          COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/archive_stub.py" "${lib}" "${stub_source}"
          DEPENDS "${lib}" "${PROJECT_SOURCE_DIR}/cmake/archive_stub.py" VERBATIM)
        add_library(${stem}_layer_check_stub SHARED EXCLUDE_FROM_ALL "${stub_source}")
        target_compile_options(${stem}_layer_check_stub PRIVATE -w)
      endif()
      list(APPEND libs ${stem}_layer_check_stub)
    else()
      list(APPEND libs "${lib}")
    endif()
  endforeach()
  target_link_libraries(${check} PRIVATE
    -Wl,--whole-archive "$<TARGET_FILE:${target}>" -Wl,--no-whole-archive
    ${named} ${libs})
  add_dependencies(rastova_layer_checks ${check})
endfunction()

# The include check's list of libraries, written once every library is known.
function(rastova_write_include_scopes path)
  get_property(scopes GLOBAL PROPERTY RASTOVA_INCLUDE_SCOPES)
  string(REPLACE ";" "\n" lines "${scopes}")
  file(GENERATE OUTPUT "${path}" CONTENT "${lines}\n")
endfunction()

# The test programs' options: each test runs as its own process under ctest, so that `ctest -j`
# spreads single tests over the cores; the list is taken when the tests run (not at link time).
option(RASTOVA_UNITY_TESTS "Compile the test programs as unity builds" ON)
# Sixteen test sources to a compile took 15 % less CPU than eight in the clang sanitizer build (the
# database tests: 76 s against 90) and 4 % less in the g++ build, whose optimiser has more to do.
set(RASTOVA_UNITY_BATCH 16 CACHE STRING "Test sources a unity build puts together")
# Pays only with unity builds: each compile maps the 130 MB header, which costs more than parsing
# GoogleTest does for a single test source.
option(RASTOVA_TEST_PCH "Precompile the GoogleTest headers for the test programs" ${RASTOVA_UNITY_TESTS})
# The test programs the build makes by default and ctest runs (empty: all of them). The others stay in
# the build to be made by name: CI's g++ build runs a few (Makefile) and checks the others' compiles
# that a change reaches (scripts/check-gcc-warnings).
set(RASTOVA_TEST_PROGRAMS "" CACHE STRING "The test programs the build makes and ctest runs (empty: all)")
# ctest runs each test program in shares of whole suites (cmake/RastovaTestGroups.cmake) rather than
# one process per test: a program start costs more than most single tests do.
option(RASTOVA_TESTS_IN_SHARES "Run the tests in ctest in shares of suites" ON)
set(RASTOVA_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
include(GoogleTest)

# The shared test drawings; the tests that use them skip with a message when the folder is absent.
set(RASTOVA_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/../shared/testdata" CACHE PATH "Folder of the shared test drawings")
get_filename_component(RASTOVA_TESTDATA "${RASTOVA_TESTDATA_DIR}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
# The indexes the tests list the drawings from: the listing of a test program's tests is taken again
# when one of them changes, appears or goes.
set(RASTOVA_TESTDATA_INDEXES "${RASTOVA_TESTDATA}/index.json" "${RASTOVA_TESTDATA}/incoming/index.json"
                             "${RASTOVA_TESTDATA}/incoming2/index.json")
# The times of the long tests, by which the shares are cut and ordered (cmake/RastovaTestGroups.cmake);
# the listing is taken again when they change.
set(RASTOVA_TEST_TIMES "${PROJECT_SOURCE_DIR}/tests/test-times.txt")

# The tests' own code (the test programs' sources and their support libraries) is optimised less
# than the build: the engine they test keeps the build's -O3, as users run it, while the test
# sources, about half of the optimised build's compile time, compile at -Og in a third of that
# time; -Og keeps the optimiser's warnings. Empty: the tests take the build's optimisation too.
set(RASTOVA_TEST_OPTIMIZATION "-Og" CACHE STRING "Optimisation of the tests' own code in an optimised build")

# The defines and the optimisation every test source is compiled with; one list, so that the
# precompiled GoogleTest header below fits every test program.
function(rastova_test_defines target)
  target_compile_definitions(${target} PRIVATE
    RASTOVA_TESTDATA_DIR="${RASTOVA_TESTDATA}"
    RASTOVA_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(RASTOVA_TEST_OPTIMIZATION AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE ${RASTOVA_TEST_OPTIMIZATION})
  endif()
endfunction()

# rastova_tests(<folder> DEPS lib... [UNITY_BATCH n]): one test program from every source under
# tests/<folder>, with the shared main (tests/support/TestMain.cpp); in ctest its tests are shares
# named <folder>.<n>.<first suite>+<more suites>, labelled with their suites (or
# <folder>.<Suite>.<Test> each, with RASTOVA_TESTS_IN_SHARES off).
# UNITY_BATCH sets how many sources a unity build puts together (0: none; RASTOVA_UNITY_BATCH by
# default); each test source keeps its names in a namespace of its own (<folder>_<file>) so that
# sources can share one.
function(rastova_tests folder)
  cmake_parse_arguments(ARG "" "UNITY_BATCH" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  # The tests of a library in a subfolder (app/wizard) are a program of their own.
  get_property(test_folders GLOBAL PROPERTY RASTOVA_TEST_FOLDERS)
  foreach(other IN LISTS test_folders)
    string(FIND "${other}" "${folder}/" at)
    if(at EQUAL 0)
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${other}/")
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  if(RASTOVA_TEST_PROGRAMS AND NOT "test_${name}" IN_LIST RASTOVA_TEST_PROGRAMS)
    set_target_properties(test_${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    set(registered OFF)
  else()
    set(registered ON)
  endif()
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} rastova_testmain GTest::gtest GTest::gmock)
  # A test program needs no address randomisation; linked position dependent it carries no run-time
  # relocations, which with the sanitizers' data made up a quarter of its size.
  target_link_options(test_${name} PRIVATE -no-pie)
  rastova_test_defines(test_${name})
  if(RASTOVA_TEST_PCH)
    target_precompile_headers(test_${name} REUSE_FROM rastova_test_pch)
  endif()
  if(NOT DEFINED ARG_UNITY_BATCH)
    set(ARG_UNITY_BATCH ${RASTOVA_UNITY_BATCH})
  endif()
  if(RASTOVA_UNITY_TESTS AND ARG_UNITY_BATCH GREATER 0)
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_UNITY_BATCH})
    # Included into the unity source, a test file is no longer the main file, where g++ keeps quiet
    # about fixtures holding members of file-local types (clang has no such warning).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(test_${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(NOT registered)
    return()
  elseif(RASTOVA_TESTS_IN_SHARES)
    # The list is taken when ctest runs, and again after the program was linked anew or the
    # shared drawings' indexes or the tests' times changed (the stamp beside the list names their
    # state).
    set(listed "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS \"$<TARGET_FILE:test_${name}>\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/RastovaTestGroups.cmake\")
  rastova_index_stamp(stamp \"${RASTOVA_TESTDATA_INDEXES};${RASTOVA_TEST_TIMES}\")
  set(listed_stamp \"\")
  if(EXISTS \"${listed}.stamp\")
    file(READ \"${listed}.stamp\" listed_stamp)
  endif()
  if(NOT EXISTS \"${listed}\" OR \"$<TARGET_FILE:test_${name}>\" IS_NEWER_THAN \"${listed}\" OR
     NOT listed_stamp STREQUAL stamp)
    rastova_write_test_groups(\"$<TARGET_FILE:test_${name}>\" \"${name}\" \"${listed}\" \"${RASTOVA_TEST_ENVIRONMENT}\"
                              \"${RASTOVA_TEST_TIMES}\")
    file(WRITE \"${listed}.stamp\" \"\${stamp}\")
  endif()
  include(\"${listed}\")
else()
  add_test(${name}_NOT_BUILT test_${name}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  else()
    gtest_discover_tests(test_${name}
      TEST_PREFIX "${name}."
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "${RASTOVA_TEST_ENVIRONMENT}" SKIP_RETURN_CODE 77)
  endif()
endfunction()

# Self-contained programs. The dynamic loader's work at a program's start grows with every shared
# library it loads and relocates (loading and relocating libstdc++ was a third of the summary
# tool's instructions on an empty drawing), so the shipped summary tool links its C++ run time and
# its other libraries from static archives and loads only the C library. The C library stays
# shared: a static one loads the shared one anyway, through its own dlopen, as soon as a drawing's
# code page is converted (iconv's converters are shared objects).
#
# A library whose system dependency a self-contained program must link from its archive names the
# two forms through rastova_link_choice; rastova_static_archives finds the archives.
set(RASTOVA_SELF_CONTAINED_HEAD "$<BOOL:$<TARGET_PROPERTY:RASTOVA_SELF_CONTAINED>>")

# rastova_static_archives(<var> name...): the static archives of the named libraries, in the order
# given (the C library's own, m dl pthread rt, are left to it); <var> is empty when one is missing.
function(rastova_static_archives var)
  set(archives "")
  foreach(name IN LISTS ARGN)
    if(name MATCHES "^(m|dl|pthread|rt|c)$")
      continue()
    endif()
    find_library(RASTOVA_ARCHIVE_${name} NAMES lib${name}.a)
    if(NOT RASTOVA_ARCHIVE_${name})
      set(${var} "" PARENT_SCOPE)
      return()
    endif()
    list(APPEND archives "${RASTOVA_ARCHIVE_${name}}")
  endforeach()
  list(REMOVE_DUPLICATES archives)
  set(${var} "${archives}" PARENT_SCOPE)
endfunction()

# rastova_link_choice(<target> SHARED item... STATIC item...): links the target's users with the
# STATIC items when the user is a self-contained program, else with the SHARED ones.
function(rastova_link_choice target)
  cmake_parse_arguments(ARG "" "" "SHARED;STATIC" ${ARGN})
  set(items "")
  foreach(item IN LISTS ARG_SHARED)
    list(APPEND items "$<$<NOT:${RASTOVA_SELF_CONTAINED_HEAD}>:${item}>")
  endforeach()
  foreach(item IN LISTS ARG_STATIC)
    list(APPEND items "$<${RASTOVA_SELF_CONTAINED_HEAD}:${item}>")
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${items})
  else()
    target_link_libraries(${target} PUBLIC ${items})
  endif()
endfunction()

# rastova_program(<target> [SELF_CONTAINED]): link options of a shipped program. Outside debug and
# sanitizer builds its relative relocations are packed (see the top-level list), which starts every
# process faster, and unused sections are dropped. SELF_CONTAINED links it as described above, where
# the archives are installed (RASTOVA_CAN_SELF_CONTAIN, top-level list).
function(rastova_program target)
  cmake_parse_arguments(ARG "SELF_CONTAINED" "" "" ${ARGN})
  if(RASTOVA_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  if(RASTOVA_HAVE_PACKED_RELOCS)
    target_link_options(${target} PRIVATE -fuse-ld=bfd "LINKER:-z,pack-relative-relocs")
  endif()
  target_link_options(${target} PRIVATE "LINKER:--gc-sections")
  if(ARG_SELF_CONTAINED AND RASTOVA_CAN_SELF_CONTAIN)
    set_target_properties(${target} PROPERTIES RASTOVA_SELF_CONTAINED ON)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
