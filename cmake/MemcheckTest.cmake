# A session test's binary again under valgrind's memcheck, which sees stale
# accesses inside Qt (AddressSanitizer instruments only our code): only in a
# build without sanitizers configured with -DVELLARO_MEMCHECK=ON, as
# scripts/memcheck does. Registered as NAME_memcheck with label `memcheck`;
# scripts/memcheck runs every one inside a single private session.
function(vellaro_add_memcheck_test name)
    if(NOT VELLARO_MEMCHECK)
        return()
    endif()
    if(VELLARO_SANITIZE)
        message(FATAL_ERROR "VELLARO_MEMCHECK needs a build without VELLARO_SANITIZE")
    endif()
    find_program(VALGRIND valgrind REQUIRED)
    add_test(NAME ${name}_memcheck
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/isolated ${VALGRIND} --tool=memcheck
                --error-exitcode=99 --leak-check=no --track-origins=yes --num-callers=40
                --suppressions=${PROJECT_SOURCE_DIR}/tests/support/memcheck.supp
                $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_memcheck PROPERTIES
        LABELS memcheck TIMEOUT 3600 RUN_SERIAL TRUE
        # PCRE2's JIT code (QRegularExpression) branches on bytes memcheck
        # counts as uninitialised; the interpreter gives the same matches.
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_ENABLE_REGEXP_JIT=0;VELLARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
