#pragma once
// The widget toolkit's own text table: the few words its stock widgets carry (the buttons
// of its plain dialogs, the captions of waiting and empty lists), in one language at a
// time. The game's own texts live in the master table; this one comes from the built-in
// resources "Localization/<language>", which VXLocalization loads at start.
//
// A table is a JSON object from key to text. Loading replaces the table held; bytes that
// are not such an object are refused with a log line and the previous table stays.

#include <string>
#include <string_view>

#include "engine/content/file_util.h"

class UILocalization {
public:
    // The toolkit's current language, by the engine's language name ("Korean", "English").
    static const std::string& language();
    static void language(std::string value);
    // Takes the table of a language and makes it current; false (logged) for bad bytes.
    static bool Load(const std::string& language, const engine::Bytes& bytes);
    // The text of a key in the current table, or the key itself when it has none.
    static std::string Get(std::string_view key);
    static size_t Count();
};
