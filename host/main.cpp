// The program's entry: wires the shell, its plug-ins, the commands and the window geometry
// together, then hands control to the main loop.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "commands/dispatcher.h"
#include "host/app_config.h"
#include "host/window_state.h"
#include "platform/app_data.h"
#include "platform/linux/desktop_file_manager.h"
#include "platform/linux/gtk_clipboard_reader.h"
#include "platform/single_instance.h"
#include "shell/app_builder.h"
#include "shell/assets/embedded_assets.h"
#include "shell/gtk/gtk_app_runner.h"
#include "shell/gtk/gtk_file_picker.h"
#include "shell/gtk/main_loop.h"
#include "shell/gtk/toolkit.h"
#include "shell/plugins/app/app_plugin.h"
#include "shell/plugins/dialog/dialog_plugin.h"
#include "shell/plugins/store/store_plugin.h"
#include "shell/plugins/window/window_plugin.h"
#include "shell/run_options.h"
#include "shell/window.h"

namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

kelvarn::Result<void> setup(kelvarn::App& app, kelvarn::PrimaryInstance& instance) {
  kelvarn::Window* main_window = app.window("main");
  if (!main_window) return kelvarn::make_error("there is no window labelled main");
  kelvarn::restore_window_state(*main_window);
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
  const auto folder = kelvarn::app_data_dir();
  const std::filesystem::path lock_file = folder ? *folder / "kelvarn.lock" : "";
  const char* startup_id = std::getenv("DESKTOP_STARTUP_ID");
  kelvarn::Result<kelvarn::InstanceClaim> claim = kelvarn::claim_single_instance(
      kelvarn::kAppIdentifier, lock_file, startup_id ? startup_id : "");
  if (!claim) {
    fatal(std::string(kelvarn::kProductName) +
          " is already running but did not answer: " + claim.error());
  }
  if (!claim->primary && !claim->running_one_activated) {
    std::fprintf(stderr, "%s is already running\n", kelvarn::kProductName);
  }
  return std::move(claim->primary);
}

}  // namespace

int main(int argc, char** argv) {
  const kelvarn::RunOptions options = kelvarn::parse_run_options(std::span(argv, argc));
  // Options that answer and exit come before this: only a start that opens the panel claims it.
  const std::unique_ptr<kelvarn::PrimaryInstance> instance = claim_panel();
  if (!instance) return 0;
  if (const kelvarn::Result<void> toolkit = kelvarn::init_toolkit(argc, argv); !toolkit) {
    fatal(std::string("error while running ") + kelvarn::kProductName + ": " + toolkit.error());
  }

  kelvarn::GtkClipboardReader clipboard_reader;
  kelvarn::DesktopFileManager file_manager;
  kelvarn::CommandDispatcher dispatcher(
      kelvarn::CommandServices{&clipboard_reader, &file_manager, kelvarn::post_to_main_loop});

  kelvarn::AppBuilder builder;
  builder.plugin(std::make_unique<kelvarn::StorePlugin>())
      .plugin(
          std::make_unique<kelvarn::DialogPlugin>(std::make_unique<kelvarn::gtk::GtkFilePicker>()))
      .plugin(std::make_unique<kelvarn::AppPlugin>(kelvarn::make_app_config().identity))
      .plugin(std::make_unique<kelvarn::WindowPlugin>())
      .command_handler([&dispatcher](kelvarn::Invocation& invocation) {
        return dispatcher.dispatch(invocation);
      })
      .setup([&instance](kelvarn::App& app) { return setup(app, *instance); });

  kelvarn::Result<kelvarn::BuiltApp> app = std::move(builder).build(kelvarn::make_app_config());
  if (!app) fatal(std::string("error while running ") + kelvarn::kProductName + ": " + app.error());

  const kelvarn::Result<int> code =
      kelvarn::run_app(std::move(app).value(), kelvarn::embedded_assets(), options);
  if (!code) fatal(code.error());
  return *code;
}
