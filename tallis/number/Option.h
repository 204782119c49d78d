#pragma once
// Engine options: the process-wide record of what the number core must know
// about the phone: the operator that issued the SIM (its area code is the
// user's resident area code), the operator whose network the phone is on, and
// the user's roaming switch. Each is kept per SIM mode (1 or 2); every
// operation works on the set of the current mode, which starts at 1 and which
// nothing changes.
//
// Thread safety: the record is written from a background thread (a SIM change)
// while search, caller-id and main threads read it, so every access takes the
// record's lock, and readers get copies of the operator records rather than
// references into them.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/Mutex.h"

struct vl_handle;

namespace tallis {

class IPhoneNumber;
class IPhoneRule;

// One operator: country, resident area code and operator code (MCC + MNC).
struct OperatorInfo {
    std::string isoCode;       // "CN"; derived from operatorCode when stored
    std::string areaCode;      // "10" for "010": stored without the trunk prefix
    std::string operatorCode;  // "46000"

    bool operator==(const OperatorInfo&) const = default;
};

class Option;

// Holder through which the one Option of the process is reached.
struct OptionHolder {
    Option* getInstancePointer() const { return options; }
    Option* options = nullptr;
};

class Option {
public:
    // The process uses the instance of getInstance(); other instances serve tests.
    Option();
    virtual ~Option();
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;

    // The holder of the process-wide options, both created on first use and
    // never destroyed.
    static OptionHolder* getInstance();

    // Copies of the operator records of the current SIM mode.
    OperatorInfo getSimOperatorInfo() const;
    OperatorInfo getNetworkOperatorInfo() const;
    // The same records as this thread last copied them, copied again after a
    // change: for the number core, which reads them with every number. The
    // reference holds until the thread's next call.
    const OperatorInfo& simOperatorInfoOfThread() const;
    const OperatorInfo& networkOperatorInfoOfThread() const;

    // Store an operator for the current mode, or for mode 1 or 2 (any other mode
    // stores nothing). The caller fills operatorCode and areaCode; isoCode comes
    // from the rule manager's country of the operator code's MCC (China when
    // unknown), and the area code loses that country's trunk prefix.
    void setSimOperatorInfo(const OperatorInfo& info);
    void setSimOperatorInfo(const OperatorInfo& info, int simMode);
    void setNetworkOperatorInfo(const OperatorInfo& info);
    void setNetworkOperatorInfo(const OperatorInfo& info, int simMode);

    // The user's "I am roaming" switch of the current mode; getRoaming gives 0 or 1.
    void setRoaming(bool roaming);
    int getRoaming() const;

    int getSimMode() const;
    // Moves on every change of the operator records (and their reset): what was
    // derived from them holds until it moves. No two instances share a value.
    uint64_t operatorVersion() const { return operatorVersion_.load(std::memory_order_acquire); }

    // Attribution data over an open stream ("r"), with the index file written for
    // it when indexPath names one (see openAttributionData); the existing handle
    // when the data is already open. A null stream opens nothing and gives null.
    vl_handle* initAttr(FILE* file, const std::string& indexPath = std::string());
    // Closes the attribution data; the caller closes its stream afterwards.
    void clearAttr();

    // Roaming state of the mode: 0 abroad (network country differs from the
    // SIM's), 1 another operator inside a non-Chinese home country, 3 at home
    // with the roaming switch on, 4 at home. State 2 never occurs.
    int getRoamingState(int simMode) const;
    // 1 when the dial-rule roaming condition (0..8) holds in the current state.
    int matchRoamingType(int romaingType) const;
    int matchRoamingType(int romaingType, int simMode) const;
    // 1 when the dial-rule destination condition (0..8) holds for the number;
    // type 8 tests the prefix text against the normalised number.
    int matchDestinationType(int destinationType, const IPhoneNumber* number, const std::string& prefix) const;
    int matchDestinationType(int destinationType, const IPhoneNumber* number, const std::string& prefix,
                             int simMode) const;
    // 1 when the number's attributed area code ("ac") is the rule's calling code
    // followed by the SIM area code; always 0 for plans with mobiles in area ranges.
    int isLocalByAttribution(const IPhoneRule* rule, const IPhoneNumber* number) const;
    int isLocalByAttribution(const IPhoneRule* rule, const IPhoneNumber* number, int simMode) const;

    // Back to the state of a new instance: every text empty, switches off, mode 1.
    void resetForTesting();

private:
    enum class Side { Sim, Network };
    struct ModeSet {
        OperatorInfo sim;
        OperatorInfo network;
        bool roaming = false;
    };
    ModeSet modeSet(int simMode) const;
    int currentMode() const;
    static int roamingState(const ModeSet& set);
    static int localByAttribution(const ModeSet& set, const IPhoneRule* rule, const IPhoneNumber* number);
    void store(Side side, const OperatorInfo& info, int simMode);
    // Index (0 or 1) of the set that a mode selects: mode 2 the second, any other the first.
    static int setIndex(int simMode) { return simMode == 2 ? 1 : 0; }

    mutable platform::SharedMutex mutex_;
    OperatorInfo network_[2] GUARDED_BY(mutex_);
    OperatorInfo sim_[2] GUARDED_BY(mutex_);
    bool roaming_[2] GUARDED_BY(mutex_) = {false, false};
    int simMode_ GUARDED_BY(mutex_) = 1;
    void advanceVersion();
    const OperatorInfo& recordOfThread(Side side) const;

    std::atomic<uint64_t> operatorVersion_{0};
};

// The area text without the trunk prefix of the country's rule (a match at
// position 0 only; an empty trunk prefix removes nothing).
std::string stripTrunkPrefix(const std::string& isoCode, const std::string& areaCode);

}  // namespace tallis
