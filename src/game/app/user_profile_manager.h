#pragma once
// The player's own profile record as the shell's screens read it, and the helpers that
// shape a profile for display.
//
// TODO(game/social): UserProfileManager with the friends' profiles, badges, photo
// decorations and title tags; the shell keeps only the player's own record from
// MyProfileSyncPush.

#include <string>

#include "common/Struct.pb.h"

class UserProfileManager {
public:
    static Velmor::Struct::UserProfile& myFenwaProfile() {
        static Velmor::Struct::UserProfile profile;
        return profile;
    }
};

class UserProfileUtility {
public:
    // The first character of the display name followed by "***".
    static std::string PrivateName(const Velmor::Struct::UserProfile& profile);
    // The display name cut to `length` characters, "..." after a cut; characters no font
    // can show become "■".
    static std::string ToLimitedName(const Velmor::Struct::UserProfile& profile, int length);
};
