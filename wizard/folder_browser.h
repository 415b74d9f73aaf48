#pragma once
// CFolderBrowser: asks for a folder with the desktop's folder chooser. The chooser is a
// window-modal dialog of the parent, so tests and the event loop see it as the active
// modal window.
#include <QString>

class QWidget;

class CFolderBrowser
{
public:
    // The chosen folder, or empty when the user cancelled. startFolder may be empty or
    // missing; the chooser then opens at the user's home.
    static QString Browse(QWidget* parent, const QString& title, const QString& startFolder);
};
