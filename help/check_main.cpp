// check_main.cpp: oglet-help-check, the build's step that turns the help
// source into the help file beside the program.
//
//   oglet-help-check SOURCE OUTPUT
//
// The source is read as the viewer reads it; a file the viewer would refuse
// (a link to no topic, say) fails the build with the reason and its line.
// A good file is written to OUTPUT unchanged, whole or not at all.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "help/help_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: oglet-help-check SOURCE OUTPUT\n");
    return 2;
  }
  help::HelpFile file;
  std::string error;
  bool missing = false;
  if (!help::read_help_file(argv[1], file, error, missing) || !help::check_links(file, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes.str();
    out.close();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
