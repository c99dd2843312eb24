// The binding frame over the stand-in library: errors the library reports, lists and
// their views, and a library that lacks the entries.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/kit/kit_graph.h"
#include "game/kit/kit_metrova.h"
#include "game/kit/kit_push.h"
#include "game/kit/kit_root.h"
#include "game/platform/kit_library.h"

namespace {

using Orvane::ErrorKind;
using Orvane::KitException;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY); }
};

TEST_F(FrameTest, AnErrorOfTheLibraryReachesTheTestingCallerOnItsThreadOnly) {
    Orvane::IntList list;
    list.Add(7);
    try {
        list.getitem(3);
        FAIL() << "no error raised";
    } catch (const KitException& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ArgumentOutOfRange);
        EXPECT_EQ(e.paramName(), "index");
    }
    // The slot is empty again: the next call runs clean.
    EXPECT_EQ(list.getitem(0), 7);

    // A report left by an entry nobody tests waits on its thread and folds into the next.
    Orvane::StringList texts;
    Orvane::CoreModule().Report(ErrorKind::IO, "first", nullptr);
    std::thread other([&] { EXPECT_FALSE(Orvane::CoreModule().Pending()); });
    other.join();
    EXPECT_FALSE(Orvane::GraphModule().Pending());  // another module's checks never see it
    try {
        texts.Add(std::nullopt);  // the library refuses a null text
        FAIL() << "no error raised";
    } catch (const KitException& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ArgumentNull);
        EXPECT_EQ(e.message(), "null string Inner Exception: first");
        EXPECT_EQ(e.inner(), nullptr);
    }
    Orvane::CoreModule().Report(ErrorKind::IO, "first", nullptr);
    Orvane::CoreModule().Report(ErrorKind::Application, "second", nullptr);
    try {
        Orvane::CoreModule().RaiseIfPending();
    } catch (const KitException& e) {
        EXPECT_EQ(e.message(), "second");
        ASSERT_TRUE(e.inner());
        EXPECT_EQ(e.inner()->message(), "first");
    }

    // The graph library's layer registers with its own library at its first entry, once,
    // and what that library reports is raised by the graph layer's check alone.
    int graphBefore = Orvane::GraphModule().registrations();
    Orvane::UserProfileList profiles;
    EXPECT_EQ(Orvane::GraphModule().registrations(), graphBefore + 1);
    try {
        profiles.getitem(0);
        FAIL() << "no error raised";
    } catch (const KitException& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ArgumentOutOfRange);
    }
    EXPECT_EQ(Orvane::GraphModule().registrations(), graphBefore + 1);
    Orvane::GraphModule().Report(ErrorKind::IO, "graph", nullptr);
    EXPECT_FALSE(Orvane::CoreModule().Pending());
    EXPECT_FALSE(Orvane::PushModule().Pending());
    EXPECT_THROW(Orvane::GraphModule().RaiseIfPending(), KitException);
    EXPECT_FALSE(Orvane::GraphModule().Pending());
}

TEST_F(FrameTest, ASecondHeldErrorIsFatalAndMarshalledTextsKeepNoneApartFromEmpty) {
    Orvane::SWIGPendingException pending(Orvane::ModuleId::Push);
    pending.Set(KitException(ErrorKind::IO, "first"));
    EXPECT_TRUE(pending.Pending());
    try {
        pending.Set(KitException(ErrorKind::System, "second"));
        FAIL() << "no error raised";
    } catch (const KitException& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Application);
        EXPECT_EQ(e.message(),
                  "FATAL: An earlier pending exception from unmanaged code was missed and thus not thrown "
                  "(IOException: first)");
        ASSERT_TRUE(e.inner());
        EXPECT_EQ(e.inner()->message(), "second");
    }
    // Nothing was stored: the first error is still the one held, once.
    EXPECT_EQ(pending.Retrieve()->message(), "first");
    EXPECT_FALSE(pending.Pending());
    EXPECT_FALSE(pending.Retrieve());

    Orvane::SWIGStringMarshal none{std::nullopt}, empty{std::string()};
    EXPECT_EQ(none.get(), nullptr);
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(empty.get()[0], '\0');
    empty.Dispose();
    EXPECT_EQ(empty.get(), nullptr);
}

