// The parts of reading the clipboard through the Wayland compositor that need no compositor: the
// offered types kept within bounds, the program's own copies told apart, and a session without a
// compositor to reach.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/data_control_clipboard.h"
#include "platform/linux/offered_types.h"
#include "platform/linux/own_copies.h"

namespace kelvarn {
namespace {

TEST(OfferedTypes, KeepsPlausibleNamesOnceEach) {
  struct Case {
    std::string name;
    bool kept;
  };
  const Case cases[] = {
      {"image/png", true},
      {"text/plain;charset=utf-8", true},
      {"text/plain; charset=utf-8", true},
      {"UTF8_STRING", true},
      {"x-special/gnome-copied-files", true},
      {"image/png", false},  // already kept
      {"", false},
      {std::string(OfferedTypes::kMaxNameLength, 'a'), true},
      {std::string(OfferedTypes::kMaxNameLength + 1, 'b'), false},
      {"text/\nplain", false},
      {"image/\x89png", false},
      {std::string("image/p\0ng", 10), false},
  };
  OfferedTypes types;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    types.add(c.name);
    if (c.kept) expected.push_back(c.name);
  }
  EXPECT_EQ(types.names(), expected);
}

TEST(OfferedTypes, KeepsNoMoreThanTheBound) {
  OfferedTypes types;
  for (std::size_t i = 0; i < 10 * OfferedTypes::kMaxTypes; ++i) {
    types.add("application/x-bogus-" + std::to_string(i));
  }
  ASSERT_EQ(types.names().size(), OfferedTypes::kMaxTypes);
  EXPECT_EQ(types.names().front(), "application/x-bogus-0");
  EXPECT_EQ(types.names().back(),
            "application/x-bogus-" + std::to_string(OfferedTypes::kMaxTypes - 1));
}

// Each own copy matches one piece of news that follows it within the bound; news with no own copy
// before it, or only a stale one, is another program's copy.
TEST(OwnCopies, EachOwnCopyMatchesOneLaterNewsWithinTheBound) {
  using std::chrono::milliseconds;
  const OwnCopies::Clock::time_point start{};
  struct Step {
    bool copy;  // an own copy, else the compositor's news
    int at_ms;
    bool own;  // for news: taken as an own copy
  };
  const std::vector<Step> steps = {
      {false, 0, false},     // nothing copied yet
      {true, 100, false},    //
      {false, 150, true},    // its news
      {false, 160, false},   // the copy matched already: another program
      {true, 200, false},    //
      {true, 210, false},    // two own copies in a row
      {false, 250, true},    //
      {false, 260, true},    //
      {false, 270, false},   //
      {true, 1000, false},   // never handed on...
      {false, 3500, false},  // ...so a later copy of another program is not hidden
  };
  OwnCopies copies(milliseconds(2000));
  for (const Step& step : steps) {
    const auto at = start + milliseconds(step.at_ms);
    if (step.copy) {
      copies.copied(at);
    } else {
      EXPECT_EQ(copies.take(at), step.own) << "news at " << step.at_ms << " ms";
    }
  }
}

TEST(DataControlClipboard, WithoutACompositorItSaysSo) {
  const std::string runtime = ::testing::TempDir();
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  DataControlOptions options;
  options.display_name = "kelvarn-no-such-compositor";
  auto connected = DataControlClipboard::connect(options);
  ASSERT_FALSE(connected.ok());
  EXPECT_EQ(connected.error().rfind("No Wayland compositor", 0), 0u) << connected.error();
}

}  // namespace
}  // namespace kelvarn
