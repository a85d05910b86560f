#include "shell/plugins/store/store_json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "shell/plugins/store/store_utf8.h"

namespace kelvarn::store {
namespace {

constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53

using Json = nlohmann::json;

template <class Number>
void append_number(std::string& out, Number value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

bool needs_escape(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\';
}

void append_escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

void append_valid_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!needs_escape(byte)) continue;
    out.append(text.data() + run_start, i - run_start);
    append_escape(out, byte);
    run_start = i + 1;
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out += '"';
}

class Writer {
 public:
  Writer(std::string& out, JsonLayout layout) : out_(out), pretty_(layout == JsonLayout::Pretty) {}

  void value(const Json& json, int depth) {
    switch (json.type()) {
      case Json::value_t::object:
        object(json, depth);
        return;
      case Json::value_t::array:
        array(json, depth);
        return;
      case Json::value_t::string:
        append_json_string(out_, json.get_ref<const Json::string_t&>());
        return;
      case Json::value_t::boolean:
        out_ += json.get<bool>() ? "true" : "false";
        return;
      case Json::value_t::number_integer:
        append_number(out_, json.get<std::int64_t>());
        return;
      case Json::value_t::number_unsigned:
        append_number(out_, json.get<std::uint64_t>());
        return;
      case Json::value_t::number_float:
        append_json_double(out_, json.get<double>());
        return;
      case Json::value_t::null:
      case Json::value_t::binary:
      case Json::value_t::discarded:
        out_ += "null";
        return;
    }
  }

 private:
  // "[]" and "{}" stay on one line; otherwise one item per line.
  void object(const Json& json, int depth) {
    container(json, depth, "{}", [this, depth](const auto& item) {
      append_json_string(out_, item.key());
      out_ += pretty_ ? ": " : ":";
      value(item.value(), depth + 1);
    });
  }

  void array(const Json& json, int depth) {
    container(json, depth, "[]",
              [this, depth](const auto& item) { value(item.value(), depth + 1); });
  }

  template <class WriteItem>
  void container(const Json& json, int depth, std::string_view brackets, WriteItem write_item) {
    out_ += brackets[0];
    bool first = true;
    for (const auto& item : json.items()) {
      separator(first, depth + 1);
      write_item(item);
    }
    if (!first) line(depth);
    out_ += brackets[1];
  }

  void separator(bool& first, int depth) {
    if (!first) out_ += ',';
    first = false;
    line(depth);
  }

  void line(int depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  std::string& out_;
  bool pretty_;
};

}  // namespace

std::string write_json(const Json& value, JsonLayout layout) {
  std::string out;
  Writer(out, layout).value(value, 0);
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  if (is_valid_utf8(text)) {
    append_valid_string(out, text);
  } else {
    append_valid_string(out, repair_utf8(text));
  }
}

void append_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
  } else if (std::trunc(value) == value && std::fabs(value) <= kLargestExactInteger) {
    // A whole number keeps no fraction; -0 becomes 0 as a script would print it.
    append_number(out, static_cast<std::int64_t>(value));
  } else {
    append_number(out, value);
  }
}

}  // namespace kelvarn::store
