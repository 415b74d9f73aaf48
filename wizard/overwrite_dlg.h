#pragma once
// COverwriteDlg: the question before a conversion replaces an existing output file
// ("Confirm File Overwrite"), with Yes, Yes to All, No, No to All and Cancel.
#include <QDialog>

class QLabel;

class COverwriteDlg : public QDialog
{
    Q_OBJECT
public:
    // The dialog's results: the ids of its buttons.
    enum Answer : int {
        IDC_YES = 1167,
        IDC_YES_TO_ALL = 1168,
        IDC_NO = 1169,
        IDC_NO_TO_ALL = 1170,
        IDC_CANCEL = 2,
    };

    COverwriteDlg(const QString& fileName, QWidget* parent = nullptr);

    // Shows the question for the file modally; the id of the button pressed (Cancel when
    // the window was closed).
    static int Ask(const QString& fileName, QWidget* parent = nullptr);

    QLabel* GetFileLabel() const { return m_pFile; }

private:
    QLabel* m_pFile;
};
