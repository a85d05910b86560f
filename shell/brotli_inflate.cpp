/*
 * Feeds the whole input to a streaming decoder and collects the output one fixed chunk at a time,
 * so the size limit is enforced while decoding and not afterwards. Each pass appends what was
 * produced and then acts on the decoder's verdict. Only the wish for more output space keeps the
 * loop going.
 */
#include "shell/brotli_inflate.h"

#include <brotli/decode.h>

#include <memory>

namespace kelvarn {

namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

Result<std::string> brotli_inflate(std::span<const std::uint8_t> compressed, std::size_t max_size) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!state) return make_error("Brotli decoder could not be created");

  std::string out;
  const std::uint8_t* next_in = compressed.data();
  std::size_t avail_in = compressed.size();
  std::uint8_t chunk[16384];
  for (;;) {
    std::uint8_t* next_out = chunk;
    std::size_t avail_out = sizeof(chunk);
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    const std::size_t produced = sizeof(chunk) - avail_out;
    // out never exceeds max_size, so the subtraction cannot wrap, as adding the two sizes might.
    // With a limit of 20000 and 16384 bytes held, a chunk of 3617 fails before it is appended.
    if (produced > max_size - out.size()) return make_error("Brotli data is larger than allowed");
    out.append(reinterpret_cast<const char*>(chunk), produced);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (avail_in != 0) return make_error("Brotli data has trailing bytes");
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // All the input was offered on the first pass, so there is nothing further to supply.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return make_error("Brotli data is truncated");
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return make_error(std::string("Brotli data is damaged: ") +
                          BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
    }
  }
}

}  // namespace kelvarn
