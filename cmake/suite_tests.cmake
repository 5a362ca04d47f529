# CTest entries of a GoogleTest program, one per test suite: every test of a plain suite runs in
# one process, named "folder.Suite"; a test of a value- or type-parameterized suite (its name has
# a "/": the shards of the random runs, the rows of a table) keeps an entry of its own, named
# "folder.Prefix/Suite.Test/N", so that CTest still spreads the shards over the cores. A process
# of the sanitizer build costs about 60 ms of CPU before its first test (the instrumented module's
# relocations and the leak check at its end), more than most of its tests take: one per suite
# instead of one per test saves three quarters of those starts.
#
# A plain suite named in SHARDS ("Suite=N" words, one "|" between two) is run as N entries named
# "folder.Suite.KofN", each its own process running every N-th test of the suite (GoogleTest's
# own sharding): the suites whose tests take tens of seconds each under the sanitizers, so that
# CTest keeps every core busy instead of waiting on one process that runs them all in turn;
# "Suite=1" keeps a suite in an entry of its own. A parameterized suite named so ("Rows/Suite=N")
# runs in N entries named "folder.Rows/Suite.KofN" the same way: the tables of rows that take a
# tenth of a second each, for whom a process each cost five times their tests under the
# sanitizers. The word "*=N" gathers every other plain suite
# of the program into N entries named "folder.suites.KofN" ("folder.suites" for one), every N-th
# of their tests in each: the suites of a second or less, for whom a process of their own costs
# more than their tests (an instrumented process takes about 0.4 s of CPU to start and to end,
# loading and relocating the module and the host stand-in and checking for leaks at its end).
#
# Included by the build: drelan_suite_tests(TARGET PREFIX [SHARDS]) lists the program's tests
# after each link. Run as a script (cmake -P) by that step: writes the CTest file of the program.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.20)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE listed RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listed}")
  endif()
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(content "")
  set(suite "")
  set(grouped "")
  # add_test and its properties, in the program's folder and with the time limit of every entry
  macro(suite_entry name filter environment)
    string(APPEND content "add_test([==[${name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${filter}]==])\n"
                          "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIRECTORY}\""
                          " TIMEOUT 600")
    if(NOT "${environment}" STREQUAL "")
      string(APPEND content " ENVIRONMENT [==[${environment}]==]")
    endif()
    string(APPEND content ")\n")
  endmacro()
  string(REPLACE "|" ";" shards "${SHARDS}")
  # The count a "key=N" word of the shard list gives (0 when none does); key is a regex.
  function(shard_count key result)
    set(count 0)
    foreach(shard IN LISTS shards)
      if(shard MATCHES "^${key}=([0-9]+)$")
        set(count ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set(${result} ${count} PARENT_SCOPE)
  endfunction()
  shard_count("\\*" gathered_count)
  set(gathered "")
  set(gathered_tests 0)
  foreach(line IN LISTS lines)
    # A suite's line: "Suite." (and a comment after it); a test's: two blanks, the name, a comment.
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      continue()
    elseif(NOT line MATCHES "^  ([^ ]+)$")
      continue()
    endif()
    set(test "${CMAKE_MATCH_1}")
    # a parameterized suite keeps an entry per test unless SHARDS names it
    if("${suite}.${test}" MATCHES "/" AND NOT suite IN_LIST grouped)
      shard_count("${suite}" count)
      if(count EQUAL 0)
        suite_entry("${PREFIX}${suite}.${test}" "${suite}.${test}" "")
        continue()
      endif()
    endif()
    if(suite IN_LIST grouped)
      if(suite IN_LIST gathered)
        math(EXPR gathered_tests "${gathered_tests} + 1")
      endif()
      continue()
    endif()
    list(APPEND grouped "${suite}")
    shard_count("${suite}" count)
    if(count EQUAL 0 AND gathered_count GREATER 0)
      list(APPEND gathered "${suite}")
      math(EXPR gathered_tests "${gathered_tests} + 1")
      continue()
    elseif(count LESS_EQUAL 1)
      suite_entry("${PREFIX}${suite}" "${suite}.*" "")
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      suite_entry("${PREFIX}${suite}.${number}of${count}" "${suite}.*"
                  "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}")
    endforeach()
  endforeach()
  # The gathered suites, in no more entries than they have tests.
  if(gathered)
    list(TRANSFORM gathered APPEND ".*")
    list(JOIN gathered ":" filter)
    if(gathered_count GREATER gathered_tests)
      set(gathered_count ${gathered_tests})
    endif()
    if(gathered_count EQUAL 1)
      suite_entry("${PREFIX}suites" "${filter}" "")
    else()
      math(EXPR last "${gathered_count} - 1")
      foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        suite_entry("${PREFIX}suites.${number}of${gathered_count}" "${filter}"
                    "GTEST_TOTAL_SHARDS=${gathered_count};GTEST_SHARD_INDEX=${index}")
      endforeach()
    endif()
  endif()
  file(WRITE "${CTEST_FILE}" "${content}")
  return()
endif()

set(DRELAN_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(drelan_suite_tests target prefix)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  list(JOIN ARGN "|" shards)
  add_custom_command(TARGET ${target} POST_BUILD BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D PREFIX=${prefix}
            -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D CTEST_FILE=${ctest_file} -D SHARDS=${shards}
            -P ${DRELAN_SUITE_TESTS_SCRIPT}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
