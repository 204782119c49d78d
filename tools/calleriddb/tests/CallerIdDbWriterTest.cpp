// The writer's source format, and the packaged databases made from it.
#include <gtest/gtest.h>

#include "app/callerid/BaseDB.h"
#include "app/callerid/PhoneConvertUtil.h"
#include "tools/calleriddb/CallerIdDbWriter.h"

namespace {

// The sample row ends in a tab, so its name is empty and it must still parse.
TEST(CallerIdDbWriter, ParsesRowsAndVersionsAndNamesBadLines) {
    std::string error;
    auto source = calleriddb::parseSource(
        "# c\n\nrow\t1100\t+8617000000010\t10\t0\t\n"
        "version\t1100\tmain_version\t7\n",
        &error);
    ASSERT_TRUE(source) << error;
    ASSERT_EQ(1u, source->rows["1100"].size());
    EXPECT_EQ(10, source->rows["1100"][0].tag);
    EXPECT_EQ("7", source->versions["1100"]["main_version"]);

    for (const char* bad : {"row\t9999\t+8610086\t0\t0\tx\n", "row\t1000\t10086\t0\t0\tx\n",
                            "row\t1000\t+8610086\tx\t0\tx\n", "nonsense\n"}) {
        EXPECT_FALSE(calleriddb::parseSource(std::string("# ok\n") + bad, &error)) << bad;
        EXPECT_EQ(0u, error.find("line 2")) << error;
    }
}

// Reads through the application's lookup classes, so number keys and scrambled names must agree
// between writer and reader.
TEST(CallerIdDbWriter, PackagedDatabasesHoldTheServiceNumbers) {
    NationalDB national(std::string(DIALER_GENERATED_DIR) + "/1000.db");
    ASSERT_TRUE(national.connectDataBase());
    // A missing version shows up as "nil" in the failure message.
    EXPECT_EQ("20261201", national.queryVersion("main_version").value_or("nil"));
    TableItem item = national.queryCallerid(PhoneConvertUtil::NSStringToLong("+8610086"));
    EXPECT_EQ("中国移动", PhoneConvertUtil::unConfuseName(item.name));

    NameDB tags(std::string(DIALER_GENERATED_DIR) + "/1100.db");
    ASSERT_TRUE(tags.connectDataBase());
    EXPECT_EQ(11, tags.queryCallerid(PhoneConvertUtil::NSStringToLong("+8617000000011")).tag);
}

}  // namespace
