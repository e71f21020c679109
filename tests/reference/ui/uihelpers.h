#pragma once
// Driving the editors' dialogs in tests: keys, focus loss and in-place cell edits sent
// straight to the controls, so no window needs the focus of a desktop.
#include "platform/kit/grid/gridview.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace uitest {

inline void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

inline void type(QWidget* w, const QString& s) {
    for (const QChar c : s) key(w, c.toUpper().unicode(), QString(c));
}

// The control is left: its validation runs.
inline void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

// Types a text into the line edit and leaves it.
inline void fill(QLineEdit* e, const QString& text) {
    e->setText(text);
    leave(e);
}

// Edits a cell in place and ends the edit with the given key.
inline bool editCell(kit::GridView* grid, int row, int column, const QString& text,
                     int endKey = Qt::Key_Return) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    if (!editor) return false;
    editor->setText(text);
    key(editor, endKey);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

inline QString cell(kit::GridView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// Standard output of a command.
inline std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

} // namespace uitest
