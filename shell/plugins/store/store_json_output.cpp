#include "shell/plugins/store/store_json_output.h"

#include <algorithm>
#include <cstring>

namespace kelvarn::store {
namespace {

constexpr std::size_t kSmallestRoom = 4096;

}  // namespace

JsonOutput::JsonOutput(std::string& room)
    : room_(room), end_of_text_(room.data()), end_(room.data() + room.size()) {}

void JsonOutput::put(std::string_view bytes) {
  char* position = room_for(bytes.size());
  std::memcpy(position, bytes.data(), bytes.size());
  end_of_text_ = position + bytes.size();
}

void JsonOutput::grow(std::size_t count) {
  const auto used = static_cast<std::size_t>(end_of_text_ - room_.data());
  // Doubling keeps the number of moves small for texts of any size.
  room_.resize(std::max({room_.size() * 2, used + count, kSmallestRoom}));
  end_of_text_ = room_.data() + used;
  end_ = room_.data() + room_.size();
}

}  // namespace kelvarn::store
