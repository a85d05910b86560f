#include "host/window_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

#include "common/atomic_file.h"
#include "common/stale_temporaries.h"
#include "common/utf8.h"
#include "platform/app_data.h"

namespace kelvarn {
namespace {

// A geometry file is a few dozen bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
// Members that are skipped may nest, but not without bound.
constexpr int kMaxDepth = 128;

// A strict reader for the two accepted forms. It keeps what the generic JSON types lose: which
// keys occurred twice.
class StateReader {
 public:
  explicit StateReader(std::string_view text) : text_(text) {}

  std::optional<WindowState> read() {
    skip_space();
    std::optional<WindowState> state;
    if (peek() == '{') {
      state = object();
    } else if (peek() == '[') {
      state = array();
    }
    skip_space();
    if (!state || pos_ != text_.size()) return std::nullopt;
    return state;
  }

 private:
  static constexpr std::array<std::string_view, 4> kFields = {"x", "y", "width", "height"};

  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  bool consume(char expected) {
    if (peek() != expected || pos_ >= text_.size()) return false;
    ++pos_;
    return true;
  }

  bool consume_word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  bool skip_digits() {
    const std::size_t start = pos_;
    while (is_digit(peek())) ++pos_;
    return pos_ > start;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  std::optional<double> number() {
    const std::size_t start = pos_;
    consume('-');
    if (!consume('0') && !(is_digit(peek()) && skip_digits())) return std::nullopt;
    if (consume('.') && !skip_digits()) return std::nullopt;
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (!consume('+')) consume('-');
      if (!skip_digits()) return std::nullopt;
    }
    double value = 0;
    const char* first = text_.data() + start;
    const auto [end, error] = std::from_chars(first, text_.data() + pos_, value);
    if (error != std::errc() || end != text_.data() + pos_) return std::nullopt;
    return value;
  }

  static bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  static unsigned hex_value(char c) {
    if (is_digit(c)) return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
  }

