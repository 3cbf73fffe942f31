// oglet_command_line_test.cpp: the built program's options, run without a
// display: what it prints where, and with which exit code. A program that
// tried to open the display would fail with 1 and say so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/xserver.h"

namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

Result run(const e2e::TempDir& dir, const std::vector<std::string>& args) {
  const std::string out = dir.file("stdout");
  std::vector<std::string> argv = {"/bin/sh", "-c", "f=$1; shift; exec \"$@\" >\"$f\"",
                                   "sh",      out,  OGLET_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  e2e::Process p(argv, dir.path(), "");
  Result r;
  r.code = p.wait(5000);
  r.out = e2e::read_file(out);
  r.err = p.stderr_text();
  return r;
}

TEST(OgletCommandLine, AnswersRefusalsAndIgnoredWords) {
  e2e::TempDir dir;
  const Result help = run(dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: oglet", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  for (const std::vector<std::string>& same :
       std::vector<std::vector<std::string>>{{"-h"}, {"file.txt", "--help"}, {"--help", "-V"}}) {
    const Result r = run(dir, same);
    EXPECT_EQ(r.code, 0) << same[0];
    EXPECT_EQ(r.out, help.out) << same[0];
  }

  for (const char* version : {"--version", "-V"}) {
    const Result r = run(dir, {version});
    EXPECT_EQ(r.code, 0) << version;
    EXPECT_EQ(r.out, "Oglet 3.0\n") << version;
    EXPECT_EQ(r.err, "") << version;
  }

  const struct {
    std::vector<std::string> args;
    const char* named;
  } refused[] = {{{"--frobnicate"}, "'--frobnicate'"}, {{"-x"}, "'-x'"}, {{"x", "-q"}, "'-q'"}};
  for (const auto& c : refused) {
    const Result r = run(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.named;
    EXPECT_EQ(r.out, "") << c.named;
    EXPECT_EQ(r.err, std::string("oglet: unknown option ") + c.named +
                         " (see 'oglet --help' for usage)\n");
  }

  // Anything else is ignored: the program goes on to the display, which is
  // not there.
  for (const std::vector<std::string>& ignored :
       std::vector<std::vector<std::string>>{{}, {"file"}, {"-"}, {"--", "--frobnicate"}}) {
    const Result r = run(dir, ignored);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("oglet: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
  }
}

}  // namespace
