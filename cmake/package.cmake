# Installation (cmake --install) and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(KELVANE_PACKAGE_MAINTAINER "Morvath <kelvane@morvath.example>"
    CACHE STRING "Maintainer named in the Debian package")

# Debian wants the manual page and the changelog compressed, without a time stamp in the gzip
# header, so that they stay byte-identical from build to build.
function(kelvane_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
set(_manual ${CMAKE_BINARY_DIR}/man/morvath-kelvane.1.gz)
set(_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(packaging/changelog.in ${_changelog} @ONLY)
# The manual page's title line carries the version and the date of the build, the ones the
# executable's metadata holds.
execute_process(COMMAND date -u -d @${_epoch} +%Y-%m-%d
                OUTPUT_VARIABLE KELVANE_MANUAL_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(man/morvath-kelvane.1.in ${CMAKE_BINARY_DIR}/man/morvath-kelvane.1 @ONLY)
kelvane_gzip(${CMAKE_BINARY_DIR}/man/morvath-kelvane.1 ${_manual})
kelvane_gzip(${_changelog} ${_changelog}.gz)
add_custom_target(kelvane_compressed_docs ALL DEPENDS ${_manual} ${_changelog}.gz)

install(TARGETS morvath-kelvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md docs/answers.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/schema DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES config/performance_agent_plugin_cfg.json examples/performance_perf_counter_cfg.json
              examples/smartctl_drives
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
if(KELVANE_STATIC)
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME morvath-kelvane)
endif()

set(CPACK_GENERATOR DEB RPM)
set(CPACK_PACKAGE_NAME morvath-kelvane)
set(CPACK_PACKAGE_VERSION ${KELVANE_VERSION})
set(CPACK_PACKAGE_CONTACT ${KELVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "performance-data plug-in of an endpoint-management agent")
set(CPACK_PACKAGE_DESCRIPTION
    "The agent starts the plug-in once per request, writes one HTTP/1.x request
to its standard input and reads one HTTP/1.1 answer from its standard output.
The routes report memory, processor, storage, network and process figures,
SMART disk health, hardware sensors, software-RAID state and unexpected
reboots, from /proc, /sys and the standard tools of the recommended packages.")
# A package is for the architecture the executable was built for, not the building machine's.
set(_deb_architectures "x86_64:amd64" "aarch64:arm64")
set(KELVANE_DEB_ARCHITECTURE "")
foreach(_pair ${_deb_architectures})
  string(REPLACE ":" ";" _pair "${_pair}")
  list(GET _pair 0 _processor)
  if(_processor STREQUAL CMAKE_SYSTEM_PROCESSOR)
    list(GET _pair 1 KELVANE_DEB_ARCHITECTURE)
  endif()
endforeach()
if(NOT KELVANE_DEB_ARCHITECTURE)
  message(FATAL_ERROR "No Debian architecture is known for processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KELVANE_DEB_ARCHITECTURE})
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static executable needs no shared library; a dynamic one gets its dependencies worked out.
if(KELVANE_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The programs the routes run: ps, free and uptime; lsblk and last; df, cat, date and wc;
# ifconfig; ss; smartctl; sensors; the shell of the one-liners, with grep and awk. Essential
# packages are named with the version of Debian 12, whose tools the routes' parsers were
# written against (last, for one, is util-linux's from that release on).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "procps, util-linux (>= 2.38), coreutils (>= 9.1), net-tools, iproute2, smartmontools, \
lm-sensors, bash (>= 5.2), grep (>= 3.8), mawk | gawk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The RPM package, for the RHEL family: the same files; the same programs, by that family's
# package names, as weak dependencies (CPack has no variable for a Recommends tag: it goes in
# with the extra lines of the package header).
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY "Performance-data plug-in of an endpoint-management agent")
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RPM_PACKAGE_LICENSE "LicenseRef-Proprietary")
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
set(CPACK_RPM_PACKAGE_VENDOR Morvath)
set(CPACK_RPM_PACKAGE_URL "https://morvath.example/kelvane")
set(CPACK_RPM_SPEC_MORE_DEFINE
    "Packager: ${KELVANE_PACKAGE_MAINTAINER}
Recommends: procps-ng, util-linux, coreutils, net-tools, iproute, smartmontools, lm_sensors, \
bash, grep, gawk")
# The files were stripped by CPack, with the target's strip; rpmbuild's own pass would use the
# building machine's.
set(CPACK_RPM_SPEC_INSTALL_POST "/bin/true")
# lintian's overrides belong to the Debian package alone.
set(CPACK_RPM_USER_FILELIST "%exclude /usr/share/lintian")
# Directories the base system owns are not the package's.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/doc)
# Error stacks read the frame table the build embeds, never the debug information.
set(CPACK_STRIP_FILES ON)
include(CPack)
