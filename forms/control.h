// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "colors.h"
#include "component.h"
#include "look.h"

class QMouseEvent;
class QPainter;

namespace forms {

class TWinControl;

enum TAlign { alNone, alBottom };

// A control as the game sees it. A plain TControl is a graphic control: it has no window of its
// own; its windowed parent paints it and hands it the mouse events over its rectangle.
class TControl : public TComponent {
 public:
  TControl() = default;
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return bounds_.x(); }
  int Top() const { return bounds_.y(); }
  int Width() const { return bounds_.width(); }
  int Height() const { return bounds_.height(); }
  QRect BoundsRect() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  const QString& Caption() const { return caption_; }
  virtual void SetCaption(const QString& caption);

  // Without a font or colour of its own a control takes its parent's.
  QFont Font() const;
  void SetFont(const TFont& font);
  TColor Color() const;
  void SetColor(TColor color);
  bool ParentColor() const { return !color_; }
  void SetParentColor(bool parentColor);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  // What a screen reader says of the control: its name (the caption when none is set) and,
  // for a control that holds a value, that value.
  const QString& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(const QString& name) { accessibleName_ = name; }
  std::function<QString()> AccessibleValue;
  // Assistive technology finds the control anywhere in its parent's client area, as a bottle's
  // water wherever the pointer is in the bottle, empty or full.
  bool AccessibleCoversParent() const { return accessibleCoversParent_; }
  void SetAccessibleCoversParent(bool covers) { accessibleCoversParent_ = covers; }
  // A line that another control reads out as part of its own text is left out.
  bool AccessibleHidden() const { return accessibleHidden_; }
  void SetAccessibleHidden(bool hidden) { accessibleHidden_ = hidden; }
  // Spoken whenever a handler changes it, as "name: value", for a player who cannot see it
  // change: see SpokenChanges.
  bool AccessibleLive() const { return accessibleLive_; }
  void SetAccessibleLive(bool live);
  // What a mouse drag of this control onto another does, offered to assistive technology as an
  // action of this control, with the action's name. Performed, it is the press and the drop a
  // mouse makes, through the same handlers; offered only while a press could start a drag.
  struct AccessibleDrop {
    TControl* target;
    QString name;
  };
  void AddAccessibleDrop(TControl& target, const QString& name) {
    accessibleDrops_.push_back({&target, name});
  }
  const std::vector<AccessibleDrop>& AccessibleDrops() const { return accessibleDrops_; }
  // The text SpokenChanges compares and speaks; empty for a control that says nothing.
  QString SpokenText() const;

  // Starts a control-level drag of this control (always at once: the press is the start).
  void BeginDrag(bool Immediate);

  // The rectangle the control shows, in its own window's coordinates (for painting and tests).
  QRect VisibleRect() const;

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;

  virtual bool IsWindowed() const { return false; }
  // Called once, just before the control's window is first shown (or on joining a shown one):
  // work that only matters on screen, such as measuring text, waits until then.
  virtual void Loaded() { loaded_ = true; }
  bool IsLoaded() const { return loaded_; }
  // Paints a graphic control; the painter's origin is the control's top-left corner.
  virtual void Paint(QPainter&) {}

 protected:
  virtual void BoundsChanged(const QRect& old);
  virtual void FontChanged() {}
  // Tells screen readers that the name or the value of a graphic control changed.
  void NotifyAccessible(QAccessible::Event type) const;
  void Invalidate();

 private:
  TWinControl* parent_ = nullptr;
  QRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  bool loaded_ = false;
  QString caption_;
  QString accessibleName_;
  bool accessibleHidden_ = false;
  bool accessibleCoversParent_ = false;
  bool accessibleLive_ = false;
  std::vector<AccessibleDrop> accessibleDrops_;
  std::optional<TFont> font_;
  std::optional<TColor> color_;
  TAlign align_ = alNone;
};

// A control with a window of its own (a QWidget). Its client area lies inside its border; there
// it places, clips, paints and hit-tests its graphic children.
class TWinControl : public TControl {
 public:
  // With no widget given, the control gets a plain one that paints and routes through it.
  explicit TWinControl(QWidget* handle = nullptr);
  ~TWinControl() override;

  QWidget* Handle() const { return handle_; }
  static TWinControl* FromHandle(const QWidget* widget);

  void SetParent(TWinControl* parent) override;
  void Loaded() override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  bool IsWindowed() const override { return true; }

  // The border outside the client area, in pixels on each side.
  virtual QMargins BorderWidth() const { return {}; }
  QPoint ClientOrigin() const { return {BorderWidth().left(), BorderWidth().top()}; }
  QRect ClientRect() const;

  // The topmost visible, enabled graphic child whose full bounds hold the point (client
  // coordinates), or none. Clipping does not matter: a child reaching under the border counts.
  TControl* ControlAtPos(QPoint clientPos) const;
  // The graphic children, bottom to top.
  std::vector<TControl*> GraphicControls() const;

  void InvalidateClient(const QRect& clientRect);
  // The smallest rectangle from the client origin that holds every child.
  QSize ChildrenExtent() const;

  // Called by the widget; public so the widget classes of the layer can reach them.
  void PaintHandle(QPainter& painter, const QRect& dirty);
  void HandleMouse(QMouseEvent* event);
  void HandleResize();

 protected:
  // Background and border, in widget coordinates.
  virtual void PaintWindow(QPainter&) {}
  void BoundsChanged(const QRect& old) override;
  void FontChanged() override;

 private:
  friend class TControl;
  void PlaceHandle();
  void AlignControls();

  QPointer<QWidget> handle_;
  std::vector<TControl*> controls_;  // graphic children, bottom to top
  std::vector<TWinControl*> windowed_;
};

}  // namespace forms
