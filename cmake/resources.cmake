# resources.cmake: the resources built into the program.
#
# resources/oglet.rc names them all (icons, the About bitmap, the dialog
# templates, the version); llvm-rc compiles it into build/generated/oglet.res,
# and embed_resources.cmake writes that file's bytes into a generated C++ file
# that registers them with the layer while the program starts. The object
# library oglet_resources carries it into every executable that
# oglet_link_program links.
find_program(OGLET_RC NAMES llvm-rc llvm-rc-19 llvm-rc-18 llvm-rc-17 llvm-rc-16 llvm-rc-15 llvm-rc-14)
if(NOT OGLET_RC)
  message(FATAL_ERROR "The program's resources need the resource compiler llvm-rc "
                      "(Debian: llvm)")
endif()

file(GLOB OGLET_RESOURCE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/oglet.rc
  ${CMAKE_SOURCE_DIR}/resources/icons/*.ico
  ${CMAKE_SOURCE_DIR}/resources/*.bmp)

set(OGLET_RES ${CMAKE_BINARY_DIR}/generated/oglet.res)
set(OGLET_RESOURCES_CPP ${CMAKE_BINARY_DIR}/generated/program_resources.cpp)
# The script's file names are relative to resources/, where it is compiled.
add_custom_command(
  OUTPUT ${OGLET_RES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${OGLET_RC} -no-preprocess -fo ${OGLET_RES} oglet.rc
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/resources
  DEPENDS ${OGLET_RESOURCE_FILES}
  COMMENT "Compiling the program's resource script"
  VERBATIM)
add_custom_command(
  OUTPUT ${OGLET_RESOURCES_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${OGLET_RES} -DOUTPUT=${OGLET_RESOURCES_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  DEPENDS ${OGLET_RES} ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  COMMENT "Embedding the program's resources"
  VERBATIM)

add_library(oglet_resources OBJECT ${OGLET_RESOURCES_CPP})
target_include_directories(oglet_resources PRIVATE ${CMAKE_SOURCE_DIR})
