// Free names: a file added to a folder never replaces one that is there, even one that appears
// between the choice of a name and the write.

#include "platform/free_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/free_name.h"
#include "tests/shared/free_name_collisions.h"
#include "tests/shared/temp_folder.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;

class Folder : public testing::TempFolder {
 public:
  Folder() : TempFolder("kelvarn-free") {}

  void put(const std::string& name, const std::string& content) const {
    std::ofstream(path() / name, std::ios::binary) << content;
  }
  std::string read(const std::string& name) const { return testing::read_file(path() / name); }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(path())) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }
};

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(SplitFileName, KeepsWhatPeopleReadAsOneEnding) {
  struct Case {
    std::string name, stem, extension;
  };
  const std::vector<Case> cases = {
      {"shot.png", "shot", ".png"},
      {"a.b.c", "a.b", ".c"},
      {"backup.tar.gz", "backup", ".tar.gz"},
      {".bashrc", ".bashrc", ""},
      {"README", "README", ""},
      {"trailing.", "trailing.", ""},
      {".tar.gz", ".tar", ".gz"},
      {"x.tar", "x", ".tar"},
  };
  for (const Case& c : cases) {
    const NameParts parts = split_file_name(c.name);
    EXPECT_EQ(parts.stem, c.stem) << c.name;
    EXPECT_EQ(parts.extension, c.extension) << c.name;
  }
  // The number goes between stem and extension, and number 1 stands for the wanted name unchanged.
  EXPECT_EQ(numbered_name(split_file_name("backup.tar.gz"), 2), "backup (2).tar.gz");
  EXPECT_EQ(numbered_name(split_file_name(".bashrc"), 3), ".bashrc (3)");
  EXPECT_EQ(numbered_name(split_file_name("shot.png"), 1), "shot.png");
}

using test::Collision;

TEST(WriteNewFile, TakesTheFirstFreeNameAndLeavesEveryExistingEntryAlone) {
  std::vector<Collision> cases = test::common_collisions();
  cases.insert(cases.end(),
               {
                   {"a dangling link of that name", {"shot.png@"}, "shot.png", "shot (2).png"},
                   {"hidden file", {".bashrc"}, ".bashrc", ".bashrc (2)"},
                   {"other letter case is another name", {"Shot.png"}, "shot.png", "shot.png"},
               });
  for (const Collision& c : cases) {
    Folder folder;
    // An entry's last character says what to create: a slash means a folder, an @ a link to a
    // missing target, anything else a file whose content names it, so that an overwrite would
    // show.
    for (const std::string& entry : c.present) {
      if (entry.ends_with('/')) {
        fs::create_directory(folder / entry.substr(0, entry.size() - 1));
      } else if (entry.ends_with('@')) {
        fs::create_symlink(folder / "nowhere", folder / entry.substr(0, entry.size() - 1));
      } else {
        folder.put(entry, "old " + entry);
      }
    }
    const Result<std::string> taken = write_new_file(folder.str(), c.wanted, bytes_of("new"));
    ASSERT_TRUE(taken.ok()) << c.title << ": " << taken.error();
    EXPECT_EQ(*taken, c.expected) << c.title;
    EXPECT_EQ(folder.read(c.expected), "new") << c.title;
    for (const std::string& entry : c.present) {
      if (!entry.ends_with('/') && !entry.ends_with('@')) {
        EXPECT_EQ(folder.read(entry), "old " + entry) << c.title;
      }
    }
    // Writing through the dangling link would create its target. The link's name counts as taken
    // even though following it finds nothing.
    EXPECT_FALSE(fs::exists(folder / "nowhere")) << c.title << ": the link was followed";
    EXPECT_EQ(folder.names().size(), c.present.size() + 1) << c.title << ": a stray file stayed";
  }
}

