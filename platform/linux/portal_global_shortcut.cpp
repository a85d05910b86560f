/*
 * Moves a key combination from the fallback to the desktop portal through a chain of asynchronous
 * D-Bus calls. bind sets it off: session bus, Register, version query, CreateSession,
 * BindShortcuts, with each step launched once the one before has answered. The last two answer
 * twice, with a handle in the reply and the outcome in a Response signal; awaited_ tells which
 * outcome is due. stage_ decides what bind and label do, and a failure ends in kRefused or
 * kMissing with the fallback left in place. Cancelling cancellable_ cuts the chain.
 */
#include "platform/linux/portal_global_shortcut.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <utility>

#include "platform/linux/portal_protocol.h"

namespace kelvarn {
namespace {

// Sent with the binding and then looked for in its results and in both signals, so all of them
// must use this same id.
constexpr const char* kShortcutId = "quick-save";
constexpr const char* kDescription = "Save the clipboard into the active holster";
// A portal that is D-Bus activated may take a while to start; a hung one must not hold the
// shortcut's row in "asking" for ever.
constexpr int kCallTimeoutMs = 10000;

// A null error, as after a call that succeeded, matches nothing and gives false.
bool cancelled(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// The error's own text, without the D-Bus error name GDBus puts in front of it.
std::string error_text(const GError* error) {
  // Stripping edits the message in place, so it is done on a copy and the caller's error stays as
  // it was.
  const GErrorPtr copy(g_error_copy(error));
  g_dbus_error_strip_remote_error(copy.get());
  return copy->message;
}

// Splits a GTK accelerator into the parts the portal's trigger is built from: "<Control><Alt>v"
// gives key "v" with ctrl and alt set. Text that GTK cannot parse leaves keyval 0 and so an empty
// key.
portal::KeyCombination combination_of(const std::string& accelerator) {
  guint keyval = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &keyval, &modifiers);
  portal::KeyCombination combination;
  const char* name = keyval != 0 ? gdk_keyval_name(keyval) : nullptr;
  combination.key = name != nullptr ? name : "";
  combination.ctrl = (modifiers & GDK_CONTROL_MASK) != 0;
  combination.alt = (modifiers & GDK_MOD1_MASK) != 0;
  combination.shift = (modifiers & GDK_SHIFT_MASK) != 0;
  combination.logo = (modifiers & GDK_SUPER_MASK) != 0;
  return combination;
}

// The returned variant is floating: the g_variant_new call it is passed to takes it over, so the
// caller must not free it.
GVariant* token_options(const std::string& token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  return g_variant_builder_end(&options);
}

}  // namespace

// A finished call's reply, or its error.
struct PortalGlobalShortcut::CallResult {
  // Null exactly when the call failed, in which case error is set.
  GVariantPtr reply;
  GErrorPtr error;
};

template <void (PortalGlobalShortcut::*step)(const PortalGlobalShortcut::CallResult&)>
void PortalGlobalShortcut::on_call_done(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // Both results get their owners before the test for cancellation, so the early return frees them
  // too.
  const CallResult call{GVariantPtr(reply), GErrorPtr(error)};
  // Cancelled when this object goes: it must not be touched then.
  if (cancelled(error)) return;
  (static_cast<PortalGlobalShortcut*>(self)->*step)(call);
}

PortalGlobalShortcut::PortalGlobalShortcut(GlobalShortcut& fallback, std::string app_id)
    : fallback_(fallback), app_id_(std::move(app_id)), cancellable_(g_cancellable_new()) {}

PortalGlobalShortcut::~PortalGlobalShortcut() {
  // Cancelling comes first, so that callbacks still to run see the cancelled error and leave the
  // object alone. Closing the session still works afterwards, because its call does not use this
  // cancellable.
  g_cancellable_cancel(cancellable_.get());
  close_session();
}

Result<void> PortalGlobalShortcut::bind(const std::string& accelerator,
                                        std::function<void()> on_press) {
  // While the desktop is asked or holds the binding, another combination is refused, as the one
  // sent to the portal would no longer match. The same combination passes and just replaces the
  // callback.
  if ((stage_ == Stage::kAsking || stage_ == Stage::kBound) && accelerator != accelerator_) {
    return make_error("The desktop holds the shortcut: change it in the desktop's settings");
  }
  // Both are kept for later: bind_shortcut reads the accelerator when the session is open, and the
  // Activated signal runs the callback.
  accelerator_ = accelerator;
  on_press_ = on_press;
  if (stage_ == Stage::kBound) return success();
  // Until the desktop has bound it, and where it cannot, the grab holds it.
  Result<void> grabbed = fallback_.bind(accelerator, std::move(on_press));
  // Only an idle object sets off the chain; a bind during kAsking joins the one already running.
  if (stage_ == Stage::kIdle) start();
  // Here the grab is all there is, so its result counts. While the portal is still being asked, a
  // failed grab is not reported, since the desktop may yet bind the shortcut.
  if (stage_ == Stage::kMissing || stage_ == Stage::kRefused) return grabbed;
  return success();
}

void PortalGlobalShortcut::unbind() {
  fallback_.unbind();
  // A cancelled GCancellable stays cancelled, so later calls need a new one. The old one makes the
  // callbacks of calls under way return early.
  g_cancellable_cancel(cancellable_.get());
  cancellable_.reset(g_cancellable_new());
  close_session();
  on_press_ = nullptr;
  // A later bind may ask the portal again. kRefused and kMissing stay, so after those this object
  // keeps to the fallback.
  if (stage_ == Stage::kAsking || stage_ == Stage::kBound) stage_ = Stage::kIdle;
}

// The desktop may have bound another combination than the one asked for, so its own description
// goes first; if that is empty, the fallback words the label.
std::string PortalGlobalShortcut::label(const std::string& accelerator) const {
  if (stage_ == Stage::kBound && !trigger_.empty()) return trigger_;
  return fallback_.label(accelerator);
}

void PortalGlobalShortcut::start() {
  stage_ = Stage::kAsking;
  trouble_.clear();
  // After an unbind the connection is still held, so the chain resumes at the version query
  // without registering again.
  if (bus_) return ask_version();
  g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), on_bus, this);
}

