/*
 * Checks the lookup order, refusals and URL encoding of the resource functions against real files.
 * The fixture gives its tests two empty temporary folders, which they make searchable through
 * OnlyFolders or TITLEGEN_RESOURCES. Both settings belong to the whole process, so they are
 * cleared after each of those tests. The table of program folders calls resourceFoldersFor
 * directly and needs no files, but is built only when the build defines all three tree paths.
 */
#include "core/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace resources {
namespace {

namespace fs = std::filesystem;

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    for (fs::path* folder : {&first, &second}) {
      // mkdtemp writes the generated name over the X's, so it needs a writable array, made afresh
      // for each folder.
      char pattern[] = "/tmp/resources_XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      *folder = pattern;
    }
  }
  void TearDown() override {
    OnlyFolders.reset();
    unsetenv("TITLEGEN_RESOURCES");
    fs::remove_all(first);
    fs::remove_all(second);
  }
  static void writeFile(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // test reads it back.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::optional<std::string> read(const std::string& name, const std::string& type) {
    auto bytes = readResource(name, type);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  }

  fs::path first, second;
};

TEST_F(Resources, TheFirstFolderHoldingTheFileWins) {
  OnlyFolders = std::vector<std::string>{first.string(), second.string()};
  writeFile(second / "Tower.bmp", "second");
  EXPECT_EQ(read("Tower", "bmp"), "second");
  writeFile(first / "Tower.bmp", "first");
  EXPECT_EQ(read("Tower", "bmp"), "first");
  EXPECT_EQ(read("Tower", "dat"), std::nullopt);  // the type is part of the name
}

TEST_F(Resources, TheEnvironmentFolderComesBeforeTheBuiltInOnes) {
  setenv("TITLEGEN_RESOURCES", first.c_str(), 1);
  // This reaches the environment only because OnlyFolders is unset; a set OnlyFolders is returned
  // before getenv is called.
  std::vector<std::string> folders = resourceFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), first.string());
  writeFile(first / "Font (Crawl).dat", "from the environment");
  EXPECT_EQ(read("Font (Crawl)", "dat"), "from the environment");
#ifdef TITLEGEN_SOURCE_RESOURCES
  EXPECT_EQ(folders.back(), TITLEGEN_SOURCE_RESOURCES);
#endif
}

#if defined(TITLEGEN_BUILD_TREE) && defined(TITLEGEN_BUILD_RESOURCES) && \
    defined(TITLEGEN_SOURCE_RESOURCES)
TEST(ResourceFolders, BuildTreeProgramsReadTheTreesAndInstalledOnesOnlyTheirShareFolder) {
  // insideBuildTree resolves the tree path the same way but only tidies the program folder
  // lexically, so the cases must start from the resolved path.
  const fs::path tree = fs::weakly_canonical(TITLEGEN_BUILD_TREE);
  const std::string treeFolders[] = {TITLEGEN_BUILD_RESOURCES, TITLEGEN_SOURCE_RESOURCES};
  struct Case {
    std::string chosen, programFolder;
    std::vector<std::string> folders;
  };
  // The tree itself gives the relative path "." and counts as inside. The "-asan" sibling gives
  // "../<name>-asan" and the parent "..", so both start with ".." and get the installed folder
  // instead.
  const Case cases[] = {
      {"", tree.string(), {treeFolders[0], treeFolders[1]}},
      {"/chosen", (tree / "app" / "qt").string(), {"/chosen", treeFolders[0], treeFolders[1]}},
      // A sibling whose name starts with the tree's, and the tree's own
      // parent, are outside it.
      {"", tree.string() + "-asan", {(tree.parent_path() / "share" / "titlegen").string()}},
      {"", tree.parent_path().string(),
       {(tree.parent_path().parent_path() / "share" / "titlegen").string()}},
      {"/chosen", "/opt/tg/bin", {"/chosen", "/opt/tg/share/titlegen"}},
      {"", "/opt/tg/bin", {"/opt/tg/share/titlegen"}},
      {"/chosen", "", {"/chosen"}},
      {"", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resourceFoldersFor(c.chosen, c.programFolder), c.folders)
        << "chosen \"" << c.chosen << "\", program in \"" << c.programFolder << "\"";
}
#endif

TEST_F(Resources, MissingFilesFoldersAndPathLikeNamesGiveNothing) {
  OnlyFolders = std::vector<std::string>{first.string()};
  EXPECT_EQ(read("Searchlight Mask", "bmp"), std::nullopt);
  // A directory with the right name is passed over, because findResource accepts regular files
  // only.
  fs::create_directory(first / "Folder.bmp");
  EXPECT_EQ(read("Folder", "bmp"), std::nullopt);
  // The file really exists where the next name leads, so only the refusal of "/" makes the lookup
  // fail.
  writeFile(second / "Secret.dat", "outside");
  EXPECT_EQ(read("../" + second.filename().string() + "/Secret", "dat"), std::nullopt);
  EXPECT_EQ(read("", "dat"), std::nullopt);
}

TEST_F(Resources, AFileIsFoundAsAPathAndAsAnAddressABrowserOpens) {
  // The name holds a space, brackets and a percent sign, which become %20, %28, %29 and %25.
  const fs::path odd = first / "with space (and 100%)";
  fs::create_directory(odd);
  OnlyFolders = std::vector<std::string>{second.string(), odd.string()};
  EXPECT_EQ(findResource("joining_frames", "html"), std::nullopt);
  EXPECT_EQ(resourceFileUrl("joining_frames", "html"), std::nullopt);
  writeFile(odd / "joining_frames.html", "<p>page</p>");
  EXPECT_EQ(findResource("joining_frames", "html"), (odd / "joining_frames.html").string());
  EXPECT_EQ(resourceFileUrl("joining_frames", "html"),
            "file://" + first.string() + "/with%20space%20%28and%20100%25%29/joining_frames.html");
  // A folder given relative to the working folder is made absolute.
  const fs::path here = fs::current_path();
  // The working folder is shared by the whole process, so it is put back below before TearDown
  // deletes this one.
  fs::current_path(first);
  OnlyFolders = std::vector<std::string>{"with space (and 100%)"};
  EXPECT_EQ(resourceFileUrl("joining_frames", "html"),
            "file://" + first.string() + "/with%20space%20%28and%20100%25%29/joining_frames.html");
  fs::current_path(here);
}

}  // namespace
}  // namespace resources
