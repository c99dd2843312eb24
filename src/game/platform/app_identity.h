#pragma once
// The application's fixed identity on the platform side: the six-letter code the kits know
// it by, its package id and display name, and the web addresses its popups open.

#include <string>

namespace app_identity {

inline constexpr const char* kAppCode = "QZMVTA";
inline constexpr const char* kPackageId = "com.ovvocorp.QZMVTA";
// The application's own activity on a phone (launch link, file save, media index).
inline constexpr const char* kActivityClass = "com.ovvocorp.QZMVTA.MyMainActivity";
inline constexpr const char* kProductName = "Mabrel";
// The messenger's web address (its sticker shop) and the app store's.
inline constexpr const char* kMessengerWeb = "https://messenger.velmor.example";
inline constexpr const char* kStoreHost = "https://store.velmor.example";

// The application's own page in the app store, which every review popup opens.
inline std::string StorePage() { return std::string(kStoreHost) + "/store/apps/details?id=" + kPackageId; }

}  // namespace app_identity
