// Copies into a holster's folder: files, folders with their contents and links, under free
// names, with what failed named and progress counted.

#include "quicksave/file_copy.h"

#include <fcntl.h>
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

TEST(CopyIntoFolder, CopiesFilesAndFoldersWithTheirLinksUnderTheirOwnNames) {
  TempTree tree;
  tree.put("src/report.pdf", "pdf bytes");
  tree.put("src/album/inner/photo.jpg", "jpeg bytes");
  tree.put("src/album/.hidden", "hidden");
  fs::create_symlink("inner/photo.jpg", tree.path("src/album/link"));
  ::chmod(tree.path("src/report.pdf").c_str(), 0640);
  fs::create_directory(tree.path("dest"));

  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/report.pdf"), tree.path("src/album")}, tree.path("dest"));
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"report.pdf", "album"}));
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_EQ(tree.read("dest/report.pdf"), "pdf bytes");
  EXPECT_EQ(tree.read("dest/album/inner/photo.jpg"), "jpeg bytes");
  EXPECT_EQ(tree.read("dest/album/.hidden"), "hidden");
  EXPECT_EQ(fs::read_symlink(tree.path("dest/album/link")), "inner/photo.jpg");
  EXPECT_EQ(fs::status(tree.path("dest/report.pdf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A link the user selected stands for what it leads to: a relative link copied as a link would
// lead nowhere from its new folder.
TEST(CopyIntoFolder, CopiesASelectedLinkAsWhatItLeadsTo) {
  TempTree tree;
  tree.put("src/files/report.pdf", "pdf bytes");
  tree.put("src/files/album/photo.jpg", "jpeg bytes");
  fs::create_symlink("photo.jpg", tree.path("src/files/album/same"));
  fs::create_symlink("files/report.pdf", tree.path("src/report-link.pdf"));
  fs::create_symlink("files/album", tree.path("src/album-link"));
  fs::create_symlink("files/gone.txt", tree.path("src/broken"));
  fs::create_directory(tree.path("dest"));

  CopyOptions options;
  CopyProgress last;
  options.on_progress = [&](const CopyProgress& progress) { last = progress; };
  const CopyOutcome outcome = copy_into_folder(
      {tree.path("src/report-link.pdf"), tree.path("src/album-link"), tree.path("src/broken")},
      tree.path("dest"), options);
  EXPECT_EQ(last.bytes_total, 9u + 10u);
  EXPECT_EQ(last.bytes_done, 9u + 10u);
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"report-link.pdf", "album-link"}));
  EXPECT_EQ(outcome.failures,
            std::vector<std::string>{"broken: No such file or directory (os error 2)"});
  EXPECT_FALSE(fs::is_symlink(tree.path("dest/report-link.pdf")));
  EXPECT_EQ(tree.read("dest/report-link.pdf"), "pdf bytes");
  EXPECT_FALSE(fs::is_symlink(tree.path("dest/album-link")));
  EXPECT_EQ(tree.read("dest/album-link/photo.jpg"), "jpeg bytes");
  EXPECT_EQ(fs::read_symlink(tree.path("dest/album-link/same")), "photo.jpg");
}

TEST(CopyIntoFolder, NamesADotOrDotDotSourceAfterTheFolderItNames) {
  TempTree tree;
  tree.put("P/Q/q.txt", "q");
  tree.put("P/p.txt", "p");
  fs::create_directory(tree.path("dest"));
  EXPECT_EQ(entry_name(tree.path("P/Q/..")), "P");
  EXPECT_EQ(entry_name(tree.path("P/Q/.")), "Q");
  EXPECT_EQ(entry_name(tree.path("P/Q/../")), "P");
  EXPECT_EQ(entry_name("/.."), "");
  EXPECT_EQ(entry_name(tree.path("P/missing/..")), "");

  const CopyOutcome outcome =
      copy_into_folder({tree.path("P/Q/.."), tree.path("P/Q/."), "/.."}, tree.path("dest"));
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"P", "Q"}));
  EXPECT_EQ(outcome.failures, std::vector<std::string>{"/..: it has no name of its own"});
  EXPECT_EQ(tree.read("dest/P/p.txt"), "p");
  EXPECT_EQ(tree.read("dest/P/Q/q.txt"), "q");
  EXPECT_EQ(tree.read("dest/Q/q.txt"), "q");
  EXPECT_EQ(tree.names("dest"), (std::set<std::string>{"P", "Q"}));
}

TEST(CopyIntoFolder, NeverReplacesWhatIsInTheFolder) {
  TempTree tree;
  tree.put("src/notes.txt", "new notes");
  tree.put("src/album/a.txt", "new a");
  tree.put("dest/notes.txt", "old notes");
  tree.put("dest/album/a.txt", "old a");
  fs::create_symlink("nowhere", tree.path("dest/link"));
  fs::create_symlink("notes.txt", tree.path("src/link"));
  fs::create_symlink("notes.txt", tree.path("src/album/link"));

  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/notes.txt"), tree.path("src/album"), tree.path("src/link")},
                       tree.path("dest"));
  EXPECT_EQ(outcome.copied, (std::vector<std::string>{"notes (2).txt", "album (2)", "link (2)"}));
  EXPECT_EQ(tree.read("dest/notes.txt"), "old notes");
  EXPECT_EQ(tree.read("dest/notes (2).txt"), "new notes");
  EXPECT_EQ(tree.read("dest/album/a.txt"), "old a");
  EXPECT_EQ(tree.read("dest/album (2)/a.txt"), "new a");
  EXPECT_EQ(fs::read_symlink(tree.path("dest/album (2)/link")), "notes.txt");
  EXPECT_EQ(tree.read("dest/link (2)"), "new notes");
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

