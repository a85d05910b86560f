// The program's entry: wires the shell, its plug-ins, the commands and the window geometry
// together, then hands control to the main loop.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "commands/dispatcher.h"
#include "host/app_composition.h"
#include "host/app_config.h"
#include "host/panel_key/panel_key_settings.h"
#include "host/settings/quick_save_settings.h"
#include "host/settings/settings_service.h"
#include "host/window_state.h"
#include "platform/app_data.h"
#include "platform/instance_lock.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/data_control_clipboard.h"
#include "platform/linux/desktop_file_manager.h"
#include "platform/linux/desktop_notifier.h"
#include "platform/linux/desktop_session.h"
#include "platform/linux/gtk_clipboard_reader.h"
#include "platform/linux/gtk_clipboard_watcher.h"
#include "platform/linux/gtk_own_copies.h"
#include "platform/linux/portal_global_shortcut.h"
#include "platform/linux/x11_global_shortcut.h"
#include "platform/linux/x11_input_focus.h"
#include "platform/single_instance.h"
#include "quicksave/paste_plugin.h"
#include "quicksave/quick_save_plugin.h"
#include "shell/assets/embedded_assets.h"
#include "shell/gtk/desktop_window.h"
#include "shell/gtk/engine_options.h"
#include "shell/gtk/gtk_app_runner.h"
#include "shell/gtk/gtk_file_picker.h"
#include "shell/gtk/item_drops.h"
#include "shell/gtk/main_loop.h"
#include "shell/gtk/toolkit.h"
#include "shell/run_options.h"
#include "shell/startup_error.h"
#include "shell/window.h"

