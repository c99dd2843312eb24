// Message codes of the event protocol file, read from the descriptors the way the client reads
// them: every request has its response under the request's code plus one (but for the few fixed
// exceptions), every request, response and push carries a distinct code, and records carry none.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "common/Option.pb.h"
#include "content/Event.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;

// Responses whose code is not their request's plus one, keyed by request.
const std::map<std::string, std::int32_t> kResponseCodeExceptions = {
    {"StarTournamentEvent_RewardReq", 1575396442},
    {"StageGroupRankMatchEvent_EnterReq", 1582208231},
    {"EventBlockCollectNRoyalPassRewardEvent_BoostReq", 1589390325},
    {"ChallengeSuccessiveVictoriesEvent_EquipCharacterReq", 160770715},
};

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool HasCode(const Descriptor& message) { return message.options().HasExtension(Velmor::msgCode); }

std::int32_t CodeOf(const Descriptor& message) { return message.options().GetExtension(Velmor::msgCode); }

const FileDescriptor& EventFile() { return *Velmor::Event::CartoonStageEvent_EnterReq::descriptor()->file(); }

// Records nested anywhere below a message never carry a code.
void ExpectNestedWithoutCode(const Descriptor& message) {
    for (int i = 0; i < message.nested_type_count(); ++i) {
        const Descriptor& nested = *message.nested_type(i);
        EXPECT_FALSE(HasCode(nested)) << nested.full_name();
        ExpectNestedWithoutCode(nested);
    }
}

TEST(EventCodes, FileIsTheEventPackage) {
    EXPECT_EQ(EventFile().name(), "content/Event.proto");
    EXPECT_EQ(EventFile().package(), "Velmor.Event");
    ASSERT_EQ(EventFile().dependency_count(), 3);
    EXPECT_EQ(EventFile().dependency(0)->name(), "consts/Enum.proto");
    EXPECT_EQ(EventFile().dependency(1)->name(), "common/Option.proto");
    EXPECT_EQ(EventFile().dependency(2)->name(), "common/Struct.proto");
}

TEST(EventCodes, EveryCodedMessageHasADistinctPositiveCodeAndRecordsHaveNone) {
    const FileDescriptor& file = EventFile();
    std::map<std::int32_t, std::string> owners;
    int coded = 0;
    for (int i = 0; i < file.message_type_count(); ++i) {
        const Descriptor& message = *file.message_type(i);
        const std::string& name = message.name();
        ExpectNestedWithoutCode(message);
        const bool kind = EndsWith(name, "Req") || EndsWith(name, "Res") || EndsWith(name, "Push");
        if (!kind) {
            // A family's holder of shared records and enumerations: no code, no fields.
            EXPECT_FALSE(HasCode(message)) << name;
            EXPECT_EQ(message.field_count(), 0) << name;
            continue;
        }
        ASSERT_TRUE(HasCode(message)) << name << " has no message code";
        const std::int32_t code = CodeOf(message);
        EXPECT_GT(code, 0) << name;
        const auto [it, inserted] = owners.emplace(code, name);
        EXPECT_TRUE(inserted) << name << " reuses code " << code << " of " << it->second;
        ++coded;
    }
    EXPECT_GT(coded, 0);
}

TEST(EventCodes, EveryRequestHasItsResponseUnderTheExpectedCode) {
    const FileDescriptor& file = EventFile();
    std::set<std::string> answered;
    for (int i = 0; i < file.message_type_count(); ++i) {
        const Descriptor& request = *file.message_type(i);
        const std::string& name = request.name();
        if (!EndsWith(name, "Req")) {
            continue;
        }
        const std::string stem = name.substr(0, name.size() - 3);
        const Descriptor* response = file.FindMessageTypeByName(stem + "Res");
        ASSERT_NE(response, nullptr) << name << " has no response";
        answered.insert(response->name());
        const auto exception = kResponseCodeExceptions.find(name);
        const std::int64_t expected =
            exception != kResponseCodeExceptions.end() ? exception->second : std::int64_t{CodeOf(request)} + 1;
        EXPECT_EQ(CodeOf(*response), expected) << name;
    }
    // No response without a request.
    for (int i = 0; i < file.message_type_count(); ++i) {
        const std::string& name = file.message_type(i)->name();
        if (EndsWith(name, "Res")) {
            EXPECT_TRUE(answered.contains(name)) << name << " answers no request";
        }
    }
}

TEST(EventCodes, CodesTravelFromTheDescriptorNotFromTheRequest) {
    // The nine-digit codes and the gaps are what the server speaks; a table that derived them
    // by adding one would misroute these replies.
    using namespace Velmor::Event;
    EXPECT_EQ(CodeOf(*ChallengeSuccessiveVictoriesEvent_EquipCharacterReq::descriptor()), 1607707174);
    EXPECT_EQ(CodeOf(*ChallengeSuccessiveVictoriesEvent_EquipCharacterRes::descriptor()), 160770715);
    EXPECT_EQ(CodeOf(*ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush::descriptor()), 160770716);
    EXPECT_EQ(CodeOf(*StarTournamentEvent_RegisterNotiPush::descriptor()), 1575396439);
    EXPECT_EQ(CodeOf(*StageContinuousClearEvent_ClearStageReq::descriptor()), 1582196709);
}

}  // namespace
