// The character, world, tutorial, mission and social protocol files: every request
// has its response one code above it, every coded message carries a distinct code,
// and a few messages whose field numbers are easy to get wrong encode as the server
// expects them.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Option.pb.h"
#include "content/Character.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/Tutorial.pb.h"
#include "content/World.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;

enum class Kind { Request, Response, Push, Record };

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

Kind KindOf(const Descriptor& message) {
    const std::string_view name = message.name();
    if (EndsWith(name, "Req")) return Kind::Request;
    if (EndsWith(name, "Res")) return Kind::Response;
    if (EndsWith(name, "Push")) return Kind::Push;
    return Kind::Record;
}

int32_t CodeOf(const Descriptor& message) { return message.options().GetExtension(Velmor::msgCode); }

struct FileCase {
    const FileDescriptor* file;
    int requests;
    int pushes;
};

// Taking a descriptor from each file also keeps its generated code linked in.
std::vector<FileCase> Files() {
    return {
        {Velmor::Character::CharacterInventorySyncPush::descriptor()->file(), 20, 6},
        {Velmor::World::WorldSyncPush::descriptor()->file(), 7, 6},
        {Velmor::Tutorial::GetTutorialStatusReq::descriptor()->file(), 3, 0},
        {Velmor::Mission::QuestSyncPush::descriptor()->file(), 18, 9},
        {Velmor::Social::MyProfileSyncPush::descriptor()->file(), 22, 7},
    };
}

// Records nested in a message (map entries, growth tables, mission steps) carry no code.
void ExpectNestedUncoded(const Descriptor& message) {
    for (int i = 0; i < message.nested_type_count(); ++i) {
        const Descriptor& nested = *message.nested_type(i);
        EXPECT_FALSE(nested.options().HasExtension(Velmor::msgCode)) << nested.full_name();
        ExpectNestedUncoded(nested);
    }
}

TEST(ProtoSocial, EveryRequestHasItsResponseOneCodeAbove) {
    std::map<int32_t, std::string> owners;
    for (const FileCase& c : Files()) {
        SCOPED_TRACE(c.file->name());
        EXPECT_EQ(c.file->options().optimize_for(), google::protobuf::FileOptions::CODE_SIZE);
        int requests = 0, responses = 0, pushes = 0;
        for (int i = 0; i < c.file->message_type_count(); ++i) {
            const Descriptor& message = *c.file->message_type(i);
            ExpectNestedUncoded(message);
            const Kind kind = KindOf(message);
            if (kind == Kind::Record) {
                EXPECT_FALSE(message.options().HasExtension(Velmor::msgCode)) << message.full_name();
                continue;
            }
            const int32_t code = CodeOf(message);
            EXPECT_GE(code, 1'000'000'000) << message.full_name();
            const auto [at, fresh] = owners.emplace(code, message.full_name());
            EXPECT_TRUE(fresh) << message.full_name() << " repeats the code of " << at->second;

            const std::string stem = message.name().substr(0, message.name().size() - 3);
            if (kind == Kind::Request) {
                ++requests;
                const Descriptor* response = c.file->FindMessageTypeByName(stem + "Res");
                ASSERT_NE(response, nullptr) << message.full_name() << " has no response";
                EXPECT_EQ(CodeOf(*response), code + 1) << response->full_name();
            } else if (kind == Kind::Response) {
                ++responses;
                EXPECT_NE(c.file->FindMessageTypeByName(stem + "Req"), nullptr)
                    << message.full_name() << " answers no request";
            } else {
                ++pushes;
            }
        }
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(responses, c.requests);
        EXPECT_EQ(pushes, c.pushes);
    }
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

TEST(ProtoSocial, FieldNumbersOnTheWire) {
    Velmor::Mission::StickerDeco_ReadyStageReq ready;
    ready.set_stageno(3);  // theme 0 is not written

    Velmor::Mission::StickerDeco_StartStageReq start;
    start.set_themeno(1);
    start.set_stageno(5);
    start.add_equipstagebuffitemsids(Velmor::Enum::MOVE_3);
    start.add_equipstagebuffitemsids(Velmor::Enum::RAINBOW);

    Velmor::Mission::StickerDeco_ClearStageReq clear;
    (*clear.mutable_clearblockmap())["RED"] = 4;
    Velmor::Mission::StickerDeco_ExitStageReq exit;
    exit.set_isretry(true);
    (*exit.mutable_clearblockmap())["RED"] = 4;

    // Declared with field 2 first; the wire still carries field 1 first.
    Velmor::World::HeartTreeSyncPush visitors;
    visitors.add_visitoruserkeys("b");
    visitors.add_profiles();

    Velmor::Social::VisitWorldRes visit;
    visit.add_hearttreedecoids(7);
    visit.set_lastcompleteworldtype(Velmor::Enum::WORLD_2);

    Velmor::Social::GetDecoBellFromVisitedWorldRes bells;
    bells.set_articleid(9);
    bells.set_rewarddecobellqty(2);

    Velmor::Character::CharacterSkillValueSyncPush skills;
    skills.add_equippedskillvalues(0.0);

    Velmor::Character::EnterCharacterLevelUpRes levelUp;
    levelUp.add_expsbygrade()->add_expsbylv(5);
    levelUp.add_costpankoromedalsbygrade()->add_costpankoromedalbylv(6);

    Velmor::Mission::NRUMission_EnterRes board;
    board.set_allrewarded(true);
    board.add_steps()->mutable_bonusmission()->set_id(1);

    const struct {
        const google::protobuf::Message* message;
        const char* bytes;
    } cases[] = {
        {&ready, "10 03"},
        {&start, "08 01 10 05 1A 02 65 66"},
        {&clear, "32 07 0A 03 52 45 44 10 04"},
        {&exit, "2A 07 0A 03 52 45 44 10 04 30 01"},
        {&visitors, "0A 00 12 01 62"},
        {&visit, "62 01 07 68 02"},
        {&bells, "20 09 28 02"},
        {&skills, "0A 08 00 00 00 00 00 00 00 00"},
        {&levelUp, "1A 03 0A 01 05 22 03 0A 01 06"},
        {&board, "12 04 22 02 08 01 40 01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(c.message->SerializeAsString()), c.bytes) << c.message->GetTypeName();
    }
}

}  // namespace
