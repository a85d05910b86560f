// Files, folders and error texts, on a temporary folder.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_writer.h"
#include "platform/folder_creation.h"
#include "platform/os_error.h"
#include "platform/path_probe.h"
#include "platform/path_rules.h"
#include "tests/shared/temp_folder.h"
#include "tests/unit/atomic_file/file_size_limit.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;

// Paths here are strings, as the platform's functions take them.
class TempFolder : public testing::TempFolder {
 public:
  TempFolder() : testing::TempFolder("kelvarn-plat") {}
  std::string operator/(const std::string& name) const { return (path() / name).string(); }
};

std::string read_bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OsErrorText, IsTheSystemMessageAndTheNumber) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EEXIST), "File exists (os error 17)");
  EXPECT_EQ(os_error_text(ENOTDIR), "Not a directory (os error 20)");
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
  // The number comes twice because the system's own message for an unknown error already contains
  // it.
  EXPECT_EQ(os_error_text(99999), "Unknown error 99999 (os error 99999)");
}

TEST(WriteFile, CreatesTruncatesAndWritesEveryByte) {
  TempFolder folder;
  const std::string file = folder / "out.bin";
  std::vector<std::uint8_t> big(3 << 20);
  // Three MiB with the pattern 7, 138, 13 and so on. The factor is odd, so all 256 byte values
  // come before it repeats, and a shift by fewer than 256 bytes would show.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 131 + 7);

  ASSERT_TRUE(write_file(file, big).ok());
  EXPECT_EQ(read_bytes(file), std::string(big.begin(), big.end()));
  const std::vector<std::uint8_t> small = {0, 1, 2};
  // Each write is shorter than the one before, 3 MiB, then 3 bytes, then none, so bytes left over
  // from the earlier content would show.
  ASSERT_TRUE(write_file(file, small).ok());
  // The length is given because the text starts with a NUL, where a plain C string would end at
  // once.
  EXPECT_EQ(read_bytes(file), std::string("\0\1\2", 3));
  ASSERT_TRUE(write_file(file, {}).ok());
  EXPECT_EQ(fs::file_size(file), 0u);
}

TEST(WriteFile, ReportsTheSystemsText) {
  TempFolder folder;
  fs::create_directory(folder / "dir");
  const std::vector<std::uint8_t> bytes = {1};
  struct Case {
    std::string path;
    const char* error;
  };
  for (const Case& c : {Case{folder / "missing/x", "No such file or directory (os error 2)"},
                        Case{folder / "dir", "Is a directory (os error 21)"},
                        Case{"", "No such file or directory (os error 2)"}}) {
    Result<void> written = write_file(c.path, bytes);
    EXPECT_FALSE(written.ok()) << c.path;
    if (!written) {
      EXPECT_EQ(written.error(), c.error);
    }
  }
  // A missing parent is an error for write_file; it must not create the folder on the way.
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(WriteFile, ReportsAFailedWrite) {
  TempFolder folder;
  const std::vector<std::uint8_t> bytes(1000, 1);
  // A write that crosses a file size limit is first cut short by the kernel, and the next one
  // fails. With 1000 bytes against 100, the error is seen only by a writer that goes on after a
  // short write.
  testing::FileSizeLimit limit(100);
  if (!limit.active()) GTEST_SKIP() << "the file size limit cannot be set here";
  Result<void> written = write_file(folder / "big.bin", bytes);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "File too large (os error 27)");
}

