#include "shell/command_name.h"

#include <cstdint>
#include <optional>

namespace kelvarn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Expects no surrogates: the caller has joined or replaced them. For example 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The four hex digits of a \u escape whose 'u' is at text[at].
std::optional<char32_t> hex_unit(std::string_view text, std::size_t at) {
  // The length test comes first, so an index at or past the end is never read.
  if (at + 5 > text.size() || text[at] != 'u') return std::nullopt;
  char32_t unit = 0;
  for (std::size_t i = at + 1; i < at + 5; ++i) {
    const char c = text[i];
    unit <<= 4;
    if (c >= '0' && c <= '9') {
      unit |= static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      unit |= static_cast<char32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      unit |= static_cast<char32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return unit;
}

std::optional<char> simple_escape(char c) {
  switch (c) {
    case '"':
    case '\\':
    case '/':
      return c;
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return std::nullopt;
  }
}

}  // namespace

Result<std::string> command_name_from_json(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') {
    return make_error("The command name is not a JSON string");
  }
  const std::string_view body = literal.substr(1, literal.size() - 2);
  std::string name;
  name.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    // A bare quote would end the literal early, leaving text after it.
    if (c == '"') return make_error("The command name is not a JSON string");
    if (c != '\\') {
      name += c;
      continue;
    }
    // This also catches a literal whose last quote is itself escaped, since the body then ends in
    // a backslash.
    if (++i >= body.size()) return make_error("The command name ends inside an escape");
    if (const auto plain = simple_escape(body[i])) {
      name += *plain;
      continue;
    }
    const auto unit = hex_unit(body, i);
    if (!unit) return make_error("The command name has an unknown escape");
    // Moves from the 'u' to the last hex digit; the loop's own increment steps past it.
    i += 4;
    char32_t code = *unit;
    if (is_high(code)) {
      // A second escape would have its backslash at i + 1 and its 'u' at i + 2. A malformed one
      // counts as no partner here and is reported when the loop reaches it.
      const auto next =
          i + 2 < body.size() && body[i + 1] == '\\' ? hex_unit(body, i + 2) : std::nullopt;
      if (next && is_low(*next)) {
        // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (*next - 0xDC00);
        i += 6;
      } else {
        code = kReplacement;
      }
    } else if (is_low(code)) {
      code = kReplacement;
    }
    append_utf8(name, code);
  }
  return name;
}

}  // namespace kelvarn
