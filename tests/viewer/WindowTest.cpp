// The window and its dialogs, as far as they are there to be understood: what is typed, what is
// said where nothing can be done, what fits on a small screen.
#include <cmath>

#include <gtest/gtest.h>

#include <QAction>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include "tests/viewer/Stage.h"

#include "viewer/EngineExtras.h"
#include "viewer/LensDialog.h"

namespace {

using stage::Await;
using viewer::Mount;

/// The lens dialog of a camera, and its fields in their order.
class LensFields : public ::testing::Test
{
protected:
    enum Field
    {
        FieldOfView,
        CentreX,
        CentreY,
        Radius,
        FocalX,
        FocalY,
        K1
    };

    void open(const RvLens& lens)
    {
        ASSERT_TRUE(m_viewer.camera().chooseLens(lens));
        m_dialog = std::make_unique<viewer::LensDialog>(m_viewer.camera());
        m_dialog->show();
    }

    void TearDown() override { m_dialog->reject(); }

    QDoubleSpinBox& field(Field field) { return *m_dialog->findChildren<QDoubleSpinBox*>()[field]; }

    /// What a user does with the keyboard; the field is left only by the last key.
    void type(Field which, const QString& number)
    {
        QDoubleSpinBox& box = field(which);
        m_dialog->activateWindow();
        ASSERT_TRUE(Await([&] { return m_dialog->isActiveWindow(); }));
        box.setFocus();
        box.selectAll();
        for (const QChar letter : number)
            stage::Key(letter.unicode());
        const auto& line = *box.findChild<QLineEdit*>();
        ASSERT_TRUE(Await([&] { return line.text() == number + box.suffix(); }))
            << line.text().toStdString();
    }

    RvLens lens() { return *viewer::extras::LensOf(m_viewer.camera().player()); }

    static RvLens calibrated()
    {
        RvLens lens = viewer::UnknownLens();
        lens.iModel = 4;
        lens.dCentreX = lens.dCentreY = 511.5;
        lens.dFocalX = lens.dFocalY = 330.0;
        return lens;
    }

    stage::Viewer m_viewer{Mount::Ceiling, "quad"};
    std::unique_ptr<viewer::LensDialog> m_dialog;
};

TEST_F(LensFields, TakeWholeNumbersAsTheyAreTyped)
{
    open(calibrated());
    for (const auto& [which, number] : {std::pair(CentreX, "512.5"), std::pair(K1, "-0.015")}) {
        const RvLens before = lens();
        type(which, number);
        EXPECT_EQ(lens().dCentreX, before.dCentreX);  // nothing yet, and no nonsense
        EXPECT_EQ(lens().adK[0], before.adK[0]);
        stage::Key(stage::CONST_KEY_TAB);
        EXPECT_TRUE(Await([&] { return !field(which).hasFocus(); }));
    }
    EXPECT_EQ(lens().dCentreX, 512.5);
    EXPECT_EQ(lens().adK[0], -0.015);
    type(CentreY, "509.5");
    stage::Key(stage::CONST_KEY_RETURN);  // which is OK at once
    EXPECT_TRUE(Await([&] { return !m_dialog->isVisible(); }));
    EXPECT_EQ(lens().dCentreY, 509.5);
}

TEST_F(LensFields, OfACalibrationMakeTheCircleUnlessItIsGiven)
{
    constexpr double CONST_HALF_PIXEL = 0.5;
    open(calibrated());
    const auto at = [](double degrees, double k1) {
        const double theta = degrees / 360.0 * 2.0 * std::acos(-1.0);
        return 330.0 * (theta + k1 * theta * theta * theta);
    };
    EXPECT_NEAR(lens().dCircleRadius, at(90, 0.0), CONST_HALF_PIXEL);
    field(FieldOfView).setValue(200.0);
    EXPECT_NEAR(lens().dCircleRadius, at(100, 0.0), CONST_HALF_PIXEL);
    field(K1).setValue(0.05);
    EXPECT_NEAR(lens().dCircleRadius, at(100, 0.05), CONST_HALF_PIXEL);
    field(FieldOfView).setValue(180.0);
    EXPECT_NEAR(lens().dCircleRadius, at(90, 0.05), CONST_HALF_PIXEL);
    field(Radius).setValue(400.0);
    EXPECT_EQ(lens().dCircleRadius, 400.0);
    EXPECT_EQ(lens().dFocalX, 330.0);
}

TEST(Snapshots, ThatComeToNothingAreForTheCameraThatShowsNothing)
{
    stage::Viewer viewer(Mount::Ceiling, "quad");
    viewer.window().openSource("rtsp://127.0.0.1:1/nobody");
    const QTemporaryDir folder;
    viewer.window().leaveWithSnapshot(folder.filePath("a.png"), 0.0);
    viewer.window().findChild<QTimer*>("snapshot")->setInterval(1);  // three minutes in seconds
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(QApplication::exec(), 1);
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.contains("127.0.0.1")) << said.toStdString();
}