// A named pipe with no reader would hold a plain open() for good; one with a reader would take the
// bytes away. Both, a socket and a device are refused at once and left as they were.
TEST(WriteFile, RefusesEverythingButARegularFile) {
  TempFolder folder;
  const std::string fifo = folder / "pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket_path = folder / "socket.txt";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy adds no NUL of its own; the zeroed address and the size less one keep the last byte as
  // the terminator.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is what puts the socket's file on disk. Nothing has to listen, as only the kind of the
  // file matters here.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The link must be judged by what it leads to, so its expected error is the pipe's.
  fs::create_symlink(fifo, folder / "link-to-pipe.txt");

  struct Case {
    std::string path;
    const char* error;
  };
  // The device would accept the bytes without complaint, so its refusal has to come from looking
  // at the kind and not from a failed write.
  const std::vector<Case> cases = {
      {socket_path, "The path names a socket, not a regular file"},
      {"/dev/null", "The path names a device, not a regular file"},
      {fifo, "The path names a named pipe, not a regular file"},
      {folder / "link-to-pipe.txt", "The path names a named pipe, not a regular file"},
  };
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  for (const Case& c : cases) {
    Result<void> written = write_file(c.path, bytes);
    ASSERT_FALSE(written.ok()) << c.path;
    EXPECT_EQ(written.error(), c.error) << c.path;
  }
  ::close(listener);
  // Still a pipe: it was not replaced by a regular file of the same name.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// With a reader holding the pipe open an open() would succeed at once; the pipe is still refused
// and the reader gets nothing.
TEST(WriteFile, RefusesANamedPipeThatHasAReader) {
  TempFolder folder;
  const std::string fifo = folder / "pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Without O_NONBLOCK this open would itself wait for a writer, and the test would hang.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  Result<void> written = write_file(fifo, bytes);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "The path names a named pipe, not a regular file");
  char buffer[8];
  // Zero means that no bytes are waiting and no write end is open. Bytes that got through would be
  // counted, and a write end still open would give -1.
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0);
  ::close(reader);
}

// A folder, a file of five bytes, a link to the file and a link to nothing.
void put_every_kind(const TempFolder& folder) {
  fs::create_directory(folder / "dir");
  std::ofstream(folder / "file") << "12345";
  fs::create_symlink(folder / "file", folder / "link");
  // The target is never created; making a symbolic link does not check it.
  fs::create_symlink(folder / "gone", folder / "dangling");
}

TEST(PathExists, AnswersForEveryKindOfPath) {
  TempFolder folder;
  put_every_kind(folder);
  struct Case {
    std::string path;
    bool exists;
  };
  // Links are followed, so a dangling one counts as missing. A system error, such as a file used
  // as a folder or a name of 5000 bytes, is a plain no. The path with a NUL must be turned down as
  // a whole: cut at the NUL it would name "dir", which exists.
  for (const Case& c :
       {Case{folder / "dir", true}, Case{folder / "file", true}, Case{folder / "link", true},
        Case{folder / "dir/", true}, Case{folder / "missing", false},
        Case{folder / "dangling", false}, Case{folder / "file/below", false}, Case{"", false},
        Case{folder / "dir" + std::string("\0/x", 3), false},
        Case{std::string(5000, 'a'), false}}) {
    EXPECT_EQ(path_exists(c.path), c.exists) << c.path;
  }
}

TEST(ExaminePath, TellsEachKindALinkAsItselfUnlessFollowed) {
  TempFolder folder;
  put_every_kind(folder);
  ::mkfifo((folder / "pipe").c_str(), 0600);
  struct Case {
    std::string path;
    PathKind kind;
    std::uint64_t bytes;
    PathKind followed;
  };
  // Here kind and bytes come from examine_path, followed from followed_path_kind. Size is given
  // for regular files alone: a link or folder yields 0 even though the system reports a size for
  // it. For "dangling" the first call sees a Link, the second Missing.
  for (const Case& c : {Case{folder / "file", PathKind::File, 5, PathKind::File},
                        Case{folder / "dir", PathKind::Folder, 0, PathKind::Folder},
                        Case{folder / "link", PathKind::Link, 0, PathKind::File},
                        Case{folder / "dangling", PathKind::Link, 0, PathKind::Missing},
                        Case{folder / "pipe", PathKind::Other, 0, PathKind::Other}}) {
    Result<PathEntry> entry = examine_path(c.path);
    ASSERT_TRUE(entry) << c.path << ": " << entry.error();
    EXPECT_EQ(entry->kind, c.kind) << c.path;
    EXPECT_EQ(entry->bytes, c.bytes) << c.path;
    EXPECT_EQ(followed_path_kind(c.path), c.followed) << c.path;
  }
  // For a path that is not there examine_path returns an error, whereas followed_path_kind answers
  // Missing.
  const Result<PathEntry> missing = examine_path(folder / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), os_error_text(ENOENT));
  EXPECT_FALSE(examine_path(folder / "dir" + std::string("\0/x", 3)));

  // Reads the text stored in the link, so it works though nothing is there.
  EXPECT_EQ(link_target(folder / "dangling").value(), folder / "gone");
  // The expected value is made canonical too, because the temporary folder may itself lie behind a
  // link.
  EXPECT_EQ(canonical_path(folder / "dir/../link").value(),
            fs::canonical(folder / "file").string());
  Result<std::vector<std::string>> names = folder_names(folder.path().string());
  ASSERT_TRUE(names) << names.error();
  // A folder is listed in no fixed order, so the names are sorted before comparing.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"dangling", "dir", "file", "link", "pipe"}));
  EXPECT_FALSE(folder_names(folder / "file"));
}

