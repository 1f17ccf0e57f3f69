# Runs the dependency check over the fixture tree and passes only when the
# check fails and its output names the planted fault (EXPECTED, a regular
# expression): a check that printed the fault but exited 0 would let every
# broken arrow through. UNEXPECTED, when given, must not match: a look-alike
# of the fault that is fine.
execute_process(
    COMMAND ${CMAKE_COMMAND} -DLAYERS=${LAYERS} -DSOURCE=${SOURCE} -DLINKS=${LINKS} -DFOLDERS=${FOLDERS} -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(status EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with a broken arrow:\n${out}")
endif()
if(NOT out MATCHES "${EXPECTED}")
    message(FATAL_ERROR "the check failed without naming '${EXPECTED}':\n${out}")
endif()
if(UNEXPECTED AND out MATCHES "${UNEXPECTED}")
    message(FATAL_ERROR "the check named '${UNEXPECTED}', which breaks no rule:\n${out}")
endif()
