# The installed game: `cmake --install` into a scratch prefix, which is then moved, so the
# game must find its art from its own location; the installed binary runs headless with
# no COLORING_ASSET_DIR, away from the build and source trees, and opens a picture.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P install_test.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/staged"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
file(RENAME "${WORK_DIR}/staged" "${WORK_DIR}/moved")
set(prefix "${WORK_DIR}/moved")

foreach(f bin/coloring-book share/coloring-book/icons/camera.png share/coloring-book/icons/close.png
          share/coloring-book/pictures/house.png share/coloring-book/sounds/camera.wav
          share/applications/coloring-book.desktop share/icons/hicolor/256x256/apps/coloring-book.png)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(EXISTS "${prefix}/share/coloring-book/src")
  message(FATAL_ERROR "the SVG sources were installed")
endif()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND "${VALIDATE}" "${prefix}/share/applications/coloring-book.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()

execute_process(COMMAND "${prefix}/bin/coloring-book" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "coloring-book ${VERSION}\n")
  message(FATAL_ERROR "--version: ${rc} '${out}'")
endif()

file(WRITE "${WORK_DIR}/script.txt" "picture ColoringList0 0\nscene PaintScene\nframes 2\nget maskTexIndex\n"
           "save-buffer maskPixels ${WORK_DIR}/mask.rgba\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=COLORING_ASSET_DIR SDL_VIDEODRIVER=dummy
                        SDL_AUDIODRIVER=dummy "${prefix}/bin/coloring-book" --headless --script
                        "${WORK_DIR}/script.txt" --data-dir "${WORK_DIR}/data" --cache-dir "${WORK_DIR}/cache"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}): ${log}")
endif()
string(FIND "${log}" "[info] Assets: ${prefix}/share/coloring-book\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not use its installed art: ${log}")
endif()
string(FIND "${log}" "[error]" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the installed game logged an error: ${log}")
endif()
if(NOT out STREQUAL "maskTexIndex 0\n")
  message(FATAL_ERROR "unexpected output: ${out}")
endif()
file(SIZE "${WORK_DIR}/mask.rgba" maskBytes)
math(EXPR houseBytes "1024 * 576 * 4")
if(NOT maskBytes EQUAL houseBytes)
  message(FATAL_ERROR "the picture's line art did not load: ${maskBytes} bytes")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
