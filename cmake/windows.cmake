# windows.cmake: the Windows build, with mingw-w64 and a toolchain file
# (cmake/mingw-w64-x86_64.cmake):
#
#   oglet.exe       the program's own sources, the same as on Linux, against
#                   the real interface through platform/win32/win.h, with the
#                   glue in platform/win32/ and the resources of
#                   resources/oglet.rc
#   OWLEYES.DLL, OGLET.HLP
#                   made by the build's own tools, built for the machine that
#                   builds (a build of this tree of its own, in host/)
#   oglet_zip       the release, oglet-<version>-windows-<arch>.zip
#
# scripts/package-windows runs it.

set(OGLET_WINDOWS_ARCH ${CMAKE_SYSTEM_PROCESSOR})

# The program's sources include "platform/win.h"; in this build that header
# is platform/win32/win.h, reached through a one-line header of the same name
# that is searched before the source tree.
set(OGLET_WIN32_SHIM ${CMAKE_BINARY_DIR}/win32-include)
file(WRITE ${OGLET_WIN32_SHIM}/platform/win.h.in
     "#include \"${CMAKE_SOURCE_DIR}/platform/win32/win.h\"\n")
configure_file(${OGLET_WIN32_SHIM}/platform/win.h.in ${OGLET_WIN32_SHIM}/platform/win.h COPYONLY)

# The tools that make the eye set and the help file run here, so they are
# built for this machine, from this tree, with its own compilers.
include(ExternalProject)
set(OGLET_HOST ${CMAKE_BINARY_DIR}/host)
ExternalProject_Add(oglet_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${OGLET_HOST}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DOGLET_X11=OFF -DOGLET_TESTS=OFF -DOGLET_BENCH=OFF
             -DOGLET_FUZZ=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${OGLET_HOST} --target oglet_data oglet_help_content
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${OGLET_HOST}/OWLEYES.DLL ${OGLET_HOST}/OGLET.HLP)

# --- resources ------------------------------------------------------------
# The same script and compiler as on Linux; the .res is turned into an
# object the linker takes.
find_program(OGLET_RC NAMES llvm-rc llvm-rc-19 llvm-rc-18 llvm-rc-17 llvm-rc-16 llvm-rc-15
                            llvm-rc-14 REQUIRED)
