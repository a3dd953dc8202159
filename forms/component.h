// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <Qt>
#include <functional>

namespace forms {

// Anything a handler can receive as its sender: controls and menu items.
class TComponent {
 public:
  // Has to be spelled out, since declaring the copy constructor suppresses the implicit one.
  TComponent() = default;
  // Handlers get a component by address as Sender or Source; a copy would be a different sender
  // with the same name.
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Virtual so that deleting through a TComponent pointer is sound; it also lets a handler use
  // dynamic_cast on its Sender.
  virtual ~TComponent() = default;

  // The reference is to the stored string: it follows later SetName() calls and must not outlive
  // the component.
  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

 private:
  QString name_;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = Qt::KeyboardModifiers;
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TMouseEvent =
    std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TComponent* Sender, TShiftState Shift, int X, int Y)>;
using TDragOverEvent = std::function<void(TComponent* Sender, TComponent* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TComponent* Sender, TComponent* Source, int X, int Y)>;

}  // namespace forms
