// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Numbers typed into fields and cells. Every place a user types a number reads it
// here, so that "12,5" is twelve and a half whichever decimal separator the user's
// language writes, and a text that is no number is refused with the field marked,
// never read as some other number (a thousands separator is never taken).

#include <QValidator>

#include <optional>

class QLineEdit;
class QWidget;

namespace qlx {

// Lets through what is, or may still become, a number ParseStrictNumber reads.
class TTypedNumberValidator : public QValidator {
public:
    explicit TTypedNumberValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

// The number in the edit; an unreadable text marks the edit (and gives nothing),
// a readable one clears the mark.
std::optional<double> ReadTypedNumber(QLineEdit& edit);

// Marks a field whose text cannot be read, or clears the mark.
void MarkRefusedField(QWidget& field, bool refused);
bool IsMarkedRefused(const QWidget& field);

} // namespace qlx
