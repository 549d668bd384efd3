# The Debian package: `cpack -G DEB` in a Release build installed under /usr (scripts/package
# does both). Its Depends come from dpkg-shlibdeps on the installed executable, so they follow
# the Qt and C++ libraries it was linked against; Wayland's platform plugin is only recommended,
# since the program falls back to X11 without it.
set(package_name printer-catalog)
set(package_docdir ${CMAKE_INSTALL_DATADIR}/doc/${package_name})

# Debian policy wants the licence and a changelog in the package's own doc folder. The version
# has no Debian revision (the package is built from these sources, not from an upstream
# tarball), which makes it a native package, whose changelog is named changelog.gz.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${package_docdir})
install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${package_docdir})

# A stripped install (`cmake --install --strip`, and cpack with CPACK_STRIP_FILES) also drops the
# compilers' .comment section from the executable, as Debian's own packaging tools strip.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:printer-catalog>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The PrinterCatalog developers")
set(CPACK_PACKAGE_CONTACT "The PrinterCatalog developers <printer-catalog@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/printer-catalog/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of printers, searched by type and price")
# Written as it shows in the control file: lines under 80 columns, paragraphs apart.
set(CPACK_PACKAGE_DESCRIPTION [[
A small desktop catalogue of printers for one user, with a Russian user
interface. One window shows an editable table of printers with their name,
manufacturer, type, print speed, price and quantity in stock. Rows are typed
in or filled with five sample printers, added and removed at the end, and
searched: a type and a maximum price list every printer of exactly that type
that is in stock at or under that price.

Nothing is saved: the catalogue lives in memory and is gone when the window
closes.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
