// The generic catalog: the current item, unlocked lists, saved records, unlock searches and the
// design tools, on catalogs of plain items and of stages.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/BaseAsset.h"
#include "game/data/ItemExtend.h"
#include "game/data/SkinsAsset.h"
#include "game/data/StagesAsset.h"
#include "game/data/UserData.h"
#include "game/data/WeaponsAsset.h"

using game::BaseAsset;
using game::SaveData;
using game::StageData;
using game::StagesAsset;
using game::UnlockType;

namespace {

using Catalog = BaseAsset<SaveData>;

// Builds one catalog entry, using the same string for id and name. The defaults describe a locked,
// unselected item that costs 1 star, so a test spells out only what it changes. Index, count and
// unlockPay are left as SaveData sets them; tests that depend on positions assign the index or
// call UpdateIndex.
std::shared_ptr<SaveData> Item(std::string name, bool unlocked = false, bool selected = false, int price = 1,
                               UnlockType type = UnlockType::Star) {
    auto i = std::make_shared<SaveData>();
    // The id must be copied before the next line moves the string away; in the other order it
    // would be read from a moved-from string.
    i->id = name;
    i->name = std::move(name);
    i->isUnlocked = unlocked;
    i->isSelected = selected;
    i->unlockPrice = price;
    i->unlockType = type;
    return i;
}

// Counts the catalog's change notifications while it lives.
struct ChangeCounter {
    // The handler is already built here although it is declared last, because default member
    // initializers run before the constructor body.
    ChangeCounter() { Catalog::OnChanged.Add(handler); }
    // OnChanged is shared by the catalogs of this type and outlives the counter. Without the
    // removal, a later notification would call a lambda whose captured this points at a destroyed
    // object.
    ~ChangeCounter() { Catalog::OnChanged.Remove(handler); }
    int calls = 0;
    std::shared_ptr<SaveData> lastCurrent;
    std::vector<std::string> lastUnlocked;
    // Captures this, so a counter has to stay where it was created; a copy would carry a handler
    // that still writes into the first object.
    engine::Delegate<void(std::shared_ptr<SaveData>, const Catalog::List&)> handler =
        [this](std::shared_ptr<SaveData> current, const Catalog::List& unlocked) {
            ++calls;
            lastCurrent = current;
            // Emptied first, so that lastUnlocked describes the latest notification instead of
            // piling up ids from earlier ones.
            lastUnlocked.clear();
            for (const auto& i : unlocked) lastUnlocked.push_back(*i->id);
        };
};

// Collects the ids in list order, so comparing the result checks the order as well as the content.
// An item without an id shows up as a marker rather than dereferencing an empty optional.
std::vector<std::string> Ids(const Catalog::List& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->id.value_or("<null>"));
    return out;
}

