// The thumbnails: decoded once per process, the picture opened last again on every visit,
// each at its own picture's size, unusable stored values shown plain and left untouched.
#include <cmath>

#include "selection_fixture.h"

using namespace platform;

namespace {

using ThumbnailTest = SelectionTest;
using ItemSpecs = std::vector<SelectionTest::ItemSpec>;

// Item 0 a blank sheet (1024 x 576), item 1 line art of 800 x 600, item 2 of 768 x 768.
const ItemSpecs kMixed{{}, {800, 600}, {768, 768}};

TEST_F(ThumbnailTest, NothingStoredClearsEveryItemAndCachesNothing) {
  ScrollListManager& list = OpenList(kMixed, true, [](ScrollListManager& l) {
    // A thumbnail left over from a scene's configuration is cleared too.
    l.gameObject().GetChild(0)->GetComponent<Image>()->sprite =
        Sprite::Whole(std::make_shared<Texture>(4, 4));
  });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(i), nullptr) << i;
  EXPECT_TRUE(ScrollListManager::allTexturesDic.empty());
  EXPECT_EQ(list.LoadImage("ColoringList0", false), nullptr);
}

TEST_F(ThumbnailTest, EachPictureShowsAtItsOwnSizeUpToTheLargestCardBottomRowFirst) {
  Store("ColoringList0", Picture(1024, 576, 10));
  Store("ColoringList1", Picture(800, 600, 11));
  Store("ColoringList2", Picture(768, 768, 12));
  OpenList(kMixed);
  // 768 x 768 is taller than the largest card (1080 x 608): decoded at its own size, then
  // scaled down to fit it.
  const std::pair<int, int> sizes[] = {{1024, 576}, {800, 600}, {608, 608}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SpritePtr s = Shown(i);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->texture->width(), sizes[i].first);
    ASSERT_EQ(s->texture->height(), sizes[i].second);
    EXPECT_EQ(s->rect.w, sizes[i].first);
    EXPECT_EQ(s->rect.h, sizes[i].second);
    EXPECT_EQ(s->pivot.x, 0);
    EXPECT_EQ(s->pivot.y, 0);
    EXPECT_EQ(s->pixelsPerUnit, 100);
    EXPECT_EQ(s->texture->filterMode, FilterMode::Point);
    EXPECT_EQ(s->texture->wrapMode, WrapMode::Clamp);
    EXPECT_EQ(s->texture->uploadCount(), 1);
    EXPECT_EQ(ScrollListManager::allTexturesDic.at("ColoringList" + std::to_string(i)), s);
    if (i == 2) continue;
    // Pixel (x, y) of the stored buffer, row 0 at the bottom.
    EXPECT_EQ(s->texture->GetPixel32(5, 7), (Rgba{5, 7, static_cast<uint8_t>(10 + i), 255}));
    EXPECT_EQ(s->texture->GetPixel32(300, 500),
              (Rgba{300 % 256, 500 % 256, static_cast<uint8_t>(10 + i), 255}));
  }
  // Scaled: thumbnail pixel (x, y) averages the stored pixels around (x, y) * 768 / 608, still
  // bottom row first (away from where the stored bytes wrap at 256).
  const Texture& scaled = *Shown(2)->texture;
  for (auto [x, y] : {std::pair{3, 5}, {100, 60}, {150, 190}, {500, 480}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const Rgba c = scaled.GetPixel32(x, y);
    EXPECT_NEAR(c.r, std::fmod((x + 0.5) * 768 / 608, 256) - 0.5, 1.0);
    EXPECT_NEAR(c.g, std::fmod((y + 0.5) * 768 / 608, 256) - 0.5, 1.0);
    EXPECT_EQ(c.b, 12);
    EXPECT_EQ(c.a, 255);
  }
}

TEST_F(ThumbnailTest, OnlyThePictureOpenedLastIsDecodedAgain) {
  for (int i = 0; i < 5; ++i) Store("ColoringList" + std::to_string(i), Picture(1024, 576, 1));
  OpenList(ItemSpecs(5));
  std::vector<SpritePtr> first;
  for (int i = 0; i < 5; ++i) first.push_back(Shown(i));

  // The canvas stored a newer picture 3, and one of picture 1 it was not opened for.
  ColoringBookManager::ID = "ColoringList3";
  Store("ColoringList3", Picture(1024, 576, 99));
  Store("ColoringList1", Picture(1024, 576, 98));
  ScrollListManager& again = OpenList(ItemSpecs(5));  // a later visit of the list
  EXPECT_NE(Shown(3), first[3]);
  EXPECT_EQ(Shown(3)->texture->GetPixel32(0, 0).b, 99);
  EXPECT_EQ(ScrollListManager::allTexturesDic.at("ColoringList3"), Shown(3)) << "the entry replaced";
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(Shown(i), first[i]) << "picture " << i << " from the cache";
  EXPECT_EQ(Shown(1)->texture->GetPixel32(0, 0).b, 1);

  again.LoadAllTexture();
  EXPECT_NE(Shown(3), first[3]);
}

