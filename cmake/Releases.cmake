# The releases, read from CHANGELOG.md: every entry "## 1.0.0 (2026-12-22)" with the list below
# it becomes a <release> of the AppStream metainfo, each item a paragraph
# (PRINTER_CATALOG_RELEASES), and the newest one's date is the release date
# (PRINTER_CATALOG_DATE, the manual page's header). The newest entry must be PROJECT_VERSION:
# a version without its entry fails here, at configure time.
set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(READ ${changelog} text)

set(PRINTER_CATALOG_RELEASES "")
set(PRINTER_CATALOG_DATE "")
string(FIND "${text}" "\n## " start)
while(start GREATER_EQUAL 0)
  math(EXPR start "${start} + 4")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n## " next)
  string(SUBSTRING "${text}" 0 ${next} entry)
  if(NOT entry MATCHES "^([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)\n")
    string(REGEX MATCH "^[^\n]*" heading "${entry}")
    message(FATAL_ERROR "CHANGELOG.md: \"## ${heading}\" is not \"## <version> (<yyyy-mm-dd>)\"")
  endif()
  set(version ${CMAKE_MATCH_1})
  set(date ${CMAKE_MATCH_3})
  if(NOT PRINTER_CATALOG_DATE)
    if(NOT version VERSION_EQUAL PROJECT_VERSION)
      message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${version}, not ${PROJECT_VERSION}")
    endif()
    set(PRINTER_CATALOG_DATE ${date})
  endif()

  # The list, as XML paragraphs (a description that is only a list is poor style to
  # appstream-util): "- " starts an item, the lines after it continue it.
  string(FIND "${entry}" "\n" heading_end)
  string(SUBSTRING "${entry}" ${heading_end} -1 changes)
  string(STRIP "${changes}" changes)
  if(NOT changes MATCHES "^- ")
    message(FATAL_ERROR "CHANGELOG.md: the changes of ${version} are not a list of \"- \" items")
  endif()
  string(SUBSTRING "${changes}" 2 -1 changes)
  string(REPLACE "&" "&amp;" changes "${changes}")
  string(REPLACE "<" "&lt;" changes "${changes}")
  string(REPLACE ">" "&gt;" changes "${changes}")
  string(REPLACE "\n- " "@ITEM@" changes "${changes}")
  string(REGEX REPLACE "[ \n]+" " " changes "${changes}")
  string(REPLACE "@ITEM@" "</p>\n        <p>" changes "${changes}")
  string(APPEND PRINTER_CATALOG_RELEASES
    "    <release version=\"${version}\" date=\"${date}\">\n"
    "      <description>\n"
    "        <p>${changes}</p>\n"
    "      </description>\n"
    "    </release>\n")
  set(start ${next})
endwhile()
if(NOT PRINTER_CATALOG_DATE)
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} (<yyyy-mm-dd>)\"")
endif()
string(STRIP "${PRINTER_CATALOG_RELEASES}" PRINTER_CATALOG_RELEASES)
