/*
 * Runs one command through a dispatcher made for that call and returns the reply it collected.
 */
#pragma once

// One command through the dispatcher, as the page sends it, and its one reply.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "shell/invocation.h"

namespace kelvarn::windows_test {

// Only backslashes and double quotes are escaped, so the text must hold no control characters such
// as newlines.
inline std::string json_string(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

inline Reply call(const std::string& command, const std::string& args_json) {
  // The responder shares ownership of the vector, so it stays valid for as long as a responder
  // holds it.
  auto reply = std::make_shared<std::vector<Reply>>();
  Invocation invocation;
  invocation.command = command;
  invocation.args_json = args_json;
  invocation.responder = Responder([reply](Reply r) { reply->push_back(std::move(r)); });
  CommandDispatcher dispatcher(CommandServices{});
  EXPECT_TRUE(dispatcher.dispatch(invocation)) << command;
  // The reply must have come before dispatch returned, since nothing waits for it.
  EXPECT_EQ(reply->size(), 1u) << command;
  return reply->empty() ? Reply{false, "no reply"} : reply->front();
}

}  // namespace kelvarn::windows_test