// The getter tries three sources in turn: the stored current item, the first item that is both
// selected and unlocked, then the first in the list. In the third row B is selected but locked, so
// the search passes over it and stops at C.
TEST(Catalog, CurrentFallsBackToTheFirstSelectedUnlockedItemThenToTheFirstItem) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<SaveData>> items;
        int current;       // index of the preset current item, -1 for none
        const char* want;  // id of the result, nullptr for none
    };
    // Selected and unlocked, so only its empty name can disqualify it. The id stays "B", which
    // tells it apart from "A" if the getter picks it after all.
    auto nameless = Item("B", true, true);
    nameless->name = "";
    const Case cases[] = {
        {"an empty list reads nothing", {}, -1, nullptr},
        {"no selection: the first item", {Item("A"), Item("B")}, -1, "A"},
        {"the first selected and unlocked item",
         {Item("A"), Item("B", false, true), Item("C", true, true)},
         -1,
         "C"},
        {"a kept current with a name stays", {Item("A", true, true), Item("B")}, 1, "B"},
        {"a selected item without a name counts as missing", {Item("A"), nameless}, -1, "A"},
    };
    for (const Case& c : cases) {
        Catalog catalog;
        catalog.list = c.items;
        // Writes the field directly instead of going through the setter, so no selection flag
        // changes. In the row that uses it A is still selected and unlocked, yet B has to win
        // because it was stored.
        if (c.current >= 0) catalog.current = c.items[static_cast<std::size_t>(c.current)];
        auto got = catalog.Current();
        // Rows without an expected id end here, since the checks below dereference the result.
        if (!c.want) {
            EXPECT_EQ(got, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_EQ(*got->id, c.want) << c.name;
        // The getter also stores what it found, so the next read starts from that item.
        EXPECT_EQ(catalog.current, got) << c.name;
    }

    // The fallback to the first item makes it unlocked and selected.
    Catalog catalog;
    // A starts locked and unselected, and the nameless item is passed over, so both flags checked
    // below can only have been set by the fallback.
    catalog.list = {Item("A"), nameless};
    auto first = catalog.Current();
    EXPECT_TRUE(first->isUnlocked);
    EXPECT_TRUE(first->isSelected);
}

// The setter compares against the stored item, moves the isSelected flag from the old one to the
// new one and then notifies. The counter adds up over the whole test, so each expected number
// includes the calls before it.
TEST(Catalog, WritingCurrentMovesTheSelectionAndNotifiesOnlyOnAChange) {
    ChangeCounter changes;
    Catalog catalog;
    catalog.list = {Item("A", true), Item("B", true), Item("C", true, false, -1), Item("D")};
    // Nothing is current yet, so selecting A is a change and gives the first notification.
    catalog.Current(catalog.list[0]);
    ASSERT_EQ(changes.calls, 1);
    catalog.Current(catalog.list[1]);
    EXPECT_EQ(changes.calls, 2);
    EXPECT_FALSE(catalog.list[0]->isSelected);
    EXPECT_TRUE(catalog.list[1]->isSelected);
    EXPECT_EQ(changes.lastCurrent, catalog.list[1]);
    // A negative price keeps an unlocked item out of the unlocked list; a locked one is never in it.
    EXPECT_EQ(changes.lastUnlocked, (std::vector<std::string>{"A", "B"}));

    // Writing B a second time must leave the count at 2; listeners can rely on a call meaning that
    // the item really changed.
    catalog.Current(catalog.list[1]);
    EXPECT_EQ(changes.calls, 2) << "the item that is already current";

    // D is locked and not current. Listeners receive it as the current item all the same, while
    // the stored current item stays B.
    catalog.SetChanged(catalog.list[3]);
    EXPECT_EQ(changes.calls, 3);
    EXPECT_EQ(changes.lastCurrent, catalog.list[3]);
    EXPECT_EQ(catalog.current, catalog.list[1]) << "SetChanged only tells";
}

TEST(Catalog, UnlockedListOfAnEmptyCatalogIsEmpty) {
    Catalog catalog;
    EXPECT_TRUE(catalog.unlockedList().empty());
    EXPECT_TRUE(catalog.itemSaveList().empty());
}

// Goes both ways: itemSaveList picks the records worth keeping, and ConvertToData merges them into
// another catalog by id. A qualifies because it is unlocked, B because 30 has been paid towards
// it, and C has neither, which makes two records.
TEST(Catalog, SavedRecordsKeepUnlockedOrPaidItemsAndApplyBackWithoutClearingFlags) {
    Catalog catalog;
    catalog.list = {Item("A", true, true), Item("B"), Item("C")};
    catalog.list[0]->count = 4;
    catalog.list[1]->unlockPay = 30;  // paid for, still locked
    const auto saved = catalog.itemSaveList();
    // Stops the test on a wrong size, because the lines below index the first two records.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(*saved[0].id, "A");
    EXPECT_EQ(saved[0].count, 4);
    EXPECT_TRUE(saved[0].isSelected);
    EXPECT_EQ(*saved[1].id, "B");
    EXPECT_EQ(saved[1].unlockPay, 30);
    EXPECT_EQ(*saved[0].name, "") << "a saved record keeps only the progress";
    EXPECT_EQ(saved[0].unlockType, UnlockType::Star);

    Catalog fresh;
    // The flags differ from the saved ones on purpose: A is unlocked but not selected, B is
    // unlocked and selected while its record says neither. This shows that a saved true is taken
    // over and a saved false is ignored.
    fresh.list = {Item("A", true), Item("B", true, true), Item("C")};
    // A record whose id is in no catalog entry. It is marked unlocked so that applying it to the
    // wrong item would be visible.
    SaveData stranger;
    stranger.id = "Z";
    stranger.isUnlocked = true;
    SaveData lockedB = saved[1];  // isUnlocked false, isSelected false
    fresh.ConvertToData(std::vector<SaveData>{saved[0], lockedB, stranger});
    EXPECT_EQ(fresh.list[0]->count, 4);
    EXPECT_TRUE(fresh.list[0]->isSelected);
    EXPECT_EQ(fresh.list[1]->unlockPay, 30);
    EXPECT_TRUE(fresh.list[1]->isUnlocked) << "a saved false never locks an unlocked item";
    EXPECT_TRUE(fresh.list[1]->isSelected);
    // C has no record, and the stray unlocked record for Z must not reach it by position: both are
    // third in their lists.
    EXPECT_FALSE(fresh.list[2]->isUnlocked);
}

// A candidate is locked, has the asked type and costs no more than the limit. With Star and 10
// that leaves Cheap at 5 and AlsoCheap at exactly 10; Owned is unlocked already, Dear costs 50 and
// ByAds has another type.
TEST(Catalog, GetCanUnlockNeverReturnsTheSameItemTwiceInARow) {
    Catalog catalog;
    catalog.list = {Item("Owned", true, false, 0), Item("Cheap", false, false, 5),
                    Item("AlsoCheap", false, false, 10), Item("Dear", false, false, 50),
                    Item("ByAds", false, false, 0, UnlockType::Ads)};
    // With the last argument false the search takes the first candidate in list order, skipping
    // the one kept in lastCheck. Only the latest result is skipped, so the third call may return
    // Cheap again.
    auto first = catalog.GetCanUnlock(UnlockType::Star, 10, false);
    auto second = catalog.GetCanUnlock(UnlockType::Star, 10, false);
    auto third = catalog.GetCanUnlock(UnlockType::Star, 10, false);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(*first->id, "Cheap");
    EXPECT_EQ(*second->id, "AlsoCheap") << "the first result is excluded the second time";
    EXPECT_EQ(*third->id, "Cheap");
    EXPECT_EQ(catalog.lastCheck, third);

    // One candidate, already returned: nothing, and lastCheck stays.
    auto ads = catalog.GetCanUnlock(UnlockType::Ads, 0, false);
    // Guards the next checks: with no item here, the comparison of lastCheck with ads could pass
    // on two null pointers.
    ASSERT_TRUE(ads);
    EXPECT_EQ(catalog.GetCanUnlock(UnlockType::Ads, 0, false), nullptr);
    EXPECT_EQ(catalog.lastCheck, ads);
    EXPECT_EQ(catalog.GetCanUnlock(UnlockType::Gold, 1000, true), nullptr) << "no item of that type";

    // At random: only candidates, never the last one, and both of them over a few draws.
    engine::Random::InitState(7);
    std::set<std::string> seen;
    // Still the ads item, as the searches that found nothing did not replace it. It is no Star
    // candidate, so the first draw can go either way.
    std::string last = *catalog.lastCheck->id;
    // After the first draw one of the two candidates is excluded each time, so the results
    // alternate and both have been seen after two draws, whatever the seed.
    for (int i = 0; i < 20; ++i) {
        auto got = catalog.GetCanUnlock(UnlockType::Star, 10, true);
        ASSERT_TRUE(got);
        EXPECT_NE(*got->id, last);
        last = *got->id;
        seen.insert(last);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"AlsoCheap", "Cheap"}));
}

