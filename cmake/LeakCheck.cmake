# Sanitizer options every test runs with. Leaks are looked at; those of
# third-party libraries we cannot mend are named, each with its reason, in
# tests/support/lsan.supp. Some containers forbid the stop-the-world
# LeakSanitizer needs: there the configure step says so once and tests run
# without leak detection.
set(VELLARO_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/support/lsan.supp)
set(vellaro_detect_leaks 1)
if(VELLARO_SANITIZE)
    set(saved_asan_options "$ENV{ASAN_OPTIONS}")
    set(ENV{ASAN_OPTIONS} "detect_leaks=1")
    try_run(vellaro_leak_check_run vellaro_leak_check_compiled
            ${CMAKE_BINARY_DIR}/leak-check ${CMAKE_CURRENT_LIST_DIR}/LeakCheckProbe.cpp
            COMPILE_DEFINITIONS -fsanitize=address
            LINK_OPTIONS -fsanitize=address
            RUN_OUTPUT_VARIABLE vellaro_leak_check_output)
    set(ENV{ASAN_OPTIONS} "${saved_asan_options}")
    if(NOT vellaro_leak_check_compiled OR NOT vellaro_leak_check_run EQUAL 0)
        string(REGEX MATCH "LeakSanitizer[^\n]*" reason "${vellaro_leak_check_output}")
        message(WARNING "LeakSanitizer cannot run here (${reason}): "
                        "the tests run without leak detection")
        set(vellaro_detect_leaks 0)
    endif()
endif()
set(VELLARO_ASAN_OPTIONS "detect_leaks=${vellaro_detect_leaks}:abort_on_error=1")
set(VELLARO_LSAN_OPTIONS "suppressions=${VELLARO_LSAN_SUPPRESSIONS}:print_suppressions=0")
