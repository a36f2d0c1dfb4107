/*
 * Gives callers a UI object at every moment by falling back to a shared silent one, so Current()
 * needs no null check.
 */
#include "game/data/DataUi.h"

namespace game {

namespace {
class NoUi final : public DataUi {
public:
    int BundleVersion() const override { return kNoBuild; }
    void ShowError(const std::string&) override {}
};
}  // namespace

DataUi& DataUi::Current() {
    static NoUi none;
    return installed_ ? *installed_ : none;
}

void DataUi::Install(std::shared_ptr<DataUi> ui) { installed_ = std::move(ui); }

}  // namespace game