void PortalGlobalShortcut::on_bus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  const GErrorPtr owned(error);
  if (cancelled(error)) return;
  auto* self = static_cast<PortalGlobalShortcut*>(data);
  if (bus == nullptr) return self->mark_missing("there is no session bus");
  self->bus_.reset(bus);
  // An unsandboxed program is known to the portal by the id it registers (before any other
  // portal call), which names its desktop entry.
  g_dbus_connection_call(bus, portal::kService, portal::kObjectPath, portal::kRegistryInterface,
                         "Register",
                         g_variant_new("(s@a{sv})", self->app_id_.c_str(),
                                       g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, self->cancellable_.get(),
                         on_call_done<&PortalGlobalShortcut::registered>, self);
}

// Both errors mean that nobody owns the portal's bus name and nothing could be started to own it,
// so asking further is pointless. Any other error is passed over.
void PortalGlobalShortcut::registered(const CallResult& call) {
  const GError* error = call.error.get();
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
    return mark_missing("no desktop portal runs in this session");
  }
  // Older portals have no registry and know the program otherwise: go on without it.
  ask_version();
}

// Reading the property serves as a probe: a portal without the GlobalShortcuts interface answers
// with an error.
void PortalGlobalShortcut::ask_version() {
  g_dbus_connection_call(
      bus_.get(), portal::kService, portal::kObjectPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", portal::kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable_.get(),
      on_call_done<&PortalGlobalShortcut::version_known>, this);
}

void PortalGlobalShortcut::version_known(const CallResult& call) {
  const GError* error = call.error.get();
  GVariant* reply = call.reply.get();
  // Only the presence of a reply matters; the version number itself is not read. A timeout is told
  // apart merely to give a truer reason.
  if (reply == nullptr) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
      return mark_missing("the desktop portal did not answer");
    }
    return mark_missing("the desktop portal offers no global shortcuts");
  }
  create_session();
}

// The process id and a counter keep tokens apart: process 4242 gets "kelvarn_4242_1", then
// "kelvarn_4242_2". Letters, digits and underscores are all that an object path element may hold,
// and the token becomes one.
std::string PortalGlobalShortcut::next_token() {
  return "kelvarn_" + std::to_string(::getpid()) + "_" + std::to_string(++requests_);
}