QPushButton& ButtonOf(stage::Viewer& viewer, const QString& text)
{
    for (QPushButton* const button : viewer.window().findChildren<QPushButton*>())
        if (button->text() == text)
            return *button;
    throw std::runtime_error("no such button");
}

/// Saves the selected view by the pad's button; whether a question was asked, which gets the
/// answer.
bool SaveAs(stage::Viewer& viewer, const QString& name, QMessageBox::StandardButton answer)
{
    bool asked = false;
    QTimer question;
    QObject::connect(&question, &QTimer::timeout, [&] {
        if (auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            box->button(answer)->click();
        }
    });
    question.start(20);
    stage::WhenOpen<QInputDialog>([&](QInputDialog& dialog) {
        dialog.setTextValue(name);
        dialog.accept();
    });
    ButtonOf(viewer, "Save...").click();
    return asked;
}

TEST(Presets, AreNotOverwrittenUnasked)
{
    stage::Viewer viewer(Mount::Ceiling, "quad");
    const auto zoom = [&] { return viewer.camera().settings().presets["door"].zoom; };
    viewer.camera().turnTo(0, {{0.6, 0.7}, 4000});
    viewer.camera().savePreset("door");
    viewer.camera().turnTo(0, {{0.6, 0.7}, 3000});
    EXPECT_TRUE(SaveAs(viewer, "door", QMessageBox::No));
    EXPECT_EQ(zoom(), 4000);
    EXPECT_TRUE(SaveAs(viewer, "door", QMessageBox::Yes));
    EXPECT_EQ(zoom(), 3000);
    EXPECT_FALSE(SaveAs(viewer, "window", QMessageBox::No));
    EXPECT_EQ(viewer.camera().settings().presets.size(), 2);
}

TEST(Presets, AreListedAsLongAsTheirCameraIsThere)
{
    stage::Viewer viewer(Mount::Ceiling, "quad");
    viewer.camera().savePreset("door");
    auto* const presets = viewer.window().findChild<QListWidget*>();
    EXPECT_EQ(presets->count(), 1);
    stage::ActionOf(viewer, "Close camera").trigger();
    EXPECT_EQ(presets->count(), 0);
}

TEST(Wishes, ThatCannotBeFulfilledAreAnswered)
{
    stage::Viewer viewer("rtsp://127.0.0.1:1/nobody", "quad", viewer::OverlayKind::Off,
                         stage::Viewer::Wait::No);
    QAction& patrol = stage::ActionOf(viewer, "Patrol");
    const auto said = [&](QAction& wish) {
        viewer.window().statusBar()->clearMessage();
        wish.trigger();
        return viewer.window().statusBar()->currentMessage();
    };
    EXPECT_TRUE(said(stage::ActionOf(viewer, "Lens...")).contains("pictures"));
    EXPECT_TRUE(said(patrol).contains("presets"));
    EXPECT_FALSE(patrol.isChecked());
    viewer.window().openSource(stage::RoomClip(Mount::Ceiling));
    ASSERT_TRUE(Await([&] { return viewer.camera().showsPictures(); }));
    viewer.camera().savePreset("door");
    viewer.camera().chooseLayout("fisheye");
    EXPECT_TRUE(said(patrol).contains("layout"));
    viewer.window().statusBar()->clearMessage();
    ButtonOf(viewer, "Save...").click();  // opens nothing
    EXPECT_TRUE(viewer.window().statusBar()->currentMessage().contains("no view"));
    viewer.camera().chooseLayout("quad");
    EXPECT_TRUE(said(patrol).isEmpty());
    EXPECT_TRUE(patrol.isChecked());
    patrol.trigger();
    stage::ActionOf(viewer, "Status line").trigger();
    for (int i = 0; i < 2; ++i)
        stage::ActionOf(viewer, "Close camera").trigger();
    patrol.trigger();
    EXPECT_TRUE(QToolTip::text().contains("no camera"));  // in place of the status line
}

