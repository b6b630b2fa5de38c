// SPDX-License-Identifier: GPL-3.0-or-later
// The window at sizes beyond its own: the pictures grow into the room, each bitmap pixel a
// block of whole screen pixels, the controls go with the picture they belong to, a click
// still tunes to the column under it, and a change repaints only the rows it touched.
// Screenshots of the window maximised on common screens and at high-DPI scales come from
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
#include <iostream>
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

// Pixels of `shown` that are not the bitmap's pixel under them, bitmap pixels mapping to
// blocks of `shown` by the scales sx and sy; only those in `seen`, when given.
int WrongPixels(const QImage& picture, const Bitmap& b, PixelScale sx, PixelScale sy,
                const QRegion& seen = QRegion()) {
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (seen.isEmpty() || seen.contains(QPoint(x, y)))
                wrong += shown.pixel(x, y) != Rgb(b.Pixel(sx.IndexAt(x), sy.IndexAt(y)));
    return wrong;
}

// A view's picture against its bitmap, at the view's own scales.
int WrongPixels(QtImageView* view, const QImage& picture, const QRegion& seen = QRegion()) {
    return WrongPixels(picture, *view->bitmap(), view->ScaleX(), view->ScaleY(), seen);
}

// How much of the client area the two pictures cover.
double PictureShare(MainWindow& f) {
    const auto area = [](QSize s) { return static_cast<double>(s.width()) * s.height(); };
    return (area(f.WaterfallView->size()) + area(f.RasterView->size())) / area(f.client()->size());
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

TEST(PixelScaleTest, EachBitmapPixelIsABlockOfWholeScreenPixelsAndTheBlocksFillTheRun) {
    struct Case {
        int screen, bitmap;
    };
    // Whole, a little over one, a half step, between whole steps, and a maximised raster.
    const Case cases[] = {{3, 1}, {445, 433}, {3, 2}, {1670, 600}, {1591, 521}};
    for (const Case& c : cases) {
        const PixelScale s{c.screen, c.bitmap};
        SCOPED_TRACE(testing::Message() << c.screen << "/" << c.bitmap);
        const int run = c.bitmap * 2;  // past one period of the pattern of blocks
        EXPECT_EQ(s.Edge(0), 0);
        EXPECT_EQ(s.Edge(run), 2 * c.screen);  // no pixel lost or gained over the run
        const int narrow = c.screen / c.bitmap;
        for (int i = 0; i < run; ++i) {
            const int block = s.Edge(i + 1) - s.Edge(i);
            ASSERT_TRUE(block == narrow || block == narrow + 1) << "pixel " << i;
            // Every screen pixel of the block reads back as this bitmap pixel.
            ASSERT_EQ(s.IndexAt(s.Edge(i)), i);
            ASSERT_EQ(s.IndexAt(s.Edge(i + 1) - 1), i);
        }
        // Left of the picture is no column of it.
        EXPECT_EQ(s.IndexAt(-1), -1);
    }
}

TEST(ScalingLayoutTest, ThePicturesFillTheRoomWithinTheGlyphsShapes) {
    QWidget client;
    QtImageView waterfall(&client, QRect(0, 16, 600, 81));
    QtImageView raster(&client, QRect(8, 104, 521, 433));
    const QSize form(800, 552);
    ScalingLayout layout(&client, &waterfall, &raster, form);
    // What the form keeps for the controls beside each picture and for the rows of labels,
    // gaps and notice.
    const int besideWaterfall = 200, besideRaster = 279, otherRows = 38;
    struct Case {
        QSize room;
        bool fillsWidth;   // the raster reaches the column beside it
        bool fillsHeight;  // the pictures take all the rows but for rounding
    };
    const Case cases[] = {
        {{800, 552}, true, true},    // the form's own size
        {{1226, 756}, true, true},   // maximised on 1280 x 800
        {{1300, 700}, true, true},   // too small for a whole step more either way
        {{1866, 1036}, true, true},  // maximised on 1920 x 1080
        {{2506, 1396}, true, true},  // maximised on 2560 x 1440
        {{4400, 700}, false, true},  // very wide: the glyphs would come out wider than square
        {{800, 2000}, true, false},  // very tall: the waterfall no taller than half the raster
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room.width() << "x" << c.room.height());
        const Zoom z = layout.ZoomFor(c.room);
        const QSize w(z.waterfallX.Edge(600), z.waterfallY.Edge(81));
        const QSize r(z.rasterX.Edge(521), z.rasterY.Edge(433));
        const int rowsLeft = c.room.height() - (w.height() + r.height() + otherRows);
        // Never smaller than the form's own pictures, and all of it in the room.
        EXPECT_GE(w.width(), 600);
        EXPECT_GE(w.height(), 81);
        EXPECT_GE(r.width(), 521);
        EXPECT_GE(r.height(), 433);
        EXPECT_EQ(w.width() + besideWaterfall, c.room.width());  // up to the sliders
        EXPECT_EQ(r.width() + besideRaster == c.room.width(), c.fillsWidth);
        EXPECT_LE(r.width() + besideRaster, c.room.width());
        EXPECT_GE(rowsLeft, 0);
        EXPECT_EQ(rowsLeft <= 1, c.fillsHeight) << rowsLeft << " rows left";
        // The raster's glyphs between twice as tall as wide (as printed) and square.
        EXPECT_GE(z.rasterX.Factor(), z.rasterY.Factor() - 1e-9);
        EXPECT_LE(z.rasterX.Factor(), 2 * z.rasterY.Factor() + 1e-9);
        // The raster, read by eye, has the larger share of the height.
        EXPECT_LT(w.height(), r.height());
        if (c.room == form) {
            EXPECT_EQ(w, QSize(600, 81));
            EXPECT_EQ(r, QSize(521, 433));
        }
    }
    // Smaller than the form: as at its own size.
    const Zoom small = layout.ZoomFor({640, 480});
    EXPECT_EQ(small.rasterX.Edge(521), 521);
    EXPECT_EQ(small.rasterY.Edge(433), 433);
    EXPECT_EQ(small.waterfallY.Edge(81), 81);
    // A little room already grows both pictures, the waterfall's rows most.
    const Zoom some = layout.ZoomFor({1300, 700});
    EXPECT_GT(some.rasterX.Edge(521), 521);
    EXPECT_GT(some.rasterY.Edge(433), 433);
    EXPECT_GT(some.waterfallY.Edge(81), 2 * 81);
}