TEST(IsAbsolutePath, OnlyAPathFromTheRoot) {
  // A drive letter means nothing here: "C:\x" is an ordinary relative name.
  for (const auto& [path, absolute] : std::vector<std::pair<std::string, bool>>{{"/", true},
                                                                                {"/a/b", true},
                                                                                {"a/b", false},
                                                                                {"./a", false},
                                                                                {"", false},
                                                                                {"C:\\x", false}}) {
    EXPECT_EQ(is_absolute_path(path), absolute) << path;
  }
}

TEST(CreateFolderPath, CreatesEveryMissingParent) {
  TempFolder folder;
  fs::create_directory(folder / "a");
  // The first path comes twice to show that an existing folder is success. The last is walked as
  // written and not shortened first: "dot" is created before ".." steps back out of it, which is
  // why both dot and dot2 are expected below.
  for (const std::string& path :
       {folder / "a/b/c", folder / "a/b/c", folder / "a//x///y/", folder / "a/./dot/../dot2"}) {
    Result<void> created = create_folder_path(path);
    EXPECT_TRUE(created.ok()) << path << ": " << (created ? "" : created.error());
  }
  EXPECT_TRUE(fs::is_directory(folder / "a/b/c"));
  EXPECT_TRUE(fs::is_directory(folder / "a/x/y"));
  EXPECT_TRUE(fs::is_directory(folder / "a/dot"));
  EXPECT_TRUE(fs::is_directory(folder / "a/dot2"));
}

TEST(CreateFolderPath, EmptyPathIsSuccessAndCreatesNothing) {
  TempFolder folder;
  // A relative folder made by mistake would land in the working directory, so that is moved into
  // the empty folder where it would be noticed.
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  EXPECT_TRUE(create_folder_path("").ok());
  EXPECT_TRUE(fs::is_empty(folder.path()));
  // Moves out again before the folder is deleted, so that later tests do not run in a directory
  // that is gone.
  ASSERT_EQ(chdir("/"), 0);
}

TEST(CreateFolderPath, ReportsWhatIsInTheWay) {
  TempFolder folder;
  std::ofstream(folder / "file") << "x";
  fs::create_directory(folder / "locked");
  // Read and search without write: names inside can be looked up but none can be created.
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string path;
    const char* error;
  };
  std::vector<Case> cases = {
      {folder / "file", "File exists (os error 17)"},
      {folder / "file/", "File exists (os error 17)"},
      {folder / "file/sub/deeper", "Not a directory (os error 20)"},
      {folder / std::string("n\0ul", 4), "The folder path must not contain a NUL byte"}};
  // Root passes over permission bits and would create the folder, so this case is for other users.
  if (geteuid() != 0) cases.push_back({folder / "locked/sub", "Permission denied (os error 13)"});
  for (const Case& c : cases) {
    Result<void> created = create_folder_path(c.path);
    EXPECT_FALSE(created.ok()) << c.path;
    if (!created) {
      EXPECT_EQ(created.error(), c.error) << c.path;
    }
  }
  // If the path were cut at its NUL byte, a folder "n" would have been made.
  EXPECT_FALSE(fs::exists(folder / "n"));
}

TEST(CreateFolderPath, ParentsMadeBeforeAFailureStay) {
  TempFolder folder;
  std::ofstream(folder / "file") << "x";
  // "made/file" gets "made" created, then the file name in the middle stops it.
  fs::create_directory(folder / "made");
  std::ofstream(folder / "made/stop") << "x";
  // "new" and "new/inner" are created, the two ".." lead back to the top, "made" is there already,
  // and "stop" is a file, so "x" below it fails. The folders made before that are not taken back.
  Result<void> created = create_folder_path(folder / "new/inner/../../made/stop/x");
  EXPECT_FALSE(created.ok());
  EXPECT_TRUE(fs::is_directory(folder / "new/inner"));
}

}  // namespace
}  // namespace kelvarn
