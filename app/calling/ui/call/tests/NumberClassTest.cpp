// Free-call number classes and the service list.
#include "CallPathFixture.h"

using NumberClassTest = CallPathTest;

TEST_F(NumberClassTest, ClassesOfDialledNumbers) {
    UserDefaultsManager::setObjectForKey(platform::Value("+8613912345678"), "VOIP_REGISTER_ACCOUNT_NAME");
    struct Case {
        const char* number;
        int type;
    };
    const std::vector<Case> cases = {
        {"+8613800138000", 0},                                  // mainland mobile
        {"13800138000", 0},                                     // the same as dialled
        {"+8617012345678", 1},                                  // begins with 17
        {"+86138001380001", 6},                                 // 12 national digits
        {"+8613912345678", 6},                                  // the user's own account
        {"13912345678", 6},                                     // the same as dialled
        {"+85221234567", 3},                                    // abroad
        {"12345678", 4},                                        // local without area code
        {"1234567", 4},         {"123456", 6},   {"95588", 5},  // five digits beginning with 9
        {"4008123123", 5},                                      // 400 service number
        {"8001234567", 5},      {"1234a567", 6},                // not all digits
        {"*123#", 6},           {"", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type, ZVCallActionController::getCallNumberTypeCustion(c.number)) << c.number;
}

TEST_F(NumberClassTest, XinjiangComesBeforeTheOwnAccount) {
    const std::string xinjiang = "13900000001";
    ASSERT_NE(std::string::npos,
              PhoneNumber::sharedInstance()->getNumberAttribution(xinjiang).value_or("").find("新疆"));
    UserDefaultsManager::setObjectForKey(platform::Value("+8613900000001"), "VOIP_REGISTER_ACCOUNT_NAME");
    EXPECT_EQ(2, ZVCallActionController::getCallNumberTypeCustion(xinjiang));
}

TEST_F(NumberClassTest, PureIntegers) {
    for (const char* yes : {"123", "+123", "-5", " 42"}) EXPECT_TRUE(ZVCallActionController::isPureInt(yes)) << yes;
    for (const char* no : {"", "+", "12a", "1 2", "12 ", "*12"})
        EXPECT_FALSE(ZVCallActionController::isPureInt(no)) << no;
}

TEST_F(NumberClassTest, ServiceList) {
    auto list = [](const char* text) {
        UserDefaultsManager::setObjectForKey(platform::Value(text), "SERVER_NUMBERS_FOR_FREE_CALL");
    };
    using ZV = ZVCallActionController;
    list("+8613912345678\n 10010 \r\n\n123\n");
    EXPECT_EQ("+8613912345678", ZV::isServiceNumber("13912345678").value_or("none"));  // the full entry answers
    EXPECT_EQ("01010010", ZV::isServiceNumber("010 10010").value_or("none"));          // an ending: the digits answer
    EXPECT_EQ("10010", ZV::isServiceNumber("10010").value_or("none"));                 // the trimmed entry itself
    EXPECT_FALSE(ZV::isServiceNumber("1001"));                                         // under 5 characters
    EXPECT_FALSE(ZV::isServiceNumber("5550123"));  // "123" is too short an ending to match
    EXPECT_FALSE(ZV::isServiceNumber("13812345678"));
    list("\n\n");
    EXPECT_FALSE(ZV::isServiceNumber("13912345678"));  // empty lines match nothing
    list("");
    EXPECT_FALSE(ZV::isServiceNumber("13912345678"));
}
