// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QObject>

class QWindow;

namespace forms {

// Where hiding a window races the toolkit's reading of the compositor's answer to the window's
// last frame (see HidingRacesFrameAnswer), a window asked to close is closed once that answer is
// in: the toolkit delivers a requested update only then. A compositor that does not answer (the
// window out of sight) is waited for as long as the toolkit itself waits for an answer. Windows
// and dialogs only: menus are left to the toolkit.
class FrameAnswerGate : public QObject {
 public:
  static void InstallWhereNeeded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Close(QWindow* window);

  // The windows whose close waits, each with its watch for the window going meanwhile.
  QHash<QWindow*, QMetaObject::Connection> waiting_;
  QWindow* closing_ = nullptr;
};

}  // namespace forms
