# Windows test programs, cross-built and run by CTest under Wine (see mingw-w64-x86_64.cmake).
#
#   ostrevane_windows_test(tst_x tst_x.cpp ostrevane_shared)
#       A toolkit-free QtTest source built against the stand-in in tests/winshim. Without moc, the test
#       functions come from the class's "private Q_SLOTS:" sections, listed at build time into the file
#       that '#include "tst_x.moc"' finds. Adds the test tst_x.
#   ostrevane_add_win32_driver()
#       The console program that drives the Win32 window in end-to-end tests: target ostrevane_driver.
#
# Run as a script (cmake -DOSTREVANE_SLOTS_SOURCE=... -DOSTREVANE_SLOTS_OUTPUT=... -P this file), it writes
# that list.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED OSTREVANE_SLOTS_SOURCE)
    cmake_minimum_required(VERSION 3.21)
    file(READ "${OSTREVANE_SLOTS_SOURCE}" text)
    # Comments, string and character literals out first: they may hold braces or words that look like code.
    set(raw_string "R\"\\(([^)]|\\)[^\"])*\\)\"")
    set(string_literal "\"([^\"\\\\\n]|\\\\.)*\"")
    set(char_literal "'([^'\\\\\n]|\\\\.)+'")
    set(block_comment "/\\*([^*]|\\*+[^*/])*\\*+/")
    string(REGEX REPLACE "//[^\n]*|${block_comment}|${raw_string}|${string_literal}|${char_literal}" " " text
        "${text}")
    set(blank "[ \t\r\n]")
    string(REGEX MATCHALL
        "[{}]|(public|protected|private)${blank}*(Q_SLOTS|slots)?${blank}*:|(Q_SIGNALS|signals)${blank}*:|void${blank}+[A-Za-z_][A-Za-z0-9_]*${blank}*\\(${blank}*(void)?${blank}*\\)"
        tokens "${text}")
    # Functions declared "void f()" directly in a private slots section, at the depth of the class body.
    set(depth 0)
    set(section_depth -1)
    set(names "")
    foreach(token IN LISTS tokens)
        if(token STREQUAL "{")
            math(EXPR depth "${depth} + 1")
        elseif(token STREQUAL "}")
            if(depth EQUAL section_depth)
                set(section_depth -1)
            endif()
            math(EXPR depth "${depth} - 1")
        elseif(token MATCHES "^void${blank}+([A-Za-z0-9_]+)")
            if(depth EQUAL section_depth)
                list(APPEND names "${CMAKE_MATCH_1}")
            endif()
        elseif(token MATCHES "^private${blank}*(Q_SLOTS|slots)")
            set(section_depth ${depth})
        elseif(depth EQUAL section_depth)
            set(section_depth -1)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)

    set(hooks initTestCase cleanupTestCase init cleanup)
    set(lines "")
    set(tests 0)
    foreach(name IN LISTS names)
        if(name IN_LIST hooks)
            string(APPEND lines "OSTREVANE_HOOK(${name})\n")
        elseif(name STREQUAL "initTestCase_data")
            message(FATAL_ERROR "${OSTREVANE_SLOTS_SOURCE}: global data (initTestCase_data) has no stand-in")
        elseif(NOT name MATCHES "_data$")
            math(EXPR tests "${tests} + 1")
            if("${name}_data" IN_LIST names)
                string(APPEND lines "OSTREVANE_DATA_SLOT(${name})\n")
            else()
                string(APPEND lines "OSTREVANE_SLOT(${name})\n")
            endif()
        endif()
    endforeach()
    if(tests EQUAL 0)
        message(FATAL_ERROR "${OSTREVANE_SLOTS_SOURCE}: no test functions (void f()) under \"private Q_SLOTS:\"")
    endif()
    file(WRITE "${OSTREVANE_SLOTS_OUTPUT}"
        "// Test functions of ${OSTREVANE_SLOTS_SOURCE}, listed by cmake/WindowsTests.cmake in place of moc.\n"
        "OSTREVANE_SLOTS_BEGIN\n${lines}OSTREVANE_SLOTS_END\n")
    return()
endif()

set(OSTREVANE_WINDOWS_TESTS_FILE "${CMAKE_CURRENT_LIST_FILE}")
get_filename_component(OSTREVANE_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(ostrevane_windows_test name source)
    get_filename_component(source "${source}" ABSOLUTE)
    get_filename_component(stem "${source}" NAME_WE)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}_slots")
    set(list_file "${dir}/${stem}.moc")
    add_custom_command(OUTPUT "${list_file}"
        COMMAND "${CMAKE_COMMAND}" "-DOSTREVANE_SLOTS_SOURCE=${source}" "-DOSTREVANE_SLOTS_OUTPUT=${list_file}"
                -P "${OSTREVANE_WINDOWS_TESTS_FILE}"
        DEPENDS "${source}" "${OSTREVANE_WINDOWS_TESTS_FILE}"
        COMMENT "Listing the test functions of ${stem}"
        VERBATIM)
    set_source_files_properties("${list_file}" PROPERTIES HEADER_FILE_ONLY ON)
    add_executable(${name} "${source}" "${list_file}")
    target_include_directories(${name} PRIVATE "${dir}" "${OSTREVANE_SOURCE_ROOT}/tests/winshim")
    target_link_libraries(${name} PRIVATE ${ARGN})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

function(ostrevane_add_win32_driver)
    if(TARGET ostrevane_driver)
        return()
    endif()
    add_executable(ostrevane_driver "${OSTREVANE_SOURCE_ROOT}/tests/win32/driver/ostrevane_driver.cpp")
    target_compile_definitions(ostrevane_driver PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
    target_link_libraries(ostrevane_driver PRIVATE user32 shell32)
endfunction()
