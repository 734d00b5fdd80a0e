# kelvane_frame_table(<target>): after each link, embeds the table that resolves the executable's
# stack frames (cmake/frameTable.py), so that error stacks never read its debug information.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KELVANE_FRAME_TABLE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/frameTable.py)

function(kelvane_frame_table target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${KELVANE_FRAME_TABLE_SCRIPT} --nm ${CMAKE_NM}
            --objcopy ${CMAKE_OBJCOPY} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
