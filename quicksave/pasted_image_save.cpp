#include "quicksave/pasted_image_save.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "codec/quality.h"
#include "commands/clipboard_command.h"

namespace kelvarn {

Result<PastedImageSave> read_pasted_image_save(const PluginArgs& args) {
  Result<std::string> folder = args.string("folderPath");
  if (!folder) return make_error(folder.error());
  Result<std::string> filename = args.string("filename");
  if (!filename) return make_error(filename.error());
  Result<std::string> on_existing_text = args.string("onExisting");
  if (!on_existing_text) return make_error(on_existing_text.error());
  Result<OnExisting> on_existing = parse_on_existing(*on_existing_text);
  if (!on_existing) return make_error(on_existing.error());
  Result<std::string> format_text = args.string("format");
  if (!format_text) return make_error(format_text.error());
  Result<ImageFormat> format = parse_image_format(*format_text);
  if (!format) return make_error(format.error());
  Result<double> quality = args.number("quality");
  if (!quality) return make_error(quality.error());
  if (!is_quality(*quality)) return bad_quality();
  return PastedImageSave{std::move(folder).value(), std::move(filename).value(), *on_existing,
                         *format, static_cast<int>(*quality)};
}

namespace {

Result<ExclusiveSaveOutcome> write(const PastedImageSave& request,
                                   std::span<const std::uint8_t> bytes) {
  return save_exclusive(request.folder, request.filename,
                        image_extension(request.format, request.filename), bytes,
                        request.on_existing);
}

}  // namespace

Result<ExclusiveSaveOutcome> save_pasted_image(const ClipboardImage& image,
                                               const PastedImageSave& request) {
  // The held file is written straight from the image without a copy. A paste had its PNG filled in
  // before it was held; an image without one is encoded below.
  if (request.format == ImageFormat::Png && !image.png.empty()) return write(request, image.png);
  Result<std::vector<std::uint8_t>> bytes =
      request.format == ImageFormat::Png ? encode_clipboard_pixels(image)
                                         : encode_pixels(image, request.format, request.quality);
  if (!bytes) return make_error(bytes.error());
  return write(request, *bytes);
}

}  // namespace kelvarn
