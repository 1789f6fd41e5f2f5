/*
 * Checks that a CImage built from RGBA bytes gives back the right pixels, draws itself into a
 * rectangle or at a point, and loads through whichever codec is installed. Drawing goes to a
 * recording context, so the tests compare the text of its operations. The codec pointer is shared
 * state that the second test sets and clears.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/core/Gdi.h"
#include "framework/core/GdiImage.h"

namespace {

// Serves one 2 x 1 picture (red, blue) for any bytes but "damaged".
class TwoPixelCodec : public IImageCodec {
 public:
  bool Decode(const std::string& bytes, int* width, int* height,
              std::vector<std::uint8_t>* rgba) override {
    if (bytes == "damaged") return false;
    *width = 2;
    *height = 1;
    *rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    return true;
  }
};

TEST(GdiImage, DrawnStretchedIntoItsRectangleOnAPage) {
  const std::uint8_t pixels[] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                                 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
  CImage image;
  ASSERT_TRUE(image.CreateFromRGBA(pixels, 3, 2));
  EXPECT_EQ(image.GetPixel(2, 0), RGB(70, 80, 90));
  // Rows follow each other without padding: in a 3-wide image (0, 1) is pixel 3, bytes 12 to 14.
  EXPECT_EQ(image.GetPixel(0, 1), RGB(1, 2, 3));
  EXPECT_EQ(image.GetPixel(3, 0), 0u);  // outside

  RecordingDC dc(4800, 6600);
  EXPECT_TRUE(image.Draw(&dc, CRect{100, 200, 400, 400}));
  EXPECT_TRUE(image.Draw(&dc, 5, 6));
  ASSERT_EQ(dc.m_ops.size(), 2u);
  EXPECT_EQ(dc.m_ops[0], "image 100,200 400,400 3x2");
  // Without a rectangle the image keeps its own size: 5 + 3 and 6 + 2 give the corner 8,8.
  EXPECT_EQ(dc.m_ops[1], "image 5,6 8,8 3x2");

  // An empty image draws nothing.
  CImage empty;
  EXPECT_FALSE(empty.Draw(&dc, CRect{0, 0, 10, 10}));
  EXPECT_FALSE(empty.CreateFromRGBA(nullptr, 3, 2));
  EXPECT_FALSE(empty.Create(0, 5));
  // 65536 x 65536 is 2^32 pixels, a product that wraps to 0 in 32 bits.
  EXPECT_FALSE(empty.Create(1 << 16, 1 << 16));  // a corrupt header's size, not allocated
  EXPECT_TRUE(empty.IsNull());
  EXPECT_EQ(dc.m_ops.size(), 2u);
}

TEST(GdiImage, LoadsThroughTheInstalledCodecAndFailsWithoutOne) {
  CImage image;
  SetImageCodec(nullptr);
  EXPECT_TRUE(FAILED(image.LoadFromMemory("picture")));
  EXPECT_TRUE(image.IsNull());

  TwoPixelCodec codec;
  SetImageCodec(&codec);
  EXPECT_EQ(image.LoadFromMemory("picture"), S_OK);
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(0, 0, 255));
  // A failed load leaves no stale picture behind.
  EXPECT_TRUE(FAILED(image.LoadFromMemory("damaged")));
  EXPECT_TRUE(image.IsNull());
  // The codec is a local, so the installed pointer must be cleared before it goes out of scope.
  SetImageCodec(nullptr);
}

}  // namespace
