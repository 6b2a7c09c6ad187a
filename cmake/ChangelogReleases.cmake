# The release history software centres show (the AppStream metainfo's <releases>), read from the
# Debian changelog: one <release> for each upstream version it names, newest first, with the date
# and the items of that version's first entry (later entries of the same version are rebuilds and
# packaging changes, not news of the program). Sets CALCPI_RELEASES to the XML. Without
# debian/changelog (sources taken without it), the project's version alone, dated as the build.
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set(CALCPI_RELEASES "")
if(NOT EXISTS ${changelog})
  set(CALCPI_RELEASES "    <release version=\"${PROJECT_VERSION}\" date=\"${CALCPI_RELEASE_DATE}\"/>\n")
  return()
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})

function(calcpi_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Each entry: its upstream version (no epoch, no Debian revision), its items (an item's
# continuation lines joined to it), and the date of its trailer line in UTC.
file(STRINGS ${changelog} lines ENCODING UTF-8)
set(versions "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([0-9]+:)?([^)]+)-[^-)]+\\)")
    set(version "${CMAKE_MATCH_2}")
    set(items "")
  elseif(line MATCHES "^  \\* (.*)")
    list(APPEND items "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    +(.*)" AND items)
    list(POP_BACK items last)
    list(APPEND items "${last} ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*>  (.+)$")
    execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%Y-%m-%d OUTPUT_VARIABLE date
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    # Entries run newest first: an older entry of a version already seen replaces its date and
    # items, so that the version keeps its first entry's.
    if(NOT version IN_LIST versions)
      list(APPEND versions "${version}")
    endif()
    set(date_${version} "${date}")
    set(items_${version} "${items}")
  endif()
endforeach()
foreach(version IN LISTS versions)
  string(APPEND CALCPI_RELEASES "    <release version=\"${version}\" date=\"${date_${version}}\">\n"
                                "      <description>\n        <ul>\n")
  foreach(item IN LISTS items_${version})
    calcpi_xml_text("${item}" item)
    string(APPEND CALCPI_RELEASES "          <li>${item}</li>\n")
  endforeach()
  string(APPEND CALCPI_RELEASES "        </ul>\n      </description>\n    </release>\n")
endforeach()
