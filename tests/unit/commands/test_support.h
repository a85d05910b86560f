/*
 * Turns test values into an Invocation and keeps the replies it produces. json_string quotes
 * single values for the argument text, and make_invocation ties the responder to a shared Replies
 * that the test reads after dispatching. TempFolder and the byte helpers cover the disk side,
 * where a test prepares files and checks the result.
 */
#pragma once

// Shared helpers for the command tests: a temporary folder and a reply recorder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "shell/invocation.h"

namespace kelvarn::testing {

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X in place, so it needs a writable string. If it fails, path_
    // stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvarn-cmd-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  // The iteration order is unspecified, so a folder with several entries needs sorting before it
  // is compared with a list.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as empty, the same as an empty file.
inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every answer the call received, in order (a Responder passes on the first only).
struct Replies {
  std::vector<Reply> received;

  bool resolved_with(const std::string& json) const {
    return received.size() == 1 && received[0].ok && received[0].body == json;
  }
  bool rejected_with(const std::string& text) const {
    return received.size() == 1 && !received[0].ok && received[0].body == text;
  }
};

inline Invocation make_invocation(std::string command, std::string args_json,
                                  const std::shared_ptr<Replies>& replies) {
  Invocation invocation;
  invocation.command = std::move(command);
  invocation.args_json = std::move(args_json);
  // The lambda shares ownership of the recorder, so a late reply still has somewhere to go.
  invocation.responder = Responder([replies](Reply reply) { replies->received.push_back(reply); });
  return invocation;
}

// A JSON string literal for a test value (quotes, backslashes and control bytes escaped).
inline std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace kelvarn::testing
