// SPDX-License-Identifier: MIT
#include "control.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <unordered_map>

#include "accessible.h"
#include "control_widget.h"
#include "dispatch.h"
#include "drag.h"

namespace forms {

namespace {

// A function-local static, so the map exists from its first use, even by a control built during
// static initialisation. The TWinControl constructor adds an entry and the destructor removes it.
std::unordered_map<const QWidget*, TWinControl*>& Registry() {
  static std::unordered_map<const QWidget*, TWinControl*> registry;
  return registry;
}

// Buttons other than these three give nothing, and HandleMouse then sends no OnMouseDown.
std::optional<TMouseButton> ToMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      return std::nullopt;
  }
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  // Keeps the order of the remaining items, which PaintHandle and ControlAtPos rely on for
  // stacking; an item not in the list changes nothing.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---- TControl

TControl::~TControl() {
  ForgetSpoken(this);
  if (parent_) {
    Erase(parent_->controls_, this);
    parent_->InvalidateClient(bounds_);
  }
}

// The old parent's area is invalidated while parent_ still points to it, since Invalidate finds
// the area's owner through parent_.
void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    Invalidate();
    Erase(parent_->controls_, this);
  }
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
  // The font may be inherited (see Font), so a new parent can change it.
  FontChanged();
  Invalidate();
  // A control that joins a parent already loaded has missed that parent's pass over its children,
  // so it is loaded here.
  if (parent_ && parent_->IsLoaded() && !loaded_) Loaded();
}

// Negative sizes become 0: a width of -5 is stored as 0. Bounds that stay the same trigger no
// BoundsChanged.
void TControl::SetBounds(int left, int top, int width, int height) {
  const QRect old = bounds_;
  bounds_ = QRect(left, top, std::max(width, 0), std::max(height, 0));
  if (bounds_ != old) BoundsChanged(old);
}

void TControl::NotifyAccessible(QAccessible::Event type) const {
  if (!parent_ || IsWindowed() || !QAccessible::isActive()) return;
  NotifyPartChanged(*this, type);
}

void TControl::SetAccessibleLive(bool live) {
  if (accessibleLive_ == live) return;
  accessibleLive_ = live;
  live ? WatchSpoken(this) : ForgetSpoken(this);
}

// The name "Score" with the value "12" gives "Score: 12"; where one is empty the other stands
// alone, without the colon.
QString TControl::SpokenText() const {
  const QString value = AccessibleValue ? AccessibleValue() : Caption();
  const QString name = accessibleName_;
  if (name.isEmpty() || value.isEmpty()) return name.isEmpty() ? value : name;
  return name + QStringLiteral(": ") + value;
}

void TControl::BoundsChanged(const QRect& old) {
  if (AccessibleValue) {
    NotifyAccessible(QAccessible::NameChanged);
    NotifyAccessible(QAccessible::DescriptionChanged);
  }
  if (!parent_) return;
  // Both areas need repainting: the old one to uncover what lay beneath, the new one to show the
  // control.
  parent_->InvalidateClient(old);
  parent_->InvalidateClient(bounds_);
  // AlignControls may call SetBounds on this same control and so come back here; that ends once
  // the bounds equal the wanted ones.
  if (align_ != alNone) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Invalidate();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Invalidate();
}

void TControl::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Invalidate();
  NotifyAccessible(QAccessible::NameChanged);
}

QFont TControl::Font() const {
  if (font_) return font_->Get();
  return parent_ ? parent_->Font() : QFont();
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  FontChanged();
  Invalidate();
}

TColor TControl::Color() const {
  if (color_) return *color_;
  return parent_ ? parent_->Color() : clBtnFace;
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TControl::SetParentColor(bool parentColor) {
  // Turning inheritance off pins the colour inherited at this moment, so later changes to the
  // parent's colour no longer reach the control. A colour of its own is kept.
  if (parentColor)
    color_.reset();
  else if (!color_)
    color_ = Color();
  Invalidate();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_) parent_->AlignControls();
}

