# Install rules, desktop integration and the Debian package.
#
# Layout under the prefix: users start BrimvaleLauncher (the menu entry) and brimvale-tool
# from bin/; the client lives in lib/brimvale/, where an installed launcher looks for it
# (kInstalledClientFolder in launcher/client_location.h), and so does the tool's Qt module,
# where the tool looks for it (tools/qt_module/qt_drawing_loader.h). Nothing is read from the source
# tree at run time: the pictures are compiled in, the fonts are the system's.

set(BRIMVALE_APP_ID com.brimvale.Brimvale)
set(BRIMVALE_HOMEPAGE "https://brimvale.example/" CACHE STRING
    "The product's home page, named in the AppStream metadata")
set(BRIMVALE_SCREENSHOT_URL "https://brimvale.example/screenshots/main-window.png" CACHE STRING
    "Where packaging/screenshots/main-window.png is published, named in the AppStream metadata")
set(BRIMVALE_PACKAGE_MAINTAINER "Brimvale developers <developers@brimvale.example>" CACHE STRING
    "Maintainer field of the Debian package")

# Directories world-readable whatever the umask, as the package's files must be.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(brimvale_packaging ${CMAKE_CURRENT_LIST_DIR}/../packaging)
cmake_path(NORMAL_PATH brimvale_packaging)
set(brimvale_staging ${CMAKE_BINARY_DIR}/packaging)

# ---- programs

foreach(program BrimvaleLauncher brimvale-tool)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
# The tool's Qt drawing, a module it loads from ../lib/brimvale/ for the editor's commands only.
# Loaded with dlopen, it needs no execute bit.
if(TARGET brimvale-tool-qt)
  install(TARGETS brimvale-tool-qt LIBRARY DESTINATION lib/brimvale
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
if(TARGET Brimvale)
  # Installed, the client keeps its log folder under the user's state folder: nothing of
  # its own folder is written at run time.
  install(TARGETS Brimvale RUNTIME DESTINATION lib/brimvale)
endif()

# ---- desktop entry, icon, AppStream metadata

install(FILES ${brimvale_packaging}/${BRIMVALE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${brimvale_packaging}/${BRIMVALE_APP_ID}.svg
        DESTINATION share/icons/hicolor/scalable/apps)

# Every PNG size of the icon theme is rendered from the one SVG.
find_program(BRIMVALE_RSVG_CONVERT rsvg-convert)
set(brimvale_icon_sizes 16 22 24 32 48 64 128 256 512)
set(brimvale_icon_pngs)
if(BRIMVALE_RSVG_CONVERT)
  foreach(size ${brimvale_icon_sizes})
    set(png ${brimvale_staging}/icons/${size}x${size}/${BRIMVALE_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${brimvale_staging}/icons/${size}x${size}
      COMMAND ${BRIMVALE_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
              ${brimvale_packaging}/${BRIMVALE_APP_ID}.svg
      DEPENDS ${brimvale_packaging}/${BRIMVALE_APP_ID}.svg
      COMMENT "Icon ${size}x${size}"
      VERBATIM)
    list(APPEND brimvale_icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert (Debian librsvg2-bin) not found: the PNG icons are not made")
endif()

# The release of this version, dated by SOURCE_DATE_EPOCH, else the last commit, else today.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP BRIMVALE_RELEASE_DATE "%Y-%m-%d" UTC)
else()
  execute_process(
    COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%cd --date=format:%Y-%m-%d
    OUTPUT_VARIABLE BRIMVALE_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT BRIMVALE_RELEASE_DATE)
    string(TIMESTAMP BRIMVALE_RELEASE_DATE "%Y-%m-%d" UTC)
  endif()
endif()
set(BRIMVALE_METAINFO ${brimvale_staging}/${BRIMVALE_APP_ID}.metainfo.xml)
configure_file(${brimvale_packaging}/${BRIMVALE_APP_ID}.metainfo.xml.in ${BRIMVALE_METAINFO}
               @ONLY)
install(FILES ${BRIMVALE_METAINFO} DESTINATION share/metainfo)

# ---- Debian package documents: copyright and the changelog the package tools expect

set(brimvale_changelog ${brimvale_staging}/changelog)
# The release day of the metadata, as the changelog writes dates.
execute_process(
  COMMAND date -u -R -d "${BRIMVALE_RELEASE_DATE}"
  OUTPUT_VARIABLE brimvale_changelog_time OUTPUT_STRIP_TRAILING_WHITESPACE)
file(WRITE ${brimvale_changelog}
     "brimvale (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- ${BRIMVALE_PACKAGE_MAINTAINER}  ${brimvale_changelog_time}\n")
add_custom_command(
  OUTPUT ${brimvale_staging}/changelog.gz
  COMMAND gzip -9nkf ${brimvale_changelog}
  DEPENDS ${brimvale_changelog}
  VERBATIM)
install(FILES ${brimvale_packaging}/copyright ${brimvale_staging}/changelog.gz
        DESTINATION share/doc/brimvale)

# The manual pages of the two programs users start by hand.
set(brimvale_manpages)
foreach(page BrimvaleLauncher.1 brimvale-tool.1)
  add_custom_command(
    OUTPUT ${brimvale_staging}/${page}.gz
    COMMAND gzip -9nc ${brimvale_packaging}/${page} > ${brimvale_staging}/${page}.gz
    DEPENDS ${brimvale_packaging}/${page})
  list(APPEND brimvale_manpages ${brimvale_staging}/${page}.gz)
endforeach()
install(FILES ${brimvale_manpages} DESTINATION share/man/man1)

add_custom_target(brimvale_desktop_files ALL
                  DEPENDS ${brimvale_icon_pngs} ${brimvale_staging}/changelog.gz ${brimvale_manpages})

# Everything `cmake --install` puts in place, without the tests and benchmarks.
add_custom_target(brimvale_installables)
add_dependencies(brimvale_installables brimvale_desktop_files)
foreach(program Brimvale BrimvaleLauncher brimvale-tool brimvale-tool-qt)
  if(TARGET ${program})
    add_dependencies(brimvale_installables ${program})
  endif()
endforeach()

# ---- Debian package (make deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brimvale")
set(CPACK_PACKAGE_CONTACT "${BRIMVALE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "order prints of the photos on your computer")
# The synopsis is the summary above; these are the lines below it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Brimvale (브림베일) orders prints from an online photo-printing service: browse\n"
  "the folders of the disk, pick JPEG photos into the selection box and the cart,\n"
  "choose prints per size, framing, border, brightness correction and paper\n"
  "finish, preview the crop per paper size, edit photos, and upload the order\n"
  "photo by photo.\n"
  "\n"
  "Photos selected in the file manager open in Brimvale straight in the\n"
  "selection box. BrimvaleLauncher starts the client; brimvale-tool gives its\n"
  "operations to scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BRIMVALE_HOMEPAGE}")
# Library dependencies come from the built programs (the web engine's helper process comes
# with its library); the Korean font is loaded without linking.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libheif, libde265 and libcurl are loaded at run time (dlopen), so the library scan does not see
# them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum, libheif1, libde265-0, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(NOT BRIMVALE_FUZZ)
  include(${CMAKE_CURRENT_LIST_DIR}/install_tests.cmake)
endif()
