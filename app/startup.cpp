// SPDX-License-Identifier: MIT
#include "startup.h"

#include <QGuiApplication>

#include "forms/application.h"
#include "game/principal.h"
#include "icon.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"

namespace {

forms::TProgramDescription Description() {
  // Liberation Sans, from the distribution, stands in for every family the layouts name, so the
  // layout never depends on the fonts a machine happens to have: it sets the Objectives text
  // within 3 pixels of the designed label widths; the geometric faces tried for "Futura Md BT"
  // ran 5 to 15 per cent off and pushed the text past the window's edge.
  const QString liberation = QStringLiteral("Liberation Sans");
  return {"dorvanta",
          QStringLiteral("Erro desconhecido"),
          {{QStringLiteral("MS Sans Serif"), liberation},
           {QStringLiteral("Arial Black"), liberation},
           {QStringLiteral("Futura Md BT"), liberation}},
          // The game saves nothing: its state is what its windows show.
          true};
}

}  // namespace

void StartDorvanta() {
  forms::Application->Initialize(Description());
  forms::Application->SetTitle(QStringLiteral("Dorvanta"));
  forms::Application->SetIcon(QIcon(ApplicationIcon()));
  // Ties the windows to the installed menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.dorvanta.Dorvanta"));
  forms::Application->CreateForm(Principal);
  forms::Application->CreateForm(About);
  forms::Application->CreateForm(Obje);
}
