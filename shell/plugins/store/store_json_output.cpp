#include "shell/plugins/store/store_json_output.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelvarn::store {
namespace {

constexpr std::size_t kSmallestRoom = 4096;

}  // namespace

JsonOutput::JsonOutput(std::string& room)
    : room_(room), end_of_text_(room.data()), end_(room.data() + room.size()) {}

JsonOutput::JsonOutput(std::string& room, JsonSink sink, std::size_t piece_size)
    : room_(room), sink_(std::move(sink)) {
  const std::size_t size = std::max(piece_size, kSmallestRoom);
  if (room_.size() < size) room_.resize(size);
  // A larger room kept from earlier writes is used only up to the piece size.
  end_of_text_ = room_.data();
  end_ = room_.data() + size;
}

void JsonOutput::finish() {
  if (sink_ && end_of_text_ != room_.data()) hand_on();
}

void JsonOutput::put(std::string_view bytes) {
  char* position = room_for(bytes.size());
  std::memcpy(position, bytes.data(), bytes.size());
  end_of_text_ = position + bytes.size();
}

void JsonOutput::hand_on() {
  sink_(text());
  end_of_text_ = room_.data();
}

void JsonOutput::grow(std::size_t count) {
  if (sink_ && end_of_text_ != room_.data()) {
    hand_on();
    if (static_cast<std::size_t>(end_ - end_of_text_) >= count) return;
  }
  const auto used = static_cast<std::size_t>(end_of_text_ - room_.data());
  // Doubling keeps the number of moves small for texts of any size.
  room_.resize(std::max({room_.size() * 2, used + count, kSmallestRoom}));
  end_of_text_ = room_.data() + used;
  end_ = room_.data() + room_.size();
}

}  // namespace kelvarn::store