TEST_F(FrameTest, ListsCopyOwnAndGuardTheirEnumerators) {
    Orvane::IntList list(std::vector<int32_t>{1, 2, 3});
    EXPECT_THROW(list.SetCapacity(list.Count() - 1), KitException);
    EXPECT_NO_THROW(list.SetCapacity(list.Count()));
    std::vector<int32_t> shortArray(2);
    try {
        list.CopyTo(&shortArray);
        FAIL();
    } catch (const KitException& e) {
        EXPECT_EQ(e.message(), "Number of elements to copy is too large.");
    }
    EXPECT_EQ(shortArray, (std::vector<int32_t>{0, 0}));  // nothing copied
    // Counts whose sum passes the 32-bit bound are too large too, not a wrapped small sum.
    try {
        list.CopyTo(1, &shortArray, 1, std::numeric_limits<int32_t>::max());
        FAIL() << "no error raised";
    } catch (const KitException& e) {
        EXPECT_EQ(e.message(), "Number of elements to copy is too large.");
    }
    auto e = list.GetEnumerator();
    EXPECT_THROW(e.Current(), KitException);  // not started
    ASSERT_TRUE(e.MoveNext());
    list.Add(4);
    EXPECT_FALSE(e.MoveNext());
    try {
        e.Current();
        FAIL();
    } catch (const KitException& ex) {
        EXPECT_EQ(ex.message(), "Collection modified.");
    }
    auto copy = std::make_shared<Orvane::IntList>(list);
    copy->Reverse();
    EXPECT_EQ(copy->getitem(0), 4);
    EXPECT_EQ(list.getitem(0), 1);
    EXPECT_TRUE(list.Contains(3));
    EXPECT_EQ(Orvane::IntList::Repeat(9, 2)->Count(), 2);

    // Releasing an owned record twice deletes it once; a view deletes nothing.
    Orvane::StringStringMap map;
    map.Add("b", std::string("2"));
    map.Add("a", std::string("1"));
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"a", "b"}));
    Orvane::StringStringMap empty;
    EXPECT_TRUE(empty.Keys().empty());
    map.Dispose();
    map.Dispose();
    EXPECT_EQ(map.handle(), nullptr);
}

// A call that makes an owned object while an error is pending on its thread raises that error
// and still deletes the object: the wrapper is made first and released by its destruction
// step. Under the leak checker a dropped object fails the run.
TEST_F(FrameTest, AnOwnedResultOfACallThatRaisesIsDeletedByItsWrapper) {
    Orvane::IntList list(std::vector<int32_t>{1, 2, 3});
    Orvane::Error record(-5, std::string("kept"));
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetRange", [&] { list.GetRange(0, 2); }},           {"Repeat", [] { Orvane::IntList::Repeat(4, 3); }},
        {"list copy", [&] { Orvane::IntList copy(list); }},   {"capacity", [] { Orvane::IntList sized(8); }},
        {"record copy", [&] { Orvane::Error copy(record); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        Orvane::CoreModule().Report(ErrorKind::IO, "left by an earlier call", nullptr);
        try {
            call();
            FAIL() << "no error raised";
        } catch (const KitException& e) {
            EXPECT_EQ(e.kind(), ErrorKind::IO);
            EXPECT_EQ(e.message(), "left by an earlier call");
        }
        EXPECT_FALSE(Orvane::CoreModule().Pending());
    }
    // Without a pending error the same calls answer as before, and an error of the call itself
    // still comes at once.
    EXPECT_EQ(list.GetRange(1, 2)->getitem(0), 2);
    EXPECT_EQ(Orvane::IntList(list).Count(), 3);
    EXPECT_THROW(list.GetRange(2, 5), KitException);
    EXPECT_FALSE(Orvane::CoreModule().Pending());
}

// The error record: its code and message are written through the record's own entries, the
// code alone decides whether it holds an error, a copy is a record of its own, and copying
// values in answers a view of the same record.
TEST_F(FrameTest, AnErrorRecordsCodeAndMessageAreItsOwn) {
    Orvane::Error error;
    EXPECT_FALSE(error.hasError());
    EXPECT_EQ(error.getCode(), Orvane::Error::NoError());
    error.setCode(-62273);
    error.setMessage(std::string("cancelled"));
    EXPECT_TRUE(error.hasError());
    Orvane::Error copy(error);
    EXPECT_TRUE(copy.ownsNative());
    error.setCode(Orvane::Error::NoError());
    EXPECT_FALSE(error.hasError());
    EXPECT_EQ(copy.getCode(), -62273);
    EXPECT_EQ(copy.getMessage(), "cancelled");
    auto view = error.CopyData(copy);
    EXPECT_EQ(view->handle(), error.handle());
    EXPECT_FALSE(view->ownsNative());
    EXPECT_EQ(error.getCode(), -62273);
    EXPECT_FALSE(Orvane::CoreModule().Pending());
}

TEST_F(FrameTest, ALibraryWithoutTheEntriesFailsEachCallAndServicesRefuseDisposal) {
    auto sdk = Orvane::OrvaneSDK::getInstance();
    ASSERT_TRUE(sdk);
    // An owned service wrapper refuses release: the kit keeps its objects.
    Orvane::Service owned(nullptr, sdk->handle(), true);
    EXPECT_THROW(owned.Dispose(), KitException);
    EXPECT_NO_THROW(owned.Dispose());

    int before = Orvane::CoreModule().registrations();
    Orvane::KitLibrary::SetPath(MABREL_FRAME_LIBRARY);  // a library that exports none of them
    for (int i = 0; i < 2; ++i) {
        try {
            Orvane::OrvaneSDK::getInstance();
            FAIL();
        } catch (const KitException& e) {
            EXPECT_EQ(e.kind(), ErrorKind::EntryPointNotFound);
        }
    }
    EXPECT_FALSE(Orvane::KitLibrary::Available());
    Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY);
    EXPECT_TRUE(Orvane::OrvaneSDK::getInstance());
    EXPECT_EQ(Orvane::CoreModule().registrations(), before + 1);  // registered once per library
    EXPECT_TRUE(Orvane::OrvaneSDK::getInstance());
    EXPECT_EQ(Orvane::CoreModule().registrations(), before + 1);
}