  // A string with its escapes checked. Only ASCII matters for the keys compared, so an escaped
  // non-ASCII character is kept as a byte that no key contains.
  std::optional<std::string> string() {
    if (!consume('"')) return std::nullopt;
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      const char escape = text_[pos_++];
      if (escape == 'u') {
        if (text_.size() - pos_ < 4) return std::nullopt;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
          const char digit = text_[pos_++];
          if (!is_hex(digit)) return std::nullopt;
          code = code * 16 + hex_value(digit);
        }
        out += code < 0x80 ? static_cast<char>(code) : '\x80';
      } else if (const auto plain = std::string_view("\"\\/bfnrt").find(escape);
                 plain != std::string_view::npos) {
        out += "\"\\/\b\f\n\r\t"[plain];
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Any JSON value, checked and thrown away.
  bool skip_value(int depth) {
    if (depth > kMaxDepth) return false;
    switch (peek()) {
      case '"':
        return string().has_value();
      case 't':
        return consume_word("true");
      case 'f':
        return consume_word("false");
      case 'n':
        return consume_word("null");
      case '[':
        return skip_list(']', [this, depth] { return skip_value(depth + 1); });
      case '{':
        return skip_list('}', [this, depth] { return skip_member(depth); });
      default:
        return number().has_value();
    }
  }

  bool skip_member(int depth) {
    if (!string()) return false;
    skip_space();
    if (!consume(':')) return false;
    skip_space();
    return skip_value(depth + 1);
  }

  // "[" or "{" already next; items separated by commas up to the closing bracket.
  template <class Item>
  bool skip_list(char closing, Item item) {
    ++pos_;
    skip_space();
    if (consume(closing)) return true;
    for (;;) {
      if (!item()) return false;
      skip_space();
      if (consume(closing)) return true;
      if (!consume(',')) return false;
      skip_space();
    }
  }

  std::optional<WindowState> object() {
    std::array<std::optional<double>, 4> values;
    bool well_formed = skip_list('}', [this, &values] {
      const auto key = string();
      if (!key) return false;
      skip_space();
      if (!consume(':')) return false;
      skip_space();
      const auto field = std::find(kFields.begin(), kFields.end(), *key);
      if (field == kFields.end()) return skip_value(1);
      auto& slot = values[static_cast<std::size_t>(field - kFields.begin())];
      if (slot) return false;  // the same field twice
      slot = number();
      return slot.has_value();
    });
    if (!well_formed) return std::nullopt;
    for (const auto& value : values) {
      if (!value) return std::nullopt;
    }
    return WindowState{*values[0], *values[1], *values[2], *values[3]};
  }

  std::optional<WindowState> array() {
    std::array<double, 4> values{};
    std::size_t count = 0;
    bool well_formed = skip_list(']', [this, &values, &count] {
      const auto value = number();
      if (!value || count == values.size()) return false;
      values[count++] = *value;
      return true;
    });
    if (!well_formed || count != values.size()) return std::nullopt;
    return WindowState{values[0], values[1], values[2], values[3]};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Whole numbers in plain decimal form with a zero fraction (100000.0, never 1e+05); other values
// in the shortest form that reads back to the same double.
void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Room for the longest plain form of a double: 309 digits, a sign and the ".0".
  std::array<char, 320> buffer{};
  const bool whole = std::trunc(value) == value;
  const auto result = whole ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed)
                            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
  if (whole) out += ".0";
}

std::optional<std::string> read_small_file(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// A broken scale factor must not turn every coordinate into infinity.
double usable_scale(double scale) {
  return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// With nothing to compare against, the saved rectangle is trusted.
bool visible_somewhere(const Window& window, const WindowState& state) {
  const auto monitors = window.available_monitors();
  if (!monitors || monitors->empty()) return true;
  return lies_on_a_monitor(state, *monitors);
}

// Against the right edge of the current monitor, as tall as the whole monitor.
void place_by_default(Window& window) {
  const auto monitor = window.current_monitor();
  if (!monitor || !monitor->has_value()) return;
  const Monitor& m = **monitor;
  const double s = usable_scale(m.scale_factor);
  const double left = m.position.x / s;
  const double top = m.position.y / s;
  (void)window.set_position({left + m.size.width / s - kDefaultWindowWidth, top});
  (void)window.set_size({kDefaultWindowWidth, m.size.height / s});
}

}  // namespace

std::optional<WindowState> parse_window_state(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  return StateReader(text).read();
}

std::string format_window_state(const WindowState& state) {
  std::string out = "{\"x\":";
  append_number(out, state.x);
  out += ",\"y\":";
  append_number(out, state.y);
  out += ",\"width\":";
  append_number(out, state.width);
  out += ",\"height\":";
  append_number(out, state.height);
  out += '}';
  return out;
}

bool lies_on_a_monitor(const WindowState& state, const std::vector<Monitor>& monitors) {
  // A window without area still stands somewhere: give it one pixel to be found by.
  const double right = state.x + std::max(state.width, 1.0);
  const double bottom = state.y + std::max(state.height, 1.0);
  return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) {
    const double s = usable_scale(m.scale_factor);
    const double left = m.position.x / s;
    const double top = m.position.y / s;
    return state.x < left + m.size.width / s && right > left && state.y < top + m.size.height / s &&
           bottom > top;
  });
}

void restore_window_state_from(Window& window, const std::filesystem::path& file) {
  const auto text = read_small_file(file);
  const auto state = text ? parse_window_state(*text) : std::nullopt;
  // A rectangle on no monitor (one since unplugged) would leave a frameless window out of reach.
  if (!state || !visible_somewhere(window, *state)) {
    place_by_default(window);
    return;
  }
  (void)window.set_position({state->x, state->y});
  (void)window.set_size({state->width, state->height});
}

void restore_window_state(Window& window) {
  const auto folder = app_data_dir();
  // Left by a close that was killed while it saved; another running copy keeps its own.
  if (folder) remove_stale_temporaries(*folder / kWindowStateFileName);
  // Without the data folder the current folder is read, but never written.
  restore_window_state_from(window, folder ? *folder / kWindowStateFileName
                                           : std::filesystem::path(kWindowStateFileName));
}

void save_window_state_to(Window& window, const WindowEvent& event,
                          const std::filesystem::path& file) {
  if (event.kind != WindowEventKind::CloseRequested) return;
  const auto position = window.outer_position();
  const auto size = window.outer_size();
  if (!position || !size) return;
  const auto scale = window.scale_factor();
  const double s = scale ? usable_scale(*scale) : 1.0;
  const WindowState state{position->x / s, position->y / s, size->width / s, size->height / s};
  // Written whole or not at all, so a crash never leaves a short file behind.
  (void)write_file_atomically(file, format_window_state(state));
}

void save_window_state(Window& window, const WindowEvent& event) {
  if (event.kind != WindowEventKind::CloseRequested) return;
  const auto folder = app_data_dir();
  if (!folder) return;
  save_window_state_to(window, event, *folder / kWindowStateFileName);
}

}  // namespace kelvarn