// GetNext looks only at positions after the given index, for the given type and a price up to and
// including the limit. GetNotUnlockedList ignores the type and keeps locked items up to its limit.
TEST(Catalog, GetNextAndTheNotUnlockedList) {
    Catalog catalog;
    catalog.list = {Item("A", true, false, 0), Item("B", true, false, 2), Item("C", false, false, 9),
                    Item("D", false, false, 3, UnlockType::Gold), Item("E", false, false, 4)};
    // Item does not set the index, and GetNext searches by it, so the positions have to be written
    // first.
    catalog.UpdateIndex();
    EXPECT_EQ(*catalog.GetNext(UnlockType::Star, 0, 5)->id, "B") << "locked or not";
    // After position 1, C costs 9 and is over the limit of 5, D is priced in gold, and E at 4 is
    // the first that fits.
    EXPECT_EQ(*catalog.GetNext(UnlockType::Star, 1, 5)->id, "E");
    // Position 4 is the last item, so nothing follows it, however high the limit.
    EXPECT_EQ(catalog.GetNext(UnlockType::Star, 4, 100), nullptr);
    // Starting at -1 puts the first item within the search. D costs exactly 3, so this also pins
    // the inclusive limit.
    EXPECT_EQ(*catalog.GetNext(UnlockType::Gold, -1, 3)->id, "D");
    // D at 3 and E at exactly 4 stay, C at 9 is too dear, and A and B are unlocked already.
    EXPECT_EQ(Ids(catalog.GetNotUnlockedList(4.0f)), (std::vector<std::string>{"D", "E"}));
}

