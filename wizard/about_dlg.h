#pragma once
// CAboutDlg: the About box: the program's icon, name and version, the notice with the
// maker's name, and links to the maker's web site and the support address.
#include <QDialog>

class QLabel;
class CHyperlinkButton;

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // "mailto:<address>?subject=About <product>", as the Support command sends it.
    static QString GetSupportMailLink();

private:
    QLabel* m_pProductName;
    QLabel* m_pNotice;
    CHyperlinkButton* m_pWebLink;   // 1001
    CHyperlinkButton* m_pEmailLink; // 1003
};
