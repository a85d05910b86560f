#pragma once

// One call from the page over the bridge: a name, a JSON argument object and a
// one-shot reply channel.

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace kelvarn {

class Window;

struct Reply {
  bool ok = false;
  // ok: the JSON text of the value the page's promise resolves with ("null", "true", "\"...\"").
  // !ok: the plain error text the promise rejects with.
  std::string body;
};

// Answers a call exactly once. Copies share the channel; only the first answer counts.
class Responder {
 public:
  Responder() = default;
  explicit Responder(std::function<void(Reply)> send)
      : state_(std::make_shared<State>(State{std::move(send), false})) {}

  void resolve_json(std::string json) { send(Reply{true, std::move(json)}); }
  void resolve_null() { resolve_json("null"); }
  void resolve_bool(bool value) { resolve_json(value ? "true" : "false"); }
  void reject(std::string text) { send(Reply{false, std::move(text)}); }

  bool replied() const { return !state_ || state_->replied; }

 private:
  struct State {
    std::function<void(Reply)> send;
    bool replied;
  };
  void send(Reply reply) {
    if (!state_ || state_->replied) return;
    state_->replied = true;
    auto fn = std::move(state_->send);
    if (fn) fn(std::move(reply));
  }
  std::shared_ptr<State> state_;
};

struct Invocation {
  std::string command;       // "save_text_to_folder" or "plugin:store|load"
  std::string args_json;     // the argument object as JSON text; "{}" when the page gave none
  Window* window = nullptr;  // the window holding the calling web view; null if none
  Responder responder;
};

}  // namespace kelvarn
