/*
 * Parses name templates, fills them in and reads the counter back out of existing names.
 * parse_name_template turns the text into a list of parts; expand_name writes those parts out in
 * order, while match_from walks the same list against a name. next_name joins the two directions:
 * it reads a counter from each folder name through counter_in_name, takes the highest and expands
 * the template from there. No state is kept between calls, so the folder's names are the only
 * memory of the count.
 */
#include "commands/name_template.h"

#include <algorithm>
#include <array>
#include <charconv>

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

// Matches the parts from `part` on against the rest of the name; the counter found is kept in
// `counter`. Every {n} in one name must carry the same number.
bool match_from(const NameTemplate& name_template, std::size_t part, std::string_view rest,
                const LocalTime& now, bool daily, std::optional<std::uint64_t>& counter) {
  // The whole name must be used up, so "invoice-7 copy" does not match "invoice-{n}".
  if (part == name_template.parts.size()) return rest.empty();
  const NamePart& current = name_template.parts[part];
  if (current.token == NameToken::Literal) {
    if (!rest.starts_with(current.literal)) return false;
    return match_from(name_template, part + 1, rest.substr(current.literal.size()), now, daily,
                      counter);
  }
  if (current.token == NameToken::Counter) {
    // For "{n}0" against "100", taking all three digits leaves nothing for the literal; taking two
    // gives counter 10 and a match. The cap of 18 digits keeps each value within 64 bits.
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // Longest first; shorter runs leave digits to a literal or a part that follows.
    for (std::size_t take = std::min<std::size_t>(digits, 18); take > 0; --take) {
      const std::optional<std::uint64_t> value = read_number(rest.substr(0, take));
      // Compares values, not digits: "{n}-{n}" accepts "007-7" and refuses "7-8".
      if (counter && value != counter) continue;
      // Works on a copy, so an attempt that fails further on leaves the caller's counter as it
      // was.
      std::optional<std::uint64_t> tried = counter ? counter : value;
      if (match_from(name_template, part + 1, rest.substr(take), now, daily, tried)) {
        counter = tried;
        return true;
      }
    }
    return false;
  }
  const std::size_t width = fixed_width(current.token);
  if (rest.size() < width || !all_digits(rest.substr(0, width))) return false;
  // Only date parts are held to today; the hour, minute and second may differ, so names from
  // earlier in the day still count.
  if (daily && is_date(current.token) &&
      *read_number(rest.substr(0, width)) !=
          static_cast<std::uint64_t>(time_value(current.token, now))) {
    return false;
  }
  return match_from(name_template, part + 1, rest.substr(width), now, daily, counter);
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
  if (text.size() > kMaxTemplateLength) {
    return make_error("The name is longer than " + std::to_string(kMaxTemplateLength) +
                      " characters");
  }
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  if (text.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return make_error("The name must not contain / or \\");
  }
  NameTemplate result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t stray = text.find('}', at);
    // npos is the largest value, so with no brace left neither is smaller and the rest becomes a
    // literal. In "a}b{n}" the } at 1 comes before the { at 3 and is refused.
    if (stray < open) return make_error("A } stands without its {");
    add_literal(result, text.substr(at, open - at));
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) return make_error("A { is not closed");
    // Runs to the first }, so "{a{n}" yields the name "a{n", which is refused as unknown.
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto known = std::find_if(kTokens.begin(), kTokens.end(),
                                    [name](const TokenName& token) { return token.text == name; });
    if (known == kTokens.end()) {
      return make_error("Unknown part {" + std::string(name) +
                        "}: use {YYYY} {YY} {MM} {DD} {hh} {mm} {ss} {n}");
    }
    result.parts.push_back({known->token, {}});
    result.has_counter = result.has_counter || known->token == NameToken::Counter;
    result.has_date = result.has_date || is_date(known->token);
    at = close + 1;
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
  std::optional<std::uint64_t> counter;
  if (!match_from(name_template, 0, stem, now, restart_daily, counter)) return std::nullopt;
  return counter;
}

std::string next_name(const NameTemplate& name_template, std::span<const std::string> folder_names,
                      const LocalTime& now, const CounterRule& rule) {
  std::uint64_t highest = 0;
  if (name_template.has_counter) {
    for (const std::string& file : folder_names) {
      // The stem: a counted name keeps its number whatever format it was saved in.
      const std::size_t dot = file.rfind('.');
      // Cuts at the last dot only, so "a.b.png" gives "a.b"; a name whose only dot leads, such as
      // ".png", stays whole.
      const std::string_view stem = std::string_view(file).substr(
          0, dot == std::string::npos || dot == 0 ? file.size() : dot);
      const std::optional<std::uint64_t> counter =
          counter_in_name(name_template, stem, now, rule.restart_daily && name_template.has_date);
      // Names the template did not make are skipped. With "invoice-{n}" and width 3,
      // "invoice-007.pdf", "invoice-12.png" and "notes.txt" give 12, and the name offered is
      // "invoice-013".
      if (counter) highest = std::max(highest, *counter);
    }
  }
  // Stops at 18 nines, the largest counter match_from can read back.
  const std::uint64_t next = highest >= 999'999'999'999'999'999ull ? highest : highest + 1;
  return expand_name(name_template, now, next, rule.width);
}

}  // namespace kelvarn
