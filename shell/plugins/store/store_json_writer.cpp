#include "shell/plugins/store/store_json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

struct Escape {
  char text[7];
  unsigned char length;
};

// The escaped form of every byte below 0x80 that needs one.
constexpr std::array<Escape, 0x80> make_escapes() {
  constexpr char kHex[] = "0123456789abcdef";
  std::array<Escape, 0x80> table{};
  for (unsigned byte = 0; byte < 0x20; ++byte) {
    table[byte] = Escape{{'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F], 0}, 6};
  }
  table['"'] = Escape{"\\\"", 2};
  table['\\'] = Escape{"\\\\", 2};
  table['\b'] = Escape{"\\b", 2};
  table['\t'] = Escape{"\\t", 2};
  table['\n'] = Escape{"\\n", 2};
  table['\f'] = Escape{"\\f", 2};
  table['\r'] = Escape{"\\r", 2};
  return table;
}

constexpr std::array<Escape, 0x80> kEscapes = make_escapes();
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_two_byte_sequence(const char* bytes, std::size_t available) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  return available >= 2 && lead >= 0xC2 && lead <= 0xDF &&
         (static_cast<unsigned char>(bytes[1]) & 0xC0) == 0x80;
}

// The plain bytes of a short rest (or a short text), one at a time.
std::size_t plain_tail(const char* data, std::size_t i, std::size_t size) {
  while (i < size) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte >= 0x80 || needs_escape(byte)) break;
    ++i;
  }
  return i;
}

// Bytes from `from` that are plain ASCII with nothing to escape: the common case of every text,
// skipped many at a time.
#if defined(__SSE2__)
std::size_t plain_run(const char* data, std::size_t from, std::size_t size) {
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  std::size_t i = from;
  while (size - i >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    // Signed bytes: below the space means a control character or a byte of 0x80 and up.
    const __m128i special =
        _mm_or_si128(_mm_cmplt_epi8(block, space),
                     _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)));
    const int mask = _mm_movemask_epi8(special);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
  return plain_tail(data, i, size);
}
#else
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

constexpr std::uint64_t has_zero_byte(std::uint64_t x) {
  return (x - kOnes) & ~x & kHighBits;
}

bool is_plain_block(const char* bytes) {
  std::uint64_t x;
  std::memcpy(&x, bytes, sizeof x);
  if (x & kHighBits) return false;
  const std::uint64_t below_space = (x - kOnes * 0x20) & ~x & kHighBits;
  return (below_space | has_zero_byte(x ^ (kOnes * '"')) | has_zero_byte(x ^ (kOnes * '\\'))) == 0;
}

std::size_t plain_run(const char* data, std::size_t from, std::size_t size) {
  std::size_t i = from;
  while (size - i >= 8 && is_plain_block(data + i)) i += 8;
  return plain_tail(data, i, size);
}
#endif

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
  // "[]" and "{}" stay on one line; otherwise one item per line. The containers are walked
  // directly: the library's item views cost more than the writing itself.
  void object(const Json& json, int depth) {
    container(json.get_ref<const Json::object_t&>(), depth, "{}",
              [this, depth](const auto& member) {
                append_json_string(out_, member.first);
                out_ += pretty_ ? ": " : ":";
                value(member.second, depth + 1);
              });
  }

  void array(const Json& json, int depth) {
    container(json.get_ref<const Json::array_t&>(), depth, "[]",
              [this, depth](const Json& element) { value(element, depth + 1); });
  }

  template <class Items, class WriteItem>
  void container(const Items& items, int depth, std::string_view brackets, WriteItem write_item) {
    out_ += brackets[0];
    bool first = true;
    for (const auto& item : items) {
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
    // One append for the line break and its indent, up to a depth that covers every real file.
    static constexpr std::string_view kIndents =
        "\n                                                                ";
    const auto width = static_cast<std::size_t>(depth) * 2;
    if (width < kIndents.size()) {
      out_.append(kIndents.data(), width + 1);
    } else {
      out_ += '\n';
      out_.append(width, ' ');
    }
  }

  std::string& out_;
  bool pretty_;
};

}  // namespace

std::string write_json(const Json& value, JsonLayout layout) {
  std::string out;
  write_json_into(out, value, layout);
  return out;
}

void write_json_into(std::string& out, const Json& value, JsonLayout layout) {
  out.clear();
  Writer(out, layout).value(value, 0);
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t run_start = 0;  // copied whole when something has to be written in its place
  std::size_t i = 0;
  const auto put_instead = [&](std::string_view replacement) {
    out.append(data + run_start, i - run_start);
    out.append(replacement);
    run_start = ++i;
  };
  while (i < size) {
    i = plain_run(data, i, size);
    if (i == size) break;
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte >= 0x80) {
      // Two-byte sequences (accented Latin letters) are checked here, the rest by the full rule.
      const std::size_t length =
          is_two_byte_sequence(data + i, size - i) ? 2 : utf8_sequence_length(text, i);
      if (length == 0) {
        put_instead(kReplacement);
      } else {
        i += length;
      }
    } else {
      put_instead({kEscapes[byte].text, kEscapes[byte].length});
    }
  }
  out.append(data + run_start, size - run_start);
  out += '"';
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
