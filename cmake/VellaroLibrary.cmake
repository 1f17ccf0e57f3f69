include(${CMAKE_CURRENT_LIST_DIR}/LeakCheck.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/MemcheckTest.cmake)

# One static library per source folder, named vellaro_<folder> after its path
# under src/ (features/dial: vellaro_features_dial). Sources are every
# .cpp/.h below the folder, so adding a file needs no CMake edit.
function(vellaro_library folder)
    cmake_parse_arguments(L "" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" expected "${path}")
    if(NOT folder STREQUAL expected)
        message(FATAL_ERROR "src/${path}: vellaro_library(${folder}) is named vellaro_${expected}, after its folder")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    if(NOT sources)
        return()
    endif()
    add_library(vellaro_${folder} STATIC ${sources})
    target_include_directories(vellaro_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vellaro_${folder} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()

# A GoogleTest binary registered with CTest under a label: `unit` runs on the
# offscreen Qt platform, `session` in a private session of its own
# (scripts/test-session). Every test runs with its own temporary HOME and XDG
# folders and the fonts of scripts/test-look, never the host's.
# FONT_SETS names more of test-look's font sets: the tests FONT_FILTER selects
# run once more under each, as <name>_<set>. The tests SCALED_FILTER selects
# run once more with Qt scaling windows by 1.5, as <name>_scaled.
function(vellaro_add_test name)
    cmake_parse_arguments(T "QT_MAIN" "LABEL;FONT_FILTER;SCALED_FILTER" "SOURCES;LIBS;FONT_SETS"
                          ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(T_QT_MAIN)
        target_link_libraries(${name} PRIVATE vellaro_test_main)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    set(command ${PROJECT_SOURCE_DIR}/tests/support/isolated $<TARGET_FILE:${name}>)
    if(T_LABEL STREQUAL "session")
        # A desktop session of its own (display, window manager, bus, keyring,
        # sound server): session tests run side by side, none sees another's
        # windows, focus, grabs, bus names or sound devices.
        list(PREPEND command bash ${PROJECT_SOURCE_DIR}/scripts/test-session)
    endif()
    add_test(NAME ${name} COMMAND ${command})
    set(env "ASAN_OPTIONS=${VELLARO_ASAN_OPTIONS}"
            "LSAN_OPTIONS=${VELLARO_LSAN_OPTIONS}"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
            "VELLARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(T_LABEL STREQUAL "unit")
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    else()
        list(APPEND env "QT_QPA_PLATFORM=xcb")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT 300 ENVIRONMENT "${env}")
    foreach(font_set ${T_FONT_SETS})
        add_test(NAME ${name}_${font_set} COMMAND ${command} --gtest_filter=${T_FONT_FILTER})
        set_tests_properties(${name}_${font_set} PROPERTIES LABELS ${T_LABEL} TIMEOUT 300
                             ENVIRONMENT "${env};VELLARO_TEST_FONT_SET=${font_set}")
    endforeach()
    if(T_SCALED_FILTER)
        add_test(NAME ${name}_scaled COMMAND ${command} --gtest_filter=${T_SCALED_FILTER})
        set_tests_properties(${name}_scaled PROPERTIES LABELS ${T_LABEL} TIMEOUT 300
                             ENVIRONMENT "${env};VELLARO_TEST_SCALE=1.5")
    endif()
endfunction()
