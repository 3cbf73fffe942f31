// profile_probe.cpp: what the profile calls answer on awkward files, printed
// one line a question, for comparing our layer with the real interface. It
// is built twice, against the layer (Linux) and with mingw-w64 (run under
// Wine); tests/windows/wine_session.py compares the two outputs.
//
//   profile_probe FOLDER
//
// Each case writes its file into FOLDER, asks its questions, and for some
// writes a key and prints the file's keys again.
#include <cstdio>
#include <string>

#include "platform/win.h"

namespace {

std::string folder;

std::string file_of(const char* name) {
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  return folder + separator + name;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The text with the bytes a line cannot hold shown as \xNN.
std::string shown(const char* text, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F || c == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void ask(const char* name, const std::string& path, const char* section, const char* key,
         int size = 64) {
  char buffer[4096];
  const int n = GetPrivateProfileString(section, key, "<none>", buffer, size, path.c_str());
  std::printf("%s [%s] %s /%d -> %d '%s'\n", name, section, key, size, n, shown(buffer, n).c_str());
}

void ask_int(const char* name, const std::string& path, const char* section, const char* key) {
  std::printf("%s int [%s] %s -> %u\n", name, section, key,
              GetPrivateProfileInt(section, key, -7, path.c_str()));
}

struct Case {
  const char* name;
  const char* bytes;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  folder = argv[1];

  const Case cases[] = {
      {"lf", "[OGLET]\nLAST_X=12\nLASTEYES=Owl\n"},
      {"crlf", "[OGLET]\r\nLAST_X=12\r\nLASTEYES=Owl\r\n"},
      {"no-final-newline", "[OGLET]\nLAST_X=12\nLASTEYES=Owl"},
      {"duplicate-keys", "[OGLET]\nLAST_X=1\nLAST_X=2\nLASTEYES=Owl\n"},
      {"duplicate-sections", "[OGLET]\nLAST_X=1\n[Other]\nA=1\n[OGLET]\nLAST_X=2\nLASTEYES=Owl\n"},
      {"letter-case", "[oglet]\nlast_x=12\nLastEyes=Owl\n"},
      {"blanks", "[ OGLET ]\n  LAST_X  =  12  \n\tLASTEYES\t=\tOwl\t\n"},
      {"comments", "; a comment\n[OGLET]\n; LAST_X=99\nLAST_X=12 ; after\nLASTEYES=Owl\n"},
      {"quotes", "[OGLET]\nLASTEYES=\"Owl\"\nLAST_X='12'\n"},
      {"long-value",
       "[OGLET]\nLASTEYES="
       "0123456789012345678901234567890123456789012345678901234567890123456789\n"},
      {"integers", "[OGLET]\nLAST_X=-12\nLAST_Y=0x10\nTOPMOST=12abc\nSENSITIVITY= 7\n"},
      {"empty-value", "[OGLET]\nLAST_X=\nLASTEYES\n"},
      {"no-digits", "[OGLET]\nLAST_X=\"\"\nLAST_Y=abc\nTOPMOST=-\nSENSITIVITY=  \n"},
      {"key-before-section", "LAST_X=5\n[OGLET]\nLASTEYES=Owl\n"},
  };
  for (const Case& c : cases) {
    const std::string path = file_of((std::string(c.name) + ".ini").c_str());
    write_bytes(path, c.bytes);
    ask(c.name, path, "OGLET", "LAST_X");
    ask(c.name, path, "OGLET", "LASTEYES");
    ask(c.name, path, "OGLET", "LASTEYES", 4);
    ask(c.name, path, "OGLET", "MISSING");
    ask(c.name, path, "NOSECTION", "LAST_X");
    ask_int(c.name, path, "OGLET", "LAST_X");
    ask_int(c.name, path, "OGLET", "LAST_Y");
    ask_int(c.name, path, "OGLET", "TOPMOST");
    ask_int(c.name, path, "OGLET", "SENSITIVITY");
    // A write, then the same questions and the new key.
    WritePrivateProfileString("OGLET", "LAST_Y", "34", path.c_str());
    WritePrivateProfileString("New", "Key", "v", path.c_str());
    ask(c.name, path, "OGLET", "LAST_X");
    ask(c.name, path, "OGLET", "LAST_Y");
    ask(c.name, path, "OGLET", "LASTEYES");
    ask(c.name, path, "new", "KEY");
  }
  const std::string missing = file_of("missing.ini");
  ask("missing-file", missing, "OGLET", "LAST_X");
  ask_int("missing-file", missing, "OGLET", "LAST_X");
  return 0;
}
