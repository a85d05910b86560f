#pragma once

// A plug-in's operation called as the page calls it, on every system: the test's main loop that
// the saving threads post their replies to, and the one reply of a call answered through it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/invocation.h"
#include "shell/plugin.h"
#include "tests/shared/test_loop.h"

namespace kelvarn::test {

// Calls the operation; operations that save are answered once the loop has run their reply.
inline Reply call_plugin(Plugin& plugin, Loop& loop, const std::string& operation,
                         const std::string& args = "{}") {
  auto replies = std::make_shared<std::vector<Reply>>();
  Invocation invocation;
  invocation.command = "plugin:" + std::string(plugin.name()) + "|" + operation;
  invocation.args_json = args;
  invocation.responder =
      Responder([replies](Reply reply) { replies->push_back(std::move(reply)); });
  plugin.invoke(operation, std::move(invocation));
  if (replies->empty()) loop.run_one();
  EXPECT_EQ(replies->size(), 1u) << operation;
  return replies->empty() ? Reply{} : replies->front();
}

}  // namespace kelvarn::test
