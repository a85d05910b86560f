// The program's entry on Windows: the same shell, plug-ins, commands and window geometry as on
// Linux, over the Win32 window and the web view runtime. Of the Linux build's desktop services
// all but the reserved screen edge are here (host/windows_settings.h): quick save with its
// global shortcut, the hot key that shows and hides the panel, clipboard watch and notices, and the
// paste plug-in's Ctrl+V, without drops and without dragging a saved file out.

#include <objbase.h>
#include <windows.h>

#include <memory>
#include <span>
#include <string>

#include "commands/dispatcher.h"
#include "host/app_composition.h"
#include "host/app_config.h"
#include "host/panel_key/panel_key_settings.h"
#include "host/settings/quick_save_settings.h"
#include "host/settings/settings_service.h"
#include "host/window_state.h"
#include "host/windows_settings.h"
#include "platform/app_data.h"
#include "platform/single_instance.h"
#include "platform/windows/explorer_file_manager.h"
#include "platform/windows/foreground_window.h"
#include "platform/windows/win32_clipboard_reader.h"
#include "platform/windows/win32_clipboard_watcher.h"
#include "platform/windows/win32_global_shortcut.h"
#include "platform/windows/win32_notifier.h"
#include "quicksave/paste_plugin.h"
#include "quicksave/quick_save_plugin.h"
#include "shell/assets/embedded_assets.h"
#include "shell/run_options.h"
#include "shell/startup_error.h"
#include "shell/win32/message_loop.h"
#include "shell/win32/win32_app.h"
#include "shell/win32/win32_file_picker.h"
#include "shell/window.h"

namespace {

kelvarn::Result<void> setup(kelvarn::App& app, kelvarn::PrimaryInstance& instance,
                            kelvarn::SettingsService& settings,
                            kelvarn::QuickSavePlugin& quick_save,
                            kelvarn::PanelKeyPlugin& panel_key) {
  kelvarn::Window* main_window = app.window("main");
  if (!main_window) return kelvarn::make_error("there is no window labelled main");
  quick_save.attach(main_window, settings.current().quick_save_shortcut);
  kelvarn::restore_window_state(*main_window);
  kelvarn::apply_windows_window_settings(settings, *main_window);
  // A setting that cannot be put in force must not stop the start.
  kelvarn::apply_settings_with_quick_save(settings, quick_save);
  panel_key.attach(main_window, kelvarn::panel_key_at_start(settings.current()));
  kelvarn::apply_settings_with_panel_key(settings, panel_key);
  main_window->add_event_listener([main_window](const kelvarn::WindowEvent& event) {
    kelvarn::save_window_state(*main_window, event);
  });
  instance.on_activate([main_window](const std::string& activation_token) {
    (void)main_window->bring_to_front(activation_token);
  });
  return kelvarn::success();
}

// The panel for this process, or nothing when one already runs: that one has then been asked to
// come to the front, and this start ends before it writes anything.
std::unique_ptr<kelvarn::PrimaryInstance> claim_panel() {
  kelvarn::Result<kelvarn::InstanceClaim> claim =
      kelvarn::claim_single_instance(kelvarn::kAppIdentifier, {}, "");
  if (!claim) {
    kelvarn::fatal(std::string(kelvarn::kProductName) +
                   " is already running but did not answer: " + claim.error());
  }
  return std::move(claim->primary);
}

}  // namespace

int main(int argc, char** argv) {
  const kelvarn::RunOptions options = kelvarn::parse_run_options(std::span(argv, argc));
  if (const auto answered = kelvarn::answer_info_request(options.info)) return *answered;
  // The web view and the file dialog are apartment-threaded COM objects of this thread.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    kelvarn::fatal(kelvarn::running_error(kelvarn::kProductName, "COM could not be initialised"));
  }
  kelvarn::init_main_loop();
  const std::unique_ptr<kelvarn::PrimaryInstance> instance = claim_panel();
  if (!instance) return 0;

  kelvarn::Win32ClipboardReader clipboard_reader;
  kelvarn::ExplorerFileManager file_manager;
  kelvarn::CommandDispatcher dispatcher(
      kelvarn::CommandServices{&clipboard_reader, &file_manager, kelvarn::post_to_main_loop});

  kelvarn::SettingsService settings = kelvarn::SettingsService::open_default();
  kelvarn::add_windows_desktop_settings(settings);
  // The hot key, the clipboard notices and the notices' icon arrive on this thread's loop.
  kelvarn::Win32GlobalShortcut shortcut;
  kelvarn::Win32ClipboardWatcher clipboard_watcher;
  kelvarn::Win32Notifier notifier(file_manager);
  auto quick_save = std::make_unique<kelvarn::QuickSavePlugin>(kelvarn::QuickSaveServices{
      &clipboard_reader, &notifier, &shortcut, &clipboard_watcher,
      [&settings] { return settings.current().notifications; }, kelvarn::post_to_main_loop});
  kelvarn::QuickSavePlugin& quick_save_ref = *quick_save;
  kelvarn::Win32GlobalShortcut panel_hot_key;
  auto panel_key = std::make_unique<kelvarn::PanelKeyPlugin>(
      kelvarn::PanelKeyServices{&panel_hot_key, kelvarn::foreground_is_ours});
  kelvarn::PanelKeyPlugin& panel_key_ref = *panel_key;

  kelvarn::Result<kelvarn::BuiltApp> app = kelvarn::compose_app(kelvarn::AppParts{
      std::make_unique<kelvarn::win32::Win32FilePicker>(), &settings, std::move(quick_save),
      std::move(panel_key),
      std::make_unique<kelvarn::PastePlugin>(
          kelvarn::PasteServices{&clipboard_reader, kelvarn::post_to_main_loop, {}}),
      &dispatcher, [&instance, &settings, &quick_save_ref, &panel_key_ref](kelvarn::App& running) {
        return setup(running, *instance, settings, quick_save_ref, panel_key_ref);
      }});
  if (!app) kelvarn::fatal(kelvarn::running_error(kelvarn::kProductName, app.error()));

  const kelvarn::Result<int> code =
      kelvarn::win32::run_app(std::move(app).value(), kelvarn::embedded_assets());
  if (!code) kelvarn::fatal(code.error());
  return *code;
}