// Each table asks the loader for its own library by name, and a library that cannot be
// opened fails the call with that name.
TEST_F(FrameTest, EachTableOpensItsOwnLibraryByName) {
    std::mutex lock;
    std::set<std::string> asked;
    Orvane::KitLoader::SetResolver([&](const std::string& name) {
        std::lock_guard guard(lock);
        asked.insert(name);
        return std::string(MABREL_KIT_LIBRARY);
    });
    EXPECT_TRUE(Orvane::OrvaneSDK::getInstance());
    EXPECT_TRUE(Orvane::GraphService::moduleVersion());
    EXPECT_TRUE(Orvane::PushService::moduleVersion());
    EXPECT_TRUE(Orvane::MetrovaService::moduleVersion());
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(asked, (std::set<std::string>{"orvane_core", "orvane_graph", "orvane_push", "orvane_metrova"}));
    }

    Orvane::KitLoader::SetResolver([](const std::string& name) {
        return name == "orvane_graph" ? std::string("/nonexistent/libgraph.so") : std::string(MABREL_KIT_LIBRARY);
    });
    try {
        Orvane::GraphService::moduleVersion();
        FAIL() << "the missing library was not reported";
    } catch (const KitException& e) {
        EXPECT_EQ(e.kind(), ErrorKind::LibraryNotFound);
        EXPECT_NE(e.message().find("'orvane_graph'"), std::string::npos) << e.message();
    }
    EXPECT_TRUE(Orvane::MetrovaService::moduleVersion());  // the other libraries still answer
    Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY);
}

// A key the map lacks is the library's error, with its own text, raised to the caller.
TEST_F(FrameTest, AnUnknownKeyRaisesTheLibrarysText) {
    Orvane::StringStringMap map;
    map.setitem("known", std::string("1"));
    EXPECT_TRUE(map.ContainsKey("known"));
    EXPECT_FALSE(map.ContainsKey("unknown"));
    try {
        map.getitem("unknown");
        FAIL() << "no error raised";
    } catch (const KitException& e) {
        EXPECT_EQ(e.kind(), ErrorKind::IndexOutOfRange);
        EXPECT_EQ(e.message(), "key not found");
        EXPECT_EQ(e.ToString(), "IndexOutOfRangeException: key not found");
    }
    EXPECT_EQ(map.getitem("known"), "1");  // nothing left pending
    EXPECT_FALSE(Orvane::CoreModule().Pending());
}

