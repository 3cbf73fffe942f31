# embed_resources.cmake: run as a script (cmake -P) by resources.cmake.
# Writes OUTPUT, a C++ file holding the bytes of the resource files under
# SOURCE_DIR/resources and the table that registers them.
file(GLOB icons ${SOURCE_DIR}/resources/icons/*.ico)
file(GLOB bitmaps ${SOURCE_DIR}/resources/*.bmp)
list(SORT icons)
list(SORT bitmaps)

set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS icons bitmaps)
  get_filename_component(stem ${file} NAME_WE)
  get_filename_component(ext ${file} EXT)
  if(ext STREQUAL ".ico")
    set(type kernel::kRtGroupIcon)
  else()
    set(type kernel::kRtBitmap)
  endif()
  if(stem MATCHES "^[0-9]+$")
    set(id ${stem})
    set(name nullptr)
  else()
    set(id 0)
    set(name "\"${stem}\"")
  endif()
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  string(APPEND arrays "// ${relative}\nconst uint8_t resource${index}[] = {\n    ${bytes}};\n")
  string(APPEND entries
    "    {${type}, ${id}, ${name}, resource${index}, sizeof resource${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  set(entries "    {0, 0, nullptr, nullptr, 0},\n")
endif()

file(WRITE ${OUTPUT}
"// Generated from resources/ by cmake/embed_resources.cmake; edit the files there.
#include <cstdint>

#include \"platform/kernel/resources.h\"

namespace {

${arrays}
const kernel::ProgramResource table[] = {
${entries}};

[[maybe_unused]] const bool registered =
    kernel::register_program_resources(table, sizeof table / sizeof table[0]);

}  // namespace
")
