# Starts the native program where no display can be opened: with none named, and with one that
# does not answer. Each time it must say so in one line on stderr, naming what it tried, and end
# with its own exit code (3), not abort.
#
#   cmake -DPROGRAM=... -P CheckNoDisplay.cmake
set(cases "none" "DISPLAY=:987")
foreach(case IN LISTS cases)
  if(case STREQUAL "none")
    set(environment -u DISPLAY)
    set(expected "neither DISPLAY nor WAYLAND_DISPLAY is set")
  else()
    set(environment -u DISPLAY ${case})
    set(expected "${case}")
  endif()
  execute_process(COMMAND env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${environment} ${PROGRAM}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code EQUAL 3)
    message(FATAL_ERROR "${case}: exit code ${code}, not 3; stderr:\n${err}")
  endif()
  if(NOT err STREQUAL "calcpi: no display could be opened (${expected})\n")
    message(FATAL_ERROR "${case}: stderr is not the one line expected:\n${err}")
  endif()
endforeach()
