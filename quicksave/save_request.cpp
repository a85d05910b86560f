#include "quicksave/save_request.h"

#include <optional>
#include <utility>

#include "codec/quality.h"
#include "commands/format_save.h"

namespace kelvarn {
namespace {

// The holster's image format, when the page sends one; without it the image stays a PNG.
Result<void> read_image_format(const PluginArgs& args, SaveDestination& where) {
  Result<std::optional<std::string>> format = args.optional_string("imageFormat");
  if (!format) return make_error(format.error());
  if (!*format) return success();
  Result<ImageFormat> parsed = parse_image_format(**format);
  if (!parsed) return make_error(parsed.error());
  Result<double> quality = args.number("imageQuality");
  if (!quality) return make_error(quality.error());
  if (!is_quality(*quality)) return bad_quality();
  where.image_format = *parsed;
  where.image_quality = static_cast<int>(*quality);
  return success();
}

}  // namespace

Result<SaveRequest> read_save_request(const PluginArgs& args) {
  SaveRequest request;
  for (auto [key, target] :
       {std::pair{"folderPath", &request.where.folder}, std::pair{"holsterName", &request.holster},
        std::pair{"imageName", &request.where.image_name},
        std::pair{"noteName", &request.where.note_name}}) {
    Result<std::string> value = args.string(key);
    if (!value) return make_error(value.error());
    *target = std::move(value).value();
  }
  if (Result<void> format = read_image_format(args, request.where); !format) {
    return make_error(format.error());
  }
  return request;
}

}  // namespace kelvarn
