# Runs first in `cmake --install`: records where this install goes (DESTDIR
# and prefix) and which of its folders do not exist yet, in the build
# folder's install_record.txt, so scripts/uninstall removes the files where
# they are and only folders the install created. Needs VELLARO_BUILD_DIR.
# An install script has no policies of its own: without these if(IN_LIST)
# is refused, and setting one policy alone warns of CMP0011.
cmake_policy(VERSION 3.25)
include("${VELLARO_BUILD_DIR}/install_destinations.cmake")

# Both absolute, as the install resolved them against its working folder,
# so an uninstall started from anywhere finds the same files.
set(destdir "$ENV{DESTDIR}")
if(NOT destdir STREQUAL "")
    get_filename_component(destdir "${destdir}" ABSOLUTE)
    if(destdir STREQUAL "/")
        set(destdir "")
    endif()
endif()
# Not normalised: the list of installed files names them under the prefix
# as given.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT prefix STREQUAL "" AND NOT IS_ABSOLUTE "${prefix}")
    set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/${prefix}")
endif()
set(record "${VELLARO_BUILD_DIR}/install_record.txt")
set(folders)
# A reinstall to the same place keeps the folders the first install made.
if(EXISTS "${record}")
    file(STRINGS "${record}" lines)
    if("destdir=${destdir}" IN_LIST lines AND "prefix=${prefix}" IN_LIST lines)
        foreach(line IN LISTS lines)
            if(line MATCHES "^folder=(.+)$")
                list(APPEND folders "${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endif()
endif()
foreach(destination IN LISTS VELLARO_INSTALL_DESTINATIONS)
    set(folder "${prefix}/${destination}")
    while(NOT folder STREQUAL prefix AND NOT folder STREQUAL "/")
        if(NOT EXISTS "${destdir}${folder}")
            list(APPEND folders "${folder}")
        endif()
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
set(text "destdir=${destdir}\nprefix=${prefix}\n")
foreach(folder IN LISTS folders)
    string(APPEND text "folder=${folder}\n")
endforeach()
file(WRITE "${record}" "${text}")
