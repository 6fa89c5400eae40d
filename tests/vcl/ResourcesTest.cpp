// Icons and pictures by name and number, their handles, and drawing into a device context.
#include "support/TestApplication.h"

#include "vcl/Resources.h"

#include <QImage>
#include <QPainter>

namespace {

QPixmap Filled(int size, QColor c)
{
    // A solid square, so the colour at any point tells which image was picked.
    QPixmap pm(size, size);
    pm.fill(c);
    return pm;
}

// Icon 901 and "TestIcon": a red 16 x 16 and a blue 32 x 32 image.
QIcon TwoSizes()
{
    QIcon icon;
    icon.addPixmap(Filled(16, Qt::red));
    icon.addPixmap(Filled(32, Qt::blue));
    return icon;
}

class ResourcesTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        // Registration takes a function that builds the icon. The number 901 and the name
        // "TestIcon" both get the same two images.
        RegisterIconResource(901, TwoSizes);
        RegisterIconResource("TestIcon", TwoSizes);
    }
};

// Reads the colour in the middle of the icon's image at the icon's own size. Red means the 16 x 16
// image was chosen, blue the 32 x 32 one.
QColor CentreColour(HICON icon)
{
    QImage img = IconToQIcon(icon).pixmap(IconSize(icon)).toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

} // namespace

TEST_F(ResourcesTest, UnknownIconsLoadAsNull)
{
    struct Case {
        const char* what;
        HINSTANCE module;
        const char* name;
        UINT type;
    };
    // Each miss gives null: a number or name never registered, a registered icon asked for as a
    // bitmap, and a module other than HInstance, here null.
    const Case cases[] = {
        {"unregistered number", HInstance, MAKEINTRESOURCE(999), IMAGE_ICON},
        {"unregistered name", HInstance, "NOICON", IMAGE_ICON},
        {"not an icon", HInstance, MAKEINTRESOURCE(901), IMAGE_BITMAP},
        {"another module", nullptr, MAKEINTRESOURCE(901), IMAGE_ICON},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadImageA(c.module, c.name, c.type, 16, 16, LR_DEFAULTCOLOR), nullptr) << c.what;
}

TEST_F(ResourcesTest, LoadImagePicksTheImageOfTheSize)
{
    struct Case {
        int cx;
        UINT flags;
        QSize size;
        QColor colour;
    };
    // A requested size picks the image of that size. With LR_DEFAULTSIZE and a cx of 0, the result
    // is the 32 x 32 image.
    const Case cases[] = {
        {16, LR_DEFAULTCOLOR, {16, 16}, Qt::red},
        {32, LR_DEFAULTCOLOR, {32, 32}, Qt::blue},
        {24, LR_DEFAULTCOLOR, {24, 24}, Qt::blue}, // the larger one, scaled down
        {0, LR_DEFAULTSIZE, {32, 32}, Qt::blue},
    };
    for (const Case& c : cases) {
        auto icon =
            static_cast<HICON>(LoadImageA(HInstance, MAKEINTRESOURCE(901), IMAGE_ICON, c.cx, c.cx, c.flags));
        ASSERT_NE(icon, nullptr) << c.cx;
        EXPECT_EQ(IconSize(icon), c.size) << c.cx;
        EXPECT_EQ(CentreColour(icon), c.colour) << c.cx;
        // Each icon from LoadImageA is released here, and the first release reports success.
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST_F(ResourcesTest, LoadedIconsAreReleasedSharedOnesStay)
{
    auto a = static_cast<HICON>(LoadImageA(HInstance, MAKEINTRESOURCE(901), IMAGE_ICON, 16, 16, 0));
    auto b = static_cast<HICON>(LoadImageA(HInstance, MAKEINTRESOURCE(901), IMAGE_ICON, 16, 16, 0));
    // Every LoadImageA call makes a new handle of its own, even for the same icon and size.
    EXPECT_NE(a, b);
    EXPECT_TRUE(DestroyIcon(a));
    EXPECT_FALSE(DestroyIcon(a)); // already released
    EXPECT_TRUE(DestroyIcon(b));

    HICON shared = LoadIcon(HInstance, "testicon"); // names are case-insensitive
    ASSERT_NE(shared, nullptr);
    // LoadIcon gives one shared handle per name. Without a size it holds the 32 x 32 image.
    EXPECT_EQ(LoadIcon(HInstance, "TESTICON"), shared);
    EXPECT_EQ(IconSize(shared), QSize(32, 32));
    // Releasing the shared handle reports success but leaves it usable, as the next line shows.
    EXPECT_TRUE(DestroyIcon(shared));
    EXPECT_FALSE(IconToQIcon(shared).isNull());
}

TEST_F(ResourcesTest, DrawIconExPaintsIntoThePaintersImage)
{
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    HICON icon = LoadIcon(HInstance, MAKEINTRESOURCE(901));
    // The handle is kept past the painter's scope to check that it stops working once the device
    // context is gone.
    HDC gone;
    {
        QPainter painter(&img);
        TPainterDC dc(painter);
        gone = dc.Handle();
        // Draws the blue image scaled to 16 x 16 at 8,8, so pixels 8 through 23 turn blue and 7
        // and 24 stay transparent.
        EXPECT_TRUE(DrawIconEx(dc.Handle(), 8, 8, icon, 16, 16, 0, nullptr, DI_NORMAL));
        // A null icon draws nothing and fails.
        EXPECT_FALSE(DrawIconEx(dc.Handle(), 0, 0, nullptr, 16, 16, 0, nullptr, DI_NORMAL));
    }
    EXPECT_FALSE(DrawIconEx(gone, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(img.pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(23, 23), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(7, 7).alpha(), 0);
    EXPECT_EQ(img.pixelColor(24, 24).alpha(), 0);
}
