#pragma once

// Names made from a holster's template, such as "screenshot-{YYYY}-{MM}-{DD}-{hh}{mm}{ss}" or
// "invoice-{n}". {YYYY} {YY} {MM} {DD} {hh} {mm} {ss} are the parts of the local date and time;
// {n} is a counter taken from the names already in the folder, so numbering survives restarts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "YYYY-MM-DD hh:mm:ss", every field in its range.
Result<LocalTime> parse_local_time(std::string_view text);

enum class NameToken { Literal, Year4, Year2, Month, Day, Hour, Minute, Second, Counter };

struct NamePart {
  NameToken token = NameToken::Literal;
  std::string literal;  // Literal only
};

struct NameTemplate {
  std::vector<NamePart> parts;
  bool has_counter = false;
  bool has_date = false;
  std::size_t counter_part = 0;  // the index of the {n} among parts, when there is one
};

inline constexpr int kMaxCounterWidth = 9;
// A counter is read from at most this many digits, and goes no higher than kMaxCounter.
inline constexpr std::size_t kMaxCounterDigits = 18;
inline constexpr std::uint64_t kMaxCounter = 999'999'999'999'999'999ull;
// A file name holds at most 255 bytes; after what a template makes come the extension (".jpeg"
// at the longest) and, when the name is taken, a free name's number (" (10000)" at the most).
inline constexpr std::size_t kMaxNameBytes = 255 - 5 - 8;

// Refuses what could not make a file name with a text for the person who typed it: separators,
// NUL and other control characters, bytes that are not UTF-8, an unknown {part}, a second {n},
// or a template whose longest name (its counter at kMaxCounterDigits) is over kMaxNameBytes.
Result<NameTemplate> parse_name_template(std::string_view text);

struct CounterRule {
  int width = 3;               // zero-padded to at least this many digits
  bool restart_daily = false;  // only names of today's date count (needs a date in the template)
};

std::string expand_name(const NameTemplate& name_template, const LocalTime& now,
                        std::uint64_t counter, int width);

// The counter a name (without its extension) carries if the template made it; under a daily
// restart its date parts must be today's. Takes time in proportion to the name's length: the
// template has one counter, and all else in it has a fixed length.
std::optional<std::uint64_t> counter_in_name(const NameTemplate& name_template,
                                             std::string_view stem, const LocalTime& now,
                                             bool restart_daily);

// The name to offer: one past the highest counter among the folder's names (1 when none), with
// the time as given. A template without {n} is just the time put in. An error when the highest
// counter is already kMaxCounter, rather than a name that is taken.
Result<std::string> next_name(const NameTemplate& name_template,
                              std::span<const std::string> folder_names, const LocalTime& now,
                              const CounterRule& rule);

}  // namespace kelvarn