// Threads that bind one entry at once, right after the library changed, all get it; the
// module registers its routines with the new library once.
TEST_F(FrameTest, ThreadsBindingOneEntryAtOnceAllGetItAndRegisterOnce) {
    Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY);  // a new generation: every slot binds again
    int before = Orvane::CoreModule().registrations();
    constexpr int kThreads = 8;
    std::atomic<int> ready{0}, correct{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < 50; ++i) {
                Orvane::IntList list;
                list.Add(i);
                if (list.getitem(0) == i && Orvane::Error::NoError() == 0) ++correct;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(correct.load(), kThreads * 50);
    EXPECT_EQ(Orvane::CoreModule().registrations(), before + 1);
}

// A registry's ids pass the 32-bit bound into negative ids, widened with their sign; an
// answer runs its callback once, a failing callback still leaves, and an answer through a
// dispatcher waits for the dispatcher's turn.
TEST_F(FrameTest, ARegistryAnswersEachContextOnceAndWrapsItsIdsSigned) {
    using Cb = std::function<void(int)>;
    struct Later : Orvane::IThreadDispatcher {
        std::vector<std::function<void()>> queue;
        void Dispatch(std::function<void()> action) override { queue.push_back(std::move(action)); }
    } later;
    Orvane::CallbackRegistry registry(INT32_MAX);
    std::vector<int> calls;
    auto call = [&](int tag) { return Cb([&calls, tag](int v) { calls.push_back(tag * 100 + v); }); };
    auto answer = [&](intptr_t context, int value) {
        registry.Complete<Cb>(
            context, [value](Cb& cb) { cb(value); },
            [value]() -> std::function<void(Cb&)> { return [value](Cb& cb) { cb(value); }; });
    };
    intptr_t last = registry.Add(call(1), nullptr);
    intptr_t wrapped = registry.Add(Cb([](int) { throw std::runtime_error("callback failed"); }), nullptr);
    intptr_t queued = registry.Add(call(3), &later);
    EXPECT_EQ(last, INT32_MAX);
    EXPECT_EQ(wrapped, static_cast<intptr_t>(INT32_MIN));
    EXPECT_EQ(queued, static_cast<intptr_t>(INT32_MIN) + 1);

    answer(last, 5);
    answer(last, 6);     // already answered
    answer(12345, 7);    // never asked
    answer(wrapped, 8);  // its failure is logged, its entry leaves all the same
    answer(queued, 9);
    EXPECT_EQ(calls, std::vector<int>{105});
    ASSERT_EQ(later.queue.size(), 1u);
    EXPECT_EQ(registry.PendingCount(), 0u);
    later.queue[0]();
    EXPECT_EQ(calls, (std::vector<int>{105, 309}));
}

// The main-thread dispatcher is one for the process; what another thread hands it runs on the
// main thread at the next frame, after everything handed to it before, and what an action
// hands it meanwhile waits for the frame after.
TEST(MainThreadDispatcher, RunsHandedActionsInOrderOnTheNextFrame) {
    auto* dispatcher = Orvane::ThreadDispatcherHelper::Dispatcher();
    EXPECT_EQ(dispatcher, Orvane::MainThreadDispatcher::Dispatcher());
    std::vector<std::string> ran;
    std::thread::id main = std::this_thread::get_id(), seen;
    dispatcher->Dispatch([&] { ran.push_back("first"); });
    std::thread library([&] {
        dispatcher->Dispatch([&] {
            ran.push_back("second");
            seen = std::this_thread::get_id();
            dispatcher->Dispatch([&] { ran.push_back("nested"); });
        });
    });
    library.join();
    EXPECT_TRUE(ran.empty());
    engine::Engine::Tick(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(seen, main);
    engine::Engine::Tick(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "nested"}));
    engine::Engine::Shutdown();
}

// An answer whose stored callback has another shape fails like any failing callback: it is
// logged, and its entry leaves all the same.
TEST(CallbackRegistry, AnAnswerOfAnotherShapeIsLoggedAndLeaves) {
    std::mutex lock;
    std::vector<std::string> logged;  // the registry's failures only
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view text) {
        std::lock_guard hold(lock);
        if (text.find("platform kit callback failed") != std::string_view::npos) logged.emplace_back(text);
    });
    using Flag = std::function<void(bool)>;
    Orvane::CallbackRegistry registry;
    intptr_t otherShape = registry.Add(std::function<void(int)>([](int) {}), nullptr);
    registry.Complete<Flag>(otherShape, [](Flag& cb) { cb(true); }, [] { return std::function<void(Flag&)>(); });
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(registry.PendingCount(), 0u);
    EXPECT_EQ(logged.size(), 1u);
}

}  // namespace
