// The common protocol files and the core content files, checked through their descriptors: the
// message codes that routing depends on, the shared enumerations and records, and the wire form of
// maps, repeated fields and enumerations.

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Error.pb.h"
#include "common/Option.pb.h"
#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Auth.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;

// Checks generated descriptors and serialized bytes against values written out by hand. The first
// two tests share the table of content files and sort messages by name ending, one pairing
// requests with responses and the other looking for repeated codes across files. The third pins
// the shared enumerations, records and error codes. The remaining tests compare messages with
// literal bytes in both directions, so a changed field number, type or enumeration value shows up
// as a byte difference. No test depends on another having run.
enum class Kind { Request, Response, Push, Record };

Kind KindOf(std::string_view name) {
    if (name.ends_with("Req")) return Kind::Request;
    if (name.ends_with("Res")) return Kind::Response;
    if (name.ends_with("Push")) return Kind::Push;
    return Kind::Record;
}

// The counts are the expected numbers of messages by name ending, kept by hand: a message added to
// a file needs its row changed too. The descriptor belongs to the protobuf library and is not
// freed here.
struct ContentFile {
    const FileDescriptor* file;
    int requests;
    int responses;
    int pushes;
};

// One message of each file is named so that the linker keeps the file's descriptor.
std::vector<ContentFile> ContentFiles() {
    return {
        {Velmor::Auth::LoginReq::descriptor()->file(), 1, 1, 0},
        {Velmor::System::NoticePush::descriptor()->file(), 14, 14, 11},
        {Velmor::Game::ReadyMainStageReq::descriptor()->file(), 9, 9, 6},
        {Velmor::Item::HPInventorySyncPush::descriptor()->file(), 1, 1, 11},
        {Velmor::Store::EnterIntegratedStoreReq::descriptor()->file(), 15, 15, 5},
        {Velmor::Mail::EnterMailBoxReq::descriptor()->file(), 4, 4, 1},
    };
}

const FileDescriptor* StructFile() { return Velmor::Struct::Period::descriptor()->file(); }
// Reached through an enumeration, since this file declares no messages to start from.
const FileDescriptor* EnumFile() { return Velmor::Enum::ItemType_descriptor()->file(); }
const FileDescriptor* ErrorFile() { return Velmor::Error::ErrorDetail::descriptor()->file(); }

bool HasCode(const Descriptor* message) { return message->options().HasExtension(Velmor::msgCode); }
// Reading an option that is not set gives the extension's default, so this alone cannot tell a
// missing code from a default one; HasCode can.
int32_t CodeOf(const Descriptor* message) { return message->options().GetExtension(Velmor::msgCode); }

TEST(ProtoCore, EveryRequestHasItsResponseAtTheNextCode) {
    for (const ContentFile& content : ContentFiles()) {
        const FileDescriptor* file = content.file;
        SCOPED_TRACE(file->name());
        int counts[3] = {};
        for (int i = 0; i < file->message_type_count(); ++i) {
            const Descriptor* message = file->message_type(i);
            const std::string& name = message->name();
            const Kind kind = KindOf(name);
            // Must come before the count: Record has the value 3, one past the end of the three
            // counters.
            if (kind == Kind::Record) continue;
            ++counts[static_cast<int>(kind)];
            // Drops the three letters of "Req" or "Res": "LoginReq" gives "Login", then "LoginRes"
            // is looked up. For a push the stem is cut one letter short, but it is not used.
            const std::string stem = name.substr(0, name.size() - 3);
            if (kind == Kind::Request) {
                const Descriptor* response = file->FindMessageTypeByName(stem + "Res");
                // An assertion that ends the test, because the next line reads the response's
                // options through this pointer.
                ASSERT_NE(response, nullptr) << name << " has no response";
                EXPECT_EQ(CodeOf(response), CodeOf(message) + 1) << name;
            } else if (kind == Kind::Response) {
                // Only existence is checked from this side; the code distance is checked when the
                // loop meets the request.
                EXPECT_NE(file->FindMessageTypeByName(stem + "Req"), nullptr) << name << " answers nothing";
            }
        }
        EXPECT_EQ(counts[0], content.requests);
        EXPECT_EQ(counts[1], content.responses);
        EXPECT_EQ(counts[2], content.pushes);
    }
}

TEST(ProtoCore, CodesAreDistinctAndOnlyOnCodedMessages) {
    // Maps each code to the full name of the first message that used it. It lives outside the file
    // loop, so a clash between two files is found as well as one inside a file.
    std::map<int32_t, std::string> owners;
    std::vector<const FileDescriptor*> files = {StructFile(), ErrorFile()};
    for (const ContentFile& content : ContentFiles()) files.push_back(content.file);
    for (const FileDescriptor* file : files) {
        for (int i = 0; i < file->message_type_count(); ++i) {
            const Descriptor* message = file->message_type(i);
            if (KindOf(message->name()) == Kind::Record) {
                EXPECT_FALSE(HasCode(message)) << message->full_name() << " is a record";
                continue;
            }
            ASSERT_TRUE(HasCode(message)) << message->full_name();
            const int32_t code = CodeOf(message);
            EXPECT_GT(code, 0) << message->full_name();
            // When the code is already taken, emplace leaves the first entry in place and returns
            // it, which lets the failure text name both messages.
            const auto [owner, fresh] = owners.emplace(code, message->full_name());
            EXPECT_TRUE(fresh) << message->full_name() << " reuses the code of " << owner->second;
        }
    }
}

