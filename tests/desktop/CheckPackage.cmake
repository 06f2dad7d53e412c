cmake_minimum_required(VERSION 3.21)
# Makes the Debian package from the build and checks what it holds, its
# dependencies and, where lintian is installed, that lintian finds no error.
#   cmake -DBUILD_DIR=... -DOUT=... -DVERSION=... -DAPP_ID=... [-DLINTIAN=...] -P CheckPackage.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(
  COMMAND cpack -G DEB -B "${OUT}" --config "${BUILD_DIR}/CPackConfig.cmake"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${OUT}/tervane_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
  message(FATAL_ERROR "no ${deb}:\n${log}")
endif()

execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents)
foreach(path
    ./usr/bin/tervane
    ./usr/share/applications/${APP_ID}.desktop
    ./usr/share/metainfo/${APP_ID}.metainfo.xml
    ./usr/share/icons/hicolor/16x16/apps/tervane.png
    ./usr/share/icons/hicolor/128x128/apps/tervane.png
    ./usr/share/icons/hicolor/scalable/apps/tervane.svg
    ./usr/share/man/man1/tervane.1.gz
    ./usr/share/doc/tervane/copyright
    ./usr/share/doc/tervane/changelog.gz)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()

# dpkg-shlibdeps names the libraries the binary links against.
execute_process(COMMAND dpkg-deb --field "${deb}" Depends OUTPUT_VARIABLE depends)
message(STATUS "Depends: ${depends}")
foreach(library libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6)
  if(NOT depends MATCHES "(^|, )${library} \\(>= ")
    message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
  endif()
endforeach()

if(LINTIAN)
  execute_process(
    COMMAND "${LINTIAN}" --fail-on error "${deb}"
    RESULT_VARIABLE code
    OUTPUT_VARIABLE report
    ERROR_VARIABLE report)
  message(STATUS "lintian:\n${report}")
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "lintian found errors")
  endif()
endif()