// The callback runs with each candidate before that name is claimed, so it can play another
// program taking it first. With three racers shot.png, shot (2).png and shot (3).png are lost in
// turn, and the write ends at shot (4).png.
TEST(WriteNewFile, AFileThatAppearsJustBeforeTheWriteIsSkippedNotReplaced) {
  for (const int racers : {1, 3}) {
    Folder folder;
    int placed = 0;
    const Result<std::string> taken = write_new_file(
        folder.str(), "shot.png", bytes_of("mine"), [&](const std::string& candidate) {
          if (placed < racers) {
            folder.put(candidate, "theirs " + candidate);
            ++placed;
          }
        });
    ASSERT_TRUE(taken.ok()) << taken.error();
    const std::string expected = numbered_name(split_file_name("shot.png"), racers + 1);
    EXPECT_EQ(*taken, expected);
    EXPECT_EQ(folder.read(expected), "mine");
    EXPECT_EQ(folder.read("shot.png"), "theirs shot.png");
    EXPECT_EQ(folder.names().size(), static_cast<std::size_t>(racers + 1));
  }
}

// Between start and publish the folder must list nothing at all, not even a hidden entry, so
// nobody can pick up half a file. The name is chosen only by publish.
TEST(WriteNewFile, NothingIsVisibleUnderTheNameBeforeTheContentIsComplete) {
  Folder folder;
  Result<NewFile> file = NewFile::start(folder.str());
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(file->append(bytes_of("part one, ")).ok());
  EXPECT_TRUE(folder.names().empty());
  ASSERT_TRUE(file->append(bytes_of("part two")).ok());
  const Result<std::string> taken = file->publish("notes.txt");
  ASSERT_TRUE(taken.ok()) << taken.error();
  EXPECT_EQ(folder.read("notes.txt"), "part one, part two");
}

TEST(WriteNewFile, AnUnpublishedFileLeavesNothingBehind) {
  Folder folder;
  {
    Result<NewFile> file = NewFile::start(folder.str());
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(file->append(bytes_of("dropped")).ok());
  }
  EXPECT_TRUE(folder.names().empty());
}

TEST(WriteNewFile, AMissingFolderIsAnErrorWithTheSystemText) {
  Folder folder;
  const Result<std::string> taken =
      write_new_file((folder / "gone").string(), "a.txt", bytes_of("x"));
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(), "No such file or directory (os error 2)");
}

// The callback takes every candidate, so no name is ever free and only the bound ends the search.
// The folder then holds one file for each try, which shows that exactly kMaxNameTries names were
// tried.
TEST(WriteNewFile, AFolderWithEveryNameTakenGivesUpWithAClearText) {
  Folder folder;
  const Result<std::string> taken =
      write_new_file(folder.str(), "a.txt", bytes_of("x"),
                     [&](const std::string& candidate) { folder.put(candidate, "taken"); });
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(), "No free name for a.txt in this folder");
  EXPECT_EQ(folder.names().size(), kMaxNameTries);
}

// A dot in a folder name starts no extension: split as a file name, v1.2 would be numbered v1
// (2).2. The callback creates v1.2 (2) just before it is tried, and a folder that already exists
// must not count as the one made, so the result is v1.2 (3).
TEST(CreateNewFolder, KeepsDotsInFolderNamesAndNeverReusesAFolder) {
  Folder folder;
  fs::create_directory(folder / "v1.2");
  folder.put("v1.2/inside", "kept");
  Result<std::string> made = create_new_folder(folder.str(), "v1.2", [&](const std::string& c) {
    if (c == "v1.2 (2)") fs::create_directory(folder / c);  // appears just in time
  });
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(*made, "v1.2 (3)");
  EXPECT_TRUE(fs::is_empty(folder / "v1.2 (3)"));
  EXPECT_EQ(folder.read("v1.2/inside"), "kept");
}

using std::chrono::hours;
using std::chrono::system_clock;

// Sets when a file, folder or link (not what it points to) was last written.
void set_written(const fs::path& path, system_clock::time_point when) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
  const timespec times[2] = {{seconds.count(), 0}, {seconds.count(), 0}};
  // Without AT_SYMLINK_NOFOLLOW a link would keep its own time and its target would be changed.
  // The two times are last access and last modification.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The generator and the matcher have to agree: a name that is_part_file_name didn't know would
