// Free names on Windows: a file added to a folder never replaces what is there, even what
// appears between the choice of a name and the write, and names that differ only in letter case
// are one name.

#include "platform/free_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/unique_handle.h"
#include "temp_folder.h"
#include "tests/shared/free_name_collisions.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using windows_test::os_error_code;
using windows_test::TempFolder;

// A view into the string's own storage: fine for the length of a call, even with a temporary, but
// not to be stored.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Going through u8string makes the path read the bytes as UTF-8; a path built from a plain
// std::string on Windows would use the active code page and garble "\xC3\xBC".
fs::path utf8_path(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

// The name may hold a separator, as in "v1.2\\inside", but the folder must exist already: a stream
// does not create it.
void put(const TempFolder& folder, const std::string& name, const std::string& content) {
  std::ofstream(folder.path() / utf8_path(name), std::ios::binary) << content;
}

// A missing or unreadable file gives "", so only a comparison with non-empty content proves that
// the file is there.
std::string read(const TempFolder& folder, const std::string& name) {
  std::ifstream in(folder.path() / utf8_path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// For a name that is not there the result is INVALID_FILE_ATTRIBUTES, which has every bit set, so
// a test for a set bit means something only once the entry is known to exist.
DWORD attributes_of(const TempFolder& folder, const std::string& name) {
  return GetFileAttributesW((folder.path() / utf8_path(name)).c_str());
}

// Every entry, hidden ones included, as the system spells it.
std::set<std::string> names(const TempFolder& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    found.insert(TempFolder::utf8(entry.path().filename()));
  }
  return found;
}

// An entry put in the folder before the save: "name/" is a folder, "name*" a hidden read-only
// file, anything else a plain file holding "old <name>".
void place(const TempFolder& folder, const std::string& entry) {
  if (entry.ends_with('/')) {
    fs::create_directory(folder.path() / utf8_path(entry.substr(0, entry.size() - 1)));
    return;
  }
  if (entry.ends_with('*')) {
    const std::string name = entry.substr(0, entry.size() - 1);
    // The content goes in before the attributes: once the file is read-only it can no longer be
    // opened for writing.
    put(folder, name, "old " + name);
    SetFileAttributesW((folder.path() / utf8_path(name)).c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    return;
  }
  put(folder, entry, "old " + entry);
}

// Strips the marker that place() understands, so "shot.png*" becomes the name on disk, "shot.png".
std::string plain_name(const std::string& entry) {
  if (entry.ends_with('/') || entry.ends_with('*')) return entry.substr(0, entry.size() - 1);
  return entry;
}

using test::Collision;

TEST(WriteNewFile, TakesTheFirstFreeNameAndLeavesEveryExistingEntryAlone) {
  // The shared collisions come first, then those that need Windows attributes or its case-blind
  // names. With "SHOT.png" and "Shot (2).PNG" present, "shot.png" and "shot (2).png" both count as
  // taken and the save lands on "shot (3).png".
  std::vector<Collision> cases = test::common_collisions();
  cases.insert(
      cases.end(),
      {
          {"a hidden read-only file of that name", {"shot.png*"}, "shot.png", "shot (2).png"},
          {"other letter case is the same name",
           {"SHOT.png", "Shot (2).PNG"},
           "shot.png",
           "shot (3).png"},
          {"no extension", {"README"}, "README", "README (2)"},
          {"names beyond ASCII",
           {"Notiz \xC3\xBC.txt"},
           "Notiz \xC3\xBC.txt",
           "Notiz \xC3\xBC (2).txt"},
      });
  for (const Collision& c : cases) {
    TempFolder folder;
    for (const std::string& entry : c.present) place(folder, entry);
    const Result<std::string> taken = write_new_file(folder.utf8(), c.wanted, bytes_of("new"));
    ASSERT_TRUE(taken.ok()) << c.title << ": " << taken.error();
    EXPECT_EQ(*taken, c.expected) << c.title;
    EXPECT_EQ(read(folder, c.expected), "new") << c.title;
    // The content is written to a hidden part file first, so publishing must also take the hidden
    // attribute away.
    EXPECT_EQ(attributes_of(folder, c.expected) & FILE_ATTRIBUTE_HIDDEN, 0u)
        << c.title << ": the saved file is hidden";
    // Each file still holds the text place() gave it, for example "old shot.png" for the entry
    // "shot.png*". Folders have no content to compare.
    for (const std::string& entry : c.present) {
      if (!entry.ends_with('/')) {
        EXPECT_EQ(read(folder, plain_name(entry)), "old " + plain_name(entry)) << c.title;
      }
    }
    // One entry more than before: the saved file, with no part file beside it.
    EXPECT_EQ(names(folder).size(), c.present.size() + 1) << c.title << ": a stray file stayed";
  }
}

// The last argument of write_new_file is called with a candidate name before that name is taken,
// which lets the test occupy it at the worst moment. With three racers, "shot.png", "shot (2).png"
// and "shot (3).png" are lost in turn and the save ends as "shot (4).png".
TEST(WriteNewFile, WhatAppearsJustBeforeTheWriteIsSkippedNotReplaced) {
  const struct {
    const char* title;
    int racers;
    bool folders;
    const char* spelling;  // how the racer spells the name it takes
  } cases[] = {
      {"one file", 1, false, "shot"},
      {"three files", 3, false, "shot"},
      {"a folder", 1, true, "shot"},
      {"a file in other letter case", 2, false, "SHOT"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    int placed = 0;
    std::vector<std::string> racers;
    const Result<std::string> taken = write_new_file(
        folder.utf8(), "shot.png", bytes_of("mine"), [&](const std::string& candidate) {
          // Once the planned racers are placed the callback stands aside; otherwise it would take
          // each new candidate and the save could not finish.
          if (placed == c.racers) return;
          ++placed;
          // Cuts off the four letters of "shot" and puts the racer's spelling in front: "shot
          // (2).png" becomes "SHOT (2).png".
          const std::string theirs = c.spelling + candidate.substr(4);
          if (c.folders) {
            fs::create_directory(folder.path() / utf8_path(theirs));
          } else {
            put(folder, theirs, "theirs");
          }
          racers.push_back(theirs);
        });
    ASSERT_TRUE(taken.ok()) << c.title << ": " << taken.error();
    const std::string expected = numbered_name(split_file_name("shot.png"), c.racers + 1);
    EXPECT_EQ(*taken, expected) << c.title;
    EXPECT_EQ(read(folder, expected), "mine") << c.title;
    for (const std::string& racer : racers) {
      if (c.folders) {
        // A folder in the way must not be taken as a place to put the file into.
        EXPECT_TRUE(fs::is_empty(folder.path() / utf8_path(racer))) << c.title << ": " << racer;
      } else {
        EXPECT_EQ(read(folder, racer), "theirs") << c.title << ": " << racer;
      }
    }
    // Comparing the whole set shows that each racer kept its spelling and that no part file
    // stayed.
    std::set<std::string> expected_names(racers.begin(), racers.end());
    expected_names.insert(expected);
    EXPECT_EQ(names(folder), expected_names) << c.title;
  }
}

TEST(WriteNewFile, NothingIsVisibleUnderTheNameBeforeTheContentIsComplete) {
  TempFolder folder;
  // start() makes the part file in the target folder, append() adds to it, and only publish()
  // gives it its real name.
  Result<NewFile> file = NewFile::start(folder.utf8());
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(file->append(bytes_of("part one, ")).ok());
  // The part file is there, hidden, and nobody else can open it while it is written.
  const std::set<std::string> during = names(folder);
  ASSERT_EQ(during.size(), 1u);
  const std::string part = *during.begin();
  EXPECT_TRUE(part.starts_with(".kelvarn-part-")) << part;
  EXPECT_NE(attributes_of(folder, part) & FILE_ATTRIBUTE_HIDDEN, 0u);
  // The reader offers every kind of sharing, so a refusal can only come from what the writer
  // itself does not share.
  const UniqueHandle reader = adopt_file_handle(CreateFileW(
      (folder.path() / part).c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(reader) << "a half-written file could be opened";
  ASSERT_TRUE(file->append(bytes_of("part two")).ok());
  const Result<std::string> taken = file->publish("notes.txt");
  ASSERT_TRUE(taken.ok()) << taken.error();
  EXPECT_EQ(read(folder, "notes.txt"), "part one, part two");
  // The part file's name is gone and nothing else took its place.
  EXPECT_EQ(names(folder), std::set<std::string>{"notes.txt"});
}

TEST(WriteNewFile, ANameRefusedByPublishAsCanStillBePublishedUnderTheNextFreeName) {
  TempFolder folder;
  put(folder, "a.txt", "old");
  Result<NewFile> file = NewFile::start(folder.utf8());
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(file->append(bytes_of("new")).ok());
  // publish_as tries this one name only. A taken name is a successful result holding false, not an
  // error, and "A.TXT" is taken because "a.txt" differs only in case.
  const Result<bool> exactly = file->publish_as("A.TXT");
  ASSERT_TRUE(exactly.ok()) << exactly.error();
  EXPECT_FALSE(*exactly);
  EXPECT_EQ(read(folder, "a.txt"), "old");
  // The refusal must leave the part file and its content usable, so the same object can go on to
  // "a (2).txt".
  const Result<std::string> taken = file->publish("a.txt");
  ASSERT_TRUE(taken.ok()) << taken.error();
  EXPECT_EQ(*taken, "a (2).txt");
  EXPECT_EQ(read(folder, "a (2).txt"), "new");
  // A file can be published once; a second call must fail and add no further name, which the set
  // below confirms.
  EXPECT_FALSE(file->publish("a.txt").ok()) << "published twice";
  EXPECT_EQ(names(folder), (std::set<std::string>{"a.txt", "a (2).txt"}));
}

TEST(WriteNewFile, AnUnpublishedFileLeavesNothingBehind) {
  TempFolder folder;
  {
    // The inner scope ends the life of the NewFile, and its destruction is what must remove the
    // part file, even after a refused publish_as.
    Result<NewFile> file = NewFile::start(folder.utf8());
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(file->append(bytes_of("dropped")).ok());
    put(folder, "taken.txt", "old");
    const Result<bool> exactly = file->publish_as("taken.txt");
    ASSERT_TRUE(exactly.ok()) << exactly.error();
    EXPECT_FALSE(*exactly);
  }
  EXPECT_EQ(names(folder), std::set<std::string>{"taken.txt"});
}

TEST(WriteNewFile, FailuresAreTheSystemsAnswerAndLeaveNothing) {
  TempFolder folder;
  const Result<std::string> missing =
      write_new_file(folder.utf8() + "\\gone", "a.txt", bytes_of("x"));
  // The folder is not created on the way: the missing parent comes back as the system's own code.
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(os_error_code(missing.error()), ERROR_PATH_NOT_FOUND) << missing.error();
  // A name the system cannot hold is an error at once, not a reason to try "a:b (2).txt".
  const Result<std::string> invalid = write_new_file(folder.utf8(), "a|b.txt", bytes_of("x"));
  ASSERT_FALSE(invalid.ok());
  EXPECT_GT(os_error_code(invalid.error()), 0) << invalid.error();
  // Covers both failures: no "gone" folder and no part file from the refused name.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(CreateNewFolder, KeepsDotsInFolderNamesAndNeverReusesAFolder) {
  TempFolder folder;
  fs::create_directory(folder.path() / "v1.2");
  put(folder, "v1.2\\inside", "kept");
  put(folder, "V1.2 (2)", "a file");
  Result<std::string> made = create_new_folder(folder.utf8(), "v1.2", [&](const std::string& c) {
    if (c == "v1.2 (3)") fs::create_directory(folder.path() / c);  // appears just in time
  });
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(*made, "v1.2 (4)");
  EXPECT_TRUE(fs::is_directory(folder.path() / "v1.2 (4)"));
  // An empty folder proves that it was newly made and is not the old one with "inside" in it.
  EXPECT_TRUE(fs::is_empty(folder.path() / "v1.2 (4)"));
  EXPECT_EQ(read(folder, "v1.2\\inside"), "kept");
  EXPECT_EQ(read(folder, "V1.2 (2)"), "a file");
}

// Wine answers a link's creation with success and makes nothing; the program must not report a
// link it does not have, so either the link is there and leads to the target or the answer is
// an error.
TEST(CreateNewLink, ReportsALinkOnlyWhereOneWasMade) {
  TempFolder folder;
  put(folder, "target.txt", "content");
  // Takes the wanted name, so a link that is made must be called "other (2)".
  put(folder, "other", "a file");
  const std::string target = TempFolder::utf8(folder.path() / "target.txt");
  Result<std::string> made = create_new_link(folder.utf8(), "other", target);
  if (made.ok()) {
    EXPECT_EQ(*made, "other (2)");
    // GetFileAttributesW describes the link itself, not its target, so the reparse bit tells a
    // link from a copy. Reading the content then follows it.
    EXPECT_NE(attributes_of(folder, *made) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(read(folder, *made), "content");
  } else {
    EXPECT_EQ(made.error(), "Links cannot be made in this folder");
  }
  EXPECT_EQ(read(folder, "other"), "a file");
}

using std::chrono::hours;
using std::chrono::system_clock;

// Sets when an entry was last written.
void set_written(const TempFolder& folder, const std::string& name, system_clock::time_point when) {
  // FILETIME counts steps of 100 nanoseconds from 1601, system_clock counts from 1970; this is the
  // distance in those steps. One second after the start of 1970 becomes 116444736010000000.
  constexpr ULONGLONG kFrom1601To1970 = 116444736000000000ULL;
  const auto steps =
      std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(
          when.time_since_epoch());
  const ULONGLONG ticks = kFrom1601To1970 + static_cast<ULONGLONG>(steps.count());
  // FILETIME takes the low half first: the first cast keeps the lower 32 bits, the shift brings
  // down the upper ones.
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, and one of the entries dated
  // here is a folder.
  const UniqueHandle entry = adopt_file_handle(
      CreateFileW((folder.path() / utf8_path(name)).c_str(), FILE_WRITE_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // A failed ASSERT leaves only this helper, which must return void for it; the calling test is
  // marked failed but runs on.
  ASSERT_TRUE(entry) << name;
  ASSERT_TRUE(SetFileTime(entry.get(), nullptr, nullptr, &time)) << name;
}

TEST(RemoveStalePartFiles, PartFilesLeftByAnEndedSaveGoWhenTheNextSaveStartsInTheFolder) {
  TempFolder folder;
  // An hour past the limit, counted from the constant so that the test follows a change of it.
  const auto old = system_clock::now() - kStalePartFileAge - hours(1);
  // Each name escapes removal for a different reason: written too recently, a folder, an ending of
  // three characters instead of ten, and no part-file prefix at all.
  const std::vector<std::string> kept = {".kelvarn-part-abcdefghij", ".kelvarn-part-folder0000",
                                         ".kelvarn-part-abc", "notes.txt"};
  place(folder, ".kelvarn-part-0123456789");
  SetFileAttributesW((folder.path() / ".kelvarn-part-0123456789").c_str(), FILE_ATTRIBUTE_HIDDEN);
  // The date is set after the content and attributes, since writing the file would make it new
  // again.
  set_written(folder, ".kelvarn-part-0123456789", old);
  place(folder, ".kelvarn-part-abcdefghij");  // written an hour ago: a save may still run
  set_written(folder, ".kelvarn-part-abcdefghij", system_clock::now() - hours(1));
  place(folder, ".kelvarn-part-folder0000/");
  set_written(folder, ".kelvarn-part-folder0000", old);
  place(folder, ".kelvarn-part-abc");
  set_written(folder, ".kelvarn-part-abc", old);
  place(folder, "notes.txt");
  set_written(folder, "notes.txt", old);

  // Starting a save is what sweeps the folder; the checks below run before anything is published.
  Result<NewFile> file = NewFile::start(folder.utf8());
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(file->append(bytes_of("new")).ok());

  std::set<std::string> now_there = names(folder);
  EXPECT_FALSE(now_there.contains(".kelvarn-part-0123456789"));
  for (const std::string& name : kept) EXPECT_TRUE(now_there.contains(name)) << name;
  EXPECT_EQ(now_there.size(), kept.size() + 1) << "the new save's own part file";
  const Result<std::string> taken = file->publish("notes.txt");
  ASSERT_TRUE(taken.ok()) << taken.error();
  EXPECT_EQ(*taken, "notes (2).txt");
  // The old file outlived both the sweep and the save that asked for its name.
  EXPECT_EQ(read(folder, "notes.txt"), "old notes.txt");
}

TEST(RemoveStalePartFiles, APartFileASaveStillWritesIsNeverRemoved) {
  TempFolder folder;
  Result<NewFile> file = NewFile::start(folder.utf8());
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(file->append(bytes_of("half, ")).ok());
  // Every part file counts as old here; the open one still stays.
  EXPECT_EQ(remove_stale_part_files(folder.utf8(), system_clock::now() + hours(1)), 0);
  // Writing on after the sweep shows that the open file was left whole, not just still listed.
  ASSERT_TRUE(file->append(bytes_of("whole")).ok());
  const Result<std::string> taken = file->publish("a.txt");
  ASSERT_TRUE(taken.ok()) << taken.error();
  EXPECT_EQ(read(folder, "a.txt"), "half, whole");
}

}  // namespace
}  // namespace kelvarn