TEST(FullScreen, IsLeftByEscapeWhichMeansNothingElse)
{
    stage::Viewer viewer(Mount::Ceiling, "quad");
    const auto press = [&](QWidget& window, unsigned key) {
        window.activateWindow();
        ASSERT_TRUE(Await([&] { return window.isActiveWindow(); }));
        stage::Key(key);
    };
    press(viewer.window(), stage::CONST_KEY_F11);
    ASSERT_TRUE(Await([&] { return viewer.window().isFullScreen(); }));
    viewer::LensDialog dialog(viewer.camera());
    dialog.show();
    press(dialog, stage::CONST_KEY_ESCAPE);
    ASSERT_TRUE(Await([&] { return !dialog.isVisible(); }));
    EXPECT_TRUE(viewer.window().isFullScreen());
    press(viewer.window(), stage::CONST_KEY_ESCAPE);
    EXPECT_TRUE(Await([&] { return !viewer.window().isFullScreen(); }));
    EXPECT_TRUE(viewer.window().menuBar()->isVisible());
    press(viewer.window(), stage::CONST_KEY_ESCAPE);
    press(viewer.window(), '2');  // which comes after it
    EXPECT_TRUE(Await([&] { return viewer.camera().selected() == 1; }));
    EXPECT_FALSE(viewer.window().isFullScreen());
}

// The display of these tests is 2600 x 2000; at three times the density it is a small one.
constexpr QSize CONST_DISPLAY(2600, 2000);

TEST(SmallScreens, HaveRoomForTheWindow)
{
    const QTemporaryDir folder;
    const QString out = folder.filePath("window.png");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", "3");
    program.setProcessEnvironment(environment);
    program.start(FISHEYE_VIEWER,
                  {"--snapshot", out, "--after", "0", stage::RoomClip(Mount::Ceiling)});
    program.waitForFinished(-1);
    const QSize window = QImage(out).size();
    EXPECT_FALSE(window.isEmpty()) << program.readAllStandardError().toStdString();
    EXPECT_EQ(window, window.boundedTo(CONST_DISPLAY)) << window.width() << window.height();
}

TEST(SmallScreens, HaveRoomForTheKeysWhichScroll)
{
    stage::Viewer viewer(Mount::Ceiling, "quad");
    int handled = 0;
    stage::WhenOpen<QDialog>([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Keys and gestures");
        dialog.resize(400, 300);
        dialog.activateWindow();
        auto* const scroll = dialog.findChild<QScrollArea*>();
        const auto* const last = scroll->widget();
        const auto end = [&] { return last->mapTo(scroll, last->rect().bottomLeft()).y(); };
        EXPECT_TRUE(Await([&] { return dialog.isActiveWindow() && end() > scroll->height(); }));
        for (int i = 0; i < 20; ++i)
            stage::Key(stage::CONST_KEY_PAGE_DOWN);
        EXPECT_TRUE(Await([&] { return end() < scroll->height(); }));
        stage::Key(stage::CONST_KEY_ESCAPE);
        ++handled;
    });
    stage::ActionOf(viewer, "Keys and gestures").trigger();
    EXPECT_EQ(handled, 1);
}

TEST(Titles, TellTheCamerasOfOneServerApartAndNoPasswords)
{
    const std::pair<const char*, const char*> titles[] = {
        {"rtsp://127.0.0.1/live", "127.0.0.1/live"},
        {"rtsp://me:secret@127.0.0.1:8554/live?channel=2&subtype=0",
         "127.0.0.1:8554/live?channel=2&subtype=0"},
        {"http://localhost:1/x?user=me&password=secret&channel=1",
         "localhost:1/x?user=me&channel=1"},
        {"http://localhost:1/x?pwd=secret", "localhost:1/x"},
        {"udp://:1234", ":1234"},
        {"/film/room.mkv", "room.mkv"}};
    for (const auto& [source, title] : titles)
        EXPECT_EQ(viewer::CameraWidget(source, {}).title(), title);
}

}  // namespace
