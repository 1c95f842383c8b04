# Fails when a pattern of a program's realtime filter names none of its tests. A renamed test
# would otherwise drop out of the filter without a word: it would lose its label and its second
# run, and nothing would say so.
#   cmake -DPROGRAM=<test program> -DFILTER=<GoogleTest positive patterns, ':'-separated> -P ...
# Each pattern is handed to the program's own listing, so it is matched as GoogleTest matches it.
string(REPLACE ":" ";" patterns "${FILTER}")
set(unmatched "")
foreach(pattern IN LISTS patterns)
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=${pattern}"
                  OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${errors}")
  endif()
  # The listing names a suite on a line of its own and each of its tests indented below it.
  if(NOT listed MATCHES "(^|\n)  [^ \n]")
    list(APPEND unmatched "${pattern}")
  endif()
endforeach()
if(unmatched)
  list(JOIN unmatched "\n  " names)
  message(FATAL_ERROR "realtime filter of ${PROGRAM}: no test matches\n  ${names}\n"
                      "Rename the pattern in tests/CMakeLists.txt along with the test.")
endif()
list(LENGTH patterns count)
message(STATUS "every one of the ${count} realtime patterns of ${PROGRAM} matches a test")
