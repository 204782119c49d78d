/*
 * Checks the catalogue of message classes and the JSON layout of individual messages. The first
 * test walks through allMessageClasses() and takes a default object of each class through lookup,
 * writing, reading back and cloning, so a newly listed class is covered without further work. The
 * tables and cases after it fix what the generic walk can't see: which fields are written when
 * unset, which JSON kinds particular fields accept, and that copies own their nested messages.
 * build() makes a message and optionally fills it in, while write() and read() convert it to and
 * from text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "calder/JsonMarshaller.h"
#include "TestSupport.h"
#include "calder/Messages.h"

namespace calder {
namespace {

using test::read;
using test::write;

// Classes whose defaults hold an always-written real: 0.0 is written "0",
// which a real field refuses on reading.
const std::set<std::string> kDefaultsDoNotReadBack = {"NullableDoubleMessage", "LocationMessage",
                                                      "YellowpageSearchResponseMessage"};

TEST(MessageCatalogue, EveryClassWritesItsDefaultsAndReadsThemBack) {
    const auto& classes = allMessageClasses();
    // A lower bound, so adding classes needs no change here, while a catalogue that shrinks below
    // 120 is noticed.
    EXPECT_GE(classes.size(), 120u);
    std::set<std::string> names;
    for (const MessageClass* cls : classes) {
        SCOPED_TRACE(cls->name);
        // insert() reports false in second for a name already present, which exposes duplicates.
        EXPECT_TRUE(names.insert(cls->name).second);
        std::unique_ptr<MessageBase> message = cls->create();
        EXPECT_EQ(cls->name, message->className());
        // Compares addresses: lookup by name has to return this very entry and not an equal one.
        EXPECT_EQ(cls, findMessageClass(cls->name));
        const std::string text = write(*message);
        // back() on an empty string is undefined, so this has to be an ASSERT. It leaves the whole
        // test, and the remaining classes go unchecked.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ('\n', text.back());
        std::unique_ptr<MessageBase> back = cls->create();
        // Expecting the failure keeps the set honest: a class whose defaults become readable is
        // reported here until it is taken out. The clone checks below are skipped for these
        // classes.
        if (kDefaultsDoNotReadBack.count(cls->name)) {
            EXPECT_FALSE(read(text, *back));
            continue;
        }
        EXPECT_TRUE(read(text, *back)) << text;
        // Comparing text covers only what the writer emits; a field that is left out at its
        // default could differ here unnoticed. The same holds for the clone below.
        EXPECT_EQ(text, write(*back));
        std::unique_ptr<MessageBase> copy = cloneMessage(*message);
        ASSERT_TRUE(copy);
        EXPECT_EQ(text, write(*copy));
    }
    // Names outside the catalogue give null, and the common base class is one of them.
    EXPECT_EQ(nullptr, findMessageClass("MessageBase"));
    EXPECT_EQ(nullptr, findMessageClass("ZVResponseMessage"));
}

// A message to build and the text it must produce. The text is given without the line end, which
// the loop adds before comparing.
struct WriteCase {
    const char* name;
    std::function<std::unique_ptr<MessageBase>()> make;
    const char* json;
};

using test::build;

// What happens to an unset field depends on the field and not on its type. CallItemMessage writes
// date and duration as 0 but omits ring_time. An empty msg_id_list is written as [], whereas an
// empty user_account_list disappears. An absent result is written with defaults by
// FlowAccountResponseMessage and omitted by C2CHistoryResponseMessage. Changing one of these rules
// changes the text that is sent.
TEST(MessageCatalogue, WrittenFields) {
    const WriteCase cases[] = {
        {"callItemMinimal", [] { return build<CallItemMessage>(); },
         "{\"date\":0,\"duration\":0,\"other_phone\":\"\",\"type\":\"\"}"},
        {"callItemWithTexts",
         [] {
             return build<CallItemMessage>([](CallItemMessage& m) {
                 m.this_phone = "1";
                 m.network_mnc = "46000";
                 m.ring_time = 3;
             });
         },
         "{\"date\":0,\"duration\":0,\"network_mnc\":\"46000\",\"other_phone\":\"\",\"ring_time\":3,"
         "\"this_phone\":\"1\",\"type\":\"\"}"},
        {"callLogEmpty", [] { return build<CallLogRequestMessage>(); }, "{}"},
        {"contactsEmpty", [] { return build<ContactRequestMessage>(); }, "[]"},
        {"contactsRoot",
         [] {
             // The list is itself the document, with no object or key around it, so the empty
             // message gives [] where CallLogRequestMessage gives {}.
             return build<ContactRequestMessage>([](ContactRequestMessage& m) {
                 ContactItemMessage item;
                 item.name = "张三";
                 item.phone = {"10086"};
                 m.add_item(item);
             });
         },
         "[{\"name\":\"张三\",\"phone\":[\"10086\"]}]"},
        {"yellowpageInfo", [] { return build<YellowpageInfoRequestMessage>(); },
         "{\"need_advertisement\":false,\"need_promotion\":false,\"need_slots\":false,\"phone\":[],"
         "\"survey\":false}"},
        {"sendVerification", [] { return build<SendVerificationRequestMessage>(); },
         "{\"account_name\":\"\",\"account_type\":\"\"}"},
        {"registerNoPassword",
         [] { return build<RegisterRequestMessage>([](RegisterRequestMessage& m) { m.verification = "1234"; }); },
         "{\"account_name\":\"\",\"account_type\":\"\",\"verification\":\"1234\"}"},
        {"accountLayoutText", [] { return build<SendVerificationResponseMessage>(); },
         "{\"result\":\"\",\"result_code\":0}"},
        {"accountLayoutAll",
         [] {
             // req_id, sign and err_msg appear because they are set; the case before shows that a
             // response of this layout otherwise holds just result and result_code.
             return build<RegisterResponseMessage>([](RegisterResponseMessage& m) {
                 m.req_id = 7;
                 m.sign = "s";
                 m.err_msg = "e";
             });
         },
         "{\"err_msg\":\"e\",\"req_id\":7,\"result\":\"\",\"result_code\":0,\"sign\":\"s\"}"},
        {"receiveEmpty", [] { return build<BingReceivemsgResponseMessage>(); }, "{\"result\":[],\"result_code\":0}"},
        {"ackEmpty", [] { return build<BingAckmsgRequestMessage>(); }, "{\"msg_id_list\":[]}"},
        {"mapClientResponse", [] { return build<MapClientIDResponseMessage>(); }, "{\"error_code\":0}"},
        {"logout", [] { return build<LogoutRequestMessage>(); }, "{}"},
        {"c2cAccountRequest", [] { return build<VoipC2CAccountRequestMessage>(); }, "{}"},
        {"c2cAccount", [] { return build<VoipC2CAccountMessage>([](VoipC2CAccountMessage& m) { m.bonus_today = 2; }); },
         "{\"balance\":0,\"bonus_today\":2}"},
        {"c2cAccountResponse", [] { return build<VoipC2CAccountResponseMessage>(); }, "{\"result_code\":0}"},
        {"historyResponse", [] { return build<C2CHistoryResponseMessage>(); }, "{\"result_code\":0}"},
        {"userExistEmpty", [] { return build<VoipUserExistRequestMessage>(); }, "{}"},
        {"userExistTwo",
         [] {
             return build<VoipUserExistRequestMessage>([](VoipUserExistRequestMessage& m) {
                 m.user_account_list = {"a", "b"};
             });
         },
         "{\"user_account_list\":[\"a\",\"b\"]}"},
        {"historyInfo", [] { return build<C2CHistoryInfoMessage>(); },
         "{\"bonus\":0,\"bonus_type\":0,\"datetime\":0,\"event_name\":\"\",\"msg\":\"\",\"pop\":false}"},
        {"callRewardRequest", [] { return build<VoipCallRewardRequestMessage>(); }, "{\"call_id\":\"\"}"},
        {"calllogUploadResponse", [] { return build<VoipCalllogUploadResponseMessage>(); },
         "{\"result\":{},\"result_code\":0}"},
        {"callStatUploadRequest", [] { return build<VoipCallStatUploadRequestMessage>(); }, "{}"},
        {"searchRequest", [] { return build<YellowpageSearchRequestMessage>(); }, "{\"input\":\"\"}"},
        {"shopInfo", [] { return build<YellowpageSearchShopInfoMessage>(); },
         "{\"id\":\"\",\"name\":\"\",\"phones\":[]}"},
        {"smsSyncResponse", [] { return build<SmsSyncResponseMessage>(); },
         "{\"actions\":[],\"error_code\":0,\"sms\":\"\"}"},
        {"promotionKeywords",
         [] {
             // short and long are C++ keywords, so the members carry an underscore that must not
             // appear in the JSON keys.
             return build<PromotionMessage>([](PromotionMessage& m) {
                 m.short_ = "s";
                 m.long_ = "l";
             });
         },
         "{\"long\":\"l\",\"short\":\"s\"}"},
        {"taskBonusResponse", [] { return build<TaskBonusResponseMessage>(); }, "{\"result_code\":0}"},
        {"getProfile", [] { return build<GetProfileMessage>(); }, "{\"success\":0}"},
        {"setProfile", [] { return build<SetProfileMessage>(); },
         "{\"gender\":0,\"photo_type\":0,\"photo_uri\":\"\",\"success\":0}"},
        {"setProfileRequest", [] { return build<SetProfileRequestMessage>(); },
         "{\"photo_type\":0,\"photo_uri\":\"\"}"},
        {"adResponse", [] { return build<CommercialAdResponseMessage>(); },
         "{\"adn\":0,\"ads\":[],\"error_code\":0,\"h\":0,\"w\":0}"},
        {"requiredAbsentWritesDefaults", [] { return build<FlowAccountResponseMessage>(); },
         "{\"result\":{\"new_user\":false,\"total_bonus\":0},\"result_code\":0}"},
        {"nullableBoolean", [] { return build<NullableBooleanMessage>(); }, "false"},
    };
    for (const WriteCase& c : cases) EXPECT_EQ(std::string(c.json) + "\n", write(*c.make())) << c.name;
}

TEST(MessageCatalogue, ReadEdgeCases) {
    LogoutResponseMessage logout;
    ASSERT_TRUE(read("{\"result_code\":2000,\"result\":\"x\",\"req_id\":7,\"sign\":\"s\"}", logout));
    EXPECT_EQ(2000, logout.result_code);
    EXPECT_EQ("", logout.err_msg);

    BingReceivemsgResponseMessage received;
    ASSERT_TRUE(read("{\"result\":[{\"msg_id\":\"1\"},{\"msg_id\":\"2\"}]}", received));
    ASSERT_EQ(2u, received.result.size());
    EXPECT_EQ("2", received.result[1]->msg_id);
    BingReceivemsgResponseMessage single;
    ASSERT_TRUE(read("{\"result\":{\"msg_id\":\"1\"}}", single));
    EXPECT_EQ(1u, single.result.size());

    SendVerificationResponseMessage wrong;
    // A text field doesn't convert numbers, so 7 is refused and not stored as a string.
    EXPECT_FALSE(read("{\"result\":7}", wrong));
    EXPECT_FALSE(read("{\"err_msg\":5}", wrong));

    VoipUserExistResponseMessage exist;
    ASSERT_TRUE(read("{\"result\":{\"status\":[true,false],\"sleep\":30},\"result_code\":2000}", exist));
    ASSERT_TRUE(exist.result);
    EXPECT_EQ((FlagList{true, false}), exist.result->status);
    EXPECT_EQ(30, exist.result->sleep);
    // Flags inside a list are as strict as single ones: 1 and 0 are not taken for true and false.
    VoipUserExistResponseMessage existBad;
    EXPECT_FALSE(read("{\"result\":{\"status\":[1,0]}}", existBad));

    C2CHistoryResponseMessage history;
    ASSERT_TRUE(read("{\"result\":{\"history\":[{\"event_name\":\"x\",\"pop\":false}]}}", history));
    ASSERT_TRUE(history.result);
    ASSERT_EQ(1u, history.result->history.size());
    EXPECT_EQ("x", history.result->history[0]->event_name);
    // The bad flag sits three levels down, in a list element of a nested message, and still has to
    // fail the whole read.
    C2CHistoryResponseMessage historyBad;
    EXPECT_FALSE(read("{\"result\":{\"history\":[{\"pop\":1}]}}", historyBad));

    VoipCalllogUploadResponseMessage upload;
    // The number fills no field, yet it is enough to create the nested message. A null, tried on
    // flow below, leaves it absent.
    ASSERT_TRUE(read("{\"result\":5}", upload));
    EXPECT_TRUE(upload.result);

    VoipFeedbackResponseMessage feedback;
    ASSERT_TRUE(read("{\"result_code\":2000,\"result\":{\"a\":1},\"err_msg\":\"e\"}", feedback));
    EXPECT_EQ(2000, feedback.result_code);

    SmsSyncResponseMessage sms;
    ASSERT_TRUE(read("{\"actions\":[3,5]}", sms));
    EXPECT_EQ((IntegerList{3, 5}), sms.actions);
    SmsSyncResponseMessage smsOne;
    // A single value counts as a list of one, for integers just as for messages.
    ASSERT_TRUE(read("{\"actions\":4}", smsOne));
    EXPECT_EQ((IntegerList{4}), smsOne.actions);
    SmsSyncResponseMessage smsBad;
    EXPECT_FALSE(read("{\"actions\":[\"3\"]}", smsBad));

    YellowpageSearchResponseMessage search;
    ASSERT_TRUE(read("{\"res\":[{\"id\":\"1\"},{\"id\":\"2\"},{\"id\":\"3\"}]}", search));
    EXPECT_EQ(3u, search.res.size());
    EXPECT_FALSE(search.loc);
    YellowpageSearchShopInfoMessage shop;
    // The JSON key short has to reach the member short_, the reverse of the promotion case above.
    ASSERT_TRUE(read("{\"has_coupon\":false,\"short\":\"s\"}", shop));
    EXPECT_FALSE(shop.has_coupon);
    EXPECT_EQ("s", shop.short_);
    EXPECT_FALSE(read("{\"has_coupon\":1}", shop));
    EXPECT_FALSE(read("{\"phones\":[\"1\",2]}", shop));

    FlowAccountResponseMessage flow;
    ASSERT_TRUE(read("{\"result_code\":2000,\"result\":null}", flow));
    EXPECT_FALSE(flow.result);
    // The same object is read again: result was left absent by the null and is created only now.
    ASSERT_TRUE(read("{\"result\":{\"total_bonus\":5,\"new_user\":true}}", flow));
    EXPECT_EQ(5, flow.result->total_bonus);
    EXPECT_TRUE(flow.result->new_user);

    CommercialAdRequestMessage ad;
    // The field belongs to the key longtitude, whose 3 must win over the 12 given under longitude.
    // It also takes a small whole number, which a real field would refuse.
    ASSERT_TRUE(read("{\"longitude\":12,\"longtitude\":3}", ad));
    EXPECT_EQ(3, ad.longtitude);

    YellowpageInfoResponseMessage info;
    EXPECT_FALSE(read("{\"error_code\":\"0\"}", info));
    EXPECT_EQ(0, info.error_code);
}

TEST(MessageCatalogue, CopiesSettersAndAdders) {
    CallItemMessage item;
    item.other_phone = "10086";
    item.cell = std::make_unique<CellInfoMessage>();
    item.cell->lac = std::make_unique<NullableNumberMessage>();
    item.cell->lac->value = 9;
    CallLogRequestMessage log;
    log.add_data(item);
    log.add_data(item);
    ASSERT_EQ(2u, log.data.size());
    // Changes a value two nested messages deep in the first copy. If copying shared the inner
    // objects, the 1 would also show up in the second copy and in item, which must both keep 9.
    log.data[0]->cell->lac->value = 1;
    EXPECT_EQ(9, log.data[1]->cell->lac->value);
    EXPECT_EQ(9, item.cell->lac->value);

    CallItemMessage assigned;
    assigned = item;
    // Self-assignment must keep the nested cell; an operator that released its own children before
    // copying them would lose it, and the texts compared below would differ.
    assigned = assigned;
    EXPECT_EQ(write(assigned), write(item));

    YellowpageInfoRequestMessage request;
    NullableBooleanMessage yes;
    yes.value = true;
    request.set_guess(yes);
    // Setting a second time replaces the first value. The wrapper holding false is still present,
    // which is not the same as an absent guess.
    NullableBooleanMessage no;
    request.set_guess(no);
    ASSERT_TRUE(request.guess);
    EXPECT_FALSE(request.guess->value);
    LocationMessage loc;
    loc.latitude = 1.5;
    request.set_loc(loc);
    // The setter has stored a copy, so changing the local object afterwards must not reach the
    // request.
    loc.latitude = 2.5;
    EXPECT_EQ(1.5, request.loc->latitude);
}

}  // namespace
}  // namespace calder
