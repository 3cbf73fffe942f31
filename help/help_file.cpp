// help_file.cpp: the help file's reader. One pass over the lines; links are
// checked once every topic is known.
#include "help/help_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// The Windows build's open has none of these (its files are no terminals and
// its handles are not inherited unless asked), and reads text files as text
// unless told they are bytes.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace help {
namespace {

constexpr std::string_view kSignature = "OGLET-HELP 1";
constexpr std::string_view kEndLine = "OGLET-HELP END";

struct PendingLink {
  size_t topic, block, span;
  std::string id;
  size_t line;
};

std::string line_error(size_t line, const std::string& what) {
  return "line " + std::to_string(line) + " " + what;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool valid_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdBytes) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(HelpFile& file) : file_(file) {}

  bool line(size_t number, std::string_view text, std::string& error) {
    number_ = number;
    std::string_view t = trim(text);
    if (t.empty()) {
      open_ = false;
      in_example_ = false;
      return true;
    }
    if (text.front() == ';') return true;  // a comment
    if (text.front() == '|') return example(text, error);
    in_example_ = false;
    if (text.starts_with("# ")) return topic(text.substr(2), error);
    if (text.starts_with("## ")) {
      if (!need_topic(error) || !new_block(BlockKind::heading, error)) return false;
      if (!add_text(trim(text.substr(3)), error)) return false;
      open_ = false;  // a heading is one line
      return true;
    }
    if (text.starts_with("- ") || text.starts_with("* ")) {
      if (!need_topic(error) || !new_block(BlockKind::bullet, error)) return false;
      open_ = true;
      return add_text(trim(text.substr(2)), error);
    }
    if (!need_topic(error)) return false;
    // A line that goes on from the one before: an indented line goes on with
    // a bullet, any line with a paragraph.
    const bool indented = text.front() == ' ' || text.front() == '\t';
    if (open_ && (current().kind == BlockKind::paragraph || indented)) return add_text(t, error);
    if (!new_block(BlockKind::paragraph, error)) return false;
    open_ = true;
    return add_text(t, error);
  }

  bool finish(std::string& error) {
    if (!file_.topics.empty() && !flush(error)) return false;
    for (const PendingLink& link : links_) {
      Span& span = file_.topics[link.topic].blocks[link.block].spans[link.span];
      span.target = file_.find(link.id);
      // A link to no topic reads as its text; the rest of the file is
      // still shown, and the build's check refuses it (check_links).
      if (span.target < 0) {
        span.broken = link.id;
        file_.broken_links.push_back({link.line, link.id});
      }
    }
    if (file_.topics.empty()) {
      error = "it holds no topics";
      return false;
    }
    file_.index = file_.find("index");
    if (file_.index < 0) {
      error = "it has no topic with the id \u201cindex\u201d";
      return false;
    }
    return true;
  }

 private:
  bool topic(std::string_view rest, std::string& error) {
    if (!flush(error)) return false;
    size_t colon = rest.find(':');
    std::string_view id = trim(rest.substr(0, colon));
    std::string_view title = colon == std::string_view::npos ? "" : trim(rest.substr(colon + 1));
    if (colon == std::string_view::npos || !valid_id(id)) {
      error = line_error(number_,
                         "starts a topic without a valid id (\u201c# id: Title\u201d, the id made "
                         "of a to z, 0 to 9, - and _)");
      return false;
    }
    if (title.empty() || title.size() > kMaxTitleBytes) {
      error = line_error(number_, "starts a topic whose title is empty or too long");
      return false;
    }
    for (const Topic& t : file_.topics) {
      if (t.id == id) {
        error = line_error(number_,
                           "starts a second topic with the id \u201c" + std::string(id) + "\u201d");
        return false;
      }
    }
    if (file_.topics.size() >= kMaxTopics) {
      error = "it holds more than " + std::to_string(kMaxTopics) + " topics";
      return false;
    }
    file_.topics.push_back(Topic{std::string(id), std::string(title), {}});
    // Topics are few: the id look-up at the end stays cheap.
    open_ = false;
    return true;
  }

  // "| text" lines, kept as they are; a lone '|' is an empty line.
  bool example(std::string_view text, std::string& error) {
    if (!need_topic(error)) return false;
    if (!in_example_ && !new_block(BlockKind::example, error)) return false;
    in_example_ = true;
    open_ = false;
    std::string_view rest = text.substr(1);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    Block& b = current();
    block_bytes_ += rest.size() + 1;
    if (block_bytes_ > kMaxBlockBytes || b.spans.size() >= kMaxBlocksPerTopic) {
      error = line_error(number_, "ends an example that is too long");
      return false;
    }
    b.spans.push_back(Span{std::string(rest), -1, {}});
    return true;
  }

  bool need_topic(std::string& error) {
    if (!file_.topics.empty()) return true;
    error = line_error(number_, "holds text before the first topic");
    return false;
  }

  Block& current() { return file_.topics.back().blocks.back(); }

  bool new_block(BlockKind kind, std::string& error) {
    if (!flush(error)) return false;
    Topic& t = file_.topics.back();
    if (t.blocks.size() >= kMaxBlocksPerTopic) {
      error = line_error(number_, "makes the topic \"" + t.id + "\" too long");
      return false;
    }
    t.blocks.push_back(Block{kind, {}});
    block_bytes_ = 0;
    block_line_ = number_;
    return true;
  }

  // Appends a line's text to the current block, a blank between lines. The
  // links are read when the block is complete, so a link may run over a
  // line break.
  bool add_text(std::string_view text, std::string& error) {
    if (raw_.size() + text.size() + 1 > kMaxBlockBytes) {
      error = line_error(
          number_, "ends a paragraph longer than " + std::to_string(kMaxBlockBytes) + " bytes");
      return false;
    }
    if (!raw_.empty()) raw_.push_back(' ');
    raw_.append(text);
    pending_ = true;
    return true;
  }

