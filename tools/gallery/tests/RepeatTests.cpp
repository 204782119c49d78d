// A picture does not depend on what the gallery drew before it in the same process: every
// shot launches the application afresh, and nothing of an earlier launch may show.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/foundation/Files.h"
#include "tools/gallery/Gallery.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The long-text drawer's groups first on their own, then after the plain drawer's shot
// (which adds groups to its own phone): the picture and view tree are the same.
TEST(GalleryRepeat, APictureIsTheSameAfterOtherShots) {
    char tmpl[] = "/tmp/gallery-repeat-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string root = tmpl;
    const std::string shot = "contacttab-drawer-groups-longtext";
    gallery::GalleryOptions options;
    options.screens = {{320, 568, 2}};
    options.workers = 1;
    std::ostringstream log;
    options.outputDirectory = root + "/alone";
    options.only = shot;
    auto alone = gallery::Gallery::run(options, log);
    options.outputDirectory = root + "/after";
    options.only = "contacttab-drawer-groups";
    auto after = gallery::Gallery::run(options, log);
    ASSERT_EQ(1u, alone.size());
    ASSERT_EQ(2u, after.size());
    for (const auto& r : {alone[0], after[0], after[1]}) ASSERT_EQ("", r.error) << r.shot;
    const std::string file = "/320x568/" + shot;
    EXPECT_EQ(readAll(root + "/alone" + file + ".txt"), readAll(root + "/after" + file + ".txt"));
    const std::string picture = readAll(root + "/alone" + file + ".png");
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(picture == readAll(root + "/after" + file + ".png")) << "the pictures differ: " << root;
    if (!HasFailure()) platform::Files::remove(root);
}

}  // namespace
