# Qt's base module for Windows, as the client and its tests need it: Core, Gui,
# Widgets, Network and Test, shared release libraries, every third-party library
# from Qt's own copy (the MinGW tree has none). Loaded with `cmake -C`.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(BUILD_SHARED_LIBS ON CACHE BOOL "")
set(QT_BUILD_EXAMPLES OFF CACHE BOOL "")
set(QT_BUILD_TESTS OFF CACHE BOOL "")
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

foreach(library zlib png jpeg freetype harfbuzz pcre2 doubleconversion)
    set(FEATURE_system_${library} OFF CACHE BOOL "")
endforeach()
# FreeType: the offscreen platform draws its text through it on Windows.
set(FEATURE_freetype ON CACHE BOOL "")

# Modules and back ends nothing here uses. No ICU: the client converts its only
# 8-bit encoding itself. No TLS: the service speaks plain HTTP. Tablet events
# need the Wintab sources, which Debian's tarball leaves out.
foreach(feature sql dbus printsupport concurrent xml opengl dynamicgl vulkan direct2d icu
                tabletevent openssl zstd)
    set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()