void PortalGlobalShortcut::create_session() {
  const std::string token = next_token();
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  // One token can serve both options, since requests and sessions have separate object paths.
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string(token.c_str()));
  send_request("CreateSession", g_variant_new("(a{sv})", &options), token, Awaited::kSession);
}

// Offers the shortcut with the wanted combination as a preference; what the desktop really chose
// comes back in the results and is read by shortcut_bound.
void PortalGlobalShortcut::bind_shortcut() {
  const std::string trigger = portal::preferred_trigger(combination_of(accelerator_));
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(kDescription));
  g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                        g_variant_new_string(trigger.c_str()));
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  g_variant_builder_add(&shortcuts, "(s@a{sv})", kShortcutId, g_variant_builder_end(&properties));
  const std::string token = next_token();
  send_request(
      "BindShortcuts",
      g_variant_new("(oa(sa{sv})s@a{sv})", session_.c_str(), &shortcuts, "", token_options(token)),
      token, Awaited::kBinding);
}

void PortalGlobalShortcut::send_request(const char* method, GVariant* arguments,
                                        const std::string& token, Awaited awaited) {
  awaited_ = awaited;
  // The path is worked out from the connection's unique name and the token, without waiting for
  // the reply. Subscribing after the call could miss a Response that comes quickly.
  await_response(portal::request_path(g_dbus_connection_get_unique_name(bus_.get()), token));
  g_dbus_connection_call(bus_.get(), portal::kService, portal::kObjectPath,
                         portal::kShortcutsInterface, method, arguments, G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable_.get(),
                         on_call_done<&PortalGlobalShortcut::request_sent>, this);
}

void PortalGlobalShortcut::await_response(const std::string& path) {
  // One Response is awaited at a time, so a new path replaces the old subscription instead of
  // adding to it.
  stop_awaiting();
  awaited_path_ = path;
  response_subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), portal::kService, portal::kRequestInterface, "Response", path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_response, this, nullptr);
}

void PortalGlobalShortcut::stop_awaiting() {
  if (response_subscription_ == 0) return;
  g_dbus_connection_signal_unsubscribe(bus_.get(), response_subscription_);
  response_subscription_ = 0;
}

void PortalGlobalShortcut::request_sent(const CallResult& call) {
  const GError* error = call.error.get();
  GVariant* reply = call.reply.get();
  if (reply == nullptr) {
    // Without a request no Response will come, so the subscription made ahead of the call is
    // dropped.
    stop_awaiting();
    return refuse("The desktop's portal refused the shortcut: " + error_text(error));
  }
  // A portal older than handle tokens answers on a path of its own choosing.
  const gchar* handle = nullptr;
  // The handle is borrowed from the reply, which call keeps alive until this method returns.
  g_variant_get(reply, "(&o)", &handle);
  // With the id at 0 nothing is awaited any more, and no new subscription is made.
  if (response_subscription_ != 0 && awaited_path_ != handle) {
    await_response(handle);
  }
}

void PortalGlobalShortcut::on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar*, GVariant* parameters, gpointer data) {
  auto* self = static_cast<PortalGlobalShortcut*>(data);
  // g_variant_get needs a format that fits the value, so a signal of another shape is ignored
  // before it is unpacked.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  guint32 code = 0;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &code, &results);
  const GVariantPtr owned(results);
  // This must come before the handlers: session_created sends the next request, and stopping
  // afterwards would end that one's subscription.
  self->stop_awaiting();
  // The tests below need this local copy. session_created sets awaited_ to kBinding for the next
  // request, so testing the field would hand the session's results to shortcut_bound as well.
  const Awaited awaited = std::exchange(self->awaited_, Awaited::kNothing);
  if (awaited == Awaited::kSession) self->session_created(code, results);
  if (awaited == Awaited::kBinding) self->shortcut_bound(code, results);
}

void PortalGlobalShortcut::session_created(guint32 code, GVariant* results) {
  if (Result<void> outcome = portal::response_outcome(code, "opening the shortcut's session");
      !outcome) {
    return refuse(outcome.error());
  }
  Result<std::string> session = portal::session_handle(results);
  if (!session) return refuse(session.error());
  session_ = std::move(session).value();
  // Subscribed before the binding is asked for, so that no early signal is lost. The null member
  // lets all signals of the interface through, and on_shortcut_signal sorts them by name.
  shortcut_subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), portal::kService, portal::kShortcutsInterface, nullptr, portal::kObjectPath,
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_shortcut_signal, this, nullptr);
  bind_shortcut();
}