TEST_F(ThumbnailTest, UpdatingAKeyNoLongerStoredKeepsTheOldEntry) {
  Store("ColoringList0", Picture(1024, 576, 5));
  ScrollListManager& list = OpenList(ItemSpecs(1));
  const SpritePtr cached = Shown(0);
  ASSERT_NE(cached, nullptr);
  Preferences::DeleteKey("ColoringList0");
  EXPECT_EQ(list.LoadImage("ColoringList0", true), nullptr);
  EXPECT_EQ(ScrollListManager::allTexturesDic.at("ColoringList0"), cached);
  EXPECT_EQ(list.LoadImage("ColoringList0", false), cached);
}

TEST_F(ThumbnailTest, UnusableStoredValuesShowThePlainLookLogOnceAndStayUntouched) {
  const auto blankSize = Picture(1024, 576, 3);
  const std::string wrongSize = Base64Encode(blankSize.data(), blankSize.size());  // for the 800 x 600 item
  const std::string notBase64 = std::string(3145728 - 4, 'A') + "!!!!";
  const std::string shortText = "QUJD";  // three bytes
  Preferences::SetString("ColoringList0", notBase64);
  Preferences::SetString("ColoringList1", wrongSize);
  Preferences::SetString("ColoringList2", shortText);
  Preferences::Save();
  ScrollListManager& list = OpenList(kMixed);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(i), nullptr) << i;
  EXPECT_TRUE(ScrollListManager::allTexturesDic.empty());
  list.LoadAllTexture();  // a second pass (and a later visit) logs nothing more
  OpenList(kMixed);
  EXPECT_EQ(LogLinesWith("'ColoringList0' cannot be shown as a thumbnail (not base64)"), 1);
  EXPECT_EQ(LogLinesWith("'ColoringList1' cannot be shown as a thumbnail (2359296 bytes, expected 1920000)"),
            1);
  EXPECT_EQ(LogLinesWith("'ColoringList2' cannot be shown"), 1);
  EXPECT_EQ(Preferences::FindString("ColoringList0"), notBase64);
  EXPECT_EQ(Preferences::FindString("ColoringList1"), wrongSize);
  EXPECT_EQ(Preferences::FindString("ColoringList2"), shortText);
}

TEST_F(ThumbnailTest, ItemsUseTheirOwnKeysWhereTheyHaveOne) {
  Store("ColoringListfile:owl.png", Picture(1024, 576, 40));
  Store("ColoringList1", Picture(1024, 576, 41));
  ScrollListManager& list = OpenList(ItemSpecs(2), true, [](ScrollListManager& l) {
    l.itemKeys = {"ColoringListfile:owl.png"};  // item 1 has none: the index key
  });
  EXPECT_EQ(list.KeyOf(0), "ColoringListfile:owl.png");
  EXPECT_EQ(list.KeyOf(1), "ColoringList1");
  ASSERT_NE(Shown(0), nullptr);
  EXPECT_EQ(Shown(0)->texture->GetPixel32(0, 0).b, 40);
  EXPECT_EQ(Shown(1)->texture->GetPixel32(0, 0).b, 41);
}

TEST_F(ThumbnailTest, AnItemWithoutAnImageIsSkipped) {
  Store("ColoringList1", Picture(1024, 576, 7));
  ScrollListManager& list = OpenList(ItemSpecs(2), true, [](ScrollListManager& l) {
    GameObject& bare = l.gameObject().AddChild("Bare");  // item 2: no image element
    bare.localPosition = {200, 0, 0};
  });
  Store("ColoringList2", Picture(1024, 576, 8));
  list.LoadAllTexture();
  ASSERT_NE(Shown(1), nullptr);
  EXPECT_EQ(ScrollListManager::allTexturesDic.count("ColoringList2"), 1u) << "decoded, nowhere to show";
}

}  // namespace
