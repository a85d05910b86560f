#pragma once

// How many bytes copied files and folders hold, counted within a bound: a listing of a large
// tree (or of one that never ends) says "more than" instead of holding up whoever asked.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvarn {

struct CountBounds {
  // Entries examined over all the sources together.
  std::uint64_t entries = 100'000;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Bounds a listing is counted within: the usual number of entries, and two seconds from now.
CountBounds listing_bounds();

struct SourceCount {
  std::uint64_t bytes = 0;
  // False when the bound was reached first, or part of the tree cannot be counted (a folder of
  // the system's own tables): the source holds more than bytes.
  bool complete = true;
};

// The bytes each source holds: a file's size, a folder's files together. A source that is a link
// counts as what it leads to, as it is copied; links inside a folder count nothing and are never
// followed. Unreadable parts count nothing.
std::vector<SourceCount> count_sources(const std::vector<std::string>& sources,
                                       const CountBounds& bounds);

}  // namespace kelvarn
