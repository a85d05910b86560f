/*
 * Checks that the app plug-in answers from the identity it was given at construction. The plug-in
 * is invoked directly, without router or access list, so the replies are its own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "call_recorder.h"
#include "host/app_config.h"
#include "shell/plugins/app/app_plugin.h"

namespace kelvarn {
namespace {

using testing::Answers;
using testing::make_call;

TEST(AppPlugin, AnswersTheApplicationsIdentity) {
  AppPlugin plugin(make_app_config().identity);
  struct Case {
    const char* operation;
    bool ok;
    const char* body;
  };
  // Text answers are JSON, hence the inner quotes, and bundle_type is a plain null. "app_hide"
  // shows that an unsupported operation is rejected with a message and not left unanswered.
  for (const Case& c :
       {Case{"name", true, "\"Kelvarn\""}, Case{"version", true, "\"0.1.0\""},
        Case{"identifier", true, "\"com.kelvarn.app\""}, Case{"shell_version", true, "\"0.1.0\""},
        Case{"bundle_type", true, "null"},
        Case{"app_hide", false, "plugin:app|app_hide is not available on this platform"}}) {
    auto answers = std::make_shared<Answers>();
    plugin.invoke(c.operation, make_call(std::string("plugin:app|") + c.operation, answers));
    ASSERT_EQ(answers->replies.size(), 1u) << c.operation;
    EXPECT_EQ(answers->replies[0].ok, c.ok) << c.operation;
    EXPECT_EQ(answers->replies[0].body, c.body) << c.operation;
  }
}

}  // namespace
}  // namespace kelvarn
