// Images: fill amount limits, what filled, sliced and aspect-kept images give the renderer,
// and native sizes.
#include <memory>

#include "UiFixture.h"
#include "engine/ui/Image.h"

namespace {

using engine::Image;
using engine::Sprite;
using uitest::Near;

// The sprite sits at (100, 200) in its texture, not at the origin, so a uv that forgets the offset
// shows up. The border runs left, bottom, right, top.
std::shared_ptr<Sprite> MakeSprite(float w, float h, glm::vec4 border = glm::vec4(0), float ppu = 100) {
    auto s = std::make_shared<Sprite>();
    s->texture = "ui/atlas.png";
    s->rect = {100, 200, w, h};
    s->border = border;
    s->pixelsPerUnit = ppu;
    return s;
}

// One image of 200 x 100 in the middle of the canvas, made anew for each test.
struct ImageFixture : uitest::UiFixture {
    Image* image = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        image = &Box("Image", {0, 0}, {200, 100}).Add<Image>();
    }
    // Collects afresh on each call and steps no frame, so a changed property has to show in the
    // very next list.
    engine::DrawList Draw() { return canvas->CollectDrawList(); }
};

TEST_F(ImageFixture, FillAmountStaysBetweenZeroAndOne) {
    struct Case {
        float in, out;
    };
    for (auto c :
         {Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}, Case{0.3f, 0.3f}, Case{1.0f, 1.0f}, Case{1.7f, 1.0f}}) {
        image->fillAmount(c.in);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.out) << c.in;
    }
}

TEST_F(ImageFixture, FilledImagesDrawOnlyTheirFilledPart) {
    image->sprite(MakeSprite(64, 32));
    image->type(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        engine::Rect rect;  // screen pixels; the image spans 440..640 x 910..1010
        glm::vec4 uv;
    };
    // Rect and uv are cut by the same share from the same side. A quarter of 200 pixels is 50 and
    // of 64 texels is 16; origin 0 keeps the left or bottom part, origin 1 the right or top one,
    // so the second case starts at 590 and at texel 148.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, {440, 910, 50, 100}, {100, 200, 116, 232}},
        {Image::FillMethod::Horizontal, 1, 0.25f, {590, 910, 50, 100}, {148, 200, 164, 232}},
        {Image::FillMethod::Vertical, 0, 0.5f, {440, 910, 200, 50}, {100, 200, 164, 216}},
        {Image::FillMethod::Vertical, 1, 0.5f, {440, 960, 200, 50}, {100, 216, 164, 232}},
    };
    for (const Case& c : cases) {
        image->fillMethod(c.method);
        image->fillOrigin(c.origin);
        image->fillAmount(c.amount);
        const auto list = Draw();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].rect, c.rect) << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_EQ(list[0].uv, c.uv) << static_cast<int>(c.method) << "/" << c.origin;
    }
    // A radial fill is not cut here: the item carries amount, origin and direction along for the
    // renderer.
    image->fillMethod(Image::FillMethod::Radial360);
    image->fillOrigin(2);
    image->fillClockwise(false);
    image->fillAmount(0.6f);
    auto list = Draw();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, engine::DrawItem::Kind::RadialFill);
    EXPECT_FLOAT_EQ(list[0].fillAmount, 0.6f);
    EXPECT_EQ(list[0].fillOrigin, 2);
    EXPECT_FALSE(list[0].fillClockwise);
    EXPECT_EQ(list[0].rect, (engine::Rect{440, 910, 200, 100}))
        << "the renderer cuts the pie from the whole rect";
    // At zero there is no item at all, rather than one with an empty rect.
    image->fillAmount(0.0f);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(ImageFixture, SlicedImagesKeepTheirBordersAndSqueezeThemWhenSmall) {
    image->sprite(MakeSprite(60, 60, {10, 20, 10, 20}));
    image->type(Image::Type::Sliced);
    auto list = Draw();
    // Three rows of three, from the bottom left: 0 is that corner, 4 the centre, 8 the top right.
    // The centre gets what the borders leave, 200 - 20 by 100 - 40.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0].rect, (engine::Rect{440, 910, 10, 20})) << "bottom-left corner at border size";
    EXPECT_EQ(list[0].uv, (glm::vec4{100, 200, 110, 220}));
    EXPECT_EQ(list[4].rect, (engine::Rect{450, 930, 180, 60})) << "the centre stretches";
    EXPECT_EQ(list[8].rect, (engine::Rect{630, 990, 10, 20}));
    image->fillCenter(false);
    EXPECT_EQ(Draw().size(), 8u);
    image->fillCenter(true);
    // The side borders want 20 but have 10, so each shrinks to 5. The middle column has no width
    // and is dropped, leaving two columns of three rows.
    image->rectTransform()->sizeDelta({10, 100});  // thinner than its two 10 px borders
    list = Draw();
    ASSERT_EQ(list.size(), 6u) << "no middle column left";
    EXPECT_FLOAT_EQ(list[0].rect.width, 5.0f);
    // The preferred size is the sum of the borders, 10 + 10 and 20 + 20, and does not follow the
    // squeezed width.
    EXPECT_FLOAT_EQ(image->preferredWidth(), 20.0f);
    EXPECT_FLOAT_EQ(image->preferredHeight(), 40.0f);
}

TEST_F(ImageFixture, KeepsTheSpriteAspectAndSetsItsNativeSize) {
    image->sprite(MakeSprite(64, 64));
    image->preserveAspect(true);
    auto list = Draw();
    ASSERT_EQ(list.size(), 1u);
    // A square sprite in a 200 x 100 box is limited by the height, and the spare 100 pixels are
    // split evenly, so it starts at 440 + 50.
    EXPECT_EQ(list[0].rect, (engine::Rect{490, 910, 100, 100}));
    image->sprite(MakeSprite(64, 32, glm::vec4(0), 50));  // 50 px a unit: twice as large
    // Native size is the sprite's pixels times 100 / pixelsPerUnit: 64 x 32 at 50 becomes 128 x
    // 64.
    image->SetNativeSize();
    EXPECT_TRUE(Near(image->rectTransform()->rect().size(), {128, 64}));
    image->sprite(nullptr);
    list = Draw();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sprite, nullptr) << "no sprite: a plain coloured quad";
}

}  // namespace
