# install.cmake: `cmake --install` and the Debian package.
#
# The program and everything it finds beside itself (the help viewer, the
# help file, the shipped OGLET.INI and eye-set modules) go together into one
# program directory, lib/oglet/ under the prefix; bin/oglet is a link to the
# program there, which finds that directory through the resolved path of
# its own executable. mkeyes, the desktop entry, the AppStream metainfo, the
# hicolor icons and the manual pages go where the desktop looks for them.
include(GNUInstallDirs)

set(OGLET_INSTALL_PROGRAMDIR "lib/oglet" CACHE STRING
    "Directory, under the prefix, that holds the program and what it finds beside itself")
set(OGLET_APP_ID "example.oglet.Oglet")

install(TARGETS oglet oglet-help RUNTIME DESTINATION ${OGLET_INSTALL_PROGRAMDIR})
install(FILES ${CMAKE_BINARY_DIR}/OGLET.HLP DESTINATION ${OGLET_INSTALL_PROGRAMDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/OGLET.INI ${CMAKE_BINARY_DIR}/OWLEYES.DLL
        DESTINATION ${OGLET_INSTALL_PROGRAMDIR})

# bin/oglet: a relative link, so the tree works under any prefix or root.
file(RELATIVE_PATH OGLET_LINK_TARGET /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${OGLET_INSTALL_PROGRAMDIR}/oglet)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ${OGLET_LINK_TARGET} ${CMAKE_BINARY_DIR}/install-links/oglet SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/oglet DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mkeyes RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/oglet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${OGLET_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/oglet.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog compressed the way Debian keeps them
# (gzip -9 -n: no name or time stamp, so every build gives the same bytes).
find_program(OGLET_GZIP gzip REQUIRED)
set(OGLET_COMPRESSED "")
foreach(source docs/man/oglet.1 docs/man/mkeyes.1 resources/package/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND sh -c "${OGLET_GZIP} -9 -n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/${source} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND OGLET_COMPRESSED ${out})
endforeach()
add_custom_target(oglet_compressed ALL DEPENDS ${OGLET_COMPRESSED})
install(FILES ${CMAKE_BINARY_DIR}/compressed/oglet.1.gz ${CMAKE_BINARY_DIR}/compressed/mkeyes.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/package/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- the Debian package: cpack -G DEB in the build directory ----------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oglet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Oglet developers")
set(CPACK_PACKAGE_CONTACT "Oglet maintainers <maintainers@users.noreply.c-seed-c71dca2b.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "face on the desktop whose eyes follow the mouse pointer")
# The long description, below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Oglet is a small desktop companion for X11: one borderless window with a
face whose eyes follow the mouse pointer wherever it goes. When the pointer
rests, the face blinks and then slowly dozes off; a move wakes it.

Drag it anywhere with the left button and it remembers where you left it.
It can stay above every other window, and comes with two eye sets, the
classic face and an owl; mkeyes makes more from icon files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font libraries are opened at the first text rather than linked, so the
# library scan cannot see them; what it finds is added to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfontconfig1, libfreetype6")
# Text is drawn in the desktop's own fonts; without any, a built-in bitmap font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
# Directories in the package get the usual modes.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
