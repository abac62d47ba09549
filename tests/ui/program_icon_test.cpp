// The program icon is built into the editor and drawn from its SVG at the sizes windows ask for.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "ui/program_icon.h"

namespace tessane {
namespace {

TEST(ProgramIcon, IsBuiltInAndDrawnAtEverySize) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 32, 256}) {
    const QImage image = icon.pixmap(size, size).toImage();
    ASSERT_EQ(image.width(), size);
    // The tile's blue corner region and the white top of the block.
    const QColor tile = image.pixelColor(size / 5, size / 2);
    EXPECT_GT(tile.blue(), tile.red()) << size;
    EXPECT_GT(image.pixelColor(size / 2, size / 4).lightness(), 200) << size;
  }
}

}  // namespace
}  // namespace tessane
