# Parsing Qt's widget headers takes most of a window file's compile, and GoogleTest half of a
# test file's. Each is parsed once per build and the result shared by every target that needs it.
# Only in the unoptimised (sanitizer) builds: GCC 12 at -O3 reports false string overflows in
# test files that start from a precompiled header, which -Werror would turn into errors.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(brimvale_pch_default ON)
else()
  set(brimvale_pch_default OFF)
endif()
option(BRIMVALE_PCH "Precompile the Qt widget and GoogleTest headers" ${brimvale_pch_default})

if(BRIMVALE_PCH AND BRIMVALE_GUI)
  # Links Qt the way the widget libraries do, so its flags (position-independent code) match.
  add_library(brimvale_qt_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/pch_host.cpp)
  target_link_libraries(brimvale_qt_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(brimvale_qt_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/qt_widgets.h)
endif()
if(BRIMVALE_PCH AND NOT BRIMVALE_FUZZ)
  find_package(GTest REQUIRED)
  add_library(brimvale_gtest_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/pch_host.cpp)
  target_link_libraries(brimvale_gtest_pch PRIVATE GTest::gtest)
  target_precompile_headers(brimvale_gtest_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/gtest.h)
endif()

# brimvale_use_pch(TARGET qt|gtest): TARGET's files start from the shared precompiled headers.
# A header that cannot be used (other flags) is reported, and an error in the -Werror builds.
function(brimvale_use_pch target kind)
  if(TARGET brimvale_${kind}_pch)
    target_precompile_headers(${target} REUSE_FROM brimvale_${kind}_pch)
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()
