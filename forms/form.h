// SPDX-License-Identifier: MIT
#pragma once

#include <QFlags>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>

#include "bevel.h"
#include "control.h"

class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace forms {

class FormWindow;
class TMainMenu;

enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = QFlags<TBorderIcon>;

// A top-level window. Its own control is the client area (below the menu); the window around it
// holds the menu bar and, with AutoScroll, the scroll bars.
class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;

  QWidget* Window() const;
  static TForm* FromWindow(const QWidget* window);

  void SetCaption(const QString& caption) override;
  // Designed place of the window's outer frame on the screen.
  void SetPosition(int left, int top);
  void SetClientSize(int width, int height);
  // The outer size, frame included; the client area is what the windowing system leaves of it.
  void SetOuterSize(int width, int height);
  void SetBorderStyle(TFormBorderStyle style);
  void SetBorderIcons(TBorderIcons icons);
  void SetMenu(TMainMenu& menu);
  TMainMenu* Menu() const { return menu_; }
  void SetAutoScroll(bool autoScroll);
  QScrollArea* ScrollBox() const { return scroll_; }

  // Makes the window visible, brings it to the front and activates it.
  void Show();
  void Hide();
  // As the title bar's close box does.
  void Close();
  bool Showing() const;
  void SetVisible(bool visible) override { visible ? Show() : Hide(); }

  // Runs before the window first becomes visible, and only then.
  TNotifyEvent OnShow;

 protected:
  void PaintWindow(QPainter& painter) override;
  void FontChanged() override;

 private:
  friend class FormWindow;
  // Shows the window, in front and active where the platform lets the program.
  void Present();
  void ApplyWindowFlags();
  void UpdateScrollRange();
  void PlaceFrame();
  QMargins FrameMargins() const;
  void FrameMayBeKnown();
  void EndPlacing();
  // Asks the window manager for a place or size.
  void Ask(const std::function<void()>& request);
  QPoint KeptOnScreen(const QRect& frame) const;
  void FitFrameToOuterSize();

  FormWindow* window_;
  QVBoxLayout* layout_;
  QScrollArea* scroll_ = nullptr;
  TMainMenu* menu_ = nullptr;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = TBorderIcons(biSystemMenu) | biMinimize | biMaximize;
  bool positioned_ = false;  // the program said where the window goes
  QPoint designedAt_;        // the designed place of the window's frame
  QPoint placedAt_;       // where the frame was put: the designed place, or moved onto the screen
  bool placing_ = false;  // the window manager is still placing the window (FrameMayBeKnown)
  bool framedWhilePlacing_ = false;
  bool placedUnframed_ = false;  // the placing ended before the window manager framed the window
  QTimer* settling_ = nullptr;   // ends the placing once the frame has stood still for a moment
  bool asking_ = false;          // the window manager is being asked for a place or size (Ask)
  QSize outerSize_;
  bool fittingFrame_ = false;  // the outer size waits for the frame to be known
  // The frame the outer size was last fitted to, and the client area's size it gave.
  QMargins fittedMargins_;
  QSize fittedSize_;
  bool fittedThisShowing_ = false;  // since the window was last shown
  bool shown_ = false;
};

}  // namespace forms
