#include "shell/gtk/script_bridge.h"

#include <memory>
#include <string>
#include <utility>

#include "shell/bridge_script.h"
#include "shell/command_name.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_loop.h"
#include "shell/local_origin.h"

namespace kelvarn::gtk {

namespace {

// One pending answer. Holds the reply until it is sent; answers with an error if every
// holder let go without answering, so the page's promise never hangs.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(add_ref(context)) {}
  ~PendingReply() {
    if (!sent_) webkit_script_message_reply_return_error_message(reply_, "The call got no answer");
    webkit_script_message_reply_unref(reply_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const Reply& reply) {
    if (sent_) return;
    sent_ = true;
    if (!reply.ok) {
      webkit_script_message_reply_return_error_message(reply_, reply.body.c_str());
      return;
    }
    // The JSON text itself, which the page parses: built into values here, a large answer (the
    // whole state of a big store) was taken apart again value by value to reach the page, and
    // held this process for many seconds.
    const BytesPtr text(g_bytes_new(reply.body.data(), reply.body.size()));
    GObjectPtr<JSCValue> value(jsc_value_new_string_from_bytes(context_.get(), text.get()));
    if (!value) {
      webkit_script_message_reply_return_error_message(reply_,
                                                       "The host sent an unreadable answer");
      return;
    }
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
  bool sent_ = false;
};

bool on_main_thread() {
  return g_main_context_is_owner(g_main_context_default()) != FALSE;
}

// WebKit may only be touched from the main thread: an answer given, or the last holder let go,
// on another thread is carried over to the main loop.
class ReplyChannel {
 public:
  explicit ReplyChannel(std::shared_ptr<PendingReply> pending) : pending_(std::move(pending)) {}
  ~ReplyChannel() {
    if (pending_ && !on_main_thread()) post_to_main_loop([pending = std::move(pending_)] {});
  }
  ReplyChannel(const ReplyChannel&) = delete;
  ReplyChannel& operator=(const ReplyChannel&) = delete;

  void send(Reply reply) {
    if (on_main_thread()) {
      pending_->send(reply);
    } else {
      post_to_main_loop([pending = pending_, reply = std::move(reply)] { pending->send(reply); });
    }
  }

 private:
  std::shared_ptr<PendingReply> pending_;
};

// The property as text, or nothing when it is absent or not a string. The whole string is taken,
// NUL characters included: cut at the first one, "path_exists\0x" would run path_exists.
bool read_string(JSCValue* object, const char* name, std::string& out) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return false;
  BytesPtr bytes(jsc_value_to_string_as_bytes(value.get()));
  if (!bytes) return false;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  out.assign(data != nullptr ? data : "", data != nullptr ? size : 0);
  return true;
}

// The command name through its JSON form, which keeps a lone surrogate as an escape (see
// command_name.h); read as plain UTF-8 it would be cut there.
bool read_command(JSCValue* object, std::string& out) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, "cmd"));
  if (!value || !jsc_value_is_string(value.get())) return false;
  GCharPtr json(jsc_value_to_json(value.get(), 0));
  if (!json) return false;
  auto name = command_name_from_json(json.get());
  if (!name) return false;
  out = std::move(*name);
  return true;
}

}  // namespace

ScriptBridge::ScriptBridge(RouteCall route) : route_(std::move(route)) {}

void ScriptBridge::attach(WebKitUserContentManager* manager) {
  const std::string name(kBridgeHandlerName);
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(),
                                                                         nullptr);
}

void ScriptBridge::set_target(WebKitWebView* web_view, Window* window) {
  web_view_ = web_view;
  window_ = window;
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer self) {
  try {
    static_cast<ScriptBridge*>(self)->receive(message, reply);
  } catch (...) {
    // Reached only when memory runs out; the reply holder has already answered or will.
  }
  return TRUE;
}

void ScriptBridge::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto channel = std::make_shared<ReplyChannel>(
      std::make_shared<PendingReply>(reply, jsc_value_get_context(message)));
  Invocation invocation;
  if (!jsc_value_is_object(message) || !read_command(message, invocation.command)) {
    channel->send(Reply{false, "The call has no command name"});
    return;
  }
  if (!read_string(message, "args", invocation.args_json)) invocation.args_json = "{}";
  invocation.window = window_;
  invocation.responder = Responder([channel](Reply answer) { channel->send(std::move(answer)); });

  const char* uri = web_view_ ? webkit_web_view_get_uri(web_view_) : nullptr;
  const bool local_page = uri && is_local_page_uri(uri);
  route_(std::move(invocation), local_page);
}

}  // namespace kelvarn::gtk
