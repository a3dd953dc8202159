// SPDX-License-Identifier: MIT
#include "accessible.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <map>
#include <memory>

#include "control.h"
#include "control_widget.h"
#include "statusbar.h"

namespace forms {

namespace {

// One part of a windowed control that is not a widget: a graphic child or a status bar panel.
// It holds no pointer to the part itself, only its index, so a part that went away is no harm.
class PartAccessible : public QAccessibleInterface {
 public:
  PartAccessible(QWidget* owner, int index) : owner_(owner), index_(index) {}

  // The order matters: Count() uses the control unchecked, so the widget and its control are
  // tested first. The upper bound catches an index left behind after the control lost parts.
  bool isValid() const override { return owner_ && Control() && index_ < Count(); }
  // A part has no QObject for Qt to look it up by, which is why WindowedAccessible registers it
  // and reaches it by id.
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
  // Texts other than name, value and description come back empty, as does everything asked of a
  // part that is gone.
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return Name();
    // Screen readers on Linux read the description; the value goes there too.
    if (t == QAccessible::Value || t == QAccessible::Description) return Value();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Only the corner is mapped to the screen; the size carries over. A part at (16, 40) in an owner
  // whose corner is at (207, 110) is reported at (223, 150).
  QRect rect() const override {
    if (!isValid()) return {};
    return QRect(owner_->mapToGlobal(PartRect().topLeft()), PartRect().size());
  }

 private:
  // Looked up afresh on each call rather than kept, so the answer turns null once the widget is
  // destroyed.
  TWinControl* Control() const { return owner_ ? TWinControl::FromHandle(owner_) : nullptr; }
  int Count() const;
  QString Name() const;
  QString Value() const;
  QRect PartRect() const;  // in the owner widget's coordinates
  bool PartEnabled() const;

  // Becomes null by itself when the widget is destroyed, which isValid() relies on.
  QPointer<QWidget> owner_;
  int index_;
};

// A null control gives null, so callers may pass the result of FromHandle() straight in.
const TStatusBar* AsStatusBar(const TWinControl* control) {
  return dynamic_cast<const TStatusBar*>(control);
}

// Needs a live control. The status bar is tested first because it is a windowed control too: its
// parts are its panels, and its graphic children are not listed. PartCount() must choose the same
// way, or indexes would stop matching.
int PartAccessible::Count() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelCount();
  return int(control->GraphicControls().size());
}

QString PartAccessible::Name() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelAccessibleName(index_);
  const TControl* part = control->GraphicControls()[index_];
  return part->AccessibleName().isEmpty() ? part->Caption() : part->AccessibleName();
}

// A part with no AccessibleValue function reports its caption, so a plain label can have the same
// name and value.
QString PartAccessible::Value() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelText(index_);
  const TControl* part = control->GraphicControls()[index_];
  return part->AccessibleValue ? part->AccessibleValue() : part->Caption();
}

QRect PartAccessible::PartRect() const {
  const TWinControl* control = Control();
  if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelRect(index_);
  return control->GraphicControls()[index_]->VisibleRect();
}

bool PartAccessible::PartEnabled() const {
  const TWinControl* control = Control();
  if (AsStatusBar(control)) return true;
  return control->GraphicControls()[index_]->Enabled();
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
    // Parts belong only to the widget that is the control's own handle, the same test Factory()
    // makes.
    if (!control || control->Handle() != widget()) return 0;
    if (const TStatusBar* bar = AsStatusBar(control)) return bar->PanelCount();
    return int(control->GraphicControls().size());
  }
  // Parts are made once each and registered, so the toolkit owns them and ids stay stable.
  QAccessibleInterface* Part(int index) const {
    // A new entry starts as id 0, which stands for a part not made yet.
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

// Qt asks with the widget's own class name first, then with each base class in turn. Answering
// only to "QWidget" leaves classes with an interface of their own, such as push buttons, to Qt;
// null passes the question on.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || className != QLatin1String("QWidget")) return nullptr;
  TWinControl* control = TWinControl::FromHandle(widget);
  if (!control || control->Handle() != widget) return nullptr;
  return new WindowedAccessible(widget);
}

}  // namespace

void InstallAccessibility() {
  QAccessible::installFactory(Factory);
}

}  // namespace forms