// The new id is the name with apostrophes dropped and spaces turned into underscores. Three
// different names therefore end up as Toms_Farm, and the error is logged for each of the three,
// not just for the later ones. The clashing ids are reported but left as they are.
TEST(Catalog, UpdateIdByNameReportsEveryItemOfAClash) {
    engine::ScopedLogCapture log;
    Catalog catalog;
    catalog.list = {Item("Tom's Farm"), Item("Toms Farm"), Item("Toms_Farm"), Item("Old Mill")};
    catalog.UpdateIndex();
    // Drops whatever the renumbering logged, so the lines checked below come from UpdateIdByName
    // alone.
    log->Clear();
    catalog.UpdateIdByName();
    EXPECT_EQ(Ids(catalog.list),
              (std::vector<std::string>{"Toms_Farm", "Toms_Farm", "Toms_Farm", "Old_Mill"}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "0 Toms_Farm is Duplicated")) << log->Dump();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "1 Toms_Farm is Duplicated"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "2 Toms_Farm is Duplicated"));
    EXPECT_FALSE(log->Contains("Old_Mill is Duplicated"));
    // Calling back() on an empty list is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(log->lines().empty());
    EXPECT_EQ(log->lines().back().text, "Update Id By Name");
}

// Sorting uses the index values the items carry, while UpdateIndex rewrites those values from the
// positions. After the sort A and A2 both still hold 0; the renumbering gives them 0 and 1.
TEST(Catalog, RenumberingAndSortingByIndex) {
    engine::ScopedLogCapture log;
    Catalog catalog;
    catalog.list = {Item("C"), Item("A"), Item("B"), Item("A2")};
    catalog.list[0]->index = 2;
    catalog.list[1]->index = 0;
    catalog.list[2]->index = 1;
    catalog.list[3]->index = 0;  // same index as A: keeps its place after it
    catalog.OderByIndex();
    EXPECT_EQ(Ids(catalog.list), (std::vector<std::string>{"A", "A2", "B", "C"}));
    catalog.UpdateIndex();
    for (std::size_t i = 0; i < catalog.list.size(); ++i)
        EXPECT_EQ(catalog.list[i]->index, static_cast<int>(i));
    EXPECT_FALSE(log->Contains("is Duplicated"));

    // Now positions 0 and 3 share the id "A". Renumbering also looks for repeated ids and reports
    // both holders, hence a count of 2.
    catalog.list[3]->id = "A";
    catalog.UpdateIndex();
    EXPECT_EQ(log->Count(engine::LogLevel::Error, "A is Duplicated"), 2) << log->Dump();
    EXPECT_TRUE(log->Contains("3 A is Duplicated"));
}

