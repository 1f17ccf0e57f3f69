# Runs a check (CHECK: the dependency or the path-access check) over its
# fixture tree and passes only when the check fails and its output names the
# planted fault (EXPECTED, a regular expression): a check that printed the
# fault but exited 0 would let every fault through. UNEXPECTED, when given,
# must not match: a look-alike of the fault that is fine. The check's inputs
# (SOURCE, and LAYERS, LINKS, FOLDERS or ALLOWED) are handed on as given.
set(inputs "")
foreach(var SOURCE LAYERS LINKS FOLDERS ALLOWED)
    if(DEFINED ${var})
        list(APPEND inputs "-D${var}=${${var}}")
    endif()
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} ${inputs} -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(status EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with a planted fault:\n${out}")
endif()
if(NOT out MATCHES "${EXPECTED}")
    message(FATAL_ERROR "the check failed without naming '${EXPECTED}':\n${out}")
endif()
if(UNEXPECTED AND out MATCHES "${UNEXPECTED}")
    message(FATAL_ERROR "the check named '${UNEXPECTED}', which breaks no rule:\n${out}")
endif()