void PortalGlobalShortcut::shortcut_bound(guint32 code, GVariant* results) {
  if (Result<void> outcome = portal::response_outcome(code, "binding the shortcut"); !outcome) {
    return refuse(outcome.error());
  }
  Result<std::string> trigger = portal::bound_trigger_in_results(results, kShortcutId);
  // A successful response may still lack this shortcut; without a trigger for it the binding
  // counts as refused.
  if (!trigger) return refuse(trigger.error());
  trigger_ = std::move(trigger).value();
  // The stage and trigger are set before tell_change, so a listener that asks for label or
  // held_by_desktop gets the new state.
  stage_ = Stage::kBound;
  // Heard from the desktop now, wherever the focus is; a grab as well would save twice.
  fallback_.unbind();
  tell_change();
}

void PortalGlobalShortcut::on_shortcut_signal(GDBusConnection*, const gchar*, const gchar*,
                                              const gchar*, const gchar* signal,
                                              GVariant* parameters, gpointer data) {
  auto* self = static_cast<PortalGlobalShortcut*>(data);
  if (g_strcmp0(signal, "Activated") == 0 &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) {
    const gchar* session = nullptr;
    const gchar* id = nullptr;
    g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
    // The subscription is not limited to one session, so the session and the shortcut id are both
    // compared. A press before the binding is confirmed is left to the fallback, which still holds
    // the combination then.
    if (self->session_ == session && g_strcmp0(id, kShortcutId) == 0 &&
        self->stage_ == Stage::kBound && self->on_press_) {
      self->on_press_();
    }
    return;
  }
  // The user changed the combination in the desktop's settings.
  if (g_strcmp0(signal, "ShortcutsChanged") == 0 &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa(sa{sv}))"))) {
    const gchar* session = nullptr;
    GVariant* shortcuts = nullptr;
    g_variant_get(parameters, "(&o@a(sa{sv}))", &session, &shortcuts);
    // Unpacking with @ gives a new reference, which owned releases; session is merely borrowed
    // from parameters.
    const GVariantPtr owned(shortcuts);
    if (self->session_ != session) return;
    Result<std::string> trigger = portal::bound_trigger(shortcuts, kShortcutId);
    // If the changed list gives no trigger for this shortcut, the former label stays.
    if (!trigger) return;
    self->trigger_ = std::move(trigger).value();
    self->tell_change();
  }
}

// The grab made by bind is not touched, so the shortcut goes on working through the fallback. The
// session is closed before listeners are told.
void PortalGlobalShortcut::refuse(const std::string& why) {
  stage_ = Stage::kRefused;
  trouble_ = why;
  close_session();
  tell_change();
}

// The reason goes into missing_ and not trouble_, so that a session without this portal feature
// can be told from a refusal. No session exists yet at this point, so there is none to close.
void PortalGlobalShortcut::mark_missing(const std::string& why) {
  stage_ = Stage::kMissing;
  missing_ = why;
  tell_change();
}

// Can be called at any stage, even before there is a bus: the subscription ids and session_ are
// set only once bus_ is, and each is tested before the bus is used.
void PortalGlobalShortcut::close_session() {
  stop_awaiting();
  awaited_ = Awaited::kNothing;
  if (shortcut_subscription_ != 0) {
    g_dbus_connection_signal_unsubscribe(bus_.get(), shortcut_subscription_);
    shortcut_subscription_ = 0;
  }
  // The Close call has no cancellable, which lets it go out after the destructor or unbind has
  // cancelled the others. It must not start a portal merely to end a session.
  if (session_.empty()) return;
  // No answer is awaited: the portal also ends the session when the program's connection goes.
  g_dbus_connection_call(bus_.get(), portal::kService, session_.c_str(), portal::kSessionInterface,
                         "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
                         nullptr, nullptr);
  // Clearing the handle keeps a second call, such as the destructor's after unbind, from closing
  // the session again.
  session_.clear();
}

void PortalGlobalShortcut::tell_change() const {
  if (changed_) changed_();
}

}  // namespace kelvarn
