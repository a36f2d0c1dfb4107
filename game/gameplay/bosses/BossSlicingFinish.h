#pragma once
// What the boss manager looks for on its own object to know that the stage ends in the slicing
// finish. The slicing component implements it; the manager finds it with
// GetComponent<BossSlicingFinish>() and so never needs that component's header (it lives a level
// above the bosses). It asks for nothing: being there is the whole message.
namespace game {

class BossSlicingFinish {
public:
    virtual ~BossSlicingFinish() = default;
};

}  // namespace game
