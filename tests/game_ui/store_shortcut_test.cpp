// The manager's store shortcuts: each opens its store through the store's registered opening,
// on its tab, and the caller's close action runs once the store has left; a store nobody
// registered tells the player it opens soon.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "content/Auth.pb.h"
#include "engine/http/http.h"
#include "game/net/network_manager.h"
#include "game/ui/screens.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
class StoreShortcutTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dataDir =
            std::filesystem::temp_directory_path() / ("mabrel_store_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        server = std::make_unique<local::GameServer>(local::ServerOptions{0, dataDir});
        ASSERT_TRUE(server->Start());
        net = scene->CreateRoot("Net")->AddComponent<Velmor::NetworkManager>();
        net->SetURL(server->BaseUrl() + "/game/v1_0");
        net->SetRequestTimeoutSec(3);
        Frames(1);
        net->SetUserKey("store-player");
        Velmor::Auth::LoginReq login;
        login.set_ovvousertoken(kit::MintToken(server->KitTokenKey(), "store-player"));
        login.set_appver("1.0.0");
        net->Request<Velmor::Auth::LoginRes>(
            login, Velmor::Response<Velmor::Auth::LoginRes>::Dispatch(
                       [this](const Velmor::Auth::LoginRes& res) { net->SetToken(res.token()); }));
        ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));

        RegisterTestScreen("UI_IntegratedStore");
        RegisterTestScreen("UI_HeartShop");
        // The store libraries' openings, as they register them: the store on its tab, handing
        // the close action over; the heart shop.
        Screens::Register("UI_IntegratedStore", [this](const Screens::Request& request) {
            tabs.push_back(request.tab);
            if (UIBase* store = manager->OpenStoreScreen("UI_IntegratedStore", true))
                manager->StartRoutine(
                    manager->WaitForUIClose(engine::Ref<UIBase>(store), UIAction([close = request.onClosed] {
                                                if (close) close();
                                            })));
        });
        Screens::Register("UI_HeartShop", [this](const Screens::Request&) {
            ++heartShops;
            manager->OpenStoreScreen("UI_HeartShop", false);
        });
    }
    void TearDown() override {
        Screens::Unregister("UI_IntegratedStore");
        Screens::Unregister("UI_HeartShop");
        ScreenTest::TearDown();
        Http::CloseConnections();
        server.reset();
        std::filesystem::remove_all(dataDir);
    }
    // Frames with real time passing, until `done` holds; false after ten seconds.
    bool RunUntil(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    UIBase* Open(const char* name) { return manager->GetUIBase(E_UI_LAYER_POPUP, name); }

    std::filesystem::path dataDir;
    std::unique_ptr<local::GameServer> server;
    Velmor::NetworkManager* net = nullptr;
    std::vector<int> tabs;
    int heartShops = 0;
};

TEST_F(StoreShortcutTest, TheGemShopOpensOnItsTabAndHandsOverTheCloseAction) {
    int closed = 0;
    manager->OnPopupJewelShop(UIAction([&] { ++closed; }));
    ASSERT_TRUE(RunUntil([&] { return Open("UI_IntegratedStore") != nullptr; }));
    EXPECT_EQ(tabs, std::vector<int>{UIManager::E_STORE_TAB_GEM});
    UIBase* store = Open("UI_IntegratedStore");
    EXPECT_TRUE(store->m_bMainUIPopup);  // a forced popup gets the popup clips
    Seconds(0.5f);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(Click(Find(store, "Button_Close")));
    Seconds(0.5f);
    EXPECT_EQ(Open("UI_IntegratedStore"), nullptr);
    EXPECT_EQ(closed, 1);
    Seconds(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(StoreShortcutTest, TheHeartShopTakesItsOfferAndAMissingStoreStrandsNoOne) {
    manager->OnPopupHeartShop();
    ASSERT_TRUE(RunUntil([&] { return Open("UI_HeartShop") != nullptr; }));
    EXPECT_EQ(heartShops, 1);

    // A build without the store's screen: the player is told the shop opens soon, and the
    // close action runs once that message is answered by a real click.
    Screens::Unregister("UI_IntegratedStore");
    int closed = 0;
    manager->OnPopupPackageShop(UIAction([&] { ++closed; }));
    ASSERT_TRUE(RunUntil([&] { return TopMessage() != nullptr; }));
    Frames(20);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(Click(Find(TopMessage(), "Confirm_Button")));
    ASSERT_TRUE(RunUntil([&] { return closed > 0; }));
    Seconds(0.3f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TopMessage(), nullptr);
    EXPECT_TRUE(tabs.empty());
    EXPECT_EQ(Open("UI_IntegratedStore"), nullptr);
}

TEST_F(StoreShortcutTest, AStoreTemplateThatMakesNoScreenRunsTheCloseActionAtOnce) {
    UITemplates::Register(
        "UI_Hollow", [] { return Templates::Parse("<popup name=\"UI_Hollow\" size=\"100 100\"/>", "UI_Hollow.xml"); });
    int closed = 0;
    EXPECT_EQ(manager->OpenStoreScreen("UI_Hollow", true, UIAction([&] { ++closed; })), nullptr);
    EXPECT_EQ(closed, 1);
    Seconds(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TopMessage(), nullptr);
    UITemplates::Unregister("UI_Hollow");
}
}  // namespace
