#pragma once
// Where the player is: the world whose towns the game shows (1 or 2), the town chosen in it
// (an E_FRIENDS_TOWN_TYPE number), whether a town scene stands, whether it shows another
// player's town (a visit), whether a finished quest is taking the player to the other
// world, and whether the town wears its winter dressing (the lobby's Christmas mode, handed
// over by a town entry and kept for the rest of the run, a restart to login included). This
// is the one copy of those facts: the town writes the world and its presence as it loads and
// goes, the common root and the town move keep the chosen town, and every layer reads them
// here. Before any town is shown the player stands in the first town of the first world, with
// no town scene.

class PlayerPlace {
public:
    static constexpr int kFirstWorld = 1;
    static constexpr int kFirstTown = 1;

    static int World();
    static void SetWorld(int world);
    static int Town();
    static void SetTown(int town);
    static bool InTown();
    static void SetInTown(bool inTown);
    // The town on show is another player's (a friend's or a built-in neighbour's), not the
    // player's own. The town sets it as a visit starts and clears it when the player goes home.
    static bool Visiting();
    static void SetVisiting(bool visiting);
    // A finished quest moves the player to the other world: set when the last quest of a
    // world ends, cleared when the move is refused or done. The lobby's HUD and the clouds
    // wait for the new world meanwhile.
    static bool ChangingWorld();
    static void SetChangingWorld(bool changing);
    static bool Winter();
    static void SetWinter(bool winter);
    // Back to the first world and town, with no town scene (the restart to login, tests).
    static void Reset();
};
