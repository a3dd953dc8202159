// SPDX-License-Identifier: MIT
#include "accessible.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "application.h"
#include "control.h"
#include "control_widget.h"
#include "dispatch.h"
#include "drag.h"
#include "form.h"
#include "statusbar.h"

namespace forms {

namespace {

// A null control gives null, so callers may pass the result of FromHandle() straight in.
const TStatusBar* AsStatusBar(const TWinControl* control) {
  return dynamic_cast<const TStatusBar*>(control);
}

// The graphic children that assistive technology sees, bottom to top.
std::vector<TControl*> Parts(const TWinControl& control) {
  std::vector<TControl*> parts = control.GraphicControls();
  std::erase_if(parts, [](const TControl* part) { return part->AccessibleHidden(); });
  return parts;
}

// One part of a windowed control that is not a widget: a graphic child or a status bar panel.
// It holds no pointer to the part itself, only its index, so a part that went away is no harm.
class PartAccessible : public QAccessibleInterface,
                       public QAccessibleActionInterface,
                       public QAccessibleTextInterface {
 public:
  PartAccessible(QWidget* owner, int index) : owner_(owner), index_(index) {}

  bool isValid() const override { return owner_ && Control() && index_ < Count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return owner_ ? QAccessible::queryAccessibleInterface(owner_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.disabled = !PartEnabled();
    state.invisible = !owner_ || !owner_->isVisible();
    return state;
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    // A status bar panel is its text; screen readers read a status bar by its items' names.
    if (IsPanel()) {
      const QString shown = Value().trimmed();
      if (t == QAccessible::Name) return shown.isEmpty() ? Name() : shown;
      return t == QAccessible::Value ? Value() : QString();
    }
    if (t == QAccessible::Name) return Name();
    if (t == QAccessible::Value) return Value();
    // Screen readers on Linux read the description; a value the name does not say goes there.
    if (t == QAccessible::Description && !Graphic()->AccessibleValue) return Value();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    return QRect(owner_->mapToGlobal(PartRect().topLeft()), PartRect().size());
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::TextInterface && IsPanel())
      return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
  }

  // A panel's text, read only: screen readers skip the items of a status bar that have none.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return Value().mid(start, end - start); }
  int characterCount() const override { return int(Value().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // The drops a mouse drag of the part could make now, each an action.
  QStringList actionNames() const override {
    QStringList names;
    if (TControl* part = Graphic(); part && drag::CouldStart(*part))
      for (const TControl::AccessibleDrop& drop : part->AccessibleDrops()) names << drop.name;
    return names;
  }
  QString localizedActionName(const QString& name) const override { return name; }
  QString localizedActionDescription(const QString& name) const override { return name; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    if (!actionNames().contains(name)) return;
    // After the answer to the screen reader: the drop may open a modal box, whose loop would
    // hold that answer back for as long as the box is open.
    QMetaObject::invokeMethod(
        qApp,
        [owner = owner_, index = index_, name] {
          if (!owner) return;
          const PartAccessible part(owner, index);
          TControl* source = part.Graphic();
          if (!source) return;
          for (const TControl::AccessibleDrop& drop : source->AccessibleDrops())
            if (drop.name == name) return drag::Perform(*source, *drop.target);
        },
        Qt::QueuedConnection);
  }

 private:
  TWinControl* Control() const { return owner_ ? TWinControl::FromHandle(owner_) : nullptr; }
  bool IsPanel() const { return AsStatusBar(Control()); }
  TControl* Graphic() const {
    const TWinControl* control = Control();
    if (!isValid() || AsStatusBar(control)) return nullptr;
    return Parts(*control)[index_];
  }
  int Count() const;
  QString Name() const;
  QString Value() const;
  QRect PartRect() const;  // in the owner widget's coordinates
  bool PartEnabled() const;

  // Becomes null by itself when the widget is destroyed, which isValid() relies on.
  QPointer<QWidget> owner_;
  int index_;
};

int PartAccessible::Count() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelCount();
  return int(Parts(*control).size());
}

QString PartAccessible::Name() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelAccessibleName(index_);
  const TControl* part = Parts(*control)[index_];
  const QString name = part->AccessibleName().isEmpty() ? part->Caption() : part->AccessibleName();
  // A part that holds a value says it in its name: under the pointer, Orca 43 reads a label by
  // its name alone.
  return part->AccessibleValue ? name + QStringLiteral(", ") + part->AccessibleValue() : name;
}

QString PartAccessible::Value() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelText(index_);
  const TControl* part = Parts(*control)[index_];
  return part->AccessibleValue ? part->AccessibleValue() : part->Caption();
}

QRect PartAccessible::PartRect() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelRect(index_);
  const TControl* part = Parts(*control)[index_];
  if (part->AccessibleCoversParent())
    return control->ClientRect().translated(control->ClientOrigin());
  return part->VisibleRect();
}

