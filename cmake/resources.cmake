# resources.cmake: the resources built into the program.
#
# Every resources/icons/NNN.ico becomes group icon NNN and every
# resources/NAME.bmp bitmap NAME (a number when NAME is one). The
# files are written into a generated C++ file as byte arrays, with a table
# that registers itself with the layer while the program starts; the object
# library oglet_resources carries it into every executable that
# oglet_link_program links.
file(GLOB OGLET_RESOURCE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/icons/*.ico
  ${CMAKE_SOURCE_DIR}/resources/*.bmp)

set(OGLET_RESOURCES_CPP ${CMAKE_BINARY_DIR}/generated/program_resources.cpp)
add_custom_command(
  OUTPUT ${OGLET_RESOURCES_CPP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${OGLET_RESOURCES_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  DEPENDS ${OGLET_RESOURCE_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_resources.cmake
  COMMENT "Embedding the program's resources"
  VERBATIM)

add_library(oglet_resources OBJECT ${OGLET_RESOURCES_CPP})
target_include_directories(oglet_resources PRIVATE ${CMAKE_SOURCE_DIR})
