# The built-in start page: every page is compressed with Brotli at build time into a table
# compiled into the program (src/pages.hpp reads it); the text pages get the maker's host.
add_executable(pack_pages tools/pack_pages.cpp)
target_include_directories(pack_pages PRIVATE "${QUELLBRAND_GENERATED_DIR}" src)
target_link_libraries(pack_pages PRIVATE PkgConfig::BROTLI PkgConfig::GLIB)

set(PAGE_ENTRIES
  "/assets/shell.svg=${PROJECT_SOURCE_DIR}/pages/assets/shell.svg"
  "/assets/javascript.svg=${PROJECT_SOURCE_DIR}/pages/assets/javascript.svg"
  "/index.html=${PROJECT_SOURCE_DIR}/pages/index.html"
  "/styles.css=${PROJECT_SOURCE_DIR}/pages/styles.css"
  "/main.js=${PROJECT_SOURCE_DIR}/pages/main.js")
set(PAGE_FILES "")
foreach(entry IN LISTS PAGE_ENTRIES)
  string(REGEX REPLACE "^[^=]*=" "" file "${entry}")
  list(APPEND PAGE_FILES "${file}")
endforeach()

set(PACKED_PAGES "${CMAKE_CURRENT_BINARY_DIR}/generated/packed_pages.cpp")
add_custom_command(
  OUTPUT "${PACKED_PAGES}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND pack_pages "${PACKED_PAGES}" ${PAGE_ENTRIES}
  DEPENDS pack_pages ${PAGE_FILES}
  COMMENT "Packing the built-in pages"
  VERBATIM)
target_sources(quellbrand_program PRIVATE "${PACKED_PAGES}")