// The price follows from the position: the position itself for stars, ads and gems, and 100 times
// the position for gold, so the third stage costs 2 stars or 200 gold. The first one is free in
// each case and is the only one left unlocked.
TEST(Catalog, UpdateCostPricesByPositionStarsOrByCounters) {
    struct Case {
        UnlockType type;
        std::vector<int> prices;
        const char* secondLine;
    };
    const Case cases[] = {
        {UnlockType::Star, {0, 1, 2, 3}, "1 Star 1 Stage2"},
        {UnlockType::Gold, {0, 100, 200, 300}, "1 Gold 100 Stage2"},
        {UnlockType::Ads, {0, 1, 2, 3}, "1 Ads 1 Stage2"},
        {UnlockType::Gem, {0, 1, 2, 3}, "1 Gem 1 Stage2"},
    };
    for (const Case& c : cases) {
        engine::ScopedLogCapture log;
        StagesAsset stages;
        for (int i = 0; i < 4; ++i) {
            auto s = std::make_shared<StageData>();
            // Ids count from 1 while the index counts from 0, so the log line "1 Gold 100 Stage2"
            // reads as index, type, price and id of the second stage.
            s->id = "Stage" + std::to_string(i + 1);
            s->name = "Stage " + std::to_string(i + 1);
            s->index = i;
            // Only the third stage starts unlocked. UpdateCost has to lock it and unlock the
            // first, so neither flag is right by accident.
            s->isUnlocked = i == 2;
            // None of the expected price lists contains 77, so a stage that was not repriced
            // stands out.
            s->unlockPrice = 77;
            stages.list.push_back(s);
        }
        stages.UpdateCost(c.type);
        std::vector<int> prices;
        for (const auto& s : stages.list) prices.push_back(s->unlockPrice);
        EXPECT_EQ(prices, c.prices) << game::UnlockTypeName(c.type);
        EXPECT_TRUE(stages.list[0]->isUnlocked);
        EXPECT_FALSE(stages.list[2]->isUnlocked) << "only the first stays unlocked";
        EXPECT_EQ(stages.list[3]->unlockType, c.type);
        // The checks below read up to the third line: a heading first, then a line for each stage
        // in list order, so index 2 is the second stage.
        ASSERT_GE(log->lines().size(), 3u);
        EXPECT_EQ(log->lines()[0].text, "UPDATE COST StageData");
        EXPECT_EQ(log->lines()[2].text, c.secondLine);
    }
}

