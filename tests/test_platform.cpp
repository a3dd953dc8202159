// SPDX-License-Identifier: MIT
// The window system chosen before the toolkit starts, from the environment and the compositor's
// answers.
#include <QTest>

#include "forms/window_system/choice.h"
#include "forms/window_system/x11_scaling.h"
#include "test_main.h"

using namespace forms;

// Each test here is table driven: a slot ending in _data fills named columns, Qt Test runs the
// slot of the same name once per row, and QFETCH reads the columns back by name and type.
// Environments, compositor answers, screens and X servers are all plain values handed straight to
// the functions under test, so a row needs no running display server. QFETCH goes through the
// meta-type system, so these declarations are what let the project's own types serve as columns.
Q_DECLARE_METATYPE(WindowSystemEnvironment)
Q_DECLARE_METATYPE(std::optional<Compositor>)
Q_DECLARE_METATYPE(std::vector<ScreenLayout>)
Q_DECLARE_METATYPE(std::optional<XServer>)

namespace {

WindowSystemEnvironment X11Only() {
  WindowSystemEnvironment environment;
  environment.display = true;
  return environment;
}

// The Wayland display is always served; the argument only says whether X11 is served beside it,
// which is what gives the decision a second platform to fall back on.
WindowSystemEnvironment Wayland(bool alsoX11) {
  WindowSystemEnvironment environment;
  environment.display = alsoX11;
  environment.waylandDisplay = true;
  return environment;
}

// Works on its own copy, so a row can wrap another helper's result. Naming a platform stands for
// the user's own choice, for which the rows expect an empty platform list.
WindowSystemEnvironment With(WindowSystemEnvironment environment, const char* platform) {
  environment.platform = QByteArray(platform);
  return environment;
}

// The socket is set along with the display, so these rows differ from Wayland() in that one flag,
// and it alone turns the asking off.
WindowSystemEnvironment HandedOver(bool alsoX11) {
  WindowSystemEnvironment environment;
  environment.display = alsoX11;
  environment.waylandDisplay = true;
  environment.waylandSocket = true;
  return environment;
}

WindowSystemEnvironment FramesSettingSet(WindowSystemEnvironment environment) {
  environment.framesSetting = true;
  return environment;
}

// The first value says whether the compositor draws window frames, the second whether it would
// show X11 windows scaled. The four constants cover every combination.
constexpr Compositor kSway{true, false};       // draws frames, shows X11 pixel for pixel
constexpr Compositor kScaledKwin{true, true};  // draws frames, would enlarge X11
constexpr Compositor kGnome{false, false};
constexpr Compositor kGnomeFractional{false, true};

}  // namespace

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void decision_data() {
    QTest::addColumn<WindowSystemEnvironment>("environment");
    QTest::addColumn<std::optional<Compositor>>("compositor");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QByteArray>("platforms");
    QTest::addColumn<bool>("noFrames");
    QTest::addColumn<bool>("none");
    // Empty both when the compositor was not asked and when it did not answer; the asks column
    // tells the two apart.
    const std::optional<Compositor> unasked;
    QTest::newRow("nothing") << WindowSystemEnvironment{} << unasked << false << QByteArray()
                             << false << true;
    QTest::newRow("X11 alone") << X11Only() << unasked << false << QByteArray("xcb") << false
                               << false;
    QTest::newRow("Wayland alone, frames drawn")
        << Wayland(false) << std::optional(kSway) << true << QByteArray("wayland") << true << false;
    // The order of the list matters: X11 comes first while it is shown unscaled, and the next row,
    // differing only in the scaling answer, swaps the two.
    QTest::newRow("Wayland serving X11 at scale 1") << Wayland(true) << std::optional(kSway) << true
                                                    << QByteArray("xcb;wayland") << true << false;
    QTest::newRow("Wayland enlarging X11 windows")
        << Wayland(true) << std::optional(kScaledKwin) << true << QByteArray("wayland;xcb") << true
        << false;
    QTest::newRow("GNOME, frames not drawn") << Wayland(true) << std::optional(kGnome) << true
                                             << QByteArray("xcb;wayland") << false << false;
    QTest::newRow("GNOME with fractional scaling")
        << Wayland(true) << std::optional(kGnomeFractional) << true << QByteArray("wayland;xcb")
        << false << false;
    // Without an answer Wayland is dropped altogether, not kept as a second choice; with no X11
    // either, as in the next row, nothing is left and none is true.
    QTest::newRow("compositor not answering, X11 served")
        << Wayland(true) << unasked << true << QByteArray("xcb") << false << false;
    QTest::newRow("compositor not answering, nothing else")
        << Wayland(false) << unasked << true << QByteArray() << false << true;
    // Same input as the row for Wayland serving X11 at scale 1 but for the frames setting, so only
    // noFrames changes, from true to false.
    QTest::newRow("the user's frames setting stands")
        << FramesSettingSet(Wayland(true)) << std::optional(kSway) << true
        << QByteArray("xcb;wayland") << false << false;
    // An empty list with none false means the user's platform is left as it is; an empty list with
    // none true means there is nothing to run on.
    QTest::newRow("the user's X11 is not second-guessed")
        << With(Wayland(true), "xcb") << unasked << false << QByteArray() << false << false;
    QTest::newRow("the user's Wayland: asked, for the frames only")
        << With(Wayland(true), "wayland") << std::optional(kScaledKwin) << true << QByteArray()
        << true << false;
    QTest::newRow("the user's offscreen, nothing served")
        << With(WindowSystemEnvironment{}, "offscreen") << unasked << false << QByteArray() << false
        << false;
    QTest::newRow("a connection handed over is not asked on")
        << HandedOver(false) << unasked << false << QByteArray("wayland") << false << false;
    QTest::newRow("a connection handed over beside X11 is taken first")
        << HandedOver(true) << unasked << false << QByteArray("wayland;xcb") << false << false;
  }

  void decision() {
    QFETCH(WindowSystemEnvironment, environment);
    QFETCH(std::optional<Compositor>, compositor);
    QFETCH(bool, asks);
    QFETCH(QByteArray, platforms);
    QFETCH(bool, noFrames);
    QFETCH(bool, none);
    // Checked apart from the decision, since DecideWindowSystem is given the answer whether or not
    // one would have been asked for.
    QCOMPARE(AsksCompositor(environment), asks);
    const WindowSystemChoice choice = DecideWindowSystem(environment, compositor);
    QCOMPARE(choice.platforms, platforms);
    QCOMPARE(choice.leaveFramesToCompositor, noFrames);
    QCOMPARE(choice.none, none);
  }

  // Whether X11 windows are shown scaled, from the screens the compositor describes and the X
  // server as the program finds it.
  void x11Scaling_data() {
    QTest::addColumn<std::vector<ScreenLayout>>("screens");
    QTest::addColumn<std::optional<XServer>>("x");
    QTest::addColumn<bool>("scaled");
    const ScreenLayout plain{{1024, 768}, {0, 0, 1024, 768}};
    const ScreenLayout twice{{2048, 1536}, {0, 0, 1024, 768}, 2};
    // The layout gives 1536 / 1024 = 1.5 while the whole-number scale says 2, so the rows using
    // this screen fail if the latter is believed over the layout.
    const ScreenLayout oneAndHalf{{1536, 1152}, {0, 0, 1024, 768}, 2};
    const ScreenLayout onItsSide{{2048, 1536}, {0, 0, 768, 1024}, 2};
    const ScreenLayout unlaidTwice{{2048, 1536}, {}, 2};
    const ScreenLayout besidePlain{{2048, 1536}, {1024, 0, 1024, 768}, 2};
    const std::optional<XServer> none;
    QTest::newRow("unscaled") << std::vector{plain} << std::optional(XServer{{1024, 768}}) << false;
    QTest::newRow("twice, X11 in logical pixels (sway, KWin 5, mutter 49)")
        << std::vector{twice} << std::optional(XServer{{1024, 768}, 2}) << true;
    QTest::newRow("twice, Xwayland and the toolkit at the scale (mutter 50)")
        << std::vector{twice} << std::optional(XServer{{2048, 1536}, 2}) << false;
    // The X screen matches the pixels, 2048 by 1536, yet the toolkit's scale of 1 falls short of
    // the screen's 2, and that alone makes the expected result true.
    QTest::newRow("twice, Xwayland at the scale, the toolkit not told (no Xft.dpi)")
        << std::vector{twice} << std::optional(XServer{{2048, 1536}, 1}) << true;
    QTest::newRow("twice, no X server") << std::vector{twice} << none << true;
    // 2048 X pixels across land on 1536 real ones, a factor of 0.75; shrinking counts as scaling
    // too.
    QTest::newRow("1.5, Xwayland at 2 (mutter 50): made smaller")
        << std::vector{oneAndHalf} << std::optional(XServer{{2048, 1536}, 2}) << true;
    QTest::newRow("1.5, Xwayland and the toolkit at 1.5 (KWin 6, X11 programs scaling)")
        << std::vector{oneAndHalf} << std::optional(XServer{{1536, 1152}, 1.5}) << false;
    // The pixel size is given unturned and the layout turned: 768 x 2 = 1536 and 1024 x 2 = 2048
    // match the X screen only once width and height are swapped.
    QTest::newRow("twice, turned on its side, Xwayland at the scale")
        << std::vector{onItsSide} << std::optional(XServer{{1536, 2048}, 2}) << false;
    // An empty layout leaves no ratio to work out, so the scale of 2 has to decide.
    QTest::newRow("no logical layout, scale 2") << std::vector{unlaidTwice} << none << true;
    // Side by side the screens are 2048 logical pixels wide, and 4096 / 2048 = 2 suits the second
    // screen but not the first, whose ratio is 1. One screen that does not match is enough.
    QTest::newRow("a plain screen beside one at 2, Xwayland at 2: the plain one enlarged")
        << std::vector{plain, besidePlain} << std::optional(XServer{{4096, 1536}, 2}) << true;
  }

  void x11Scaling() {
    QFETCH(std::vector<ScreenLayout>, screens);
    QFETCH(std::optional<XServer>, x);
    QFETCH(bool, scaled);
    QCOMPARE(ScalesX11Windows(screens, x), scaled);
  }

  void xftScale_data() {
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<double>("scale");
    QTest::newRow("none") << QByteArray() << 1.0;
    // 96 dpi is scale 1, so 192 / 96 = 2, and 144 / 96 = 1.5 in the next row, where a space
    // instead of a tab follows the colon.
    QTest::newRow("GNOME at 2") << QByteArray("Xft.antialias:\t1\nXft.dpi:\t192\n") << 2.0;
    QTest::newRow("Plasma at 1.5, spaced") << QByteArray("Xft.dpi: 144\nXcursor.size: 24") << 1.5;
    // The whole resource name has to match, not just its dpi ending; a missing or unreadable value
    // likewise gives 1.
    QTest::newRow("another program's dpi") << QByteArray("Xterm.dpi:\t192\n") << 1.0;
    QTest::newRow("not a number") << QByteArray("Xft.dpi:\tlarge\n") << 1.0;
  }

  void xftScale() {
    QFETCH(QByteArray, resources);
    QFETCH(double, scale);
    QCOMPARE(XftScale(resources), scale);
  }
};

DORVANTA_TEST_MAIN(PlatformTest)

#include "test_platform.moc"
