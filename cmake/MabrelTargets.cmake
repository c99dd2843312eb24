# One target per folder: mabrel_library(NAME DIR DEPS...) globs the folder's sources.
# Headers are included from src/ ("engine/core/node.h").
# Libraries are shared: components and table rows register themselves from static
# initialisers, which a static archive would drop, and a relink stays small.
# With MABREL_ONE_PROGRAM (the release preset) they are object libraries instead, and each
# program links the objects of every library it reaches (mabrel_link_programs, below): all
# static initialisers stay, and a start binds no library of ours.
option(MABREL_ONE_PROGRAM "Link the libraries' objects into each program" OFF)

# A subfolder with a CMakeLists.txt of its own is another library: its sources stay out.
function(mabrel_library name dir)
    _mabrel_library(${name} ${dir} "" ${ARGN})
endfunction()

# mabrel_loaded_library(NAME DIR DEPS...): a library the game opens at run time and never
# links, shared under every preset.
function(mabrel_loaded_library name dir)
    _mabrel_library(${name} ${dir} SHARED ${ARGN})
endfunction()

# The kind of library mabrel_library makes under this preset.
function(mabrel_library_kind out)
    if(MABREL_ONE_PROGRAM)
        set(${out} OBJECT PARENT_SCOPE)
    else()
        set(${out} SHARED PARENT_SCOPE)
    endif()
endfunction()

# add_library for the libraries of ours: OBJECT ones are remembered for the programs.
function(mabrel_add_library name kind)
    add_library(${name} ${kind} ${ARGN})
    if(kind STREQUAL OBJECT)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        set_property(GLOBAL APPEND PROPERTY MABREL_OBJECT_LIBRARIES ${name})
        # What the library links, without its objects, for a program that takes only some of
        # them; filled at the end of the library's folder, where the packages it links are known.
        add_library(${name}_links INTERFACE)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _mabrel_fill_links ${name})")
    endif()
endfunction()

function(_mabrel_fill_links name)
    get_target_property(_links ${name} INTERFACE_LINK_LIBRARIES)
    if(_links)
        target_link_libraries(${name}_links INTERFACE ${_links})
    endif()
endfunction()