file(GLOB OGLET_RESOURCE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/oglet.rc
  ${CMAKE_SOURCE_DIR}/resources/icons/*.ico
  ${CMAKE_SOURCE_DIR}/resources/*.bmp)
set(OGLET_RES ${CMAKE_BINARY_DIR}/generated/oglet.res)
set(OGLET_RES_OBJECT ${CMAKE_BINARY_DIR}/generated/oglet_res.obj)
add_custom_command(
  OUTPUT ${OGLET_RES_OBJECT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${OGLET_RC} -no-preprocess -fo ${OGLET_RES} oglet.rc
  COMMAND ${CMAKE_RC_COMPILER} -J res -O coff -i ${OGLET_RES} -o ${OGLET_RES_OBJECT}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/resources
  DEPENDS ${OGLET_RESOURCE_FILES}
  COMMENT "Compiling the program's resource script"
  VERBATIM)

# --- the program ----------------------------------------------------------
oglet_sources(PROGRAM_SOURCES engine/*.cpp settings/*.cpp window/*.cpp ui/*.cpp)
oglet_sources(WIN32_GLUE_SOURCES platform/win32/*.cpp)

# Everything a Windows executable of ours is linked with: the C++ runtime
# inside it, so it runs from its folder alone.
function(oglet_windows_executable target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -iquote ${OGLET_WIN32_SHIM})
  target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_options(${target} PRIVATE -mwindows -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>
                      "LINKER:--gc-sections")
  target_link_libraries(${target} PRIVATE gdi32 user32 shell32 dwmapi)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${target} SUFFIX .exe)
endfunction()

# How WinHelp and the viewer find each other is the viewer's, and so is
# shared by both.
add_executable(oglet ${PROGRAM_SOURCES} ${WIN32_GLUE_SOURCES} help/help_link.cpp
                     ${OGLET_RES_OBJECT})
oglet_windows_executable(oglet)

# The help viewer: the same sources as on Linux, on win.h and oglet_ext.h.
set(OGLET_HELP_SOURCES help/viewer_main.cpp help/window.cpp help/page.cpp help/navigation.cpp
    help/file_watch.cpp help/peer.cpp help/layout.cpp help/help_file.cpp help/help_link.cpp
    help/search.cpp help/search_view.cpp help/selection.cpp help/text_calls.cpp)
set(OGLET_VIEWER_RES ${CMAKE_BINARY_DIR}/generated/viewer.res)
set(OGLET_VIEWER_RES_OBJECT ${CMAKE_BINARY_DIR}/generated/viewer_res.obj)
add_custom_command(
  OUTPUT ${OGLET_VIEWER_RES_OBJECT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${OGLET_RC} -no-preprocess -fo ${OGLET_VIEWER_RES} viewer.rc
  COMMAND ${CMAKE_RC_COMPILER} -J res -O coff -i ${OGLET_VIEWER_RES} -o ${OGLET_VIEWER_RES_OBJECT}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/viewer.rc ${CMAKE_SOURCE_DIR}/resources/help/viewer.ico
  COMMENT "Compiling the help viewer's resource script"
  VERBATIM)
add_executable(oglet-help ${OGLET_HELP_SOURCES} ${WIN32_GLUE_SOURCES} ${OGLET_VIEWER_RES_OBJECT})
oglet_windows_executable(oglet-help)
target_compile_definitions(oglet-help PRIVATE OGLET_VERSION="${PROJECT_VERSION}")

# --- the release ----------------------------------------------------------
set(OGLET_ZIP_NAME oglet-${PROJECT_VERSION}-windows-${OGLET_WINDOWS_ARCH})
set(OGLET_STAGE ${CMAKE_BINARY_DIR}/${OGLET_ZIP_NAME})
set(OGLET_ZIP ${CMAKE_BINARY_DIR}/${OGLET_ZIP_NAME}.zip)
set(OGLET_RELEASE_FILES
  $<TARGET_FILE:oglet>
  ${OGLET_HOST}/OGLET.HLP
  ${CMAKE_SOURCE_DIR}/resources/OGLET.INI
  ${OGLET_HOST}/OWLEYES.DLL
  ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/resources/windows/README.txt)
list(INSERT OGLET_RELEASE_FILES 1 $<TARGET_FILE:oglet-help>)
# Text files get the line ends their readers on Windows expect.
add_custom_command(
  OUTPUT ${OGLET_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OGLET_STAGE} ${OGLET_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OGLET_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${OGLET_RELEASE_FILES} ${OGLET_STAGE}
  COMMAND ${CMAKE_COMMAND} -DDIR=${OGLET_STAGE} -DZIP=${OGLET_ZIP}
          -P ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
  DEPENDS oglet oglet-help oglet_host_tools ${OGLET_RELEASE_FILES} ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
  COMMENT "Making ${OGLET_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(oglet_zip ALL DEPENDS ${OGLET_ZIP})

# --- tests under Wine -----------------------------------------------------
# The test's helper, which makes a window the foreground window
# (tests/windows/activate.cpp says why).
add_executable(activate tests/windows/activate.cpp)
oglet_windows_executable(activate)
target_link_options(activate PRIVATE -mconsole)

# The platform probes (tests/platform/), the same sources as the Linux
# build's, against the real interface.
set(OGLET_PROBES profile menu dialog list_box timer)
foreach(probe ${OGLET_PROBES})
  add_executable(${probe}_probe tests/platform/${probe}_probe.cpp)
  oglet_windows_executable(${probe}_probe)
  target_link_options(${probe}_probe PRIVATE -mconsole)
  # The real calls themselves, not the program's glue in front of some.
  target_compile_definitions(${probe}_probe PRIVATE OGLET_WIN32_GLUE)
endforeach()
# The dialog probe opens the program's own dialogs.
target_sources(dialog_probe PRIVATE ${OGLET_RES_OBJECT})
add_executable(text_probe tests/platform/text_probe.cpp help/text_calls.cpp)
oglet_windows_executable(text_probe)
target_link_options(text_probe PRIVATE -mconsole)

# The release under Wine, against the Linux build of the same tree (its
# build folder, build/ unless told): one Wine prefix for the run, made by the
# first test, and the sessions one at a time in it.
set(OGLET_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "The Linux build whose oglet the Wine sessions are compared with")
if(OGLET_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  enable_testing()
  set(OGLET_WINE_TEST ${CMAKE_SOURCE_DIR}/tests/windows/wine_session.py)
  set(OGLET_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  add_test(NAME Wine.Prefix COMMAND ${Python3_EXECUTABLE} ${OGLET_WINE_TEST} prefix
                                    ${OGLET_WINE_PREFIX})
  set_tests_properties(Wine.Prefix PROPERTIES FIXTURES_SETUP wine_prefix)
  add_test(NAME Wine.SessionWithoutWindowManager
           COMMAND ${Python3_EXECUTABLE} ${OGLET_WINE_TEST} session ${OGLET_WINE_PREFIX}
                   ${OGLET_STAGE} ${OGLET_LINUX_BUILD} bare)
  add_test(NAME Wine.SessionUnderOpenbox
           COMMAND ${Python3_EXECUTABLE} ${OGLET_WINE_TEST} session ${OGLET_WINE_PREFIX}
                   ${OGLET_STAGE} ${OGLET_LINUX_BUILD} openbox)
  add_test(NAME Wine.ReadOnlyFolderKeepsSettingsInAppData
           COMMAND ${Python3_EXECUTABLE} ${OGLET_WINE_TEST} appdata ${OGLET_WINE_PREFIX}
                   ${OGLET_STAGE})
  # Each probe against the layer's build of it, one test a probe.
  set(OGLET_PROBE_TESTS profile ProfileCallsAnswerAsTheLayer menu MenusAnswerAsTheLayer
      dialog DialogsAnswerAsTheLayer list_box ListBoxesAnswerAsTheLayer
      timer TimersAnswerAsTheLayer
      # The help viewer's UTF-8 text through its text calls.
      text HelpTextCallsTakeUtf8)
  set(OGLET_PROBE_TEST_NAMES)
  while(OGLET_PROBE_TESTS)
    list(POP_FRONT OGLET_PROBE_TESTS probe name)
    add_test(NAME Wine.${name}
             COMMAND ${Python3_EXECUTABLE} ${OGLET_WINE_TEST} probe ${OGLET_WINE_PREFIX} ${probe}
                     $<TARGET_FILE:${probe}_probe> ${OGLET_LINUX_BUILD}/oglet_${probe}_probe)
    list(APPEND OGLET_PROBE_TEST_NAMES Wine.${name})
  endwhile()
  add_test(NAME Wine.CompositedFaceTakesTheWholeSquare
           COMMAND ${Python3_EXECUTABLE} ${OGLET_WINE_TEST} alpha ${OGLET_WINE_PREFIX}
                   ${OGLET_STAGE})
  set_tests_properties(Wine.SessionWithoutWindowManager Wine.SessionUnderOpenbox
                       Wine.ReadOnlyFolderKeepsSettingsInAppData
                       Wine.CompositedFaceTakesTheWholeSquare
                       ${OGLET_PROBE_TEST_NAMES} PROPERTIES
                       FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix TIMEOUT 600)
endif()
