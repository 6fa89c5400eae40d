// The reading program's picture and icons.
#include "support/TestApplication.h"

#include "Reader/ReaderResources.h"
#include "vcl/Resources.h"

#include <QImage>

namespace {

class ReaderResourcesTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        // Registered after the base set-up, so LoadPictureResource and LoadImageA can find LIPS
        // and the reader's icons.
        RegisterReaderResources();
    }
};

// Scans row by row and stops at the first pixel that match accepts. It returns false for an empty
// image.
bool HasPixel(const QImage& img, bool (*match)(QColor))
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (match(img.pixelColor(x, y)))
                return true;
    return false;
}

} // namespace

TEST_F(ReaderResourcesTest, LipsOnWhiteWithABalloon)
{
    QImage lips = LoadPictureResource("LIPS").toImage();
    ASSERT_EQ(lips.size(), QSize(50, 50));
    // The picture is opaque, with no alpha channel and a white bottom-left corner.
    EXPECT_FALSE(lips.hasAlphaChannel());
    EXPECT_EQ(lips.pixelColor(0, 49), QColor(Qt::white));
    // One pixel must be a strong red with little green, and another must have high red and green
    // with low blue.
    EXPECT_TRUE(HasPixel(lips, [](QColor c) { return c.red() > 180 && c.green() < 60; }));
    EXPECT_TRUE(HasPixel(lips, [](QColor c) { return c.red() > 230 && c.green() > 200 && c.blue() < 60; }));
}

TEST_F(ReaderResourcesTest, IconsHaveTheirImageSizes)
{
    struct Case {
        const char* name;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {"TASKICON1", {16, 32}},
        {MAKEINTRESOURCE(5), {16, 32, 48}},
        {MAKEINTRESOURCE(6), {16, 32, 48}},
    };
    for (const Case& c : cases) {
        for (int size : c.sizes) {
            auto icon =
                static_cast<HICON>(LoadImageA(HInstance, c.name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            ASSERT_NE(icon, nullptr) << size;
            EXPECT_EQ(IconSize(icon), QSize(size, size));
            // Each requested size must exist as an image of its own in the converted icon.
            EXPECT_TRUE(IconToQIcon(icon).availableSizes().contains(QSize(size, size)));
            QImage img = IconToQIcon(icon).pixmap(size, size).toImage();
            // Each image must have at least one fully opaque pixel, so it is not blank.
            EXPECT_TRUE(HasPixel(img, [](QColor p) { return p.alpha() == 255; })) << size;
            DestroyIcon(icon);
        }
    }
    // the program's only numbered icons
    EXPECT_EQ(LoadImageA(HInstance, MAKEINTRESOURCE(7), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR), nullptr);
}
