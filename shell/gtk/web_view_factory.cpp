#include "shell/gtk/web_view_factory.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/local_origin.h"

#include <cstring>
#include <memory>

namespace kelvarn::gtk {

namespace {

// The engine keeps a record of every key and mouse press it passes to the page, for the page's
// whole life, unless it checks window.open() gestures itself: then a window.open() called during
// a press drops all the records kept so far. New windows stay refused (on_decide_policy, and no
// "create" handler), so the page's periodic call opens nothing (ui/src/app/inputRecords.ts).
constexpr const char* kGestureCheckFeature = "VerifyWindowOpenUserGestureFromUIProcess";

struct UnrefFeatureList {
  void operator()(WebKitFeatureList* list) const { webkit_feature_list_unref(list); }
};

// An engine without the feature simply keeps its records; the program works the same.
void enable_feature(WebKitSettings* settings, const char* identifier) {
  std::unique_ptr<WebKitFeatureList, UnrefFeatureList> features(webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    if (std::strcmp(webkit_feature_get_identifier(feature), identifier) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
      return;
    }
  }
}

// Only the local origin is ever shown; other addresses and new windows are refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && is_allowed_navigation(uri)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

bool is_browser_action(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      return true;
    default:
      return false;
  }
}

// Keeps the editing entries (cut, copy, paste, ...) and drops the browser's own.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (is_browser_action(webkit_context_menu_item_get_stock_action(entry))) {
      webkit_context_menu_remove(menu, entry);
    }
  }
  g_list_free(items);
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

GObjectPtr<WebKitUserContentManager> make_content_manager(const WebViewOptions& options,
                                                          ScriptBridge& bridge) {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  bridge.attach(manager.get());
  for (const std::string& source : options.start_scripts) {
    if (source.empty()) continue;
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager.get(), script);
    webkit_user_script_unref(script);
  }
  return manager;
}

}  // namespace

WebKitWebView* create_web_view(const WebViewOptions& options, ScriptBridge& bridge) {
  GObjectPtr<WebKitUserContentManager> manager = make_content_manager(options, bridge);
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_javascript_can_access_clipboard(settings.get(), TRUE);
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  enable_feature(settings.get(), kGestureCheckFeature);

  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", options.context, "user-content-manager",
                   manager.get(), "settings", settings.get(), "is-controlled-by-automation",
                   options.controlled_by_automation ? TRUE : FALSE, nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  return view;
}

}  // namespace kelvarn::gtk
