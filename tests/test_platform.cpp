// SPDX-License-Identifier: MIT
// The window system chosen before the toolkit starts, from the environment and the compositor's
// answers.
#include <QTest>

#include "forms/platform.h"
#include "test_main.h"

using namespace forms;

Q_DECLARE_METATYPE(WindowSystemEnvironment)
Q_DECLARE_METATYPE(std::optional<Compositor>)

namespace {

WindowSystemEnvironment X11Only() {
  WindowSystemEnvironment environment;
  environment.display = true;
  return environment;
}

WindowSystemEnvironment Wayland(bool alsoX11) {
  WindowSystemEnvironment environment;
  environment.display = alsoX11;
  environment.waylandDisplay = true;
  return environment;
}

WindowSystemEnvironment With(WindowSystemEnvironment environment, const char* platform) {
  environment.platform = QByteArray(platform);
  return environment;
}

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
    const std::optional<Compositor> unasked;
    QTest::newRow("nothing") << WindowSystemEnvironment{} << unasked << false << QByteArray()
                             << false << true;
    QTest::newRow("X11 alone") << X11Only() << unasked << false << QByteArray("xcb") << false
                               << false;
    QTest::newRow("Wayland alone, frames drawn")
        << Wayland(false) << std::optional(kSway) << true << QByteArray("wayland") << true << false;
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
    QTest::newRow("compositor not answering, X11 served")
        << Wayland(true) << unasked << true << QByteArray("xcb") << false << false;
    QTest::newRow("compositor not answering, nothing else")
        << Wayland(false) << unasked << true << QByteArray() << false << true;
    QTest::newRow("the user's frames setting stands")
        << FramesSettingSet(Wayland(true)) << std::optional(kSway) << true
        << QByteArray("xcb;wayland") << false << false;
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
    QCOMPARE(AsksCompositor(environment), asks);
    const WindowSystemChoice choice = DecideWindowSystem(environment, compositor);
    QCOMPARE(choice.platforms, platforms);
    QCOMPARE(choice.leaveFramesToCompositor, noFrames);
    QCOMPARE(choice.none, none);
  }
};

DORVANTA_TEST_MAIN(PlatformTest)

#include "test_platform.moc"
