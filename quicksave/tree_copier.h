#pragma once

// The walk that copies one source after another into a folder for copy_into_folder and
// move_into_folder, with one progress count and one cancel over all of them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "platform/trash.h"
#include "quicksave/file_copy.h"

namespace kelvarn {

// A selected source as the walk takes it: its name in the folder, and what it is copied from
// (selected_source), or why it is not copied at all.
struct PlannedSource {
  std::string name;
  Result<std::string> source;
};

PlannedSource plan_source(const std::string& selected, const std::string& folder);

// "name: reason", with the selected path where the source has no name.
std::string failure_text(const std::string& selected, const std::string& name,
                         const std::string& reason);

// The bytes a copy of the path writes; a link is itself, with no bytes of its own.
std::uint64_t size_within(const std::string& path);

// A source entry copied in full, with what it was as its copy began (none for a folder, which
// can only be removed empty): a move removes it only while it is still that.
struct CopiedEntry {
  std::string path;
  std::optional<FileIdentity> identity;
};

class TreeCopier {
 public:
  TreeCopier(const CopyOptions& options, std::uint64_t total) : options_(options) {
    progress_.bytes_total = total;
  }

  // Copies source (a file, a link as a link, or a folder with its contents) into folder as a
  // new entry named after `name`; failures inside a folder are gathered in problems, and the
  // entry still counts as copied. Each source entry copied in full is added to `copied` when
  // given (a folder after its contents), for a move to remove.
  Result<std::string> copy(const std::string& source, const std::string& folder,
                           const std::string& name, std::vector<std::string>& problems,
                           std::vector<CopiedEntry>* copied = nullptr);

  bool cancelled() const;
  // A failure that is only the cancel's doing, which the outcome tells as a whole.
  bool stopped(const Result<std::string>& copied) const;

 private:
  bool advance(std::uint64_t bytes);
  Result<std::string> copy_file(const std::string& source, const std::string& folder,
                                const std::string& name);
  Result<std::string> copy_folder(const std::string& source, const std::string& folder,
                                  const std::string& name, std::vector<std::string>& problems,
                                  std::vector<CopiedEntry>* copied);

  const CopyOptions& options_;
  CopyProgress progress_;
};

}  // namespace kelvarn
