#pragma once

#include <string_view>

#include "common/result.h"

namespace kelvarn {

// Writes the text, byte for byte as received, to folder/filename with ".txt" ensured. Errors read
// "Write failed: ..." (see save_target.h and file_writer.h).
Result<void> save_text_to_folder(std::string_view folder_path, std::string_view filename,
                                 std::string_view content);

// Decodes the base64 text first, so that a bad text touches no file and rejects with the
// decoder's own message; then writes the bytes as save_text_to_folder does, with ".png" ensured.
Result<void> save_image_to_folder(std::string_view folder_path, std::string_view filename,
                                  std::string_view base64_data);

}  // namespace kelvarn
