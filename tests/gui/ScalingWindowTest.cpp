// SPDX-License-Identifier: GPL-3.0-or-later
// The window at sizes beyond its own: the pictures zoom by whole pixels, the controls go with
// the picture they belong to, a click still tunes to the column under it, and a change
// repaints only the rows it touched. Screenshots at full HD and at high-DPI scales come from
// copies of this program started on screens of that kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

#include "support/HellSignal.h"
#include "tests/gui/FormRig.h"
#include "tests/gui/LayoutRelations.h"
#include "ui/ScalingLayout.h"

namespace sky::test {
namespace {

// A picture in which each pixel differs from its neighbours, so that any slip shows.
void Fill(Bitmap& b, uint32_t salt) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, ((x * 73u + y * 151u + salt) * 2654435761u) >> 8);
}

QRgb Rgb(uint32_t c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Pixels of `shown` that are not the bitmap's pixel under them, each bitmap pixel being a
// block of zx by zy pixels of `shown`; only those in `seen`, when given.
int WrongPixels(const QImage& picture, const Bitmap& b, int zx, int zy,
                const QRegion& seen = QRegion()) {
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (seen.isEmpty() || seen.contains(QPoint(x, y)))
                wrong += shown.pixel(x, y) != Rgb(b.Pixel(x / zx, y / zy));
    return wrong;
}

// The part of a widget that no sibling covers (the column beside the raster overlaps its
// right edge by a pixel, as on the form).
QRegion Uncovered(QWidget* w) {
    QRegion region(w->rect());
    for (QWidget* s : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (s != w && s->isVisible()) region -= s->geometry().translated(-w->pos());
    return region;
}

// What the widget has on the screen now, as the last repaints left it.
QImage OnScreen(QWidget* w) {
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return w->screen()
        ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage();
}

TEST(ScalingLayoutTest, ZoomsByWholeStepsWithTheWidthAtMostTwiceTheHeight) {
    QWidget client;
    QtImageView waterfall(&client, QRect(0, 16, 600, 81));
    QtImageView raster(&client, QRect(8, 104, 521, 433));
    ScalingLayout layout(&client, &waterfall, &raster, QSize(800, 552));
    struct Case {
        QSize room;
        Zoom zoom;
    };
    const Case cases[] = {
        {{800, 552}, {1, 1}},    // the form's own size
        {{640, 480}, {1, 1}},    // smaller: never below 1
        {{1399, 1065}, {1, 1}},  // one short of the next step either way
        {{1400, 552}, {2, 1}},   // wider only: the glyphs come out square
        {{1870, 1039}, {2, 1}},  // maximised on a 1920 x 1080 screen
        {{1400, 1066}, {2, 2}}, {{2000, 1066}, {3, 2}},
        {{4400, 1066}, {4, 2}},  // no wider than twice the height
        {{800, 2000}, {1, 1}},   // no taller than the width
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.ZoomFor(c.room), c.zoom) << c.room.width() << "x" << c.room.height();
}

TEST(QtImageViewRowsTest, ChangedRowsRepaintsOnlyThoseRowsZoomed) {
    QWidget top;
    QtImageView view(&top, QRect(0, 0, 40, 30));
    Bitmap bitmap(40, 30);
    Fill(bitmap, 1);
    view.SetBitmap(&bitmap);
    view.SetZoom(3, 2);
    ASSERT_EQ(view.size(), QSize(120, 60));
    EXPECT_EQ(view.Width(), 40);  // the station still sees bitmap pixels
    top.resize(view.size());
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    QApplication::processEvents();
    EXPECT_EQ(WrongPixels(OnScreen(&view), bitmap, 3, 2), 0);

    const Bitmap before = bitmap;
    Fill(bitmap, 2);
    view.ChangedRows(10, 12);
    QApplication::processEvents();
    const QImage shown = OnScreen(&view).convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const bool changed = y / 2 >= 10 && y / 2 <= 12;
            const Bitmap& want = changed ? bitmap : before;
            wrong += shown.pixel(x, y) != Rgb(want.Pixel(x / 3, y / 2));
        }
    EXPECT_EQ(wrong, 0);

    // The pointer reports the bitmap column under it.
    std::vector<int> columns;
    view.OnMouseUp([&](int x) { columns.push_back(x); });
    for (int x : {0, 2, 3, 119}) QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(columns, std::vector<int>({0, 0, 1, 39}));
}

// Resizes the window so that its client area gets this size.
void ResizeClient(MainWindow& f, QSize size) {
    f.resize(f.size() + size - f.client()->size());
    ASSERT_TRUE(WaitUntil([&] { return f.client()->size() == size; }));
}

class ScaledWindowTest : public ::testing::Test {
protected:
    MainWindow& f() { return rig.f(); }
    void ResizeClient(QSize size) { test::ResizeClient(f(), size); }
    FormRig rig;
};

TEST_F(ScaledWindowTest, ResizingZoomsThePicturesAndTheControlsFollow) {
    rig.Start();
    Fill(rig.station().Receiving().Raster().Image(), 3);
    Fill(rig.station().Receiving().WaterfallDisplay().Image(), 4);
    QtImageView* waterfall = f().WaterfallView;
    QtImageView* raster = f().RasterView;
    // Where each control stands from the picture it goes with.
    const auto waterfallEnd = [&] { return QPoint(waterfall->x() + waterfall->width(), 0); };
    const auto rasterTopRight = [&] { return QPoint(raster->x() + raster->width(), raster->y()); };
    const auto rasterTopLeft = [&] { return raster->pos(); };
    const auto rasterBottom = [&] { return QPoint(0, raster->y() + raster->height()); };
    const auto corner = [] { return QPoint(0, 0); };
    struct Follow {
        const char* name;
        QWidget* widget;
        std::function<QPoint()> anchor;
        QPoint offset{};
    };
    std::vector<Follow> follows = {
        {"LowerEdgeLabel", f().LowerEdgeLabel, corner},
        {"SensitivitySlider", f().SensitivitySlider, waterfallEnd},  // beside the waterfall's end
        {"ThresholdEcho", f().ThresholdEcho, waterfallEnd},
        {"HoverReadout", f().HoverReadout, rasterTopRight},  // beside the raster, from its top
        {"SpeedGroup", f().SpeedGroup, rasterTopRight},
        {"SendBox", f().SendBox, rasterTopRight},
        {"TuneButton", f().TuneButton, rasterTopRight},
        {"PttReadout", f().PttReadout, rasterTopRight},
        {"NoticeLine", f().NoticeLine, rasterBottom},   // under the raster
        {"SetupPanel", f().SetupPanel, rasterTopLeft},  // over the raster
        {"StationPage", f().StationPage, rasterTopLeft},
    };
    for (Follow& w : follows) w.offset = w.widget->pos() - w.anchor();
    std::vector<std::pair<QWidget*, QRect>> atOwnSize;
    for (QWidget* w : f().client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        atOwnSize.emplace_back(w, w->geometry());
    const QRect waterfallAtOne = waterfall->geometry();
    const QRect rasterAtOne = raster->geometry();
    const int upperEdgeAtOne = f().UpperEdgeLabel->x();

    ResizeClient({1400, 1066});  // room for zoom 2 both ways
    // The pictures double from the same top left corners, the raster as far under the
    // waterfall as before.
    EXPECT_EQ(waterfall->geometry(), QRect(waterfallAtOne.topLeft(), waterfallAtOne.size() * 2));
    EXPECT_EQ(raster->size(), rasterAtOne.size() * 2);
    EXPECT_EQ(raster->x(), rasterAtOne.x());
    EXPECT_EQ(raster->y() - waterfall->geometry().bottom(),
              rasterAtOne.y() - waterfallAtOne.bottom());
    EXPECT_EQ(f().RasterView->Width(), 521);
    EXPECT_EQ(WrongPixels(f().RasterView->grab().toImage(), rig.station().RasterImage(), 2, 2), 0);
    EXPECT_EQ(
        WrongPixels(f().WaterfallView->grab().toImage(), rig.station().WaterfallImage(), 2, 2), 0);

    for (const Follow& w : follows) EXPECT_EQ(w.widget->pos() - w.anchor(), w.offset) << w.name;
    // The upper edge's label stays over the same waterfall column.
    EXPECT_EQ(f().UpperEdgeLabel->x() - waterfall->x(), (upperEdgeAtOne - waterfallAtOne.x()) * 2);
    EXPECT_EQ(f().UpperEdgeLabel->y(), 0);
    ExpectLaidOutWithoutOverlap(f().client(), {f().SetupPanel, f().StationPage});
    // The strip's marks go with the rows: a raster line is 56 rows, twice as high now.
    EXPECT_EQ(f().TimeMarks->LineTop(0), f().RasterView->geometry().bottom() + 1 - 112);

    // The pointer reads and tunes the column under it, as at 1:1.
    MovePointer(f().WaterfallView, {1, 40});
    EXPECT_EQ(f().HoverValue->Caption(), "700");
    QTest::mouseClick(f().WaterfallView, Qt::LeftButton, {}, QPoint(201, 40));
    EXPECT_EQ(rig.station().ReceiveState().MarkerX, 101);

    // Another speed: the waterfall narrows in bitmap columns, the label keeps its column.
    f().SpeedGroup->item(2)->click();
    EXPECT_EQ(f().WaterfallView->width(), 1024);
    EXPECT_EQ(f().UpperEdgeLabel->x(), 1000);

    // Back to the form's own size: all back in place.
    f().SpeedGroup->item(0)->click();
    ResizeClient({kClientWidth, kClientHeight});
    for (const auto& [w, place] : atOwnSize)
        EXPECT_EQ(w->geometry(), place) << w->metaObject()->className();
    EXPECT_EQ(f().TimeMarks->LineTop(0), f().RasterView->geometry().bottom() + 1 - 56);
    EXPECT_EQ(f().minimumSize(), f().size());  // no smaller than its own size
}

// A signal printing into a zoomed raster: what is on the screen after each repaint of the
// changed rows is the whole bitmap, row for row.
TEST(ScaledWindowReceiveTest, TheScreenKeepsUpWithThePicturesRowByRow) {
    RecordingSource source(HellSignal(" CQ "));
    FormRig rig;
    rig.input.source = &source;
    rig.Start();
    MainWindow& f = rig.f();
    f.SpeedGroup->item(2)->click();
    ResizeClient(f, {1400, 1066});
    int dark = 0;
    for (int step = 0; step < 24 && !source.Finished(); ++step) {
        rig.clock.AdvanceMs(1250);
        QApplication::processEvents();
        const Bitmap& raster = rig.station().RasterImage();
        ASSERT_EQ(WrongPixels(OnScreen(f.RasterView), raster, 2, 2, Uncovered(f.RasterView)), 0)
            << "at step " << step;
        ASSERT_EQ(WrongPixels(OnScreen(f.WaterfallView), rig.station().WaterfallImage(), 2, 2,
                              Uncovered(f.WaterfallView)),
                  0)
            << "at step " << step;
        dark = 0;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x) dark += (raster.Pixel(x, y) & 0xFF) < 128;
    }
    EXPECT_GT(dark, 200);  // the signal printed
}

// --- Screenshots on other screens, each in a copy of this program ---

// Set in a copy started by ScreenshotTest: which screen it runs on.
QString ScreenUnderTest() {
    return qEnvironmentVariable("SKYPRINT_TEST_SCREEN");
}

QString Artifacts() {
    const QString dir = QStringLiteral(SKYPRINT_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    return dir;
}

TEST(OnAScreen, ShowsTheWindowAsTheScreenAllows) {
    const QString screen = ScreenUnderTest();
    if (screen.isEmpty()) GTEST_SKIP() << "runs in a copy started by ScreenshotTest";
    RecordingSource source(HellSignal(" CQ CQ DE PA0QQ PA0QQ K "));
    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.input.source = &source;
    rig.Start();
    MainWindow& f = rig.f();
    f.SpeedGroup->item(2)->click();
    rig.clock.AdvanceMs(30000);
    QApplication::processEvents();
    const Bitmap& raster = rig.station().RasterImage();
    const qreal dpr = f.devicePixelRatioF();

    if (screen == QLatin1String("fullhd")) {
        EXPECT_EQ(f.screen()->geometry().size(), QSize(1920, 1080));
        EXPECT_TRUE(f.grab().save(Artifacts() + "/window-default.png"));
        f.showMaximized();
        ASSERT_TRUE(WaitUntil([&] { return f.client()->width() > 1400; }));
        QApplication::processEvents();
        // Too low for twice the height: twice the width, square glyphs.
        EXPECT_EQ(f.RasterView->size(), QSize(1042, 433));
        EXPECT_EQ(WrongPixels(f.RasterView->grab().toImage(), raster, 2, 1), 0);
        EXPECT_TRUE(f.grab().save(Artifacts() + "/window-maximised-1920x1080.png"));
        return;
    }
    // High-DPI scaling: the layout is the same in the screen's own units.
    EXPECT_EQ(f.client()->size(), QSize(kClientWidth, kClientHeight));
    EXPECT_EQ(f.RasterView->geometry(), QRect(8, 104, 521, 433));
    EXPECT_EQ(f.TuneButton->pos(), QPoint(672, 512));
    const QImage picture = f.RasterView->grab().toImage();
    if (screen == QLatin1String("200")) {
        EXPECT_EQ(dpr, 2.0);
        // Each bitmap pixel is a block of 2 x 2 device pixels, not smoothed.
        ASSERT_EQ(picture.size(), QSize(1042, 866));
        EXPECT_EQ(WrongPixels(picture, raster, 2, 2), 0);
    } else {
        EXPECT_EQ(dpr, 1.5);
    }
    EXPECT_TRUE(f.grab().save(Artifacts() + "/window-" + screen + "-percent.png"));
}

TEST(ScreenshotTest, FullHdMaximisedAndHighDpiScales) {
    if (!ScreenUnderTest().isEmpty()) GTEST_SKIP() << "this is a copy";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Screen {
        const char* name;
        int width, height;
        const char* dpr;
    };
    // The offscreen platform takes its screens from a file; its dpr is the desktop's scale.
    const Screen screens[] = {
        {"fullhd", 1920, 1080, "1"}, {"200", 3840, 2160, "2"}, {"150", 2880, 1620, "1.5"}};
    for (const Screen& s : screens) {
        const QString config = dir.filePath(QString::fromLatin1(s.name) + ".json");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, )"
                                  R"("width": %1, "height": %2, "logicalDpi": 96, "dpr": %3}]})")
                       .arg(s.width)
                       .arg(s.height)
                       .arg(QLatin1String(s.dpr))
                       .toUtf8());
        file.close();
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert("SKYPRINT_TEST_SCREEN", QString::fromLatin1(s.name));
        copy.setProcessEnvironment(env);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=OnAScreen.*")});
        ASSERT_TRUE(copy.waitForFinished(300000)) << s.name;
        const QString out = QString::fromLocal8Bit(copy.readAllStandardOutput());
        EXPECT_EQ(copy.exitCode(), 0) << s.name << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << s.name << "\n"
                                                                        << out.toStdString();
    }
    for (const char* png : {"window-default.png", "window-maximised-1920x1080.png",
                            "window-200-percent.png", "window-150-percent.png"})
        EXPECT_TRUE(QFile::exists(Artifacts() + "/" + png)) << png;
}

}  // namespace
}  // namespace sky::test
