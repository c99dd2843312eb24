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

# A program linked whole (below) is linked by lld, which lays its functions out in the order of
# cmake/program_order.txt; everything else by mold, the fastest.
find_program(MABREL_MOLD mold)
find_program(MABREL_LLD NAMES ld.lld-19 ld.lld)
if(MABREL_ONE_PROGRAM AND MABREL_LLD)
    add_link_options(-fuse-ld=lld)
elseif(MABREL_MOLD)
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
# The functions that a start and a play run, first in the program and side by side: the system
# maps a program's code in blocks of several pages around each page first run, so that code
# run at once strewn among code never run kept nearly all of it resident (13 of 13.3 MB of
# the game's code at a start, which runs 4 MB of it). scripts/program-order writes the list
# from a profile of a start and a play; a name no longer in the program is passed over.
set(MABREL_PROGRAM_ORDER ${CMAKE_SOURCE_DIR}/cmake/program_order.txt)
if(MABREL_ONE_PROGRAM AND MABREL_LLD AND EXISTS ${MABREL_PROGRAM_ORDER})
    add_link_options(-Wl,--symbol-ordering-file=${MABREL_PROGRAM_ORDER} -Wl,--no-warn-symbol-ordering)
endif()
# The program's relative relocations packed (a word for many pointers in place of 24 bytes for
# each): the dynamic loader reads every one of them at each start, 1.4 MB of the game's table.
if(MABREL_ONE_PROGRAM AND MABREL_LLD)
    add_link_options(-Wl,-z,pack-relative-relocs)
endif()

option(MABREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MABREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# A program linked whole takes these libraries from their static archives, so that it maps only
# the parts of each it calls, laid out with its own code, not every page the shared library's
# start touches. Only libraries that nothing the game opens at run time needs again are taken
# so: that library would map the shared one all the same. The imported targets are made here,
# before the find modules run, which then keep them.
if(MABREL_ONE_PROGRAM)
    find_package(Threads REQUIRED)
    find_package(ZLIB REQUIRED)
    find_library(MABREL_PROTOBUF_ARCHIVE NAMES libprotobuf.a)
    find_library(MABREL_SQLITE_ARCHIVE NAMES libsqlite3.a)
    if(MABREL_PROTOBUF_ARCHIVE)
        add_library(protobuf::libprotobuf STATIC IMPORTED GLOBAL)
        set_target_properties(protobuf::libprotobuf PROPERTIES IMPORTED_LOCATION ${MABREL_PROTOBUF_ARCHIVE}
                              INTERFACE_LINK_LIBRARIES "ZLIB::ZLIB;Threads::Threads")
    endif()
    if(MABREL_SQLITE_ARCHIVE)
        add_library(SQLite::SQLite3 STATIC IMPORTED GLOBAL)
        set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${MABREL_SQLITE_ARCHIVE}
                              INTERFACE_LINK_LIBRARIES "Threads::Threads;${CMAKE_DL_LIBS};m")
    endif()
endif()
