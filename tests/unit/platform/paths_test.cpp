#include "platform/storage/paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "unit/platform/temp_folder.hpp"

namespace {

using rt::Paths;
using tilerise_test::TempFolder;

// The parts of a path as the runtime's file layer splits them; each row is also
// what the C++ library's own path type answers, so the two builds agree.
TEST(Paths, SplitsAPathAsThePathLibraryDoes) {
    struct Case {
        const char* path;
        const char* parent;
        const char* name;
    };
    const Case cases[] = {
        {"a/b", "a", "b"},   {"a//b", "a", "b"},
        {"a/b/", "a/b", ""}, {"/tmp//x//", "/tmp//x", ""},
        {"/a", "/", "a"},    {"a", "", "a"},
        {"/", "/", ""},      {"//", "//", ""},
        {"", "", ""},        {"/a/b/..", "/a/b", ".."},
        {"a/.", "a", "."},   {".save.tmp.1", "", ".save.tmp.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Paths::Parent(c.path), c.parent);
        EXPECT_EQ(Paths::FileName(c.path), c.name);
        EXPECT_EQ(std::filesystem::path(c.path).parent_path().string(), c.parent);
        EXPECT_EQ(std::filesystem::path(c.path).filename().string(), c.name);
    }
}

TEST(Paths, JoinsAsThePathLibraryDoes) {
    struct Case {
        const char* base;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"a", "b", "a/b"},     {"a/", "b", "a/b"}, {"a//", "b", "a//b"},
        {"", "b", "b"},        {"a", "/b", "/b"},  {"/", "b", "/b"},
        {"a", "b/c", "a/b/c"}, {"a", "", "a/"},    {"/x/y", "z.json", "/x/y/z.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.name);
        EXPECT_EQ(Paths::Join(c.base, c.name), c.joined);
        EXPECT_EQ((std::filesystem::path(c.base) / c.name).string(), c.joined);
    }
}

TEST(Paths, CreatesEveryMissingFolderAndAcceptsOneThatIsThere) {
    TempFolder temp;
    const std::string deep = (temp / "a/b/c").string();
    EXPECT_TRUE(Paths::CreateFolders(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(Paths::CreateFolders(deep));        // already there
    EXPECT_TRUE(Paths::CreateFolders(deep + "/"));  // named with a trailing slash
    EXPECT_TRUE(Paths::CreateFolders((temp / "a//d/").string()));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "a/d"));
}

TEST(Paths, AFileInTheWayOfAFolderIsReported) {
    TempFolder temp;
    std::ofstream(temp / "file") << "x";
    for (const std::string& path : {(temp / "file").string(), (temp / "file/sub").string()}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(Paths::CreateFolders(path, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(Paths::CreateFolders("", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Paths, ListsAFolderAndTellsFilesFromFolders) {
    TempFolder temp;
    std::ofstream(temp / "one.json") << "{}";
    std::ofstream(temp / ".hidden") << "";
    std::filesystem::create_directory(temp / "sub");
    std::vector<std::string> names = Paths::FolderNames(temp.path().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "one.json", "sub"}));
    EXPECT_TRUE(Paths::FolderNames((temp / "missing").string()).empty());

    EXPECT_TRUE(Paths::IsFile((temp / "one.json").string()));
    EXPECT_FALSE(Paths::IsFile((temp / "sub").string()));
    EXPECT_TRUE(Paths::IsFolder((temp / "sub").string()));
    EXPECT_FALSE(Paths::IsFolder((temp / "one.json").string()));
    EXPECT_FALSE(Paths::IsFile((temp / "missing").string()));
}

TEST(Paths, ReadsALinkAndTheCurrentFolder) {
    TempFolder temp;
    std::filesystem::create_symlink("somewhere/else", temp / "link");
    EXPECT_EQ(Paths::LinkTarget((temp / "link").string()), "somewhere/else");
    EXPECT_EQ(Paths::LinkTarget(temp.path().string()), "");  // not a link
    EXPECT_EQ(Paths::CurrentFolder(), std::filesystem::current_path().string());
}

}  // namespace
