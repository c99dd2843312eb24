// The whole protocol at once: the totals of requests, responses and pushes over all
// sixteen files, and one code space without a clash.

#include <gtest/gtest.h>

#include <set>

#include "common/Error.pb.h"
#include "common/Option.pb.h"
#include "content/Auth.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "content/Tutorial.pb.h"
#include "content/World.pb.h"

namespace gp = google::protobuf;

// Walks the top-level messages of each listed file once, sorts them by name ending and puts the
// code of every request, response and push into one set shared by all the files. A repeated code
// fails at the message that repeats it, and the fixed totals at the end fail when a message is
// added or removed without updating them.
TEST(ProtocolTotals, EveryFileTogetherGivesTheDeclaredCounts) {
    const gp::FileDescriptor* files[] = {
        Velmor::Auth::LoginReq::descriptor()->file(),
        Velmor::Character::CharacterInventorySyncPush::descriptor()->file(),
        Velmor::Event::CartoonStageEvent_EnterReq::descriptor()->file(),
        Velmor::Game::ReadyMainStageReq::descriptor()->file(),
        Velmor::Item::HPInventorySyncPush::descriptor()->file(),
        Velmor::Mail::EnterMailBoxReq::descriptor()->file(),
        Velmor::Mission::QuestSyncPush::descriptor()->file(),
        Velmor::Social::MyProfileSyncPush::descriptor()->file(),
        Velmor::Store::EnterIntegratedStoreReq::descriptor()->file(),
        Velmor::System::NoticePush::descriptor()->file(),
        Velmor::Tutorial::TutoFirstZeroHPReq::descriptor()->file(),
        Velmor::World::WorldSyncPush::descriptor()->file(),
    };
    int requests = 0, responses = 0, pushes = 0;
    std::set<int> codes;
    for (const gp::FileDescriptor* file : files) {
        for (int i = 0; i < file->message_type_count(); ++i) {
            const gp::Descriptor* message = file->message_type(i);
            const std::string& name = message->name();
            auto ends = [&](const char* suffix) { return name.ends_with(suffix); };
            // The three endings differ in their last letter, so a message adds to at most one
            // total. A name with none of them is a plain record: it is not counted and its options
            // are not read.
            bool coded = ends("Req") || ends("Res") || ends("Push");
            requests += ends("Req");
            responses += ends("Res");
            pushes += ends("Push");
            if (coded) {
                int code = message->options().GetExtension(Velmor::msgCode);
                EXPECT_GT(code, 0) << name;
                EXPECT_TRUE(codes.insert(code).second) << name << " repeats code " << code;
            }
        }
    }
    EXPECT_EQ(requests, 269);
    EXPECT_EQ(responses, 269);
    EXPECT_EQ(pushes, 170);
    // 269 + 269 + 170 = 708, so the set reaches this size only when each counted message brought a
    // code of its own.
    EXPECT_EQ(codes.size(), 708u);
}
