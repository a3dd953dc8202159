// SPDX-License-Identifier: MIT
#include "startup.h"

#include "forms/application.h"
#include "game/principal.h"
#include "icon.h"
#include "info/aboutunt.h"
#include "info/objeunit.h"

void StartDorvanta() {
  forms::Application->Initialize();
  forms::Application->SetTitle(QStringLiteral("Dorvanta"));
  forms::Application->SetIcon(QIcon(ApplicationIcon()));
  forms::Application->CreateForm(Principal);
  forms::Application->CreateForm(About);
  forms::Application->CreateForm(Obje);
}