bool PartAccessible::PartEnabled() const {
  const TWinControl* control = Control();
  if (AsStatusBar(control)) return true;
  return Parts(*control)[index_]->Enabled();
}

// A windowed control of the layer: its widget children first, then its parts.
class WindowedAccessible : public QAccessibleWidget {
 public:
  // The role is settled here, before the object itself exists, hence a static RoleOf() that works
  // from the widget alone.
  explicit WindowedAccessible(QWidget* widget) : QAccessibleWidget(widget, RoleOf(widget)) {}
  // Registered interfaces stay in Qt's cache until deleted by id; without this the parts would
  // outlive the interface that made them.
  ~WindowedAccessible() override {
    for (const auto& [index, id] : parts_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return QAccessibleWidget::childCount() + PartCount(); }
  // With 2 child widgets and 3 parts, indexes 0 and 1 are the widgets and 2 to 4 the parts:
  // child(4) is Part(2), and child(5) is null.
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    if (index - widgets >= PartCount()) return nullptr;
    return Part(index - widgets);
  }
  // Comparing pointers works because Part() returns the same interface each time for an index. The
  // search creates parts not yet asked for as it goes.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  // Name and value set on the control win; without them Qt's own answer for the widget stands.
  QString text(QAccessible::Text t) const override {
    TWinControl* control = TWinControl::FromHandle(widget());
    if (control && t == QAccessible::Name && !control->AccessibleName().isEmpty())
      return control->AccessibleName();
    if (control && (t == QAccessible::Value || t == QAccessible::Description) &&
        control->AccessibleValue)
      return control->AccessibleValue();
    return QAccessibleWidget::text(t);
  }

 private:
  static QAccessible::Role RoleOf(QWidget* widget) {
    return AsStatusBar(TWinControl::FromHandle(widget)) ? QAccessible::StatusBar
                                                        : QAccessible::Pane;
  }
  int PartCount() const {
    const TWinControl* control = TWinControl::FromHandle(widget());
    if (!control || control->Handle() != widget()) return 0;
    if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelCount();
    return int(Parts(*control).size());
  }
  // Parts are made once each and registered, so the toolkit owns them and ids stay stable.
  QAccessibleInterface* Part(int index) const {
    auto& cached = parts_[index];
    if (!cached) {
      auto* part = new PartAccessible(widget(), index);
      QAccessible::registerAccessibleInterface(part);
      cached = QAccessible::uniqueId(part);
    }
    return QAccessible::accessibleInterface(cached);
  }

  // Part index to registered id; mutable because Qt's child() is const while parts are made on
  // first request.
  mutable std::map<int, QAccessible::Id> parts_;
};

// A form's window: the main window is a frame, the program's other windows are dialogs that
// stand beside it. Either is titled with its caption.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* window) : QAccessibleWidget(window) {}
  // Asked each time: the toolkit may make the interface before the program names its main form.
  QAccessible::Role role() const override {
    const bool main =
        Application && Application->MainForm() && Application->MainForm()->Window() == widget();
    return main ? QAccessible::Window : QAccessible::Dialog;
  }
  QString text(QAccessible::Text t) const override {
    // Its title, shown or not yet: Qt 6.11 names a window that never showed by nothing.
    if (t == QAccessible::Name) return widget()->windowTitle();
    return QAccessibleWidget::text(t);
  }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Before Qt 6.8 the toolkit has no announcements: a notification that shows is what screen
