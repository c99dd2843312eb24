# One target per folder: mabrel_library(NAME DIR DEPS...) globs the folder's sources.
# Headers are included from src/ ("engine/core/node.h").
# Libraries are shared: components and table rows register themselves from static
# initialisers, which a static archive would drop, and a relink stays small.

# A subfolder with a CMakeLists.txt of its own is another library: its sources stay out.
function(mabrel_library name dir)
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
    add_library(${name} SHARED ${_sources})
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
