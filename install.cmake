# Installation: both programs, the launcher, the icon and the sample questions.
# The quiz looks for q.txt only in its working directory, so the launcher
# starts it in the questions folder (its Path key).
include(GNUInstallDirs)

if(NOT TARGET itogtest OR NOT TARGET itogtest-qfile)
    message(WARNING "install.cmake: itogtest or itogtest-qfile is not defined; nothing will be installed")
    return()
endif()

install(TARGETS itogtest itogtest-qfile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(size 16 32)
    install(FILES assets/icon${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME itogtest.png)
endforeach()
install(FILES sample/q.txt sample/questions.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/itogtest)

# The launcher names the program and the questions folder by absolute paths,
# so it is written when installing: only then is the prefix known (cmake
# --install --prefix, or /usr inside the Debian package).
install(CODE "
    set(itog_desktop_in \"${CMAKE_CURRENT_SOURCE_DIR}/assets/itogtest.desktop.in\")
    set(itog_desktop_out \"${CMAKE_CURRENT_BINARY_DIR}/itogtest.desktop\")
    set(itog_bindir \"${CMAKE_INSTALL_BINDIR}\")
    set(itog_datadir \"${CMAKE_INSTALL_DATADIR}\")
")
install(CODE [[
    foreach(dir itog_bindir itog_datadir)
        if(NOT IS_ABSOLUTE "${${dir}}")
            set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
        endif()
    endforeach()
    set(ITOG_PROGRAM "${itog_bindir}/itogtest")
    set(ITOG_QUESTIONS_DIR "${itog_datadir}/itogtest")
    # Exec takes a quoted argument where a path has spaces or other special
    # characters; inside the quotes " ` $ \ are escaped, % is doubled, and
    # every backslash is doubled again as in any string value of the file.
    if(ITOG_PROGRAM MATCHES "^[-A-Za-z0-9_./+]+$")
        set(ITOG_EXEC "${ITOG_PROGRAM}")
    else()
        string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" ITOG_EXEC "${ITOG_PROGRAM}")
        string(REPLACE "\\" "\\\\" ITOG_EXEC "${ITOG_EXEC}")
        string(REPLACE "%" "%%" ITOG_EXEC "${ITOG_EXEC}")
        set(ITOG_EXEC "\"${ITOG_EXEC}\"")
    endif()
    foreach(value ITOG_PROGRAM ITOG_QUESTIONS_DIR)
        string(REPLACE "\\" "\\\\" ${value} "${${value}}")
    endforeach()
    configure_file("${itog_desktop_in}" "${itog_desktop_out}" @ONLY)
    file(INSTALL DESTINATION "${itog_datadir}/applications" TYPE FILE FILES "${itog_desktop_out}")
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME itogtest)
set(CPACK_PACKAGE_VENDOR "itogtest")
set(CPACK_PACKAGE_CONTACT "itogtest developers <itogtest@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "final test of ten multiple-choice questions")
set(CPACK_PACKAGE_DESCRIPTION "A small desktop quiz in Russian for one student at one computer: \
the student registers, reads the instructions and answers ten questions, each fixed answer marked \
on an answer card. The total marks the correct answers and counts them. \
The questions come from q.txt in the folder the launcher starts the quiz in \
(/usr/share/itogtest); itogtest-qfile makes that file from a plain text of ten questions.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The forms' face falls back to Liberation Sans, else DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation | fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The DEB generator stages through DESTDIR, so the launcher is written with /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
