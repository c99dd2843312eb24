# Compiler settings shared by every target: warnings, the linker, the compile cache.

find_program(MABREL_CCACHE ccache)
if(MABREL_CCACHE)
    # Relative paths and relaxed precompiled-header checks let worktrees share one cache.
    set(_ccache_env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_NOHASHDIR=1)
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${_ccache_env} ${MABREL_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${_ccache_env} ${MABREL_CCACHE})
endif()

find_program(MABREL_MOLD mold)
if(MABREL_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# Every unit is compiled with thread support, so that one precompiled header fits all.
add_compile_options(-pthread)
add_link_options(-pthread)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-Xclang -fno-pch-timestamp)
endif()

# A program linked whole (the release preset, see MabrelTargets.cmake) keeps only the functions
# and data it reaches, and one copy of functions whose code is the same: less of it is mapped.
if(MABREL_ONE_PROGRAM)
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(-Wl,--gc-sections -Wl,--icf=safe)
endif()

option(MABREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MABREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
