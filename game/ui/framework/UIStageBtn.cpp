/*
 * Fills one entry of the stage list from a StageData and acts on its click. FillData() has to come
 * first: it keeps the shared record, and Ins_OnSelected() reads that same record later, so a click
 * goes by the lock state at that moment. Both reach the data manager through the static `data`
 * hooks and check that a hook is set before calling it.
 */
#include "game/ui/framework/UIStageBtn.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
#include "game/ui/framework/StageName.h"
#include "game/ui/framework/UISlider.h"
#include "game/ui/framework/UIToast.h"

namespace game {

THRONG_COMPONENT(UIStageBtn, field("txtStage", &UIStageBtn::txtStage), field("txtTime", &UIStageBtn::txtTime),
                 field("imgLock", &UIStageBtn::imgLock), field("imgPlay", &UIStageBtn::imgPlay),
                 field("starGroup", &UIStageBtn::starGroup),
                 field("starChildren", &UIStageBtn::starChildren));

namespace {
void Show(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

// A null stage clears currStageData and leaves the widgets as they were; clicks then do nothing.
void UIStageBtn::FillData(std::shared_ptr<StageData> stageData) {
    currStageData = std::move(stageData);
    StageData* stage = currStageData.get();
    if (!stage) return;
    // The stars are compared with the price, not spent: with a price of 10, a player holding 12
    // opens the stage and still has 12.
    if (!stage->isUnlocked && stage->unlockType == UnlockType::Star && data.userData) {
        // Enough stars opens the stage here and now; saving it is the data manager's business.
        if (std::shared_ptr<UserData> user = data.userData(); user && user->totalStar() >= stage->unlockPrice)
            stage->isUnlocked = true;
    }
    const bool unlocked = stage->isUnlocked;
    if (engine::Text* t = txtStage.get()) t->text(StageName::Of(stage));
    // A time of zero or less counts as no time yet. An unlocked stage therefore shows either its
    // time or the play mark, never both.
    const bool showTime = unlocked && stage->time > 0.0f;
    if (engine::Text* t = txtTime.get()) {
        t->text(showTime ? UISlider::FormatNumber(stage->time, "00.00") : std::string());
        Show(t, showTime);
    }
    Show(imgLock.get(), !unlocked);
    Show(imgPlay.get(), unlocked && stage->time <= 0.0f);
    if (engine::GameObject* g = starGroup.get()) g->SetActive(stage->totalComplete > 0);
    // With stage->star at 2 and three children, indexes 0 and 1 light up and 2 goes dark.
    for (std::size_t i = 0; i < starChildren.size(); ++i)
        if (engine::GameObject* star = starChildren[i].get())
            star->SetActive(static_cast<int>(i) < stage->star);
}

void UIStageBtn::Ins_OnSelected() {
    StageData* stage = currStageData.get();
    if (!stage) return;
    if (!stage->isUnlocked) {
        UIToast::ShowNotice(LocalizedManager::Format("base_StageLocked", {StageName::Of(stage)}));
        return;
    }
    if (!data.setCurrentStage) {
        // Loading without making it current would play whatever stage was current before.
        engine::Log::Warning("[UIStageBtn] no data manager to take stage " + stage->id.value_or(""));
        return;
    }
    data.setCurrentStage(currStageData);
    GameStateManager::LoadGame();
}

}  // namespace game