TEST(ProtoCore, SharedFilesHoldEveryEnumerationRecordAndErrorCode) {
    EXPECT_EQ(EnumFile()->package(), "Velmor.Enum");
    EXPECT_EQ(EnumFile()->enum_type_count(), 37);
    EXPECT_EQ(EnumFile()->message_type_count(), 0);
    EXPECT_EQ(StructFile()->package(), "Velmor.Struct");
    EXPECT_EQ(StructFile()->message_type_count(), 38);
    EXPECT_EQ(StructFile()->message_type(0)->name(), "Period");
    EXPECT_EQ(StructFile()->message_type(37)->name(), "StickerDecoReward");

    // Each code carries exactly one class bit, and its serial number is written in decimal digits.
    constexpr uint32_t kFatal = 0x1000000, kRetryable = 0x2000000, kPlain = 0x4000000;
    // These names must still carry one class bit, but they are let off the serial number checks
    // below.
    const std::set<std::string> bare = {"OK", "FATAL", "UNKNOWN", "ERROR", "RES_ERROR"};
    const auto* codes = Velmor::Error::ErrorCode_descriptor();
    ASSERT_EQ(codes->value_count(), 124);
    for (int i = 0; i < codes->value_count(); ++i) {
        const auto* value = codes->value(i);
        const auto number = static_cast<uint32_t>(value->number());
        SCOPED_TRACE(value->name());
        if (value->name() == "OK") {
            EXPECT_EQ(number, 0u);
            continue;
        }
        // Each comparison adds 0 or 1, so the sum is the number of class bits set. A number such
        // as 0x2000123 gives 0 + 1 + 0 = 1.
        const int classBits = ((number & kFatal) != 0) + ((number & kRetryable) != 0) + ((number & kPlain) != 0);
        EXPECT_EQ(classBits, 1);
        if (bare.contains(value->name())) continue;
        const uint32_t serial = number & 0xFFFFF;
        EXPECT_NE(serial, 0u);
        // Takes one hexadecimal digit at a time from the low end. A serial of 0x123 gives 3, 2, 1
        // and passes; 0x12A fails at once, since A is 10.
        for (uint32_t digits = serial; digits != 0; digits >>= 4) EXPECT_LE(digits & 0xF, 9u);
    }
    // The loop proves that there is exactly one class bit, not which one, so the class of this
    // code is checked by itself.
    EXPECT_EQ(Velmor::Error::UNKNOWN & kFatal, kFatal);
}

TEST(ProtoCore, RepeatedMapAndEnumFieldsRoundTripThroughTheirHandWrittenBytes) {
    Velmor::Store::PankoroMedalStorePush push;
    auto* product = push.add_product();
    product->set_productid("p");
    product->mutable_itempack()->set_itemtype(Velmor::Enum::GEM_ITEM);
    product->mutable_itempack()->set_itemqty(3);
    (*push.mutable_details())["p"].set_tagtype(Velmor::Struct::PankoroMedalProductDetail::UNLIMITED_14_DAYS_TAG);
    push.set_gachacostpankoromedal(5);

    const std::string expected = {
        0x0A, 0x09,              // product (1), 9 bytes
        0x0A, 0x01, 'p',         //   productId (1) "p"
        0x12, 0x04,              //   itemPack (2), 4 bytes
        0x08, 0x64, 0x18, 0x03,  //     itemType (1) 100, itemQty (3) 3
        0x12, 0x07,              // details entry (2), 7 bytes
        0x0A, 0x01, 'p',         //   key (1) "p"
        0x12, 0x02, 0x28, 0x02,  //   value (2): tagType (5) 2
        0x20, 0x05,              // gachaCostPankoroMedal (4) 5
    };
    // An exact comparison works because the map holds a single entry; protobuf does not promise an
    // order for several. The product's length of 9 is 3 bytes of productId plus 2 + 4 of itemPack.
    EXPECT_EQ(push.SerializeAsString(), expected);

    Velmor::Store::PankoroMedalStorePush parsed;
    // Parses the hand-written bytes, not the output of push, so reading is tested independently of
    // writing.
    ASSERT_TRUE(parsed.ParseFromString(expected));
    ASSERT_EQ(parsed.product_size(), 1);
    EXPECT_EQ(parsed.product(0).itempack().itemtype(), Velmor::Enum::GEM_ITEM);
    EXPECT_EQ(parsed.details().at("p").tagtype(), Velmor::Struct::PankoroMedalProductDetail::UNLIMITED_14_DAYS_TAG);
    EXPECT_EQ(parsed.gachacostpankoromedal(), 5);
    EXPECT_EQ(parsed.SerializeAsString(), expected);
}

