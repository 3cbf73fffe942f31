// file_watch.cpp: reading the help file into the viewer, and seeing, when
// WinHelp asks again, whether the file has changed since.
//
// A change is a file that appeared, went, or has another size or time of
// change than when it was read.
#include <system_error>

#include "help/viewer_parts.h"

namespace help {
namespace {

struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
};

FileStamp stamp_of(const std::string& path) {
  FileStamp s;
  std::error_code error;
  s.size = std::filesystem::file_size(path, error);
  if (error) return s;
  s.time = std::filesystem::last_write_time(path, error);
  s.exists = !error;
  return s;
}

}  // namespace

bool load(const std::string& path) {
  ViewerState& v = viewer();
  std::string error;
  bool missing = false;
  HelpFile file;
  bool ok = read_help_file(path, file, error, missing);
  const FileStamp s = stamp_of(path);
  res().have_shown_file = s.exists;
  res().shown_size = s.size;
  res().shown_time = s.time;
  v.failed = !ok;
  if (ok) {
    v.file = std::move(file);
    v.message.clear();
  } else {
    v.file = HelpFile{};
    v.message = missing ? "The help file \u201c" + path + "\u201d was not found."
                        : "The help file \u201c" + path + "\u201d cannot be shown: " + error + ".";
  }
  v.search_index.build(v.file);
  v.search = {};
  v.matches.clear();
  v.current_match = -1;
  v.topic = v.file.index;
  v.scroll = 0;
  v.focus_link = -1;
  v.history.clear();
  v.layout = Layout{};
  v.layout_width = -1;
  return ok;
}

bool file_changed(const std::string& path) {
  const FileStamp s = stamp_of(path);
  const Resources& r = res();
  if (s.exists != r.have_shown_file) return true;
  if (!s.exists) return false;
  return s.size != r.shown_size || s.time != r.shown_time;
}

}  // namespace help
