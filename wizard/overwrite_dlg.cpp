/*
 * Asks whether an existing file may be replaced and returns the answer as a button id. Each button
 * closes the dialog through done() with its own id, which exec() hands back to Ask; a close
 * without a button comes back as Rejected and is turned into Cancel there.
 */
#include "wizard/overwrite_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

COverwriteDlg::COverwriteDlg(const QString& fileName, QWidget* parent)
    : QDialog(parent), m_pFile(new QLabel(this))
{
    setObjectName(QStringLiteral("overwriteDialog"));
    setWindowTitle(tr("Confirm File Overwrite"));
    setModal(true);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    m_pFile->setObjectName(QStringLiteral("fileName"));
    m_pFile->setText(QStringLiteral("'%1'").arg(fileName));
    // A name with markup characters in it is shown as it is instead of being read as rich text.
    m_pFile->setTextFormat(Qt::PlainText);
    m_pFile->setWordWrap(true);
    auto* before = new QLabel(tr("This folder already contains the file"), this);
    auto* after = new QLabel(tr("Would you like to replace the existing file?"), this);

    auto* text = new QGridLayout;
    text->addWidget(icon, 0, 0, 3, 1);
    text->setColumnMinimumWidth(1, 8);
    text->addWidget(before, 0, 2);
    text->addWidget(m_pFile, 1, 2);
    text->addWidget(after, 2, 2);
    text->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // QT_TRANSLATE_NOOP only marks the labels for translation; tr(info.text) in the loop looks
    // them up.
    const struct
    {
        int id;
        const char* text;
        const char* name;
    } kButtons[] = {
        {IDC_YES, QT_TRANSLATE_NOOP("COverwriteDlg", "&Yes"), "yesButton"},
        {IDC_YES_TO_ALL, QT_TRANSLATE_NOOP("COverwriteDlg", "Yes to &All"), "yesToAllButton"},
        {IDC_NO, QT_TRANSLATE_NOOP("COverwriteDlg", "&No"), "noButton"},
        {IDC_NO_TO_ALL, QT_TRANSLATE_NOOP("COverwriteDlg", "No &to All"), "noToAllButton"},
        {IDC_CANCEL, QT_TRANSLATE_NOOP("COverwriteDlg", "Cancel"), "cancelButton"},
    };
    for (const auto& info : kButtons) {
        auto* button = new QPushButton(tr(info.text), this);
        button->setObjectName(QString::fromLatin1(info.name));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take Enter away from Yes.
        button->setAutoDefault(false);
        if (info.id == IDC_YES)
            button->setDefault(true);
        // Captured by value, since the click comes when the loop and its table are gone.
        const int id = info.id;
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

int COverwriteDlg::Ask(const QString& fileName, QWidget* parent)
{
    COverwriteDlg dialog(fileName, parent);
    // Rejected is 0 and no button has that id, so a closed window cannot be mistaken for an
    // answer.
    const int result = dialog.exec();
    // closing the window (Escape, the title bar) answers Cancel
    return result == QDialog::Rejected ? IDC_CANCEL : result;
}
