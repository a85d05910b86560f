/*
 * Saves text or a base64 image as a file in a given folder. Both entry points reduce their input
 * to a span of bytes and end in save_bytes, where save_target must accept the folder and name
 * before write_file is called.
 */
#include "commands/save_commands.h"

#include <cstdint>
#include <span>
#include <string>

#include "codec/base64.h"
#include "commands/save_target.h"
#include "platform/file_writer.h"

namespace kelvarn {
namespace {

Result<void> save_bytes(std::string_view folder_path, std::string_view filename,
                        std::string_view extension, std::span<const std::uint8_t> bytes) {
  Result<std::string> target = save_target(folder_path, filename, extension);
  // Passed on as it is, because save_target has already put "Write failed: " in front; the
  // writer's error gets that prefix below.
  if (!target) return make_error(target.error());
  Result<void> written = write_file(*target, bytes);
  if (!written) return make_error("Write failed: " + written.error());
  return success();
}

}  // namespace

Result<void> save_text_to_folder(std::string_view folder_path, std::string_view filename,
                                 std::string_view content) {
  // Views the text in place without copying it.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  return save_bytes(folder_path, filename, ".txt", {bytes, content.size()});
}

Result<void> save_image_to_folder(std::string_view folder_path, std::string_view filename,
                                  std::string_view base64_data) {
  Result<std::vector<std::uint8_t>> decoded = base64_decode(base64_data);
  if (!decoded) return make_error(decoded.error());
  return save_bytes(folder_path, filename, ".png", *decoded);
}

}  // namespace kelvarn
