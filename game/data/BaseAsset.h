#pragma once
// A catalog: an ordered list of items (stages, skins, weapons) that remembers which one is
// current, carries each item's unlock rule and progress, builds the compact records the save
// keeps and applies them back after a load. Items are shared: the run-time stage catalog holds
// the very records of the designed one, so progress written through either shows in both.
//
// T is SaveData or a record derived from it. A missing (null) item in the list is passed over,
// except by the stage records' applier, which reports it and skips the record it was looking for.
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/SaveData.h"
#include "game/data/StageSaveData.h"
#include "game/data/UnlockType.h"

namespace game {

namespace catalog_detail {

// "Star", or the number of a value that has no name.
inline std::string UnlockName(UnlockType t) {
    const char* name = UnlockTypeName(t);
    return name ? name : std::to_string(static_cast<std::int32_t>(t));
}

inline std::string Text(const NetString& s) { return s.value_or(std::string()); }

}  // namespace catalog_detail

template <class T>
class BaseAsset {
    static_assert(std::is_base_of_v<SaveData, T>, "a catalog holds SaveData records");

public:
    using Item = std::shared_ptr<T>;
    using List = std::vector<Item>;

    List list;
    Item current;    // empty until chosen
    Item lastCheck;  // the latest result of GetCanUnlock
    bool useRandom = false;

    // (current, unlocked items) whenever a catalog of this item type changes its current item.
    static inline engine::Notification<Item, const List&> OnChanged;

    virtual ~BaseAsset() = default;

    // The current item. One that is missing or has no name gives way to the first selected and
    // unlocked item; failing that, the first item becomes current, unlocked and selected.
    Item Current() {
        if (!current || !HasName(*current))
            current = FirstWhere([](const T& i) { return i.isSelected && i.isUnlocked; });
        if (current && HasName(*current)) return current;
        current = list.empty() ? nullptr : list.front();
        if (current) {
            current->isUnlocked = true;
            current->isSelected = true;
        }
        return current;
    }

    void Current(Item value) {
        if (value == current) return;
        if (current) current->isSelected = false;
        current = std::move(value);
        if (current) current->isSelected = true;
        OnChanged.Invoke(current, unlockedList());
    }

    void SetChanged(Item data) { OnChanged.Invoke(std::move(data), unlockedList()); }

    // Unlocked items, in catalog order; a negative price keeps an item out.
    List unlockedList() const {
        List out;
        for (const Item& i : list)
            if (i && i->isUnlocked && i->unlockPrice >= 0) out.push_back(i);
        return out;
    }

    // The compact records of the items worth saving: unlocked ones, and locked ones with something paid.
    std::vector<SaveData> itemSaveList() const {
        std::vector<SaveData> out;
        for (const Item& i : list) {
            if (!i || !(i->isUnlocked || i->unlockPay > 0)) continue;
            SaveData s;
            s.id = i->id;
            s.isUnlocked = i->isUnlocked;
            s.isSelected = i->isSelected;
            s.count = i->count;
            s.unlockPay = i->unlockPay;
            out.push_back(std::move(s));
        }
        return out;
    }

    // Applies saved records by id. A saved false never clears an unlocked or selected flag, so
    // an item the designers ship unlocked stays unlocked.
    void ConvertToData(const std::vector<SaveData>& saved) {
        for (const SaveData& s : saved) {
            Item item = FirstWhere([&](const T& i) { return i.id == s.id; });
            if (!item) continue;
            item->count = s.count;
            item->unlockPay = s.unlockPay;
            if (s.isUnlocked) item->isUnlocked = true;
            if (s.isSelected) item->isSelected = true;
        }
    }

    // Applies saved stage progress by id, then renumbers the items by position.
    void ConvertToData(const std::vector<StageSaveData>& saved) {
        for (const StageSaveData& s : saved) {
            Item item;
            try {
                for (const Item& i : list) {
                    if (!i) throw std::runtime_error("the catalog holds a missing item");
                    if (i->id == s.id) {
                        item = i;
                        break;
                    }
                }
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("ConvertToData: ") + e.what());
                continue;
            }
            if constexpr (std::is_base_of_v<StageSaveData, T>) {
                if (!item) continue;
                item->index = s.index;
                item->star = s.star;
                item->process = s.process;
                item->score = s.score;
                item->combo = s.combo;
                item->count = s.count;
                item->totalComplete = s.totalComplete;
                item->totalPass = s.totalPass;
                item->totalFail = s.totalFail;
                item->totalPlay = s.totalPlay;
                item->totalRestart = s.totalRestart;
                item->totalTimePlay = s.totalTimePlay;
                item->unlockPay = s.unlockPay;
                item->processIndex = s.processIndex;
                if (s.isUnlocked) item->isUnlocked = true;
                if (s.isSelected) item->isSelected = true;
            }
        }
        UpdateIndex();
    }

    List GetNotUnlockedList(float price) const {
        List out;
        for (const Item& i : list)
            if (i && !i->isUnlocked && static_cast<float>(i->unlockPrice) <= price) out.push_back(i);
        return out;
    }

