# The Windows installer: `cpack -G NSIS` in the Windows build (see
# scripts/build-windows.sh). It installs for the user who runs it, without
# administrator rights; the script is windows/NSIS.template.in.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Orvane)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Forecasts of the Orvane service for its subscribers")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://${ORVANE_MAKER_SITE}/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${ORVANE_APP_ID})
set(CPACK_PACKAGE_FILE_NAME "${ORVANE_INSTALLER_NAME}")
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME Orvane)
set(CPACK_NSIS_DISPLAY_NAME "Orvane ${PROJECT_VERSION}")
set(CPACK_NSIS_URL_INFO_ABOUT "http://${ORVANE_MAKER_SITE}/")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_ORVANE_PROGRAM_FILE "${ORVANE_PROGRAM_NAME}.exe")
set(CPACK_ORVANE_ICON "${PROJECT_SOURCE_DIR}/resources/icon/orvane.ico")
# Our own script in place of CPack's, which installs for all users.
set(CPACK_MODULE_PATH "${PROJECT_SOURCE_DIR}/windows")

include(CPack)
