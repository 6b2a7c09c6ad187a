# Makes the Windows installer: cmake -D SETTINGS=<build dir>/MsiSettings.cmake
# [-D COMMIT=... -D MSI=... -D FILES=...] -P MakeMsi.cmake (cmake/Msi.cmake writes the settings
# and runs it; a test names another commit, installer and folder for the files).
#
# Copies the program, the licence, the read-me and the icon into a folder (FILES),
# with the commit's time, and builds the installer there with wixl, its clock stopped at that
# time; msibuild then writes the package code into the summary information, where wixl puts a
# random one. The product code and the package code are name-based GUIDs of the version and the
# commit, and the size the installed programs list shows is the files' size in KiB.
include(${SETTINGS})

# Every GUID of this program's installers lies in this namespace; every version's installer has
# this upgrade code.
set(namespace 5D3A8C10-6E2F-4B71-9C84-0A1B7E5F3D29)
set(upgrade_code 8F1C2A64-3E0B-4D7A-9B55-6C1E0F7A2D31)
string(UUID product_code NAMESPACE ${namespace} NAME "product ${VERSION} ${COMMIT}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${namespace} NAME "package ${VERSION} ${COMMIT}" TYPE SHA1 UPPER)
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})  # string(TIMESTAMP) reads it
string(TIMESTAMP commit_time "%Y-%m-%d %H:%M:%S" UTC)
set(ENV{TZ} UTC)

set(files ${FILES})
file(REMOVE_RECURSE ${files})
file(MAKE_DIRECTORY ${files})
file(COPY_FILE ${PROGRAM} ${files}/CalcPI.exe)
file(COPY_FILE ${LICENSE} ${files}/LICENSE.txt)
file(COPY_FILE ${README} ${files}/ReadMe.txt)
file(COPY_FILE ${ICON} ${files}/CalcPI.ico)
set(size 0)
foreach(name CalcPI.exe LICENSE.txt ReadMe.txt)
  file(SIZE ${files}/${name} bytes)
  math(EXPR size "${size} + (${bytes} + 1023) / 1024")
endforeach()
execute_process(COMMAND touch -d ${commit_time} CalcPI.exe LICENSE.txt ReadMe.txt CalcPI.ico
                WORKING_DIRECTORY ${files} COMMAND_ERROR_IS_FATAL ANY)

file(REMOVE ${MSI})
execute_process(
  COMMAND ${FAKETIME} -f ${commit_time} ${WIXL} --arch x64 -o ${MSI}
          --define Version=${VERSION} --define Summary=${SUMMARY} --define SizeKiB=${size}
          --define ProductCode=${product_code} --define PackageCode=${package_code}
          --define UpgradeCode=${upgrade_code} ${WXS}
  WORKING_DIRECTORY ${files} COMMAND_ERROR_IS_FATAL ANY)
# What wixl leaves out: CalcPI.exe's version (the numbers of its version record, language
# neutral), which Windows Installer compares with an installed copy's; and the inclusive
# maximum of the same-version Upgrade row, which is written again with it (a key column cannot
# be updated).
set(same_version "'{${upgrade_code}}', '${VERSION}', '${VERSION}', 768, 'CALCPI_SAME_VERSION_INSTALLED'")
execute_process(
  COMMAND ${FAKETIME} -f ${commit_time} ${MSIBUILD} ${MSI}
          -q "UPDATE `File` SET `Version` = '${FILE_VERSION}', `Language` = '0' WHERE `File` = 'CalcPI.exe'"
          -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'CALCPI_SAME_VERSION_INSTALLED'"
          -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES (${same_version})"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${FAKETIME} -f ${commit_time} ${MSIBUILD} ${MSI} -s ${SUMMARY} ${VENDOR} "x64;1033" "{${package_code}}"
  COMMAND_ERROR_IS_FATAL ANY)
