# Checks that only the files an allowlist names touch the file system:
#   cmake -DSOURCE=<src> -DALLOWED=<path-access.txt> -P CheckPathAccess.cmake
# The main thread never waits on a person's path (a folder on a mount that
# stopped answering holds it for as long as the mount does), so a stat, a
# listing, a read, an icon looked up in the theme, a decode of a file or a
# launch runs through platform/files/PathLanes. The files that still make
# such calls themselves are listed in ALLOWED, each with why that is safe
# (the lanes themselves, our own kept files, code that runs only on a lane).
# Every C and C++ file under SOURCE is read through the architecture checks'
# reader (comments and literals do not count, include directives are
# skipped) and searched for the calls below; each is printed as file:line.
# ALLOWED may also name functions of ours that touch the path they are handed
# (`call X::f: why`): a call of one counts as the call it makes. A listed
# entry that names nothing under SOURCE, or whose files make no such call, or
# a function of ours called nowhere, is refused too, so the list stays true.
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE ALLOWED)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "usage: cmake -DSOURCE=... -DALLOWED=... -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
endforeach()
get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)

set(problems "")
macro(report text)
    list(APPEND problems "${text}")
endmacro()

# --- what touches the file system -------------------------------------------
# Qt types whose every use stats, lists, reads, watches or launches.
set(types QFileInfo QDir QFile QDirIterator QFileSystemWatcher QFileSystemModel QFileDialog
          QFileIconProvider QImageReader QImageWriter QSaveFile QTemporaryFile QTemporaryDir
          QLockFile QStorageInfo QSettings QProcess QDesktopServices QSvgRenderer QMovie)
# Their static members that only compute a path from text or the environment.
set(pure_members homePath cleanPath separator toNativeSeparators fromNativeSeparators
                 isAbsolutePath isRelativePath listSeparator encodeName decodeName)
# Qt calls that look a name up in folders, or read the file a path names.
set(qt_calls "QStandardPaths *:: *(locate|locateAll|findExecutable)"
             "QIcon *:: *(fromTheme|hasThemeIcon)" "mimeTypeForFile" "(\\.|->) *addFile"
             "(QImage|QPixmap) *:: *load")
# POSIX and C calls that take a path. Those whose name means nothing else
# count however they are written; the rest only as ::name, and std::rename
# and std::system (std::remove is also the algorithm).
set(path_calls stat lstat fstatat statx statfs statvfs open64 openat openat2 faccessat
               euidaccess eaccess chdir fchdir execv execve execvp execvpe execl execle execlp
               fexecve posix_spawn posix_spawnp popen opendir fdopendir scandir nftw ftw
               readlink readlinkat realpath canonicalize_file_name mkdirat unlinkat renameat
               renameat2 symlinkat linkat fchmodat fchownat lchown mkstemp mkostemp mkdtemp
               mkfifo mkfifoat mknod fopen freopen inotify_add_watch utimensat getxattr
               lgetxattr setxattr dlopen creat)
set(qualified_calls open link rename access system truncate unlink mkdir rmdir chmod chown
                    symlink remove glob utime)
# The standard library's files.
set(std_names filesystem ifstream ofstream fstream basic_ifstream basic_ofstream
              basic_fstream)

set(word "[A-Za-z_0-9]")
list(JOIN types "|" types_alt)
list(JOIN pure_members "|" pure_alt)
list(JOIN path_calls "|" path_alt)
list(JOIN qualified_calls "|" qualified_alt)
list(JOIN std_names "|" std_alt)
set(pure_pattern "(QDir|QFile) *:: *(${pure_alt})([^A-Za-z_0-9]|$)")
set(type_pattern "(^|[^A-Za-z_0-9])(${types_alt})([^A-Za-z_0-9]|$)")
set(path_pattern "(^|[^A-Za-z_0-9.>:])(:: *|std *:: *)?(${path_alt}) *\\(")
set(qualified_pattern "(^|[^A-Za-z_0-9.>:])(:: *)(${qualified_alt}) *\\(")
set(std_call_pattern "(^|[^A-Za-z_0-9:])(std *:: *)(rename|system) *\\(")
set(std_pattern "(^|[^A-Za-z_0-9:])(std *:: *)?(${std_alt})([^A-Za-z_0-9]|$)")
# An icon, picture or image made from a path: its first argument is a literal,
# a string made for it, or a name that says it is a path or a file.
set(made_from_path "(^|[^A-Za-z_0-9])(QIcon|QPixmap|QImage)( +${word}+)? *[({] *(\"|u\"|QString|QLatin1String|${word}*([Pp]ath|[Ff]ile|[Nn]ame|[Ff]older)${word}*[ .,)}-])")
# A picture or image variable later told to load a file.
set(image_variable "(^|[^A-Za-z_0-9])(QImage|QPixmap|QPicture) *[&*]? *(${word}+) *[%=({,)]")

