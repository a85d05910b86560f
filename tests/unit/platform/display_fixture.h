#pragma once

// What the clipboard tests against a real X server share: a clipboard owner that is another
// program (xclip), and the main loop run for a while.

#include <gtk/gtk.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace kelvarn {

// An xclip process that owns the clipboard until it is stopped or ended.
class ClipboardOwner {
 public:
  ClipboardOwner(const std::string& target, const std::filesystem::path& file) {
    pid_ = fork();
    if (pid_ == 0) {
      std::string target_copy = target;
      std::string file_copy = file.string();
      execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-t", target_copy.c_str(), "-i",
             file_copy.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait until the X server names xclip as the owner; asked from outside, so that no cached
    // answer of this process can stand in for it.
    for (int i = 0; i < 500 && !offered(target); ++i) g_usleep(10000);
  }
  ~ClipboardOwner() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  void pause() { kill(pid_, SIGSTOP); }
  void resume() { kill(pid_, SIGCONT); }

 private:
  static bool offered(const std::string& target) {
    FILE* targets = popen("xclip -o -selection clipboard -t TARGETS 2>/dev/null", "r");
    if (targets == nullptr) return false;
    std::string listed;
    char line[256];
    while (fgets(line, sizeof line, targets) != nullptr) listed += line;
    pclose(targets);
    return listed.find(target + "\n") != std::string::npos;
  }

  pid_t pid_ = -1;
};

inline void spin_for(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
}

}  // namespace kelvarn