// Takes ints because values above 0x7F, such as 0x91, would be a narrowing error in a braced list
// where char is signed. Appending byte by byte also keeps the zero bytes.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

// A character card's fields are declared out of number order (the sub skill and the mini slot
// among the lower numbers): the wire follows the numbers. A sub skill with nothing in it is
// still there; a missing one, a grade N and a level 0 write nothing.
TEST(ProtoCore, ACharacterCardTravelsInFieldNumberOrder) {
    using namespace Velmor::Struct;
    Character card;
    card.set_itemuuid(1);
    card.set_itemuid(2);
    card.set_type(Velmor::Enum::KOBBLE_CHARACTER);
    card.set_grade(Velmor::Enum::B);
    card.set_lv(5);
    card.set_exp(6);
    card.set_totalexp(7);
    auto* main = card.mutable_mainskill();
    main->set_type(Velmor::Enum::PUZZLE_SKILL);
    main->set_id(Velmor::Enum::HP_PRODUCTION);
    main->set_value(0.5);
    card.add_bonusskills()->set_type(Velmor::Enum::PRODUCTION_SKILL);
    card.add_bonusskills()->set_value(2.0);
    card.set_isequippednormalslot(true);
    card.set_isequippedactiveslot(true);
    // Calling the mutable accessor is enough to mark the field present; it is what produces the
    // 0x62, 0x00 pair below.
    card.mutable_subskill();
    card.set_islocked(true);
    card.set_isequippedminislot(true);

    const std::string expected = Bytes({
        0x08, 0x01, 0x10, 0x02, 0x18, 0x01, 0x20, 0x02,                 // itemUUId, itemUId, type, grade
        0x28, 0x05, 0x30, 0x06, 0x38, 0x07,                             // lv, exp, totalExp
        0x42, 0x0E, 0x08, 0x02, 0x10, 0x91, 0x4E,                       // mainSkill (8): type, id 10001,
        0x19, 0,    0,    0,    0,    0,    0,    0xE0, 0x3F,           //   value 0.5 as eight bytes
        0x4A, 0x02, 0x08, 0x01,                                         // bonusSkills (9), once per element
        0x4A, 0x09, 0x19, 0,    0,    0,    0,    0,    0,    0, 0x40,  //
        0x50, 0x01, 0x58, 0x01,                                         // normal slot (10), active slot (11)
        0x62, 0x00,                                                     // subSkill (12), present and empty
        0x68, 0x01, 0x70, 0x01,                                         // isLocked (13), mini slot (14)
    });
    // The id 10001 takes two varint bytes, low seven bits first: 0x91 gives 17, 0x4E gives 78 *
    // 128 = 9984, and together they make 10001.
    EXPECT_EQ(card.SerializeAsString(), expected);

    Character bare;
    bare.set_itemuid(2);
    EXPECT_EQ(bare.SerializeAsString(), Bytes({0x10, 0x02}));
    Character read;
    ASSERT_TRUE(read.ParseFromString(expected));
    EXPECT_TRUE(read.has_subskill());
    // ParseFromString clears the message before reading, so the sub skill and the grade B left by
    // the previous parse must be gone afterwards.
    ASSERT_TRUE(read.ParseFromString(bare.SerializeAsString()));
    EXPECT_FALSE(read.has_subskill());
    EXPECT_EQ(read.grade(), Velmor::Enum::N);

    // The growth a level-up shows has its sub skill (7) declared before its bonus skills (6).
    CharacterGrowthInfo growth;
    growth.mutable_subskill()->set_type(Velmor::Enum::PUZZLE_SKILL);
    growth.add_bonusskills()->set_type(Velmor::Enum::PRODUCTION_SKILL);
    // Tag bytes are the field number times 8 plus the wire type: 6 * 8 + 2 = 0x32 comes before 7 *
    // 8 + 2 = 0x3A, although the sub skill was set first.
    EXPECT_EQ(growth.SerializeAsString(), Bytes({0x32, 0x02, 0x08, 0x01, 0x3A, 0x02, 0x08, 0x02}));
}

TEST(ProtoCore, AnEnumerationNumberTheClientDoesNotListSurvivesACopy) {
    // eventType (1) = 9999999, a number no EventType value has.
    const std::string wire = {0x08, static_cast<char>(0xFF), static_cast<char>(0xAC), static_cast<char>(0xE2), 0x04};
    Velmor::Struct::EventIcon icon;
    ASSERT_TRUE(icon.ParseFromString(wire));
    // The four varint bytes add up as 127 + 44 * 128 + 98 * 16384 + 4 * 2097152 = 9999999. The
    // number stays in the field itself, so a cast to int can read it without a named value.
    EXPECT_EQ(static_cast<int>(icon.eventtype()), 9999999);
    const Velmor::Struct::EventIcon copy = icon;
    EXPECT_EQ(copy.SerializeAsString(), wire);
}

}  // namespace
