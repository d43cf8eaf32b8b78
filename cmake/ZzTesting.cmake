# zz_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#              [TIMEOUT <seconds>] [ENVIRONMENT <VAR=value...>])
# Builds one GoogleTest program and registers each of its test cases with CTest,
# so that ctest -j runs them in parallel, each in its own process.
function(zz_add_gtest name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  gtest_discover_tests(${name}
    TEST_LIST ${name}_TESTS
    WORKING_DIRECTORY ${ZZ_BIN_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${A_TIMEOUT})
  # gtest_discover_tests flattens list-valued properties, so labels and
  # environment lists are set afterwards, once the test names are known.
  set(_post ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  # A test that forgets to set up its pseudo-terminals must never fall back
  # to the machine's real serial ports: the default serial directory of every
  # test is one that does not exist.
  set(_env "ZAZOZAREV_SERIAL_DIR=${CMAKE_BINARY_DIR}/no-serial-ports" ${A_ENVIRONMENT})
  set(_text "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${A_LABELS}\" ENVIRONMENT \"${_env}\"")
  string(APPEND _text ")\nendif()\n")
  file(WRITE ${_post} "${_text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_post})
endfunction()

# zz_add_qtest(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#              [TIMEOUT <seconds>] [ENVIRONMENT <VAR=value...>]
#              [FUNCTIONS <function[:datatag]...>])
# Builds one QTest program run on the offscreen platform. Without FUNCTIONS it
# is one CTest entry. With FUNCTIONS each listed test function (or one data row
# of it, "function:tag") is a CTest entry <name>.<function[:tag]> of its own,
# a process of its own: cases that open the process-wide motion card or
# initialise the device hub cannot share a process. Every test function of
# such a program must be listed.
function(zz_add_qtest name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;FUNCTIONS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(NOT A_LABELS)
    set(A_LABELS gui)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test Qt5::Widgets Threads::Threads ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # As for zz_add_gtest: never the machine's real serial ports.
  set(_env "QT_QPA_PLATFORM=offscreen" "ZAZOZAREV_SERIAL_DIR=${CMAKE_BINARY_DIR}/no-serial-ports"
    ${A_ENVIRONMENT})
  if(A_FUNCTIONS)
    set(_tests)
    foreach(function IN LISTS A_FUNCTIONS)
      add_test(NAME ${name}.${function} COMMAND ${name} ${function} WORKING_DIRECTORY ${ZZ_BIN_DIR})
      list(APPEND _tests ${name}.${function})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${ZZ_BIN_DIR})
    set(_tests ${name})
  endif()
  set_tests_properties(${_tests} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "${_env}")
endfunction()

# zz_add_export_check(<shared library target> [EXPECT <regex>] [FORBID <regex>])
# Registers "<target>.ExportsOnlyItsOwnSymbols": nm -D on the library finds
# none of the code of the static libraries linked into the device libraries
# (the Win32 stand-in, the serial link, the robot line exchange and records),
# no exported name matching FORBID, and some exported name matching EXPECT.
find_program(ZZ_NM nm)
set(ZZ_STATIC_CODE_TARGETS Win32Compat SerialLink RobotLine RobotRecords RobotRecordsArmPort)
function(zz_add_export_check target)
  cmake_parse_arguments(A "" "EXPECT;FORBID;NAME" "" ${ARGN})
  if(NOT ZZ_NM)
    message(WARNING "nm not found: ${target} is not checked for its exports")
    return()
  endif()
  if(NOT A_NAME)
    set(A_NAME ${target}.ExportsOnlyItsOwnSymbols)
  endif()
  set(_archives "")
  foreach(static IN LISTS ZZ_STATIC_CODE_TARGETS)
    if(TARGET ${static})
      list(APPEND _archives "$<TARGET_FILE:${static}>")
    endif()
  endforeach()
  list(JOIN _archives "|" _archives)
  add_test(NAME ${A_NAME}
    COMMAND ${CMAKE_COMMAND} -DNM=${ZZ_NM} -DLIBRARY=$<TARGET_FILE:${target}>
      "-DARCHIVES=${_archives}" "-DFORBID=${A_FORBID}" "-DEXPECT=${A_EXPECT}"
      -P ${CMAKE_SOURCE_DIR}/cmake/ZzExportCheck.cmake)
  set_tests_properties(${A_NAME} PROPERTIES LABELS unit)
endfunction()