namespace {

// Puts the window's settings in force now and on every change from the menu.
void apply_window_settings(kelvarn::SettingsService& settings, kelvarn::Window& window) {
  const std::weak_ptr<kelvarn::gtk::DesktopWindow> desktop =
      kelvarn::gtk::attach_desktop_window(window);
  settings.on_change("keepOnTop", [desktop](const kelvarn::HostSettings& next) {
    if (const auto held = desktop.lock()) held->set_keep_above(next.keep_on_top);
    return kelvarn::success();
  });
  settings.on_change("reserveScreenEdge", [desktop](const kelvarn::HostSettings& next) {
    if (const auto held = desktop.lock()) held->set_edge_reserved(next.reserve_screen_edge);
    return kelvarn::success();
  });
}

// Settings that live in the desktop rather than in the settings file, and those a session
// cannot offer. data_control: the compositor lets the panel read its clipboard directly;
// portal_shortcut: the desktop's global shortcut, in a Wayland session.
void add_desktop_settings(kelvarn::SettingsService& settings, bool data_control,
                          const kelvarn::PortalGlobalShortcut* portal_shortcut) {
  const std::filesystem::path entry = kelvarn::autostart_entry_path();
  settings.add_live_switch(kelvarn::LiveSwitch{
      "startAtLogin", [entry] { return kelvarn::autostart_enabled(entry); },
      [entry](bool on) {
        return kelvarn::set_autostart(entry, on, kelvarn::current_autostart_exec_line());
      }});
  // The program runs through XWayland there, and a Wayland compositor reads no X11 struts.
  settings.set_availability("reserveScreenEdge", []() -> std::optional<std::string> {
    if (kelvarn::is_wayland_session()) return "Not available on Wayland";
    return std::nullopt;
  });
  // Where a key grab is not enough, the desktop's portal holds the shortcut if it can.
  settings.set_availability(
      "quickSaveShortcut", [data_control, portal_shortcut]() -> std::optional<std::string> {
        const kelvarn::EnvironmentReader environment = kelvarn::process_environment();
        if (auto limit = kelvarn::global_shortcut_limit(environment)) {
          if (!portal_shortcut) return limit;
          if (const auto missing = portal_shortcut->missing()) return *limit + ", and " + *missing;
        }
        return kelvarn::quick_save_read_limit(environment, data_control);
      });
  // The second shortcut is not yet bound through the desktop's portal.
  settings.set_availability("showPanelShortcut", []() -> std::optional<std::string> {
    return kelvarn::global_shortcut_limit(kelvarn::process_environment());
  });
  for (const char* key : {"watchClipboard", "watchTextAndFiles"}) {
    settings.set_availability(key, [data_control] {
      return kelvarn::clipboard_watch_limit(kelvarn::process_environment(), data_control);
    });
  }
}

// Drops from other programs reach the page as held items; files dragged out start there.
void take_drops(kelvarn::Window& window, kelvarn::PastePlugin& paste) {
  paste.attach(&window);
  kelvarn::gtk::take_item_drops(
      window,
      kelvarn::gtk::ItemDropHandlers{
          [&paste](std::optional<kelvarn::gtk::DropPosition> at) {
            if (!at) return paste.drop_over(std::nullopt);
            paste.drop_over(kelvarn::PastePoint{at->x, at->y});
          },
          [&paste](kelvarn::gtk::DropPosition at, kelvarn::Result<kelvarn::ClipboardItem> item) {
            paste.dropped(kelvarn::PastePoint{at.x, at.y}, std::move(item));
          }});
}

kelvarn::Result<void> setup(kelvarn::App& app, kelvarn::PrimaryInstance& instance,
                            kelvarn::SettingsService& settings,
                            kelvarn::QuickSavePlugin& quick_save,
                            kelvarn::PanelKeyPlugin& panel_key, kelvarn::PastePlugin& paste) {
  kelvarn::Window* main_window = app.window("main");
  if (!main_window) return kelvarn::make_error("there is no window labelled main");
  quick_save.attach(main_window, settings.current().quick_save_shortcut);
  take_drops(*main_window, paste);
  kelvarn::restore_window_state(*main_window);
  main_window->add_event_listener([main_window](const kelvarn::WindowEvent& event) {
    kelvarn::save_window_state(*main_window, event);
  });
  instance.on_activate([main_window](const std::string& activation_token) {
    (void)main_window->bring_to_front(activation_token);
  });
  apply_window_settings(settings, *main_window);
  kelvarn::apply_settings_with_quick_save(settings, quick_save);
  panel_key.attach(main_window, kelvarn::panel_key_at_start(settings.current()));
  kelvarn::apply_settings_with_panel_key(settings, panel_key);
  return kelvarn::success();
}

// Where the X11 side hears of new copies only while the panel has the focus, quick save and the
// watch read the clipboard through the compositor, if it lets them; else nothing.
// The panel's own copies come back from the compositor too; they are not news for the watch.
std::unique_ptr<kelvarn::DataControlClipboard> connect_data_control(
    kelvarn::GtkOwnCopies& own_copies) {
  if (!kelvarn::x11_clipboard_needs_focus(kelvarn::process_environment())) return nullptr;
  kelvarn::DataControlOptions options;
  options.is_own_copy = [&own_copies] { return own_copies.take(); };
  kelvarn::Result<std::unique_ptr<kelvarn::DataControlClipboard>> connected =
      kelvarn::DataControlClipboard::connect(std::move(options));
  if (!connected) {
    std::fprintf(stderr, "The clipboard is read through X11 only: %s\n", connected.error().c_str());
    return nullptr;
  }
  return std::move(connected).value();
}

// The panel for this process, or nothing when one already runs: that one has then been asked to
// come to the front, and this start ends before it writes anything.
std::unique_ptr<kelvarn::PrimaryInstance> claim_panel() {
  const auto folder = kelvarn::app_data_dir();
  const std::filesystem::path lock_file = folder ? kelvarn::instance_lock_file(*folder) : "";
  const char* startup_id = std::getenv("DESKTOP_STARTUP_ID");
  kelvarn::Result<kelvarn::InstanceClaim> claim = kelvarn::claim_single_instance(
      kelvarn::kAppIdentifier, lock_file, startup_id ? startup_id : "");
  if (!claim) {
    kelvarn::fatal(std::string(kelvarn::kProductName) +
                   " is already running but did not answer: " + claim.error());
  }
  if (!claim->primary && !claim->running_one_activated) {
    std::fprintf(stderr, "%s is already running\n", kelvarn::kProductName);
  }
  return std::move(claim->primary);
}

}  // namespace

