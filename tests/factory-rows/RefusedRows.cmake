# Runs the factory preset generator on tables that each hold one bad row: every
# one must fail the build's generator step, naming the file, the line and why.
#   cmake -DGENERATOR=... -DWORK=... -P RefusedRows.cmake

file (REMOVE_RECURSE "${WORK}")
file (MAKE_DIRECTORY "${WORK}")

set (header "pack 2 - Motion\npreset Bad One\nchain Filter 24\n")
# Each case: a name, the rows after the header, and what the message must hold.
set (cases
    "unknown id|knob NoSuchKnob start=1|NoSuchKnob"
    "outside the range|knob F24Cut start=99999999|lies outside"
    "a knob of no chained effect|knob DelFb start=10|belongs to no effect of the chain"
    "unknown effect|chain Filter 24, Wobbler|Wobbler"
    "a mode setting the load drops|mode Sequencer\nset RLen 2|does not carry RLen")

set (failures "")
set (index 0)
foreach (case IN LISTS cases)
    string (REPLACE "|" ";" parts "${case}")
    list (GET parts 0 name)
    list (GET parts 1 rows)
    list (GET parts 2 expected)
    math (EXPR index "${index} + 1")
    set (table "${WORK}/case-${index}.txt")
    file (WRITE "${table}" "${header}${rows}\n")
    execute_process (COMMAND "${GENERATOR}" --out "${WORK}/case-${index}.zip" "${table}"
                     RESULT_VARIABLE result ERROR_VARIABLE message OUTPUT_QUIET TIMEOUT 60)
    if (result EQUAL 0)
        string (APPEND failures "  ${name}: accepted\n")
    elseif (NOT message MATCHES "case-${index}\\.txt:[0-9]+" OR NOT message MATCHES "${expected}")
        string (APPEND failures "  ${name}: \"${message}\" names no line or lacks \"${expected}\"\n")
    endif()
endforeach()

if (NOT failures STREQUAL "")
    message (FATAL_ERROR "bad factory rows the generator let through or misreported:\n${failures}")
endif()
message (STATUS "${index} bad rows refused, each with its line")
