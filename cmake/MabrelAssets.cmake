# The pack step of the build: mabrel-pack turns assets/ into <build>/content/ (built-in
# resources, bundles and manifest) whenever a source under assets/ or the packer changes.
# The packer is incremental itself, so one changed template repacks in well under a second.

file(GLOB_RECURSE MABREL_ASSET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(MABREL_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)

add_custom_command(
    OUTPUT ${MABREL_CONTENT_DIR}/pack.stamp
    # The rasteriser and font libraries keep caches for the life of the process: no leak check.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:mabrel-pack> --assets ${CMAKE_SOURCE_DIR}/assets --out ${MABREL_CONTENT_DIR}
            --stamp ${MABREL_CONTENT_DIR}/pack.stamp
    DEPENDS mabrel-pack ${MABREL_ASSET_SOURCES}
    COMMENT "Packing assets"
    VERBATIM)
add_custom_target(mabrel_assets ALL DEPENDS ${MABREL_CONTENT_DIR}/pack.stamp)
