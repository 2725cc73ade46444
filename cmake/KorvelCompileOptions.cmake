# Compiler settings shared by every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(KORVEL_WERROR)
  add_compile_options(-Werror)
endif()
if(KORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# scripts/build-profiled.sh builds twice in one folder: the profile is kept per object file, in
# GCC's own format.
if(NOT KORVEL_PROFILE STREQUAL "" AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "KORVEL_PROFILE needs GCC")
endif()
if(KORVEL_PROFILE STREQUAL "generate")
  add_compile_options(-fprofile-generate -fprofile-update=atomic -fprofile-dir=${KORVEL_PROFILE_DIR})
  add_link_options(-fprofile-generate)
elseif(KORVEL_PROFILE STREQUAL "use")
  # Code the training did not run is optimised as usual, not for size.
  add_compile_options(-fprofile-use -fprofile-partial-training -fprofile-dir=${KORVEL_PROFILE_DIR}
                      -Wno-missing-profile)
elseif(NOT KORVEL_PROFILE STREQUAL "")
  message(FATAL_ERROR "KORVEL_PROFILE is generate, use or empty, not '${KORVEL_PROFILE}'")
endif()
if(KORVEL_FUZZ)
  # Coverage for libFuzzer and the sanitizers in every target, so that the fuzz targets link
  # with the libraries (and the tests still link when they are built too).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# korvel_add_gtest(<name> SOURCES ... LIBS ...): a GoogleTest binary whose cases CTest lists one by one.
function(korvel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/PrivateUserFolders.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE KORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             KORVEL_TEST_USER_FOLDERS="${CMAKE_CURRENT_BINARY_DIR}/${name}-user")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT 300)
endfunction()

# korvel_add_qttest(<name> SOURCES ... LIBS ...): a QtTest binary run on the offscreen platform.
function(korvel_add_qttest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE KORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  # What the program remembers of its user goes to a folder of the test's own, not the user's; so
  # do its temporary files and the build's private folders, which every start clears of what
  # killed programs left, apart from those of other programs on the machine.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}-tmp)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-config;TMPDIR=${CMAKE_CURRENT_BINARY_DIR}/${name}-tmp")
endfunction()