function(_mabrel_library name dir kind)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB_RECURSE _nested CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
    foreach(_list ${_nested})
        get_filename_component(_child ${_list} DIRECTORY)
        foreach(_source ${_sources})
            string(FIND "${_source}" "${_child}/" _at)
            if(_at EQUAL 0)
                list(REMOVE_ITEM _sources ${_source})
            endif()
        endforeach()
    endforeach()
    if(NOT _sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARGN})
        return()
    endif()
    if(NOT kind)
        mabrel_library_kind(kind)
    endif()
    mabrel_add_library(${name} ${kind} ${_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    if(TARGET mabrel_pch_engine)
        if(name MATCHES "^engine_")
            target_precompile_headers(${name} REUSE_FROM mabrel_pch_engine)
        else()
            target_precompile_headers(${name} REUSE_FROM mabrel_pch_game)
        endif()
    endif()
endfunction()

# mabrel_precompiled(NAME HEADER DEPS...): a precompiled header that libraries reuse.
# Built as position-independent code like the shared libraries, or clang refuses it.
function(mabrel_precompiled name header)
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/src/pch/pch.cpp)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_precompile_headers(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${header}>)
endfunction()

# mabrel_test(NAME DIR DEPS...): one test program per tests/ folder.
function(mabrel_test name dir)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT _sources)
        return()
    endif()
    add_executable(${name} ${_sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    # TZ names the zone file once, as the game and the server do: with none the C library reads
    # it again at every local time, and the archive reader makes one for each bundle entry.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TZ=:/etc/localtime;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# mabrel_test_shards(NAME COUNT): runs the test program NAME as COUNT shards side by side
# (NAME, NAME_1 ...), each a share of its tests, so that one long program no longer sets the
# pace of the whole run. Each test of a program that is sharded keeps its files apart.
function(mabrel_test_shards name count)
    get_test_property(${name} ENVIRONMENT _environment)
    math(EXPR _last "${count} - 1")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_environment};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=0")
    foreach(_shard RANGE 1 ${_last})
        add_test(NAME ${name}_${_shard} COMMAND ${name})
        set_tests_properties(${name}_${_shard} PROPERTIES ENVIRONMENT
            "${_environment};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${_shard}")
    endforeach()
endfunction()

# mabrel_benchmark(NAME DIR DEPS...): one Google Benchmark program per bench/ folder.
function(mabrel_benchmark name dir)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT _sources)
        return()
    endif()
    find_package(benchmark REQUIRED)
    add_executable(${name} ${_sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# The object libraries a target reaches through its links, each after those it links (so that
# their static initialisers run in the order the shared libraries' would), into OUT.
function(_mabrel_reached target out)
    get_property(_objects GLOBAL PROPERTY MABREL_OBJECT_LIBRARIES)
    set(_order)
    set(_seen)
    set(_stack ${target})
    # An iterative depth-first walk: a target is emitted once all it links are.
    while(_stack)
        list(GET _stack -1 _top)
        get_target_property(_type ${_top} TYPE)
        if(_type STREQUAL EXECUTABLE)
            get_target_property(_links ${_top} LINK_LIBRARIES)
        else()
            get_target_property(_links ${_top} INTERFACE_LINK_LIBRARIES)
        endif()
        set(_pending)
        foreach(_link ${_links})
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
            if(_link IN_LIST _objects AND NOT _link IN_LIST _seen AND NOT _link IN_LIST _stack)
                list(APPEND _pending ${_link})
            endif()
        endforeach()
        if(_pending)
            list(GET _pending 0 _next)
            list(APPEND _stack ${_next})
        else()
            list(POP_BACK _stack)
            list(APPEND _seen ${_top})
            if(NOT _top STREQUAL target)
                list(APPEND _order ${_top})
            endif()
        endif()
    endwhile()
    set(${out} ${_order} PARENT_SCOPE)
endfunction()

# The programs' targets below DIR, into OUT.
function(_mabrel_programs dir out)
    set(_found)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
        get_target_property(_type ${_target} TYPE)
        if(_type STREQUAL EXECUTABLE)
            list(APPEND _found ${_target})
        endif()
    endforeach()
    get_property(_subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_subdirectory ${_subdirectories})
        _mabrel_programs(${_subdirectory} _below)
        list(APPEND _found ${_below})
    endforeach()
    set(${out} ${_found} PARENT_SCOPE)
endfunction()

# A program that compiles a library's source itself (a fuzz target instruments the reader it
# fuzzes) takes the other objects of that library only, or the two copies clash at the link:
# the library leaves REACHED, its objects less those copies join the program's sources and
# what the library links from outside stays linked. OUT: the rest of REACHED, then those.
function(_mabrel_own_copies program reached out)
    get_target_property(_own ${program} SOURCES)
    set(_kept)
    set(_outside_links)
    foreach(_library ${reached})
        get_target_property(_sources ${_library} SOURCES)
        get_target_property(_dir ${_library} SOURCE_DIR)
        set(_exclude)
        foreach(_source ${_own})
            if(_source IN_LIST _sources)
                file(RELATIVE_PATH _relative ${_dir} ${_source})
                # No backslash: the sources' paths would turn it into a slash.
                string(REPLACE "." "[.]" _relative "${_relative}")
                string(REPLACE "+" "[+]" _relative "${_relative}")
                list(APPEND _exclude "[.]dir/([.]/)?${_relative}[.]o")
            endif()
        endforeach()
        if(NOT _exclude)
            list(APPEND _kept ${_library})
            continue()
        endif()
        list(JOIN _exclude "|" _pattern)
        target_sources(${program} PRIVATE "$<FILTER:$<TARGET_OBJECTS:${_library}>,EXCLUDE,${_pattern}>")
        list(APPEND _outside_links ${_library}_links)
    endforeach()
    set(${out} ${_kept} ${_outside_links} PARENT_SCOPE)
endfunction()

# Called once every target is defined: each program links every object library it reaches,
# directly, since an object library's objects reach only the targets that name it.
function(mabrel_link_programs)
    if(NOT MABREL_ONE_PROGRAM)
        return()
    endif()
    _mabrel_programs(${CMAKE_SOURCE_DIR} _programs)
    foreach(_program ${_programs})
        _mabrel_reached(${_program} _reached)
        get_target_property(_links ${_program} LINK_LIBRARIES)
        if(NOT _links)
            set(_links)
        endif()
        list(REMOVE_ITEM _links ${_reached})
        _mabrel_own_copies(${_program} "${_reached}" _linked)
        set_property(TARGET ${_program} PROPERTY LINK_LIBRARIES ${_linked} ${_links})
        if(EXISTS ${MABREL_PROGRAM_ORDER})
            set_property(TARGET ${_program} APPEND PROPERTY LINK_DEPENDS ${MABREL_PROGRAM_ORDER})
        endif()
        # What a library builds beside it (the kit's library the game opens at run time) is
        # built with each program that links the library's objects.
        foreach(_library ${_reached})
            get_target_property(_beside ${_library} MANUALLY_ADDED_DEPENDENCIES)
            if(_beside)
                add_dependencies(${_program} ${_beside})
            endif()
        endforeach()
    endforeach()
endfunction()