// readers speak of a window they are not looking at. One per window, outside its children.
class NotificationAccessible : public QAccessibleInterface {
 public:
  explicit NotificationAccessible(QWidget* window) : window_(window) {}
  bool isValid() const override { return window_; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return window_ ? QAccessible::queryAccessibleInterface(window_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::State state() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? text_ : QString();
  }
  void setText(QAccessible::Text, const QString& text) override { text_ = text; }
  QRect rect() const override { return {}; }

 private:
  QPointer<QWidget> window_;
  QString text_;
};

// A notification of its own for each text: a screen reader reads the text when it comes to the
// event, which may be after the next one. The last few stay, for the readers still reading them.
QAccessibleInterface* NewNotification(QWidget* window, const QString& text) {
  constexpr std::size_t kKept = 16;
  static std::map<const QWidget*, std::deque<QAccessible::Id>> notifications;
  auto* notification = new NotificationAccessible(window);
  notification->setText(QAccessible::Name, text);
  QAccessible::registerAccessibleInterface(notification);
  auto [kept, first] = notifications.try_emplace(window);
  if (first)
    QObject::connect(window, &QObject::destroyed, [window] {
      for (const QAccessible::Id id : notifications[window])
        QAccessible::deleteAccessibleInterface(id);
      notifications.erase(window);
    });
  kept->second.push_back(QAccessible::uniqueId(notification));
  if (kept->second.size() > kKept) {
    QAccessible::deleteAccessibleInterface(kept->second.front());
    kept->second.pop_front();
  }
  return notification;
}
#endif

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || className != QLatin1String("QWidget")) return nullptr;
  if (widget->isWindow() && TForm::FromWindow(widget)) return new FormAccessible(widget);
  TWinControl* control = TWinControl::FromHandle(widget);
  if (!control || control->Handle() != widget) return nullptr;
  return new WindowedAccessible(widget);
}

// What SpokenChanges watches, in the order it was marked: controls, and status bar panels.
struct Spoken {
  const TControl* control;
  int panel;  // -1 for the control itself
};

std::vector<Spoken>& Watched() {
  static std::vector<Spoken> watched;
  return watched;
}

QString SpokenText(const Spoken& spoken) {
  if (spoken.panel < 0) return spoken.control->SpokenText();
  const auto* bar = static_cast<const TStatusBar*>(spoken.control);
  return bar->PanelText(spoken.panel).trimmed();
}

QStringList SpokenTexts() {
  QStringList texts;
  for (const Spoken& spoken : Watched()) texts << SpokenText(spoken);
  return texts;
}

QWidget* WindowOf(const TControl& control) {
  const TControl* root = &control;
  while (root->Parent()) root = root->Parent();
  if (!root->IsWindowed()) return nullptr;
  QWidget* handle = static_cast<const TWinControl*>(root)->Handle();
  return handle ? handle->window() : nullptr;
}

int depth = 0;  // handler calls under way, one inside another

}  // namespace

void InstallAccessibility() {
  QAccessible::installFactory(Factory);
}

void NotifyPartChanged(const TControl& part, QAccessible::Event type) {
  TWinControl* owner = part.Parent();
  if (!owner || !owner->Handle() || part.AccessibleHidden()) return;
  // Graphic children come after the widget children among the parent's accessible children.
  const std::vector<TControl*> parts = Parts(*owner);
  const auto at = std::find(parts.begin(), parts.end(), &part);
  QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(owner->Handle());
  QAccessibleEvent event(owner->Handle(), type);
  event.setChild(parent->childCount() - int(parts.size()) + int(at - parts.begin()));
  QAccessible::updateAccessibility(&event);
  // The parent may speak of what it holds (a bottle of its water).
  if (owner->AccessibleValue) {
    QAccessibleEvent changed(owner->Handle(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

void Announce(QWidget* window, const QString& text) {
  if (!window || text.isEmpty() || !QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(window, text);
  QAccessible::updateAccessibility(&event);
#else
  QAccessibleEvent shown(NewNotification(window, text), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
#endif
}

void WatchSpoken(const TControl* control, int panel) {
  Watched().push_back({control, panel});
}

void ForgetSpoken(const TControl* control) {
  std::erase_if(Watched(), [control](const Spoken& s) { return s.control == control; });
}

SpokenChanges::SpokenChanges() noexcept : outermost_(depth++ == 0) {
  if (outermost_ && QAccessible::isActive()) before_ = SpokenTexts();
}

void SpokenChanges::Speak() noexcept {
  if (!open_) return;
  open_ = false;
  --depth;
  if (!outermost_ || before_.isEmpty()) return;
  const QStringList after = SpokenTexts();
  if (after.size() != before_.size()) return;  // the watched set itself changed: nothing to say
  QStringList changed;
  QWidget* window = nullptr;
  for (qsizetype i = 0; i < after.size(); ++i) {
    if (after[i] == before_[i] || after[i].isEmpty()) continue;
    changed << after[i];
    if (!window) window = WindowOf(*Watched()[i].control);
  }
  if (!changed.isEmpty()) Announce(window, changed.join(QStringLiteral(". ")) + u'.');
}

}  // namespace forms
