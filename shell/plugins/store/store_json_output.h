#pragma once

// The growing end of a text being written: callers ask for room, write through a plain pointer
// and move the end on. Checking capacity once per token instead of once per byte is what keeps
// writing a large store cheap.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kelvarn::store {

// Takes the text in pieces as it is produced (to pass it on to a file, say).
using JsonSink = std::function<void(std::string_view piece)>;

class JsonOutput {
 public:
  // Writes from the start of `room`; its whole size is used as space, grown when needed and left
  // at that size, so that a buffer kept between writes is neither reallocated nor cleared.
  explicit JsonOutput(std::string& room);
  // Hands the text to `sink` in pieces of about `piece_size` bytes instead of keeping it whole, so
  // that the room stays that small and the text can leave while the rest is written. finish()
  // hands on the last piece.
  JsonOutput(std::string& room, JsonSink sink, std::size_t piece_size);
  JsonOutput(const JsonOutput&) = delete;
  JsonOutput& operator=(const JsonOutput&) = delete;

  // At least `count` writable bytes at the returned position.
  char* room_for(std::size_t count) {
    if (static_cast<std::size_t>(end_ - end_of_text_) < count) grow(count);
    return end_of_text_;
  }
  // Marks everything before `position` (inside the room last asked for) as written.
  void advance_to(char* position) { end_of_text_ = position; }

  void put(char byte) {
    *room_for(1) = byte;
    ++end_of_text_;
  }
  void put(std::string_view bytes);

  // The text written since the last piece was handed on (all of it without a sink).
  std::string_view text() const {
    return {room_.data(), static_cast<std::size_t>(end_of_text_ - room_.data())};
  }

  void finish();

 private:
  void grow(std::size_t count);
  void hand_on();

  std::string& room_;
  char* end_of_text_;
  char* end_;
  JsonSink sink_;
};

}  // namespace kelvarn::store
