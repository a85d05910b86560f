#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/name_template.h"

namespace {

// The time when none is given, or the given one is refused.
constexpr kelvarn::LocalTime kNow{2026, 3, 4, 5, 6, 7};

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

// The first byte is the counter's rule (width and daily restart); then, one a line: the
// template, a time, and the folder's names. The name offered holds no separator, fits a file name
// with room for its extension, and is counted on the next save.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const kelvarn::CounterRule rule{static_cast<int>(data[0] & 0x0f) - 2, (data[0] & 0x10) != 0};
  const std::vector<std::string_view> lines =
      lines_of(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (lines.empty()) return 0;
  const auto name_template = kelvarn::parse_name_template(lines[0]);
  if (!name_template) {
    if (name_template.error().empty()) std::abort();
    return 0;
  }
  kelvarn::LocalTime now = kNow;
  if (lines.size() > 1) {
    if (const auto given = kelvarn::parse_local_time(lines[1])) now = *given;
  }
  const std::vector<std::string> folder(lines.begin() + std::min<std::size_t>(lines.size(), 2),
                                        lines.end());
  const auto offered = kelvarn::next_name(*name_template, folder, now, rule);
  if (!offered) {
    // Only a counter at its end is refused.
    if (!name_template->has_counter || offered.error().empty()) std::abort();
    return 0;
  }
  if (offered->empty() || offered->size() > kelvarn::kMaxNameBytes ||
      offered->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    std::abort();
  }
  if (!name_template->has_counter) {
    if (*offered != kelvarn::expand_name(*name_template, now, 1, rule.width)) std::abort();
    return 0;
  }
  // The offered name is one the template made, and once saved it is counted: the next save is
  // offered another name, or told that the counter is at its end.
  const bool daily = rule.restart_daily && name_template->has_date;
  if (!kelvarn::counter_in_name(*name_template, *offered, now, daily)) std::abort();
  std::vector<std::string> after_save = folder;
  after_save.push_back(*offered + ".png");
  const auto next = kelvarn::next_name(*name_template, after_save, now, rule);
  if (next && *next == *offered) std::abort();
  return 0;
}
