// SPDX-License-Identifier: MIT
#include "frame_answer.h"

#include "platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace forms {

namespace {

// How long the toolkit waits for a frame's answer before it takes the window as out of sight.
constexpr int kAnswerMs = 100;

}  // namespace

void FrameAnswerGate::InstallWhereNeeded() {
  // One gate for the toolkit's life, which it ends with.
  static QPointer<FrameAnswerGate> gate;
  if (!HidingRacesFrameAnswer() || gate) return;
  gate = new FrameAnswerGate();
  gate->setParent(qApp);
  qApp->installEventFilter(gate);
}

bool FrameAnswerGate::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWindowType()) return false;
  auto* window = static_cast<QWindow*>(watched);
  // Menus close on the toolkit's own timing, which their actions count on: left as they are.
  if (window->type() != Qt::Window && window->type() != Qt::Dialog) return false;
  if (event->type() == QEvent::Close && window != closing_ && window->isVisible()) {
    // Closed once the last frame's answer is in, or once the compositor is taken as not
    // answering.
    if (!waiting_.contains(window)) {
      waiting_.insert(window, QObject::connect(window, &QObject::destroyed, this,
                                               [this, window] { waiting_.remove(window); }));
      window->requestUpdate();
      QTimer::singleShot(kAnswerMs, window, [this, window] { Close(window); });
    }
    return true;
  }
  if (event->type() == QEvent::UpdateRequest && waiting_.contains(window)) {
    Close(window);
    return true;
  }
  return false;
}

void FrameAnswerGate::Close(QWindow* window) {
  const auto waiting = waiting_.constFind(window);
  if (waiting == waiting_.cend()) return;
  QObject::disconnect(*waiting);
  waiting_.erase(waiting);
  closing_ = window;
  window->close();
  closing_ = nullptr;
}

}  // namespace forms
