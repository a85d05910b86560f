#include "shell/plugins/store/store_json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "shell/plugins/store/store_json_output.h"
#include "shell/plugins/store/store_json_string.h"

namespace kelvarn::store {
namespace {

using Json = nlohmann::json;

constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
constexpr std::size_t kNumberRoom = 32;  // the longest double or 64-bit integer text fits

template <class Number>
void write_number(JsonOutput& out, Number value) {
  char* to = out.room_for(kNumberRoom);
  out.advance_to(std::to_chars(to, to + kNumberRoom, value).ptr);
}

// Integral values within 2^53 as integers, others shortest round-trip, non-finite ones as null.
void write_double(JsonOutput& out, double value) {
  if (!std::isfinite(value)) {
    out.put("null");
  } else if (std::trunc(value) == value && std::fabs(value) <= kLargestExactInteger) {
    // A whole number keeps no fraction; -0 becomes 0 as a script would print it.
    write_number(out, static_cast<std::int64_t>(value));
  } else {
    write_number(out, value);
  }
}

class Writer {
 public:
  Writer(JsonOutput& out, JsonLayout layout) : out_(out), pretty_(layout == JsonLayout::Pretty) {}

  void value(const Json& json, int depth) {
    switch (json.type()) {
      case Json::value_t::object:
        container(json.get_ref<const Json::object_t&>(), depth, '{', '}');
        return;
      case Json::value_t::array:
        container(json.get_ref<const Json::array_t&>(), depth, '[', ']');
        return;
      case Json::value_t::string:
        write_json_string(out_, json.get_ref<const Json::string_t&>());
        return;
      case Json::value_t::boolean:
        out_.put(json.get<bool>() ? "true" : "false");
        return;
      case Json::value_t::number_integer:
        write_number(out_, json.get<std::int64_t>());
        return;
      case Json::value_t::number_unsigned:
        write_number(out_, json.get<std::uint64_t>());
        return;
      case Json::value_t::number_float:
        write_double(out_, json.get<double>());
        return;
      case Json::value_t::null:
      case Json::value_t::binary:
      case Json::value_t::discarded:
        out_.put("null");
        return;
    }
  }

 private:
  // "[]" and "{}" stay on one line; otherwise one item per line. The containers are walked
  // directly: the library's item views cost more than the writing itself.
  template <class Items>
  void container(const Items& items, int depth, char open, char close) {
    out_.put(open);
    bool first = true;
    for (const auto& item : items) {
      if (!first) out_.put(',');
      first = false;
      line(depth + 1);
      this->item(item, depth + 1);
    }
    if (!first) line(depth);
    out_.put(close);
  }

  void item(const Json& element, int depth) { value(element, depth); }

  void item(const Json::object_t::value_type& member, int depth) {
    write_json_string(out_, member.first);
    out_.put(pretty_ ? std::string_view(": ") : std::string_view(":"));
    value(member.second, depth);
  }

  // A line break and the indent of `depth`, written in one go.
  void line(int depth) {
    if (!pretty_) return;
    const auto width = static_cast<std::size_t>(depth) * 2;
    char* to = out_.room_for(width + 1);
    to[0] = '\n';
    std::memset(to + 1, ' ', width);
    out_.advance_to(to + 1 + width);
  }

  JsonOutput& out_;
  bool pretty_;
};

}  // namespace

std::string write_json(const Json& value, JsonLayout layout) {
  std::string text;
  text.resize(write_json_into(text, value, layout).size());
  return text;
}

std::string_view write_json_into(std::string& room, const Json& value, JsonLayout layout) {
  JsonOutput out(room);
  Writer(out, layout).value(value, 0);
  return out.text();
}

void write_json_in_pieces(std::string& room, const Json& value, JsonLayout layout, JsonSink sink,
                          std::size_t piece_size) {
  JsonOutput out(room, std::move(sink), piece_size);
  Writer(out, layout).value(value, 0);
  out.finish();
}

}  // namespace kelvarn::store
