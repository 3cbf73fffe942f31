// GetModuleFileName: the program's own path, cut to size and terminated.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/instance.h"
#include "platform/win.h"

namespace {

// Checks GetModuleFileName against a path set by hand, the real executable and a made-up handle.
// The count returned leaves out the terminator, and a null handle means the program itself. The
// first test replaces the program path that both tests read, so it must restore it before it ends.
TEST(ModuleFileName, ProgramPathCutToSize) {
  const std::string path = "/opt/a directory of some length/bin/oglet";
  const std::string real = kernel::program_path();
  kernel::set_program_path(path);
  HINSTANCE self = kernel::program_instance();
  char buffer[128];
  EXPECT_EQ(GetModuleFileName(self, buffer, 128), int(path.size()));
  EXPECT_EQ(std::string(buffer), path);
  EXPECT_EQ(GetModuleFileName(nullptr, buffer, 128), int(path.size()));

  memset(buffer, '#', sizeof buffer);
  // Size 5 holds four characters and the terminator at buffer[4], so buffer[5] must still be the
  // fill.
  EXPECT_EQ(GetModuleFileName(self, buffer, 5), 4);
  EXPECT_STREQ(buffer, "/opt");
  EXPECT_EQ(buffer[5], '#');
  EXPECT_EQ(GetModuleFileName(self, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  buffer[0] = '#';
  EXPECT_EQ(GetModuleFileName(self, buffer, 0), 0);
  EXPECT_EQ(buffer[0], '#');
  kernel::set_program_path(real);
}

TEST(ModuleFileName, RealExecutableAndUnknownHandles) {
  char buffer[4096];
  int n = GetModuleFileName(kernel::program_instance(), buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  EXPECT_EQ(buffer[0], '/');
  EXPECT_NE(std::string(buffer).find("oglet_unit_tests"), std::string::npos);

  HINSTANCE bogus = reinterpret_cast<HINSTANCE>(uintptr_t(0x7777));
  // Old text shows that a failed lookup empties the buffer.
  strcpy(buffer, "old");
  EXPECT_EQ(GetModuleFileName(bogus, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
