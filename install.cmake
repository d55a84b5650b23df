# SPDX-License-Identifier: MIT
# Installation: the programs, their launchers and manual pages, the icons, the
# software centre's metadata, the licence and the questions.
#
# A program is every executable target named itogtest or itogtest-NAME, in
# whatever folder it is defined; each goes to bin/ with the manual pages
# man/PROGRAM.1 and man/ru/PROGRAM.1 and, where assets/PROGRAM.desktop.in
# exists, a launcher.
#
# The quiz looks for q.txt only in its working directory, so a launcher starts
# its program in the questions folder (its Path key). The teacher changes that
# file, so it lives with the configuration: /etc/itogtest when the prefix is
# /usr or / (the Debian package), else PREFIX/etc/itogtest; an absolute
# CMAKE_INSTALL_SYSCONFDIR is taken as it is; a q.txt already there is never
# replaced. The sample texts go with the documentation, as examples.
include(GNUInstallDirs)

function(itog_collect_programs dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    set(found "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE" AND target MATCHES "^itogtest(-[a-z0-9]+)*$")
            list(APPEND found ${target})
        endif()
    endforeach()
    foreach(sub IN LISTS subdirs)
        itog_collect_programs("${sub}" below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
itog_collect_programs("${CMAKE_CURRENT_SOURCE_DIR}" itog_programs)
list(SORT itog_programs)
if(NOT "itogtest" IN_LIST itog_programs)
    message(WARNING "install.cmake: the quiz itogtest is not defined; nothing will be installed")
    return()
endif()

install(TARGETS ${itog_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Everything the install rules take, without the tests: what a package build makes.
add_custom_target(itog_installable)
add_dependencies(itog_installable ${itog_programs})

# Manual pages, English and Russian, compressed as Debian wants them (gzip -n
# keeps no name or time, so the bytes depend on the page alone).
set(itog_man_pages "")
foreach(program IN LISTS itog_programs)
    foreach(sub "" "ru/")
        set(page "${CMAKE_CURRENT_SOURCE_DIR}/man/${sub}${program}.1")
        if(NOT EXISTS "${page}")
            continue()
        endif()
        set(out "${CMAKE_CURRENT_BINARY_DIR}/man/${sub}${program}.1.gz")
        add_custom_command(OUTPUT "${out}"
                           COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/man/${sub}"
                           COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh "${page}" "${out}"
                           DEPENDS "${page}" VERBATIM)
        list(APPEND itog_man_pages "${out}")
        install(FILES "${out}" DESTINATION "${CMAKE_INSTALL_MANDIR}/${sub}man1")
    endforeach()
endforeach()
add_custom_target(itog_man ALL DEPENDS ${itog_man_pages})
add_dependencies(itog_installable itog_man)

foreach(size 16 22 24 32 48 64 128 256)
    install(FILES assets/icon${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME itogtest.png)
endforeach()
install(FILES assets/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME itogtest.svg)
install(FILES assets/itogtest.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.itogtest.itogtest.metainfo.xml)
install(FILES sample/q.txt sample/questions.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The launchers name their program and the questions folder by absolute
# paths, so they are written when installing: only then is the prefix known
# (cmake --install --prefix, or /usr inside the Debian package).
set(itog_launchers "")
foreach(program IN LISTS itog_programs)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/assets/${program}.desktop.in")
        list(APPEND itog_launchers ${program})
    endif()
endforeach()
install(CODE "
    set(itog_launchers \"${itog_launchers}\")
    set(itog_assets \"${CMAKE_CURRENT_SOURCE_DIR}/assets\")
    set(itog_out \"${CMAKE_CURRENT_BINARY_DIR}/launchers\")
    set(itog_bindir \"${CMAKE_INSTALL_BINDIR}\")
    set(itog_datadir \"${CMAKE_INSTALL_DATADIR}\")
    set(itog_sysconfdir \"${CMAKE_INSTALL_SYSCONFDIR}\")
    set(itog_sample \"${CMAKE_CURRENT_SOURCE_DIR}/sample/q.txt\")
")
install(CODE [[
    foreach(dir itog_bindir itog_datadir)
        if(NOT IS_ABSOLUTE "${${dir}}")
            set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
        endif()
    endforeach()
    if(NOT IS_ABSOLUTE "${itog_sysconfdir}")
        if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/")
            set(itog_sysconfdir "/${itog_sysconfdir}")
        else()
            set(itog_sysconfdir "${CMAKE_INSTALL_PREFIX}/${itog_sysconfdir}")
        endif()
    endif()
    set(ITOG_QUESTIONS_DIR "${itog_sysconfdir}/itogtest")
    # Launchers are written in a folder of this destination's own, so two
    # installs of one build side by side do not take each other's.
    string(MD5 itog_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
    set(itog_out "${itog_out}/${itog_key}")
    # The sample only where there are no questions yet: a q.txt there is the
    # teacher's, and a reinstall keeps it.
    set(itog_questions "$ENV{DESTDIR}${ITOG_QUESTIONS_DIR}/q.txt")
    if(EXISTS "${itog_questions}" OR IS_SYMLINK "${itog_questions}")
        message(STATUS "Kept: ${itog_questions}")
    else()
        file(INSTALL DESTINATION "${ITOG_QUESTIONS_DIR}" TYPE FILE FILES "${itog_sample}"
             PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    # Every backslash of a value is doubled, as in any string value of the file.
    string(REPLACE "\\" "\\\\" ITOG_QUESTIONS_DIR "${ITOG_QUESTIONS_DIR}")
    foreach(program IN LISTS itog_launchers)
        set(ITOG_PROGRAM "${itog_bindir}/${program}")
        # Exec takes a quoted argument where a path has spaces or other special
        # characters; inside the quotes " ` $ \ are escaped, % is doubled, and
        # every backslash is doubled again as in any string value.
        if(ITOG_PROGRAM MATCHES "^[-A-Za-z0-9_./+]+$")
            set(ITOG_EXEC "${ITOG_PROGRAM}")
        else()
            string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" ITOG_EXEC "${ITOG_PROGRAM}")
            string(REPLACE "\\" "\\\\" ITOG_EXEC "${ITOG_EXEC}")
            string(REPLACE "%" "%%" ITOG_EXEC "${ITOG_EXEC}")
            set(ITOG_EXEC "\"${ITOG_EXEC}\"")
        endif()
        string(REPLACE "\\" "\\\\" ITOG_PROGRAM "${ITOG_PROGRAM}")
        configure_file("${itog_assets}/${program}.desktop.in" "${itog_out}/${program}.desktop" @ONLY)
        file(INSTALL DESTINATION "${itog_datadir}/applications" TYPE FILE
             FILES "${itog_out}/${program}.desktop"
             PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
]])

# The Debian package is made from a staged install by packaging/makedeb
# (./dev package), not by CPack: it writes the conffile list, the changelog
# and reproducible archives, which CPack's DEB generator does not.
