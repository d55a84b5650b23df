# SPDX-License-Identifier: MIT
# The committed pictures are what makeart draws now: one drawing, every size.
#   cmake -DMAKEART=... -DSOURCE_DIR=... -DOUT=... -P art_check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${MAKEART}" "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "makeart failed (${status})")
endif()
file(GLOB drawn RELATIVE "${OUT}" "${OUT}/*")
list(SORT drawn)
set(want beach.ppm icon.svg icon128.png icon16.png icon22.png icon24.png icon256.png icon32.png
    icon48.png icon64.png)
if(NOT drawn STREQUAL want)
    message(FATAL_ERROR "makeart drew ${drawn}, expected ${want}")
endif()
set(stale "")
foreach(name IN LISTS drawn)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${SOURCE_DIR}/assets/${name}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND stale "${name}")
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "assets/ differs from what makeart draws: ${stale} (run makeart assets)")
endif()