int main(int argc, char** argv) {
  // First: the environment is changed only while this is the one thread.
  kelvarn::choose_engine_options();
  const kelvarn::RunOptions options = kelvarn::parse_run_options(std::span(argv, argc));
  // Answered before anything needs a display or looks for a running panel.
  if (const auto answered = kelvarn::answer_info_request(options.info)) return *answered;
  // Options that answer and exit come before this: only a start that opens the panel claims it.
  const std::unique_ptr<kelvarn::PrimaryInstance> instance = claim_panel();
  if (!instance) return 0;
  if (const kelvarn::Result<void> toolkit = kelvarn::init_toolkit(argc, argv); !toolkit) {
    kelvarn::fatal(kelvarn::running_error(kelvarn::kProductName, toolkit.error()));
  }

  kelvarn::GtkClipboardReader clipboard_reader;
  kelvarn::DesktopFileManager file_manager;
  kelvarn::CommandDispatcher dispatcher(
      kelvarn::CommandServices{&clipboard_reader, &file_manager, kelvarn::post_to_main_loop});

  // Read before the page loads: the window's settings apply from its first show.
  kelvarn::SettingsService settings = kelvarn::SettingsService::open_default();
  kelvarn::GtkOwnCopies own_copies;
  const std::unique_ptr<kelvarn::DataControlClipboard> data_control =
      connect_data_control(own_copies);
  kelvarn::X11GlobalShortcut key_grab;
  // A key grab through XWayland is heard only while the panel has the focus.
  std::unique_ptr<kelvarn::PortalGlobalShortcut> portal_shortcut;
  if (kelvarn::is_wayland_session()) {
    portal_shortcut =
        std::make_unique<kelvarn::PortalGlobalShortcut>(key_grab, kelvarn::kAppIdentifier);
  }
  kelvarn::GlobalShortcut& shortcut =
      portal_shortcut ? static_cast<kelvarn::GlobalShortcut&>(*portal_shortcut) : key_grab;
  add_desktop_settings(settings, data_control != nullptr, portal_shortcut.get());
  kelvarn::DesktopNotifier notifier(file_manager);
  kelvarn::GtkClipboardWatcher clipboard_watcher;
  // Ctrl+V in the panel has the focus, so it reads through X11 everywhere.
  kelvarn::ClipboardReader* unfocused_reader =
      data_control ? static_cast<kelvarn::ClipboardReader*>(data_control.get()) : &clipboard_reader;
  kelvarn::ClipboardWatcher* watcher =
      data_control ? static_cast<kelvarn::ClipboardWatcher*>(data_control.get())
                   : &clipboard_watcher;
  auto quick_save = std::make_unique<kelvarn::QuickSavePlugin>(kelvarn::QuickSaveServices{
      unfocused_reader, &notifier, &shortcut, watcher,
      [&settings] { return settings.current().notifications; }, kelvarn::post_to_main_loop});
  kelvarn::QuickSavePlugin& quick_save_ref = *quick_save;
  kelvarn::X11GlobalShortcut panel_key_grab;
  auto panel_key = std::make_unique<kelvarn::PanelKeyPlugin>(kelvarn::PanelKeyServices{
      portal_shortcut ? nullptr : &panel_key_grab, kelvarn::x11_focus_is_ours});
  kelvarn::PanelKeyPlugin& panel_key_ref = *panel_key;
  // The window exists only once the app is built; the file drag asks for it then.
  kelvarn::Window* drag_window = nullptr;
  auto paste = std::make_unique<kelvarn::PastePlugin>(
      kelvarn::PasteServices{&clipboard_reader, kelvarn::post_to_main_loop,
                             [&drag_window](const std::string& path) -> kelvarn::Result<void> {
                               if (drag_window == nullptr)
                                 return kelvarn::make_error("There is no window");
                               return kelvarn::gtk::drag_file_out(*drag_window, path);
                             }});
  kelvarn::PastePlugin& paste_ref = *paste;

  kelvarn::Result<kelvarn::BuiltApp> app = kelvarn::compose_app(kelvarn::AppParts{
      std::make_unique<kelvarn::gtk::GtkFilePicker>(), &settings, std::move(quick_save),
      std::move(panel_key), std::move(paste), &dispatcher,
      [&instance, &settings, &quick_save_ref, &panel_key_ref, &paste_ref,
       &drag_window](kelvarn::App& running) {
        drag_window = running.window("main");
        return setup(running, *instance, settings, quick_save_ref, panel_key_ref, paste_ref);
      }});
  if (!app) kelvarn::fatal(kelvarn::running_error(kelvarn::kProductName, app.error()));

  const kelvarn::Result<int> code =
      kelvarn::run_app(std::move(app).value(), kelvarn::embedded_assets(), options);
  if (!code) kelvarn::fatal(code.error());
  return *code;
}
