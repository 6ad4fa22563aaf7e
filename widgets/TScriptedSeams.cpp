// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TScriptedSeams.h"

#include <algorithm>

namespace qlx {

namespace {

// Hands out the queued answers in order; an empty queue gives the fallback, the cancel answer.
template <typename T>
T takeOr(QList<T>& queue, T fallback)
{
    return queue.isEmpty() ? fallback : queue.takeFirst();
}

} // namespace

// The previous seams are saved before this object installs itself, so the destructor can put them
// back.
TScriptedSeams::TScriptedSeams()
    : m_prevFiles(&FileDialogs())
    , m_prevInputs(&InputBoxes())
    , m_prevModal(&ModalDialogs())
{
    SetFileDialogs(this);
    SetInputBoxes(this);
    SetModalDialogs(this);
}

TScriptedSeams::~TScriptedSeams()
{
    // Nested instances must end in reverse order of creation, or an older seam would be restored
    // over a newer one.
    SetFileDialogs(m_prevFiles);
    SetInputBoxes(m_prevInputs);
    SetModalDialogs(m_prevModal);
}

QString TScriptedSeams::GetOpenFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    // Each ask is recorded before it is answered, so a test sees it even when no answer was
    // queued.
    asked.append({QStringLiteral("open"), caption, dir, filter});
    return takeOr(files, QString());
}

QStringList TScriptedSeams::GetOpenFileNames(QWidget*, const QString& caption, const QString& dir,
                                             const QString& filter)
{
    asked.append({QStringLiteral("openMany"), caption, dir, filter});
    // A queued list wins; otherwise one path becomes a one-element list, and "" or an empty queue
    // gives an empty list.
    if (!fileLists.isEmpty())
        return fileLists.takeFirst();
    const QString one = takeOr(files, QString());
    return one.isEmpty() ? QStringList() : QStringList{one};
}

QString TScriptedSeams::GetSaveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    asked.append({QStringLiteral("save"), caption, dir, filter});
    return takeOr(files, QString());
}

QString TScriptedSeams::GetExistingDirectory(QWidget*, const QString& caption, const QString& dir)
{
    asked.append({QStringLiteral("dir"), caption, dir});
    return takeOr(files, QString());
}

QColor TScriptedSeams::GetColor(QWidget*, const QColor&, const QString& caption)
{
    asked.append({QStringLiteral("color"), caption});
    // An empty queue gives an invalid QColor.
    return takeOr(colors, QColor());
}

std::optional<QString> TScriptedSeams::GetText(QWidget*, const QString& caption, const QString&, const QString&)
{
    asked.append({QStringLiteral("text"), caption});
    // A queued nullopt and an empty queue both answer as cancel.
    return takeOr(texts, std::optional<QString>());
}

std::optional<int> TScriptedSeams::GetInt(QWidget*, const QString& caption, const QString&, int, int min, int max)
{
    asked.append({QStringLiteral("int"), caption});
    // A queued answer is held to the box's range; for example, 50 with min 0 and max 10 gives 10.
    std::optional<int> answer = takeOr(ints, std::optional<int>());
    if (answer)
        answer = std::clamp(*answer, min, max);
    return answer;
}

std::optional<QString> TScriptedSeams::GetItem(QWidget*, const QString& caption, const QString&,
                                               const QStringList& items, int)
{
    asked.append({QStringLiteral("item"), caption});
    std::optional<QString> answer = takeOr(texts, std::optional<QString>());
    // An answer missing from `items` counts as cancel, as a real item box could not return it.
    if (answer && !items.contains(*answer))
        return std::nullopt;
    return answer;
}

int TScriptedSeams::Exec(QDialog& dialog)
{
    asked.append({QStringLiteral("modal"), dialog.objectName()});
    // Without onModal every modal dialog ends as Rejected.
    return onModal ? onModal(dialog) : int(QDialog::Rejected);
}

} // namespace qlx
