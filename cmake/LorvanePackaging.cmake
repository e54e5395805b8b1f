# Installing and the Debian package (scripts/package): the client, lorvane-cli and
# lorvane-service in /usr/bin, the desktop entry, the AppStream metainfo, the icon in the hicolor
# sizes, lorvane-cli's manual page, and the copyright and changelog. The package's dependencies
# come from dpkg-shlibdeps.
# Windows has no Debian package: its client is gathered with windeployqt (docs/windows.md).
if(WIN32)
  return()
endif()
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
set(app_id org.lorvane.Lorvane)

install(TARGETS lorvane lorvane-cli lorvane-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# AppStream takes screenshots from the web only: where docs/screenshots is published. The
# default is a reserved name that resolves nowhere, to be set once the project has a home.
set(LORVANE_SCREENSHOT_URL "https://lorvane.invalid/screenshots" CACHE STRING
    "Web address of the published docs/screenshots folder, for the AppStream metainfo")
configure_file(${packaging}/${app_id}.metainfo.xml ${generated}/${app_id}.metainfo.xml @ONLY)
install(FILES ${generated}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants manual pages and changelogs compressed, reproducibly (no name, no time stamp).
find_program(GZIP gzip REQUIRED)
set(manual_pages lorvane.1 lorvane-cli.1 lorvane-service.1)
foreach(name ${manual_pages} changelog)
  configure_file(${packaging}/${name} ${generated}/${name} @ONLY)
endforeach()
foreach(name ${manual_pages} changelog)
  add_custom_command(OUTPUT ${generated}/${name}.gz
    COMMAND ${GZIP} -9nc ${generated}/${name} > ${generated}/${name}.gz
    DEPENDS ${generated}/${name}
    COMMENT "Compressing ${name}")
endforeach()
list(TRANSFORM manual_pages PREPEND ${generated}/ OUTPUT_VARIABLE manual_paths)
list(TRANSFORM manual_paths APPEND .gz)
add_custom_target(lorvane_package_docs ALL DEPENDS ${manual_paths} ${generated}/changelog.gz)
install(FILES ${manual_paths} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lorvane)

# The icon in the hicolor sizes, drawn by the project's icon program at each size.
set(icon_targets)
foreach(size 16 24 32 48 64 128 256)
  set(icon ${generated}/icons/${size}/${app_id}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lorvane_draw_icon> ${icon} ${size}
    DEPENDS lorvane_draw_icon
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_targets ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(lorvane_package_icons ALL DEPENDS ${icon_targets})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lorvane developers")
set(CPACK_PACKAGE_CONTACT "Lorvane maintainers <maintainers@lorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client for a MARC copy-cataloguing web service")
# The long description under the summary, in Debian's 80-column lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Acquisitions staff sign in, load a file of ISBNs, look every ISBN up in
one of four catalogues of the service on parallel lookups, review hits
and misses, look the misses up again in the other catalogues, and export
the MARC records of the checked rows. Includes lorvane-cli (the lookups
without a window) and lorvane-service (a catalogue service with demo data).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libgd, libcurl, and YAZ with libxml2, are loaded at their first use (src/platform/gd_library.h,
# curl_library.h, yaz_library.h), so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgd3, libcurl4")
if(LORVANE_WITH_TARGETS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libyaz5, libxml2")
endif()
# The secret store behind QtKeychain and the picture formats are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, qt6-image-formats-plugins, qt6-translations-l10n")
include(CPack)
