#pragma once
// The two legal documents of a purchase, which every screen that sells for gems or money keeps
// behind its two info buttons for Japanese players: the funds settlement notice and the
// commercial terms, each opened in the platform's notice-board window under its title text.

#include <string_view>

class UIBase;

namespace PurchaseTerms {

constexpr const char* kFundsButton = "Button_Info_01";
constexpr const char* kTradeButton = "Button_Info_02";

// Opens the document behind the button named `button`; false, and nothing opened, for any
// other name. A screen whose buttons have names of their own passes them.
bool Open(std::string_view button, std::string_view funds = kFundsButton, std::string_view trade = kTradeButton);

// Shows both buttons of `screen` when the player's language is Japanese, else hides them.
void ShowButtons(UIBase& screen, std::string_view funds = kFundsButton, std::string_view trade = kTradeButton);

}  // namespace PurchaseTerms