TEST(CopyIntoFolder, ACancelledCopyStopsAtOnceAndLeavesNoPartFileBehind) {
  TempTree tree;
  tree.put("src/first.txt", "first");
  tree.put("src/big.bin", std::string(20u << 20, 'y'));
  tree.put("src/album/later.txt", "later");
  tree.put("src/last.txt", "last");
  fs::create_directory(tree.path("dest"));
  std::atomic<bool> cancelled{false};
  CopyOptions options;
  options.cancelled = &cancelled;
  std::uint64_t seen = 0;
  options.on_progress = [&](const CopyProgress& progress) {
    seen = progress.bytes_done;
    if (progress.bytes_done > 5) cancelled = true;  // in the middle of big.bin
  };
  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/first.txt"), tree.path("src/big.bin"),
                        tree.path("src/album"), tree.path("src/last.txt")},
                       tree.path("dest"), options);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(outcome.copied, std::vector<std::string>{"first.txt"});
  EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
  EXPECT_EQ(tree.names("dest"), std::set<std::string>{"first.txt"});
  EXPECT_LT(seen, 20u << 20);
}

// The umask of the test, for its time only: the modes a copy gets depend on it.
class Umask {
 public:
  explicit Umask(mode_t mask) : before_(::umask(mask)) {}
  ~Umask() { ::umask(before_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t before_;
};

mode_t mode_of(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

struct ModeCase {
  const char* what;
  bool folder;
  mode_t source;
  mode_t copy;  // under umask 022
};

TEST(CopyIntoFolder, KeepsPermissionBitsUnderTheUmaskButNeverSetIdOrSticky) {
  const Umask umask(022);
  const ModeCase cases[] = {
      {"private-folder", true, 0700, 0700},    {"shared-folder", true, 0775, 0755},
      {"read-only-folder", true, 0500, 0500},  {"sticky-folder", true, 01777, 0755},
      {"set-group-folder", true, 02750, 0750}, {"private-file", false, 0600, 0600},
      {"set-id-file", false, 06755, 0755},     {"group-file", false, 0664, 0644},
      {"sticky-file", false, 01644, 0644},
  };
  TempTree tree;
  fs::create_directory(tree.path("dest"));
  std::vector<std::string> sources;
  for (const ModeCase& c : cases) {
    const std::string path = tree.path(std::string("src/") + c.what);
    if (c.folder) {
      tree.put(std::string("src/") + c.what + "/inside.txt", "inside");
    } else {
      tree.put(std::string("src/") + c.what, "bytes");
    }
    ASSERT_EQ(::chmod(path.c_str(), c.source), 0);
    sources.push_back(path);
  }
  const CopyOutcome outcome = copy_into_folder(sources, tree.path("dest"));
  EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
  for (const ModeCase& c : cases) {
    EXPECT_EQ(mode_of(tree.path(std::string("dest/") + c.what)), c.copy) << c.what;
    if (c.folder) {
      EXPECT_EQ(tree.read(std::string("dest/") + c.what + "/inside.txt"), "inside");
    }
  }
}

struct timespec modified(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mtim;
}

void set_modified(const std::string& path, time_t seconds, long nanoseconds) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

TEST(CopyIntoFolder, KeepsTheModificationTimesOfFilesAndFolders) {
  TempTree tree;
  tree.put("src/album/inner/photo.jpg", "jpeg");
  tree.put("src/album/list.txt", "list");
  tree.put("src/report.pdf", "pdf");
  fs::create_directory(tree.path("dest"));
  // Folders last: each entry made inside a folder changes its time.
  const std::vector<std::string> dated = {"src/album/inner/photo.jpg", "src/album/list.txt",
                                          "src/report.pdf", "src/album/inner", "src/album"};
  time_t seconds = 1'500'000'000;
  for (const std::string& path : dated) set_modified(tree.path(path), seconds += 86'400, 123'456);

  const CopyOutcome outcome =
      copy_into_folder({tree.path("src/album"), tree.path("src/report.pdf")}, tree.path("dest"));
  ASSERT_TRUE(outcome.failures.empty()) << outcome.failures.front();
  for (const std::string& path : dated) {
    const std::string copy = "dest/" + path.substr(4);
    const struct timespec source = modified(tree.path(path));
    const struct timespec copied = modified(tree.path(copy));
    EXPECT_EQ(copied.tv_sec, source.tv_sec) << copy;
    EXPECT_EQ(copied.tv_nsec, source.tv_nsec) << copy;
  }
}

}  // namespace
}  // namespace kelvarn