void TControl::BeginDrag(bool /*Immediate*/) {
  drag::Begin(*this);
}

// In the coordinates of the parent's widget. A graphic control is clipped to the parent's client
// area; a windowed one is returned whole.
QRect TControl::VisibleRect() const {
  if (!parent_) return {};
  if (IsWindowed()) return bounds_.translated(parent_->ClientOrigin());
  return (bounds_ & parent_->ClientRect()).translated(parent_->ClientOrigin());
}

// A graphic control has no widget of its own, so its area is repainted by the parent; without a
// parent there is nothing to do.
void TControl::Invalidate() {
  if (IsWindowed()) {
    if (auto* handle = static_cast<TWinControl*>(this)->Handle()) handle->update();
  } else if (parent_) {
    parent_->InvalidateClient(bounds_);
  }
}

// ---- TWinControl

TWinControl::TWinControl(QWidget* handle) : handle_(handle ? handle : new ControlWidget(*this)) {
  Registry()[handle_] = this;
}

TWinControl::~TWinControl() {
  // Children are declared after their parent and so are normally gone already; any left over
  // must not keep a pointer to us.
  const std::vector<TControl*> orphans = controls_;
  // Walks a copy, because SetParent(nullptr) erases the child from controls_ during the loop.
  for (TControl* control : orphans) control->SetParent(nullptr);
  if (Parent()) Erase(Parent()->windowed_, this);
  // Removed before the widget is deleted, so that FromHandle cannot return this control while the
  // widget is being torn down.
  Registry().erase(handle_.data());
  delete handle_.data();
}

// Climbs to the nearest registered ancestor, so a widget nested inside a control's own resolves to
// that control.
TWinControl* TWinControl::FromHandle(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const auto found = Registry().find(widget);
    if (found != Registry().end()) return found->second;
  }
  return nullptr;
}

void TWinControl::SetParent(TWinControl* parent) {
  // Has to come before TControl::SetParent, which replaces Parent(). Setting the same parent again
  // moves the control to the end of windowed_ without duplicating it.
  if (Parent()) Erase(Parent()->windowed_, this);
  TControl::SetParent(parent);
  if (parent) parent->windowed_.push_back(this);
  if (!handle_) return;
  handle_->setParent(parent ? parent->Handle() : nullptr);
  PlaceHandle();
  // QWidget::setParent hides the widget, so its visibility is applied again, after it has been
  // placed.
  handle_->setVisible(Visible());
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // A copy, since a child's Loaded may change controls_; the IsLoaded check skips children loaded
  // in the meantime.
  const std::vector<TControl*> children = controls_;
  for (TControl* child : children)
    if (!child->IsLoaded()) child->Loaded();
}

void TWinControl::SetVisible(bool visible) {
  TControl::SetVisible(visible);
  // Without a parent only the flag is recorded, and the widget is neither shown nor hidden.
  if (handle_ && Parent()) handle_->setVisible(visible);
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (handle_) handle_->setEnabled(enabled);
}

void TWinControl::BoundsChanged(const QRect& old) {
  TControl::BoundsChanged(old);
  PlaceHandle();
}

void TWinControl::FontChanged() {
  if (handle_) handle_->setFont(Font());
}

void TWinControl::PlaceHandle() {
  if (!handle_ || !Parent()) return;
  // Bounds count from the parent's client area, the widget's geometry from the parent widget's
  // corner: with a client origin of (2, 2), bounds at (10, 5) land at (12, 7).
  handle_->setGeometry(BoundsRect().translated(Parent()->ClientOrigin()));
}

QRect TWinControl::ClientRect() const {
  return QRect(QPoint(0, 0), BoundsRect().marginsRemoved(BorderWidth()).size());
}

TControl* TWinControl::ControlAtPos(QPoint clientPos) const {
  // Searched from last to first, because PaintHandle paints later controls over earlier ones.
  // Disabled controls are passed over, so the mouse reaches whatever lies beneath.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* control = *it;
    if (!control->IsWindowed() && control->Visible() && control->Enabled() &&
        control->BoundsRect().contains(clientPos))
      return control;
  }
  return nullptr;
}

