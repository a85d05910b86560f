// Copies into a holster's folder: files, folders with their contents and links, under free
// names, with what failed named and progress counted.

#include "quicksave/file_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/unit/quicksave/temp_tree.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Runs copy_into_folder on real files in a temporary tree and compares its CopyOutcome with what
// is then on disk. The tests put their sources under src, make sure that dest exists and pass both
// as full paths. The outcome lists the names given in dest, in the order of the sources, and a
// text for each thing that failed; one failure does not stop the sources after it. CopyOptions
// adds a progress callback and a pointer to a cancel flag, which the last two tests use.
TEST(CopyIntoFolder, CopiesFilesFoldersAndLinksUnderTheirOwnNames) {
  TempTree tree;
  tree.put("src/report.pdf", "pdf bytes");
  tree.put("src/album/inner/photo.jpg", "jpeg bytes");
  tree.put("src/album/.hidden", "hidden");
  // The link's target is relative text. Reading the copied link back shows that the link itself
  // was copied and not the file it points to.
  fs::create_symlink("report.pdf", tree.path("src/link"));
  ::chmod(tree.path("src/report.pdf").c_str(), 0640);
  fs::create_directory(tree.path("dest"));

  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/report.pdf"), tree.path("src/album"), tree.path("src/link")},
                       tree.path("dest"));
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"report.pdf", "album", "link"}));
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_EQ(tree.read("dest/report.pdf"), "pdf bytes");
  EXPECT_EQ(tree.read("dest/album/inner/photo.jpg"), "jpeg bytes");
  EXPECT_EQ(tree.read("dest/album/.hidden"), "hidden");
  EXPECT_EQ(fs::read_symlink(tree.path("dest/link")), "report.pdf");
  // Mode 0640 is read and write for the owner and read for the group. The mask keeps the ordinary
  // permission bits and drops special ones such as set-group-ID.
  EXPECT_EQ(fs::status(tree.path("dest/report.pdf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(CopyIntoFolder, NeverReplacesWhatIsInTheFolder) {
  TempTree tree;
  tree.put("src/notes.txt", "new notes");
  tree.put("src/album/a.txt", "new a");
  tree.put("dest/notes.txt", "old notes");
  tree.put("dest/album/a.txt", "old a");
  // This link's target does not exist, so a check that follows links would call the name free. The
  // name is taken all the same, and the source link has to become "link (2)".
  fs::create_symlink("nowhere", tree.path("dest/link"));
  fs::create_symlink("notes.txt", tree.path("src/link"));

  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/notes.txt"), tree.path("src/album"), tree.path("src/link")},
                       tree.path("dest"));
  // The number goes before a file's extension. A folder whose name is taken gets a new name as a
  // whole and is not merged into the old one, so "album" keeps its old a.txt.
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"notes (2).txt", "album (2)", "link (2)"}));
  EXPECT_EQ(tree.read("dest/notes.txt"), "old notes");
  EXPECT_EQ(tree.read("dest/notes (2).txt"), "new notes");
  EXPECT_EQ(tree.read("dest/album/a.txt"), "old a");
  EXPECT_EQ(tree.read("dest/album (2)/a.txt"), "new a");
  EXPECT_EQ(fs::read_symlink(tree.path("dest/link")), "nowhere");
}

TEST(CopyIntoFolder, NamesWhatCouldNotBeCopiedAndCopiesTheRest) {
  TempTree tree;
  tree.put("src/ok.txt", "ok");
  tree.put("src/album/good.txt", "good");
  tree.put("src/album/locked.txt", "locked");
  ::mkfifo(tree.path("src/pipe").c_str(), 0600);
  fs::create_directory(tree.path("dest"));
  const bool root = ::geteuid() == 0;  // root reads files whatever their mode
  ::chmod(tree.path("src/album/locked.txt").c_str(), 0);

  // The sources mix good and bad ones, with a bad one first. The pipe has to be recognised by its
  // type before it is opened, because opening a pipe for reading normally waits until something
  // writes to it.
  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/missing.txt"), tree.path("src/ok.txt"),
                        tree.path("src/pipe"), tree.path("src/album"), tree.path("dest")},
                       tree.path("dest"));
  // A folder counts as copied even when a file inside it failed; that file is then named among the
  // failures by its path from the folder, "album/locked.txt".
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"ok.txt", "album"}));
  std::vector<std::string> expected = {
      "missing.txt: No such file or directory (os error 2)",
      "pipe: not a regular file, folder or link",
      "dest: a folder cannot be copied into itself",
  };
  if (!root)
    expected.insert(expected.begin() + 2, "album/locked.txt: Permission denied (os error 13)");
  // Compared as sets, so the order in which failures are reported is left open.
  EXPECT_EQ(std::set<std::string>(outcome.failures.begin(), outcome.failures.end()),
            std::set<std::string>(expected.begin(), expected.end()));
  EXPECT_EQ(tree.read("dest/album/good.txt"), "good");
  EXPECT_EQ(tree.names("dest"), (std::set<std::string>{"ok.txt", "album"}));
}

TEST(CopyIntoFolder, ReportsProgressUpToTheWholeSize) {
  TempTree tree;
  // 20u << 20 is 20,971,520 bytes. Together with the 5 bytes of small.txt, the last report has to
  // say 20,971,525 both for the bytes done and for the total.
  const std::string big(20u << 20, 'x');  // more than one copy step
  tree.put("src/big.bin", big);
  tree.put("src/folder/small.txt", "12345");
  fs::create_directory(tree.path("dest"));
  std::vector<CopyProgress> seen;
  CopyOptions options;
  options.on_progress = [&](const CopyProgress& progress) { seen.push_back(progress); };
  const CopyOutcome outcome = copy_into_folder({tree.path("src/big.bin"), tree.path("src/folder")},
                                               tree.path("dest"), options);
  ASSERT_EQ(outcome.copied.size(), 2u);
  ASSERT_GE(seen.size(), 3u);
  // The count runs over all the sources together and does not start again at the second one, so it
  // may stand still but must not fall.
  for (std::size_t i = 1; i < seen.size(); ++i)
    EXPECT_GE(seen[i].bytes_done, seen[i - 1].bytes_done);
  EXPECT_EQ(seen.back().bytes_done, big.size() + 5);
  EXPECT_EQ(seen.back().bytes_total, big.size() + 5);
  EXPECT_EQ(tree.read("dest/big.bin"), big);
}

TEST(CopyIntoFolder, ACancelledCopyLeavesNoPartFileBehind) {
  TempTree tree;
  tree.put("src/big.bin", std::string(20u << 20, 'y'));
  fs::create_directory(tree.path("dest"));
  // The options hold only a pointer to this flag, so it has to live until the copy has returned.
  std::atomic<bool> cancelled{false};
  CopyOptions options;
  options.cancelled = &cancelled;
  // The flag is set from inside the copy's own progress report, so the cancel arrives at a fixed
  // point, without a second thread or any waiting.
  options.on_progress = [&](const CopyProgress&) { cancelled = true; };
  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/big.bin")}, tree.path("dest"), options);
  EXPECT_TRUE(outcome.copied.empty());
  EXPECT_EQ(outcome.failures, std::vector<std::string>{"big.bin: cancelled"});
  // The folder is listed as a whole, so a leftover under a temporary name would be noticed as well
  // as one under the final name.
  EXPECT_TRUE(tree.names("dest").empty());
}

}  // namespace
}  // namespace kelvarn
