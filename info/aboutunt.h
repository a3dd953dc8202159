// SPDX-License-Identifier: MIT
#pragma once

#include "forms/button.h"
#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/panel.h"

// The About window: name, version, icon and the authors.
class TAbout : public forms::TForm {
 public:
  TAbout();

  forms::TButton Button1;
  forms::TPanel Panel2;
  forms::TLabel Label1;
  forms::TLabel Label2;
  forms::TLabel Label3;
  forms::TLabel Label4;
  forms::TLabel Label6;
  forms::TLabel Label5;
  forms::TImage Image1;

  void Button1Click(forms::TComponent* Sender);

 private:
  forms::TPanel PictureFrame;  // the picture's frame has no name of its own
};

extern TAbout* About;
