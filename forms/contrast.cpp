// SPDX-License-Identifier: MIT
#include "contrast.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <utility>
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <QAccessibilityHints>
#endif

#include "kde_colors.h"

namespace forms {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kConnection = QStringLiteral("forms-contrast");
// A portal that answers at all answers in milliseconds; one that does not is not waited for.
constexpr int kPortalTimeoutMs = 5000;

// Whether a session bus can be reached without libdbus forking a launcher to look for one.
bool SessionBusNamed() {
  return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
         (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") &&
          QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus")));
}

bool OnKde() {
  return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("KDE"));
}

// A portal's Read answers with the value in a variant; releases before xdg-desktop-portal 1.15
// wrap it in a second one.
QVariant Unwrapped(QVariant value) {
  while (value.canConvert<QDBusVariant>() &&
         value.metaType() == QMetaType::fromType<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}

class Follower : public QObject {
  Q_OBJECT

 public:
  explicit Follower(std::function<void(const TContrastRequest&)> changed)
      : QObject(qApp), changed_(std::move(changed)) {
    if (OnKde()) kdeScheme_ = KdeHighContrastScheme(ReadKdeGlobals());
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    const QAccessibilityHints* hints = QGuiApplication::styleHints()->accessibility();
    qtHigh_ = hints->contrastPreference() == Qt::ContrastPreference::HighContrast;
    connect(hints, &QAccessibilityHints::contrastPreferenceChanged, this,
            [this](Qt::ContrastPreference preference) {
              qtHigh_ = preference == Qt::ContrastPreference::HighContrast;
              Tell();
            });
#endif
    Tell();
    if (SessionBusNamed()) AskPortal();
  }
  ~Follower() override {
    QDBusConnection::disconnectFromBus(kConnection);
  }

 private slots:
  void SettingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
    Take(space, key, value.variant());
  }

 private:
  void AskPortal() {
    // A connection of its own: from Qt 6.10 the toolkit registers the program's application ID
    // with the portal on the shared one, which the portal refuses once that connection has asked
    // it anything.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
    if (!bus.isConnected()) return;
    bus.connect(QString(), kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                SLOT(SettingChanged(QString, QString, QDBusVariant)));
    for (const auto& [space, key] :
         {std::pair(kAppearance, QStringLiteral("contrast")),
          std::pair(kGnomeAccessibility, QStringLiteral("high-contrast"))}) {
      QDBusMessage read =
          QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
      read << space << key;
      // A desktop that keeps these settings runs its portal from the session's start; the
      // program starts no service of its own accord.
      read.setAutoStartService(false);
      auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kPortalTimeoutMs), this);
      connect(watcher, &QDBusPendingCallWatcher::finished, this,
              [this, space, key](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError()) Take(space, key, reply.value().variant());
                call->deleteLater();
              });
    }
  }

  void Take(const QString& space, const QString& key, const QVariant& answer) {
    const QVariant value = Unwrapped(answer);
    if (space == kAppearance && key == QLatin1String("contrast"))
      portalHigh_ = value.toUInt() == 1;
    else if (space == kGnomeAccessibility && key == QLatin1String("high-contrast"))
      gnomeHigh_ = value.toBool();
    else
      return;
    Tell();
  }

  void Tell() {
    TContrastRequest request;
    request.high = portalHigh_ || gnomeHigh_ || qtHigh_ || kdeScheme_.has_value();
    if (request.high) request.scheme = kdeScheme_;
    if (told_ && request == *told_) return;
    told_ = request;
    changed_(request);
  }

  std::function<void(const TContrastRequest&)> changed_;
  std::optional<TColorScheme> kdeScheme_;
  bool portalHigh_ = false;
  bool gnomeHigh_ = false;
  bool qtHigh_ = false;
  std::optional<TContrastRequest> told_;
};

// The application owns the follower, so that it ends with the session bus it listens on.
QPointer<Follower> following;

}  // namespace

void FollowDesktopContrast(std::function<void(const TContrastRequest&)> changed) {
  delete following;
  following = new Follower(std::move(changed));
}

}  // namespace forms

#include "contrast.moc"
