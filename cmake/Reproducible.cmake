# Builds of one commit give the same bytes, wherever and whenever they run: no folder of the
# machine that built them and no time of building inside the programs or the packages.

# Paths the compiler writes (__FILE__, debug information) are relative to the sources and the
# build tree. GCC tries the last mapping first, so the build tree, which may lie inside the
# sources, comes second.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

# The PE header's time stamp would be the time of linking.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# Where a tool writes a time (Qt's resource compiler the files' modification times, CPack the
# packages' members), it takes the last commit's: SOURCE_DATE_EPOCH as the caller gives it, or
# else read from git. The custom commands get it from the build rules, so a build started by hand
# agrees with the scripts'; a new commit changes the rules at the next configure.
set(CALCPI_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(CALCPI_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE CALCPI_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(CALCPI_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CALCPI_SOURCE_DATE_EPOCH}")
else()
  message(WARNING "No SOURCE_DATE_EPOCH and no git history: the resources carry the files' times")
  set(CALCPI_SOURCE_DATE_EPOCH "")
endif()

# The date the version's release carries (the manual page, the AppStream metainfo): the day of
# that same time in UTC, so that it comes from the commit (or from the Debian changelog's entry,
# which dpkg-buildpackage gives as SOURCE_DATE_EPOCH), never from the day of building.
if(CALCPI_SOURCE_DATE_EPOCH STREQUAL "")
  string(TIMESTAMP CALCPI_RELEASE_DATE "%Y-%m-%d" UTC)
else()
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${CALCPI_SOURCE_DATE_EPOCH})
  string(TIMESTAMP CALCPI_RELEASE_DATE "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()

# Installed folders get the same permissions whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
