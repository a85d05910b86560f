/*
 * Translates between web messages and the shell's calls and replies. Incoming text becomes a
 * numbered call or the notice that the close hook is done; outgoing replies, events and the close
 * request are built as JSON text. The script at the end is the page's half of the same protocol,
 * so a changed field name has to change on both sides.
 */
#include "shell/web_message_bridge.h"

#include <nlohmann/json.hpp>

#include "shell/bridge_script.h"
#include "shell/json_text.h"

namespace kelvarn {

namespace {

using Json = nlohmann::json;

// The page's numbers are JavaScript numbers: whole and exact up to 2^53.
constexpr std::int64_t kMaxCallId = (std::int64_t{1} << 53) - 1;

Result<std::int64_t> call_id(const Json& message) {
  const auto found = message.find("id");
  // A number written as 1.0 is parsed as floating point and fails here.
  if (found == message.end() || !found->is_number_integer()) {
    return make_error("the call has no number");
  }
  const auto id = found->get<std::int64_t>();
  // Conversion to a signed number wraps above 2^63 - 1, so 18446744073709551615 would look like
  // -1; such values are compared as unsigned.
  if (found->is_number_unsigned() && found->get<std::uint64_t>() > kMaxCallId) {
    return make_error("the call's number is out of range");
  }
  if (id < 1 || id > kMaxCallId) return make_error("the call's number is out of range");
  return id;
}

Result<WebMessage> read_call(const Json& message) {
  auto id = call_id(message);
  if (!id) return make_error(id.error());
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return make_error("the call has no command name");
  // Missing args, or args that are not a string, leave the empty object.
  WebMessageCall call{*id, cmd->get<std::string>(), "{}"};
  if (const auto args = message.find("args"); args != message.end() && args->is_string()) {
    call.args_json = args->get<std::string>();
  }
  return WebMessage{std::move(call)};
}

}  // namespace

Result<WebMessage> parse_web_message(std::string_view text) {
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value.
  const Json message = Json::parse(text.begin(), text.end(), nullptr, false);
  if (message.is_discarded() || !message.is_object()) return make_error("not a JSON object");
  // Only true counts; {"closed":false} is read as a call and fails without an id.
  if (const auto closed = message.find("closed");
      closed != message.end() && closed->is_boolean() && closed->get<bool>()) {
    return WebMessage{WebMessageClosed{}};
  }
  return read_call(message);
}

// The body of a successful reply goes in unquoted and must already be valid JSON, while an error
// is plain text and gets quoted.
std::string web_message_reply(std::int64_t id, const Reply& reply) {
  std::string out = "{\"id\":" + std::to_string(id);
  if (reply.ok) return out + ",\"ok\":true,\"value\":" + reply.body + "}";
  return out + ",\"ok\":false,\"error\":" + json_quote(reply.body) + "}";
}

std::string web_message_close_request() {
  return R"({"close":true})";
}

std::string web_message_event(std::string_view name, const std::string& detail_json) {
  return "{\"event\":" + json_quote(name) + ",\"detail\":" + detail_json + "}";
}

// Each call gets a number; the host's answer carries it back. The host also asks, on the same
// channel, for the page's close hook and hands over its events.
std::string web_message_bridge_script() {
  // Ids start at 1, the lowest that call_id accepts. A call is entered in pending before it is
  // posted, so its answer finds it, and removed on the first answer, so a repeated one is ignored.
  return bridge_script_over(R"js(  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const pending = new Map();
  let nextId = 1;
  const post = (message) => webview.postMessage(JSON.stringify(message));
  const send = (name, text) => {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      post({ id, cmd: name, args: text });
    });
  };
  webview.addEventListener('message', (event) => {
    const message = event.data;
    if (!message || typeof message !== 'object') return;
    if (typeof message.id === 'number') {
      const call = pending.get(message.id);
      if (!call) return;
      pending.delete(message.id);
      if (message.ok) call.resolve(message.value);
      else call.reject(message.error);
    } else if (typeof message.event === 'string') {
      window.dispatchEvent(new CustomEvent(message.event, { detail: message.detail }));
    } else if (message.close === true) {
      const hook = internals.onCloseRequested;
      Promise.resolve()
        .then(() => (typeof hook === 'function' ? hook() : null))
        .catch(() => null)
        .then(() => post({ closed: true }));
    }
  });)js");
}

}  // namespace kelvarn
