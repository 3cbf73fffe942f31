// x11_selection_test.cpp: the text the back end offers as CLIPBOARD and
// PRIMARY, read by a requestor of the test's own as another program would
// paste it: every target it answers and refuses, INCR for large text, a
// requestor that goes away in the middle, and another program taking the
// selection.

// gtest comes first: Xlib defines macros (None, Bool, Status) that its
// templates would otherwise trip over.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

#include <algorithm>
#include <string>

#include "platform/display/backend.h"
#include "platform/display/x11/x11.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/selection_reader.h"

namespace {

using display::Selection;

class X11Selection : public e2e::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (HasFatalFailure()) return;
    reader = std::make_unique<e2e::SelectionReader>(server.name());
    ASSERT_TRUE(reader->ok());
  }
  // The back end serves from its loop, which runs while the reader waits.
  static void pump() {
    display::Event event;
    auto& b = display::backend();
    while (b.wait_event(event, b.now_ms() + 1)) {
    }
  }
  std::optional<e2e::SelectionReply> read(const char* selection, const char* target) {
    return reader->read(selection, target, pump);
  }
  std::unique_ptr<e2e::SelectionReader> reader;
};

TEST_F(X11Selection, AnswersEveryTextTargetAndRefusesOthers) {
  const std::string text = "\u201cquotes\u201d 3\u00d74 \u2192 done\nline two";
  ASSERT_TRUE(display::backend().offer_selection(Selection::clipboard, text));
  EXPECT_EQ(display::backend().offered_selection(Selection::clipboard), text);

  std::optional<std::vector<std::string>> targets = reader->targets("CLIPBOARD", pump);
  ASSERT_TRUE(targets);
  for (const char* name : {"TARGETS", "UTF8_STRING", "STRING", "TEXT", "TIMESTAMP", "MULTIPLE"})
    EXPECT_NE(std::find(targets->begin(), targets->end(), name), targets->end()) << name;

  struct Case {
    const char* target;
    const char* type;
    std::string data;
  } cases[] = {
      {"UTF8_STRING", "UTF8_STRING", text},
      // ISO 8859-1: × is in it, the quotes and the arrow are not.
      {"STRING", "STRING",
       "?quotes? 3\xd7"
       "4 ? done\nline two"},
      {"TEXT", "UTF8_STRING", text},
  };
  for (const Case& c : cases) {
    std::optional<e2e::SelectionReply> reply = read("CLIPBOARD", c.target);
    ASSERT_TRUE(reply) << c.target;
    EXPECT_EQ(reply->type, c.type) << c.target;
    EXPECT_EQ(reply->format, 8) << c.target;
    EXPECT_EQ(reply->data, c.data) << c.target;
    EXPECT_FALSE(reply->incr);
  }
  std::optional<e2e::SelectionReply> stamp = read("CLIPBOARD", "TIMESTAMP");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->type, "INTEGER");
  EXPECT_NE(*reinterpret_cast<const long*>(stamp->data.data()), 0)
      << "a real time, not CurrentTime";

  EXPECT_FALSE(read("CLIPBOARD", "image/png")) << "a target it does not give is refused";
  EXPECT_FALSE(read("PRIMARY", "UTF8_STRING")) << "PRIMARY was never offered";

  // TEXT of text that ISO 8859-1 holds whole comes as STRING.
  ASSERT_TRUE(display::backend().offer_selection(Selection::primary, std::string("caf\u00e9")));
  std::optional<e2e::SelectionReply> latin = read("PRIMARY", "TEXT");
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->type, "STRING");
  EXPECT_EQ(latin->data, "caf\xe9");
  EXPECT_EQ(read("CLIPBOARD", "UTF8_STRING")->data, text) << "each selection keeps its own text";
}

TEST_F(X11Selection, MultipleConvertsEachPairAndMarksTheOnesItCannot) {
  ASSERT_TRUE(display::backend().offer_selection(Selection::clipboard, std::string("m\u00e9")));
  Display* d = reader->display();
  const Atom pairs_property = reader->atom("OGLET_PAIRS");
  long pairs[] = {long(reader->atom("UTF8_STRING")),
                  long(reader->atom("OGLET_A")),
                  long(reader->atom("image/png")),
                  long(reader->atom("OGLET_B")),
                  long(XA_STRING),
                  long(reader->atom("OGLET_C"))};
  XChangeProperty(d, reader->window(), pairs_property, reader->atom("ATOM_PAIR"), 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(pairs), 6);
  XSync(d, False);
  std::optional<e2e::SelectionReply> reply =
      reader->read("CLIPBOARD", "MULTIPLE", pump, 5000, "OGLET_PAIRS");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->data.size(), 6 * sizeof(long));
  const long* back = reinterpret_cast<const long*>(reply->data.data());
  EXPECT_EQ(Atom(back[0]), reader->atom("UTF8_STRING"));
  EXPECT_EQ(Atom(back[2]), Atom(None)) << "the pair it cannot convert";
  EXPECT_EQ(Atom(back[4]), XA_STRING);
  auto property = [&](const char* name) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, reader->window(), reader->atom(name), 0, 100, False, AnyPropertyType,
                       &type, &format, &items, &after, &data);
    std::string out = data ? std::string(reinterpret_cast<char*>(data), items) : "<none>";
    if (data) XFree(data);
    return out;
  };
  EXPECT_EQ(property("OGLET_A"), "m\u00e9");
  EXPECT_EQ(property("OGLET_B"), "<none>");
  EXPECT_EQ(property("OGLET_C"), "m\xe9");
}

