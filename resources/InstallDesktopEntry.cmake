# Runs in `cmake --install`: writes the desktop entry with Exec naming the
# installed binary by its full path under the prefix, quoted as the desktop
# entry spec asks, so a prefix with spaces or quotes still starts. Needs
# VELLARO_DESKTOP_IN, VELLARO_DESKTOP_OUT, VELLARO_BINDIR, VELLARO_DATADIR.
set(path "${CMAKE_INSTALL_PREFIX}/${VELLARO_BINDIR}/vellaro")
# Inside the quotes: \ " ` $ take a backslash; then the value's own escape
# doubles every backslash; % is the field-code sign.
string(REPLACE "\\" "\\\\" path "${path}")
string(REPLACE "\"" "\\\"" path "${path}")
string(REPLACE "`" "\\`" path "${path}")
string(REPLACE "$" "\\$" path "${path}")
string(REPLACE "\\" "\\\\" path "${path}")
string(REPLACE "%" "%%" path "${path}")
set(VELLARO_EXEC "\"${path}\"")
configure_file("${VELLARO_DESKTOP_IN}" "${VELLARO_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VELLARO_DATADIR}/applications" TYPE FILE
     FILES "${VELLARO_DESKTOP_OUT}")
