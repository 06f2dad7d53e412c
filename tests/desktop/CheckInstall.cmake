cmake_minimum_required(VERSION 3.21)
# Installs the build into an empty prefix and checks that the program, its
# desktop entry, its icons and its AppStream data land where desktops look.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DVERSION=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE code
  OUTPUT_QUIET)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed: ${code}")
endif()

set(expected
  bin/tervane
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/16x16/apps/tervane.png
  share/icons/hicolor/32x32/apps/tervane.png
  share/icons/hicolor/48x48/apps/tervane.png
  share/icons/hicolor/64x64/apps/tervane.png
  share/icons/hicolor/128x128/apps/tervane.png
  share/icons/hicolor/scalable/apps/tervane.svg
  share/man/man1/tervane.1.gz
  share/doc/tervane/copyright
  share/doc/tervane/changelog.gz)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# Installed stripped: the debug information stays in the build tree.
file(STRINGS "${PREFIX}/bin/tervane" debugSections REGEX "^\\.debug_info$")
if(debugSections)
  message(FATAL_ERROR "bin/tervane is installed with its debug information")
endif()

# Each icon is a PNG of the size its folder names: width and height are the
# big-endian words at bytes 16 and 20.
foreach(size 16 32 48 64 128)
  set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tervane.png")
  file(READ "${icon}" signature LIMIT 8 HEX)
  file(READ "${icon}" width OFFSET 16 LIMIT 4 HEX)
  file(READ "${icon}" height OFFSET 20 LIMIT 4 HEX)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is not a ${size}x${size} PNG (${width}x${height})")
  endif()
endforeach()

file(STRINGS "${PREFIX}/share/applications/${APP_ID}.desktop" entry)
foreach(line "Exec=tervane" "Icon=tervane")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

file(READ "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the AppStream data has no release ${VERSION}")
endif()

# AppStream's own check of the installed tree: the component, its launchable
# desktop entry and its icon found together.
if(APPSTREAMCLI)
  execute_process(
    COMMAND "${APPSTREAMCLI}" validate-tree --no-net --strict "${PREFIX}"
    RESULT_VARIABLE code
    OUTPUT_VARIABLE report
    ERROR_VARIABLE report)
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "appstreamcli validate-tree:\n${report}")
  endif()
endif()