TEST_F(X11Selection, LargeTextComesWholeInPiecesAndAVanishedRequestorIsLetGo) {
  std::string large;
  for (int i = 0; large.size() < 300 * 1024; ++i)
    large += "line " + std::to_string(i) + " \u201cquoted\u201d \u00d7\n";
  ASSERT_TRUE(display::backend().offer_selection(Selection::clipboard, large));
  std::optional<e2e::SelectionReply> reply = read("CLIPBOARD", "UTF8_STRING");
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->incr);
  EXPECT_GT(reply->pieces, 2);
  EXPECT_EQ(reply->data.size(), large.size());
  EXPECT_TRUE(reply->data == large);
  EXPECT_FALSE(x11::transfer_deadline()) << "a finished transfer is forgotten";

  // A requestor that asks and then goes away before taking a piece: the
  // transfer ends at once, and the loop goes on serving others.
  {
    e2e::SelectionReader gone(server.name());
    ASSERT_TRUE(gone.ok());
    Display* d = gone.display();
    XConvertSelection(d, gone.atom("CLIPBOARD"), gone.atom("UTF8_STRING"), gone.atom("OGLET_TEST"),
                      gone.window(), CurrentTime);
    XSync(d, False);
    for (int i = 0; i < 200 && !x11::transfer_deadline(); ++i) pump();
    EXPECT_TRUE(x11::transfer_deadline()) << "the transfer started";
  }
  for (int i = 0; i < 500 && x11::transfer_deadline(); ++i) pump();
  EXPECT_FALSE(x11::transfer_deadline()) << "the requestor's window went, and its transfer";

  // One that stays but never deletes the property is given up after a
  // while, without the loop ever waiting on it.
  e2e::SelectionReader stuck(server.name());
  ASSERT_TRUE(stuck.ok());
  XSelectInput(stuck.display(), stuck.window(), NoEventMask);
  XConvertSelection(stuck.display(), stuck.atom("CLIPBOARD"), stuck.atom("UTF8_STRING"),
                    stuck.atom("OGLET_TEST"), stuck.window(), CurrentTime);
  XSync(stuck.display(), False);
  for (int i = 0; i < 200 && !x11::transfer_deadline(); ++i) pump();
  ASSERT_TRUE(x11::transfer_deadline());
  const uint64_t started = display::backend().now_ms();
  // The wait wakes for the transfer's moment by itself and ends it there.
  display::Event event;
  while (x11::transfer_deadline() && display::backend().now_ms() - started < 15000)
    display::backend().wait_event(event, display::backend().now_ms() + 200);
  EXPECT_FALSE(x11::transfer_deadline());
  EXPECT_EQ(read("CLIPBOARD", "UTF8_STRING")->data.size(), large.size()) << "still served";
}

TEST_F(X11Selection, AnotherProgramTakingItEndsTheOfferAndGivingUpFreesIt) {
  ASSERT_TRUE(display::backend().offer_selection(Selection::clipboard, std::string("mine")));
  ASSERT_TRUE(display::backend().offer_selection(Selection::primary, std::string("picked")));
  Display* d = reader->display();
  XSetSelectionOwner(d, reader->atom("CLIPBOARD"), reader->window(), CurrentTime);
  XSync(d, False);
  for (int i = 0; i < 200 && display::backend().offered_selection(Selection::clipboard); ++i)
    pump();
  EXPECT_FALSE(display::backend().offered_selection(Selection::clipboard));
  EXPECT_EQ(display::backend().offered_selection(Selection::primary), "picked");

  ASSERT_TRUE(display::backend().offer_selection(Selection::primary, std::nullopt));
  flush();
  EXPECT_EQ(XGetSelectionOwner(d, XA_PRIMARY), Window(None));
  EXPECT_FALSE(display::backend().offered_selection(Selection::primary));
}

}  // namespace