void TWinControl::InvalidateClient(const QRect& clientRect) {
  if (!handle_) return;
  const QRect dirty = clientRect & ClientRect();
  if (!dirty.isEmpty()) handle_->update(dirty.translated(ClientOrigin()));
}

std::vector<TControl*> TWinControl::GraphicControls() const {
  std::vector<TControl*> graphic;
  for (TControl* control : controls_)
    if (!control->IsWindowed()) graphic.push_back(control);
  return graphic;
}

QSize TWinControl::ChildrenExtent() const {
  // Starts as Qt's invalid size, (-1, -1), which is also the result when no child is visible.
  QSize extent;
  for (const TControl* control : controls_)
    if (control->Visible())
      extent = extent.expandedTo(
          QSize(control->BoundsRect().right() + 1, control->BoundsRect().bottom() + 1));
  // QRect's right() is the last pixel inside, hence the 1 added: left 10 and width 20 give right()
  // 29 and an extent of 30.
  return extent;
}

void TWinControl::PaintHandle(QPainter& painter, const QRect& dirty) {
  PaintWindow(painter);
  const QRect client = ClientRect().translated(ClientOrigin());
  for (TControl* control : controls_) {
    if (control->IsWindowed() || !control->Visible()) continue;
    const QRect shown = control->BoundsRect().translated(ClientOrigin()) & client;
    if (shown.isEmpty() || !shown.intersects(dirty)) continue;
    painter.save();
    // The clip is in widget coordinates, so it is set before the translation that lets the control
    // paint from its own (0, 0).
    painter.setClipRect(shown);
    painter.translate(ClientOrigin() + control->BoundsRect().topLeft());
    control->Paint(painter);
    painter.restore();
  }
}

void TWinControl::HandleMouse(QMouseEvent* event) {
  // Accepted even on the border, so that Qt does not pass the event on to the parent widget.
  event->accept();
  const QPoint client = event->position().toPoint() - ClientOrigin();
  // The border is not client area: the program sees no mouse events there.
  if (!ClientRect().contains(client)) return;
  TControl* receiver = ControlAtPos(client);
  // With a client origin of (2, 2), an event at (32, 22) is (30, 20) in the client area, and a
  // control at (10, 5) is told (20, 15). The window itself gets client coordinates.
  const QPoint at = receiver ? client - receiver->BoundsRect().topLeft() : client;
  if (!receiver) receiver = this;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it counts as another press.
    case QEvent::MouseButtonDblClick:
      if (const auto button = ToMouseButton(event->button()))
        Dispatch(receiver->OnMouseDown, receiver, *button, event->modifiers(), at.x(), at.y());
      break;
    case QEvent::MouseMove:
      Dispatch(receiver->OnMouseMove, receiver, event->modifiers(), at.x(), at.y());
      break;
    default:
      break;
  }
}

void TWinControl::HandleResize() {
  // A form's client area is sized by its window, not by SetBounds: keep the bounds in step.
  if (!Parent() && BoundsRect().size() != handle_->size())
    TControl::SetBounds(Left(), Top(), handle_->width(), handle_->height());
  // Runs even when the bounds already match, as they do when the resize came from PlaceHandle.
  AlignControls();
}

void TWinControl::AlignControls() {
  const QRect client = ClientRect();
  // Walks the live list, so nothing that SetBounds sets off may add or remove windowed children.
  for (TWinControl* child : windowed_) {
    if (child->Align() != alBottom) continue;
    // In a client area of 300 by 200, a child 20 high gets (0, 180) and a size of 300 by 20: its
    // height is kept, its left, top and width are overridden.
    const QRect want(0, client.height() - child->Height(), client.width(), child->Height());
    if (child->BoundsRect() != want)
      child->SetBounds(want.x(), want.y(), want.width(), want.height());
  }
}

}  // namespace forms
