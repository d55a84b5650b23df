# SPDX-License-Identifier: MIT
# Installs the build into PREFIX and checks what a desktop needs of it: the
# programs, each with its manual pages in English and Russian, the launchers
# (valid; the quiz's starting the installed quiz in PREFIX/etc/itogtest, which
# holds the sample q.txt; the editor's starting the installed editor on the
# file given), the icon at every size and as SVG, the software centre's
# metadata, the licence, the sample questions among the examples, and the
# installed question tool checking the sample without a display; and a second
# install that keeps a q.txt the teacher changed.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... [-DVALIDATE=desktop-file-validate] -P install_check.cmake

set(failures 0)
macro(fail text)
    message(SEND_ERROR "${text}")
    math(EXPR failures "${failures} + 1")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

# Whatever programs are installed, the quiz, the question tool and the editor among them,
# each has its pages.
file(GLOB programs RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
list(APPEND programs itogtest itogtest-qfile itogtest-editor)
list(REMOVE_DUPLICATES programs)
foreach(program IN LISTS programs)
    execute_process(COMMAND test -f "${PREFIX}/bin/${program}" -a -x "${PREFIX}/bin/${program}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        fail("bin/${program} is not installed as a program")
    endif()
    foreach(dir man1 ru/man1)
        if(NOT EXISTS "${PREFIX}/share/man/${dir}/${program}.1.gz")
            fail("no manual page share/man/${dir}/${program}.1.gz")
        endif()
    endforeach()
endforeach()

# The width and height of a PNG are the two big-endian words at byte 16.
foreach(size 16 22 24 32 48 64 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/itogtest.png")
    if(NOT EXISTS "${icon}")
        fail("no ${size}x${size} icon")
        continue()
    endif()
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 16 dims)
    string(SUBSTRING "${dims}" 0 8 wh)
    string(SUBSTRING "${dims}" 8 8 hh)
    math(EXPR w "0x${wh}")
    math(EXPR h "0x${hh}")
    if(NOT w EQUAL size OR NOT h EQUAL size)
        fail("the ${size}x${size} icon is ${w}x${h}")
    endif()
endforeach()

foreach(file share/icons/hicolor/scalable/apps/itogtest.svg share/metainfo/org.itogtest.itogtest.metainfo.xml)
    if(NOT EXISTS "${PREFIX}/${file}")
        fail("no ${file}")
    endif()
endforeach()

# The sample as the questions in use and among the examples; the licence.
foreach(pair "sample/q.txt=etc/itogtest/q.txt" "sample/q.txt=share/doc/itogtest/examples/q.txt"
             "sample/questions.txt=share/doc/itogtest/examples/questions.txt"
             "packaging/copyright=share/doc/itogtest/copyright")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    file(SHA256 "${SOURCE_DIR}/${from}" want)
    set(got "")
    if(EXISTS "${PREFIX}/${to}")
        file(SHA256 "${PREFIX}/${to}" got)
    endif()
    if(NOT got STREQUAL want)
        fail("${to} is not ${from}")
    endif()
endforeach()

# The installed question tool checks the installed sample as a teacher's
# terminal would run it with no display at all: in order, nothing cut off.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        "${PREFIX}/bin/itogtest-qfile" check "${PREFIX}/etc/itogtest/q.txt"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "в порядке" OR out MATCHES "внимание")
    fail("the installed itogtest-qfile check of the sample (${status}):\n${out}")
endif()

set(launcher "${PREFIX}/share/applications/itogtest.desktop")
if(NOT EXISTS "${launcher}")
    message(FATAL_ERROR "no launcher ${launcher}")
endif()
file(STRINGS "${launcher}" lines ENCODING UTF-8)
set(exec "")
set(path "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Exec=(.*)$")
        set(exec "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Path=(.*)$")
        set(path "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Icon=(.*)$" AND NOT CMAKE_MATCH_1 STREQUAL "itogtest")
        fail("the launcher's icon is ${CMAKE_MATCH_1}, not the installed itogtest")
    endif()
endforeach()
# A prefix with a space in it makes Exec one quoted argument.
if(PREFIX MATCHES " ")
    set(want_exec "\"${PREFIX}/bin/itogtest\"")
else()
    set(want_exec "${PREFIX}/bin/itogtest")
endif()
if(NOT exec STREQUAL want_exec)
    fail("Exec=${exec}, expected ${want_exec}")
endif()
if(NOT path STREQUAL "${PREFIX}/etc/itogtest" OR NOT EXISTS "${path}/q.txt")
    fail("Path=${path} is not the installed folder that holds q.txt")
endif()

set(editor_launcher "${PREFIX}/share/applications/itogtest-editor.desktop")
if(EXISTS "${editor_launcher}")
    file(STRINGS "${editor_launcher}" lines ENCODING UTF-8 REGEX "^Exec=")
    if(PREFIX MATCHES " ")
        set(want_exec "Exec=\"${PREFIX}/bin/itogtest-editor\" %f")
    else()
        set(want_exec "Exec=${PREFIX}/bin/itogtest-editor %f")
    endif()
    if(NOT lines STREQUAL want_exec)
        fail("the editor's launcher has ${lines}, expected ${want_exec}")
    endif()
else()
    fail("no launcher ${editor_launcher}")
endif()

if(VALIDATE)
    foreach(file "${launcher}" "${editor_launcher}")
        execute_process(COMMAND "${VALIDATE}" "${file}" RESULT_VARIABLE status
                        OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT status EQUAL 0 OR NOT out STREQUAL "")
            fail("desktop-file-validate ${file}:\n${out}")
        endif()
    endforeach()
elseif(DEFINED ENV{CI})
    fail("desktop-file-validate not found; ./dev test installs it")
else()
    message(STATUS "desktop-file-validate not found: the launcher's syntax is not checked")
endif()

# A second install over the first, after the teacher changed the questions:
# the changed q.txt stays, the rest is installed again.
set(questions "${PREFIX}/etc/itogtest/q.txt")
file(READ "${questions}" sample_bytes HEX)
file(APPEND "${questions}" "the teacher's change")
file(READ "${questions}" changed_bytes HEX)
file(REMOVE "${PREFIX}/bin/itogtest-qfile")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ "${questions}" after_bytes HEX)
if(NOT status EQUAL 0)
    fail("the second cmake --install failed (${status}):\n${out}")
elseif(NOT after_bytes STREQUAL changed_bytes OR after_bytes STREQUAL sample_bytes)
    fail("the second install replaced the changed ${questions}")
elseif(NOT EXISTS "${PREFIX}/bin/itogtest-qfile")
    fail("the second install did not install bin/itogtest-qfile again")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} problem(s) with the installation in ${PREFIX}")
endif()
message(STATUS "installed and checked in ${PREFIX}")
