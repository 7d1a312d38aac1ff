# quorvan_library(<folder> [DEPS <targets>...] [EXCLUDE <files>...])
# One static library per source folder, from every .cpp/.h in it. Headers are included
# as "folder/File.h" from src/.
function(quorvan_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(f IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  add_library(q_${folder} STATIC ${sources})
  target_include_directories(q_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(q_${folder} PUBLIC ${ARG_DEPS})
  target_compile_options(q_${folder} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_precompile_headers(q_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endfunction()

# quorvan_tests(<folder> DEPS <targets>...)
# One test program per test folder; every .cpp in it is a test source.
function(quorvan_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${folder} ${sources})
  target_link_libraries(test_${folder} PRIVATE ${ARG_DEPS} q_testsupport)
  target_compile_options(test_${folder} PRIVATE -Wall -Wno-unused-parameter)
  target_precompile_headers(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
