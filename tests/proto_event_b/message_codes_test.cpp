// Checks the message codes of the event messages: every
// request has its response, answered by its own code, and no two messages
// share a code. The server connection routes replies by these codes alone, so
// a slip here misroutes a response without any other symptom.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/Option.pb.h"
#include "content/Event.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;

// Pairs whose response code is not the request's code plus one, over the
// whole protocol; they keep the codes shown.
const std::map<std::string, int> kIrregularResponseCodes = {
    {"StarTournamentEvent_RewardReq", 1575396442},
    {"StageGroupRankMatchEvent_EnterReq", 1582208231},
    {"EventBlockCollectNRoyalPassRewardEvent_BoostReq", 1589390325},
    {"ChallengeSuccessiveVictoriesEvent_EquipCharacterReq", 160770715},
};

// The only codes of nine digits; every other code has ten.
const std::set<int> kNineDigitCodes = {160770715, 160770716};

bool EndsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsCoded(const std::string& name) {
    return EndsWith(name, "Req") || EndsWith(name, "Res") || EndsWith(name, "Push");
}

std::optional<int> CodeOf(const Descriptor* message) {
    const auto& options = message->options();
    if (!options.HasExtension(Velmor::msgCode)) return std::nullopt;
    return options.GetExtension(Velmor::msgCode);
}

const FileDescriptor* EventFile() { return Velmor::Event::EventIconSyncPush::descriptor()->file(); }

std::vector<const Descriptor*> TopLevelMessages() {
    std::vector<const Descriptor*> messages;
    for (int i = 0; i < EventFile()->message_type_count(); ++i) messages.push_back(EventFile()->message_type(i));
    return messages;
}

void CollectNested(const Descriptor* message, std::vector<const Descriptor*>& out) {
    for (int i = 0; i < message->nested_type_count(); ++i) {
        out.push_back(message->nested_type(i));
        CollectNested(message->nested_type(i), out);
    }
}

TEST(EventMessageCodes, EveryRequestResponseAndPushCarriesItsCode) {
    for (const Descriptor* message : TopLevelMessages()) {
        SCOPED_TRACE(message->name());
        if (!IsCoded(std::string(message->name()))) continue;
        auto code = CodeOf(message);
        ASSERT_TRUE(code.has_value());
        if (!kNineDigitCodes.contains(*code)) EXPECT_GE(*code, 1000000000);
    }
}

TEST(EventMessageCodes, RecordsAndContainersCarryNoCode) {
    std::vector<const Descriptor*> records;
    for (const Descriptor* message : TopLevelMessages()) {
        if (!IsCoded(std::string(message->name()))) {
            records.push_back(message);
            // A container only scopes nested records and enumerations.
            EXPECT_EQ(message->field_count(), 0) << message->name();
        }
        CollectNested(message, records);
    }
    EXPECT_FALSE(records.empty());
    for (const Descriptor* record : records) EXPECT_FALSE(CodeOf(record).has_value()) << record->full_name();
}

TEST(EventMessageCodes, EveryRequestIsAnsweredByItsOwnResponseCode) {
    const FileDescriptor* file = EventFile();
    int requests = 0;
    for (const Descriptor* message : TopLevelMessages()) {
        const std::string name(message->name());
        if (!EndsWith(name, "Req")) continue;
        SCOPED_TRACE(name);
        ++requests;
        const std::string stem = name.substr(0, name.size() - 3);
        const Descriptor* response = file->FindMessageTypeByName(stem + "Res");
        ASSERT_NE(response, nullptr);
        auto irregular = kIrregularResponseCodes.find(name);
        const int expected = irregular != kIrregularResponseCodes.end() ? irregular->second : *CodeOf(message) + 1;
        EXPECT_EQ(CodeOf(response), expected);
    }
    EXPECT_GT(requests, 0);
}

TEST(EventMessageCodes, EveryResponseAnswersARequest) {
    for (const Descriptor* message : TopLevelMessages()) {
        const std::string name(message->name());
        if (!EndsWith(name, "Res")) continue;
        EXPECT_NE(EventFile()->FindMessageTypeByName(name.substr(0, name.size() - 3) + "Req"), nullptr) << name;
    }
}

TEST(EventMessageCodes, CodesAreDistinct) {
    std::map<int, std::string> owners;
    for (const Descriptor* message : TopLevelMessages()) {
        auto code = CodeOf(message);
        if (!code) continue;
        auto [it, inserted] = owners.emplace(*code, message->name());
        EXPECT_TRUE(inserted) << message->name() << " reuses " << *code << " of " << it->second;
    }
}

// The irregular pair among these messages is the one a table built on "plus one"
// would get wrong: its response code lies below its request's.
TEST(EventMessageCodes, RoyalPassBoostAnswersBelowItsRequest) {
    EXPECT_EQ(CodeOf(Velmor::Event::EventBlockCollectNRoyalPassRewardEvent_BoostReq::descriptor()), 1594056530);
    EXPECT_EQ(CodeOf(Velmor::Event::EventBlockCollectNRoyalPassRewardEvent_BoostRes::descriptor()), 1589390325);
}

}  // namespace
