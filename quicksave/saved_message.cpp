#include "quicksave/saved_message.h"

#include <algorithm>

namespace kelvarn {
namespace {

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "4 files and 1 folder", "1 folder", "2 files": nothing is said of what there is none of.
std::string files_and_folders(std::size_t files, std::size_t folders) {
  if (folders == 0) return counted(files, "file", "files");
  if (files == 0) return counted(folders, "folder", "folders");
  return counted(files, "file", "files") + " and " + counted(folders, "folder", "folders");
}

}  // namespace

std::string saved_message(const SavedItem& saved, const std::string& holster) {
  if (saved.kind != SavedKind::Files) {
    return "Saved " + (saved.names.empty() ? std::string() : saved.names.front()) + " to " +
           holster;
  }
  const std::size_t count = saved.names.size();
  if (saved.cancelled && count == 0) return saved.moved ? "Move cancelled" : "Copy cancelled";
  const std::size_t folders = std::min(saved.folders, count);
  const std::string copied = (saved.moved ? "Moved " : "Copied ") +
                             files_and_folders(count - folders, folders) + " to " + holster;
  return saved.cancelled ? copied + ", then cancelled" : copied;
}

}  // namespace kelvarn
