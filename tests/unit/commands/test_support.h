#pragma once

// Shared helpers for the command tests: file bytes, a reply recorder, and the temporary folder of
// tests/shared/.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/invocation.h"
#include "tests/shared/temp_folder.h"

namespace kelvarn::testing {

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