// At whole and at fractional scales.
class QtImageViewRowsTest : public ::testing::TestWithParam<std::pair<PixelScale, PixelScale>> {};

TEST_P(QtImageViewRowsTest, ChangedRowsRepaintsOnlyThoseRowsScaled) {
    const auto [sx, sy] = GetParam();
    QWidget top;
    QtImageView view(&top, QRect(0, 0, 40, 30));
    Bitmap bitmap(40, 30);
    Fill(bitmap, 1);
    view.SetBitmap(&bitmap);
    view.SetScale(sx, sy);
    ASSERT_EQ(view.size(), QSize(sx.Edge(40), sy.Edge(30)));
    EXPECT_EQ(view.Width(), 40);  // the station still sees bitmap pixels
    top.resize(view.size());
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    QApplication::processEvents();
    EXPECT_EQ(WrongPixels(OnScreen(&view), bitmap, sx, sy), 0);

    const Bitmap before = bitmap;
    Fill(bitmap, 2);
    view.ChangedRows(10, 12);
    QApplication::processEvents();
    const QImage shown = OnScreen(&view).convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const int row = sy.IndexAt(y);
            const Bitmap& want = row >= 10 && row <= 12 ? bitmap : before;
            wrong += shown.pixel(x, y) != Rgb(want.Pixel(sx.IndexAt(x), row));
        }
    EXPECT_EQ(wrong, 0);

    // The pointer reports the bitmap column under it, at both ends of the column's block.
    std::vector<int> columns;
    view.OnMouseUp([&](int x) { columns.push_back(x); });
    for (int c : {0, 1, 17, 39}) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(sx.Edge(c), 5));
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(sx.Edge(c + 1) - 1, 5));
    }
    EXPECT_EQ(columns, std::vector<int>({0, 0, 1, 1, 17, 17, 39, 39}));
}

