#pragma once

// What the plug-in tests share: the main loop that the saving threads post their replies to, and
// a call of a plug-in's operation answered through it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/shared/fake_window.h"
#include "tests/shared/plugin_call.h"
#include "tests/unit/commands/test_support.h"

namespace kelvarn::testing {

using PageWindow = FakeWindow;

using Loop = test::Loop;
using test::call_plugin;

// A reply that must have succeeded, as JSON.
inline nlohmann::json parsed(const Reply& reply) {
  EXPECT_TRUE(reply.ok) << reply.body;
  return nlohmann::json::parse(reply.body, nullptr, false);
}

}  // namespace kelvarn::testing