// UnlockAll looks at the list as a whole: one locked item is enough to make it unlock everything,
// and only a fully unlocked list is locked again. The first item stays open so that there is
// always something to play.
TEST(Catalog, UnlockAllTogglesAndResetDataStartsOver) {
    Catalog catalog;
    catalog.list = {Item("A"), Item("B", true), Item("C")};
    // The list is mixed, with B already unlocked, so this call unlocks A and C and leaves B open
    // rather than flipping it.
    catalog.UnlockAll();
    for (const auto& i : catalog.list) EXPECT_TRUE(i->isUnlocked);
    catalog.UnlockAll();  // all unlocked: lock them, but the first
    EXPECT_TRUE(catalog.list[0]->isUnlocked);
    EXPECT_FALSE(catalog.list[1]->isUnlocked);
    EXPECT_FALSE(catalog.list[2]->isUnlocked);

    // Fills in progress on an item other than the first, since the first one stays unlocked
    // through a reset and would prove nothing about that flag.
    catalog.list[2]->isUnlocked = true;
    catalog.list[2]->isSelected = true;
    catalog.list[2]->count = 3;
    catalog.list[2]->countHit = 2;
    catalog.list[2]->unlockPay = 9;
    catalog.current = catalog.list[2];
    catalog.ResetData();
    EXPECT_EQ(catalog.current, nullptr);
    EXPECT_TRUE(catalog.list[0]->isUnlocked);
    EXPECT_FALSE(catalog.list[2]->isUnlocked);
    EXPECT_FALSE(catalog.list[2]->isSelected);
    // One sum covers the three counters, which were set to the positive values 3, 2 and 9 above.
    EXPECT_EQ(catalog.list[2]->count + catalog.list[2]->countHit + catalog.list[2]->unlockPay, 0);
}

// Records are matched by id and copied field by field: star, process and totalPass are taken over,
// while totalReborn and time are not. An unlocked stage stays unlocked although its record says
// otherwise.
TEST(Catalog, StageRecordsApplyBackByIdAndAMissingItemIsReportedAndSkipped) {
    engine::ScopedLogCapture log;
    StagesAsset stages;
    for (const char* id : {"Stage1", "Stage2", "Stage3"}) {
        auto s = std::make_shared<StageData>();
        s->id = id;
        s->name = id;
        s->isUnlocked = true;
        stages.list.push_back(s);
    }
    game::StageSaveData two;
    two.id = "Stage2";
    two.index = 0;  // records carry no index of their own: renumbered after
    two.star = 3;
    two.process = 80;
    two.totalReborn = 5;  // not applied back
    two.time = 12.5f;     // not applied back
    two.totalPass = 2;
    two.isUnlocked = false;
    stages.ConvertToData(std::vector<game::StageSaveData>{two});
    EXPECT_EQ(stages.list[1]->star, 3);
    EXPECT_EQ(stages.list[1]->process, 80);
    EXPECT_EQ(stages.list[1]->totalPass, 2);
    EXPECT_EQ(stages.list[1]->totalReborn, 0);
    EXPECT_EQ(stages.list[1]->time, 0.0f);
    EXPECT_TRUE(stages.list[1]->isUnlocked);
    // The record carried 0, so this value can only come from the renumbering by position.
    EXPECT_EQ(stages.list[1]->index, 1);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "ConvertToData"));

    // A hole before the match: the record is reported and skipped, the others still apply.
    stages.list.insert(stages.list.begin(), nullptr);
    // Copies the earlier record, so only the id and the star count differ. The null entry inserted
    // in front has moved Stage3 from position 2 to position 3.
    game::StageSaveData three = two;
    three.id = "Stage3";
    three.star = 1;
    stages.ConvertToData(std::vector<game::StageSaveData>{three});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "ConvertToData: ")) << log->Dump();
    // The search for the id met the null entry before reaching Stage3, so the record was dropped
    // and the star was not written.
    EXPECT_EQ(stages.list[3]->star, 0);
    EXPECT_EQ(stages.list[3]->index, 3) << "renumbered all the same";
}

// The ids match, so a lookup by id would find the skin. The stage record must still change
// nothing, because its type belongs to the stage catalog.
TEST(Catalog, ItemRecordsOfOtherCatalogsTakeNoStageProgress) {
    game::SkinsAsset skins;
    auto skin = std::make_shared<game::SkinData>();
    skin->id = "Red";
    skins.list.push_back(skin);
    game::StageSaveData record;
    record.id = "Red";
    record.count = 4;
    record.isUnlocked = true;
    skins.ConvertToData(std::vector<game::StageSaveData>{record});
    EXPECT_EQ(skin->count, 0);
    EXPECT_FALSE(skin->isUnlocked);

    game::WeaponsAsset weapons;
    EXPECT_STREQ(weapons.ItemTypeName(), "WeaponData");
    EXPECT_STREQ(skins.ItemTypeName(), "SkinData");
    EXPECT_STREQ(Catalog::ItemTypeName(), "SaveData");
}

