#include "commands/name_template.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/utf8.h"

namespace kelvarn {
namespace {

struct TokenName {
  std::string_view text;
  NameToken token;
};

constexpr std::array<TokenName, 8> kTokens = {{
    {"YYYY", NameToken::Year4},
    {"YY", NameToken::Year2},
    {"MM", NameToken::Month},
    {"DD", NameToken::Day},
    {"hh", NameToken::Hour},
    {"mm", NameToken::Minute},
    {"ss", NameToken::Second},
    {"n", NameToken::Counter},
}};

bool is_date(NameToken token) {
  return token == NameToken::Year4 || token == NameToken::Year2 || token == NameToken::Month ||
         token == NameToken::Day;
}

// Digits a date or time part is written with.
std::size_t fixed_width(NameToken token) {
  return token == NameToken::Year4 ? 4 : 2;
}

// Literal and Counter fall to the default; match_from and expand_name deal with both before they
// call this.
int time_value(NameToken token, const LocalTime& now) {
  switch (token) {
    case NameToken::Year4:
      return now.year;
    case NameToken::Year2:
      return now.year % 100;
    case NameToken::Month:
      return now.month;
    case NameToken::Day:
      return now.day;
    case NameToken::Hour:
      return now.hour;
    case NameToken::Minute:
      return now.minute;
    case NameToken::Second:
      return now.second;
    default:
      return 0;
  }
}

// Pads but never cuts: 7 at width 3 gives "007", 1234 stays "1234".
std::string padded(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty only when the text is not all digits or overflows 64 bits; a partial read does not count.
std::optional<std::uint64_t> read_number(std::string_view digits) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Dereferences without a check, so the caller must have made sure that the field holds digits.
int read_field(std::string_view text, std::size_t at, std::size_t width) {
  return static_cast<int>(*read_number(text.substr(at, width)));
}

void add_literal(NameTemplate& result, std::string_view text) {
  // Keeps empty parts out of the list: "{n}" becomes one Counter part with no literal around it.
  if (text.empty()) return;
  if (!result.parts.empty() && result.parts.back().token == NameToken::Literal) {
    result.parts.back().literal.append(text);
  } else {
    result.parts.push_back({NameToken::Literal, std::string(text)});
  }
}

// How many bytes the parts make besides the counter: literals and date and time parts have one
// width each.
std::size_t fixed_length(std::span<const NamePart> parts) {
  std::size_t length = 0;
  for (const NamePart& part : parts) {
    if (part.token == NameToken::Literal) {
      length += part.literal.size();
    } else if (part.token != NameToken::Counter) {
      length += fixed_width(part.token);
    }
  }
  return length;
}

// Whether the parts, none of them the counter, make exactly `text`; under a daily restart the
// date parts must be today's. Each byte of text is looked at once.
bool matches_fixed(std::span<const NamePart> parts, std::string_view text, const LocalTime& now,
                   bool daily) {
  std::size_t at = 0;
  for (const NamePart& part : parts) {
    if (part.token == NameToken::Literal) {
      if (text.substr(at, part.literal.size()) != part.literal) return false;
      at += part.literal.size();
      continue;
    }
    const std::size_t width = fixed_width(part.token);
    const std::string_view field = text.substr(at, width);
    if (field.size() != width || !all_digits(field)) return false;
    if (daily && is_date(part.token) &&
        *read_number(field) != static_cast<std::uint64_t>(time_value(part.token, now))) {
      return false;
    }
    at += width;
  }
  return at == text.size();
}

// The bytes a template can make at the most: its counter at its longest.
std::size_t longest_name(const NameTemplate& name_template) {
  return fixed_length(name_template.parts) + (name_template.has_counter ? kMaxCounterDigits : 0);
}

// Names become file names: no byte sequence that is not text, and no control character.
std::optional<std::string> unfit_character(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 0) return "The name is not valid UTF-8 text";
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto next = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
    // C0 and DEL are one byte; C1 is U+0080 to U+009F, written C2 80 to C2 9F.
    if (lead < 0x20 || lead == 0x7F || (lead == 0xC2 && next < 0xA0)) {
      return "The name must not contain control characters";
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace

Result<LocalTime> parse_local_time(std::string_view text) {
  // YYYY-MM-DD hh:mm:ss
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  bool shaped = text.size() == kShape.size();
  // A wrong length skips the loop, which keeps the index inside kShape. A '0' in the shape stands
  // for any digit, and other characters must match exactly.
  for (std::size_t i = 0; shaped && i < text.size(); ++i) {
    shaped = kShape[i] == '0' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kShape[i];
  }
  if (!shaped) return make_error("The time must read YYYY-MM-DD hh:mm:ss");
  LocalTime time{read_field(text, 0, 4),  read_field(text, 5, 2),  read_field(text, 8, 2),
                 read_field(text, 11, 2), read_field(text, 14, 2), read_field(text, 17, 2)};
  // Hours, minutes and seconds need no lower bound, since the digits cannot form a negative
  // number. Second 60 is accepted, as in a leap second.
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour > 23 ||
      time.minute > 59 || time.second > 60) {
    return make_error("The time is out of range");
  }
  return time;
}

Result<NameTemplate> parse_name_template(std::string_view text) {
  if (text.empty()) return make_error("The name is empty");
  if (text.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return make_error("The name must not contain / or \\");
  }
  if (std::optional<std::string> unfit = unfit_character(text)) return make_error(*unfit);
  NameTemplate result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t stray = text.find('}', at);
    if (stray < open) return make_error("A } stands without its {");
    add_literal(result, text.substr(at, open - at));
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) return make_error("A { is not closed");
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto known = std::find_if(kTokens.begin(), kTokens.end(),
                                    [name](const TokenName& token) { return token.text == name; });
    if (known == kTokens.end()) {
      return make_error("Unknown part {" + std::string(name) +
                        "}: use {YYYY} {YY} {MM} {DD} {hh} {mm} {ss} {n}");
    }
    if (known->token == NameToken::Counter) {
      if (result.has_counter) return make_error("Use {n} only once in a name");
      result.has_counter = true;
      result.counter_part = result.parts.size();
    }
    result.parts.push_back({known->token, {}});
    result.has_date = result.has_date || is_date(known->token);
    at = close + 1;
  }
  if (longest_name(result) > kMaxNameBytes) {
    return make_error("The name is too long: it must fit in " + std::to_string(kMaxNameBytes) +
                      " bytes, counting " + std::to_string(kMaxCounterDigits) + " for {n}");
  }
  return result;
}

std::string expand_name(const NameTemplate& name_template, const LocalTime& now,
                        std::uint64_t counter, int width) {
  std::string name;
  for (const NamePart& part : name_template.parts) {
    if (part.token == NameToken::Literal) {
      name += part.literal;
    } else if (part.token == NameToken::Counter) {
      // The clamp also stops a negative width from turning into a huge size_t. It limits the
      // padding, not the counter's digits.
      name += padded(counter, static_cast<std::size_t>(std::clamp(width, 1, kMaxCounterWidth)));
    } else {
      name +=
          padded(static_cast<std::uint64_t>(time_value(part.token, now)), fixed_width(part.token));
    }
  }
  return name;
}

std::optional<std::uint64_t> counter_in_name(const NameTemplate& name_template,
                                             std::string_view stem, const LocalTime& now,
                                             bool restart_daily) {
  if (!name_template.has_counter) return std::nullopt;
  // Everything but the counter has a fixed length, so the counter's digits are what is left
  // between the parts before it and those after it: one pass over the name, never a search.
  const std::span<const NamePart> parts(name_template.parts);
  const std::span<const NamePart> before = parts.first(name_template.counter_part);
  const std::span<const NamePart> after = parts.subspan(name_template.counter_part + 1);
  const std::size_t head = fixed_length(before);
  const std::size_t tail = fixed_length(after);
  if (stem.size() <= head + tail) return std::nullopt;
  const std::string_view digits = stem.substr(head, stem.size() - head - tail);
  if (digits.size() > kMaxCounterDigits || !all_digits(digits)) return std::nullopt;
  if (!matches_fixed(before, stem.substr(0, head), now, restart_daily) ||
      !matches_fixed(after, stem.substr(stem.size() - tail), now, restart_daily)) {
    return std::nullopt;
  }
  return read_number(digits);
}

Result<std::string> next_name(const NameTemplate& name_template,
                              std::span<const std::string> folder_names, const LocalTime& now,
                              const CounterRule& rule) {
  std::uint64_t highest = 0;
  if (name_template.has_counter) {
    for (const std::string& file : folder_names) {
      // The stem: a counted name keeps its number whatever format it was saved in.
      const std::size_t dot = file.rfind('.');
      const std::string_view stem = std::string_view(file).substr(
          0, dot == std::string::npos || dot == 0 ? file.size() : dot);
      const std::optional<std::uint64_t> counter =
          counter_in_name(name_template, stem, now, rule.restart_daily && name_template.has_date);
      if (counter) highest = std::max(highest, *counter);
    }
  }
  if (highest >= kMaxCounter) {
    return make_error("The counter cannot go past " + std::to_string(kMaxCounter));
  }
  return expand_name(name_template, now, highest + 1, rule.width);
}

}  // namespace kelvarn
