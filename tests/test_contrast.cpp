// SPDX-License-Identifier: MIT
// The colours where the desktop asks for high contrast: a desktop portal of the test's own on a
// session bus of its own, and a KDE configuration of its own. Only colours change: every pixel
// of the board, fresh and won, is the classic one recoloured, one colour for one.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

#include "forms/exception.h"
#include "forms/scheme.h"
#include "forms/statusbar.h"
#include "harness.h"
#include "test_main.h"

using namespace forms;

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The contrast ratio of two colours, as accessibility guidelines measure it.
double ContrastRatio(QRgb a, QRgb b) {
  const auto luminance = [](QRgb c) {
    const auto linear = [](int v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The board as drawn at start, and once won: the amount captions disabled.
struct Boards {
  QImage fresh, won;
  // In window coordinates: the amount captions, with their embossed copy, and the other texts.
  std::vector<QRect> captions, texts;
};

std::vector<QRect> Captions() {
  std::vector<QRect> captions;
  for (const TLabel* caption : {&Principal->Label1, &Principal->Label2, &Principal->Label3})
    captions.push_back(
        QRect(Program::At(*caption, {}), caption->BoundsRect().size()).adjusted(0, 0, 1, 1));
  return captions;
}

std::vector<QRect> OtherTexts() {
  std::vector<QRect> texts;
  QMenuBar* bar = Principal->MainMenu1.Bar();
  for (QAction* action : bar->actions())
    texts.push_back(bar->actionGeometry(action).translated(bar->mapTo(bar->window(), QPoint())));
  const TStatusBar& status = Principal->StatusBar1;
  // Each panel inside its bevel; the last one short of the size grip, whose lines are no text.
  for (int i = 0; i < status.PanelCount(); ++i) {
    QRect inside = status.PanelRect(i).adjusted(1, 1, -1, -1);
    inside.setRight(std::min(inside.right(), status.SizeGripRect().left() - 1));
    texts.push_back(inside.translated(status.Handle()->mapTo(status.Handle()->window(), QPoint())));
  }
  return texts;
}

Boards Draw(Program& program) {
  Boards boards;
  boards.fresh = program.Grab();
  ContaJogadas = 6;
  Principal->Muda(1, 4);
  Principal->Muda(2, 4);
  try {
    Principal->Joga(QStringLiteral("S"));
  } catch (const Exception&) {
    // The verdict; the board is frozen.
  }
  boards.won = program.Grab();
  boards.captions = Captions();
  boards.texts = OtherTexts();
  return boards;
}

// The colour each classic colour became, where `drawn` is `classic` with each colour replaced
// by one of its own, in the pixels `within` chooses; otherwise the first pixel that is not. Lines
// and faces must map exactly, the classic scheme's colours apart; the blends of smoothed text
// (`text`) may differ by the rounding of the blend, 2 in each channel.
struct Recolouring {
  QMap<QRgb, QRgb> colours;
  QString fault;
};

constexpr QRgb kClassicColours[] = {0xC0C0C0, 0xFFFFFF, 0xDFDFDF, 0x808080, 0x000000, 0x0000FF};

bool Near(QRgb a, QRgb b, int by = 2) {
  return std::abs(qRed(a) - qRed(b)) <= by && std::abs(qGreen(a) - qGreen(b)) <= by &&
         std::abs(qBlue(a) - qBlue(b)) <= by;
}

QString Hex(QRgb colour) {
  return QString("%1").arg(colour, 6, 16, QChar('0'));
}

Recolouring RecolouringOf(const QImage& classic, const QImage& drawn,
                          const std::function<bool(QPoint)>& within, bool text = false) {
  Recolouring found;
  if (classic.size() != drawn.size()) return {{}, QStringLiteral("another size")};
  for (int y = 0; y < classic.height(); ++y)
    for (int x = 0; x < classic.width(); ++x) {
      if (!within({x, y})) continue;
      const QRgb from = classic.pixel(x, y) & 0xFFFFFF, to = drawn.pixel(x, y) & 0xFFFFFF;
      const auto was = found.colours.constFind(from);
      if (was == found.colours.cend())
        found.colours[from] = to;
      else if (text ? !Near(*was, to) : *was != to)
        return {{},
                QString("(%1, %2): %3 drawn %4, elsewhere %5")
                    .arg(x)
                    .arg(y)
                    .arg(Hex(from), Hex(to), Hex(*was))};
    }
  for (const QRgb a : kClassicColours)
    for (const QRgb b : kClassicColours)
      if (!text && a < b && found.colours.contains(a) && found.colours.contains(b) &&
          found.colours.value(a) == found.colours.value(b))
        return {{}, QString("%1 and %2 both drawn %3").arg(Hex(a), Hex(b), Hex(found.colours[a]))};
  return found;
}

// The session bus's messages so far have been answered and handled: the program's questions to
// the portal went before this one, on the same connection, and their answers are handled in the
// order they came. (A blocking call would not do: it reads the connection itself, past answers
// still to be handled.)
void Settle() {
  const QDBusMessage ping = QDBusMessage::createMethodCall(
      kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
  QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(ping, 10000));
  bool answered = false;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
  QTRY_VERIFY_WITH_TIMEOUT(answered, 15000);
}

enum Expected { kClassic, kBuiltIn, kKde };

// A KDE high-contrast scheme, yellow on black, its disabled text green.
const char kKdeHighContrast[] = R"([General]
ColorScheme=BreezeHighContrast

[Colors:Button]
BackgroundNormal=0,0,0
ForegroundNormal=255,255,0
ForegroundInactive=0,255,0

[Colors:Selection]
BackgroundNormal=0,255,255
ForegroundNormal=0,0,0

[Colors:View]
BackgroundNormal=0,0,0
)";
const char kKdeOrdinary[] = R"([General]
ColorScheme=BreezeLight

[Colors:Button]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,41
ForegroundInactive=112,125,138
)";

}  // namespace

class ContrastTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    // A session bus of the test's own, which starts no service.
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString(R"(<busconfig><type>session</type><listen>unix:dir=%1</listen>
<auth>EXTERNAL</auth><policy context="default"><allow send_destination="*" eavesdrop="true"/>
<allow eavesdrop="true"/><allow own="*"/>
</policy></busconfig>)")
                   .arg(folder_.path())
                   .toUtf8());
    file.close();
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--config-file=") + config});
    QVERIFY2(bus_.waitForStarted(10000), "dbus-daemon did not start");
    while (!bus_.canReadLine()) QVERIFY2(bus_.waitForReadyRead(10000), "the bus's address");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
    qputenv("XDG_CONFIG_HOME", folder_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", folder_.filePath(QStringLiteral("system")).toUtf8());
    QVERIFY(QDir().mkpath(folder_.filePath(QStringLiteral("config"))));
    // The classic board, with no portal on the bus.
    qunsetenv("XDG_CURRENT_DESKTOP");
    Program program;
    Settle();
    classic_ = Draw(program);
    QCOMPARE(CurrentScheme(), ClassicScheme());
  }

  void cleanupTestCase() { StopPortal(), Stop(bus_); }

  void classicIsAsDesigned() {
    // The colours the classic board is drawn in, by their values.
    QMap<QRgb, int> seen;
    for (int y = 0; y < classic_.fresh.height(); ++y)
      for (int x = 0; x < classic_.fresh.width(); ++x)
        ++seen[classic_.fresh.pixel(x, y) & 0xFFFFFF];
    for (const QRgb colour : kClassicColours)
      QVERIFY2(seen.value(colour) > 100, qPrintable(QString::number(colour, 16)));
  }

  void followsTheDesktop_data() {
    QTest::addColumn<QStringList>("portal");  // what the portal says: namespace, key, value...
    QTest::addColumn<QString>("desktop");     // XDG_CURRENT_DESKTOP
    QTest::addColumn<QByteArray>("kdeglobals");
    QTest::addColumn<int>("expected");
    const QString appearance = QStringLiteral("org.freedesktop.appearance"),
                  gnome = QStringLiteral("org.gnome.desktop.a11y.interface");
    const QStringList asksNothing{appearance, "contrast",      "uint32 0",
                                  gnome,      "high-contrast", "false"};
    QTest::newRow("a portal that asks nothing")
        << asksNothing << "GNOME" << QByteArray() << +kClassic;
    QTest::newRow("the portal's contrast setting")
        << QStringList{appearance, "contrast", "uint32 1"} << "sway" << QByteArray() << +kBuiltIn;
    QTest::newRow("GNOME's high-contrast key through the portal")
        << QStringList{appearance, "contrast", "uint32 0", gnome, "high-contrast", "true"}
        << "GNOME" << QByteArray() << +kBuiltIn;
    QTest::newRow("a KDE high-contrast scheme")
        << QStringList() << "KDE" << QByteArray(kKdeHighContrast) << +kKde;
    QTest::newRow("a KDE high-contrast scheme, on another desktop")
        << QStringList() << "GNOME" << QByteArray(kKdeHighContrast) << +kClassic;
    QTest::newRow("an ordinary KDE scheme")
        << asksNothing << "KDE" << QByteArray(kKdeOrdinary) << +kClassic;
    QTest::newRow("an ordinary KDE scheme, the portal asking")
        << QStringList{appearance, "contrast", "uint32 1"} << "KDE" << QByteArray(kKdeOrdinary)
        << +kBuiltIn;
  }

  void followsTheDesktop() {
    QFETCH(QStringList, portal);
    QFETCH(QString, desktop);
    QFETCH(QByteArray, kdeglobals);
    QFETCH(int, expected);
    StartPortal(portal);
    qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
    QFile file(folder_.filePath(QStringLiteral("config/kdeglobals")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kdeglobals);
    file.close();
    Program program;
    Settle();
    const Boards drawn = Draw(program);
    if (expected == kClassic) {
      QVERIFY(drawn.fresh == classic_.fresh);
      QVERIFY(drawn.won == classic_.won);
      return;
    }
    CheckRecoloured(drawn, expected == kKde ? KdeColours() : BuiltInColours());
  }

  void followsAChangeWhileRunning() {
    StartPortal({QStringLiteral("org.freedesktop.appearance"), "contrast", "uint32 0"});
    qputenv("XDG_CURRENT_DESKTOP", "sway");
    Program program;
    Settle();
    QVERIFY(program.Grab() == classic_.fresh);
    Set("uint32 1");
    const QImage high = program.Grab();
    std::vector<QRect> texts = OtherTexts();
    for (const QRect& caption : Captions()) texts.push_back(caption);
    const Recolouring recoloured = RecolouringOf(classic_.fresh, high, [&](QPoint p) {
      return std::none_of(texts.begin(), texts.end(),
                          [&](const QRect& r) { return r.contains(p); });
    });
    QVERIFY2(recoloured.fault.isEmpty(), qPrintable(recoloured.fault));
    QCOMPARE(recoloured.colours.value(0xC0C0C0), BuiltInColours().face);
    Set("uint32 0");
    QVERIFY(program.Grab() == classic_.fresh);
  }

 private:
  struct Colours {
    QRgb face, text, disabled;
  };

  static Colours BuiltInColours() { return {0x000000, 0xFFFFFF, 0x808080}; }
  static Colours KdeColours() { return {0x000000, 0xFFFF00, 0x00FF00}; }

  // Each board the classic one recoloured: apart from its texts, and each text on its own; the
  // face, text and disabled text as the scheme gives them, at ratios to the face of 7 and 4.5 at
  // least, the water still blue, every line apart from the face.
  void CheckRecoloured(const Boards& drawn, const Colours& want) {
    std::vector<QRect> texts = drawn.texts;
    texts.insert(texts.end(), drawn.captions.begin(), drawn.captions.end());
    const auto inText = [&](QPoint p) {
      return std::any_of(texts.begin(), texts.end(), [&](const QRect& r) { return r.contains(p); });
    };
    const auto recoloured = [&](const QImage& classic, const QImage& image,
                                const std::function<bool(QPoint)>& within, bool text,
                                const QString& what) {
      const Recolouring found = RecolouringOf(classic, image, within, text);
      if (!found.fault.isEmpty())
        QTest::qFail(qPrintable(what + ": " + found.fault), __FILE__, __LINE__);
      return found;
    };
    int texted = 0;
    for (const bool won : {false, true}) {
      const QImage& classic = won ? classic_.won : classic_.fresh;
      const QImage& image = won ? drawn.won : drawn.fresh;
      const Recolouring board = recoloured(
          classic, image, [&](QPoint p) { return !inText(p); }, false, "the board");
      if (QTest::currentTestFailed()) return;
      QCOMPARE(board.colours.value(0xC0C0C0), want.face);
      QCOMPARE(board.colours.value(0x0000FF), 0x0000FFu);
      for (const QRgb edge : {0xFFFFFFu, 0xDFDFDFu, 0x808080u, 0x000000u})
        QVERIFY2(board.colours.contains(edge) && board.colours.value(edge) != want.face,
                 qPrintable(Hex(edge)));
      for (const QRect& rect : won ? drawn.texts : texts) {
        const Recolouring text = recoloured(
            classic, image, [&](QPoint p) { return rect.contains(p); }, true, "a text");
        if (QTest::currentTestFailed()) return;
        QCOMPARE(text.colours.value(0xC0C0C0), want.face);
        if (text.colours.contains(0x000000) && ++texted)
          QCOMPARE(text.colours.value(0x000000), want.text);
      }
      // A disabled caption blends three colours, so that one classic blend stands for several
      // (white over grey is the face): where its glyphs cover nothing they covered next to
      // nothing (the classic scheme's smaller steps round more of the faintest blends away),
      // and their grey is the scheme's disabled text.
      for (const QRect& rect : won ? drawn.captions : std::vector<QRect>()) {
        QMap<QRgb, int> grey;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
          for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb was = classic.pixel(x, y) & 0xFFFFFF, is = image.pixel(x, y) & 0xFFFFFF;
            QVERIFY2(is != want.face || Near(was, 0xC0C0C0, 8),
                     qPrintable(QString("(%1, %2) is %3").arg(x).arg(y).arg(Hex(is))));
            if (was == 0x808080) ++grey[is];
          }
        QVERIFY(!grey.isEmpty());
        const auto most = std::max_element(grey.begin(), grey.end());
        QCOMPARE(most.key(), want.disabled);
      }
    }
    // The menu titles, the move count and the captions of the fresh board at least.
    QVERIFY2(texted >= 6, qPrintable(QString::number(texted)));
    QVERIFY2(ContrastRatio(want.text, want.face) >= 7,
             qPrintable(QString::number(ContrastRatio(want.text, want.face))));
    QVERIFY2(ContrastRatio(want.disabled, want.face) >= 4.5,
             qPrintable(QString::number(ContrastRatio(want.disabled, want.face))));
  }

  void StartPortal(const QStringList& settings) {
    StopPortal();
    if (settings.isEmpty()) return;
    portal_.start(QStringLiteral(DORVANTA_FAKE_PORTAL), settings);
    QVERIFY2(portal_.waitForStarted(10000), "the portal did not start");
    while (!portal_.canReadLine()) QVERIFY2(portal_.waitForReadyRead(10000), "the portal's name");
  }

  void StopPortal() { Stop(portal_); }

  static void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished(10000);
    }
  }

  // Changes the portal's contrast setting as a settings panel would; the program hears of it.
  static void Set(const char* value) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.dorvanta.FakePortal"), QStringLiteral("Set"));
    set << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("contrast")
        << QVariant::fromValue(QDBusVariant(QString(value) == "uint32 1" ? 1u : 0u));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 10000);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    Settle();
  }

  QTemporaryDir folder_;
  QProcess bus_, portal_;
  Boards classic_;
};

DORVANTA_TEST_MAIN(ContrastTest)
#include "test_contrast.moc"