// The player and the stage catalog the unlock rule reads.
class UnlockRule : public ::testing::Test {
protected:
    // Two stages with 2 and 3 stars give a total of 5, and the player holds 150 coins; the limits
    // in the tests are chosen around these two numbers. The third source stays empty.
    UnlockRule() {
        for (int stars : {2, 3}) {
            auto s = std::make_shared<StageData>();
            s->star = stars;
            stages.list.push_back(s);
        }
        player.coin = 150;
        game::ItemExtend::sources = {[this] { return &player; }, [this] { return &stages; }, {}};
    }
    // The sources are static and their lambdas capture this fixture, so they have to go before its
    // player and stages do.
    ~UnlockRule() override { game::ItemExtend::sources = {}; }
    game::UserData player;
    StagesAsset stages;
};

// Gold and stars are compared with what the player has, and an exact match is enough: 150 coins
// pay for 150 but not for 151, 5 stars for 5 but not for 6. Ads ignore the price. The remaining
// types are refused even at price 0.
TEST_F(UnlockRule, EachUnlockTypeHasItsRule) {
    struct Case {
        UnlockType type;
        int price;
        bool want;
    };
    const Case cases[] = {
        {UnlockType::Gold, 150, true}, {UnlockType::Gold, 151, false}, {UnlockType::Star, 5, true},
        {UnlockType::Star, 6, false},  {UnlockType::Ads, 99999, true}, {UnlockType::Gem, 0, false},
        {UnlockType::None, 0, false},  {UnlockType::All, 0, false},    {static_cast<UnlockType>(7), 0, false},
    };
    for (const Case& c : cases) {
        SaveData item;
        item.unlockType = c.type;
        item.unlockPrice = c.price;
        EXPECT_EQ(game::ItemExtend::IsCanUnlock(item), c.want)
            << static_cast<int>(c.type) << " at " << c.price;
    }
    EXPECT_EQ(game::ItemExtend::totalStar(), 5);
    EXPECT_EQ(game::ItemExtend::totalCoin(), 150);

    // With no sources the totals read as 0, so a price of 1 is already too high. The destructor
    // clears them again, which does no harm.
    game::ItemExtend::sources = {};
    SaveData gold;
    gold.unlockType = UnlockType::Gold;
    gold.unlockPrice = 1;
    EXPECT_FALSE(game::ItemExtend::IsCanUnlock(gold)) << "no player, no coins";
    EXPECT_EQ(game::ItemExtend::totalStar(), 0);
}

// The source has a non-default value in every field checked, so an empty or zero field in the copy
// means that Clone left it out. A clone has no id and cannot be matched to a catalog entry by it.
TEST(ItemExtend, CloneKeepsTheIdentityAndUnlockFieldsOnly) {
    SaveData item(3, "Stage4", "Stage 4", "far away", true, true, 40, UnlockType::Gold);
    item.unlockPay = 12;
    item.count = 9;
    item.idThumb = "thumb";
    const SaveData copy = game::ItemExtend::Clone(item);
    EXPECT_EQ(copy.index, 3);
    EXPECT_EQ(*copy.name, "Stage 4");
    EXPECT_TRUE(copy.isUnlocked && copy.isSelected);
    EXPECT_EQ(copy.unlockPay, 12);
    EXPECT_EQ(copy.unlockType, UnlockType::Gold);
    EXPECT_EQ(copy.unlockPrice, 40);
    EXPECT_EQ(*copy.id, "") << "the id is not copied";
    EXPECT_EQ(*copy.description, "");
    EXPECT_EQ(copy.count, 0);
    EXPECT_EQ(*copy.idThumb, "");
}

}  // namespace