// never be cleaned up after a broken save.
TEST(PartFileName, EveryNameGivenHasTheFormTheCleanUpLooksFor) {
  for (int i = 0; i < 200; ++i) {
    const std::string name = part_file_name();
    EXPECT_TRUE(is_part_file_name(name)) << name;
  }
}

TEST(RemoveStalePartFiles, RemovesOnlyThePartFilesNoSaveHasWrittenToForADay) {
  // The underscore keeps the class Folder usable below; an enumerator of the same name would hide
  // it inside this test.
  enum Kind { File, Folder_, Link };
  const auto now = system_clock::now();
  // One hour beyond the age limit, so the file's time lies clearly before the cutoff passed to the
  // clean-up.
  const auto old = now - kStalePartFileAge - hours(1);
  const auto recent = now - hours(1);
  struct Case {
    std::string name;
    Kind kind;
    system_clock::time_point written;
    bool removed;
  };
  // A part file name is the fixed prefix followed by exactly ten lower-case letters or digits; too
  // short, too long, upper case or a dot leaves the file alone. The folder and the link have
  // fitting names and are old enough, so only their kind spares them.
  const std::vector<Case> cases = {
      {part_file_name(), File, old, true},
      {".kelvarn-part-0123456789", File, old, true},
      {".kelvarn-part-abcdefghij", File, recent, false},  // a save may still be writing it
      {".kelvarn-part-abc", File, old, false},            // no name the program gives
      {".kelvarn-part-ABCDEFGHIJ", File, old, false},
      {".kelvarn-part-abcdefghijk", File, old, false},
      {".kelvarn-part-abcdefghi.", File, old, false},
      {"notes.txt", File, old, false},
      {".kelvarn-part-folder0000", Folder_, old, false},
      {".kelvarn-part-link000000", Link, old, false},
  };
  Folder folder;
  Folder elsewhere;
  elsewhere.put("target.txt", "kept");
  set_written(elsewhere / "target.txt", old);
  for (const Case& c : cases) {
    if (c.kind == File) folder.put(c.name, "half a save");
    if (c.kind == Folder_) fs::create_directory(folder / c.name);
    if (c.kind == Link) fs::create_symlink(elsewhere / "target.txt", folder / c.name);
    // The time is set last, because creating or filling an entry stamps it with the present.
    set_written(folder / c.name, c.written);
  }

  EXPECT_EQ(remove_stale_part_files(folder.str(), now - kStalePartFileAge), 2);

  for (const Case& c : cases) {
    // symlink_status looks at the link itself, so the check would notice the link's removal even
    // while its target still exists.
    EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
  }
  EXPECT_EQ(elsewhere.read("target.txt"), "kept");
}

// A missing path and a plain file both give a count of zero, not an exception, so a caller needn't
// check the folder first.
TEST(RemoveStalePartFiles, AFolderThatCannotBeReadRemovesNothing) {
  Folder folder;
  EXPECT_EQ(remove_stale_part_files((folder / "missing").string(), system_clock::now()), 0);
  folder.put("a file", "");
  EXPECT_EQ(remove_stale_part_files((folder / "a file").string(), system_clock::now()), 0);
}

// The record of folders already handled outlives the call, so the test needs a path of its own.
TEST(RemoveStalePartFiles, EachFolderIsLookedThroughOnceForTheProgramsLife) {
  Folder folder;
  const auto old = system_clock::now() - kStalePartFileAge - hours(1);
  folder.put(".kelvarn-part-first00000", "");
  set_written(folder / ".kelvarn-part-first00000", old);
  remove_stale_part_files_once(folder.str());
  EXPECT_FALSE(fs::exists(folder / ".kelvarn-part-first00000"));

  // This file is as old as the first and its name fits as well, so it survives only because the
  // second call for the same folder does nothing.
  folder.put(".kelvarn-part-second0000", "");
  set_written(folder / ".kelvarn-part-second0000", old);
  remove_stale_part_files_once(folder.str());
  EXPECT_TRUE(fs::exists(folder / ".kelvarn-part-second0000"));
}

}  // namespace
}  // namespace kelvarn
