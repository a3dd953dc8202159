// SPDX-License-Identifier: MIT
#pragma once

#include "forms/button.h"
#include "forms/form.h"
#include "forms/label.h"

// The Objectives window: the goal and the pouring rule.
class TObje : public forms::TForm {
 public:
  TObje();

  forms::TLabel Label5;
  forms::TLabel Label1;
  forms::TLabel Label2;
  forms::TLabel Label3;
  forms::TLabel Label4;
  forms::TLabel Label6;
  forms::TLabel Label7;
  forms::TLabel Label8;
  forms::TButton Button1;

  void Button1Click(forms::TComponent* Sender);
};

extern TObje* Obje;
