#pragma once

// The page's bridge where calls travel as web messages: the page posts each call as one JSON
// text with a number of its own, and the host answers with a message that carries the same
// number. The same channel asks the page to finish its work before its window closes, and
// carries the host's events to the page.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.h"
#include "shell/invocation.h"

namespace kelvarn {

// {"id":7,"cmd":"plugin:store|load","args":"{...}"}: args is the argument object as JSON text.
struct WebMessageCall {
  std::int64_t id = 0;
  std::string command;
  std::string args_json;  // "{}" when the page sent none
};

// {"closed":true}: the page's close hook has finished (or failed); the window may go.
struct WebMessageClosed {};

using WebMessage = std::variant<WebMessageCall, WebMessageClosed>;

// Reads one message from the page. Anything but the two shapes above fails: there is then no
// number to answer under, so the message is dropped.
Result<WebMessage> parse_web_message(std::string_view text);

// The answer to call `id`: {"id":7,"ok":true,"value":<the reply's JSON>} or
// {"id":7,"ok":false,"error":"<the text>"}.
std::string web_message_reply(std::int64_t id, const Reply& reply);

// Asks the page to run its close hook and then post {"closed":true}.
std::string web_message_close_request();

// A DOM CustomEvent named `name` with the JSON value as its detail.
std::string web_message_event(std::string_view name, const std::string& detail_json);

// The script run at the start of every document: it defines window.__KELVARN_INTERNALS__ over
// window.chrome.webview.
std::string web_message_bridge_script();

}  // namespace kelvarn