INSTANTIATE_TEST_SUITE_P(Scales, QtImageViewRowsTest,
                         ::testing::Values(std::pair{PixelScale::Whole(3), PixelScale::Whole(2)},
                                           std::pair{PixelScale{100, 40}, PixelScale{47, 30}}));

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
    // How far the upper edge's label reaches past the waterfall's end.
    const auto overhang = [&] {
        return f().UpperEdgeLabel->geometry().right() - waterfall->geometry().right();
    };
    const int overhangAtOne = overhang();

    // How far the columns beside the pictures end from the client's right edge.
    const auto rightMargin = [&](QWidget* w) {
        return f().client()->width() - w->x() - w->width();
    };
    const int sendBoxMargin = rightMargin(f().SendBox);
    const int echoMargin = rightMargin(f().ThresholdEcho);

    ResizeClient({1400, 1066});
    // The pictures grow from the same top left corners, the raster as far under the
    // waterfall as before, both up to the controls beside them.
    EXPECT_EQ(waterfall->pos(), waterfallAtOne.topLeft());
    EXPECT_GE(waterfall->width(), 2 * waterfallAtOne.width());
    EXPECT_GT(waterfall->height(), 3 * waterfallAtOne.height());
    EXPECT_GT(raster->width(), 2 * rasterAtOne.width());
    EXPECT_GT(raster->height(), rasterAtOne.height() * 3 / 2);
    EXPECT_EQ(raster->x(), rasterAtOne.x());
    EXPECT_EQ(raster->y() - waterfall->geometry().bottom(),
              rasterAtOne.y() - waterfallAtOne.bottom());
    EXPECT_EQ(rightMargin(f().SendBox), sendBoxMargin);
    EXPECT_EQ(rightMargin(f().ThresholdEcho), echoMargin);
    EXPECT_EQ(f().RasterView->Width(), 521);
    EXPECT_EQ(WrongPixels(raster, raster->grab().toImage()), 0);
    EXPECT_EQ(WrongPixels(waterfall, waterfall->grab().toImage()), 0);

    for (const Follow& w : follows) EXPECT_EQ(w.widget->pos() - w.anchor(), w.offset) << w.name;
    // The upper edge's label stays over the waterfall's end.
    EXPECT_EQ(overhang(), overhangAtOne);
    EXPECT_EQ(f().UpperEdgeLabel->y(), 0);
    ExpectLaidOutWithoutOverlap(f().client(), {f().SetupPanel, f().StationPage});
    // The strip's marks go with the rows: the newest raster line's 56 rows begin at its tick.
    const int tick = f().TimeMarks->LineTop(0) - raster->y();
    EXPECT_EQ(raster->ScaleY().IndexAt(tick), 433 - 56);
    EXPECT_EQ(raster->ScaleY().IndexAt(tick - 1), 433 - 57);

    // The pointer reads and tunes the column under it, as at 1:1.
    MovePointer(waterfall, {1, 40});
    EXPECT_EQ(f().HoverValue->Caption(), "700");
    const PixelScale across = waterfall->ScaleX();
    QTest::mouseClick(waterfall, Qt::LeftButton, {}, QPoint(across.Edge(101) - 1, 40));
    EXPECT_EQ(rig.station().ReceiveState().MarkerX, 101);
    QTest::mouseClick(waterfall, Qt::LeftButton, {}, QPoint(across.Edge(101), 40));
    EXPECT_EQ(rig.station().ReceiveState().MarkerX, 102);

    // Another speed: the waterfall narrows in bitmap columns, its label goes with its end,
    // where the station puts it for that width.
    f().SpeedGroup->item(2)->click();
    EXPECT_EQ(waterfall->Width(), 512);
    EXPECT_EQ(waterfall->width(), across.Edge(512));
    EXPECT_EQ(f().UpperEdgeLabel->x() - waterfall->geometry().right(), 500 - 511);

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
    // Fractional scales: blocks of two sizes in both pictures.
    ASSERT_NE(f.RasterView->ScaleX().screen % f.RasterView->ScaleX().bitmap, 0);
    ASSERT_NE(f.WaterfallView->ScaleY().screen % f.WaterfallView->ScaleY().bitmap, 0);
    int dark = 0;
    for (int step = 0; step < 24 && !source.Finished(); ++step) {
        rig.clock.AdvanceMs(1250);
        QApplication::processEvents();
        const Bitmap& raster = rig.station().RasterImage();
        ASSERT_EQ(WrongPixels(f.RasterView, OnScreen(f.RasterView), Uncovered(f.RasterView)), 0)
            << "at step " << step;
        ASSERT_EQ(
            WrongPixels(f.WaterfallView, OnScreen(f.WaterfallView), Uncovered(f.WaterfallView)), 0)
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

    // A screen named by its size: the window maximised on it.
    const QStringList size = screen.split(QLatin1Char('x'));
    if (size.size() == 2) {
        const QSize screenSize(size[0].toInt(), size[1].toInt());
        EXPECT_EQ(f.screen()->geometry().size(), screenSize);
        if (screenSize == QSize(1920, 1080)) {
            EXPECT_TRUE(f.grab().save(Artifacts() + "/window-default.png"));
        }
        const int margin = f.client()->width() - f.SendBox->geometry().right();
        f.showMaximized();
        ASSERT_TRUE(WaitUntil([&] { return f.client()->width() > kClientWidth; }));
        QApplication::processEvents();
        EXPECT_EQ(f.frameGeometry().size(), screenSize);
        const double share = PictureShare(f);
        std::cout << "client " << f.client()->width() << "x" << f.client()->height()
                  << ", waterfall " << f.WaterfallView->width() << "x" << f.WaterfallView->height()
                  << ", raster " << f.RasterView->width() << "x" << f.RasterView->height()
                  << ", pictures " << share * 100 << " %\n";
        EXPECT_GE(share, 0.70);
        // The waterfall at least twice its own height, so a trace can be followed.
        EXPECT_GE(f.WaterfallView->height(), 2 * 81);
        ExpectLaidOutWithoutOverlap(f.client(), {f.SetupPanel, f.StationPage});
        // The column beside the raster keeps its margin to the right edge.
        EXPECT_EQ(f.client()->width() - f.SendBox->geometry().right(), margin);
        EXPECT_EQ(WrongPixels(f.RasterView, f.RasterView->grab().toImage()), 0);
        EXPECT_EQ(WrongPixels(f.WaterfallView, f.WaterfallView->grab().toImage()), 0);
        EXPECT_TRUE(f.grab().save(Artifacts() + "/window-maximised-" + screen + ".png"));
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
        EXPECT_EQ(WrongPixels(picture, raster, PixelScale::Whole(2), PixelScale::Whole(2)), 0);
    } else {
        EXPECT_EQ(dpr, 1.5);
    }
    EXPECT_TRUE(f.grab().save(Artifacts() + "/window-" + screen + "-percent.png"));
}

TEST(ScreenshotTest, MaximisedOnCommonScreensAndAtHighDpiScales) {
    if (!ScreenUnderTest().isEmpty()) GTEST_SKIP() << "this is a copy";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Screen {
        const char* name;
        int width, height;
        const char* dpr;
    };
    // The offscreen platform takes its screens from a file; its dpr is the desktop's scale.
    const Screen screens[] = {{"1280x800", 1280, 800, "1"},
                              {"1920x1080", 1920, 1080, "1"},
                              {"2560x1440", 2560, 1440, "1"},
                              {"200", 3840, 2160, "2"},
                              {"150", 2880, 1620, "1.5"}};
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
        // What the window made of the screen, for the log.
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("client ")))
                std::cout << s.name << ": " << line.toStdString() << "\n";
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << s.name << "\n"
                                                                        << out.toStdString();
    }
    for (const char* png :
         {"window-default.png", "window-maximised-1280x800.png", "window-maximised-1920x1080.png",
          "window-maximised-2560x1440.png", "window-200-percent.png", "window-150-percent.png"})
        EXPECT_TRUE(QFile::exists(Artifacts() + "/" + png)) << png;
}

}  // namespace
}  // namespace sky::test
