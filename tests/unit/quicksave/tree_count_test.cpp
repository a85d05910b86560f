// What copied files hold, counted within bounds: exact for a tree within them, "more than" past
// them or where a folder of the system's tables would never end; links inside are not followed.

#include "quicksave/tree_count.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/quicksave/temp_tree.h"

namespace kelvarn {
namespace {

using testing::TempTree;

CountBounds unbounded() {
  return CountBounds{};
}

CountBounds at_most(std::uint64_t entries) {
  CountBounds bounds;
  bounds.entries = entries;
  return bounds;
}

TEST(CountSources, AFileAndAFolderCountTheirBytesExactlyWithinTheBounds) {
  TempTree tree;
  tree.put("a.txt", "hello");
  tree.put("d/one", "abc");
  tree.put("d/sub/two", "defg");
  tree.put("d/empty/.keep", "");
  const std::vector<SourceCount> counts =
      count_sources({tree.path("a.txt"), tree.path("d"), tree.path("missing")}, unbounded());
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0].bytes, 5u);
  EXPECT_TRUE(counts[0].complete);
  EXPECT_EQ(counts[1].bytes, 7u);
  EXPECT_TRUE(counts[1].complete);
  EXPECT_EQ(counts[2].bytes, 0u) << "what cannot be read counts nothing";
}

// A link that was selected counts as what it leads to; one inside a folder is not followed, so
// a link back up the tree cannot make the count go round.
TEST(CountSources, OnlyASelectedLinkIsFollowed) {
  TempTree tree;
  tree.put("big/data", std::string(1000, 'x'));
  tree.put("d/own", "12");
  std::filesystem::create_directory_symlink(tree.path("big"), tree.path("d/to-big"));
  std::filesystem::create_directory_symlink(tree.path("d"), tree.path("d/loop"));
  std::filesystem::create_directory_symlink(tree.path("big"), tree.path("selected"));
  std::filesystem::create_symlink(tree.path("big/data"), tree.path("file-link"));
  const std::vector<SourceCount> counts =
      count_sources({tree.path("d"), tree.path("selected"), tree.path("file-link")}, unbounded());
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0].bytes, 2u);
  EXPECT_TRUE(counts[0].complete);
  EXPECT_EQ(counts[1].bytes, 1000u);
  EXPECT_EQ(counts[2].bytes, 1000u);
}

// The bound is shared by the sources: a tree larger than it is counted in part, and what comes
// after it is not counted at all; both say there is more.
TEST(CountSources, PastTheBoundTheCountSaysThereIsMore) {
  TempTree tree;
  for (int i = 0; i < 50; ++i) tree.put("big/f" + std::to_string(i), "0123456789");
  tree.put("after.txt", "after");
  const std::vector<SourceCount> counts =
      count_sources({tree.path("big"), tree.path("after.txt")}, at_most(20));
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_FALSE(counts[0].complete);
  EXPECT_GT(counts[0].bytes, 0u);
  EXPECT_LT(counts[0].bytes, 500u);
  EXPECT_FALSE(counts[1].complete);
  EXPECT_EQ(counts[1].bytes, 0u);

  const std::vector<SourceCount> whole = count_sources({tree.path("big")}, at_most(51));
  EXPECT_TRUE(whole[0].complete);
  EXPECT_EQ(whole[0].bytes, 500u);
}

TEST(CountSources, PastTheDeadlineNothingMoreIsCounted) {
  TempTree tree;
  tree.put("d/one", "abc");
  CountBounds bounds;
  bounds.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  const std::vector<SourceCount> counts = count_sources({tree.path("d")}, bounds);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_FALSE(counts[0].complete);
  EXPECT_EQ(counts[0].bytes, 0u);
}

// The process table goes on for ever (and "/proc/self" leads into it): it is never walked, even
// with room to spare in the bound, and its count says there is more. So is the kernel's.
TEST(CountSources, TheSystemsOwnTablesAreNeverWalked) {
  const std::vector<SourceCount> counts =
      count_sources({"/proc", "/proc/self", "/sys"}, at_most(1'000'000));
  ASSERT_EQ(counts.size(), 3u);
  for (const SourceCount& count : counts) {
    EXPECT_FALSE(count.complete);
    EXPECT_EQ(count.bytes, 0u);
  }
}

// A link into the process table inside a copied folder is a link, not the table.
TEST(CountSources, ALinkToTheSystemsTablesInsideAFolderIsNotFollowed) {
  TempTree tree;
  tree.put("d/own", "12345");
  std::filesystem::create_directory_symlink("/proc", tree.path("d/proc-link"));
  const std::vector<SourceCount> linked = count_sources({tree.path("d")}, unbounded());
  EXPECT_TRUE(linked[0].complete) << "a link inside is not followed";
  EXPECT_EQ(linked[0].bytes, 5u);
}

}  // namespace
}  // namespace kelvarn
