#pragma once
// The call-log filters of the dial pad's list for an empty input: all calls, missed,
// unknown numbers, outgoing and incoming. queryCallog runs on the dial pad's search
// thread; an empty list stands for nil.
#include <cstdint>
#include <memory>

#include "app/calllog/CallLogDataModel.h"

class ZVQuertyCallogDelegate {
public:
    virtual ~ZVQuertyCallogDelegate() = default;
    virtual CallLogList queryCallog() = 0;
};

class ZVQueryCallogDefault : public ZVQuertyCallogDelegate {
public:
    // 0 all, 1 missed, 2 unknown numbers, 3 outgoing, 4 incoming; null for another type.
    static std::shared_ptr<ZVQueryCallogDefault> createQueryCalllogObject(int32_t filterType);
    // The calls of one type: one entry per contact or number, with the summed count of
    // its day groups and the fields of its newest call.
    static CallLogList queryFilterCalllog(int32_t callType);
    // Cached caller identities onto the entries; the others are looked up in the
    // background for later lists.
    static void configureCallerIdWithCallLogDataModels(const CallLogList& list);

    CallLogList queryCallog() override { return {}; }
};

class ZVQueyCallLogAll : public ZVQueryCallogDefault {
public:
    CallLogList queryCallog() override;
};

class ZVQueryCallLogMissed : public ZVQueryCallogDefault {
public:
    CallLogList queryCallog() override { return queryFilterCalllog(CallLogDataModel::kMissed); }
};

class ZVQueryCallLogUnknown : public ZVQueryCallogDefault {
public:
    CallLogList queryCallog() override;
};

class ZVQueryCallLogOutgoing : public ZVQueryCallogDefault {
public:
    CallLogList queryCallog() override { return queryFilterCalllog(CallLogDataModel::kOutgoing); }
};

class ZVQueryCallLogIncoming : public ZVQueryCallogDefault {
public:
    CallLogList queryCallog() override { return queryFilterCalllog(CallLogDataModel::kIncoming); }
};
