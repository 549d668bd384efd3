# What the Debian packaging tells the build, read from debian/ so that each fact is written
# once: the version and date of the latest changelog entry (the program's version, the manual
# page's header), and the maintainer and homepage from the control file (the AppStream
# metainfo's contact, developer and links). Included before project(), which takes the version.
set(debian_dir ${CMAKE_CURRENT_SOURCE_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${debian_dir}/changelog ${debian_dir}/control)

# The first line is "printer-catalog (1.0.0) unstable; urgency=medium"; the entry ends with
# " -- Name <address>  Tue, 22 Dec 2026 12:00:00 +0000".
file(STRINGS ${debian_dir}/changelog changelog_header LIMIT_COUNT 1 REGEX "^[a-z0-9]")
if(NOT changelog_header MATCHES "^[a-z0-9.+-]+ \\(([0-9]+:)?([^)]+)\\)")
  message(FATAL_ERROR "debian/changelog: no version in its first line: ${changelog_header}")
endif()
set(PRINTER_CATALOG_DEBIAN_VERSION ${CMAKE_MATCH_2})
# project() takes numbers and dots only: 1.2.0~rc1 or 1.2.0-1 are version 1.2.0 to CMake.
string(REGEX MATCH "^[0-9]+(\\.[0-9]+)*" PRINTER_CATALOG_VERSION ${PRINTER_CATALOG_DEBIAN_VERSION})

file(STRINGS ${debian_dir}/changelog changelog_trailer LIMIT_COUNT 1 REGEX "^ -- ")
if(NOT changelog_trailer MATCHES
   "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog: no date in the first entry's last line: ${changelog_trailer}")
endif()
# As a number: dch and `date -R` write the day with a leading zero ("05"), which is padded once.
math(EXPR day "${CMAKE_MATCH_1}")
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
foreach(part day month)
  if(${part} LESS 10)
    set(${part} 0${${part}})
  endif()
endforeach()
set(PRINTER_CATALOG_DATE ${year}-${month}-${day})

file(STRINGS ${debian_dir}/control maintainer LIMIT_COUNT 1 REGEX "^Maintainer: ")
if(NOT maintainer MATCHES "^Maintainer: (.+) <(.+)>$")
  message(FATAL_ERROR "debian/control: no name and address in ${maintainer}")
endif()
set(PRINTER_CATALOG_MAINTAINER_NAME ${CMAKE_MATCH_1})
set(PRINTER_CATALOG_MAINTAINER_EMAIL ${CMAKE_MATCH_2})
file(STRINGS ${debian_dir}/control homepage LIMIT_COUNT 1 REGEX "^Homepage: ")
string(REGEX REPLACE "^Homepage: " "" PRINTER_CATALOG_HOMEPAGE "${homepage}")