# The first file-system call in a line, or the empty string.
function(path_access line variables out)
    string(REGEX REPLACE "${pure_pattern}" " " line "${line}")
    set(found "")
    if(line MATCHES "${type_pattern}")
        set(found "${CMAKE_MATCH_2}")
    elseif(line MATCHES "${std_pattern}")
        set(found "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
    elseif(line MATCHES "${path_pattern}")
        set(found "${CMAKE_MATCH_2}${CMAKE_MATCH_3}()")
    elseif(line MATCHES "${qualified_pattern}")
        set(found "${CMAKE_MATCH_2}${CMAKE_MATCH_3}()")
    elseif(line MATCHES "${std_call_pattern}")
        set(found "${CMAKE_MATCH_2}${CMAKE_MATCH_3}()")
    elseif(line MATCHES "${made_from_path}")
        set(found "${CMAKE_MATCH_2}(path)")
    else()
        foreach(call IN LISTS qt_calls wrapper_calls)
            if(line MATCHES "${call}")
                string(REGEX REPLACE "^[^A-Za-z_]+|[ (]+$" "" found "${CMAKE_MATCH_0}")
                break()
            endif()
        endforeach()
        foreach(v IN LISTS variables)
            if(found STREQUAL "" AND line MATCHES "(^|[^A-Za-z_0-9])${v} *(\\.|->) *load *\\(")
                set(found "${v}.load()")
            endif()
        endforeach()
    endif()
    string(REGEX REPLACE " +" "" found "${found}")
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# --- the allowlist ------------------------------------------------------------
# <path under SOURCE>: <why>. A path ending in / is a folder and all below it.
# call <X::f>: <why>. A function of ours that touches the path it is handed.
set(entries "")
set(wrappers "")
set(wrapper_calls "")
file(STRINGS "${ALLOWED}" allowed_lines)
set(n 0)
foreach(line IN LISTS allowed_lines)
    math(EXPR n "${n} + 1")
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
        continue()
    endif()
    if(line MATCHES "^call +([A-Za-z_][A-Za-z_0-9]*(::[A-Za-z_][A-Za-z_0-9]*)+) *: *[^ ]")
        set(wrapper "${CMAKE_MATCH_1}")
        string(REPLACE "::" " *:: *" pattern "${wrapper}")
        list(APPEND wrappers "${wrapper}")
        list(APPEND wrapper_calls "(^|[^A-Za-z_0-9:])${pattern} *\\(")
        set(wrapper_line_${wrapper} ${n})
        continue()
    endif()
    if(NOT line MATCHES "^([^: ]+) *: *([^ ].*)$")
        report("${ALLOWED}:${n}: write an entry as <path>: <why it may touch files>")
        continue()
    endif()
    set(entry "${CMAKE_MATCH_1}")
    if(entry IN_LIST entries)
        report("${ALLOWED}:${n}: ${entry} is listed twice")
        continue()
    endif()
    list(APPEND entries "${entry}")
    set(entry_line_${entry} ${n})
    if(entry MATCHES "/$" AND IS_DIRECTORY "${SOURCE}/${entry}")
        continue()
    endif()
    if(entry MATCHES "/$" OR NOT EXISTS "${SOURCE}/${entry}" OR IS_DIRECTORY "${SOURCE}/${entry}")
        report("${ALLOWED}:${n}: ${entry} names nothing under ${SOURCE} (a folder ends in /): take it off the list")
    endif()
endforeach()

# The entry allowing a file, or the empty string.
function(allowing file out)
    set(${out} "" PARENT_SCOPE)
    foreach(entry IN LISTS entries)
        string(LENGTH "${entry}" length)
        string(SUBSTRING "${file}" 0 ${length} start)
        if(file STREQUAL entry OR (entry MATCHES "/$" AND start STREQUAL entry))
            set(${out} "${entry}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# --- the files ----------------------------------------------------------------
set(source_endings h hh hpp hxx inl ipp c cc cpp cxx)
list(TRANSFORM source_endings PREPEND "${SOURCE}/*." OUTPUT_VARIABLE globs)
file(GLOB_RECURSE files RELATIVE "${SOURCE}" ${globs})
list(SORT files)
set(offending 0)
foreach(file IN LISTS files)
    allowing("${file}" entry)
    vellaro_source_lines("${SOURCE}/${file}" lines unclosed)
    if(NOT unclosed STREQUAL "")
        report("${SOURCE}/${file}:${unclosed}: cannot follow the file's comments: this one is never closed")
    endif()
    set(variables "")
    set(n 0)
    foreach(l IN LISTS lines)
        math(EXPR n "${n} + 1")
        if(l MATCHES "^[ \t]*#[ \t]*include" OR NOT l MATCHES "[A-Za-z]")
            continue()
        endif()
        if(l MATCHES "${image_variable}")
            list(APPEND variables "${CMAKE_MATCH_3}")
        endif()
        path_access("${l}" "${variables}" found)
        if(found STREQUAL "")
            continue()
        endif()
        set(used_call_${found} TRUE)
        if(entry STREQUAL "")
            report("${SOURCE}/${file}:${n}: ${found} touches the file system: the main thread never touches a person's paths: move it onto pathLanes() (platform/files/PathLanes.h), or list the file in ${ALLOWED} with why it is safe")
            math(EXPR offending "${offending} + 1")
        else()
            set(used_${entry} TRUE)
        endif()
    endforeach()
endforeach()

foreach(entry IN LISTS entries)
    if(NOT used_${entry} AND (EXISTS "${SOURCE}/${entry}"))
        report("${ALLOWED}:${entry_line_${entry}}: ${entry} makes no file-system call the check knows: take it off the list")
    endif()
endforeach()

foreach(wrapper IN LISTS wrappers)
    if(NOT used_call_${wrapper})
        report("${ALLOWED}:${wrapper_line_${wrapper}}: ${wrapper} is called nowhere: take it off the list")
    endif()
endforeach()

if(problems)
    list(LENGTH problems count)
    foreach(p IN LISTS problems)
        message("${p}")
    endforeach()
    message(FATAL_ERROR "${count} problem(s) with file-system calls outside ${ALLOWED}")
endif()
list(LENGTH files file_count)
list(LENGTH entries entry_count)
message("${file_count} files touch the file system only where ${ALLOWED} allows (${entry_count} entries)")
