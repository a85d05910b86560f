#include "shell/plugins/store/store_json_string.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/utf8.h"

namespace kelvarn::store {
namespace {

constexpr std::size_t kBlock = 16;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Escape {
  char text[8];  // padded so that every escape is copied with one fixed-size move
  std::size_t length;
};

// Room asked for before one special byte: a padded escape, a sequence of up to four bytes or the
// replacement character all fit.
constexpr std::size_t kSpecialRoom = sizeof(Escape::text);

// The escaped form of every byte below 0x80 that needs one.
constexpr std::array<Escape, 0x80> make_escapes() {
  constexpr char kHex[] = "0123456789abcdef";
  std::array<Escape, 0x80> table{};
  for (unsigned byte = 0; byte < 0x20; ++byte) {
    table[byte] = Escape{{'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F], 0, 0}, 6};
  }
  table['"'] = Escape{"\\\"", 2};
  table['\\'] = Escape{"\\\\", 2};
  table['\b'] = Escape{"\\b", 2};
  table['\t'] = Escape{"\\t", 2};
  table['\n'] = Escape{"\\n", 2};
  table['\f'] = Escape{"\\f", 2};
  table['\r'] = Escape{"\\r", 2};
  return table;
}

constexpr std::array<Escape, 0x80> kEscapes = make_escapes();

bool is_plain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

// Position of the first byte of a 16-byte block that is not plain ASCII, or 16.
#if defined(__SSE2__)
std::size_t first_special(const char* block) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  // Signed bytes: below the space means a control character or a byte of 0x80 and up.
  const __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
  const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
  return mask == 0 ? kBlock : static_cast<std::size_t>(__builtin_ctz(mask));
}
#else
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// High bit set in every byte that is zero; false hits only ever follow a true one, so the lowest
// set bit is exact.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  return (x - kOnes) & ~x & kHighBits;
}

std::uint64_t special_bytes(const char* word) {
  std::uint64_t x;
  std::memcpy(&x, word, sizeof x);
  const std::uint64_t below_space = (x - kOnes * 0x20) & ~x & kHighBits;
  return (x & kHighBits) | below_space | zero_bytes(x ^ (kOnes * '"')) |
         zero_bytes(x ^ (kOnes * '\\'));
}

std::size_t first_special(const char* block) {
  for (std::size_t half = 0; half < kBlock; half += 8) {
    if (const std::uint64_t bits = special_bytes(block + half); bits != 0) {
      return half + static_cast<std::size_t>(__builtin_ctzll(bits)) / 8;
    }
  }
  return kBlock;
}
#endif

// Copies the plain ASCII bytes from `in` on and returns where they end. Whole blocks are copied
// before they are looked at; the bytes past the first special one are simply written over.
const char* copy_plain(JsonOutput& out, const char* in, const char* stop) {
  while (static_cast<std::size_t>(stop - in) >= kBlock) {
    char* to = out.room_for(kBlock);
    std::memcpy(to, in, kBlock);
    const std::size_t plain = first_special(in);
    out.advance_to(to + plain);
    in += plain;
    if (plain < kBlock) return in;
  }
  char* to = out.room_for(static_cast<std::size_t>(stop - in));
  while (in < stop && is_plain(static_cast<unsigned char>(*in))) *to++ = *in++;
  out.advance_to(to);
  return in;
}

bool is_two_byte_sequence(const char* bytes, std::size_t available) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  return available >= 2 && lead >= 0xC2 && lead <= 0xDF &&
         (static_cast<unsigned char>(bytes[1]) & 0xC0) == 0x80;
}

// Writes what stands for the special byte at `in` (an escape, a whole UTF-8 sequence or the
// replacement character) and returns the position after what it consumed.
const char* write_special(JsonOutput& out, std::string_view text, const char* in) {
  const auto byte = static_cast<unsigned char>(*in);
  char* to = out.room_for(kSpecialRoom);
  if (byte < 0x80) {
    const Escape& escape = kEscapes[byte];
    std::memcpy(to, escape.text, sizeof escape.text);
    out.advance_to(to + escape.length);
    return in + 1;
  }
  const auto offset = static_cast<std::size_t>(in - text.data());
  // Two-byte sequences (accented Latin letters) are checked here, the rest by the full rule.
  const std::size_t length =
      is_two_byte_sequence(in, text.size() - offset) ? 2 : utf8_sequence_length(text, offset);
  if (length == 0) {
    std::memcpy(to, kReplacement.data(), kReplacement.size());
    out.advance_to(to + kReplacement.size());
    return in + 1;
  }
  std::memcpy(to, in, length);
  out.advance_to(to + length);
  return in + length;
}

}  // namespace

void write_json_string(JsonOutput& out, std::string_view text) {
  out.put('"');
  const char* in = text.data();
  const char* const stop = in + text.size();
  while (in < stop) {
    in = copy_plain(out, in, stop);
    if (in < stop) in = write_special(out, text, in);
  }
  out.put('"');
}

}  // namespace kelvarn::store
