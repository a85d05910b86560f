/*
 * Each reply is appended to a shared Answers, so a test can count them as well as read them. The
 * responder keeps its own shared_ptr, which lets a reply arrive late.
 */
#pragma once

// Builds invocations whose answers the test can inspect.

#include <memory>
#include <string>
#include <vector>

#include "shell/invocation.h"

namespace kelvarn::testing {

struct Answers {
  std::vector<Reply> replies;
};

inline Invocation make_call(std::string command, std::shared_ptr<Answers> answers,
                            std::string args = "{}", Window* window = nullptr) {
  Invocation call;
  call.command = std::move(command);
  call.args_json = std::move(args);
  call.window = window;
  call.responder = Responder([answers](Reply reply) { answers->replies.push_back(reply); });
  return call;
}

}  // namespace kelvarn::testing
