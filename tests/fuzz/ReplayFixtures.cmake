# Runs a fuzz target once over every input kept in a crash-fixture folder, so a
# crash once found and fixed stays fixed. No folder or no file passes.
#   cmake -DFUZZER=<binary> -DFIXTURES=<folder> -P ReplayFixtures.cmake
file (GLOB fixtures LIST_DIRECTORIES false "${FIXTURES}/*")
list (FILTER fixtures EXCLUDE REGEX "/\\.[^/]*$")
if (NOT fixtures)
    message (STATUS "No crash fixtures in ${FIXTURES}")
    return()
endif()

# Files as arguments make libFuzzer run each input once instead of fuzzing.
execute_process (COMMAND "${FUZZER}" -timeout=60 ${fixtures} RESULT_VARIABLE result)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "A crash fixture in ${FIXTURES} fails again (${result})")
endif()
