/*
 * Lets WebDriver sessions attach to the program by way of two nested signals. The context
 * announces a session, which is given the program's name and version and a handler of its own.
 * That handler supplies the existing main view when the session asks for one, in place of creating
 * a new view. Both signals carry the host as a bare pointer, so it must stay at one address.
 */
#include "shell/gtk/automation.h"

#include <array>
#include <charconv>
#include <utility>

namespace kelvarn::gtk {

namespace {

// "0.1.0" -> {0, 1, 0}; missing or unreadable parts count as 0.
std::array<guint64, 3> version_parts(const std::string& version) {
  std::array<guint64, 3> parts{0, 0, 0};
  const char* at = version.data();
  const char* end = version.data() + version.size();
  // from_chars leaves its target untouched on failure, so a part that cannot be read keeps its 0.
  // "1.2-beta" stops at the dash and gives {1, 2, 0}.
  for (guint64& part : parts) {
    const auto [next, error] = std::from_chars(at, end, part);
    if (error != std::errc()) break;
    at = next;
    if (at == end || *at != '.') break;
    ++at;
  }
  return parts;
}

}  // namespace

AutomationHost::AutomationHost(WebKitWebContext* context, std::string name, std::string version,
                               std::function<WebKitWebView*()> main_view)
    : name_(std::move(name)), version_(std::move(version)), main_view_(std::move(main_view)) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_started), this);
}

void AutomationHost::on_started(WebKitWebContext*, WebKitAutomationSession* session,
                                gpointer self) {
  auto* host = static_cast<AutomationHost*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, host->name_.c_str());
  const auto [major, minor, micro] = version_parts(host->version_);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference, so the one from creation is dropped here.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), host);
}

// WebKit refuses the session ("failed to create a new browsing context") when no view comes back;
// the note says why in the program's own output.
WebKitWebView* AutomationHost::on_create_web_view(WebKitAutomationSession*, gpointer self) {
  // The view is looked up at the time of the request, so the host can be built before the view
  // exists.
  WebKitWebView* view = static_cast<AutomationHost*>(self)->main_view_();
  if (view == nullptr)
    g_printerr("automation: a session asked for the main view before it existed\n");
  return view;
}

}  // namespace kelvarn::gtk
