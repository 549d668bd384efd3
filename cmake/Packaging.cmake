# When the sources carry their Debian packaging (a working tree does, the upstream tarball does
# not), debian/changelog follows the program's version: its latest entry, "printer-catalog
# (1.0.0-1) unstable; urgency=medium", is PROJECT_VERSION with a Debian revision (and maybe an
# epoch, or a repack suffix such as +dfsg). Otherwise configuring fails.
set(debian_changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
if(EXISTS ${debian_changelog})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_changelog})
  file(STRINGS ${debian_changelog} changelog_header LIMIT_COUNT 1 REGEX "^[a-z0-9]")
  if(NOT changelog_header MATCHES "^[a-z0-9.+-]+ \\(([0-9]+:)?([^)]+)-[^-)]+\\)")
    message(FATAL_ERROR
      "debian/changelog: no version with a Debian revision in its first line: ${changelog_header}")
  endif()
  set(debian_upstream_version ${CMAKE_MATCH_2})
  string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
  if(NOT debian_upstream_version MATCHES "^${version_pattern}([+~].*)?$")
    message(FATAL_ERROR "debian/changelog's latest entry is ${debian_upstream_version}, not "
      "version ${PROJECT_VERSION} of CMakeLists.txt: add an entry ${PROJECT_VERSION}-1 (dch -v)")
  endif()
endif()