  // Makes the spans of the block whose text add_text gathered.
  bool flush(std::string& error) {
    if (!pending_) return true;
    pending_ = false;
    Block& b = current();
    const std::string text = std::move(raw_);
    raw_.clear();
    size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == '\\' && i + 1 < text.size()) {
        plain(b).text.push_back(text[i + 1]);
        i += 2;
        continue;
      }
      if (c != '[') {
        // Brackets and parentheses outside a link are ordinary text; only a
        // '[' must start one.
        plain(b).text.push_back(c);
        ++i;
        continue;
      }
      size_t close = text.find("](", i + 1);
      size_t end = close == std::string::npos ? close : text.find(')', close + 2);
      if (end == std::string::npos) {
        error =
            line_error(block_line_,
                       "has a \u201c[\u201d that starts no link (write a link as [text](topic-id), "
                       "and a bracket of its own as \\[)");
        return false;
      }
      std::string_view label = std::string_view(text).substr(i + 1, close - i - 1);
      std::string_view id = trim(std::string_view(text).substr(close + 2, end - close - 2));
      if (label.empty() || label.find('[') != std::string_view::npos || !valid_id(id)) {
        error = line_error(block_line_, "has a link that is not [text](topic-id)");
        return false;
      }
      const Topic& t = file_.topics.back();
      links_.push_back(PendingLink{file_.topics.size() - 1, t.blocks.size() - 1, b.spans.size(),
                                   std::string(id), block_line_});
      b.spans.push_back(Span{std::string(label), -2, {}});
      i = end + 1;
    }
    return true;
  }

  // The plain span at the end of the block, made when the last one is a link.
  static Span& plain(Block& b) {
    if (b.spans.empty() || b.spans.back().target != -1 || !b.spans.back().broken.empty())
      b.spans.push_back(Span{});
    return b.spans.back();
  }

  HelpFile& file_;
  std::vector<PendingLink> links_;
  size_t number_ = 0;
  size_t block_bytes_ = 0;   // of an example
  size_t block_line_ = 0;    // where the current block starts
  std::string raw_;          // the text of the current block, links unread
  bool pending_ = false;     // raw_ belongs to the current block
  bool open_ = false;        // the last block goes on at the next line
  bool in_example_ = false;  // the last line was an example line
};

bool binary_byte(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7F; }

}  // namespace

int HelpFile::find(std::string_view id) const {
  for (size_t i = 0; i < topics.size(); ++i)
    if (topics[i].id == id) return int(i);
  return -1;
}

bool parse_help(std::string_view bytes, HelpFile& file, std::string& error) {
  file = HelpFile{};
  error.clear();
  if (bytes.size() > kMaxFileBytes) {
    error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return false;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);

  // Split into lines first, so a file that is not text is refused before
  // any of it is taken as a topic.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    size_t end = nl == std::string_view::npos ? bytes.size() : nl;
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (unsigned char c : line) {
      if (binary_byte(c)) {
        error = lines.empty() || trim(lines.front()) != kSignature
                    ? "it is not a help file"
                    : "it is not a help file: line " + std::to_string(lines.size() + 1) +
                          " holds binary data";
        return false;
      }
    }
    if (line.size() > kMaxLineBytes) {
      error = line_error(lines.size() + 1,
                         "is longer than " + std::to_string(kMaxLineBytes) + " bytes");
      return false;
    }
    lines.push_back(line);
    start = end + 1;
  }
  if (lines.empty() || trim(lines.front()) != kSignature) {
    error = "it is not a help file";
    return false;
  }
  size_t last = lines.size();
  while (last > 1 && trim(lines[last - 1]).empty()) --last;
  if (last <= 1 || trim(lines[last - 1]) != kEndLine) {
    error = "it is cut short (its last line is not \u201cOGLET-HELP END\u201d)";
    return false;
  }

  Parser parser(file);
  for (size_t i = 1; i + 1 < last; ++i) {
    if (!parser.line(i + 1, lines[i], error)) {
      file = HelpFile{};
      return false;
    }
  }
  if (!parser.finish(error)) {
    file = HelpFile{};
    return false;
  }
  return true;
}

bool read_help_file(const std::string& path, HelpFile& file, std::string& error, bool& missing) {
  missing = false;
  file = HelpFile{};
  int fd = open(path.c_str(), O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int e = errno;
    missing = e == ENOENT || e == ENOTDIR;
    error = missing                     ? "it does not exist"
            : e == EACCES || e == EPERM ? "you may not read it"
                                        : "it cannot be opened";
    return false;
  }
  struct stat st;
  std::string bytes;
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a file";
    ok = false;
  } else if (ok && uint64_t(st.st_size) > kMaxFileBytes) {
    error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    ok = false;
  } else if (ok) {
    // Read one byte more than the limit allows, so a file that grew since
    // fstat is still refused rather than read without end.
    bytes.resize(kMaxFileBytes + 1);
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = "it cannot be read";
        ok = false;
        break;
      }
      if (n == 0) break;
      done += size_t(n);
    }
    bytes.resize(done);
  } else {
    error = "it cannot be read";
  }
  close(fd);
  return ok && parse_help(bytes, file, error);
}

bool check_links(const HelpFile& file, std::string& error) {
  if (file.broken_links.empty()) return true;
  const BrokenLink& first = file.broken_links.front();
  error =
      line_error(first.line, "links to \u201c" + first.id + "\u201d, which is not a topic in it");
  return false;
}

}  // namespace help
