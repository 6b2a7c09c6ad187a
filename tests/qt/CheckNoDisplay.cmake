# Starts the native program where no display can be used: with none named, with one that does not
# answer, and with one whose Qt platform plugin is not installed. Each time it must say so in one
# line on stderr, naming what it tried (and what is missing, and where it comes from), and end
# with its own exit code (3), not abort.
#
#   cmake -DPROGRAM=... -DWORK_DIR=... -P CheckNoDisplay.cmake

# A copy of the program that finds no platform plugins at all, as where Qt's Wayland plugin is not
# installed: Qt reads where its plugins are from a qt.conf beside the program.
set(bare "${WORK_DIR}/no-plugins")
file(REMOVE_RECURSE "${bare}")
file(MAKE_DIRECTORY "${bare}/plugins/platforms")
file(COPY "${PROGRAM}" DESTINATION "${bare}")
file(WRITE "${bare}/qt.conf" "[Paths]\nPlugins = ${bare}/plugins\n")
get_filename_component(name "${PROGRAM}" NAME)

set(cases "none" "unanswered" "unknown platform" "no Wayland plugin")
foreach(case IN LISTS cases)
  set(program "${PROGRAM}")
  if(case STREQUAL "none")
    set(environment -u DISPLAY)
    set(expected "no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set)")
  elseif(case STREQUAL "unanswered")
    set(environment DISPLAY=:987)
    set(expected "no display could be opened (DISPLAY=:987)")
  elseif(case STREQUAL "unknown platform")
    set(environment QT_QPA_PLATFORM=nosuchplatform)
    set(expected "Qt's platform plugin \"nosuchplatform\" is not installed, so the display cannot be used (the platform \"nosuchplatform\")")
  else()
    set(program "${bare}/${name}")
    set(environment -u DISPLAY XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-calcpi-test)
    set(expected "Qt's platform plugin \"wayland\" is not installed (it comes with the package qt6-wayland), so the display cannot be used (WAYLAND_DISPLAY=wayland-calcpi-test)")
  endif()
  execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH -u XDG_SESSION_TYPE
                          ${environment} ${program}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code EQUAL 3)
    message(FATAL_ERROR "${case}: exit code ${code}, not 3; stderr:\n${err}")
  endif()
  if(NOT err STREQUAL "${name}: ${expected}\n")
    message(FATAL_ERROR "${case}: stderr is not the one line expected:\n${err}\nexpected:\n${name}: ${expected}")
  endif()
endforeach()
