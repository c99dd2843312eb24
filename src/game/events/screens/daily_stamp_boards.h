#pragma once
// The login stamp boards, a week's board and a sixteen-day themed one: each day's goods, with
// the days attended stamped and today's stamp put on with its clip. The server granted the day
// already; the boards show the cached notice that the lobby's login sequence opened them for,
// and send nothing. And the emoticon event, a board of fourteen emoticons reached by stages
// and two sticker pages, which nothing feeds or opens yet.

#include <cstdint>

#include "engine/core/reflect.h"
#include "game/events/screens/event_screen.h"

namespace google::protobuf {
class Message;
}

// What the two boards differ in.
struct StampBoardRow {
    const char* screenClass;
    const char* push;  // the cached notice's full type name
    int lastDay;       // the day with the big slot of its own
    int columns;       // the other days' grid
    float left, top, stepX, stepY;
    const char* pastMark;  // the mark of the days attended
    const char* desc1;
    const char* desc2;
    bool rewardInfo;  // the last day's bonus decoration has its guide button
};

class DailyStampBoard : public EventScreen {
public:
    static void Describe(engine::Type<DailyStampBoard>& type);
    virtual const StampBoardRow& Board() const = 0;
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The week's board, or the themed one.
    static const StampBoardRow& BoardOf(bool themed);
    // Where a day other than the last stands in its board's grid.
    static engine::Vec3 DayPosition(const StampBoardRow& board, int seq);
};

class UIDailyStampAttendance : public DailyStampBoard {
public:
    static void Describe(engine::Type<UIDailyStampAttendance>& type);
    const EventRow& Row() const override;
    const StampBoardRow& Board() const override;
};

class UIDinoDailyStampAttendance : public DailyStampBoard {
public:
    static void Describe(engine::Type<UIDinoDailyStampAttendance>& type);
    const EventRow& Row() const override;
    const StampBoardRow& Board() const override;
};

class UIEmoticonEvent : public EventScreen {
public:
    static void Describe(engine::Type<UIEmoticonEvent>& type);
    const EventRow& Row() const override;

    // Class-wide: nothing fills these yet (no message of the game carries them).
    static inline bool showEmoticonRewardNotify = false;
    static inline int emoticonRewardNo = -1;
    static inline int clearStageNum = -1;
    static inline int clearStageNo = 0;
    static inline bool rewarded1 = false, rewarded2 = false;
    static inline int64_t remainMills = 0;
    static inline UIEmoticonEvent* instance = nullptr;
    static constexpr int kEmoticons = 14;

    void Awake() override;
    void OnDestroy() override;
    void InitUI() override;
    void SetInfo();
    void UpdateEmoticonInfo(int emoticonNo);
    // Receiving a sticker sends nothing: no message of the game carries it.
    void RequestEmoticonEventGet(int) {}
    void OnClicked(engine::Node* obj, int SlotNum) override;

private:
    engine::Ref<engine::Node> objContents, objPage_01, objPage_02;
};
