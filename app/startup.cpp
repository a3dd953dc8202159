// SPDX-License-Identifier: MIT
#include "startup.h"

#include <QGuiApplication>

#include "forms/application.h"
#include "game/principal.h"
#include "icon.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"

void StartDorvanta() {
  forms::Application->Initialize();
  forms::Application->SetTitle(QStringLiteral("Dorvanta"));
  forms::Application->SetIcon(QIcon(ApplicationIcon()));
  // Ties the windows to the installed menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.dorvanta.Dorvanta"));
  forms::Application->CreateForm(Principal);
  forms::Application->CreateForm(About);
  forms::Application->CreateForm(Obje);
}
