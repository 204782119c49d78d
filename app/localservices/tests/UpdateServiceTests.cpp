#include <gtest/gtest.h>

#include "app/localservices/UpdateService.h"
#include "platform/foundation/Files.h"

TEST(UpdateService, CityNamesFromTheTableReadAgainWhileMissing) {
    auto& service = UpdateService::instance();
    service.setCityData({});
    const std::string folder = UpdateService::getWebSearchPath();
    const std::string path = folder + "/city_en_zh";
    platform::Files::remove(path);
    EXPECT_EQ("全国", service.getSelectedCity(std::string("beijing")));  // no table yet

    ASSERT_TRUE(platform::Files::createDirectories(folder));
    const std::string table = R"({"beijing":"北京","shanghai":"上海","nowhere":""})";
    ASSERT_TRUE(platform::Files::writeFileAtomically(path, platform::Value::Bytes(table.begin(), table.end())));
    struct Case {
        std::optional<std::string> name;
        const char* city;
    } cases[] = {{std::string("BeiJing"), "北京"},
                 {std::string("shanghai"), "上海"},
                 {std::string("上海"), "上海"},
                 {std::string("nowhere"), "全国"},
                 {std::string("paris"), "全国"},
                 {std::string(""), "全国"},
                 {std::nullopt, "全国"}};
    for (const auto& c : cases) EXPECT_EQ(c.city, service.getSelectedCity(c.name)) << c.name.value_or("(none)");
    platform::Files::remove(path);
    service.setCityData({});
}