    // A locked item of the given unlock type that `value` pays for, never the one returned last
    // time: the first in order, or one at random.
    Item GetCanUnlock(UnlockType unlockType, int value, bool random) {
        try {
            List candidates;
            for (const Item& i : list) {
                if (!i || i->isUnlocked || i->unlockPrice > value || i->unlockType != unlockType) continue;
                if (lastCheck && i->id == lastCheck->id) continue;
                candidates.push_back(i);
            }
            Item found;
            if (!candidates.empty())
                found = random ? candidates[static_cast<std::size_t>(
                                     engine::Random::Range(0, static_cast<int>(candidates.size())))]
                               : candidates.front();
            if (found) lastCheck = found;
            return found;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("GetCanUnlockRandom: ") + e.what());
            return nullptr;
        }
    }

    // The first item after `index` (locked or not) of that unlock type that `value` pays for.
    Item GetNext(UnlockType unlockType, int index, int value) const {
        return FirstWhere([&](const T& i) {
            return i.index > index && i.unlockPrice <= value && i.unlockType == unlockType;
        });
    }

    // Design time: ids from names ("Bob's Road" -> "Bobs_Road").
    void UpdateIdByName() {
        for (const Item& i : list) {
            if (!i) continue;
            std::string id;
            for (char c : catalog_detail::Text(i->name)) {
                if (c == '\'') continue;
                id += c == ' ' ? '_' : c;
            }
            i->id = std::move(id);
        }
        // Checked once every id is new, so both items of a clash are reported.
        for (const Item& i : list)
            if (i) LogIfDuplicated(*i);
        engine::Log::Info("Update Id By Name");
    }

    void UpdateIndex() {
        for (std::size_t n = 0; n < list.size(); ++n) {
            if (!list[n]) continue;
            list[n]->index = static_cast<int>(n);
            LogIfDuplicated(*list[n]);
        }
    }

    void OderByIndex() {
        std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
            return (a ? a->index : 0) < (b ? b->index : 0);
        });
        for (const Item& i : list)
            if (i) LogIfDuplicated(*i);
    }

    // Design time: every item takes the unlock type; prices count up by position (stars), by
    // 100 (coins) or by one (advertisements); only the first item starts unlocked.
    void UpdateCost(UnlockType unlockType) {
        engine::Log::Info(std::string("UPDATE COST ") + ItemTypeName());
        List items = list;
        for (std::size_t n = 0; n < items.size(); ++n) {
            if (!items[n]) continue;
            items[n]->isUnlocked = n == 0;
            items[n]->unlockPrice = 0;
            items[n]->unlockType = unlockType;
        }
        int ads = 0;
        int gold = 0;
        for (std::size_t n = 0; n < items.size(); ++n) {
            T* i = items[n].get();
            if (!i) continue;
            if (i->unlockType == UnlockType::Ads)
                i->unlockPrice = ads++;
            else if (i->unlockType == UnlockType::Gold)
                i->unlockPrice = 100 * gold++;
            else
                i->unlockPrice = static_cast<int>(n);
            engine::Log::Info(std::to_string(i->index) + " " + catalog_detail::UnlockName(i->unlockType) +
                              " " + std::to_string(i->unlockPrice) + " " + catalog_detail::Text(i->id));
        }
    }

    // Design time: unlocks everything, or locks everything when all are unlocked; the first item
    // is always left unlocked.
    void UnlockAll() {
        const bool anyLocked =
            std::any_of(list.begin(), list.end(), [](const Item& i) { return i && !i->isUnlocked; });
        for (const Item& i : list)
            if (i) i->isUnlocked = anyLocked;
        if (!list.empty() && list.front()) list.front()->isUnlocked = true;
    }

    // Back to a fresh catalog: nothing used or paid, nothing selected, only the first item unlocked.
    virtual void ResetData() {
        for (std::size_t n = 0; n < list.size(); ++n) {
            T* i = list[n].get();
            if (!i) continue;
            i->count = 0;
            i->countHit = 0;
            i->unlockPay = 0;
            i->isSelected = false;
            i->isUnlocked = n == 0;
        }
        current = nullptr;
    }

    void ClearLog() {}

    // "StageData", ...: how the design tools' log lines name the item type.
    static const char* ItemTypeName() {
        if constexpr (requires { T::kTypeName; })
            return T::kTypeName;
        else
            return "SaveData";
    }

protected:
    static bool HasName(const T& item) { return item.name && !item.name->empty(); }

    template <class Pred>
    Item FirstWhere(Pred pred) const {
        for (const Item& i : list)
            if (i && pred(*i)) return i;
        return nullptr;
    }

    void LogIfDuplicated(const T& item) const {
        const auto same =
            std::count_if(list.begin(), list.end(), [&](const Item& i) { return i && i->id == item.id; });
        if (same > 1)
            engine::Log::Error(std::to_string(item.index) + " " + catalog_detail::Text(item.id) +
                               " is Duplicated");
    }
};

}  // namespace game
