#include "shell/window_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/lifecycle_limits.h"
#include "tests/unit/shell/fake_backend.h"

namespace kelvarn {
namespace {

using testing::BackendWindow;

std::string kind_name(WindowEventKind kind) {
  switch (kind) {
    case WindowEventKind::CloseRequested:
      return "close-requested";
    case WindowEventKind::Destroyed:
      return "destroyed";
    default:
      return "other";
  }
}

struct Recorded {
  std::vector<std::string> events;
  int destroyed_calls = 0;
};

// A window whose listener writes down what it hears.
struct Watched {
  Recorded seen;
  BackendWindow window{"main", [this] { ++seen.destroyed_calls; }};
  Watched() {
    window.add_event_listener(
        [this](const WindowEvent& event) { seen.events.push_back(kind_name(event.kind)); });
  }
};

TEST(WindowClose, APageThatNeverAnswersKeepsTheWindowOnlyUntilTheBound) {
  Watched watched;
  watched.window.request_close();
  EXPECT_TRUE(watched.window.open) << "the page has its chance first";
  EXPECT_EQ(watched.window.page_waits, 1);
  ASSERT_TRUE(watched.window.bound->delay.has_value()) << "the wait must be bounded";
  EXPECT_EQ(*watched.window.bound->delay, kPageCloseBound);

  watched.window.bound->fire();
  EXPECT_FALSE(watched.window.open);
  EXPECT_EQ(watched.seen.events, (std::vector<std::string>{"close-requested", "destroyed"}));
  EXPECT_EQ(watched.seen.destroyed_calls, 1);

  watched.window.page_answers();
  EXPECT_EQ(watched.window.destroy_calls, 1) << "a late answer destroys nothing more";
}

TEST(WindowClose, ThePagesAnswerEndsTheWaitAndDropsTheBound) {
  Watched watched;
  watched.window.request_close();
  watched.window.page_answers();
  EXPECT_FALSE(watched.window.open);
  EXPECT_FALSE(watched.window.bound->delay.has_value()) << "the bound is cancelled";
  EXPECT_EQ(watched.window.destroy_calls, 1);
  EXPECT_EQ(watched.seen.destroyed_calls, 1);
}

TEST(WindowClose, APageThatAnswersWithinTheRequestLeavesNoBoundRunning) {
  // As a window without a page does.
  Watched watched;
  watched.window.answer_at_once = true;
  watched.window.request_close();
  EXPECT_FALSE(watched.window.open);
  EXPECT_FALSE(watched.window.bound->delay.has_value());
  EXPECT_EQ(watched.seen.destroyed_calls, 1);
}

TEST(WindowClose, IsRequestedOnceHoweverOftenItIsAsked) {
  Watched watched;
  watched.window.request_close();
  watched.window.request_close();
  ASSERT_TRUE(watched.window.close().ok());
  EXPECT_EQ(watched.window.page_waits, 1);
  EXPECT_EQ(watched.window.bound->starts, 1);
  EXPECT_EQ(watched.seen.events, std::vector<std::string>{"close-requested"});
  EXPECT_TRUE(watched.window.closing());
}

TEST(WindowClose, AListenerThatDestroysTheWindowLeavesNoWait) {
  Watched watched;
  watched.window.add_event_listener([&](const WindowEvent& event) {
    if (event.kind == WindowEventKind::CloseRequested) watched.window.destroy_by_toolkit();
  });
  watched.window.request_close();
  EXPECT_EQ(watched.window.page_waits, 0);
  EXPECT_EQ(watched.window.bound->starts, 0);
  EXPECT_EQ(watched.seen.destroyed_calls, 1);
}

TEST(WindowClose, AWindowAlreadyGoneIsNotClosedAgain) {
  Watched watched;
  watched.window.destroy_by_toolkit();
  watched.window.request_close();
  EXPECT_EQ(watched.seen.events, std::vector<std::string>{"destroyed"});
  EXPECT_EQ(watched.window.page_waits, 0);
  EXPECT_EQ(watched.seen.destroyed_calls, 1);
}

TEST(WindowClose, AnAnswerAfterTheWindowObjectIsGoneIsIgnored) {
  std::function<void()> late_answer;
  {
    BackendWindow window("main");
    window.request_close();
    late_answer = std::move(window.page_done);
  }
  ASSERT_TRUE(late_answer);
  late_answer();  // must not reach the destroyed window
}

TEST(WindowListeners, AFailingListenerStopsNeitherTheOthersNorTheClose) {
  Watched watched;
  std::vector<std::string> order;
  BackendWindow& window = watched.window;
  window.add_event_listener([&](const WindowEvent&) {
    order.push_back("throws");
    throw std::runtime_error("listener failed");
  });
  window.add_event_listener([&](const WindowEvent&) { throw 7; });
  window.add_event_listener([&](const WindowEvent&) { order.push_back("after"); });
  window.add_event_listener(WindowEventListener{});
  EXPECT_NO_THROW(window.request_close());
  EXPECT_EQ(order, (std::vector<std::string>{"throws", "after"}));
  EXPECT_EQ(window.page_waits, 1);
}

TEST(WindowListeners, OneAddedWhileAnEventIsToldHearsOnlyTheNextEvents) {
  BackendWindow window("main");
  std::vector<std::string> heard;
  bool added = false;
  window.add_event_listener([&](const WindowEvent&) {
    if (added) return;
    added = true;
    window.add_event_listener(
        [&](const WindowEvent& event) { heard.push_back(kind_name(event.kind)); });
  });
  window.emit(WindowEventKind::Moved);
  EXPECT_TRUE(heard.empty());
  window.emit(WindowEventKind::Destroyed);
  EXPECT_EQ(heard, std::vector<std::string>{"destroyed"});
}

}  // namespace
}  // namespace kelvarn
