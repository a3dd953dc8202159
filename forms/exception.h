// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace forms {

// The general exception type: a failure with a message for the user. Whatever escapes an event
// handler is shown by the application's error display.
class Exception : public std::exception {
 public:
  explicit Exception(QString message)
      : message_(std::move(message)), what_(message_.toStdString()) {}
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  QString message_;
  std::string what_;
};

}  // namespace forms
