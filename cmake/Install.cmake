# `cmake --install build [--prefix DIR]` and `cpack` (a Debian package): the game, its level,
# a desktop entry, the icon at the hicolor sizes, AppStream metainfo, a man page and the
# licences. The game finds its level at ../share/vantoola beside bin/, so the prefix is free.
include(GNUInstallDirs)
set(VANTOOLA_APP_ID org.vantoola.vantoola)
# The project has no web address of its own yet: without one the metainfo and the package name
# none, and the metainfo lists no screenshots (it takes only web addresses for them; the
# package ships them in its doc folder either way).
set(VANTOOLA_HOMEPAGE "" CACHE STRING "The project's web address, if any (metainfo, package)")
set(VANTOOLA_SCREENSHOTS "" CACHE STRING "A web address where docs/*.png are published, if any (metainfo)")
# Debian's own way to name a packager; a build without it names the git identity it runs as.
set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
if("$ENV{DEBEMAIL}" STREQUAL "")
  execute_process(COMMAND git config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(maintainer "${name} <${email}>")
endif()
set(VANTOOLA_MAINTAINER "${maintainer}" CACHE STRING "The package's maintainer (name <address>)")
set(pkg ${PROJECT_SOURCE_DIR}/packaging)
set(out ${PROJECT_BINARY_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantoola)  # Debian names it after the package

install(TARGETS vantoola RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/level.json DESTINATION ${CMAKE_INSTALL_DATADIR}/vantoola)
install(FILES ${pkg}/${VANTOOLA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The screenshots: docs/ file, caption, width, height; the first is the default.
set(screenshots
  "run.png|A ride through the herd|720|1280"
  "slow-motion.png|Slow motion with a golden animal in the catch zone|720|1280"
  "main-menu-shop.png|The shop|720|1280"
  "animals.png|The twenty animal kinds|1280|720")
set(VANTOOLA_WEB_XML "")
if(VANTOOLA_HOMEPAGE)
  string(APPEND VANTOOLA_WEB_XML "  <url type=\"homepage\">${VANTOOLA_HOMEPAGE}</url>\n")
endif()
set(shots_xml "")
set(type " type=\"default\"")
foreach(shot ${screenshots})
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 file)
  list(GET shot 1 caption)
  list(GET shot 2 width)
  list(GET shot 3 height)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/${file} DESTINATION ${docdir}/screenshots)
  string(APPEND shots_xml "    <screenshot${type}>\n      <caption>${caption}</caption>\n"
    "      <image type=\"source\" width=\"${width}\" height=\"${height}\">${VANTOOLA_SCREENSHOTS}/${file}</image>\n"
    "    </screenshot>\n")
  set(type "")
endforeach()
if(VANTOOLA_SCREENSHOTS)
  string(APPEND VANTOOLA_WEB_XML "  <screenshots>\n${shots_xml}  </screenshots>\n")
endif()
configure_file(${pkg}/${VANTOOLA_APP_ID}.metainfo.xml.in ${out}/${VANTOOLA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${out}/${VANTOOLA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Compressed without a timestamp, so that the same sources give the same package.
configure_file(${pkg}/vantoola.6 ${out}/vantoola.6 @ONLY)
configure_file(${pkg}/changelog ${out}/changelog @ONLY)
set(gzipped)
foreach(f vantoola.6 changelog)
  add_custom_command(OUTPUT ${out}/${f}.gz COMMAND gzip -9nkf ${out}/${f} DEPENDS ${out}/${f} VERBATIM)
  list(APPEND gzipped ${out}/${f}.gz)
endforeach()
install(FILES ${out}/vantoola.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg}/copyright ${out}/changelog.gz DESTINATION ${docdir})

# The icon, painted by the game's own painter at each size the icon theme looks in.
set(icons)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${out}/icons/${size}x${size}/${VANTOOLA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
    COMMAND vantoola-icon ${size} ${png}
    DEPENDS vantoola-icon VERBATIM)
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND icons ${png})
endforeach()
add_custom_target(vantoola_package_files ALL DEPENDS ${icons} ${gzipped})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantoola)
set(CPACK_PACKAGE_VENDOR "The Vantoola developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade game: ride a stampeding herd")
set(CPACK_PACKAGE_DESCRIPTION "Your rider sits on one animal of a stampeding herd: steer it, jump off to
earn the animal's value in coins, fly in slow motion and catch the next
animal before you land. Twenty animal kinds in four families are bought and
upgraded in the shop, and rival riders compete for the herd. It plays with
a mouse, a touch screen, the keyboard or a gamepad.")
set(CPACK_PACKAGE_CONTACT "${VANTOOLA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(VANTOOLA_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTOOLA_HOMEPAGE}")
endif()
# The libraries the binary links, as dpkg-shlibdeps finds them; the fonts it looks up; a GL
# driver for the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
